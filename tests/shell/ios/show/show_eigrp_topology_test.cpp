// show ip eigrp topology against a router fed with updates: the plain form
// lists successors and feasible successors, all-links every path, with a
// saturated distance printed as all ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../../sim/ipv4_fixture.h"
#include "shell/ios/show/show_eigrp.h"
#include "sim/hooks.h"
#include "sim/kernel/config_change.h"

namespace qmx::test {
namespace {

// R1 Gi0/0 10.1.1.1/24 to host A, Gi0/1 10.1.2.1/24 to host B; A and B's
// EIGRP packets are handed to R1 directly.
struct Fed : IpWorld {
  DeviceKey r1 = add("router-2g");
  DeviceKey a = add("pc");
  DeviceKey b = add("pc");
  Fed() {
    link(r1, 0, a, 0);
    link(r1, 1, b, 0);
    address(r1, 0, "10.1.1.1/24");
    address(r1, 1, "10.1.2.1/24");
    address(a, 0, "10.1.1.2/24");
    address(b, 0, "10.1.2.2/24");
    run_seconds(3);
    const ConfigCapture before = ConfigCapture::take(w, r1);
    Eigrp e;
    e.asn = 10;
    e.networks = {{ip("10.0.0.0"), std::nullopt}};
    stack(r1).eigrp = e;
    w.config_changed(before);
    send(0, "10.1.1.2", EigrpHello{15});
    send(1, "10.1.2.2", EigrpHello{15});
  }
  void send(std::size_t iface, std::string_view src, EigrpOp op) {
    eigrp_packet_received(w, r1, iface, ip(src), ip("224.0.0.10"), EigrpPacket{10, std::move(op)});
  }
  std::vector<std::string> far_lines(bool all_links) {
    const std::vector<std::string> all = show_ip_eigrp_topology(w, r1, all_links);
    auto it = std::find_if(all.begin(), all.end(), [](const std::string& l) { return l.starts_with("P 10.9.9.0/24"); });
    std::vector<std::string> out;
    for (; it != all.end() && (out.empty() || it->starts_with(" ")); ++it) out.push_back(*it);
    return out;
  }
};

TEST(ShowIpEigrpTopology, AllLinksAddsPathsThatAreNotFeasible) {
  struct Case {
    uint64_t b_delay;
    const char* b_line;
  };
  const Case cases[] = {
      {5000, "        via 10.1.2.2 (1308160/1282560), Gi0/1"},
      // A reported delay of 2^63 saturates both distances instead of wrapping.
      {uint64_t{1} << 63, "        via 10.1.2.2 (18446744073709551615/18446744073709551615), Gi0/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.b_line);
    Fed t;
    t.send(0, "10.1.1.2", EigrpUpdate{{EigrpRoute{ip("10.9.9.0"), 24, 1'000'000, 100, false}}});
    t.send(1, "10.1.2.2", EigrpUpdate{{EigrpRoute{ip("10.9.9.0"), 24, 1'000'000, c.b_delay, false}}});
    // The hosts' links run at 100 Mbit/s.
    const std::vector<std::string> best{"P 10.9.9.0/24, 1 successors, FD is 53760",
                                        "        via 10.1.1.2 (53760/28160), Gi0/0"};
    EXPECT_EQ(t.far_lines(false), best);
    std::vector<std::string> all = best;
    all.push_back(c.b_line);
    EXPECT_EQ(t.far_lines(true), all);
  }
}

}  // namespace
}  // namespace qmx::test
