/*
 * Checks parsing, printing and prefix arithmetic of MAC, IPv4 and IPv6 addresses, mostly against
 * tables of literals. The helpers ip and ip6 build both inputs and expected values from text, so a
 * parser fault can also show up in the arithmetic tests. Accepted spellings are compared by value
 * and canonical ones are also printed, while the reject tables expect parse to return nothing.
 * Lengths beyond the address width are tested twice, once through make, which clamps, and once
 * stored directly, which does not.
 */
#include "pdu/addr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qmx {
namespace {

// A literal that does not parse is recorded as a failure and the default address is returned, so
// the test goes on. EXPECT is needed here, as gtest's ASSERT macros only work in functions that
// return void.
Ipv4Addr ip(const char* text) {
  auto a = Ipv4Addr::parse(text);
  EXPECT_TRUE(a.has_value()) << text;
  return a.value_or(Ipv4Addr{});
}

// The IPv6 counterpart of ip, with the same non-fatal failure and default result.
Ipv6Addr ip6(const char* text) {
  auto a = Ipv6Addr::parse(text);
  EXPECT_TRUE(a.has_value()) << text;
  return a.value_or(Ipv6Addr{});
}

// The bytes mix leading zeros, plain digits and hex letters, so a dropped zero or a wrong letter
// case shows in the printed forms.
const MacAddr kMac{{0x00, 0x01, 0x42, 0x96, 0x0A, 0xFF}};

// Letter case depends on the form: the dotted one is lower case, the dashed and the plain hex ones
// are upper case.
TEST(MacAddr, TextForms) {
  EXPECT_EQ(format_mac(kMac), "0001.4296.0aff");
  EXPECT_EQ(kMac.to_text(), "0001.4296.0aff");
  EXPECT_EQ(format_mac_dashed(kMac), "00-01-42-96-0A-FF");
  EXPECT_EQ(format_mac_hex(kMac), "000142960AFF");
  EXPECT_EQ(format_mac(MacAddr{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}), "ffff.ffff.ffff");
}

// Separators carry no meaning: twelve hex digits in the right order decide the value, wherever
// dots, colons and dashes stand, even at the start, at the end or between single digits.
TEST(MacAddr, ParseAcceptsAnyMixOfSeparators) {
  for (const char* text : {"0001.4296.0aff", "00:01:42:96:0A:FF", "00-01-42-96-0a-ff", "000142960aff",
                           "00.0142:9-60aff", "..0001.4296.0aff--", "0:0:0:1:4:2:9:6:0:a:f:f"}) {
    auto mac = parse_mac(text);
    ASSERT_TRUE(mac.has_value()) << text;
    EXPECT_EQ(*mac, kMac) << text;
  }
}

// Covers wrong digit counts (none, 11, 13 and 24) and characters that are neither hex digits nor
// one of the three separators. In the row ending in \xc3\xa9, ten digits and two other bytes make
// twelve, so counting bytes without checking them would let it pass.
TEST(MacAddr, ParseRejects) {
  for (const char* text : {"", "...", "0001.4296.0af", "0001.4296.0aff0", "0001 4296 0aff", "0001.4296.0agg",
                           " 0001.4296.0aff", "0001.4296.0aff ", "0001_4296_0aff", "+00142960aff",
                           "0001.4296.0a\xc3\xa9", "0001.4296.0aff.0001.4296.0aff"}) {
    EXPECT_FALSE(parse_mac(text).has_value()) << text;
  }
}

TEST(HexBytes, AppendsUpperCasePairs) {
  std::string out = "x";
  const uint8_t bytes[] = {0x0A, 0xFF, 0x00};
  // The function appends, so the "x" already in the string must survive; empty input leaves the
  // string as it was.
  write_hex_bytes(bytes, out);
  EXPECT_EQ(out, "x0AFF00");
  write_hex_bytes({}, out);
  EXPECT_EQ(out, "x0AFF00");
}

TEST(Ipv4Addr, ParseAndPrint) {
  EXPECT_EQ(ip("0.0.0.0").value, 0u);
  EXPECT_EQ(ip("255.255.255.255").value, 0xFFFFFFFFu);
  EXPECT_EQ(ip("10.0.0.1"), Ipv4Addr::from_octets(10, 0, 0, 1));
  EXPECT_EQ(Ipv4Addr::from_octets(192, 168, 1, 10).to_text(), "192.168.1.10");
  // Every digit count, at both ends of each.
  for (const char* text : {"0.0.0.0", "9.10.99.100", "255.255.255.255", "1.20.109.250", "100.0.90.9"}) {
    EXPECT_EQ(ip(text).to_text(), text);
  }
  for (const char* text : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.256", "01.2.3.4", "1.2.3.04",
                           "1.2.3.4 ", " 1.2.3.4", "1..2.3", "1.2.3.", ".1.2.3", "+1.2.3.4", "-1.2.3.4",
                           "1.2.3.4/24", "1234.1.1.1", "1.2.3.4\xc3\xa9", "0x1.2.3.4", "1.2.3.00"}) {
    EXPECT_FALSE(Ipv4Addr::parse(text).has_value()) << text;
  }
}

// The ends need care because shifting a 32-bit value by 32 is undefined in C++, so a mask for
// length 0 cannot come from one plain shift. Lengths above 32 give the full mask.
TEST(Ipv4Cidr, MaskHelpersAtTheEdges) {
  EXPECT_EQ(prefix_mask(0), ip("0.0.0.0"));
  EXPECT_EQ(prefix_mask(1), ip("128.0.0.0"));
  EXPECT_EQ(prefix_mask(12), ip("255.240.0.0"));
  EXPECT_EQ(prefix_mask(31), ip("255.255.255.254"));
  EXPECT_EQ(prefix_mask(32), ip("255.255.255.255"));
  EXPECT_EQ(prefix_mask(33), ip("255.255.255.255"));
  EXPECT_EQ(prefix_mask(255), ip("255.255.255.255"));
}

TEST(Ipv4Cidr, MakeClampsAndStoredOverlongLengthCountsAs32) {
  // make brings 40 down to 32, and a /32 is its own network and broadcast address.
  Ipv4Cidr c = Ipv4Cidr::make(ip("10.0.0.5"), 40);
  EXPECT_EQ(c.len, 32);
  EXPECT_EQ(c.network(), ip("10.0.0.5"));
  EXPECT_EQ(c.broadcast(), ip("10.0.0.5"));

  // A saved record may hold any u8 length; it reads back unchanged and
  // computes as /32.
  Ipv4Cidr stored{ip("10.0.0.5"), 200};
  EXPECT_EQ(stored.mask(), ip("255.255.255.255"));
  EXPECT_EQ(stored.broadcast(), ip("10.0.0.5"));
  EXPECT_TRUE(stored.contains(ip("10.0.0.5")));
  EXPECT_FALSE(stored.contains(ip("10.0.0.6")));
  // truncated clamps the length along with the address, so its result says 32 while the stored
  // value still prints 200.
  EXPECT_EQ(stored.truncated(), (Ipv4Cidr{ip("10.0.0.5"), 32}));
  EXPECT_EQ(stored.to_text(), "10.0.0.5/200");
}

TEST(Ipv4Cidr, Arithmetic) {
  struct Case {
    const char* addr;
    uint8_t len;
    const char* mask;
    const char* network;
    const char* broadcast;
  };
  const Case cases[] = {
      {"192.168.1.77", 0, "0.0.0.0", "0.0.0.0", "255.255.255.255"},
      {"172.16.5.9", 12, "255.240.0.0", "172.16.0.0", "172.31.255.255"},
      {"192.168.1.77", 24, "255.255.255.0", "192.168.1.0", "192.168.1.255"},
      {"10.1.1.1", 31, "255.255.255.254", "10.1.1.0", "10.1.1.1"},
      {"10.1.1.1", 32, "255.255.255.255", "10.1.1.1", "10.1.1.1"},
  };
  for (const Case& c : cases) {
    Ipv4Cidr cidr = Ipv4Cidr::make(ip(c.addr), c.len);
    EXPECT_EQ(cidr.mask(), ip(c.mask)) << c.addr << "/" << int(c.len);
    EXPECT_EQ(cidr.network(), ip(c.network)) << c.addr << "/" << int(c.len);
    EXPECT_EQ(cidr.broadcast(), ip(c.broadcast)) << c.addr << "/" << int(c.len);
    EXPECT_EQ(cidr.truncated(), (Ipv4Cidr{ip(c.network), c.len}));
  }
  // With length 0 no bit is compared, so both ends of the address space match whatever address is
  // stored.
  Ipv4Cidr any{ip("192.168.1.77"), 0};
  EXPECT_TRUE(any.contains(ip("0.0.0.0")));
  EXPECT_TRUE(any.contains(ip("255.255.255.255")));
  Ipv4Cidr net{ip("172.16.5.9"), 12};
  EXPECT_TRUE(net.contains(ip("172.31.255.255")));
  EXPECT_TRUE(net.contains(ip("172.16.0.0")));
  EXPECT_FALSE(net.contains(ip("172.32.0.0")));
  EXPECT_FALSE(net.contains(ip("172.15.255.255")));
}

TEST(Ipv4Cidr, Parse) {
  struct Good {
    const char* text;
    const char* addr;
    uint8_t len;
  };
  for (const Good& g : {Good{"1.2.3.4/24", "1.2.3.4", 24}, Good{"1.2.3.4/+24", "1.2.3.4", 24},
                        Good{"1.2.3.4/024", "1.2.3.4", 24}, Good{"10.1.1.1/8", "10.1.1.1", 8},
                        Good{"0.0.0.0/0", "0.0.0.0", 0}, Good{"255.255.255.255/32", "255.255.255.255", 32},
                        Good{"1.2.3.4/00000000000000000000032", "1.2.3.4", 32}}) {
    auto c = Ipv4Cidr::parse(g.text);
    ASSERT_TRUE(c.has_value()) << g.text;
    EXPECT_EQ(*c, (Ipv4Cidr{ip(g.addr), g.len})) << g.text;
  }
  EXPECT_EQ(Ipv4Cidr::parse("192.168.1.1/24")->to_text(), "192.168.1.1/24");
  // Several faults appear again behind a leading space, so a bad address and a bad length also
  // occur together. The length of twenty nines does not fit in 64 bits and must not wrap round to
  // a valid number.
  for (const char* text : {"",
                           "/",
                           "1.2.3.4",
                           "1.2.3.4/",
                           "1.2.3.4/33",
                           "1.2.3.4/-1",
                           "01.2.3.4/8",
                           "1.2.3/8",
                           "1.2.3.4/8/9",
                           " 1.2.3.4/24",
                           " 1.2.3.4",
                           " 1.2.3.4/",
                           " 1.2.3.4/33",
                           " 1.2.3.4/-1",
                           " 01.2.3.4/8",
                           " 1.2.3/8",
                           " 1.2.3.4/8/9",
                           "1.2.3.4/24 ",
                           "1.2.3.4/ 24",
                           "1.2.3.4/+",
                           "1.2.3.4/++24",
                           "1.2.3.4/99999999999999999999",
                           "1.2.3.4/2\xc3\xa9",
                           "/24",
                           "1.2.3.4 /24"}) {
    EXPECT_FALSE(Ipv4Cidr::parse(text).has_value()) << "'" << text << "'";
  }
}

TEST(Ipv6Addr, CanonicalText) {
  struct Case {
    std::array<uint16_t, 8> groups;
    const char* text;
  };
  // Groups print in lower case without leading zeros, so 0x0EF0 becomes "ef0". In the mapped form
  // the last two groups are split into bytes: 0x0A00 and 0x0001 give 10.0.0.1.
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0}, "::"},
      {{0, 0, 0, 0, 0, 0, 0, 1}, "::1"},
      {{1, 0, 0, 0, 0, 0, 0, 0}, "1::"},
      {{0x2001, 0xdb8, 0, 0, 0, 0, 0, 1}, "2001:db8::1"},
      // A single zero group is never compressed.
      {{0x2001, 0xdb8, 0, 1, 1, 1, 1, 1}, "2001:db8:0:1:1:1:1:1"},
      // Longest run wins; the leftmost of equal runs wins.
      {{0x2001, 0, 0, 1, 0, 0, 0, 1}, "2001:0:0:1::1"},
      {{0x2001, 0xdb8, 0, 0, 1, 0, 0, 1}, "2001:db8::1:0:0:1"},
      {{0, 0, 1, 0, 0, 0, 0, 0}, "0:0:1::"},
      {{0xFE80, 0, 0, 0, 0x0200, 0x5EFF, 0xFE00, 0x5301}, "fe80::200:5eff:fe00:5301"},
      {{0xABCD, 0x0EF0, 0x00FF, 0x000F, 0xFFFF, 0x1000, 0x0100, 0x0010}, "abcd:ef0:ff:f:ffff:1000:100:10"},
      {{0, 0, 0, 0, 0, 0xFFFF, 0x0A00, 0x0001}, "::ffff:10.0.0.1"},
      {{0, 0, 0, 0, 0, 0xFFFF, 0, 0}, "::ffff:0.0.0.0"},
      // Only the IPv4-mapped form is written with a dotted quad.
      {{0, 0, 0, 0, 0, 0, 0x0A00, 0x0001}, "::a00:1"},
      {{0xFF02, 0, 0, 0, 0, 1, 0xFF00, 0x0001}, "ff02::1:ff00:1"},
  };
  // Each row is checked in both directions, so its text has to be the canonical spelling and not
  // merely one that parses.
  for (const Case& c : cases) {
    Ipv6Addr a = Ipv6Addr::from_groups(c.groups);
    EXPECT_EQ(a.to_text(), c.text);
    EXPECT_EQ(a.groups(), c.groups);
    auto back = Ipv6Addr::parse(c.text);
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(*back, a) << c.text;
  }
}

TEST(Ipv6Addr, ParseAcceptsEveryRfc4291Form) {
  Ipv6Addr doc = Ipv6Addr::from_groups({0x2001, 0xdb8, 0, 0, 0, 0, 0, 1});
  // Letter case, zero padding and the place of "::" make no difference to the value. In
  // "2001:db8:0:0:0:0::1" seven groups are written and "::" stands for a single zero group, which
  // is accepted on input though to_text does not write it.
  for (const char* text :
       {"2001:DB8:0:0:0:0:0:1", "2001:0db8:0000:0000:0000:0000:0000:0001", "2001:db8::1", "2001:DB8::0:1",
        "2001:db8:0::0:0:1", "2001:db8:0:0:0:0::1", "2001:db8::0:0:0:0:1"}) {
    auto a = Ipv6Addr::parse(text);
    ASSERT_TRUE(a.has_value()) << text;
    EXPECT_EQ(*a, doc) << text;
  }
  EXPECT_EQ(ip6("::ffff:10.0.0.1").to_text(), "::ffff:10.0.0.1");
  EXPECT_EQ(ip6("::10.0.0.1"), Ipv6Addr::from_groups({0, 0, 0, 0, 0, 0, 0x0A00, 1}));
  EXPECT_EQ(ip6("1:2:3:4:5:6:1.2.3.4"), Ipv6Addr::from_groups({1, 2, 3, 4, 5, 6, 0x0102, 0x0304}));
  EXPECT_EQ(ip6("1::2:3:4:5:6:7"), Ipv6Addr::from_groups({1, 0, 2, 3, 4, 5, 6, 7}));
}

TEST(Ipv6Addr, ParseRejects) {
  // "::" has to stand for at least one group, so "1:2:3:4:5:6:7::8" fails with its eight written
  // groups. A dotted quad may only come last and counts as two groups, so seven groups before it
  // make nine. Zone suffixes, brackets and prefix lengths are not part of an address.
  for (const char* text : {"",
                           ":",
                           ":::",
                           "1:2:3:4:5:6:7",
                           "1:2:3:4:5:6:7:8:9",
                           "1:2:3:4:5:6:7::8",
                           "::1:2:3:4:5:6:7:8",
                           "1::2::3",
                           "1:::2",
                           ":1::2",
                           "1::2:",
                           ":1:2:3:4:5:6:7:8",
                           "1:2:3:4:5:6:7:8:",
                           "12345::1",
                           "g::1",
                           "fe80::1%1",
                           "[::1]",
                           " ::1",
                           "::1 ",
                           "::ffff:10.0.0",
                           "::ffff:10.0.0.256",
                           "::ffff:010.0.0.1",
                           "::1.2.3.4:5",
                           "1.2.3.4::",
                           "1.2.3.4",
                           "1:2:3:4:5:6:7:1.2.3.4",
                           "::\xc3\xa9",
                           "::+1",
                           "::-1",
                           "2001:db8::1/64"}) {
    EXPECT_FALSE(Ipv6Addr::parse(text).has_value()) << text;
  }
}

TEST(Ipv6Cidr, ParseAndPrint) {
  auto any = Ipv6Cidr::parse("::/0");
  ASSERT_TRUE(any.has_value());
  EXPECT_EQ(*any, (Ipv6Cidr{Ipv6Addr{}, 0}));
  auto doc = Ipv6Cidr::parse("2001:DB8::1/64");
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->to_text(), "2001:db8::1/64");
  auto mapped = Ipv6Cidr::parse("::ffff:10.0.0.1/128");
  ASSERT_TRUE(mapped.has_value());
  EXPECT_EQ(mapped->len, 128);
  // A plus sign and leading zeros are allowed here as for IPv4 lengths; the upper limit is 128, so
  // 129 is refused below.
  EXPECT_EQ(Ipv6Cidr::parse("::1/+064")->len, 64);
  for (const char* text : {"", "::", "::/", "2001:db8::1/129", "fe80::1%1/64", "2001:db8::1/-1", "::1/64/1",
                           " ::1/64", "::1/ 64", "::1/64 ", "2001:db8::1/999999999999", "/64"}) {
    EXPECT_FALSE(Ipv6Cidr::parse(text).has_value()) << text;
  }
}

TEST(Ipv6Cidr, TruncatedClearsHostBitsAtEveryBoundary) {
  // 48 bits keep three whole groups, so bbbb and the final 1 are cleared.
  EXPECT_EQ((Ipv6Cidr{ip6("2001:db8:aaaa:bbbb::1"), 48}).truncated(), (Ipv6Cidr{ip6("2001:db8:aaaa::"), 48}));
  Ipv6Addr ones = ip6("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff");
  EXPECT_EQ((Ipv6Cidr{ones, 0}).truncated(), (Ipv6Cidr{Ipv6Addr{}, 0}));
  EXPECT_EQ((Ipv6Cidr{ones, 1}).truncated().addr, ip6("8000::"));
  // 63 ends inside the fourth group and leaves 15 of its 16 bits, 0xfffe; in the same way length 1
  // leaves 0x8000 of the first group.
  EXPECT_EQ((Ipv6Cidr{ones, 63}).truncated().addr, ip6("ffff:ffff:ffff:fffe::"));
  EXPECT_EQ((Ipv6Cidr{ones, 127}).truncated().addr, ip6("ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe"));
  EXPECT_EQ((Ipv6Cidr{ones, 128}).truncated(), (Ipv6Cidr{ones, 128}));
  // Overlong stored lengths compute as /128 and come out clamped.
  EXPECT_EQ((Ipv6Cidr{ones, 129}).truncated(), (Ipv6Cidr{ones, 128}));
  EXPECT_EQ((Ipv6Cidr{ones, 255}).truncated(), (Ipv6Cidr{ones, 128}));
  EXPECT_EQ(Ipv6Cidr::make(ones, 129).len, 128);
  EXPECT_EQ(Ipv6Cidr::make(ones, 64).len, 64);
}

}  // namespace
}  // namespace qmx
