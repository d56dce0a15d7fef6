// A switch's port-channel in the interface shows: up while a member is
// bundled into it, down once none is, and printed by its own name.
#include <gtest/gtest.h>

#include <string>

#include "shell/console_lab.h"

namespace qmx::test {
namespace {

struct ChannelLab : ConsoleLab {
  ChannelLab() {
    add("S1", "switch-24");
    add("S2", "switch-24");
    link("S1", "fa0/23", "S2", "fa0/23");
    link("S1", "fa0/24", "S2", "fa0/24");
    for (const std::string name : {"S1", "S2"})
      configure(name, {"interface range fa0/23 - 24", "switchport mode trunk", "channel-group 1 mode active"});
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

}  // namespace
}  // namespace qmx::test
