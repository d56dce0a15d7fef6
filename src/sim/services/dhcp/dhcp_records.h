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
#include "pdu/addr_record.h"
#include "record/schema.h"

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
  // runtime, not saved: the transaction of the Discover an offer answers,
  // so that a copy of it (through a second relay) or its retry is answered
  // with the same offer; 0 once the offer is bound.
  uint32_t xid = 0;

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
  // runtime, not saved: a start found the interface unable to pass traffic
  // and a DhcpWait timer looks again; a reopened lab starts its clients over.
  bool waiting = false;
  // runtime, not saved: the link-local address being probed with ARP before
  // the client takes it, and how many candidates a neighbour already held.
  std::optional<Ipv4Addr> claiming = std::nullopt;
  uint8_t conflicts = 0;
  // runtime, not saved: the router of the Ack on a router or switch, which
  // takes it as its default route or gateway while the lease lasts; the
  // lease is not configuration, so it is kept apart from what is rendered
  // and saved (see dhcp_learned_router).
  std::optional<Ipv4Addr> router = std::nullopt;
  // runtime, not saved: the address the interface held from a server when
  // its device last restarted (or its lab was opened); the client asks for
  // it again until it is bound.
  std::optional<Ipv4Addr> previous = std::nullopt;
  // runtime, not saved: a renewal of the bound address ("ipconfig /renew")
  // is under way, and the Requests it has sent so far; 0 when none is. The
  // address stays in use while it asks.
  uint8_t renewing = 0;
  // runtime, not saved: the last renewal got no answer, so the client kept
  // its address and configuration as they were.
  bool renewal_unanswered = false;

  friend bool operator==(const DhcpClient&, const DhcpClient&) = default;
};

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::PoolLeaseTime> {
  using T = qmx::PoolLeaseTime;
  static constexpr auto fields = std::make_tuple(rec::field("days", &T::days, rec::Required),
                                                 rec::field("hours", &T::hours, rec::Required),
                                                 rec::field("mins", &T::mins, rec::Required));
};

template <>
struct qmx::rec::Schema<qmx::PoolLease> {
  static constexpr std::string_view name = "PoolLease";
  static constexpr auto variants =
      std::make_tuple(rec::struct_variant(kPoolLeaseNames[0]), rec::unit_variant(kPoolLeaseNames[1]));
};

// A file may stop after `max_users`: the option-43 address, the extra lists
// and the lease time came later and read as unset.
template <>
struct qmx::rec::Schema<qmx::DhcpPool> {
  using T = qmx::DhcpPool;
  static constexpr std::string_view name = "DhcpPool";
  static constexpr auto fields = std::make_tuple(
      rec::field("name", &T::name, rec::Required), rec::field("network", &T::network, rec::Optional),
      rec::field("default_router", &T::default_router, rec::Optional),
      rec::field("dns", &T::dns, rec::Optional), rec::field("domain", &T::domain, rec::Optional),
      rec::field("start", &T::start, rec::Optional), rec::field("max_users", &T::max_users, rec::Optional),
      rec::field("wlc", &T::wlc, rec::Defaulted),
      rec::field("more_routers", &T::more_routers, rec::Defaulted),
      rec::field("more_dns", &T::more_dns, rec::Defaulted), rec::field("lease", &T::lease, rec::Defaulted));
};

template <>
struct qmx::rec::Schema<qmx::Lease> {
  using T = qmx::Lease;
  static constexpr std::string_view name = "Lease";
  static constexpr auto fields = std::make_tuple(
      rec::field("ip", &T::ip, rec::Required), rec::field("mac", &T::mac, rec::Required),
      rec::field("pool", &T::pool, rec::Required), rec::field("expires", &T::expires, rec::Required),
      rec::field("bound", &T::bound, rec::Required));
};

template <>
struct qmx::rec::Schema<qmx::DhcpState> {
  static constexpr std::string_view name = "DhcpState";
  static constexpr auto names = kDhcpStateNames;
};

template <>
struct qmx::rec::Schema<qmx::DhcpClient> {
  using T = qmx::DhcpClient;
  static constexpr std::string_view name = "DhcpClient";
  static constexpr auto fields = std::make_tuple(
      rec::field("state", &T::state, rec::Required), rec::as_index(rec::field("iface", &T::iface, rec::Required)),
      rec::field("xid", &T::xid, rec::Required), rec::field("offer", &T::offer, rec::Optional),
      rec::field("tries", &T::tries, rec::Required), rec::field("server", &T::server, rec::Optional));
};

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::DhcpClient);
