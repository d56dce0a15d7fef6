// The EIGRP engine's operations beyond the hooks: the interfaces that run
// it, the successors the route table and the shows read, the router ID.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/kernel/keys.h"
#include "sim/routing/eigrp/eigrp_records.h"

namespace qmx {

struct World;

inline constexpr uint64_t kEigrpStuckInActive = 180'000'000;

// Distance of a path: the composite metric of its delay and bandwidth.
uint64_t eigrp_path_distance(const EigrpPath& path);
std::vector<std::size_t> eigrp_interface_positions(const World& world, DeviceKey dev);
// Up to four, by distance, stable; none while active or unreachable.
std::vector<EigrpPath> eigrp_successors(const EigrpTopologyEntry& entry, uint8_t variance);
std::vector<EigrpPath> eigrp_feasible_successors(const EigrpTopologyEntry& entry);
std::optional<Ipv4Addr> eigrp_router_id(World& world, DeviceKey dev);
void eigrp_neighbor_down(World& world, DeviceKey dev, Ipv4Addr addr, const char* reason);
void eigrp_recompute(World& world, DeviceKey dev);
// After the process of AS `asn` was removed: a goodbye out of each of the
// `adjacent` interfaces, those it had neighbours on.
void eigrp_process_removed(World& world, DeviceKey dev, uint16_t asn, const std::vector<IfName>& adjacent);

}  // namespace qmx
