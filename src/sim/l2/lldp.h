// Neighbour discovery as computed from the cabling (no frames): the common
// neighbour list behind CDP and LLDP, and the LLDP rows after its filters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "pdu/addr.h"
#include "sim/devices/ifname.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

struct NetworkNeighbour {
  std::size_t local_port = 0;
  DeviceKey device;
  std::size_t far_port = 0;
  friend bool operator==(const NetworkNeighbour&, const NetworkNeighbour&) = default;
};

struct LldpNeighbor {
  std::string system_name;
  IfName port;
  std::string port_description;
  // "R", "B,R" or "B".
  std::string capabilities;
  std::optional<Ipv4Addr> management;
  std::string model;
  uint16_t holdtime = 0;
  MacAddr chassis;
  std::size_t local_port = 0;
  friend bool operator==(const LldpNeighbor&, const LldpNeighbor&) = default;
};

// Switches and routers at the far end of the device's up links, by local port.
std::vector<NetworkNeighbour> network_neighbours(const World& world, DeviceKey dev);
// The same neighbours handed one by one to `fn`, in the same order, without
// building the list: for the checks that run after every event.
void each_network_neighbour(const World& world, DeviceKey dev, void (*fn)(void*, const NetworkNeighbour&),
                            void* context);
// The same walk over a world that may be written keeps the device's cabled
// ports between calls and visits only those.
void each_network_neighbour(World& world, DeviceKey dev, void (*fn)(void*, const NetworkNeighbour&), void* context);
template <typename W, typename Fn>
  requires std::is_same_v<std::remove_const_t<W>, World>
void each_network_neighbour(W& world, DeviceKey dev, Fn&& fn) {
  each_network_neighbour(
      world, dev, [](void* c, const NetworkNeighbour& n) { (*static_cast<std::remove_reference_t<Fn>*>(c))(n); },
      &fn);
}
std::vector<LldpNeighbor> lldp_neighbors(const World& world, DeviceKey dev);

}  // namespace qmx
