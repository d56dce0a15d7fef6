// EIGRP settles after a metric changes, as a learner changes it at the
// consoles: on rings of three to ten routers (R1 joining first and last;
// the ring of four is a square whose far corner is reached over two
// equal-cost paths) the bandwidth of R3's stub LAN drops, or R2's loopback
// gets the largest delay the command takes; then the change is undone.
// Within 15 simulated seconds of each step every router holds a passive
// entry with a successor for every prefix still reachable; for the minute
// after, no route changes; and the whole step costs a few EIGRP packets per
// router, not the storm of a count to infinity.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "eigrp_ring.h"
#include "support/sanitizers.h"

namespace qmx::test::eigrp_settle {

constexpr uint64_t kSecond = EigrpRing::kSecond;
constexpr int kStubRouter = 3;
// Updates, queries and replies a step may cost, per router: the one prefix
// that changed goes active once at most routers (a query out of each port,
// a reply to each neighbour's query) and is announced again. A ring of ten
// needs some eight.
constexpr uint64_t kPacketsPerRouter = 10;

struct Change {
  const char* what;
  int router;
  const char* iface;
  // Undone by its no form.
  const char* line;
  // The prefix the change makes unreachable, if any: a distance that
  // reaches the largest metric is no distance.
  const char* lost;
};

const Change kChanges[] = {
    {"bandwidth 1 on R3's stub LAN", kStubRouter, "g0/2", "bandwidth 1", nullptr},
    {"bandwidth 64 on R3's stub LAN", kStubRouter, "g0/2", "bandwidth 64", nullptr},
    {"bandwidth 1544 on R3's stub LAN", kStubRouter, "g0/2", "bandwidth 1544", nullptr},
    {"delay 16777215 on R2's loopback", 2, "loopback 0", "delay 16777215", "10.200.2.1/32"},
};

struct Ring : EigrpRing {
  Ring(int n, bool late) : EigrpRing(n, late, "router-3g-4s", kStubRouter) {}

  std::string ping_stub(int from) {
    for (const std::string& l : type(from, {"ping " + stub_host(kStubRouter)}))
      if (l.starts_with("Success rate is")) return l;
    return "";
  }
};

// Types one step at its router, then checks the 75 seconds after it.
void step(Ring& ring, const Change& c, bool undo) {
  std::set<std::string> reachable = ring.prefixes();
  if (!undo && c.lost) reachable.erase(c.lost);
  uint64_t seq = ring.world.trace.next_seq;
  const std::string line = (undo ? "no " : "") + std::string(c.line);
  ring.type(c.router, {"configure terminal", std::string("interface ") + c.iface, line, "end"});
  uint64_t packets = 0;
  for (int s = 0; s < 15; ++s) {
    ring.advance(kSecond);
    packets += ring.eigrp_packets(seq);
  }
  EXPECT_EQ(ring.unsettled(reachable), std::vector<std::string>{})
      << "R1:\n"
      << EigrpRing::join(ring.type(1, {"show ip eigrp topology"}));
  const std::vector<std::string> settled = ring.routes();
  // Looked at every five seconds; a route that changes and changes back in
  // between still costs packets, which the count below sees.
  for (int s = 1; s <= 60; ++s) {
    ring.advance(kSecond);
    packets += ring.eigrp_packets(seq);
    if (s % 5 != 0 || ring.routes() == settled) continue;
    ADD_FAILURE() << "a route changed within " << 15 + s << " s of the step";
    break;
  }
  EXPECT_LE(packets, kPacketsPerRouter * static_cast<uint64_t>(ring.count));
  // The first ping may lose its first echo to address resolution.
  const std::string ping = ring.ping_stub(1);
  EXPECT_TRUE(ping.starts_with("Success rate is 100 percent") || ping.starts_with("Success rate is 80 percent"))
      << "R1 to the stub: " << ping;
}

// Under the sanitizers, which check memory rather than every ring, the
// smallest rings, the square and the largest.
TEST(EigrpSettle, EveryRouterIsPassiveWithin15SecondsOfAMetricChangeAndItsUndoingAndStaysSo) {
  for (int size = 3; size <= 10; ++size) {
    if (::test::kUnderSanitizers && size > 4 && size < 10) continue;
    for (const bool r1_late : {false, true}) {
      for (const Change& c : kChanges) {
        SCOPED_TRACE("ring of " + std::to_string(size) + (r1_late ? ", R1 joining last, " : ", ") + c.what);
        Ring ring(size, r1_late);
        ring.advance(30 * kSecond);
        ASSERT_EQ(ring.unsettled(ring.prefixes()), std::vector<std::string>{}) << "before the change";
        step(ring, c, false);
        step(ring, c, true);
      }
    }
  }
}

}  // namespace qmx::test::eigrp_settle
