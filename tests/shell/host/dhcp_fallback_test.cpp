// A DHCP client that fell back to its link-local address keeps asking in the
// background: a host, a router's "ip address dhcp" interface and a home
// router's Internet side get their address once a pool is configured after
// they gave up; a host without any server keeps its 169.254 address and its
// texts while it asks; and a static address, "ipconfig /renew", "no ip
// address dhcp" and "shutdown" end the background asking as they end any
// exchange.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../console_lab.h"
#include "shell/ios/gui_services.h"
#include "sim/trace_notes.h"

namespace qmx::test {
namespace {

constexpr std::string_view kDiscover = "DHCP client: broadcast a Discover.";

const Ipv4Cidr kLinkLocal = *Ipv4Cidr::parse("169.254.0.0/16");
const Ipv4Cidr kLan = *Ipv4Cidr::parse("192.168.1.0/24");

// The address on the device's DHCP interface.
std::optional<Ipv4Cidr> dhcp_address(const World& w, DeviceKey dev) {
  const auto iface = first_dhcp_interface(w, dev);
  if (!iface) return std::nullopt;
  return w.device(dev).l3->ifaces[*iface].v4;
}

bool in(const std::optional<Ipv4Cidr>& a, const Ipv4Cidr& net) { return a && net.contains(a->addr); }

// When the device broadcast its Discovers, in whole seconds after `start`.
std::vector<uint64_t> discover_times(const World& w, DeviceKey dev, uint64_t start) {
  std::vector<uint64_t> out;
  for (const TraceRecord& r : w.trace.records)
    if (r.device == dev && r.time >= start && has_note(r, kDiscover)) out.push_back((r.time - start) / 1'000'000);
  return out;
}

// Retry timers of the device's DHCP client still queued for its epoch.
std::size_t queued_dhcp_retries(const World& w, DeviceKey dev) {
  std::size_t n = 0;
  w.events.for_each([&](uint64_t, uint64_t, const EventKind& kind) {
    const auto* t = std::get_if<ev::DeviceTimer>(&kind);
    if (t && t->device == dev && t->epoch == w.device(dev).epoch && std::holds_alternative<timer::DhcpRetry>(t->timer))
      ++n;
  });
  return n;
}

// R0 with 192.168.1.1 on a switch, and the client on the switch's first
// access port. R0 has no DHCP pool until serve() types one.
struct PoolLater : ConsoleLab {
  explicit PoolLater(std::string_view templ, std::string_view port) {
    add("R0", "router-2g");
    add("S0", "switch-24");
    add("C", templ);
    link("R0", "Gi0/0", "S0", "Gi0/1");
    link("C", port, "S0", "Fa0/1");
    const Lines out = type("R0", {"", "enable", "configure terminal", "interface g0/0",
                                  "ip address 192.168.1.1 255.255.255.0", "no shutdown", "end"});
    EXPECT_FALSE(has_prefix(out, "% ")) << join(out);
  }
  void serve() {
    const Lines out = type("R0", {"configure terminal", "ip dhcp pool LAN", "network 192.168.1.0 255.255.255.0",
                                  "default-router 192.168.1.1", "end"});
    EXPECT_FALSE(has_prefix(out, "% ")) << join(out);
  }
};

TEST(DhcpFallback, AClientThatGaveUpTakesAPoolConfiguredLater) {
  struct Case {
    const char* what;
    const char* templ;
    const char* port;
    std::function<void(PoolLater&)> set_dhcp;
    const char* reply;  // what a ping of R0 at its terminal shows; none without one
    bool link_local = true;  // what it holds after giving up: a router's interface stays unassigned
  };
  const std::vector<Case> cases = {
      {"PC set to DHCP", "pc", "Fa0", [](PoolLater& lab) { lab.host_dhcp("C"); }, "Reply from 192.168.1.1: bytes=32"},
      {"router interface with ip address dhcp", "router-2g", "Gi0/0",
       [](PoolLater& lab) {
         const ConsoleLab::Lines out = lab.type(
             "C", {"", "enable", "configure terminal", "interface g0/0", "no shutdown", "ip address dhcp", "end"});
         EXPECT_FALSE(ConsoleLab::has_prefix(out, "% ")) << ConsoleLab::join(out);
       },
       "!", false},
      // Its Internet side is on DHCP from the factory.
      {"home router's Internet side", "home-router", "Internet", [](PoolLater&) {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PoolLater lab(c.templ, c.port);
    c.set_dhcp(lab);
    lab.advance_seconds(20);
    const DeviceKey client = lab.dev("C");
    ASSERT_EQ(dhcp_client_state(lab.world, client), DhcpState::Failed);
    if (c.link_local) {
      ASSERT_TRUE(in(dhcp_address(lab.world, client), kLinkLocal));
    } else {
      ASSERT_FALSE(dhcp_address(lab.world, client).has_value());
    }

    lab.serve();
    const uint64_t served = lab.world.clock;
    while (dhcp_client_state(lab.world, client) != DhcpState::Bound && lab.world.clock < served + 60'000'000)
      lab.advance_seconds(1);
    ASSERT_EQ(dhcp_client_state(lab.world, client), DhcpState::Bound);
    EXPECT_TRUE(in(dhcp_address(lab.world, client), kLan)) << dhcp_address(lab.world, client)->to_text();
    if (!c.reply) continue;
    const ConsoleLab::Lines out = lab.type("C", {"ping 192.168.1.1"});
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](const std::string& l) {
      return l.find(c.reply) != std::string::npos;
    })) << ConsoleLab::join(out);
  }
}

// PC0 alone on a switch: nobody ever answers.
struct NoServer : ConsoleLab {
  DeviceKey pc;
  uint64_t start = 0;
  NoServer() {
    pc = add("PC0", "pc");
    add("S0", "switch-24");
    link("PC0", "Fa0", "S0", "Fa0/1");
    advance_seconds(2);
    world.device(pc).l3->ifaces.at(0).mac = *parse_mac("0001.4300.0a00");
    start = world.clock;
    host_dhcp("PC0");
  }
};

TEST(DhcpFallback, WithoutAServerTheHostKeepsItsLinkLocalAddressAndAsksEveryThirtySeconds) {
  NoServer lab;
  lab.advance_seconds(13);
  const std::optional<Ipv4Cidr> fallback = lab.world.device(lab.pc).l3->ifaces[0].v4;
  ASSERT_EQ(fallback, Ipv4Cidr::parse("169.254.195.183/16"));
  const ConsoleLab::Lines ipconfig = lab.type("PC0", {"ipconfig"});
  ASSERT_TRUE(ConsoleLab::has(ipconfig, "   IPv4 Address.....................: 169.254.195.183"));
  ASSERT_TRUE(ConsoleLab::has(ipconfig, "   Subnet Mask......................: 255.255.0.0"));
  // The asking in the background draws nothing from the world's generator.
  const auto rng = lab.world.rng;
  for (int s = 13; s < 200; ++s) {
    lab.advance_seconds(1);
    const IpStack& ip = *lab.world.device(lab.pc).l3;
    ASSERT_EQ(ip.ifaces[0].v4, fallback) << "at " << s << " s";
    ASSERT_FALSE(ip.default_gateway) << "at " << s << " s";
    ASSERT_EQ(dhcp_status_text(lab.world, lab.pc), "DHCP failed. APIPA is being used.") << "at " << s << " s";
    ASSERT_EQ(lab.type("PC0", {"ipconfig"}), ipconfig) << "at " << s << " s";
  }
  EXPECT_TRUE(lab.world.rng == rng);
  EXPECT_EQ(discover_times(lab.world, lab.pc, lab.start),
            (std::vector<uint64_t>{0, 3, 6, 9, 38, 68, 98, 128, 158, 188}));
}

TEST(DhcpFallback, WhatEndsAnExchangeEndsTheBackgroundAsking) {
  struct Case {
    const char* what;
    const char* client;  // "PC0" on DHCP, or "R1" with ip address dhcp on Gi0/0
    std::function<void(NoServer&)> act;
    std::vector<uint64_t> discovers_after;  // seconds after the act, in the 100 s that follow
    bool link_local_after;
  };
  const std::vector<Case> cases = {
      {"static address on the host",
       "PC0",
       [](NoServer& lab) { lab.host_ip("PC0", "10.0.0.5/24", "10.0.0.1"); },
       {},
       false},
      {"ipconfig /renew",
       "PC0",
       [](NoServer& lab) { (void)lab.type("PC0", {"ipconfig /renew"}); },
       {0, 3, 6, 9, 38, 68, 98},
       true},
      {"no ip address dhcp",
       "R1",
       [](NoServer& lab) {
         (void)lab.type("R1", {"configure terminal", "interface g0/0", "no ip address dhcp", "end"});
       },
       {},
       false},
      {"shutdown",
       "R1",
       [](NoServer& lab) {
         (void)lab.type("R1", {"configure terminal", "interface g0/0", "shutdown", "end"});
       },
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NoServer lab;
    lab.add("R1", "router-2g");
    lab.link("R1", "Gi0/0", "S0", "Fa0/2");
    (void)lab.type("R1",
                   {"", "enable", "configure terminal", "interface g0/0", "no shutdown", "ip address dhcp", "end"});
    const DeviceKey client = lab.dev(c.client);
    // Each client's first background round falls 25 to 35 s after it gave
    // up, at its own place.
    const uint64_t started = lab.world.clock;
    lab.advance_seconds(48);
    ASSERT_EQ(dhcp_client_state(lab.world, client), DhcpState::Failed);
    ASSERT_EQ(discover_times(lab.world, client, started + 13'000'000).size(), 1u) << "no background Discover";

    const uint64_t acted = lab.world.clock;
    c.act(lab);
    lab.advance_seconds(100 - (lab.world.clock - acted) / 1'000'000);
    EXPECT_EQ(discover_times(lab.world, client, acted), c.discovers_after);
    const IpStack& ip = *lab.world.device(client).l3;
    EXPECT_EQ(in(ip.ifaces[0].v4, kLinkLocal), c.link_local_after);
    if (c.discovers_after.empty()) {
      EXPECT_EQ(queued_dhcp_retries(lab.world, client), 0u);
    }
  }
}

}  // namespace
}  // namespace qmx::test
