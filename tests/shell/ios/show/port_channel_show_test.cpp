// A switch's port-channel in the interface shows: up while a member is
// bundled into it, down once none is, and printed by its own name, as an
// EtherChannel as fast as its bundled members together, with its members
// and its own description.
#include <gtest/gtest.h>

#include <string>

#include "shell/console_lab.h"

namespace qmx::test {
namespace {

struct ChannelLab : ConsoleLab {
  explicit ChannelLab(const std::string& first = "fa0/23", const std::string& second = "fa0/24") {
    add("S1", "switch-24");
    add("S2", "switch-24");
    link("S1", first, "S2", first);
    link("S1", second, "S2", second);
    for (const std::string name : {"S1", "S2"})
      configure(name, {"interface range " + first + " , " + second, "switchport mode trunk",
                       "channel-group 1 mode active"});
    advance_seconds(5);
  }

  std::string brief_row(std::string_view name) {
    for (const std::string& line : type(name, {"show ip interface brief"}))
      if (line.starts_with("Port-channel1 ")) return line;
    return {};
  }
  Lines first_line_of_each(std::string_view name) {
    Lines out;
    for (const std::string line : {"show interfaces port-channel 1", "show interfaces po1"}) {
      const Lines shown = type(name, {line});
      out.push_back(shown.empty() ? std::string() : shown.front());
    }
    return out;
  }
};

TEST(PortChannelShow, UpWhileAMemberIsBundledDownWhenNoneIs) {
  ChannelLab lab;
  ASSERT_TRUE(ConsoleLab::has_prefix(lab.type("S1", {"show etherchannel summary"}), "1      Po1(SU)"));
  EXPECT_EQ(lab.brief_row("S1"), "Port-channel1          unassigned      YES unset  up                    up");
  const Lines up(2, "Port-channel1 is up, line protocol is up (connected)");
  EXPECT_EQ(lab.first_line_of_each("S1"), up);
  const Lines block = lab.type("S1", {"show interfaces po1"});
  EXPECT_TRUE(ConsoleLab::has(block, "  Encapsulation ARPA, loopback not set")) << ConsoleLab::join(block);

  // One member left bundled keeps the channel up.
  lab.configure("S1", {"interface fa0/23", "shutdown"});
  lab.advance_seconds(2);
  EXPECT_EQ(lab.first_line_of_each("S1"), up);

  lab.configure("S1", {"interface fa0/24", "shutdown"});
  lab.advance_seconds(2);
  EXPECT_EQ(lab.brief_row("S1"), "Port-channel1          unassigned      YES unset  down                  down");
  EXPECT_EQ(lab.first_line_of_each("S1"),
            Lines(2, "Port-channel1 is down, line protocol is down (notconnect)"));
  EXPECT_EQ(lab.brief_row("S2"), "Port-channel1          unassigned      YES unset  down                  down");

  // A channel the switch does not have is still no interface.
  EXPECT_EQ(lab.type("S1", {"show interfaces port-channel 2"}).at(1), "% Invalid input detected at '^' marker.");
}

// The lines of `show interfaces port-channel 1` that tell what it is made
// of: the hardware, description, bandwidth and member lines.
ConsoleLab::Lines channel_lines(ChannelLab& lab) {
  ConsoleLab::Lines out;
  for (const std::string& l : lab.type("S1", {"show interfaces port-channel 1"})) {
    if (l.starts_with("  Hardware") || l.starts_with("  Description") || l.starts_with("  MTU") ||
        l.starts_with("  Members"))
      out.push_back(l);
  }
  return out;
}

std::string hardware_of(ChannelLab& lab, const std::string& member) {
  const std::string mac = ConsoleLab::word_of(lab.type("S1", {"show interfaces " + member}), "  Hardware is ", 7);
  return "  Hardware is EtherChannel, address is " + mac + " (bia " + mac + ")";
}

TEST(PortChannelShow, AnEtherChannelAsFastAsItsBundledMembers) {
  struct Case {
    const char* name;
    std::string first, second;
    std::vector<std::string> config;
    std::string mtu, members;
  };
  const Case cases[] = {
      {"two FastEthernet", "fa0/23", "fa0/24", {}, "  MTU 1500 bytes, BW 200000 Kbit/sec, DLY 100 usec,",
       "  Members in this channel: Fa0/23 Fa0/24"},
      {"two Gigabit", "gi0/1", "gi0/2", {}, "  MTU 1500 bytes, BW 2000000 Kbit/sec, DLY 10 usec,",
       "  Members in this channel: Gi0/1 Gi0/2"},
      {"one left", "fa0/23", "fa0/24", {"interface fa0/23", "shutdown"},
       "  MTU 1500 bytes, BW 100000 Kbit/sec, DLY 100 usec,", "  Members in this channel: Fa0/24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChannelLab lab(c.first, c.second);
    if (!c.config.empty()) {
      lab.configure("S1", c.config);
      lab.advance_seconds(2);
    }
    EXPECT_EQ(channel_lines(lab), (ConsoleLab::Lines{hardware_of(lab, c.first), c.mtu, c.members}));
  }

  // With no member bundled the channel lists none.
  ChannelLab lab;
  lab.configure("S1", {"interface range fa0/23 - 24", "shutdown"});
  lab.advance_seconds(2);
  EXPECT_EQ(channel_lines(lab), (ConsoleLab::Lines{hardware_of(lab, "fa0/23"),
                                                   "  MTU 1500 bytes, BW 100000 Kbit/sec, DLY 100 usec,"}));
}

TEST(PortChannelShow, ItsDescriptionAndItsRowsInTheInterfaceTables) {
  ChannelLab lab;
  lab.configure("S1", {"interface port-channel 1", "description to-S2"});
  EXPECT_EQ(channel_lines(lab), (ConsoleLab::Lines{hardware_of(lab, "fa0/23"), "  Description: to-S2",
                                                   "  MTU 1500 bytes, BW 200000 Kbit/sec, DLY 100 usec,",
                                                   "  Members in this channel: Fa0/23 Fa0/24"}));
  const Lines description = lab.type("S1", {"show interfaces description"});
  EXPECT_TRUE(ConsoleLab::has(description, "Po1                            up             up       to-S2"))
      << ConsoleLab::join(description);

  // The port-channel follows the physical ports.
  Lines status = lab.type("S1", {"show interfaces status"});
  std::erase_if(status, [](const std::string& l) { return l.find('#') != std::string::npos; });
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), "Po1       to-S2              connected    trunk      a-full  a-100");
  EXPECT_TRUE(status.at(status.size() - 2).starts_with("Gi0/2 ")) << ConsoleLab::join(status);

  lab.configure("S1", {"vlan 10", "exit", "interface range fa0/23 - 24", "shutdown", "interface port-channel 1",
                       "no description",
                       "switchport mode access", "switchport access vlan 10"});
  lab.advance_seconds(2);
  status = lab.type("S1", {"show interfaces status"});
  EXPECT_TRUE(ConsoleLab::has(status, "Po1                          notconnect   10           auto   auto"))
      << ConsoleLab::join(status);
}

}  // namespace
}  // namespace qmx::test
