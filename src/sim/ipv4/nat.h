// Inside-source NAT: packets leaving an outside interface get their source
// translated (static, static port, from a pool, or overloaded on a pool or
// an interface address), packets arriving on one get their destination
// translated back; with the rows and counters the show commands print.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pdu/ipv4.h"
#include "sim/ipv4/nat_records.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// The static pairs, then the static port entries (both `configured`), then
// the translations made by traffic; empty without an IP stack.
std::vector<NatTranslation> nat_translation_rows(const World& world, DeviceKey dev);

// The port a new overload translation to global address `global` takes:
// `wanted` when no translation of that protocol uses it there, else the
// lowest free port from 1024 up; none when every one of those is taken.
std::optional<uint16_t> pat_port(const NatConfig& nat, Ipv4Addr global, NatProto proto, uint16_t wanted);

// start <= address <= end in numeric order.
constexpr bool address_in_range(Ipv4Addr address, Ipv4Addr start, Ipv4Addr end) {
  return start.value <= address.value && address.value <= end.value;
}

// The addresses a pool spans: 0 when its end lies below its start, and all
// 2^32 for 0.0.0.0 to 255.255.255.255, so it needs 64 bits.
constexpr uint64_t nat_pool_size(const NatPool& pool) {
  if (pool.end.value < pool.start.value) return 0;
  return uint64_t{pool.end.value} - pool.start.value + 1;
}

}  // namespace qmx
