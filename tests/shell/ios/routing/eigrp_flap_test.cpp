// EIGRP after a change, as a learner makes it at the consoles: a ring of
// routers (six, and a square of four) in which some loopbacks are reached
// over two equal-cost paths. One router's port is shut, made passive, or a
// router's network statement is removed; then the change is undone. Within
// 15 simulated seconds of each step every router that runs EIGRP routes to
// every loopback a path still reaches, and the pings answer.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../../session_fixture.h"

namespace qmx::test::eigrp_flap {

constexpr uint64_t kSecond = 1'000'000;

enum class Change { Shutdown, Passive, Network };

std::string join(const Lines& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Router n's Gi0/1 is cabled to router n+1's Gi0/0, the last router's Gi0/1
// to R1's Gi0/0. Link n is 10.1.n.0/30, router n being .1 and router n+1 .2;
// router n's loopback is 10.200.n.1/32.
struct Ring {
  World world = World::create(11);
  int count;
  // R1 starts EIGRP only once the others have found each other.
  bool r1_late;
  std::vector<DeviceKey> routers;
  std::vector<std::unique_ptr<IosSession>> sessions;

  Ring(int n, bool late) : count(n), r1_late(late) {
    for (int k = 1; k <= count; ++k) {
      const DeviceKey r = *world.add_device("router-2g", 100.0f * static_cast<float>(k), 0);
      world.device(r).name = "R" + std::to_string(k);
      routers.push_back(r);
    }
    for (int k = 1; k <= count; ++k) link(port(k, "Gi0/1"), port(next(k), "Gi0/0"));
    for (DeviceKey dev : routers) {
      sessions.push_back(IosSession::create(dev, AccessKind::CliTab));
      sessions.back()->set_paging(false);
      (void)sessions.back()->start(world);
    }
    for (int k = 1; k <= count; ++k) configure(k);
    if (!r1_late) return;
    advance(30 * kSecond);
    type(1, {"configure terminal", "router eigrp 10", "network 10.0.0.0", "end"});
  }

  int next(int k) const { return k == count ? 1 : k + 1; }
  int previous(int k) const { return k == 1 ? count : k - 1; }

  PortRef port(int k, const char* name) const {
    const DeviceKey dev = routers[static_cast<std::size_t>(k - 1)];
    return PortRef{dev, *world.device(dev).find_port(*IfName::parse(name))};
  }

  void link(PortRef a, PortRef b) {
    const auto linked = world.connect(a, b, *world.auto_cable(a, b));
    ASSERT_TRUE(std::holds_alternative<LinkKey>(linked));
  }

  // Types each line into router k's console; a ping is polled until it ends.
  Lines type(int k, const std::vector<std::string>& lines) {
    return type_until_done(*sessions[static_cast<std::size_t>(k - 1)], world, lines, 2000);
  }

  void advance(uint64_t span) {
    world.advance(span);
    for (auto& s : sessions) (void)s->poll(world);
  }

  static std::string loopback(int k) { return "10.200." + std::to_string(k) + ".1"; }

  void configure(int k) {
    const std::string n = std::to_string(k);
    type(k, {"", "enable", "configure terminal", "hostname R" + n, "interface loopback 0",
             "ip address " + loopback(k) + " 255.255.255.255", "interface g0/0",
             "ip address 10.1." + std::to_string(previous(k)) + ".2 255.255.255.252", "no shutdown",
             "interface g0/1", "ip address 10.1." + n + ".1 255.255.255.252", "no shutdown"});
    if (k != 1 || !r1_late) type(k, {"router eigrp 10", "network 10.0.0.0"});
    type(k, {"end"});
  }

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
          << join(ring.type(1, {"show ip eigrp topology"}));
      ring.change(c, true);
      ring.advance(15 * kSecond);
      EXPECT_EQ(ring.faults(0), std::vector<std::string>{})
          << "after the undoing; R1:\n"
          << join(ring.type(1, {"show ip eigrp topology"}));
    }
  }
}

}  // namespace qmx::test::eigrp_flap
