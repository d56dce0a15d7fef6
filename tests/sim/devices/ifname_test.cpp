/*
 * Checks interface names in both directions: names built by hand are printed in long and short
 * form, and typed text is parsed into names or refused. The tests mostly walk tables of cases in
 * which nullptr or nullopt stands for a refusal. Results are flattened into one string before they
 * are compared, so a table row can state a whole outcome and a mismatch is readable. The range
 * test adds commas, a dash and a kind carried over between items to the rules for single names.
 */
#include "sim/devices/ifname.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qmx {
namespace {

// Joins both printed forms, so that one comparison covers the long and the short text of a name.
std::string texts(const IfName& n) { return n.to_text() + " | " + n.short_text(); }

std::string joined(const std::vector<IfName>& names) {
  std::string out;
  for (const IfName& n : names) {
    // The comma goes in only once something has been written, so there is no leading or trailing
    // comma and an empty list gives an empty string.
    if (!out.empty()) out += ',';
    out += n.short_text();
  }
  return out;
}

TEST(IfName, PrintsEveryKindLongAndShort) {
  struct Case {
    IfName name;
    const char* both;
  };
  // Each name is a kind, its path numbers and an optional subinterface. The path length varies by
  // kind: three numbers for Serial here, one for Vlan, none for Console. Port, RS232, Internet and
  // Modem print the same prefix in both forms.
  const Case cases[] = {
      {{IfKind::Ethernet, {0, 0}, {}}, "Ethernet0/0 | Et0/0"},
      {{IfKind::FastEthernet, {0, 1}, {}}, "FastEthernet0/1 | Fa0/1"},
      {{IfKind::GigabitEthernet, {0, 1}, 10}, "GigabitEthernet0/1.10 | Gi0/1.10"},
      {{IfKind::Serial, {0, 0, 0}, {}}, "Serial0/0/0 | Se0/0/0"},
      {{IfKind::Vlan, {10}, {}}, "Vlan10 | Vl10"},
      {{IfKind::Loopback, {0}, {}}, "Loopback0 | Lo0"},
      {{IfKind::Port, {1}, {}}, "Port1 | Port1"},
      {{IfKind::Console, {}, {}}, "Console | Con"},
      {{IfKind::Rs232, {}, {}}, "RS232 | RS232"},
      {{IfKind::PortChannel, {1}, {}}, "Port-channel1 | Po1"},
      {{IfKind::Wireless, {0}, {}}, "Wireless0 | Wl0"},
      {{IfKind::Internet, {}, {}}, "Internet | Internet"},
      {{IfKind::Modem, {0}, {}}, "Modem0 | Modem0"},
      {{IfKind::Coaxial, {7}, {}}, "Coaxial7 | Coax7"},
      {{IfKind::Null, {0}, {}}, "Null0 | Nu0"},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(c.name), c.both);
  // Taking the base of Gi0/1.10 must give the same value as a name made from kind and path alone,
  // so the subinterface is all that it drops.
  EXPECT_EQ(IfName::make(IfKind::GigabitEthernet, {0, 1}),
            (IfName{IfKind::GigabitEthernet, {0, 1}, 10}).base());
  EXPECT_EQ((IfName{IfKind::GigabitEthernet, {0, 1}, 10}).path_text(), "0/1.10");
}

TEST(IfName, KindNamesRoundTrip) {
  // Walks the kinds by integer value, which relies on them being numbered from 0 to kIfKindCount -
  // 1 without gaps.
  for (int i = 0; i < kIfKindCount; ++i) {
    const auto kind = static_cast<IfKind>(i);
    EXPECT_EQ(if_kind_from_name(if_kind_name(kind)), kind);
  }
  // These are names for lookup, not the printed ones: PortChannel here, but Port-channel in
  // to_text. The lookup is exact, so the lower-case spelling finds nothing.
  EXPECT_EQ(if_kind_name(IfKind::PortChannel), "PortChannel");
  EXPECT_EQ(if_kind_name(IfKind::Rs232), "Rs232");
  EXPECT_EQ(if_kind_from_name("portchannel"), std::nullopt);
}

TEST(IfName, KindFromPrefix) {
  struct Case {
    const char* text;
    std::optional<IfKind> kind;
  };
  // Prefixes match in either case. "p" and "po" select PortChannel although Port starts the same
  // way, while the complete word "PORT" selects Port. "co" fits both Console and Coaxial and is
  // refused. "internet" is refused here even though IfName::parse accepts it as a full name.
  const Case cases[] = {
      {"f", IfKind::FastEthernet},
      {"g", IfKind::GigabitEthernet},
      {"e", IfKind::Ethernet},
      {"p", IfKind::PortChannel},
      {"po", IfKind::PortChannel},
      {"port-", IfKind::PortChannel},
      {"PORT", IfKind::Port},
      {"con", IfKind::Console},
      {"co", std::nullopt},
      {"", std::nullopt},
      {"internet", std::nullopt},
      {"n", IfKind::Null},
      {"fastethernetx", std::nullopt},
      {"RS", IfKind::Rs232},
      {"x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(if_kind_from_prefix(c.text), c.kind) << c.text;
}

TEST(IfName, ParsesTypedNames) {
  struct Case {
    const char* text;
    const char* both;  // nullptr: no name
  };
  // Blanks are allowed around the text and between kind and number, but not inside the path, so
  // "fa0/ 1" is refused. A plus sign may precede a number; a minus sign may not. Path numbers end
  // at 65535 and subinterfaces at 4294967295, and one more is refused rather than wrapped. "con"
  // works with or without a number, whereas "vlan" needs one and "internet" takes none.
  const Case cases[] = {
      {"gi0/1", "GigabitEthernet0/1 | Gi0/1"},
      {"GigabitEthernet 0/1", "GigabitEthernet0/1 | Gi0/1"},
      {"  G0/1  ", "GigabitEthernet0/1 | Gi0/1"},
      {"Gig0/1.10", "GigabitEthernet0/1.10 | Gi0/1.10"},
      {"Gi0/1.+5", "GigabitEthernet0/1.5 | Gi0/1.5"},
      {"s0/0/0", "Serial0/0/0 | Se0/0/0"},
      {"po1", "Port-channel1 | Po1"},
      {"port1", "Port1 | Port1"},
      {"port-channel 1", "Port-channel1 | Po1"},
      {"con0", "Console0 | Con0"},
      {"con", "Console | Con"},
      {"CONSOLE", "Console | Con"},
      {"cons", "Console | Con"},
      {"RS", "RS232 | RS232"},
      {"rs-232", "RS232 | RS232"},
      {"Internet", "Internet | Internet"},
      {"Vlan10", "Vlan10 | Vl10"},
      {"fa0/+1", "FastEthernet0/1 | Fa0/1"},
      {"lo65535", "Loopback65535 | Lo65535"},
      {"Gi0/1.4294967295", "GigabitEthernet0/1.4294967295 | Gi0/1.4294967295"},
      // Refused: ambiguous or unknown kinds, bad numbers, wrong counts.
      {"co0", nullptr},
      {"vlan", nullptr},
      {"0/3", nullptr},
      {"", nullptr},
      {"   ", nullptr},
      {"fa0/1/2/3", nullptr},
      {"Gi0/1.", nullptr},
      {"Gi0/1.x", nullptr},
      {"Gi0/1.-1", nullptr},
      {"Gi0/1.+", nullptr},
      {"Gi0/1.4294967296", nullptr},
      {"Gi0/1.10.2", nullptr},
      {"lo65536", nullptr},
      {"fa0//1", nullptr},
      {"fa0/1/", nullptr},
      {"fa0/ 1", nullptr},
      {"internet0", nullptr},
      {"fa99999999999999999999999", nullptr},
      {"zz0/1", nullptr},
  };
  for (const Case& c : cases) {
    const auto name = IfName::parse(c.text);
    if (c.both == nullptr) {
      // The streamed message is evaluated only when the expectation fails, which is exactly when
      // name holds a value to print.
      EXPECT_FALSE(name.has_value()) << c.text << " gave " << texts(*name);
    } else {
      // Has to be an ASSERT: it leaves the test before the next line dereferences an empty
      // optional.
      ASSERT_TRUE(name.has_value()) << c.text;
      EXPECT_EQ(texts(*name), c.both) << c.text;
    }
  }
  // Printing and parsing agree for every kind that the parser knows by name.
  for (const char* text :
       {"FastEthernet0/1.7", "Port-channel12", "Serial0/1/0", "Null0", "Coaxial0", "Modem1"}) {
    // The texts are in the long form because to_text prints that form, so each must come back
    // unchanged.
    EXPECT_EQ(IfName::parse(text)->to_text(), text);
  }
}

TEST(IfName, ParsesInterfaceRanges) {
  struct Case {
    const char* text;
    const char* names;  // nullptr: refused
  };
  // The number after the dash is the inclusive end for the last path number, and it may equal the
  // start but not lie below it. An item without a kind takes the one before it, so 0/9 after fa0/2
  // means Fa0/9, and a first item without a kind is refused. With a subinterface the dash still
  // counts ports: gi0/1.10-11 runs from port 1 to port 11 and keeps .10 on each.
  const Case cases[] = {
      {"fa0/1 - 4", "Fa0/1,Fa0/2,Fa0/3,Fa0/4"},
      {"fa0/1-2, fa0/10", "Fa0/1,Fa0/2,Fa0/10"},
      {"fa0/1, 0/3", "Fa0/1,Fa0/3"},
      {"Gi0/1, 0/5 - 6, fa0/2, 0/9", "Gi0/1,Gi0/5,Gi0/6,Fa0/2,Fa0/9"},
      {"gi0/1.10-11",
       "Gi0/1.10,Gi0/2.10,Gi0/3.10,Gi0/4.10,Gi0/5.10,Gi0/6.10,Gi0/7.10,Gi0/8.10,Gi0/9.10,"
       "Gi0/10.10,Gi0/11.10"},
      {"fa0/3-3", "Fa0/3"},
      {"vlan 10", "Vl10"},
      {"fa0/4 - 1", nullptr},
      {"0/3", nullptr},
      {"fa0/1,,fa0/2", nullptr},
      {"fa0/1,", nullptr},
      {"", nullptr},
      {"fa0/1-", nullptr},
      {"fa0/1-+", nullptr},
      {"fa0/1-x", nullptr},
      {"fa0/1-65536", nullptr},
      {"con", nullptr},
      {"port-channel1-2", nullptr},
  };
  for (const Case& c : cases) {
    const auto names = parse_interface_range(c.text);
    if (c.names == nullptr) {
      EXPECT_FALSE(names.has_value()) << c.text << " gave " << joined(*names);
    } else {
      ASSERT_TRUE(names.has_value()) << c.text;
      EXPECT_EQ(joined(*names), c.names) << c.text;
    }
  }
  // The top of the number space ends the range without wrapping around.
  const auto top = parse_interface_range("fa0/65534-65535");
  ASSERT_TRUE(top.has_value());
  EXPECT_EQ(joined(*top), "Fa0/65534,Fa0/65535");
}

}  // namespace
}  // namespace qmx
