/*
 * Formats the addresses of a device's first DHCP interface as dotted label lines, leaving the
 * value blank where an address is not set.
 */
#include "sim/ipv4/ip_config_summary.h"

#include <algorithm>

namespace qmx {

namespace {

std::string summary_line(std::string label, const std::string& value) {
  // Pads with dots to 33 characters so that the colons line up: "IP Address" has 10 and gets 23
  // dots. A label longer than 33 would be cut.
  label.resize(33, '.');
  return "   " + label + ": " + value;
}

}  // namespace

std::vector<std::string> ip_config_summary(const SlotTable<DeviceKey, Device>& devices, DeviceKey dev) {
  const Device* d = devices.get(dev);
  if (!d || !d->l3) return {};
  const IpStack& ip = *d->l3;
  const auto iface = std::find_if(ip.ifaces.begin(), ip.ifaces.end(), [](const L3If& i) { return i.dhcp; });
  if (iface == ip.ifaces.end()) return {};
  auto text = [](const std::optional<Ipv4Addr>& a) { return a ? a->to_text() : std::string(); };
  const auto& v4 = iface->v4;
  return {"",
          summary_line("IP Address", v4 ? v4->addr.to_text() : std::string()),
          summary_line("Subnet Mask", v4 ? v4->mask().to_text() : std::string()),
          summary_line("Default Gateway", text(ip.default_gateway)),
          summary_line("DNS Server", text(ip.dns_server)),
          ""};
}

}  // namespace qmx
