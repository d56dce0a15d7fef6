// IPv6 configuration of a device: the IPv6 part of each routed interface
// (L3If::v6) and of the IP stack (IpStack::v6), and the IPv6 stack's own
// run-time state (neighbour cache, learned router, DHCPv6 client), which is
// kept beside the stack's settings but never saved.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "pdu/ipv6.h"
#include "record/schema.h"
#include "sim/devices/ifname.h"

namespace qmx {

// How an address came to the interface. Only Slaac addresses are replaced by
// router advertisements and only Dhcp addresses are removed by the DHCPv6
// client.
enum class V6Kind : uint8_t {
  Manual,
  Eui64,
  Slaac,
  Dhcp,
};
inline constexpr std::array<std::string_view, 4> kV6KindNames{"Manual", "Eui64", "Slaac", "Dhcp"};

struct V6Addr {
  Ipv6Cidr cidr;
  V6Kind kind = V6Kind::Manual;

  friend bool operator==(const V6Addr&, const V6Addr&) = default;
};

// L3If::v6. A new interface has IPv6 off and nothing configured.
struct V6If {
  // "ipv6 enable".
  bool enabled = false;
  // In the order they were entered or learned.
  std::vector<V6Addr> addrs;
  // "ipv6 address <v6> link-local"; none means the derived one is used.
  std::optional<Ipv6Addr> link_local;
  // Stateless autoconfiguration ("ipv6 address autoconfig", or a host set to
  // automatic).
  bool autoconfig = false;
  // A host set to obtain its address by DHCPv6.
  bool dhcp6 = false;
  // "ipv6 dhcp server <pool>".
  std::optional<std::string> dhcp6_server;
  // The M, O and inverted A flags of this interface's router advertisements.
  bool nd_managed = false;
  bool nd_other = false;
  bool nd_no_autoconfig = false;

  friend bool operator==(const V6If&, const V6If&) = default;
};

// "ipv6 route <v6p> ...": at least one of `next_hop` and `iface` is given by
// the command; a prefix length of 0 is the IPv6 default route.
struct V6Static {
  Ipv6Cidr prefix;
  std::optional<Ipv6Addr> next_hop;
  std::optional<IfName> iface;
  // Administrative distance; 1 unless typed.
  uint8_t ad = 1;

  friend bool operator==(const V6Static&, const V6Static&) = default;
};

// The default router learned from a Router Advertisement.
struct LearnedRouter6 {
  Ipv6Addr addr;
  // Position in IpStack::ifaces.
  std::size_t iface = 0;

  friend bool operator==(const LearnedRouter6&, const LearnedRouter6&) = default;
};

// Where a neighbour is: its address on one interface. A link-local address
// means something only on its own link, so two links may each have a
// neighbour of the same address.
struct NeighborKey6 {
  Ipv6Addr addr;
  // Position in IpStack::ifaces.
  std::size_t iface = 0;

  // By address as a 128-bit big-endian number, then by interface.
  friend auto operator<=>(const NeighborKey6&, const NeighborKey6&) = default;
  friend bool operator==(const NeighborKey6&, const NeighborKey6&) = default;
};

// One neighbour-cache entry; a new answer on the same interface overwrites
// it and entries never expire.
struct NeighborEntry6 {
  // Simulated time (µs) the entry was learned.
  uint64_t learned = 0;
  MacAddr mac;
  bool router = false;

  friend bool operator==(const NeighborEntry6&, const NeighborEntry6&) = default;
};

// Stored as their number (Idle 0 .. GaveUp 6).
enum class Dhcp6ClientPhase : uint8_t {
  Idle,
  Soliciting,
  Requesting,
  InformationRequesting,
  Bound,
  Informed,
  GaveUp,
};
inline constexpr std::array<std::string_view, 7> kDhcp6ClientPhaseNames{
    "Idle", "Soliciting", "Requesting", "InformationRequesting", "Bound", "Informed", "GaveUp"};

// The server that answered the client's SOLICIT.
struct Dhcp6ServerRef {
  MacAddr mac;
  // The ADVERTISE's source address.
  Ipv6Addr addr;

  friend bool operator==(const Dhcp6ServerRef&, const Dhcp6ServerRef&) = default;
};

// A device's one DHCPv6 client; starting it on another interface takes it
// over from the first.
struct Dhcp6ClientState {
  // Position in IpStack::ifaces of the interface the client runs on.
  std::size_t iface = 0;
  // 24-bit transaction id.
  uint32_t xid = 0;
  // The address offered in the server's ADVERTISE.
  std::optional<Ipv6Cidr> offered;
  std::optional<Dhcp6ServerRef> server;
  Dhcp6ClientPhase phase = Dhcp6ClientPhase::Idle;
  // Retransmissions so far.
  uint8_t tries = 0;
  // Learned DNS servers and domain; kept across restarts of the client.
  std::vector<Ipv6Addr> dns;
  std::optional<std::string> domain;

  friend bool operator==(const Dhcp6ClientState&, const Dhcp6ClientState&) = default;
};

// A packet waiting for its next hop's link-layer address.
struct WaitingPacket6 {
  Ipv6Addr next_hop;
  // Position in IpStack::ifaces of the interface it leaves by.
  std::size_t iface = 0;
  Ipv6Packet packet;
  // Simulated time (µs) it was queued; it is dropped 3 s later.
  uint64_t since = 0;

  friend bool operator==(const WaitingPacket6&, const WaitingPacket6&) = default;
};

// IpStack::v6.
struct V6Stack {
  // "ipv6 unicast-routing"; with IpStack::host unset the device routes IPv6.
  bool unicast_routing = false;
  // In the order the commands added them.
  std::vector<V6Static> statics;
  // A host's configured IPv6 default gateway.
  std::optional<Ipv6Addr> gateway;

  // runtime, not saved: a read or new stack has no learned router, an empty
  // neighbour cache and wait queue and an idle DHCPv6 client.
  std::optional<LearnedRouter6> learned_router;
  // One entry per address and interface.
  std::map<NeighborKey6, NeighborEntry6> neighbors;
  Dhcp6ClientState dhcp6_client;
  // Queueing order.
  std::vector<WaitingPacket6> waiting;

  friend bool operator==(const V6Stack&, const V6Stack&) = default;
};

// Interface positions have changed: `moved` gives an interface's new
// position, or none when it is gone, and its neighbours with it.
template <typename Moved>
void move_neighbor_interfaces6(std::map<NeighborKey6, NeighborEntry6>& cache, const Moved& moved) {
  std::map<NeighborKey6, NeighborEntry6> out;
  for (auto& [key, entry] : cache)
    if (const std::optional<std::size_t> to = moved(key.iface)) out.emplace(NeighborKey6{key.addr, *to}, entry);
  cache = std::move(out);
}

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<V6Kind> {
  static constexpr std::string_view name = "V6Kind";
  static constexpr const auto& names = kV6KindNames;
};

template <>
struct Schema<V6Addr> {
  static constexpr std::string_view name = "V6Addr";
  static constexpr auto fields =
      std::make_tuple(field("cidr", &V6Addr::cidr, Required), field("kind", &V6Addr::kind, Required));
};

// The DHCPv6 and ND settings may be left off the end of the array form.
template <>
struct Schema<V6If> {
  using T = V6If;
  static constexpr std::string_view name = "V6If";
  static constexpr auto fields = std::make_tuple(
      field("enabled", &T::enabled, Required), field("addrs", &T::addrs, Required),
      field("link_local", &T::link_local, Optional), field("autoconfig", &T::autoconfig, Required),
      field("dhcp6", &T::dhcp6, Defaulted), field("dhcp6_server", &T::dhcp6_server, Defaulted),
      field("nd_managed", &T::nd_managed, Defaulted), field("nd_other", &T::nd_other, Defaulted),
      field("nd_no_autoconfig", &T::nd_no_autoconfig, Defaulted));
};

// An absent `ad` is 1, the member's initialiser.
template <>
struct Schema<V6Static> {
  using T = V6Static;
  static constexpr std::string_view name = "V6Static";
  static constexpr auto fields =
      std::make_tuple(field("prefix", &T::prefix, Required), field("next_hop", &T::next_hop, Optional),
                      field("iface", &T::iface, Optional), field("ad", &T::ad, Defaulted));
};

// The neighbour cache, learned router and DHCPv6 client are not saved.
template <>
struct Schema<V6Stack> {
  using T = V6Stack;
  static constexpr std::string_view name = "V6Stack";
  static constexpr auto fields =
      std::make_tuple(field("unicast_routing", &T::unicast_routing, Required),
                      field("statics", &T::statics, Required), field("gateway", &T::gateway, Optional));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::V6Stack);
