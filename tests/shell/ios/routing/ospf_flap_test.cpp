// OSPF and OSPFv3 after an interface flap, as a learner does it at the
// consoles: two routers and a triangle, cabled directly or through a
// switch; one interface shut down, made passive or unplugged and then put
// back. Within a minute of its return every segment has one DR, every
// loopback is routed through a neighbour on the outgoing interface's own
// link, and the far loopbacks answer pings.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "../../session_fixture.h"
#include "sim/devices/device_defaults.h"
#include "sim/ipv6/ipv6.h"

namespace qmx::test {
namespace {

enum class Proto { V4, V6 };
enum class Shape { Pair, SwitchedPair, Triangle, SwitchedTriangle };
// What is done to R1's Gi0/0 (or, for PullAtSwitch, to the switch port
// that faces R2) and later undone.
enum class Flap { Shutdown, Passive, PullAtRouter, PullAtSwitch };

constexpr uint64_t kSecond = 1'000'000;

struct Segment {
  int a;  // router number, 1-based
  const char* a_if;
  int b;
  const char* b_if;
  int net;  // 12 for 10.0.12.0/29 and 2001:db8:12::/64
};

std::string join(const Lines& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

struct FlapWorld {
  World world = World::create(7);
  Proto proto;
  std::vector<DeviceKey> routers;  // R1, R2, R3
  std::vector<std::unique_ptr<IosSession>> sessions;
  std::vector<Segment> segments;
  std::optional<DeviceKey> sw;
  // The cable a PullAtRouter or PullAtSwitch flap unplugs, by its ends.
  PortRef router_end{};
  PortRef router_far{};
  PortRef switch_end{};
  PortRef switch_far{};

  FlapWorld(Proto p, Shape shape) : proto(p) {
    const bool triangle = shape == Shape::Triangle || shape == Shape::SwitchedTriangle;
    const bool switched = shape == Shape::SwitchedPair || shape == Shape::SwitchedTriangle;
    for (int n = 1; n <= (triangle ? 3 : 2); ++n) {
      const DeviceKey r = *world.add_device("router-2g", 100.0f * static_cast<float>(n), 0);
      world.device(r).name = "R" + std::to_string(n);
      routers.push_back(r);
    }
    segments.push_back({1, "Gi0/0", 2, "Gi0/0", 12});
    if (triangle) {
      segments.push_back({2, "Gi0/1", 3, "Gi0/0", 23});
      segments.push_back({3, "Gi0/1", 1, "Gi0/1", 13});
    }
    if (switched) {
      sw = *world.add_device("switch-24", 150, 100);
      link(port(r(1), "Gi0/0"), port(*sw, "Fa0/1"));
      link(port(r(2), "Gi0/0"), port(*sw, "Fa0/2"));
      router_end = port(r(1), "Gi0/0");
      router_far = port(*sw, "Fa0/1");
      switch_end = port(*sw, "Fa0/2");
      switch_far = port(r(2), "Gi0/0");
    } else {
      link(port(r(1), "Gi0/0"), port(r(2), "Gi0/0"));
      router_end = port(r(1), "Gi0/0");
      router_far = port(r(2), "Gi0/0");
    }
    for (std::size_t k = 1; k < segments.size(); ++k)
      link(port(r(segments[k].a), segments[k].a_if), port(r(segments[k].b), segments[k].b_if));
    for (DeviceKey dev : routers) {
      sessions.push_back(IosSession::create(dev, AccessKind::CliTab));
      sessions.back()->set_paging(false);
      (void)sessions.back()->start(world);
    }
    for (int n = 1; n <= static_cast<int>(routers.size()); ++n) configure(n);
  }

  DeviceKey r(int n) const { return routers[static_cast<std::size_t>(n - 1)]; }

  PortRef port(DeviceKey dev, const char* name) const {
    return PortRef{dev, *world.device(dev).find_port(*IfName::parse(name))};
  }

  void link(PortRef a, PortRef b) {
    const auto linked = world.connect(a, b, *world.auto_cable(a, b));
    ASSERT_TRUE(std::holds_alternative<LinkKey>(linked));
  }

  // Pulls the cable out of `end`, or puts it back between `end` and `far`.
  void replug(PortRef end, PortRef far, bool pull) {
    if (pull) {
      world.disconnect(*world.device(end.dev).ports[end.port].link);
    } else {
      link(end, far);
    }
  }

  // Types each line into router n's console; a line that starts a ping is
  // polled until it ends. Returns everything the console printed.
  Lines type(int n, const std::vector<std::string>& lines) {
    return type_until_done(*sessions[static_cast<std::size_t>(n - 1)], world, lines, 2000);
  }

  void advance(uint64_t span) {
    world.advance(span);
    for (int n = 1; n <= static_cast<int>(routers.size()); ++n)
      (void)sessions[static_cast<std::size_t>(n - 1)]->poll(world);
  }

  static std::string v4(int net, int host) {
    return "10.0." + std::to_string(net) + "." + std::to_string(host);
  }
  static std::string v6(int net, int host) {
    return "2001:db8:" + std::to_string(net) + "::" + std::to_string(host) + "/64";
  }
  static std::string loopback6(int n) { return "2001:db8:ffff::" + std::to_string(n); }
  static std::string router_id(int n) {
    const std::string d = std::to_string(n);
    return d + "." + d + "." + d + "." + d;
  }
  // Router n is host n on every segment: 10.0.12.1/29 and 10.0.12.2/29.
  static int host_of(const Segment&, int n) { return n; }

  void configure(int n) {
    std::vector<std::string> lines{"", "enable", "configure terminal", "hostname R" + std::to_string(n)};
    if (proto == Proto::V6) {
      lines.insert(lines.end(),
                   {"ipv6 unicast-routing", "ipv6 router ospf 1", "router-id " + router_id(n), "exit"});
      lines.insert(lines.end(),
                   {"interface loopback 0", "ipv6 address " + loopback6(n) + "/128", "ipv6 ospf 1 area 0"});
    } else {
      lines.insert(lines.end(), {"interface loopback 0", "ip address " + router_id(n) + " 255.255.255.255"});
    }
    for (const Segment& s : segments) {
      for (const auto& [who, name] : {std::pair{s.a, s.a_if}, std::pair{s.b, s.b_if}}) {
        if (who != n) continue;
        lines.push_back(std::string("interface ") + name);
        if (proto == Proto::V6) {
          lines.push_back("ipv6 address " + v6(s.net, host_of(s, n)));
          lines.push_back("ipv6 ospf 1 area 0");
        } else {
          lines.push_back("ip address " + v4(s.net, host_of(s, n)) + " 255.255.255.248");
        }
        lines.push_back("no shutdown");
      }
    }
    if (proto == Proto::V4)
      lines.insert(lines.end(), {"router ospf 1", "network 10.0.0.0 0.255.255.255 area 0",
                                 "network " + router_id(n) + " 0.0.0.0 area 0"});
    lines.push_back("end");
    type(n, lines);
  }

  void flap(Flap f, bool down) {
    const std::string no = down ? "" : "no ";
    switch (f) {
      case Flap::Shutdown:
        type(1, {"configure terminal", "interface g0/0", no + "shutdown", "end"});
        return;
      case Flap::Passive:
        type(1, {"configure terminal", proto == Proto::V6 ? "ipv6 router ospf 1" : "router ospf 1",
                 no + "passive-interface g0/0", "end"});
        return;
      case Flap::PullAtRouter:
        replug(router_end, router_far, down);
        return;
      case Flap::PullAtSwitch:
        replug(switch_end, switch_far, down);
        return;
    }
  }

  // The state column of router n's neighbour line for router m on `iface`
  // ("FULL/DR", ...), or "" without one.
  std::string neighbor_state(int n, int m, const std::string& iface) {
    const Lines out = type(n, {proto == Proto::V6 ? "show ipv6 ospf neighbor" : "show ip ospf neighbor"});
    const std::regex row("^(\\S+)\\s+\\d+\\s+(\\S+)\\s+\\S+\\s+\\S+\\s+(\\S+)$");
    for (const std::string& l : out) {
      std::smatch m_;
      if (std::regex_match(l, m_, row) && m_[1] == router_id(m) && m_[3] == iface) return m_[2];
    }
    return "";
  }

  // Router n's OSPF routes: destination -> {next hop, interface}.
  std::map<std::string, std::pair<std::string, std::string>> routes(int n) {
    std::map<std::string, std::pair<std::string, std::string>> out;
    if (proto == Proto::V4) {
      const std::regex row("^O\\s+(\\S+) \\[110/\\d+\\] via ([0-9.]+), [^,]+, (\\S+)$");
      for (const std::string& l : type(n, {"show ip route"})) {
        std::smatch m;
        if (std::regex_match(l, m, row)) out[m[1]] = {m[2], m[3]};
      }
      return out;
    }
    const Lines lines = type(n, {"show ipv6 route"});
    const std::regex head("^O\\s+(\\S+) \\[110/\\d+\\]$");
    const std::regex via("^\\s+via (\\S+), (\\S+)$");
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
      std::smatch h;
      std::smatch v;
      if (std::regex_match(lines[k], h, head) && std::regex_match(lines[k + 1], v, via))
        out[h[1]] = {v[1], v[2]};
    }
    return out;
  }

  // Whether `hop` out of router n's `iface` (long name) is a neighbour on
  // that very link: in the interface's subnet for IPv4, a link-local address
  // of the router at the other end for IPv6.
  bool on_link(int n, const std::string& iface, const std::string& hop) {
    for (const Segment& s : segments) {
      for (const auto& [me, my_if, other, other_if] :
           {std::tuple{s.a, s.a_if, s.b, s.b_if}, std::tuple{s.b, s.b_if, s.a, s.a_if}}) {
        if (me != n || IfName::parse(my_if)->to_text() != iface) continue;
        if (proto == Proto::V4) return hop == v4(s.net, host_of(s, other));
        const IpStack& ip = *world.device(r(other)).l3;
        const auto i = find_interface(ip, *IfName::parse(other_if));
        const auto ll = i ? link_local_address(world, r(other), *i) : std::nullopt;
        return ll && Ipv6Addr::parse(hop) == *ll;
      }
    }
    return false;
  }

  std::string loopback_route_key(int m) const {
    return proto == Proto::V6 ? "2001:DB8:FFFF::" + std::to_string(m) + "/128" : router_id(m);
  }

  std::string ping(int n, int m) {
    const std::string target = proto == Proto::V6 ? "ipv6 " + loopback6(m) : router_id(m);
    for (const std::string& l : type(n, {"ping " + target}))
      if (l.starts_with("Success rate is")) return l;
    return "";
  }

  // Every fault found, one line each; empty when the network is whole.
  std::vector<std::string> faults(bool with_pings) {
    std::vector<std::string> out;
    for (const Segment& s : segments) {
      const std::string a_sees = neighbor_state(s.a, s.b, s.a_if);
      const std::string b_sees = neighbor_state(s.b, s.a, s.b_if);
      const bool one_dr =
          (a_sees == "FULL/DR" && b_sees == "FULL/BDR") || (a_sees == "FULL/BDR" && b_sees == "FULL/DR");
      if (!one_dr)
        out.push_back("segment " + std::to_string(s.net) + ": R" + std::to_string(s.a) + " sees " + a_sees +
                      ", R" + std::to_string(s.b) + " sees " + b_sees);
    }
    const int count = static_cast<int>(routers.size());
    for (int n = 1; n <= count; ++n) {
      const auto table = routes(n);
      for (const auto& [dest, via] : table)
        if (!on_link(n, via.second, via.first))
          out.push_back("R" + std::to_string(n) + ": " + dest + " via " + via.first + " on " + via.second);
      for (int m = 1; m <= count; ++m) {
        if (m == n) continue;
        if (!table.contains(loopback_route_key(m)))
          out.push_back("R" + std::to_string(n) + ": no route to " + loopback_route_key(m));
        if (!with_pings) continue;
        const std::string result = ping(n, m);
        if (!result.starts_with("Success rate is 100 percent") &&
            !result.starts_with("Success rate is 80 percent"))
          out.push_back("R" + std::to_string(n) + " ping R" + std::to_string(m) + ": " + result);
      }
    }
    return out;
  }
};

const char* name_of(Proto p) { return p == Proto::V4 ? "OSPF" : "OSPFv3"; }
const char* name_of(Shape s) {
  switch (s) {
    case Shape::Pair:
      return "pair";
    case Shape::SwitchedPair:
      return "pair through a switch";
    case Shape::Triangle:
      return "triangle";
    case Shape::SwitchedTriangle:
      return "triangle, R1-R2 through a switch";
  }
  return "";
}
const char* name_of(Flap f) {
  switch (f) {
    case Flap::Shutdown:
      return "shutdown";
    case Flap::Passive:
      return "passive-interface";
    case Flap::PullAtRouter:
      return "cable pulled at R1";
    case Flap::PullAtSwitch:
      return "cable pulled at the switch port of R2";
  }
  return "";
}

TEST(OspfFlap, EverySegmentHasOneDrAndEveryRouteIsOnLinkWithinAMinuteOfTheInterfaceComingBack) {
  struct Case {
    Proto proto;
    Shape shape;
    Flap flap;
    uint64_t down_s;
  };
  std::vector<Case> cases;
  for (Proto p : {Proto::V4, Proto::V6}) {
    for (Shape s : {Shape::Pair, Shape::SwitchedPair, Shape::Triangle, Shape::SwitchedTriangle}) {
      const bool switched = s == Shape::SwitchedPair || s == Shape::SwitchedTriangle;
      cases.push_back({p, s, Flap::Shutdown, 5});
      cases.push_back({p, s, Flap::Passive, 50});
      cases.push_back({p, s, Flap::PullAtRouter, 5});
      if (switched) cases.push_back({p, s, Flap::PullAtSwitch, 5});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(name_of(c.proto)) + ", " + name_of(c.shape) + ", " + name_of(c.flap));
    FlapWorld f(c.proto, c.shape);
    // Spanning tree opens the switch ports after 30 s, the election waits 40 s.
    f.advance(90 * kSecond);
    ASSERT_EQ(f.faults(false), std::vector<std::string>{}) << "before the flap";
    f.flap(c.flap, true);
    f.advance(c.down_s * kSecond);
    f.flap(c.flap, false);
    f.advance(50 * kSecond);
    EXPECT_EQ(f.faults(true), std::vector<std::string>{})
        << "R1:\n"
        << join(f.type(1, {c.proto == Proto::V6 ? "show ipv6 ospf neighbor" : "show ip ospf neighbor"}));
  }
}

}  // namespace
}  // namespace qmx::test
