// Writers: the file form (declaration order, two-space indent, f32 at 32-bit
// width) and the value form (key-sorted tree, f32 widened), and the round
// trip write -> read -> equal -> write again byte-identical.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "record/fixtures.h"
#include "record/float_text.h"

namespace qmx::rec::test {
namespace {

// Gives a record's file form, and with value_text its value form, as plain strings that the tests
// compare byte for byte or search. A failed write is recorded as a test failure and gives an empty
// string, so the calling test runs on. The round-trip tests feed these texts back to the reader
// and write the result again, using the record that sample() fills.
std::string file_text(const auto& v) {
  Result<std::string> r = write_file(v);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  return r.ok() ? r.value() : "";
}

// Goes through the tree: write_value builds it and print_tree prints it. The members come out
// sorted because nlohmann::json keeps an object's keys in order.
std::string value_text(const auto& v) {
  Result<nlohmann::json> t = write_value(v);
  EXPECT_TRUE(t.ok()) << (t.ok() ? "" : t.error());
  if (!t.ok()) return "";
  Result<std::string> p = print_tree(t.value());
  EXPECT_TRUE(p.ok());
  return p.ok() ? p.value() : "";
}

// The plain layout ends at different sizes for the two widths: a double is still plain at 1e15 and
// takes an exponent at 1e16, a float is plain at 1e12 and takes one at 1e13. At the small end
// 0.000001 is already 1e-6 as a double but still plain as a float. Whole numbers in plain layout
// keep ".0", and zero keeps its sign.
TEST(FloatText, ShortestDigitsAndLayout) {
  struct Row {
    double v;
    const char* f64;
  } rows64[] = {{2.0, "2.0"},
                {100.0, "100.0"},
                {123.25, "123.25"},
                {0.00001, "0.00001"},
                {0.000001, "1e-6"},
                {1.5e-7, "1.5e-7"},
                {1e15, "1000000000000000.0"},
                {1e16, "1e+16"},
                {1.5e16, "1.5e+16"},
                {0.0, "0.0"},
                {-0.0, "-0.0"},
                {-2.5, "-2.5"},
                {18446744073709551616.0, "1.8446744073709552e+19"},
                {0.1, "0.1"},
                {1e300, "1e+300"}};
  for (const auto& r : rows64) EXPECT_EQ(format_f64(r.v), r.f64) << r.v;
  struct Row32 {
    float v;
    const char* f32;
  } rows32[] = {{3.0f, "3.0"},
                {0.1f, "0.1"},
                {0.000001f, "0.000001"},
                {0.0000001f, "1e-7"},
                {1e13f, "1e+13"},
                {1e12f, "1000000000000.0"},
                {-0.0f, "-0.0"},
                {16777216.0f, "16777216.0"},
                {3.4028235e38f, "3.4028235e+38"}};
  for (const auto& r : rows32) EXPECT_EQ(format_f32(r.v), r.f32) << r.v;
  // Widening 0.1f first makes the shortest digits those of the double nearest to it, which is why
  // the value form shows more digits than the file form.
  EXPECT_EQ(format_f64(static_cast<double>(0.1f)), "0.10000000149011612");
}

TEST(RecordWrite, FileFormLayout) {
  HsrpTrack t{"Fa0/1", std::nullopt, 10, {0, 1}};
  EXPECT_EQ(file_text(t),
            "{\n"
            "  \"iface\": \"Fa0/1\",\n"
            "  \"sub\": null,\n"
            "  \"decrement\": 10,\n"
            "  \"path\": [\n"
            "    0,\n"
            "    1\n"
            "  ]\n"
            "}");
  // The value form sorts members by key at every depth.
  EXPECT_EQ(value_text(t),
            "{\n"
            "  \"decrement\": 10,\n"
            "  \"iface\": \"Fa0/1\",\n"
            "  \"path\": [\n"
            "    0,\n"
            "    1\n"
            "  ],\n"
            "  \"sub\": null\n"
            "}");
  // An empty list stays on one line as [], and an absent optional is written as null, not left
  // out.
  HsrpTrack empty{};
  EXPECT_EQ(file_text(empty),
            "{\n  \"iface\": \"\",\n  \"sub\": null,\n  \"decrement\": 0,\n  \"path\": []\n}");
}

// The shape follows what the alternative carries: named fields give an object under its name, two
// unnamed values an array, a single value stands there directly, and an alternative without
// content is just its name as a string.
TEST(RecordWrite, EnumerationsAndEmptyContainers) {
  Port p{Duplex::Half, CmdSub{4, 20, true}};
  EXPECT_EQ(file_text(p),
            "{\n"
            "  \"duplex\": \"Half\",\n"
            "  \"cmd\": {\n"
            "    \"Sub\": {\n"
            "      \"port\": 4,\n"
            "      \"vlan\": 20,\n"
            "      \"native\": true\n"
            "    }\n"
            "  }\n"
            "}");
  Port r{Duplex::Auto, CmdRename{"a", "b"}};
  EXPECT_EQ(file_text(r),
            "{\n  \"duplex\": \"Auto\",\n  \"cmd\": {\n    \"Rename\": [\n      \"a\",\n      \"b\"\n    ]\n "
            " }\n}");
  Port u{Duplex::Auto, CmdUser{"bob"}};
  EXPECT_EQ(file_text(u), "{\n  \"duplex\": \"Auto\",\n  \"cmd\": {\n    \"User\": \"bob\"\n  }\n}");
  Port l{Duplex::Full, CmdList{}};
  EXPECT_EQ(file_text(l), "{\n  \"duplex\": \"Full\",\n  \"cmd\": \"List\"\n}");
  // The color is a fixed array, so even a default record writes its three zeros, while maps and
  // lists are empty.
  Fabric f{};
  EXPECT_EQ(
      file_text(f),
      "{\n  \"vlans\": {},\n  \"mac_table\": [],\n  \"areas\": [],\n  \"tags\": {},\n  \"color\": [\n    0,\n"
      "    0,\n    0\n  ]\n}");
}

// The file form orders number keys by value, 2 before 10; the value form orders them as text,
// where "10" comes before "2". Reading must therefore not depend on the order of keys.
TEST(RecordWrite, MapKeyOrderDiffersBetweenForms) {
  Fabric f{};
  f.vlans = {{2, Vlan{"two"}}, {10, Vlan{"ten"}}};
  f.mac_table = {{{10, Mac{0, 0, 0, 0, 0, 2}}, 5}, {{1, Mac{0, 0, 0, 0, 0, 9}}, 6}};
  const std::string file = file_text(f);
  EXPECT_LT(file.find("\"2\""), file.find("\"10\""));
  // The comma in the first pattern keeps it from matching the start of 10, and the eight spaces
  // pick out the number inside the pair that serves as key.
  EXPECT_LT(file.find("\n        1,"), file.find("\n        10,"));  // VLAN 1's pair comes first
  const std::string value = value_text(f);
  EXPECT_LT(value.find("\"10\""), value.find("\"2\""));
  Result<Fabric> back = read_document<Fabric>(value);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value(), f);
}

TEST(RecordWrite, FloatWidthDiffersBetweenForms) {
  Nums n{};
  n.g = 0.1f;
  n.h = 1e15;
  const std::string file = file_text(n);
  // The comma after 0.1 matters: without it the widened 0.10000000149011612 would match as well.
  EXPECT_NE(file.find("\"g\": 0.1,"), std::string::npos) << file;
  EXPECT_NE(file.find("\"h\": 1000000000000000.0,"), std::string::npos) << file;
  const std::string value = value_text(n);
  EXPECT_NE(value.find("\"g\": 0.10000000149011612,"), std::string::npos) << value;
  // Both texts read back to the same 32-bit value.
  EXPECT_EQ(read_document<Nums>(file)->g, 0.1f);
  EXPECT_EQ(read_document<Nums>(value)->g, 0.1f);
}

TEST(RecordWrite, U128InFullInFileFormRefusedInValueForm) {
  Nums n{};
  // 2^64 is the first value past what the tree's 64-bit integers can hold, so the value form must
  // refuse it; UINT64_MAX below is the last one it takes.
  n.w = U128(1) << 64;
  EXPECT_NE(file_text(n).find("\"w\": 18446744073709551616,"), std::string::npos);
  Result<nlohmann::json> v = write_value(n);
  ASSERT_FALSE(v.ok());
  EXPECT_EQ(v.error(), "number out of range");
  n.w = UINT64_MAX;
  EXPECT_TRUE(write_value(n).ok());
  // What the file form writes above 2^64-1 is a float to the reader, so it does
  // not read back; such a word position is out of reach in practice.
  n.w = (U128(1) << 64) + U128(5);
  // The message shows 2^64 without the 5, since doubles of this size lie 4096 apart.
  Result<Nums> back = read_document<Nums>(file_text(n));
  ASSERT_FALSE(back.ok());
  EXPECT_EQ(back.error(), "invalid type: floating point `1.8446744073709552e+19`, expected u128");
}

TEST(RecordWrite, NonFiniteFloatIsWrittenAsNull) {
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    Nums n{};
    n.g = bad;
    Result<std::string> f = write_file(n);
    ASSERT_TRUE(f.ok()) << f.error();
    EXPECT_NE(f.value().find("\"g\": null,"), std::string::npos) << f.value();
    Result<nlohmann::json> v = write_value(n);
    ASSERT_TRUE(v.ok()) << v.error();
    // The tree must hold a real null here; a NaN kept as a number would also print as null and
    // hide the difference.
    EXPECT_TRUE(v.value()["g"].is_null());
    // A plain float field still refuses the null it reads back.
    EXPECT_EQ(read_document<Nums>(f.value()).error(), "invalid type: null, expected f32");
  }
  // The same rule reaches numbers inside a field that holds free JSON.
  Nums raw{};
  raw.raw = nlohmann::json(std::nan(""));
  Result<std::string> f = write_file(raw);
  ASSERT_TRUE(f.ok()) << f.error();
  EXPECT_NE(f.value().find("\"raw\": null,"), std::string::npos) << f.value();
}

TEST(RecordWrite, StringEscapesAndInvalidUtf8) {
  // Only the quote, the backslash and control characters are escaped; the slash, DEL and
  // well-formed UTF-8 go out as they are.
  Vlan v{"tab\t quote\" back\\ one\x01 e\xC3\xA9 slash/ del\x7F"};
  EXPECT_EQ(file_text(v),
            "{\n  \"name\": \"tab\\t quote\\\" back\\\\ one\\u0001 e\xC3\xA9 slash/ del\x7F\"\n}");
  // The literal is split because a hex escape takes in every hex digit after it: "\xFFb" in one
  // piece would be a single, too large escape. A stray byte and a cut sequence each become one
  // U+FFFD, the surrogate's three bytes become three.
  Vlan bad{
      "a\xFF"
      "b\xC3"
      "c\xED\xA0\x80"
      "d"};  // stray byte, cut sequence, surrogate
  const std::string text = file_text(bad);
  EXPECT_EQ(text,
            "{\n  \"name\": \"a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "d\"\n}");
  ASSERT_TRUE(read_document<Vlan>(text).ok());
  Result<nlohmann::json> tree = write_value(bad);
  ASSERT_TRUE(tree.ok());
  // dump() throws on invalid UTF-8 by default, so the value writer must have replaced the bad
  // bytes in the tree already.
  EXPECT_NO_THROW((void)tree->dump());
  Vlan ctl{std::string("\b\f\n\r\x1f", 5)};
  EXPECT_EQ(file_text(ctl), "{\n  \"name\": \"\\b\\f\\n\\r\\u001f\"\n}");
}

TEST(RecordWrite, ReadOnlyFieldIsNotWritten) {
  Extras e{"n", {1, 2}, 2.5f};
  EXPECT_EQ(file_text(e), "{\n  \"notes\": \"n\",\n  \"zoom\": 2.5\n}");
}

// Fills the record for the round trips with values at the edges of their types, keys whose number
// order and text order differ, and optionals both set and absent.
Everything sample() {
  Everything e{};
  e.ip.hostname = "core \"1\"";
  e.ip.routing = true;
  e.ip.ifaces = {Iface{"Gi0/0", Mac{0, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E},
                       std::make_pair(167772161u, std::uint8_t{24}), 9000},
                 Iface{"Gi0/1", Mac{}, std::nullopt, 1500}};
  e.ip.f20 = 200;
  e.ps =
      PortSec{true, 3, true, Violation::Restrict, std::make_pair(Mac{1, 2, 3, 4, 5, 6}, std::uint16_t{10})};
  e.fab.vlans = {{1, Vlan{"default"}}, {10, Vlan{"users"}}, {2, Vlan{""}}};
  e.fab.mac_table = {{{1, Mac{0, 0, 0, 0, 0, 9}}, 3}, {{10, Mac{0, 0, 0, 0, 0, 2}}, 4}};
  e.fab.areas = {0, 7, 4294967295u};
  e.fab.tags = {{"b", 2}, {"a", 1}, {"é", 3}};
  e.fab.color = {255, 128, 0};
  // The 128-bit field stays at UINT64_MAX because anything larger fails in the value form and does
  // not read back from the file form. The lowest 32-bit value is spelled as a subtraction since
  // 2147483648 alone does not fit an int.
  e.nums = Nums{255,
                65535,
                4294967295u,
                UINT64_MAX,
                -2147483647 - 1,
                INT64_MIN,
                -0.1f,
                1.0 / 3.0,
                UINT64_MAX,
                nlohmann::json::parse(R"({"k":[1,2.5,"s",null]})"),
                std::make_tuple(std::uint16_t{1}, std::uint16_t{2}, std::string("three"))};
  e.ports = {Port{Duplex::Full, CmdUser{"u"}}, Port{Duplex::Half, CmdRename{"x", "y"}},
             Port{Duplex::Auto, CmdList{}}, Port{Duplex::Auto, Vlan{"put"}},
             Port{Duplex::Auto, CmdSub{1, std::nullopt, false}}};
  // The {7} is not written, yet the round trips expect an equal record, so comparing must not
  // depend on it.
  e.extras = Extras{"notes\nline", {7}, 0.75f};
  return e;
}

TEST(RecordRoundTrip, FileFormIsByteIdentical) {
  const Everything e = sample();
  const std::string first = file_text(e);
  Result<Everything> back = read_document<Everything>(first);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value(), e);
  EXPECT_EQ(file_text(back.value()), first);
  EXPECT_EQ(first.front(), '{');
  // The text ends at the brace, with no newline after it.
  EXPECT_EQ(first.back(), '}');
}

// A sink that keeps what it is handed and hands some buffers back as spare.
class KeptPieces final : public TextSink {
 public:
  explicit KeptPieces(std::size_t size) : size_(size) {}
  std::size_t piece_size() const override { return size_; }
  // The text is copied into joined before the buffer is moved away. Every second buffer is offered
  // again with its old text still in it, so a writer that did not clear it would show up in the
  // joined text.
  void piece(std::string&& text) override {
    sizes.push_back(text.size());
    joined += text;
    if (sizes.size() % 2 == 0) spare_ = std::move(text);
  }
  // Before the second piece there is nothing to give back and the string is empty, so the writer
  // has to manage without a spare as well.
  std::string spare() override { return std::move(spare_); }
  std::string joined;
  std::vector<std::size_t> sizes;

 private:
  std::size_t size_;
  std::string spare_;
};

// Text handed on as it is written: pieces of exactly the sink's size which,
// with what the writer keeps, make the text written whole.
TEST(RecordWrite, TextHandedOnInPiecesMakesTheWholeText) {
  Everything e = sample();
  // A copy is needed because inserting a vector's own range into itself is undefined. With five
  // ports in the sample, the record ends up with 10005.
  const std::vector<Port> ports = e.ports;
  for (int i = 0; i < 2000; ++i) e.ports.insert(e.ports.end(), ports.begin(), ports.end());
  // A long text with escapes, longer than the writer's first room.
  for (int i = 0; e.extras.notes.size() < 300'000; ++i)
    e.extras.notes += "line \"" + std::to_string(i) + "\" \xC3\xA9\n";
  const std::string whole = file_text(e);
  ASSERT_GT(whole.size(), 1'000'000u);
  // Sizes 1 and 7 cut through escapes and multi-byte characters; the last two leave one byte over
  // and none.
  for (const std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{1} << 20,
                                 whole.size() - 1, whole.size()}) {
    SCOPED_TRACE(size);
    KeptPieces sink(size);
    Result<std::string> rest = write_file(e, sink);
    ASSERT_TRUE(rest.ok()) << rest.error();
    for (const std::size_t n : sink.sizes) ASSERT_EQ(n, size);
    // The writer keeps the end of the text even when it would fill a piece exactly, so at
    // whole.size() the sink may get nothing at all.
    EXPECT_FALSE(rest->empty());
    EXPECT_TRUE(sink.joined + rest.value() == whole);
    // The text is only known to pass 1,000,000 bytes, which is less than a piece of 1 << 20, so
    // larger sizes need not hand anything on.
    if (size < 100'000) {
      EXPECT_FALSE(sink.sizes.empty());
    }
  }
}

TEST(RecordWrite, PlainTextCheckMatchesTheEscapes) {
  // Each kind of byte at each place of an eight-byte word and of the tail.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    // DEL counts as plain because it is written unchanged. Bytes from 0x80 do not, even in good
    // UTF-8, since they may need replacing.
    const bool plain = b >= 0x20 && b < 0x80 && c != '"' && c != '\\';
    // Length 1 is tail only, 8 one full word, 11 a word and a tail of three, 16 two words.
    for (std::size_t len : {1u, 8u, 11u, 16u}) {
      for (std::size_t at = 0; at < len; ++at) {
        std::string s(len, 'x');
        s[at] = c;
        ASSERT_EQ(plain_json_text(s), plain) << b << " at " << at << " of " << len;
      }
    }
  }
  EXPECT_TRUE(plain_json_text(""));
}

TEST(RecordRoundTrip, ValueFormReadsBackTheSameRecord) {
  Everything e = sample();
  Result<nlohmann::json> tree = write_value(e);
  ASSERT_TRUE(tree.ok()) << tree.error();
  // The tree is read directly first, then again through its printed text, so a fault in printing
  // or parsing can be told from one in the tree.
  Result<Everything> back = read_tree<Everything>(tree.value());
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value(), e);
  // Printed and parsed again ("gui.json"), then printed once more: identical.
  Result<std::string> printed = print_tree(tree.value());
  ASSERT_TRUE(printed.ok());
  Result<Everything> again = read_document<Everything>(printed.value());
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again.value(), e);
  EXPECT_EQ(value_text(again.value()), printed.value());
}

}  // namespace
}  // namespace qmx::rec::test
