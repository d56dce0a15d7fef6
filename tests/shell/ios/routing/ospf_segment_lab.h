// Routers R1..Rn on one switch, for OSPF and for OSPFv3: router ID
// k.k.k.k, loopback 192.168.k.1 or 2001:db8:ff::k, Gi0/0 in 10.0.0.0/24 or
// 2001:db8::/64 on switch port Fa0/k, all in area 0 with priority 1, so Rn
// is DR and Rn-1 BDR once the wait has run. Reads each router's part, its
// neighbour table and its Network LSAs, and pings loopbacks.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../../console_lab.h"

namespace qmx::test {

enum class SegmentFamily { V4, V6 };

inline std::string family_name(SegmentFamily f) { return f == SegmentFamily::V4 ? "OSPF" : "OSPFv3"; }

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

  // What every router but `gone` (0: none) must show of the segment with
  // `dr` DR and `bdr` BDR: its own part; every other router in the part it
  // plays, FULL with the DR and the BDR (and with all when it is one of
  // them), 2WAY between two DROTHERs, and `gone` not at all; and one Network
  // LSA, the DR's.
  void expect_one_dr(int dr, int bdr, int gone = 0) {
    const auto part = [&](int m) { return m == dr ? "DR" : m == bdr ? "BDR" : "DROTHER"; };
    for (int k = 1; k <= count; ++k) {
      if (k == gone) continue;
      SCOPED_TRACE(name(k));
      EXPECT_EQ(role(k), k == dr ? "DR" : k == bdr ? "BDR" : "DROTH");
      for (int m = 1; m <= count; ++m) {
        if (m == k) continue;
        if (m == gone) {
          EXPECT_EQ(neighbor_state(k, m), "") << name(m);
          continue;
        }
        const bool adjacent = k == dr || k == bdr || m == dr || m == bdr;
        EXPECT_EQ(neighbor_state(k, m), std::string(adjacent ? "FULL/" : "2WAY/") + part(m)) << name(m);
      }
      EXPECT_EQ(network_lsas(k), std::vector<std::string>{id(dr)});
    }
  }
};

}  // namespace qmx::test
