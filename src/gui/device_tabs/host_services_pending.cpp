#include "gui/device_tabs/host_services_pending.h"

#include "base/text.h"
#include "sim/kernel/world.h"

// Plain bodies of the host services the IP Configuration page uses, until
// their owners replace them with the real ones.

namespace qmx {

namespace {

const L3If* first_iface(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || d->l3->ifaces.empty()) return nullptr;
  return &d->l3->ifaces[0];
}

}  // namespace

std::string host_ipv6_setting_text(const World& world, DeviceKey dev) {
  const L3If* f = first_iface(world, dev);
  if (!f) return {};
  if (f->v6.autoconfig) return "auto";
  if (f->v6.dhcp6) return "dhcp";
  for (const V6Addr& a : f->v6.addrs) {
    if (a.kind != V6Kind::Manual) continue;
    std::string text = a.cidr.to_text();
    const auto& gw = world.device(dev).l3->v6.gateway;
    if (gw) text += " via " + gw->to_text();
    return text;
  }
  return {};
}

std::optional<std::string> set_host_ipv6_config(World& world, DeviceKey dev, std::string_view setting) {
  Device* d = world.devices.get(dev);
  if (!d || !d->l3 || d->l3->ifaces.empty()) return std::nullopt;
  IpStack& ip = *d->l3;
  V6If& v6 = ip.ifaces[0].v6;
  const std::string text = trim(setting);
  const std::string lower = to_lower_ascii(text);
  const bool was_auto = v6.autoconfig, was_dhcp = v6.dhcp6;
  auto keep_only = [&](V6Kind kind) {
    std::erase_if(v6.addrs, [&](const V6Addr& a) { return a.kind != kind; });
  };
  auto mode_changed = [&] {
    if (v6.autoconfig == was_auto && v6.dhcp6 == was_dhcp) return;
    ip.v6.learned_router.reset();
    world.schedule_device_timer(dev, timer::RouterSolicit{}, 100'000);
  };
  if (lower == "auto" || lower == "dhcp" || lower == "dhcpv6") {
    const bool automatic = lower == "auto";
    v6.autoconfig = automatic;
    v6.dhcp6 = !automatic;
    keep_only(automatic ? V6Kind::Slaac : V6Kind::Dhcp);
    ip.v6.gateway.reset();
    mode_changed();
    return std::nullopt;
  }
  if (text.empty()) {
    v6.autoconfig = v6.dhcp6 = false;
    v6.addrs.clear();
    mode_changed();
    return std::nullopt;
  }
  std::string_view addr_text = text;
  std::optional<Ipv6Addr> gateway;
  if (const std::size_t via = addr_text.find(" via "); via != std::string_view::npos) {
    gateway = Ipv6Addr::parse(trim(addr_text.substr(via + 5)));
    if (!gateway) return "Invalid IPv6 gateway";
    addr_text = addr_text.substr(0, via);
  }
  const auto cidr = Ipv6Cidr::parse(trim(addr_text));
  if (!cidr) return "Invalid IPv6 address (use 2001:db8::10/64)";
  v6.autoconfig = v6.dhcp6 = false;
  v6.addrs = {V6Addr{*cidr, V6Kind::Manual}};
  ip.v6.gateway = gateway;
  mode_changed();
  return std::nullopt;
}

std::vector<std::string> host_ipv6_address_text(const World& world, DeviceKey dev, std::size_t iface) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || iface >= d->l3->ifaces.size()) return {};
  std::vector<std::string> out;
  for (const V6Addr& a : d->l3->ifaces[iface].v6.addrs) out.push_back(a.cidr.to_text());
  return out;
}

std::optional<std::string> host_ipv6_gateway_text(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3) return std::nullopt;
  if (d->l3->v6.gateway) return d->l3->v6.gateway->to_text();
  if (d->l3->v6.learned_router) return d->l3->v6.learned_router->addr.to_text();
  return std::nullopt;
}

}  // namespace qmx
