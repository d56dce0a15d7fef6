// EIGRP after a change, as a learner makes it at the consoles: a ring of
// routers (six, and a square of four) in which some loopbacks are reached
// over two equal-cost paths. One router's port is shut, made passive, or a
// router's network statement is removed; then the change is undone. Within
// 15 simulated seconds of each step every router that runs EIGRP routes to
// every loopback a path still reaches, and the pings answer.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "eigrp_ring.h"

namespace qmx::test::eigrp_flap {

constexpr uint64_t kSecond = EigrpRing::kSecond;

enum class Change { Shutdown, Passive, Network };

struct Ring : EigrpRing {
  Ring(int n, bool late) : EigrpRing(n, late) {}

  // R1's port towards R2, or R4's network statement; `undo` puts it back.
  void change(Change c, bool undo) {
    const std::string no = undo ? "no " : "";
    switch (c) {
      case Change::Shutdown:
        type(1, {"configure terminal", "interface g0/1", no + "shutdown", "end"});
        return;
      case Change::Passive:
        type(1, {"configure terminal", "router eigrp 10", no + "passive-interface g0/1", "end"});
        return;
      case Change::Network:
        type(4, {"configure terminal", "router eigrp 10", std::string(undo ? "" : "no ") + "network 10.0.0.0", "end"});
        return;
    }
  }

  std::set<std::string> eigrp_routes(int k) {
    std::set<std::string> out;
    const std::regex row("^D\\s+(\\S+) \\[90/\\d+\\] via .*$");
    for (const std::string& l : type(k, {"show ip route"})) {
      std::smatch m;
      if (std::regex_match(l, m, row)) out.insert(m[1]);
    }
    return out;
  }

  std::string ping(int from, int to) {
    for (const std::string& l : type(from, {"ping " + loopback(to)}))
      if (l.starts_with("Success rate is")) return l;
    return "";
  }

  // Every router but `left_out` routes to the loopback of every other one
  // but `left_out`, and reaches it; one line per fault. The tables are all
  // read before the first ping lets time run.
  std::vector<std::string> faults(int left_out) {
    std::vector<std::string> out;
    std::vector<std::set<std::string>> routes;
    for (int k = 1; k <= count; ++k) routes.push_back(eigrp_routes(k));
    for (int k = 1; k <= count; ++k) {
      if (k == left_out) continue;
      for (int m = 1; m <= count; ++m) {
        if (m == k || m == left_out) continue;
        if (!routes[static_cast<std::size_t>(k - 1)].contains(loopback(m) + "/32"))
          out.push_back("R" + std::to_string(k) + " to R" + std::to_string(m) + ": no route");
      }
    }
    for (int k = 1; k <= count; ++k) {
      if (k == left_out) continue;
      for (int m = 1; m <= count; ++m) {
        if (m == k || m == left_out) continue;
        const std::string result = ping(k, m);
        if (!result.starts_with("Success rate is 100 percent") && !result.starts_with("Success rate is 80 percent"))
          out.push_back("R" + std::to_string(k) + " to R" + std::to_string(m) + ": ping " + result);
      }
    }
    return out;
  }
};

const char* name_of(Change c) {
  switch (c) {
    case Change::Shutdown:
      return "R1 shuts its port towards R2";
    case Change::Passive:
      return "R1 makes its port towards R2 passive";
    case Change::Network:
      return "R4 removes its network statement";
  }
  return "";
}

TEST(EigrpFlap, EveryRouterRoutesToEveryReachableLoopbackWithin15SecondsOfAChangeAndOfItsUndoing) {
  struct Shape {
    int size;
    // R1 first learns the far loopbacks the long way round, so it holds
    // paths through R6 that a lost neighbour sends through a query.
    bool r1_late;
  };
  for (const Shape& shape : {Shape{6, false}, Shape{6, true}, Shape{4, false}, Shape{4, true}}) {
    for (Change c : {Change::Shutdown, Change::Passive, Change::Network}) {
      SCOPED_TRACE("ring of " + std::to_string(shape.size) + (shape.r1_late ? ", R1 joining last, " : ", ") +
                   name_of(c));
      Ring ring(shape.size, shape.r1_late);
      ring.advance(30 * kSecond);
      ASSERT_EQ(ring.faults(0), std::vector<std::string>{}) << "before the change";
      ring.change(c, false);
      ring.advance(15 * kSecond);
      // Without its network statement R4 runs no EIGRP: its loopback is out
      // of reach and it routes to nothing.
      EXPECT_EQ(ring.faults(c == Change::Network ? 4 : 0), std::vector<std::string>{})
          << "after the change; R1:\n"
          << EigrpRing::join(ring.type(1, {"show ip eigrp topology"}));
      ring.change(c, true);
      ring.advance(15 * kSecond);
      EXPECT_EQ(ring.faults(0), std::vector<std::string>{})
          << "after the undoing; R1:\n"
          << EigrpRing::join(ring.type(1, {"show ip eigrp topology"}));
    }
  }
}

}  // namespace qmx::test::eigrp_flap
