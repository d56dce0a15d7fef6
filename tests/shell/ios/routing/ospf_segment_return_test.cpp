// A router that leaves a switched segment for a moment and comes back, for
// OSPF and for OSPFv3: the DR, the BDR or a DROTHER of two, three or four
// routers has its port shut for 5 s, reloads, or is powered off for 5 s.
// The others hear it again before its dead interval has run, some of them
// perhaps never left out of its Hellos, yet within a minute every router
// is adjacent with it again as its part asks, the segment has one DR whose
// Network LSA every router holds, and every loopback answers every router.
// Until then the DR leaves a router whose Hellos no longer list it out of
// its Network LSA. A serial link recovers the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ospf_segment_lab.h"
#include "pdu/addr.h"
#include "pdu/ospf.h"
#include "pdu/ospf3.h"
#include "sim/kernel/world.h"
#include "sim/routing/ospf/ospf.h"
#include "sim/routing/ospf6/ospf6.h"

namespace qmx::test {
namespace {

enum class Role { Dr, Bdr, DrOther };
enum class Leave { Shutdown, Reload, PowerCycle };

std::string name_of(Role r) { return r == Role::Dr ? "DR" : r == Role::Bdr ? "BDR" : "DROTHER"; }
std::string name_of(Leave l) {
  return l == Leave::Shutdown ? "shut for 5 s" : l == Leave::Reload ? "reloaded" : "powered off for 5 s";
}

// Takes the router away and back; a restarted console is left at its
// RETURN prompt, and `back` answers it once the lab has run on.
void leave_and_return(ConsoleLab& lab, const std::string& router, const std::string& iface, Leave how) {
  if (how == Leave::Reload) {
    lab.type(router, {"write memory", "reload", ""});
    return;
  }
  if (how == Leave::PowerCycle) {
    lab.type(router, {"write memory"});
    lab.world.set_power(lab.dev(router), false);
    lab.advance_seconds(5);
    lab.world.set_power(lab.dev(router), true);
    return;
  }
  lab.configure(router, {"interface " + iface, "shutdown"});
  lab.advance_seconds(5);
  lab.configure(router, {"interface " + iface, "no shutdown"});
}

void back(ConsoleLab& lab, const std::string& router, Leave how) {
  if (how != Leave::Shutdown) lab.type(router, {""});
}

// Everything wrong with the segment, one line each: not exactly one DR,
// a router not FULL with the DR and the BDR, a database without the DR's
// Network LSA (or with another), a loopback that does not answer.
std::vector<std::string> faults(SegmentLab& lab) {
  std::vector<std::string> out;
  const std::vector<std::string> roles = lab.roles();
  std::string all_roles;
  for (const std::string& r : roles) all_roles += " " + r;
  const auto dr_at = std::find(roles.begin(), roles.end(), "DR");
  if (std::count(roles.begin(), roles.end(), "DR") != 1) {
    out.push_back("roles:" + all_roles);
    return out;
  }
  const int dr = static_cast<int>(dr_at - roles.begin()) + 1;
  const auto bdr_at = std::find(roles.begin(), roles.end(), "BDR");
  const int bdr = bdr_at == roles.end() ? 0 : static_cast<int>(bdr_at - roles.begin()) + 1;
  if (lab.count > 1 && bdr == 0) out.push_back("no BDR; roles:" + all_roles);
  for (int k = 1; k <= lab.count; ++k) {
    const std::string r = SegmentLab::name(k);
    for (int m = 1; m <= lab.count; ++m) {
      if (m == k) continue;
      const std::string state = lab.neighbor_state(k, m);
      const bool adjacent = k == dr || k == bdr || m == dr || m == bdr;
      if (state.starts_with(adjacent ? "FULL/" : "2WAY/")) continue;
      out.push_back(r + " sees " + SegmentLab::name(m) + " as '" + state + "'");
    }
    const std::vector<std::string> lsas = lab.network_lsas(k);
    if (lsas != std::vector<std::string>{SegmentLab::id(dr)}) {
      std::string all;
      for (const std::string& l : lsas) all += " " + l;
      out.push_back(r + " holds Network LSAs of:" + all);
    }
    for (int m = 1; m <= lab.count; ++m) {
      if (m == k) continue;
      const std::string ping = lab.ping(k, m);
      if (ping.starts_with("Success rate is 100 percent") || ping.starts_with("Success rate is 80 percent"))
        continue;
      out.push_back(r + " to " + SegmentLab::name(m) + "'s loopback: " + ping);
    }
  }
  return out;
}

TEST(OspfSegmentReturn, ARouterBackBeforeItsDeadIntervalIsAdjacentAndRoutedAgainWithinAMinute) {
  struct Case {
    SegmentFamily family;
    int routers;
    Role role;
    Leave leave;
    // Which Hello gets through first depends on how soon the switch port
    // forwards again.
    bool fast_stp;
  };
  std::vector<Case> cases;
  for (const SegmentFamily f : {SegmentFamily::V4, SegmentFamily::V6})
    for (const int n : {2, 3, 4})
      for (const Role r : {Role::Dr, Role::Bdr, Role::DrOther})
        for (const Leave l : {Leave::Shutdown, Leave::Reload, Leave::PowerCycle})
          for (const bool fast : {true, false})
            if (r != Role::DrOther || n > 2) cases.push_back({f, n, r, l, fast});
  for (const Case& c : cases) {
    SCOPED_TRACE(family_name(c.family) + ", " + std::to_string(c.routers) + " routers, the " +
                 name_of(c.role) + " " + name_of(c.leave) +
                 (c.fast_stp ? ", fast spanning tree" : ", standard spanning tree"));
    SegmentLab lab(c.family, c.routers);
    lab.world.settings.fast_stp = c.fast_stp;
    // The switch ports forward after up to 30 s, the election waits 40 s.
    lab.advance_seconds(90);
    ASSERT_EQ(faults(lab), std::vector<std::string>{}) << "before";
    // Rn is DR, Rn-1 BDR and R1 a DROTHER.
    const int who = c.role == Role::Dr ? c.routers : c.role == Role::Bdr ? c.routers - 1 : 1;
    leave_and_return(lab, SegmentLab::name(who), "g0/0", c.leave);
    lab.advance_seconds(60);
    back(lab, SegmentLab::name(who), c.leave);
    EXPECT_EQ(faults(lab), std::vector<std::string>{});
  }
}

// The routers R3 holds as attached in its Network LSAs, and what it makes
// of R1: whether it holds it in Init.
std::vector<std::string> attached_at_r3(SegmentLab& lab) {
  std::vector<std::string> out;
  const IpStack& ip = *lab.world.device(lab.dev("R3")).l3;
  if (lab.v4()) {
    for (const Lsa* lsa : ospf_lsa_list(*ip.ospf, 0, LsaType::Network))
      for (Ipv4Addr a : std::get<NetworkLsa>(*lsa->body).attached) out.push_back(a.to_text());
  } else {
    for (const Ospf3Lsa* lsa : ospf6_lsa_list(*ip.ospf6, 0, Ospf3LsaType::Network))
      for (Ipv4Addr a : std::get<Ospf3NetworkLsa>(*lsa->body).attached) out.push_back(a.to_text());
  }
  return out;
}

bool r3_holds_r1_in_init(SegmentLab& lab) {
  const IpStack& ip = *lab.world.device(lab.dev("R3")).l3;
  const Ipv4Addr r1 = *Ipv4Addr::parse("1.1.1.1");
  if (lab.v4()) {
    return std::any_of(ip.ospf->neighbors.begin(), ip.ospf->neighbors.end(), [&](const OspfNeighbor& n) {
      return n.router_id == r1 && n.state == OspfNeighborState::Init;
    });
  }
  return std::any_of(ip.ospf6->neighbors.begin(), ip.ospf6->neighbors.end(), [&](const Ospf6Neighbor& n) {
    return n.router_id == r1 && n.state == OspfNeighborState::Init;
  });
}

TEST(OspfSegmentReturn, TheDrLeavesOutOfItsNetworkLsaARouterThatNoLongerListsIt) {
  for (const SegmentFamily f : {SegmentFamily::V4, SegmentFamily::V6}) {
    SCOPED_TRACE(family_name(f));
    // R3 DR, R2 BDR, R1 a DROTHER whose process starts again with its link
    // up, between two of the others' Hellos: its first Hellos list nobody.
    SegmentLab lab(f, 3);
    lab.advance_seconds(60);
    ASSERT_EQ(attached_at_r3(lab), (std::vector<std::string>{"1.1.1.1", "2.2.2.2", "3.3.3.3"}));
    lab.world.advance(500'000);
    if (lab.v4()) {
      lab.type("R1", {"", "enable", "clear ip ospf process", "yes"});
    } else {
      lab.configure("R1", {"no ipv6 router ospf 1", "ipv6 router ospf 1", "router-id 1.1.1.1"});
    }
    bool forgotten = false;
    for (int step = 0; step < 200 && !forgotten; ++step) {
      lab.world.advance(100'000);
      forgotten = r3_holds_r1_in_init(lab);
    }
    ASSERT_TRUE(forgotten);
    EXPECT_EQ(attached_at_r3(lab), (std::vector<std::string>{"2.2.2.2", "3.3.3.3"}));
    lab.advance_seconds(30);
    EXPECT_EQ(attached_at_r3(lab), (std::vector<std::string>{"1.1.1.1", "2.2.2.2", "3.3.3.3"}));
  }
}

// A neighbour whose Hello stops listing this router has restarted: the
// adjacency falls to Init at once, logged as such, long before any dead
// interval could have run out.
TEST(OspfSegmentReturn, ANeighbourThatForgetsTheRouterIsLoggedAsOneWay) {
  SegmentLab lab(SegmentFamily::V4, 3);
  lab.advance_seconds(60);
  lab.type("R3", {"", "enable"});
  lab.world.advance(500'000);
  lab.type("R1", {"", "enable", "clear ip ospf process", "yes"});
  ConsoleLab::Lines seen;
  // Only R3's terminal is read, and it is read after every second.
  for (int step = 0; step < 5; ++step) {
    lab.world.advance(1'000'000);
    for (const std::string& l : lab.type("R3", {""}))
      if (l.find("%OSPF-5-ADJCHG") != std::string::npos) seen.push_back(l);
  }
  EXPECT_EQ(seen, ConsoleLab::Lines{"%OSPF-5-ADJCHG: Process 1, Nbr 1.1.1.1 on GigabitEthernet0/0 from FULL to INIT, "
                                    "1-Way"});
}

// R1 and R2 on a serial link, OSPF or OSPFv3 on it and on a loopback each.
struct SerialPair : ConsoleLab {
  SegmentFamily family;

  explicit SerialPair(SegmentFamily f) : family(f) {
    add("R1", "router-2g-serial");
    add("R2", "router-2g-serial");
    link("R1", "Serial0/0/0", "R2", "Serial0/0/0");
    for (int k = 1; k <= 2; ++k) {
      const std::string s = std::to_string(k);
      std::vector<std::string> lines =
          v4() ? std::vector<std::string>{"router ospf 1",
                                          "router-id " + SegmentLab::id(k),
                                          "network 0.0.0.0 255.255.255.255 area 0",
                                          "interface lo0",
                                          "ip address " + loopback(k) + " 255.255.255.255",
                                          "interface s0/0/0",
                                          "ip address 10.1.1." + s + " 255.255.255.252"}
               : std::vector<std::string>{"ipv6 unicast-routing",
                                          "ipv6 router ospf 1",
                                          "router-id " + SegmentLab::id(k),
                                          "interface lo0",
                                          "ipv6 address " + loopback(k) + "/128",
                                          "ipv6 ospf 1 area 0",
                                          "interface s0/0/0",
                                          "ipv6 address 2001:db8:1::" + s + "/64",
                                          "ipv6 ospf 1 area 0"};
      lines.push_back("no shutdown");
      if (k == 1) lines.push_back("clock rate 64000");
      configure("R" + s, lines);
    }
  }

  bool v4() const { return family == SegmentFamily::V4; }
  std::string loopback(int k) const {
    return v4() ? "192.168." + std::to_string(k) + ".1" : "2001:db8:ff::" + std::to_string(k);
  }
  std::string ping(int from, int to) {
    for (const std::string& l : type("R" + std::to_string(from), {"ping " + loopback(to)}))
      if (l.starts_with("Success rate is")) return l;
    return "(no result)";
  }
};

TEST(OspfSegmentReturn, ARouterBackOnASerialLinkIsRoutedAgainWithinAMinute) {
  for (const SegmentFamily f : {SegmentFamily::V4, SegmentFamily::V6}) {
    for (const Leave l : {Leave::Shutdown, Leave::Reload, Leave::PowerCycle}) {
      SCOPED_TRACE(family_name(f) + ", R2 " + name_of(l));
      SerialPair lab(f);
      lab.advance_seconds(60);
      for (const auto& [from, to] : {std::pair{1, 2}, std::pair{2, 1}})
        ASSERT_TRUE(lab.ping(from, to).starts_with("Success rate is 100 percent")) << "before";
      leave_and_return(lab, "R2", "s0/0/0", l);
      lab.advance_seconds(60);
      back(lab, "R2", l);
      for (const auto& [from, to] : {std::pair{1, 2}, std::pair{2, 1}}) {
        const std::string ping = lab.ping(from, to);
        EXPECT_TRUE(ping.starts_with("Success rate is 100 percent") ||
                    ping.starts_with("Success rate is 80 percent"))
            << "R" << from << " to R" << to << "'s loopback: " << ping;
      }
    }
  }
}

}  // namespace
}  // namespace qmx::test
