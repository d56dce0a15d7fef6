// The saved form of the packet records: every payload kind survives a write
// and a read in both forms, and damaged input fails with the shared messages.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "pdu/file.h"
#include "record/record.h"

namespace qmx {
namespace {

// Writes `v` in the file form, reads it back, and writes it again: the record
// must come back equal and the second text must be the first byte for byte.
// The value form must give the same record.
template <typename T>
void expect_round_trip(const T& v) {
  Result<std::string> text = rec::write_file(v);
  ASSERT_TRUE(text.ok()) << text.error();
  Result<T> back = rec::read_document<T>(text.value());
  ASSERT_TRUE(back.ok()) << back.error() << "\n" << text.value();
  EXPECT_EQ(back.value(), v) << text.value();
  Result<std::string> again = rec::write_file(back.value());
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again.value(), text.value());
  Result<nlohmann::json> tree = rec::write_value(v);
  ASSERT_TRUE(tree.ok()) << tree.error();
  Result<T> from_tree = rec::read_tree<T>(tree.value());
  ASSERT_TRUE(from_tree.ok()) << from_tree.error() << "\n" << tree.value().dump();
  EXPECT_EQ(from_tree.value(), v);
}

// "" when the text reads as a T, else the reading error.
template <typename T>
std::string read_error(std::string_view json) {
  Result<T> r = rec::read_document<T>(json);
  return r.ok() ? std::string() : r.error();
}

TEST(PacketRecord, FilesAndMailRoundTrip) {
  expect_round_trip(FileData{});
  expect_round_trip(FileData::text_file("notes.txt", "hello\n\"quoted\"\t\x01"));
  expect_round_trip(FileData::sized("c2960.bin", 18446744073709551615ull));
  expect_round_trip(Mail{});
  expect_round_trip(Mail{"a@x.com", "b@y.com", "", "line one\nline two"});
}

TEST(PacketRecord, FileDataWrittenInFieldOrderWithNullText) {
  EXPECT_EQ(rec::write_file(FileData::sized("f", 3)).value(),
            "{\n  \"name\": \"f\",\n  \"size\": 3,\n  \"text\": null\n}");
}

struct ReadCase {
  const char* what;
  std::string (*read)(std::string_view);
  const char* json;
  const char* error;  // "" when the input reads
};

const ReadCase kReadCases[] = {
    // FileData
    {"file as string", read_error<FileData>, R"("abc")", "invalid type: string \"abc\", expected struct FileData"},
    {"file as null", read_error<FileData>, "null", "invalid type: null, expected struct FileData"},
    {"file extra member ignored", read_error<FileData>, R"({"name":"a","size":1,"owner":{"x":[true]}})", ""},
    {"file unknown member unread", read_error<FileData>, R"({"name":"a","size":1,"owner":-1.5})", ""},
    {"file array of 2", read_error<FileData>, R"(["a",1])", "invalid length 2, expected struct FileData with 3 elements"},
    {"file array of 4", read_error<FileData>, R"(["a",1,null,5])", "invalid length 4, expected fewer elements in array"},
    {"file array with null text", read_error<FileData>, R"(["a",1,null])", ""},
    {"file size string before missing name", read_error<FileData>, R"({"size":"10"})",
     "invalid type: string \"10\", expected u64"},
    {"file size sorts before text", read_error<FileData>, R"({"text":5,"size":"x","name":"n"})",
     "invalid type: string \"x\", expected u64"},
    {"file lacks name and size", read_error<FileData>, R"({"text":"t"})", "missing field `name`"},
    {"file lacks size", read_error<FileData>, R"({"name":"n","text":"t"})", "missing field `size`"},
    {"file size negative", read_error<FileData>, R"({"name":"n","size":-1})", "invalid value: integer `-1`, expected u64"},
    {"file size float", read_error<FileData>, R"({"name":"n","size":2.5})", "invalid type: floating point `2.5`, expected u64"},
    {"file name null", read_error<FileData>, R"({"name":null,"size":1})", "invalid type: null, expected a string"},
    {"file text number", read_error<FileData>, R"({"name":"n","size":1,"text":5})", "invalid type: integer `5`, expected a string"},
    // Mail
    {"mail two recipients", read_error<Mail>, R"({"from":"a","to":["b","c"],"subject":"","body":""})",
     "invalid type: sequence, expected a string"},
    {"mail lacks body", read_error<Mail>, R"({"from":"a","to":"b","subject":""})", "missing field `body`"},
    {"mail array of 3", read_error<Mail>, R"(["a","b","c"])", "invalid length 3, expected struct Mail with 4 elements"},
    {"mail array of 4", read_error<Mail>, R"(["a","b","","d"])", ""},
};

TEST(PacketRecord, ReadingEdgeCases) {
  for (const ReadCase& c : kReadCases) EXPECT_EQ(c.read(c.json), c.error) << c.what << ": " << c.json;
}

}  // namespace
}  // namespace qmx
