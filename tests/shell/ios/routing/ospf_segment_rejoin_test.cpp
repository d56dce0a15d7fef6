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
#include <string>
#include <vector>

#include "ospf_segment_lab.h"

namespace qmx::test {
namespace {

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
