// What the show commands, the running configuration and a few configuration
// commands select from a device before they print or use it: the passive
// interfaces of each routing process, the interfaces an OSPF process runs
// on, the parts of the interface list, the live MAC table entries, and the
// like. Each is a pure selection in the order of its source list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/devices/ifname.h"
#include "sim/l2/switch_fabric.h"

namespace qmx {

struct Device;
struct IpStack;
struct L3If;
struct Rip;
struct Eigrp;
struct Ospf;
struct DaiConfig;

// Long names of the passive interfaces each process runs on.
std::vector<std::string> rip_interfaces(const IpStack& ip, const Rip& rip);
std::vector<std::string> eigrp_interfaces(const IpStack& ip, const Eigrp& eigrp);
std::vector<std::string> ospf_protocol_interfaces(const IpStack& ip, const Ospf& ospf);
// Every interface of the OSPF process, passive or not.
std::vector<IfName> ospf_process_interfaces(const IpStack& ip, const Ospf& ospf);
// How many of the given interface positions run the device's OSPFv3 process
// in `area`; 0 without an IP stack or a process.
std::size_t ospf6_area_closure(const Device& device, const std::vector<std::size_t>& positions, uint32_t area);

struct InterfaceListParts {
  std::vector<const L3If*> subs;  // bound to the given port
  std::vector<const L3If*> svis;
  std::vector<const L3If*> loopbacks;
};
InterfaceListParts interface_list_parts(const IpStack& ip, std::size_t port);

// "src-mac", "dst-mac", "ip": the validations that are on, in that order.
std::vector<std::string> arp_inspection_validate_words(const DaiConfig& dai);
// The failure times within the watch period: (now - t, never below 0) below
// `within_s` seconds. A failure exactly one period old no longer counts.
std::vector<const uint64_t*> login_block_list(const std::vector<uint64_t>& failures, uint64_t now, uint32_t within_s);
// The entries show mac address-table lists: static ones, and dynamic ones
// younger than the ageing time (the same test the switch forwards by).
std::vector<std::pair<const MacTableKey*, const MacEntry*>> mac_table_entries(const SwitchFabric& fabric,
                                                                              uint64_t now);
// Positions of the device's ports with these names; other names are skipped.
std::vector<std::size_t> channel_group_members(const Device& device, const std::vector<IfName>& names);
// Ports on copper or fibre.
std::vector<std::size_t> lldp_interface_list(const Device& device);

}  // namespace qmx
