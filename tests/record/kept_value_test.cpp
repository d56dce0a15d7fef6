// A kept value stands for the value tree it was made from, whether from the
// tree itself or from a document that is freed afterwards: it prints, reads
// and converts back exactly as the tree does.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record/kept_value.h"
#include "record/record.h"

namespace qmx::rec {
namespace {

std::size_t values_of(const nlohmann::json& v) {
  std::size_t n = 1;
  if (v.is_structured())
    for (const nlohmann::json& e : v) n += values_of(e);
  return n;
}

TEST(KeptValue, StandsForItsTreeWhetherMadeFromTheTreeOrFromAFreedDocument) {
  const char* texts[] = {
      R"({"b": 1, "a": [true, false, null], "c": {"z": "x", "y": -5}, "": {}})",
      R"({"k": 1, "k": 2, "a": 0, "k": 3})",
      R"([-0, 0, -0.0, 1.5e3, 18446744073709551615, -9223372036854775808, 0.1, 1e300])",
      R"({"s": "tab\tline\nquote\"slash\/back\\", "e": "", "u": "caf\u00e9 \u2603 é"})",
      R"([[[]], {}, [{"x": [1, {"y": [2, 3]}]}, "a long text that no short string holds"]])",
      "null",
      "\"\"",
  };
  for (const char* text : texts) {
    const nlohmann::json tree = parse_json(text).value();
    std::optional<KeptValue> from_doc;
    {
      // The document and its text are gone before the kept value is used.
      std::string copy = text;
      Result<TextDoc> doc = parse_sorted_doc(copy);
      ASSERT_TRUE(doc.ok()) << text;
      In in(doc.value().root);
      from_doc = KeptValue::read(in);
      copy.assign(copy.size(), '#');
    }
    const KeptValue from_tree(tree);
    for (const KeptValue* kept : {&from_tree, static_cast<const KeptValue*>(&*from_doc)}) {
      EXPECT_EQ(kept->to_json().dump(), tree.dump()) << text;  // -0.0 and number kinds too
      Out file(Form::File);
      ASSERT_TRUE(kept->write(file).ok()) << text;
      EXPECT_EQ(file.take_text(), print_tree(tree).value()) << text;
      Out value(Form::Value);
      ASSERT_TRUE(kept->write(value).ok()) << text;
      EXPECT_EQ(value.take_value().dump(), tree.dump()) << text;
      EXPECT_EQ(kept->values(), values_of(tree)) << text;
      EXPECT_EQ(kept->is_null(), tree.is_null()) << text;
    }
    EXPECT_EQ(from_tree, *from_doc) << text;
    const KeptValue shared = from_tree;
    EXPECT_EQ(shared, from_tree) << text;
  }
  EXPECT_FALSE(KeptValue(parse_json("[1, 2]").value()) == KeptValue(parse_json("[1, 3]").value()));
  EXPECT_FALSE(KeptValue(parse_json(R"({"a": 1})").value()) == KeptValue(parse_json(R"({"b": 1})").value()));
  EXPECT_FALSE(KeptValue(parse_json("1").value()) == KeptValue(parse_json("1.0").value()));
  EXPECT_TRUE(KeptValue().is_null());
}

// Read through its cursor, a kept value gives what its tree gives, and the
// kept bound refuses a document's value past it with the tree's message.
TEST(KeptValue, ReadsAsItsTreeAndHoldsTheKeptBound) {
  const nlohmann::json tree = parse_json(R"({"b": 2, "a": [1, 2, 3], "c": "x"})").value();
  const KeptValue kept(tree);
  In in = kept.in();
  EXPECT_EQ(in.kind(), Kind::Object);
  std::string keys;
  ASSERT_TRUE(in.each_member([&](std::string_view key, In v, const KeyWhere&) -> Status {
                  keys += key;
                  if (key == "a") {
                    std::vector<uint32_t> list;
                    Status st = read_into(v, list);
                    EXPECT_EQ(list, (std::vector<uint32_t>{1, 2, 3}));
                    return st;
                  }
                  return {};
                }).ok());
  EXPECT_EQ(keys, "abc");

  std::string text = "[0";
  for (std::size_t i = 2; i < kMaxKeptValues; ++i) text += ",0";  // the list and its elements
  text += "]";
  for (const bool past : {false, true}) {
    Result<TextDoc> doc = parse_sorted_doc(past ? "[" + text + "]" : text);
    ASSERT_TRUE(doc.ok());
    In over(doc.value().root);
    KeptValue out;
    Status st = Codec<KeptValue>::read(over, out);
    EXPECT_EQ(st.ok(), !past);
    if (past) {
      EXPECT_EQ(st.error(), "a value kept as it is holds more than 4718592 values");
    } else {
      EXPECT_EQ(out.values(), kMaxKeptValues);
    }
  }
}

// A kept value is shared, so a move leaves the source what it was: an
// activity moved out of a workspace's extras must still read and print.
TEST(KeptValue, AValueMovedFromStillHoldsWhatItHeld) {
  const nlohmann::json tree = parse_json(R"({"a": [1, 2], "b": "x"})").value();
  KeptValue kept(tree);
  const KeptValue moved = std::move(kept);
  KeptValue assigned;
  assigned = std::move(kept);
  const KeptValue* const all[] = {&kept, &moved, &assigned};
  for (const KeptValue* v : all) {
    EXPECT_FALSE(v->is_null());
    EXPECT_EQ(v->values(), 5u);
    EXPECT_EQ(v->to_json(), tree);
  }
}

}  // namespace
}  // namespace qmx::rec
