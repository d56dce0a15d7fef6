// EIGRP leaving and coming back, as a learner does it at the consoles. A
// router that stops running EIGRP on a link says goodbye, so its neighbours
// drop it at once; when it comes back, both sides of the new adjacency send
// their full tables and every route returns. A router that starts over
// without its neighbours noticing (powered off and on within the hold time)
// is found out by its second full table, and the neighbour starts the
// adjacency over too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../console_lab.h"
#include "eigrp_ring.h"
#include "sim/devices/device_log.h"

namespace qmx::test::eigrp_relearn {
namespace {

constexpr uint64_t kSecond = EigrpRing::kSecond;

// The device's console messages after message number `seq`, each from its
// "%" on (the time stamp left out).
std::vector<std::string> log_after(const World& world, DeviceKey dev, uint64_t seq) {
  std::vector<std::string> out;
  for (const std::string& m : device_log_console_after(world, dev, seq)) {
    const std::size_t at = m.find('%');
    if (at != std::string::npos) out.push_back(m.substr(at));
  }
  return out;
}

std::string nbr(const std::string& addr, const std::string& iface, const std::string& what) {
  return "%DUAL-5-NBRCHANGE: EIGRP-IPv4 10: Neighbor " + addr + " (" + iface + ") is " + what;
}

TEST(EigrpRelearn, TheProcessOrTheNetworkTypedAgainBringsEveryRouteBackOnARingOfFour) {
  struct Case {
    const char* what;
    std::vector<std::string> off;
    uint64_t gap_s;
  };
  const Case cases[] = {
      {"no router eigrp 10", {"configure terminal", "no router eigrp 10", "end"}, 5},
      {"no network 10.0.0.0", {"configure terminal", "router eigrp 10", "no network 10.0.0.0", "end"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EigrpRing ring(4, false);
    ring.advance(30 * kSecond);
    const std::vector<std::string> settled = ring.routes();
    ASSERT_EQ(ring.unsettled(ring.prefixes()), std::vector<std::string>{});
    const DeviceKey r2 = ring.routers[1];
    const DeviceKey r4 = ring.routers[3];
    const uint64_t seq2 = device_log_count(ring.world, r2);
    const uint64_t seq4 = device_log_count(ring.world, r4);

    ring.type(1, c.off);
    ring.advance(kSecond);
    // Both neighbours dropped R1 within the second, long before its hold
    // time would have run out.
    EXPECT_EQ(log_after(ring.world, r2, seq2),
              (std::vector<std::string>{
                  nbr("10.1.1.1", "GigabitEthernet0/0", "down: Interface Goodbye received")}));
    EXPECT_EQ(log_after(ring.world, r4, seq4),
              (std::vector<std::string>{
                  nbr("10.1.4.2", "GigabitEthernet0/1", "down: Interface Goodbye received")}));

    ring.advance((c.gap_s - 1) * kSecond);
    ring.type(1, {"configure terminal", "router eigrp 10", "network 10.0.0.0", "end"});
    ring.advance(10 * kSecond);
    EXPECT_EQ(ring.routes(), settled) << EigrpRing::join(ring.type(1, {"show ip eigrp topology"}));
    EXPECT_EQ(ring.unsettled(ring.prefixes()), std::vector<std::string>{});
    EXPECT_EQ(
        log_after(ring.world, r2, seq2),
        (std::vector<std::string>{nbr("10.1.1.1", "GigabitEthernet0/0", "down: Interface Goodbye received"),
                                  nbr("10.1.1.1", "GigabitEthernet0/0", "up: new adjacency")}));
  }
}

// R1 and R2 on a hub, each with a loopback; the hub keeps R2's link up
// while R1 is off.
struct OnAHub : ConsoleLab {
  OnAHub() {
    add("R1", "router-2g");
    add("R2", "router-2g");
    add("H1", "hub");
    link("R1", "Gi0/0", "H1", "Port0");
    link("R2", "Gi0/0", "H1", "Port1");
    for (const char* n : {"1", "2"}) {
      configure(std::string("R") + n,
                {"interface g0/0", std::string("ip address 10.1.1.") + n + " 255.255.255.0", "no shutdown",
                 "interface loopback 0", std::string("ip address 10.200.") + n + ".1 255.255.255.255",
                 "router eigrp 10", "network 10.0.0.0"});
    }
    advance_seconds(20);
  }

  bool routes_to(const std::string& from, const std::string& prefix) {
    const Lines rows = type(from, {"show ip route eigrp"});
    return std::any_of(rows.begin(), rows.end(), [&](const std::string& l) {
      return l.starts_with("D ") && l.find(" " + prefix + " [90/") != std::string::npos;
    });
  }
};

TEST(EigrpRelearn, ARouterThatStartsOverUnnoticedIsGivenTheFullTableAgain) {
  OnAHub lab;
  ASSERT_TRUE(lab.routes_to("R1", "10.200.2.1/32")) << OnAHub::join(lab.type("R1", {"show ip route eigrp"}));
  const uint64_t seq2 = device_log_count(lab.world, lab.dev("R2"));
  lab.world.set_power(lab.dev("R1"), false);
  lab.advance_seconds(3);
  lab.world.set_power(lab.dev("R1"), true);
  lab.advance_seconds(10);
  // The console that saw R1 start again waits for RETURN.
  lab.type("R1", {""});
  EXPECT_TRUE(lab.routes_to("R1", "10.200.2.1/32"))
      << OnAHub::join(lab.type("R1", {"show ip eigrp topology"}));
  EXPECT_TRUE(lab.routes_to("R2", "10.200.1.1/32"))
      << OnAHub::join(lab.type("R2", {"show ip eigrp topology"}));
  EXPECT_EQ(log_after(lab.world, lab.dev("R2"), seq2),
            (std::vector<std::string>{nbr("10.1.1.1", "GigabitEthernet0/0", "down: peer restarted"),
                                      nbr("10.1.1.1", "GigabitEthernet0/0", "up: new adjacency")}));
}

}  // namespace
}  // namespace qmx::test::eigrp_relearn
