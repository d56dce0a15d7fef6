/*
 * Walks a device's tables once per call and collects the elements that pass a test, without
 * changing the device. The routing selections share one shape: an interface must be covered by the
 * process's network statements and, for the passive lists, also be passive. Several results hold
 * pointers or positions into the source tables, so they are valid only until those tables change.
 */
#include "shell/ios/selections.h"

#include "shell/ios/removal_rules.h"
#include "sim/devices/device.h"
#include "sim/ipv4/ip_stack.h"
#include "sim/kernel/config_change.h"

namespace qmx {

namespace {

// The mask follows from the first octet: 10.x gives /8, 172.x gives /16, 192.x and everything
// above gives /24.
uint32_t classful_mask(uint32_t addr) {
  const uint32_t first = addr >> 24;
  return first < 128 ? 0xFF00'0000u : first < 192 ? 0xFFFF'0000u : 0xFFFF'FF00u;
}

bool eigrp_statement_covers(const EigrpNetwork& statement, uint32_t addr) {
  const uint32_t net = statement.first.value;
  const uint32_t mask = statement.second ? ~statement.second->value : classful_mask(net);
  return ((addr ^ net) & mask) == 0;
}

}  // namespace

std::vector<std::string> rip_interfaces(const IpStack& ip, const Rip& rip) {
  std::vector<std::string> out;
  for (const L3If& f : ip.ifaces) {
    if (!f.v4) continue;
    const uint32_t masked = f.v4->addr.value & classful_mask(f.v4->addr.value);
    bool covered = false;
    for (const Ipv4Addr& n : rip.networks) covered = covered || n.value == masked;
    if (covered && interface_is_passive(rip.passive, rip.passive_default, f.name)) out.push_back(f.name.to_text());
  }
  return out;
}

std::vector<std::string> eigrp_interfaces(const IpStack& ip, const Eigrp& eigrp) {
  std::vector<std::string> out;
  for (const L3If& f : ip.ifaces) {
    if (!f.v4) continue;
    bool covered = false;
    for (const EigrpNetwork& n : eigrp.networks) covered = covered || eigrp_statement_covers(n, f.v4->addr.value);
    if (covered && interface_is_passive(eigrp.passive, eigrp.passive_default, f.name))
      out.push_back(f.name.to_text());
  }
  return out;
}

std::vector<std::string> ospf_protocol_interfaces(const IpStack& ip, const Ospf& ospf) {
  std::vector<std::string> out;
  for (const L3If& f : ip.ifaces)
    if (ospf_process_covers(ospf, f) && interface_is_passive(ospf.passive, ospf.passive_default, f.name))
      out.push_back(f.name.to_text());
  return out;
}

std::vector<IfName> ospf_process_interfaces(const IpStack& ip, const Ospf& ospf) {
  std::vector<IfName> out;
  for (const L3If& f : ip.ifaces)
    if (ospf_process_covers(ospf, f)) out.push_back(f.name);
  return out;
}

// An interface counts only if both the process id and the area agree. Positions past the end of
// the interface list are skipped, and a repeated position counts each time.
std::size_t ospf6_area_closure(const Device& device, const std::vector<std::size_t>& positions, uint32_t area) {
  if (!device.l3 || !device.l3->ospf6) return 0;
  const IpStack& ip = *device.l3;
  std::size_t n = 0;
  for (std::size_t pos : positions) {
    if (pos >= ip.ifaces.size()) continue;
    const auto& a = ip.ifaces[pos].ospf6.area;
    if (a && a->first == ip.ospf6->pid && a->second == area) ++n;
  }
  return n;
}

// Only the subinterfaces depend on the port; SVIs and loopbacks are listed for whichever port is
// asked.
InterfaceListParts interface_list_parts(const IpStack& ip, std::size_t port) {
  InterfaceListParts parts;
  for (const L3If& f : ip.ifaces) {
    if (const auto* sub = std::get_if<bind::Sub>(&f.bind); sub && sub->port == port) parts.subs.push_back(&f);
    if (std::holds_alternative<bind::Svi>(f.bind)) parts.svis.push_back(&f);
    if (std::holds_alternative<bind::Loopback>(f.bind)) parts.loopbacks.push_back(&f);
  }
  return parts;
}

std::vector<std::string> arp_inspection_validate_words(const DaiConfig& dai) {
  std::vector<std::string> out;
  if (dai.validate_src_mac) out.emplace_back("src-mac");
  if (dai.validate_dst_mac) out.emplace_back("dst-mac");
  if (dai.validate_ip) out.emplace_back("ip");
  return out;
}

std::vector<const uint64_t*> login_block_list(const std::vector<uint64_t>& failures, uint64_t now, uint32_t within_s) {
  std::vector<const uint64_t*> out;
  // The clock counts microseconds. Widening before the multiplication matters, as 4295 seconds
  // would already overflow 32 bits.
  const uint64_t period = uint64_t{within_s} * 1'000'000;
  for (const uint64_t& t : failures)
    if ((now > t ? now - t : 0) < period) out.push_back(&t);
  return out;
}

std::vector<std::pair<const MacTableKey*, const MacEntry*>> mac_table_entries(const SwitchFabric& fabric,
                                                                              uint64_t now) {
  std::vector<std::pair<const MacTableKey*, const MacEntry*>> out;
  // The binding must be a reference, because the addresses of the map's own elements are returned.
  for (const auto& [key, entry] : fabric.mac_table)
    if (!entry.is_aged(now, fabric.aging)) out.emplace_back(&key, &entry);
  return out;
}

// The result follows the order of the names, not of the ports.
std::vector<std::size_t> channel_group_members(const Device& device, const std::vector<IfName>& names) {
  std::vector<std::size_t> out;
  for (const IfName& name : names)
    if (auto port = device.find_port(name)) out.push_back(*port);
  return out;
}

std::vector<std::size_t> lldp_interface_list(const Device& device) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < device.ports.size(); ++i)
    if (device.ports[i].medium == Medium::Copper || device.ports[i].medium == Medium::Fibre) out.push_back(i);
  return out;
}

}  // namespace qmx
