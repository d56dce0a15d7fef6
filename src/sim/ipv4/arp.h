// The ARP cache entries of an IP stack and the packets waiting for their next
// hop's MAC address to be resolved.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "pdu/ipv4.h"
#include "record/schema.h"

namespace qmx {

// The value of one cache entry; the key is the IPv4 address. An entry is
// valid while static or younger than the ARP lifetime (120 s on a host,
// four hours elsewhere). Aged entries stay in the map until relearned;
// lookups and listings pass over them.
struct ArpEntry {
  MacAddr mac;
  std::size_t iface = 0;   // position in `ifaces` when learned
  uint64_t learned = 0;    // simulated microseconds of learning or last refresh
  bool is_static = false;  // never expires, never changed by learning
  friend bool operator==(const ArpEntry&, const ArpEntry&) = default;
};

// A packet queued for address resolution, as it will be sent (outbound
// access list and NAT already applied).
struct Pending {
  std::size_t iface = 0;  // the interface it leaves by
  Ipv4Addr next_hop;      // the address being resolved
  Ipv4Packet pkt;
  uint64_t since = 0;  // simulated microseconds when queued
  friend bool operator==(const Pending&, const Pending&) = default;
};

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<ArpEntry> {
  using T = ArpEntry;
  static constexpr std::string_view name = "ArpEntry";
  static constexpr auto fields =
      std::make_tuple(field("mac", &T::mac, Required), as_index(field("iface", &T::iface, Required)),
                      field("learned", &T::learned, Required), field("is_static", &T::is_static, Required));
};

template <>
struct Schema<Pending> {
  using T = Pending;
  static constexpr std::string_view name = "Pending";
  static constexpr auto fields =
      std::make_tuple(as_index(field("iface", &T::iface, Required)), field("next_hop", &T::next_hop, Required),
                      field("pkt", &T::pkt, Required), field("since", &T::since, Required));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::ArpEntry);
QMX_RECORD_EXTERN(qmx::Pending);
