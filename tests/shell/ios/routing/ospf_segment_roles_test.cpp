// The parts routers play on one switched segment, for OSPF and for OSPFv3:
// two DROTHERs stay 2-Way and still route to each other's loopbacks
// directly, by the other's interface address or link-local address; and
// when the BDR falls silent, the routers that elect its successor at the
// end of the dead interval form the new BDR's adjacencies at once, not at
// the next Hello, and their consoles tell of the BDR's death before the
// adjacency that followed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ospf_segment_lab.h"
#include "sim/devices/device_log.h"

namespace qmx::test {
namespace {

// The route router `from` shows to router `to`'s loopback, as
// "[110/<metric>] via <next hop>, <interface>"; "(no route)" and the table
// without one.
std::string route_to(SegmentLab& lab, int from, int to) {
  if (lab.v4()) {
    const ConsoleLab::Lines out = lab.type(SegmentLab::name(from), {"show ip route"});
    const std::regex row("^O\\s+" + std::regex_replace(lab.loopback(to), std::regex("\\."), "\\.") +
                         " (\\[110/\\d+\\]) via (\\S+), [^,]+, (\\S+)$");
    for (const std::string& l : out) {
      std::smatch m;
      if (std::regex_match(l, m, row)) return m.str(1) + " via " + m.str(2) + ", " + m.str(3);
    }
    return "(no route)\n" + ConsoleLab::join(out);
  }
  const ConsoleLab::Lines out = lab.type(SegmentLab::name(from), {"show ipv6 route"});
  const std::regex head("^O\\s+2001:DB8:FF::" + std::to_string(to) + "/128 (\\[110/\\d+\\])$");
  const std::regex via("^\\s+via (\\S+), (\\S+)$");
  for (std::size_t k = 0; k + 1 < out.size(); ++k) {
    std::smatch h;
    std::smatch v;
    if (std::regex_match(out[k], h, head) && std::regex_match(out[k + 1], v, via))
      return h.str(1) + " via " + v.str(1) + ", " + v.str(2);
  }
  return "(no route)\n" + ConsoleLab::join(out);
}

// Router k's address on the segment as a neighbour's next hop: its Gi0/0
// address, or for OSPFv3 its link-local address there.
std::string address_on_segment(SegmentLab& lab, int k) {
  if (lab.v4()) return "10.0.0." + std::to_string(k);
  const ConsoleLab::Lines out = lab.type(SegmentLab::name(k), {"show ipv6 interface g0/0"});
  const std::string lead = "  IPv6 is enabled, link-local address is ";
  for (const std::string& l : out)
    if (l.starts_with(lead)) return l.substr(lead.size());
  return "(no link-local address)";
}

TEST(OspfSegmentRoles, TwoDrothersRouteToEachOthersLoopbackThroughEachOtherAndPingIt) {
  for (const SegmentFamily p : {SegmentFamily::V4, SegmentFamily::V6}) {
    SCOPED_TRACE(family_name(p));
    SegmentLab lab(p, 4);
    lab.advance_seconds(60);
    lab.expect_one_dr(4, 3);
    for (const auto& [from, to] : {std::pair{1, 2}, std::pair{2, 1}}) {
      SCOPED_TRACE("R" + std::to_string(from) + " to R" + std::to_string(to));
      // A loopback costs 1 for OSPF and nothing on top of the path for
      // OSPFv3.
      EXPECT_EQ(route_to(lab, from, to), std::string(lab.v4() ? "[110/2]" : "[110/1]") + " via " +
                                             address_on_segment(lab, to) + ", GigabitEthernet0/0");
      const std::string ping = lab.ping(from, to);
      EXPECT_TRUE(ping.starts_with("Success rate is 100 percent") || ping.starts_with("Success rate is 80 percent"))
          << ping;
    }
  }
}

TEST(OspfSegmentRoles, TheRouterElectedBdrWhenTheBdrDiesIsFullWithEveryRouterAtOnce) {
  for (const SegmentFamily p : {SegmentFamily::V4, SegmentFamily::V6}) {
    SCOPED_TRACE(family_name(p));
    // Five routers: R5 DR, R4 BDR; R3 is the next BDR.
    SegmentLab lab(p, 5);
    lab.advance_seconds(60);
    lab.expect_one_dr(5, 4);

    lab.configure("R4", {"interface g0/0", "shutdown"});
    for (int waited = 0; waited < 45 && lab.role(3) != "BDR"; ++waited) lab.advance_seconds(1);
    ASSERT_EQ(lab.role(3), "BDR");
    // Each router's tick notices the silence within a second of the
    // others'; no Hello is needed after that.
    lab.advance_seconds(2);
    lab.expect_one_dr(5, 3, 4);
  }
}

TEST(OspfSegmentRoles, TheDeadBdrIsLoggedDownBeforeItsSuccessorIsLoggedFull) {
  // Four routers: R4 DR, R3 BDR; R2 is the next BDR, whom the DROTHER R1
  // becomes adjacent with.
  SegmentLab lab(SegmentFamily::V4, 4);
  lab.advance_seconds(60);
  lab.expect_one_dr(4, 3);
  const uint64_t r1_seen = device_log_count(lab.world, lab.dev("R1"));
  const uint64_t r2_seen = device_log_count(lab.world, lab.dev("R2"));
  lab.configure("R3", {"interface g0/0", "shutdown"});
  lab.advance_seconds(45);
  lab.expect_one_dr(4, 2, 3);

  const std::string down =
      "%OSPF-5-ADJCHG: Process 1, Nbr 3.3.3.3 on GigabitEthernet0/0 from FULL to DOWN, "
      "Neighbor Down: Dead timer expired";
  for (const auto& [router, seen, successor] :
       {std::tuple{"R1", r1_seen, "2.2.2.2"}, std::tuple{"R2", r2_seen, "1.1.1.1"}}) {
    SCOPED_TRACE(router);
    const ConsoleLab::Lines log = device_log_console_after(lab.world, lab.dev(router), seen);
    const std::string up = "%OSPF-5-ADJCHG: Process 1, Nbr " + std::string(successor) +
                           " on GigabitEthernet0/0 from LOADING to FULL, Loading Done";
    // Where the message is in the log, its time stamp aside.
    const auto line = [&](const std::string& text) {
      return std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.ends_with(text); }) -
             log.begin();
    };
    const auto end = static_cast<std::ptrdiff_t>(log.size());
    ASSERT_NE(line(down), end) << ConsoleLab::join(log);
    ASSERT_NE(line(up), end) << ConsoleLab::join(log);
    EXPECT_LT(line(down), line(up)) << ConsoleLab::join(log);
  }
}

}  // namespace
}  // namespace qmx::test
