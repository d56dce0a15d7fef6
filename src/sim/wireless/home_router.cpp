/*
 * Builds a home router's whole configuration from its HomeSettings. apply_home_settings validates
 * the settings and finds the Internet port before it writes, so a failure changes nothing; it then
 * rebuilds the ports, interfaces, NAT and DHCP pool, reports the change and starts the DHCP client
 * if needed. set_learned_dns_server later passes a DNS server to both the stack and the LAN pool.
 */
#include "sim/wireless/home_router.h"

#include <algorithm>

#include "sim/devices/device_defaults.h"
#include "sim/hooks.h"
#include "sim/kernel/config_change.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// The NAT rule finds its access list by this name, so both must use it.
constexpr std::string_view kLanList = "HOME-LAN";

std::optional<std::size_t> internet_port(const Device& d) {
  for (std::size_t i = 0; i < d.ports.size(); ++i)
    if (d.ports[i].name.kind == IfKind::Internet) return i;
  return std::nullopt;
}

// Dropping the host bits makes two addresses of one subnet compare equal.
Ipv4Cidr network_of(const Ipv4Cidr& c) { return Ipv4Cidr::make(c.network(), c.effective_len()); }

}  // namespace

std::optional<std::string> validate_home_settings(const HomeSettings& s) {
  const uint8_t lan_len = s.lan.effective_len();
  if (lan_len < 1 || lan_len > 30) return "The LAN subnet mask must leave room for hosts.";
  if (!s.lan.contains(s.dhcp_start)) return "The DHCP start address must be in the LAN subnet.";
  if (s.dhcp_max == 0) return "The DHCP server needs at least one address.";
  if (const auto* st = std::get_if<wan_mode::Static>(&s.wan)) {
    const bool same = st->gateway == st->ip.addr;
    // A gateway equal to the port's own address always fails. Any other gateway fails only if it
    // lies outside the subnet, and a prefix length of 0 skips that test.
    if ((st->ip.effective_len() != 0 || same) && (same || !st->ip.contains(st->gateway)))
      return "The Internet gateway must be another address in the Internet subnet.";
    if (network_of(st->ip) == network_of(s.lan)) return "The Internet and LAN subnets must differ.";
  }
  return std::nullopt;
}

std::optional<std::string> apply_home_settings(World& world, DeviceKey dev) {
  const Device& before = world.device(dev);
  if (!before.wireless.home) return "not a home router";
  const HomeSettings s = *before.wireless.home;
  if (auto problem = validate_home_settings(s)) return problem;
  const auto inet = internet_port(before);
  if (!inet) return "no Internet port";
  // Taken before the first write, so it holds the old configuration that config_changed receives
  // at the end.
  const ConfigCapture capture = ConfigCapture::take(world, dev);

  Device& d = world.device(dev);
  for (std::size_t i = 0; i < d.ports.size(); ++i) {
    L2Port& l2 = d.ports[i].l2;
    l2.mode = SwitchportMode::Access;
    l2.portfast = true;
    l2.routed = i == *inet;
  }
  if (d.l2) d.l2->stp.enabled = false;

  if (!d.l3) d.l3 = IpStack{};
  IpStack& ip = *d.l3;
  // An address the provider gave survives a re-apply of the same settings.
  std::optional<Ipv4Cidr> learned;
  // This has to be read before ifaces is cleared, and only the DHCP branch below puts it back.
  if (const auto k = interface_for_port(ip, *inet)) learned = ip.ifaces[*k].v4;
  ip.ifaces.clear();
  ip.dhcp_client = DhcpClient{};
  ip.host = false;
  ip.ip_routing = true;
  ip.static_routes.clear();

  const std::size_t lan = ensure_vlan_interface(ip, 1, d.base_mac);
  ip.ifaces[lan].v4 = s.lan;
  ip.ifaces[lan].admin_up = true;
  ip.ifaces[lan].nat = NatRole::Inside;
  ip.ifaces[lan].dhcp = false;

  const IfName internet = IfName::make(IfKind::Internet, {});
  const std::size_t wan = add_interface(ip, internet, *inet, d.ports[*inet].mac);
  L3If& w = ip.ifaces[wan];
  w.admin_up = true;
  w.nat = NatRole::Outside;
  if (const auto* st = std::get_if<wan_mode::Static>(&s.wan)) {
    w.v4 = st->ip;
    ip.static_routes.push_back(StaticRoute{Ipv4Cidr::make(Ipv4Addr{}, 0), st->gateway, std::nullopt, 1});
    ip.dns_server = st->dns;
  } else {
    w.dhcp = true;
    w.v4 = learned;
  }

  const Ipv4Addr net = s.lan.network();
  // The wildcard is the inverted mask: a /24 LAN gives 0.0.0.255.
  const Ipv4Addr wildcard{~prefix_mask(s.lan.effective_len()).value};
  Acl list(false, false);
  if (auto entry = AclEntry::parse("permit " + net.to_text() + " " + wildcard.to_text(), false); entry.ok())
    list.insert_entry(*entry, 10);
  ip.acls.acls[std::string(kLanList)] = std::move(list);

  ip.nat.rules = {NatRule{std::string(kLanList), nat_target::Interface{internet}, true}};
  ip.nat.translations.clear();

  Services& svc = d.services;
  svc.dhcp_on = s.dhcp_on;
  DhcpPool pool;
  pool.name = "LAN";
  pool.network = network_of(s.lan);
  pool.default_router = s.lan.addr;
  // This is the static setting stored above or, in DHCP mode, the server the stack already had.
  pool.dns = ip.dns_server;
  pool.start = s.dhcp_start;
  pool.max_users = s.dhcp_max;
  svc.dhcp_pools = {pool};
  // Leases inside the new LAN subnet survive, so a re-apply with the same subnet keeps them.
  std::erase_if(svc.leases, [&](const Lease& l) { return !s.lan.contains(l.ip); });

  world.config_changed(capture);
  if (std::holds_alternative<wan_mode::Dhcp>(s.wan) && world.device(dev).powered) dhcp_client_start(world, dev);
  return std::nullopt;
}

void set_learned_dns_server(World& world, DeviceKey dev, std::optional<Ipv4Addr> dns) {
  Device& d = world.device(dev);
  if (!d.wireless.home || !d.l3) return;
  d.l3->dns_server = dns;
  // Without a server the stack's entry is cleared, but the pool goes on handing out its last one.
  if (dns && !d.services.dhcp_pools.empty()) d.services.dhcp_pools.front().dns = dns;
}

}  // namespace qmx
