// Two routers share the gateway 10.0.0.1 through a switch, R1 Active. When
// R1 leaves (its interface shut, its group removed, a reload) it resigns
// first, and R2 takes over at once rather than after the hold time: a PC
// pinging the gateway all the while loses at most one echo.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

struct HsrpPair : ConsoleLab {
  HsrpPair() {
    add("R1", "router-2g");
    add("R2", "router-2g");
    add("S1", "switch-24");
    add("PC", "pc");
    link("R1", "Gi0/1", "S1", "Fa0/1");
    link("R2", "Gi0/1", "S1", "Fa0/2");
    link("PC", "FastEthernet0", "S1", "Fa0/3");
    host_ip("PC", "10.0.0.10/24", "10.0.0.1");
    configure("R1", {"interface g0/1", "ip address 10.0.0.3 255.255.255.0", "standby 1 ip 10.0.0.1",
                     "standby 1 priority 110", "standby 1 preempt", "no shutdown"});
    configure("R2", {"interface g0/1", "ip address 10.0.0.2 255.255.255.0", "standby 1 ip 10.0.0.1",
                     "no shutdown"});
    advance_seconds(40);
  }

  // The State column of the router's Gi0/1 row in "show standby brief".
  std::string state_of(const std::string& router) {
    for (const std::string& l : type(router, {"show standby brief"})) {
      if (!l.starts_with("Gi0/1")) continue;
      std::istringstream words(l);
      for (std::string w; words >> w;)
        if (w == "Init" || w == "Listen" || w == "Speak" || w == "Standby" || w == "Active") return w;
    }
    return "";
  }
};

struct Leaving {
  const char* how;
  std::vector<std::string> lines;  // typed at R1's privileged prompt
};

TEST(HsrpResign, TheActiveRouterResignsAsItLeavesAndTheStandbyTakesOverAtOnce) {
  const std::vector<Leaving> cases{
      {"interface shut", {"configure terminal", "interface g0/1", "shutdown", "end"}},
      {"group removed", {"configure terminal", "interface g0/1", "no standby 1", "end"}},
      {"reload", {"reload", "no", ""}},
  };
  for (const Leaving& c : cases) {
    SCOPED_TRACE(c.how);
    HsrpPair lab;
    ASSERT_EQ(lab.state_of("R1"), "Active");
    ASSERT_EQ(lab.state_of("R2"), "Standby");

    Session& pc = *lab.sessions.find("PC")->second;
    ConsoleLab::Lines out = pc.execute(lab.world, "ping -n 12 10.0.0.1");
    bool left = false;
    for (int i = 0; i < 6000 && pc.is_busy(); ++i) {
      if (!left && lab.world.clock >= 4'500'000 + 40'000'000) {
        Session& r1 = *lab.sessions.find("R1")->second;
        for (const std::string& l : c.lines) (void)r1.execute(lab.world, l);
        left = true;
        lab.world.advance(1'000);
        EXPECT_EQ(lab.state_of("R2"), "Active");
      }
      lab.world.advance(10'000);
      for (auto& [name, s] : lab.sessions) {
        ConsoleLab::Lines polled = s->poll(lab.world);
        if (name == "PC") out.insert(out.end(), polled.begin(), polled.end());
      }
    }
    ASSERT_TRUE(left);
    int replies = 0;
    for (const std::string& l : out)
      if (l.starts_with("Reply from 10.0.0.1: bytes=")) ++replies;
    EXPECT_GE(replies, 11) << ConsoleLab::join(out);
  }
}

}  // namespace
}  // namespace qmx::test
