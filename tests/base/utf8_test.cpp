/*
 * Checks UTF-8 decoding, encoding, repair and cutting on raw byte strings. Strict decoding reports
 * malformed input as an error, while the replacing functions turn it into U+FFFD and go on. Both
 * report how many bytes a step consumed, which fixes where the next one starts. The counting and
 * cutting tests rely on those same steps.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace qmx {
namespace {

TEST(Utf8, DecodesEachLength) {
  struct Case {
    std::string bytes;
    char32_t cp;
  };
  for (const Case& c : {Case{"A", 0x41}, Case{"\xC3\xA9", 0xE9}, Case{"\xE2\x82\xAC", 0x20AC},
                        Case{"\xF0\x9F\x98\x80", 0x1F600}, Case{"\xF4\x8F\xBF\xBF", 0x10FFFF},
                        Case{std::string(1, '\0'), 0}}) {
    // The tail shows that decoding stops after one character: for the euro sign the length must be
    // 3, not 7.
    Result<Decoded> d = decode_next(c.bytes + "tail");
    ASSERT_TRUE(d.ok()) << c.bytes;
    EXPECT_EQ(*d, (Decoded{c.cp, c.bytes.size()}));
    EXPECT_EQ(encode(c.cp), c.bytes);
  }
}

TEST(Utf8, RefusesMalformedSequences) {
  for (const char* bad : {"\x80", "\xBF", "\xC0\x80", "\xC1\xBF",  // stray continuation, overlong 2-byte
                          "\xE0\x80\x80", "\xF0\x80\x80\x80",      // overlong 3- and 4-byte
                          "\xED\xA0\x80",                          // surrogate U+D800
                          "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",  // above U+10FFFF
                          "\xC3", "\xE2\x82", "\xF0\x9F\x98",      // cut short at the end
                          "\xC3\x41", "\xFF"}) {
    EXPECT_FALSE(decode_next(bad).ok()) << bad;
    // The valid prefix makes the validator reach an error that is not at the start.
    EXPECT_FALSE(is_valid_utf8(std::string("ok") + bad)) << bad;
  }
  // Empty input holds no character to decode, yet as a whole text it is valid.
  EXPECT_FALSE(decode_next("").ok());
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("caf\xC3\xA9 \xE2\x82\xAC"));
}

TEST(Utf8, EncodeReplacesValuesWithoutAnEncoding) {
  EXPECT_EQ(encode(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(encode(0x110000), "\xEF\xBF\xBD");
  // From here, both sides of the 2-to-3 and 3-to-4 byte limits.
  EXPECT_EQ(encode(0x7FF), "\xDF\xBF");
  EXPECT_EQ(encode(0x800), "\xE0\xA0\x80");
  EXPECT_EQ(encode(0xFFFF), "\xEF\xBF\xBF");
  EXPECT_EQ(encode(0x10000), "\xF0\x90\x80\x80");
}

TEST(Utf8, SanitizeReplacesEachMaximalSubpartOnce) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::string r = "\xEF\xBF\xBD";
  for (const Case& c : {
           Case{"plain", "plain"}, Case{"caf\xC3\xA9", "caf\xC3\xA9"},
           Case{"a\xE2\x82"
                "b",
                "a" + r + "b"},              // truncated 3-byte sequence: one replacement
           Case{"\xF0\x9F\x98", r},          // cut at the very end
           Case{"\xC0\x80", r + r},          // overlong: each byte on its own
           Case{"\xED\xA0\x80", r + r + r},  // surrogate: E0..9F never start after ED
           Case{"\x80\x80x", r + r + "x"},
           Case{"\xE2\x82\xE2\x82\xAC", r + "\xE2\x82\xAC"},  // the next lead byte restarts decoding
       }) {
    EXPECT_EQ(sanitize_utf8(c.in), c.out);
    EXPECT_TRUE(is_valid_utf8(sanitize_utf8(c.in)));
  }
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  Decoded d = decode_or_replace(
      "\xE2\x82"
      "b");
  // Length 2 covers only the broken bytes, so b is left for the next step.
  EXPECT_EQ(d, (Decoded{kReplacementChar, 2}));
  // Length 0 means no progress: a loop over the text must test for its end itself.
  EXPECT_EQ(decode_or_replace(""), (Decoded{kReplacementChar, 0}));
}

TEST(Utf8, LengthAndTruncationStayOnBoundaries) {
  const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀: 1+2+3+4 bytes
  EXPECT_EQ(utf8_length(s), 4u);
  EXPECT_EQ(utf8_length("x\xE2\x82y"), 3u);  // the broken sequence counts once
  EXPECT_EQ(utf8_length(""), 0u);

  struct Cut {
    size_t max_bytes;
    size_t kept;
  };
  // Characters end at bytes 1, 3, 6 and 10. A limit of 5 falls inside the euro sign, so the cut
  // drops back to 3.
  for (const Cut& c : {Cut{0, 0}, Cut{1, 1}, Cut{2, 1}, Cut{3, 3}, Cut{5, 3}, Cut{6, 6}, Cut{9, 6},
                       Cut{10, 10}, Cut{100, 10}}) {
    EXPECT_EQ(utf8_truncate(s, c.max_bytes).size(), c.kept) << c.max_bytes;
  }
  EXPECT_EQ(utf8_prefix(s, 0), "");
  // The prefix counts characters, not bytes: two of them take 3 bytes here.
  EXPECT_EQ(utf8_prefix(s, 2), "a\xC3\xA9");
  EXPECT_EQ(utf8_prefix(s, 9), s);
  // A broken sequence counts as one character and is kept as it stands, not replaced.
  EXPECT_EQ(utf8_prefix("\xE2\x82"
                        "bc",
                        2),
            "\xE2\x82"
            "b");
}

}  // namespace
}  // namespace qmx
