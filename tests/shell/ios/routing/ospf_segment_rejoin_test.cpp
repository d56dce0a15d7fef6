// One DR and one BDR on a switched segment, for OSPF and for OSPFv3, after
// the segment splits and joins again. Routers R1..Rn (router ID k.k.k.k,
// loopback 192.168.k.1 or 2001:db8:ff::k) share one switch; Rn is DR and
// Rn-1 BDR. R1 is cut off, by a hello interval typed by mistake or by its
// switch port moved to another VLAN, and elects itself DR alone; once the
// mistake is undone it yields to the DR it meets, so the segment has one
// DR, one Network LSA, every router adjacent with the DR and the BDR, and
// R1's loopback is reached again (the hello interval for OSPF only, the
// VLAN move for both). When the DR of six is saved and reloaded, all six
// agree on the DR and the BDR that follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

enum class SegmentFamily { V4, V6 };

std::string family_name(SegmentFamily f) { return f == SegmentFamily::V4 ? "OSPF" : "OSPFv3"; }

struct SegmentLab : ConsoleLab {
  SegmentFamily proto;
  int count;

  SegmentLab(SegmentFamily p, int n) : proto(p), count(n) {
    for (int k = 1; k <= n; ++k) add(name(k), "router-2g");
    add("SW", "switch-24");
    for (int k = 1; k <= n; ++k) link(name(k), "Gi0/0", "SW", "Fa0/" + std::to_string(k));
    for (int k = 1; k <= n; ++k) start(k);
  }

  static std::string name(int k) { return "R" + std::to_string(k); }
  static std::string id(int k) {
    const std::string s = std::to_string(k);
    return s + "." + s + "." + s + "." + s;
  }
  bool v4() const { return proto == SegmentFamily::V4; }
  std::string loopback(int k) const {
    return v4() ? "192.168." + std::to_string(k) + ".1" : "2001:db8:ff::" + std::to_string(k);
  }

  void start(int k) {
    const std::string s = std::to_string(k);
    if (v4()) {
      configure(name(k), {"router ospf 1", "router-id " + id(k), "network 0.0.0.0 255.255.255.255 area 0",
                          "interface lo0", "ip address " + loopback(k) + " 255.255.255.255", "interface g0/0",
                          "ip address 10.0.0." + s + " 255.255.255.0", "no shutdown"});
    } else {
      configure(name(k), {"ipv6 unicast-routing", "ipv6 router ospf 1", "router-id " + id(k), "interface lo0",
                          "ipv6 address " + loopback(k) + "/128", "ipv6 ospf 1 area 0", "interface g0/0",
                          "ipv6 address 2001:db8::" + s + "/64", "ipv6 ospf 1 area 0", "no shutdown"});
    }
  }

  std::string ospf_word() const { return v4() ? "ip ospf" : "ipv6 ospf"; }

  // The router's own part on Gi0/0: "DR", "BDR" or "DROTH".
  std::string role(int k) {
    const Lines out = type(name(k), {"show " + ospf_word() + " interface brief"});
    const std::string role = word_of(out, "Gi0/0 ", 6);
    return role.empty() ? "(no Gi0/0)\n" + join(out) : role;
  }

  std::vector<std::string> roles() {
    std::vector<std::string> out;
    for (int k = 1; k <= count; ++k) out.push_back(role(k));
    return out;
  }

  // The state column ("FULL/DR", "2WAY/DROTHER", ...) of router m in k's
  // neighbour table; "" when it is not listed.
  std::string neighbor_state(int k, int m) {
    const Lines out = type(name(k), {"show " + ospf_word() + " neighbor"});
    for (const std::string& line : out) {
      if (!line.starts_with(id(m) + " ")) continue;
      std::istringstream in(line);
      std::string rid, pri, state;
      in >> rid >> pri >> state;
      return state;
    }
    return "";
  }

  // The Network LSAs router k holds: their advertising routers.
  std::vector<std::string> network_lsas(int k) {
    const Lines out = type(name(k), {"show " + ospf_word() + " database"});
    std::vector<std::string> found;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i].find(" Net Link States") == std::string::npos) continue;
      // A blank line and the column heading, then one line per LSA.
      for (std::size_t j = i + 3; j < out.size() && !out[j].empty(); ++j) {
        std::istringstream in(out[j]);
        std::string first, second;
        in >> first >> second;
        found.push_back(v4() ? second : first);
      }
    }
    return found;
  }

  std::string ping(int from, int to) {
    for (const std::string& l : type(name(from), {"ping " + loopback(to)}))
      if (l.starts_with("Success rate is")) return l;
    return "(no result)";
  }

  // What every router must show of the segment with `dr` DR and `bdr` BDR:
  // its own part; every other router in the part it plays, FULL with the
  // DR and the BDR (and with all when it is one of them), 2WAY between two
  // DROTHERs; and one Network LSA, the DR's.
  void expect_one_dr(int dr, int bdr) {
    const auto part = [&](int m) { return m == dr ? "DR" : m == bdr ? "BDR" : "DROTHER"; };
    for (int k = 1; k <= count; ++k) {
      SCOPED_TRACE(name(k));
      EXPECT_EQ(role(k), k == dr ? "DR" : k == bdr ? "BDR" : "DROTH");
      for (int m = 1; m <= count; ++m) {
        if (m == k) continue;
        const bool adjacent = k == dr || k == bdr || m == dr || m == bdr;
        EXPECT_EQ(neighbor_state(k, m), std::string(adjacent ? "FULL/" : "2WAY/") + part(m)) << name(m);
      }
      EXPECT_EQ(network_lsas(k), std::vector<std::string>{id(dr)});
    }
  }
};

enum class Split { HelloMismatch, VlanMove };

TEST(OspfSegmentRejoin, ARouterCutOffAndBackYieldsToTheSegmentsDrForOneDrAndOneNetworkLsa) {
  for (const SegmentFamily p : {SegmentFamily::V4, SegmentFamily::V6}) {
    for (const int n : {2, 3}) {
      for (const Split split : {Split::HelloMismatch, Split::VlanMove}) {
        // OSPFv3 has no hello interval of its own to mistype.
        if (p == SegmentFamily::V6 && split == Split::HelloMismatch) continue;
        SCOPED_TRACE(family_name(p) + ", " + std::to_string(n) + " routers, " +
                     (split == Split::HelloMismatch ? "hello mismatch" : "VLAN move"));
        SegmentLab lab(p, n);
        lab.advance_seconds(60);
        lab.expect_one_dr(n, n - 1);

        const std::vector<std::string> cut =
            split == Split::HelloMismatch
                ? std::vector<std::string>{"interface g0/0", lab.ospf_word() + " hello-interval 5"}
                : std::vector<std::string>{"vlan 10", "exit", "interface fa0/1", "switchport access vlan 10"};
        const std::vector<std::string> undo =
            split == Split::HelloMismatch
                ? std::vector<std::string>{"interface g0/0", "no " + lab.ospf_word() + " hello-interval"}
                : std::vector<std::string>{"interface fa0/1", "switchport access vlan 1"};
        const std::string where = split == Split::HelloMismatch ? "R1" : "SW";
        lab.configure(where, cut);
        lab.advance_seconds(60);
        // Alone on its segment, R1 is its own DR.
        EXPECT_EQ(lab.role(1), "DR");
        EXPECT_EQ(lab.neighbor_state(n, 1), "");

        lab.configure(where, undo);
        lab.advance_seconds(30);
        lab.expect_one_dr(n, n - 1);
        const std::string ping = lab.ping(n, 1);
        EXPECT_TRUE(ping.starts_with("Success rate is 100 percent") || ping.starts_with("Success rate is 80 percent"))
            << "R" << n << " to R1's loopback: " << ping;
      }
    }
  }
}

TEST(OspfSegmentRejoin, AfterTheDrOfSixRoutersReloadsAllNameTheSameDrAndBdr) {
  for (const SegmentFamily p : {SegmentFamily::V4, SegmentFamily::V6}) {
    SCOPED_TRACE(family_name(p));
    SegmentLab lab(p, 6);
    lab.advance_seconds(60);
    lab.expect_one_dr(6, 5);

    lab.type("R6", {"write memory", "reload", ""});
    // The reloaded router's wait, then two Hello intervals. The BDR has
    // taken over as DR; the new BDR is R4, or R6 itself when the others
    // heard it back before they gave it up (it then declared nothing and
    // was the best of the rest).
    lab.advance_seconds(40 + 20);
    lab.type("R6", {""});
    const std::vector<std::string> roles = lab.roles();
    const int bdr = static_cast<int>(std::find(roles.begin(), roles.end(), "BDR") - roles.begin()) + 1;
    EXPECT_TRUE(bdr == 4 || bdr == 6) << bdr;
    lab.expect_one_dr(5, bdr);
  }
}

}  // namespace
}  // namespace qmx
