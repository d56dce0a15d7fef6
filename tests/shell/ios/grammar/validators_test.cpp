/*
 * Checks how typed words become argument values for each kind of slot. Cases pass through one
 * helper that parses the slot, splits the line and validates from the first word. The table of
 * accepted input compares both the value and the number of words used up, while the table of
 * refused input expects no result at all. The last test covers the compact text form of interface
 * ranges, which needs no slot.
 */
#include "shell/ios/grammar/validators.h"

#include <gtest/gtest.h>

namespace qmx {
namespace {

// The slot must be a valid pattern token. The raw line goes in beside its words because a
// rest-of-line value keeps its inner spacing: "two   words" could not be rebuilt from the words
// alone.
std::optional<ArgMatch> run(std::string_view slot, std::string_view line) {
  auto token = parse_pattern_token(slot);
  EXPECT_TRUE(token.ok());
  const auto words = tokenize_line(line);
  return validate_arg(*token, words, 0, line);
}

Ipv4Addr ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return Ipv4Addr::from_octets(a, b, c, d); }
IfName fa(uint16_t slot, uint16_t port) { return IfName::make(IfKind::FastEthernet, {slot, port}); }

TEST(ArgValidators, AcceptedWordsAndTheirValues) {
  arg::V6 v6_2001_db8_1;
  v6_2001_db8_1.bytes = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  arg::V6 v6_mapped;
  // An IPv4-mapped address: ten zero bytes, two of 0xff, then the four octets of the dotted tail.
  v6_mapped.bytes = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 10, 0, 0, 1};
  struct Case {
    std::string_view slot;
    std::string_view line;
    Arg value;
    // Counts words, not characters. "fa 0/1" uses 2, and "fa 0/1 - 3 , fa0/5" uses 6 because the
    // lone dash and comma are words too.
    std::size_t consumed;
  };
  const Case cases[] = {
      {"<ip>", "10.0.0.1", ip(10, 0, 0, 1), 1},
      {"<ip>", "0.0.0.0", ip(0, 0, 0, 0), 1},
      {"<wild>", "0.0.255.3", ip(0, 0, 255, 3), 1},
      {"<mask>", "255.255.255.0", ip(255, 255, 255, 0), 1},
      {"<mask>", "255.255.255.255", ip(255, 255, 255, 255), 1},
      {"<mask>", "0.0.0.0", ip(0, 0, 0, 0), 1},
      {"<num:0-512>", "512", arg::Num{512}, 1},
      {"<num:0-512>", "+20", arg::Num{20}, 1},
      {"<num:0-512>", "007", arg::Num{7}, 1},
      {"<num:0-4294967295>", "4294967295", arg::Num{4294967295u}, 1},
      {"<word>", "MiXed!", arg::Word{"MiXed!"}, 1},
      {"<line>", "two   words \t ", arg::Line{"two   words"}, 2},
      {"<line>", "tail\u00A0", arg::Line{"tail"}, 1},
      {"<if>", "fa0/1", arg::Interface{fa(0, 1)}, 1},
      {"<if>", "fa 0/1", arg::Interface{fa(0, 1)}, 2},
      {"<if>", "Port-channel 1", arg::Interface{IfName::make(IfKind::PortChannel, {1})}, 2},
      {"<if>", "g0/0.10 x", arg::Interface{IfName{IfKind::GigabitEthernet, {0, 0}, 10}}, 1},
      {"<ifr>", "fa 0/1 - 3 , fa0/5", arg::IfRange{{fa(0, 1), fa(0, 2), fa(0, 3), fa(0, 5)}}, 6},
      {"<v6>", "2001:DB8::1", v6_2001_db8_1, 1},
      {"<v6>", "2001:db8:0:0:0:0:0:1", v6_2001_db8_1, 1},
      {"<v6>", "::", arg::V6{}, 1},
      {"<v6>", "::ffff:10.0.0.1", v6_mapped, 1},
      {"<v6p>", "2001:db8::1/64", arg::V6p{v6_2001_db8_1, 64}, 1},
      {"<v6p>", "::/+0128", arg::V6p{{}, 128}, 1},
      {"<mac>", "0001.42AB.cdef", arg::Mac{{0x00, 0x01, 0x42, 0xab, 0xcd, 0xef}}, 1},
      {"<mac>", "00-01-42-ab-cd-ef", arg::Mac{{0x00, 0x01, 0x42, 0xab, 0xcd, 0xef}}, 1},
      {"<area>", "10", arg::Area{10, false}, 1},
      {"<area>", "0.0.0.10", arg::Area{10, true}, 1},
      {"<area>", "1.0.0.0", arg::Area{0x01000000, true}, 1},
  };
  for (const Case& c : cases) {
    const auto got = run(c.slot, c.line);
    // Stops the test before an empty result is dereferenced below.
    ASSERT_TRUE(got.has_value()) << c.slot << " " << c.line;
    EXPECT_EQ(got->value, c.value) << c.slot << " " << c.line;
    EXPECT_EQ(got->consumed, c.consumed) << c.slot << " " << c.line;
  }
}

TEST(ArgValidators, RefusedWords) {
  struct Case {
    std::string_view slot;
    std::string_view line;
  };
  const Case cases[] = {
      {"<ip>", "010.0.0.1"},
      {"<ip>", "1.2.3"},
      {"<ip>", "1.2.3.4.5"},
      {"<ip>", "256.0.0.1"},
      {"<ip>", "1.2.3.4."},
      {"<ip>", "+1.2.3.4"},
      {"<ip>", "1..2.3"},
      {"<ip>", "0001.2.3.4"},
      {"<mask>", "255.255.0.255"},
      {"<mask>", "255.0.255.0"},
      {"<num:0-512>", "600"},
      {"<num:0-512>", "-1"},
      {"<num:0-512>", "+"},
      {"<num:1-10>", "0"},
      {"<num:0-0>", "1"},
      {"<num:0-4294967295>", "4294967296"},
      {"<num:1-10>", "5a"},
      {"<if>", "fa"},
      {"<if>", "fa0/1x"},
      {"<if>", "fa x0/1"},
      {"<if>", "bogus0/1"},
      {"<if>", "fa/ 0/1"},
      {"<ifr>", "fa0/3-1"},
      {"<ifr>", "fa0/1,"},
      {"<v6>", "2001:db8::1::2"},
      {"<v6>", ":1:2:3:4:5:6:7"},
      {"<v6>", "1:2:3:4:5:6:7"},
      {"<v6>", "1:2:3:4:5:6:7:8:9"},
      {"<v6>", "1::2:3:4:5:6:7:8"},
      {"<v6>", "12345::"},
      {"<v6>", "fe80::1%eth0"},
      {"<v6>", "1.2.3.4::"},
      {"<v6>", "::1.2.3.4:5"},
      {"<v6>", "2001:db8::/64"},
      {"<v6>", ":::"},
      {"<v6p>", "2001:db8::"},
      {"<v6p>", "2001:db8::/129"},
      {"<v6p>", "2001:db8::/-1"},
      {"<mac>", "0001.42ab.cde"},
      {"<mac>", "0001.42ab.cdefa"},
      {"<mac>", "0001.42ab.cdeg"},
      {"<area>", "-1"},
      {"<area>", "0.0.10"},
      {"<area>", "4294967296"},
  };
  for (const Case& c : cases) EXPECT_FALSE(run(c.slot, c.line).has_value()) << c.slot << " " << c.line;
}

TEST(ArgValidators, InterfaceRangeNormalisation) {
  // Blanks around dashes and commas go, but the range stays a range; it is not expanded into
  // single ports as the <ifr> slot does.
  EXPECT_EQ(normalize_interface_range("fa 0/1 - 5 , gi0/1  "), "fa0/1-5,gi0/1");
  EXPECT_EQ(normalize_interface_range("fa0/1 -5,  fa0/7"), "fa0/1-5,fa0/7");
  EXPECT_EQ(normalize_interface_range("fa0/1- 5"), "fa0/1-5");
  // Only a leading type word is glued to its numbers.
  EXPECT_EQ(normalize_interface_range("0/1 2"), "0/1 2");
}

}  // namespace
}  // namespace qmx
