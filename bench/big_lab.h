// The big lab the workspace and frame benchmarks share: 500 devices, every
// palette entry in turn on a 25-wide grid, and 1,000 links. Routers and
// switches are configured at their consoles as a learner would type it:
// addresses on their interfaces, OSPF, static routes, numbered and named
// ACLs bound to interfaces, DHCP pools, VLANs and access ports.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "shell/ios/ios_session.h"
#include "sim/devices/palette.h"
#include "sim/kernel/world.h"

namespace qmx::bench {

// Builds one simulated network in two passes: add and configure the devices, then cable them. Each
// router or switch gets a list of command lines generated from its loop index, and these run
// through a console session opened on that device. No random source is used here, so the index
// alone decides addresses and names. Cabling comes last and takes whatever ports are still free,
// working only from the keys of devices that were really added.
inline constexpr int kLabDevices = 500;
// A ceiling, not a promise: cabling also ends when every distance around the ring has been tried.
inline constexpr std::size_t kLabLinks = 1000;

// Lines start in global configuration mode, so a block that enters a submode must leave it with
// its own exit. Results are discarded, so a refused line goes unnoticed here.
inline void type_lines(World& w, DeviceKey dev, const std::vector<std::string>& lines) {
  auto s = IosSession::create(dev, AccessKind::CliTab);
  (void)s->start(w);
  (void)s->execute(w, "");
  (void)s->execute(w, "enable");
  (void)s->execute(w, "configure terminal");
  for (const std::string& line : lines) (void)s->execute(w, line);
  (void)s->execute(w, "end");
}

// Keeps the low eight bits, so 300 becomes "44" and the text always fits one part of an address.
inline std::string octet(int v) { return std::to_string(v & 255); }

inline void configure_router(World& w, DeviceKey dev, int n) {
  std::vector<std::string> lines{"hostname R" + std::to_string(n)};
  const IpStack& ip = *w.device(dev).l3;
  const std::string net = octet(n >> 8) + "." + octet(n);
  std::vector<std::string> names;
  for (const L3If& i : ip.ifaces) names.push_back(i.name.to_text());
  for (std::size_t k = 0; k < names.size() && k < 4; ++k) {
    lines.push_back("interface " + names[k]);
    lines.push_back("description uplink " + std::to_string(k) + " of router " + std::to_string(n));
    // Four /26 blocks split the router's /24: k = 0 to 3 gives hosts .1, .65, .129 and .193.
    lines.push_back("ip address 10." + net + "." + std::to_string(k * 64 + 1) + " 255.255.255.192");
    lines.push_back("ip access-group " + std::string(k % 2 ? "101" : "EDGE") + (k % 2 ? " in" : " out"));
    lines.push_back("no shutdown");
    lines.push_back("exit");
  }
  lines.push_back("interface Loopback0");
  lines.push_back("ip address 172.16." + octet(n) + ".1 255.255.255.255");
  lines.push_back("exit");
  lines.push_back("router ospf 1");
  lines.push_back("network 10.0.0.0 0.255.255.255 area 0");
  lines.push_back("network 172.16.0.0 0.0.255.255 area " + std::to_string(n % 4));
  lines.push_back("passive-interface Loopback0");
  lines.push_back("exit");
  // The next hop .2 lies in the first interface's /26.
  for (int r = 0; r < 8; ++r)
    lines.push_back("ip route 192.168." + octet(r * 16) + ".0 255.255.255.0 10." + net + ".2");
  for (int r = 0; r < 20; ++r)
    lines.push_back("access-list 101 " + std::string(r % 3 ? "permit" : "deny") + " tcp 10." + octet(r) +
                    ".0.0 0.0.255.255 host 192.168.1." + octet(r + 1) + " eq " + std::to_string(1000 + r));
  // Without this line the implicit deny that ends an access list would drop everything not matched
  // above.
  lines.push_back("access-list 101 permit ip any any");
  lines.push_back("ip access-list extended EDGE");
  for (int r = 0; r < 20; ++r)
    lines.push_back(std::string(r % 4 ? "permit" : "deny") + " udp any 172.16." + octet(r) + ".0 0.0.0.255 eq " +
                    std::to_string(2000 + r));
  lines.push_back("permit ip any any");
  lines.push_back("exit");
  for (int p = 0; p < 3; ++p) {
    // n % 200 + p is at most 201, so the three pools of a router never wrap past 255.
    const std::string pool = "192.168." + octet(n % 200 + p) + ".";
    lines.push_back("ip dhcp excluded-address " + pool + "1 " + pool + "20");
    lines.push_back("ip dhcp pool LAN" + std::to_string(p));
    lines.push_back("network " + pool + "0 255.255.255.0");
    lines.push_back("default-router " + pool + "1");
    lines.push_back("dns-server 10.0.0.53");
    lines.push_back("domain-name lab" + std::to_string(n) + ".example");
    lines.push_back("exit");
  }
  type_lines(w, dev, lines);
}

inline void configure_switch(World& w, DeviceKey dev, int n) {
  std::vector<std::string> lines{"hostname S" + std::to_string(n)};
  for (int v = 10; v < 30; ++v) {
    lines.push_back("vlan " + std::to_string(v));
    lines.push_back("name Floor" + std::to_string(v) + "_" + std::to_string(n));
    lines.push_back("exit");
  }
  const Device& d = w.device(dev);
  for (std::size_t p = 0; p < d.ports.size() && p < 16; ++p) {
    lines.push_back("interface " + d.ports[p].name.to_text());
    lines.push_back("description desk " + std::to_string(p));
    lines.push_back("switchport mode access");
    // With p below 16 this gives VLANs 10 to 25, all created by the loop above.
    lines.push_back("switchport access vlan " + std::to_string(10 + int(p) % 20));
    lines.push_back("exit");
  }
  if (d.kind == DeviceKind::L3Switch) {
    lines.push_back("ip routing");
    for (int v = 10; v < 14; ++v) {
      lines.push_back("interface Vlan" + std::to_string(v));
      lines.push_back("ip address 10.200." + octet(n) + "." + std::to_string((v - 10) * 64 + 1) +
                      " 255.255.255.192");
      lines.push_back("exit");
    }
    lines.push_back("router ospf 1");
    lines.push_back("network 10.200.0.0 0.0.255.255 area 0");
    lines.push_back("exit");
  }
  type_lines(w, dev, lines);
}

// Returns the first pair of free ports that auto_cable accepts. ra and rb are overwritten on every
// try, so they mean something only when a cable is returned.
inline std::optional<CableKind> cable_between(const World& w, DeviceKey a, DeviceKey b, PortRef& ra, PortRef& rb) {
  const Device& da = w.device(a);
  const Device& db = w.device(b);
  for (std::size_t i = 0; i < da.ports.size(); ++i) {
    if (da.ports[i].link) continue;
    for (std::size_t j = 0; j < db.ports.size(); ++j) {
      if (db.ports[j].link) continue;
      ra = PortRef{a, i};
      rb = PortRef{b, j};
      if (auto c = w.auto_cable(ra, rb)) return c;
    }
  }
  return std::nullopt;
}

inline World big_lab() {
  World w = World::create();
  const auto& entries = all_palette_entries();
  std::vector<DeviceKey> keys;
  for (int i = 0; i < kLabDevices; ++i) {
    // Device 137 lands in column 12, row 5, at (1440, 600).
    auto k = w.add_device(entries[i % entries.size()].id, float(i % 25) * 120, float(i / 25) * 120);
    if (!k) continue;
    const DeviceKind kind = w.device(*k).kind;
    // The reload comes before the typing because nothing here saves the typed configuration.
    // Firewalls are reloaded but get no lines.
    if (kind == DeviceKind::Switch || kind == DeviceKind::L3Switch || kind == DeviceKind::Router ||
        kind == DeviceKind::Firewall)
      w.reload_device(*k);
    if (kind == DeviceKind::Router && w.device(*k).l3) configure_router(w, *k, i);
    if (kind == DeviceKind::Switch || kind == DeviceKind::L3Switch) configure_switch(w, *k, i);
    keys.push_back(*k);
  }
  // Neighbours first, then ever longer chords, until there are 1,000 links.
  for (std::size_t step = 1; step < keys.size() && w.links.size() < kLabLinks; ++step) {
    // The modulo closes the ring, and step stays below keys.size(), so a device is never paired
    // with itself. The link count is read again before each pair, so a failed connect does not use
    // up the quota.
    for (std::size_t i = 0; i < keys.size() && w.links.size() < kLabLinks; ++i) {
      PortRef a, b;
      if (auto cable = cable_between(w, keys[i], keys[(i + step) % keys.size()], a, b)) (void)w.connect(a, b, *cable);
    }
  }
  w.update_links();
  return w;
}

}  // namespace qmx::bench
