// The sorted document reader (the fast path behind reading workspace
// entries) must read every text exactly as the value tree does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "record/in.h"
#include "record/json_fast.h"
#include "record/json_parse.h"

namespace qmx::rec {
namespace {

TEST(SortedDocument, ReadsLikeTheValueTree) {
  const char* texts[] = {
      R"({"b": 1, "a": [true, false, null], "c": {"z": "x", "y": -5}})",
      R"({"k": 1, "k": 2, "a": 0, "k": 3})",
      R"([-0, 0, -0.0, 1.5e3, 18446744073709551615, -9223372036854775808, 0.1])",
      R"({"s": "tab\tline\nquote\"slash\/back\\", "e": ""})",
      R"({"u": "caf\u00e9 \u2603", "raw": "é"})",
      R"(  [ [ [ ] ] , { } ]  )",
      R"(123456789012345678901234567890)",
      R"(1e-400)",
      "\"\"",
  };
  for (const char* text : texts) {
    auto tree = parse_json(text);
    ASSERT_TRUE(tree.ok()) << text;
    auto doc = parse_sorted_doc(text);
    ASSERT_TRUE(doc.ok()) << text;
    In in(doc.value().root);
    const nlohmann::json back = in.take_json();
    EXPECT_EQ(back, tree.value()) << text;
    EXPECT_EQ(back.dump(), tree.value().dump()) << text;  // -0.0 and number kinds too
  }
}

// Lists far larger than one of the document's blocks, and many small ones
// side by side, read back whole by every reader.
TEST(SortedDocument, LargeDocumentsReadWhole) {
  std::string text = "{\"big\": [";
  for (int k = 0; k < 70000; ++k) text += (k ? ", " : "") + std::to_string(k);
  text += "], \"many\": [";
  for (int k = 0; k < 5000; ++k)
    text += std::string(k ? ", " : "") + R"({"z": [1, {"y": "t\n"}], "a": )" + std::to_string(k) +
            R"(, "a": -1})";
  text += "], \"last\": \"x\"}";
  auto tree = parse_json(text);
  ASSERT_TRUE(tree.ok());
  for (auto* parse : {&parse_sorted_doc, &parse_plain_doc, &parse_text_doc}) {
    auto doc = parse(text);
    ASSERT_TRUE(doc.ok());
    TextDoc moved = std::move(doc.value());
    In in(moved.root);
    EXPECT_EQ(in.take_json(), tree.value());
  }
}

TEST(SortedDocument, FaultsKeepTheGeneralReadersMessages) {
  const char* texts[] = {
      R"({"a": 1,})", R"([1 2])", "\xEF\xBB\xBF{}", R"({"a": "x)", R"(01)",
      R"(1e400)",     R"("\q")",  R"({"a": 1} x)",  "\"\x01\"",
  };
  for (const char* text : texts) {
    auto tree = parse_json(text);
    auto doc = parse_sorted_doc(text);
    ASSERT_FALSE(tree.ok()) << text;
    ASSERT_FALSE(doc.ok()) << text;
    EXPECT_EQ(doc.error(), tree.error()) << text;
  }
  std::string deep(kMaxDepth + 1, '[');
  deep += std::string(kMaxDepth + 1, ']');
  auto doc = parse_sorted_doc(deep);
  ASSERT_FALSE(doc.ok());
  EXPECT_EQ(doc.error(), parse_json(deep).error());
}

TEST(SortedDocument, QuickReaderTakesPlainTextsOnly) {
  struct Case {
    const char* text;
    bool quick;
  } cases[] = {
      {R"({"a": [1, -2, 3.5, "x\n"]})", true},
      {R"("caf\u00e9")", false},  // \u escapes are decoded by the general reader
      {"\"\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x8E\x89\"", true},  // well-formed UTF-8 is taken as it is
      {"\"\xC3\"", false},              // anything else in UTF-8 is told by the general reader:
      {"\"\xC0\xAF\"", false},          // an overlong form,
      {"\"\xED\xA0\x80\"", false},      // a surrogate,
      {"\"\xF4\x90\x80\x80\"", false},  // beyond U+10FFFF
      {"-18446744073709551616", true},  // an integer beyond 64 bits is a float
      {"1e-400", false},          // and numbers that do not fit
  };
  for (const auto& c : cases) {
    TextDoc out;
    std::string refused;
    EXPECT_EQ(parse_sorted_quick(c.text, out, refused), c.quick) << c.text;
    EXPECT_EQ(refused, "") << c.text;
  }
}

// A text of `values` values: an object holding a string and an array of
// zeros. Where the string escapes a character by its number only the
// general reader reads the text.
std::string zeros(std::size_t values, bool plain) {
  std::string text = plain ? R"({"s": "e", "z": [)" : R"({"s": "\u00e9", "z": [)";
  for (std::size_t k = 3; k < values; ++k) text += k > 3 ? ",0" : "0";
  return text + "]}";
}

// A few kilobytes of deflated text can spell out tens of millions of
// values; every reader stops at the same one, past the bound, and names it.
TEST(SortedDocument, EveryReaderRefusesTooManyValuesAtTheSamePlace) {
  for (bool plain : {true, false}) {
    const std::string over = zeros(kMaxValues + 1, plain);
    const std::string expected =
        "more than 8388608 values at line 1 column " + std::to_string(over.size() - 2);
    auto tree = parse_json(over);
    ASSERT_FALSE(tree.ok());
    EXPECT_EQ(tree.error(), expected) << plain;
    for (auto* parse : {&parse_sorted_doc, &parse_plain_doc, &parse_text_doc}) {
      auto doc = parse(over);
      ASSERT_FALSE(doc.ok());
      EXPECT_EQ(doc.error(), expected) << plain;
    }
  }
}

// Up to the bound every value is read, by the general reader and the plain one.
TEST(SortedDocument, TheMostValuesThereMayBeAreRead) {
  for (bool plain : {true, false}) {
    const std::string full = zeros(kMaxValues, plain);
    EXPECT_TRUE(parse_json(full).ok()) << plain;
    auto doc = parse_plain_doc(full);
    ASSERT_TRUE(doc.ok()) << plain;
    EXPECT_EQ(doc.value().root.members()[1].value.len, kMaxValues - 3);
  }
}

// The general reader passes over long runs of white space between tokens
// without showing them to the library's lexer, which would keep them in its
// token text and its messages: every message names the place it named, and
// white space inside a text stays as it is.
TEST(SortedDocument, LongWhiteSpaceBetweenTokensKeepsEveryMessageAndText) {
  const std::string run(5000, ' ');
  const std::string lines = "\n\n \t\r\n  ";
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"[1, 2" + run, "EOF while parsing a list at line 1 column " + std::to_string(5 + run.size())},
      {"[1," + run + "x]", "expected value at line 1 column " + std::to_string(3 + run.size() + 1)},
      {"[1" + lines + "x]", "expected `,` or `]` at line 4 column 3"},
      {"{\"a\"" + run + "1}", "expected `:` at line 1 column " + std::to_string(4 + run.size() + 1)},
      {"[\"\\u00e9\", 1" + run + "2]", "expected `,` or `]` at line 1 column " + std::to_string(12 + run.size() + 1)},
      {"[true" + run + "]" + run + "x", "trailing characters at line 1 column " + std::to_string(7 + 2 * run.size())},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_json(c.text).error(), c.expected) << c.text.substr(0, 20);
  auto kept = parse_json("[\"a" + run + "b\\\"" + run + "\", \"\\u00e9\"," + run + "7]");
  ASSERT_TRUE(kept.ok()) << kept.error();
  EXPECT_EQ(kept.value()[0], "a" + run + "b\"" + run);
  EXPECT_EQ(kept.value()[2], 7);
}

// A NUL byte outside a text is a stray byte like any other: the library's
// lexer took it for the end of the input, so that a value followed by a NUL
// and junk read as whole, and a NUL between two tokens as the text ending
// there. Every reader refuses it where it stands, with the message that "@"
// in its place gets; inside a text it is a control character.
TEST(SortedDocument, ANulIsReadAsAnyOtherStrayByte) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"{\"a\": 1}\0garbage"s, "trailing characters at line 1 column 9"},
      {"[1, 2]\0"s, "trailing characters at line 1 column 7"},
      {"7\0"s, "trailing characters at line 1 column 2"},
      {"{\n  \"a\": 1,\0\n  \"b\": 2\n}"s, "key must be a string at line 2 column 10"},
      {"[1,\0 2]"s, "expected value at line 1 column 4"},
      {"[1\0, 2]"s, "expected `,` or `]` at line 1 column 3"},
      {"{\"a\"\0: 1}"s, "expected `:` at line 1 column 5"},
      {"[tr\0e]"s, "expected ident at line 1 column 4"},
      {"\0"s, "expected value at line 1 column 1"},
      {"[\"a\0b\"]"s, "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"},
  };
  for (const Case& c : cases) {
    std::string stray = c.text;
    if (c.expected.rfind("control", 0) != 0) std::replace(stray.begin(), stray.end(), '\0', '@');
    EXPECT_EQ(parse_json(stray).error(), c.expected) << stray;
    EXPECT_EQ(parse_json(c.text).error(), c.expected) << stray;
    for (auto* parse : {&parse_sorted_doc, &parse_plain_doc, &parse_text_doc}) {
      auto doc = parse(c.text);
      ASSERT_FALSE(doc.ok()) << stray;
      EXPECT_EQ(doc.error(), c.expected) << stray;
    }
  }
}

// A \u escape sends a text to the library's lexer, which holds a long text
// several times over; such a text is refused before it reads, by every
// reader, and so is one the quick reader would keep as a view.
TEST(SortedDocument, ALongTextTheLibraryWouldReadIsRefusedBeforeItReads) {
  constexpr std::size_t kMost = kMaxStringBytes;
  const auto doc_with = [](std::size_t n, bool escape) {
    return std::string(escape ? R"({"a":"\u00e9","x":")" : R"({"a":"e","x":")") + std::string(n, 'a') + "\"}";
  };
  const std::string over = doc_with(kMost + 1, true);
  const std::string expected =
      "a text of more than 16777216 bytes at line 1 column " + std::to_string(over.find("\"aaa") + 1);
  EXPECT_EQ(parse_json(over).error(), expected);
  for (auto* parse : {&parse_sorted_doc, &parse_plain_doc, &parse_text_doc}) EXPECT_EQ(parse(over).error(), expected);
  EXPECT_TRUE(parse_sorted_doc(doc_with(kMost, true)).ok());
  // The quick reader, which would keep it as a view, refuses it too, at the
  // same place; one of the largest length still reads.
  const std::string plain_over = doc_with(kMost + 1, false);
  const std::string at = " at line 1 column " + std::to_string(plain_over.find("\"aaa") + 1);
  for (auto* parse : {&parse_sorted_doc, &parse_plain_doc})
    EXPECT_EQ(parse(plain_over).error(), "a text of more than 16777216 bytes" + at);
  auto plain = parse_sorted_doc(doc_with(kMost, false));
  ASSERT_TRUE(plain.ok()) << plain.error();
  EXPECT_EQ(plain.value().root.members()[1].value.str().size(), kMost);
}

}  // namespace
}  // namespace qmx::rec
