// The DHCP server's pools and leases, and the DHCP client state of an IPv4
// stack.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "pdu/addr.h"

namespace qmx {

// "lease <days> [<hours> [<minutes>]]".
struct PoolLeaseTime {
  uint32_t days = 0;
  uint32_t hours = 0;
  uint32_t mins = 0;

  friend bool operator==(const PoolLeaseTime&, const PoolLeaseTime&) = default;
};
// "lease infinite".
struct PoolLeaseInfinite {
  friend bool operator==(const PoolLeaseInfinite&, const PoolLeaseInfinite&) = default;
};

// The lease time a pool was given on its command line.
using PoolLease = std::variant<PoolLeaseTime, PoolLeaseInfinite>;
inline constexpr std::array<std::string_view, 2> kPoolLeaseNames{"Time", "Infinite"};
constexpr const auto& variant_names(const PoolLease&) { return kPoolLeaseNames; }

// One address pool of the DHCP server ("ip dhcp pool <name>"). A new pool
// has only its name: every setting unset, both extra lists empty.
struct DhcpPool {
  std::string name;
  std::optional<Ipv4Cidr> network;
  std::optional<Ipv4Addr> default_router;
  std::optional<Ipv4Addr> dns;
  std::optional<std::string> domain;
  // None: hand out from the first host address of `network`.
  std::optional<Ipv4Addr> start;
  // None: 256 addresses from `start`.
  std::optional<uint32_t> max_users;
  // The wireless LAN controller handed out in option 43.
  std::optional<Ipv4Addr> wlc;
  // Further routers and DNS servers after the first, in configured order.
  std::vector<Ipv4Addr> more_routers;
  std::vector<Ipv4Addr> more_dns;
  std::optional<PoolLease> lease;

  friend bool operator==(const DhcpPool&, const DhcpPool&) = default;
};

// An address the server has offered (`bound` false) or bound to a client.
struct Lease {
  Ipv4Addr ip;
  MacAddr mac;
  // The `name` of the pool the address came from.
  std::string pool;
  // Simulated time in microseconds at which the lease lapses.
  uint64_t expires = 0;
  bool bound = false;

  friend bool operator==(const Lease&, const Lease&) = default;
};

// Where a DHCP client stands in its exchange.
enum class DhcpState { Idle, Selecting, Requesting, Bound, Failed };
inline constexpr std::array<std::string_view, 5> kDhcpStateNames{"Idle", "Selecting", "Requesting", "Bound",
                                                                 "Failed"};
constexpr const auto& enum_names(DhcpState) { return kDhcpStateNames; }

// The DHCP client of an IPv4 stack (`IpStack.dhcp_client`). A stopped client
// is this record's default: idle, interface 0, no offer, no server.
struct DhcpClient {
  DhcpState state = DhcpState::Idle;
  // Position of the client's interface in `IpStack.ifaces`.
  std::size_t iface = 0;
  uint32_t xid = 0;
  // The offered address and the offering server's identifier (0.0.0.0 when
  // the Offer carried none).
  std::optional<std::pair<Ipv4Addr, Ipv4Addr>> offer;
  // Discover repeats so far; the client gives up after the third.
  uint8_t tries = 0;
  // Server identifier of the Ack that bound the address.
  std::optional<Ipv4Addr> server;

  friend bool operator==(const DhcpClient&, const DhcpClient&) = default;
};

}  // namespace qmx
