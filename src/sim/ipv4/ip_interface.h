// Questions every part of the IPv4 data plane asks about a device's layer-3
// interfaces: whether one can pass traffic now (ip_interface_is_up in
// hooks.h is the one test used everywhere), its administrative state, speed,
// duplex, bandwidth and delay, whether an address is the device's own, and
// what the ARP cache holds. All of them read the records in place; a stale
// key, a device without a stack or an index past the end answers "no".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "sim/ipv4/arp.h"
#include "sim/ipv4/ip_stack.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// The device's stack; none for a stale key or a device without one.
const IpStack* ip_stack(const World& world, DeviceKey dev);
IpStack* ip_stack_mut(World& world, DeviceKey dev);
// The interface at `iface`, or none when the device or index does not exist.
const L3If* ip_interface(const World& world, DeviceKey dev, std::size_t iface);

// Administrative state as shown to the user.
bool interface_admin_up(const World& world, DeviceKey dev, std::size_t iface);

uint32_t port_speed_kbps(const World& world, DeviceKey dev, std::size_t port);
struct PortDuplex {
  bool full = true;
  bool automatic = true;  // negotiated rather than configured
  friend bool operator==(const PortDuplex&, const PortDuplex&) = default;
};
PortDuplex port_duplex(const World& world, DeviceKey dev, std::size_t port);
uint32_t interface_bandwidth_kbps(const World& world, DeviceKey dev, std::size_t iface);
uint32_t interface_delay_us(const World& world, DeviceKey dev, std::size_t iface);

// False only for a cabled serial port whose far end uses the other
// encapsulation (PPP against HDLC).
bool serial_encapsulation_matches(const World& world, DeviceKey dev, std::size_t port);

// Whether the device answers for the address: an up interface's address, a
// static NAT or pool address, or the virtual address of an HSRP group Active
// on an up interface.
bool is_own_ipv4_address(const World& world, DeviceKey dev, Ipv4Addr addr);

// 120 s on an end host, four hours elsewhere (µs).
uint64_t arp_lifetime(const IpStack& stack);
bool arp_entry_valid(const IpStack& stack, const ArpEntry& entry, uint64_t clock);
std::optional<MacAddr> arp_lookup(const World& world, DeviceKey dev, Ipv4Addr addr);
// The valid entries in address order.
std::vector<std::pair<Ipv4Addr, ArpEntry>> arp_table_rows(const World& world, DeviceKey dev);

// The first port from `pos` on that can carry the VLAN now (cabled, up,
// carrying the VLAN and forwarding in its tree); `pos` is left behind it.
std::optional<std::size_t> next_vlan_forwarding_port(const World& world, DeviceKey dev, std::size_t& pos,
                                                     uint16_t vlan);

// The subnet broadcast of an address, for prefixes below 31 (255.255.255.255
// for length 0); none for /31 and /32, which have no broadcast.
std::optional<Ipv4Addr> directed_broadcast(const Ipv4Cidr& cidr);
inline bool is_multicast(Ipv4Addr a) { return (a.value >> 28) == 0xE; }
inline constexpr Ipv4Addr kLimitedBroadcast{0xFFFF'FFFFu};

}  // namespace qmx
