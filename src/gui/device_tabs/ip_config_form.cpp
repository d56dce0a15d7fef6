// The host IP configuration form: filled from the device, validated as a
// whole, then written through the device's setters.
#include "base/text.h"
#include "gui/device_tabs/form_text.h"
#include "gui/device_tabs/host_services_pending.h"
#include "gui/device_tabs/ip_config_model.h"
#include "gui/device_tabs/tab_forms.h"
#include "shell/ios/console_services.h"
#include "sim/kernel/config_change.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

std::string optional_addr_text(const std::optional<Ipv4Addr>& a) { return a ? a->to_text() : ""; }

// A non-empty text must be an address; empty means none.
bool parse_optional_addr(std::string_view typed, std::optional<Ipv4Addr>& out) {
  const std::string t = trim(typed);
  out.reset();
  if (t.empty()) return true;
  out = Ipv4Addr::parse(t);
  return out.has_value();
}

std::string ipv6_setting(const IpConfigForm& f) {
  switch (f.ipv6_mode) {
    case Ipv6Mode::Automatic:
      return "auto";
    case Ipv6Mode::Dhcpv6:
      return "dhcp";
    case Ipv6Mode::Static:
      break;
  }
  const std::string addr = trim(f.ipv6), gw = trim(f.ipv6_gateway);
  return gw.empty() ? addr : addr + " via " + gw;
}

}  // namespace

IpConfigForm IpConfigForm::load(const World& world, DeviceKey dev) {
  IpConfigForm f;
  f.reload(world, dev);
  return f;
}

void IpConfigForm::refill_ipv4(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  if (!d.l3 || d.l3->ifaces.empty()) return;
  const L3If& f = d.l3->ifaces[0];
  ipv4 = address_text(f.v4);
  mask = mask_text(f.v4);
  gateway = optional_addr_text(d.l3->default_gateway);
  dns = optional_addr_text(d.l3->dns_server);
}

void IpConfigForm::reload(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  if (!d.l3 || d.l3->ifaces.empty()) return;
  dhcp = d.l3->ifaces[0].dhcp;
  refill_ipv4(world, dev);
  const std::string v6 = host_ipv6_setting_text(world, dev);
  ipv6.clear();
  ipv6_gateway.clear();
  if (v6 == "auto") {
    ipv6_mode = Ipv6Mode::Automatic;
  } else if (v6 == "dhcp") {
    ipv6_mode = Ipv6Mode::Dhcpv6;
  } else {
    ipv6_mode = Ipv6Mode::Static;
    const std::size_t via = v6.find(" via ");
    ipv6 = v6.substr(0, via);
    if (via != std::string::npos) ipv6_gateway = v6.substr(via + 5);
  }
}

void IpConfigForm::apply(World& world, DeviceKey dev) {
  message.reset();
  std::optional<Ipv4Addr> gw, dns_addr;
  if (!parse_optional_addr(gateway, gw)) {
    message = "Invalid default gateway";
    return;
  }
  if (!parse_optional_addr(dns, dns_addr)) {
    message = "Invalid DNS server";
    return;
  }
  std::optional<Ipv4Cidr> address;
  if (!dhcp) {
    std::optional<Ipv4Addr> a;
    if (!parse_optional_addr(ipv4, a)) {
      message = "Invalid IPv4 address";
      return;
    }
    if (a) {
      if (trim(mask).empty()) mask = classful_mask_text(*a);
      const auto m = Ipv4Addr::parse(trim(mask));
      const auto len = m ? mask_prefix_len(*m) : std::nullopt;
      if (!len) {
        message = "Invalid subnet mask";
        return;
      }
      address = Ipv4Cidr::make(*a, *len);
    }
  }

  const ConfigCapture before = ConfigCapture::take(world, dev);
  Device& d = world.device(dev);
  // A stack without interfaces has nothing this page could configure.
  if (!d.l3 || d.l3->ifaces.empty()) {
    message = "no IP";
    return;
  }
  IpStack& ip = *d.l3;
  L3If& f = ip.ifaces[0];
  const bool was_dhcp = f.dhcp;
  f.dhcp = dhcp;
  bool restart_dhcp = false;
  if (!dhcp) {
    f.v4 = address;
    ip.default_gateway = gw;
    ip.dns_server = dns_addr;
  } else if (!was_dhcp) {
    f.v4.reset();
    restart_dhcp = true;
  }
  if (restart_dhcp) start_dhcp_request(world, dev, DhcpJobOwner::None);
  const std::optional<std::string> v6_error = set_host_ipv6_config(world, dev, ipv6_setting(*this));
  world.config_changed(before);
  if (v6_error) message = *v6_error;
}

}  // namespace qmx
