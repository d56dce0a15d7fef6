// Per-VLAN spanning tree: the election of root bridge, root port and port
// roles from the stored BPDUs, the BPDUs a switch sends, the port states
// advanced by the one-second tick, and the forwarding and learning
// permissions the switching code asks for. The kernel's entry points
// (stp_port_changed, stp_port_state, stp_hello_tick, stp_tick) are declared
// in hooks.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pdu/frame.h"
#include "sim/kernel/keys.h"
#include "sim/l2/l2_port.h"
#include "sim/l2/stp_records.h"

namespace qmx {

struct World;
struct Device;
struct Link;
struct PortRef;
struct Settings;
struct SwitchFabric;

// The timer values of the world's setting, in seconds.
struct StpTimers {
  uint16_t max_age = 20;
  uint16_t hello = 2;
  uint16_t forward_delay = 15;
  uint16_t rapid_delay = 3;
};
StpTimers stp_timers(const Settings& settings);

// The switch's own identifier for the VLAN: configured priority + VLAN id.
BridgeId stp_bridge_id(const Device& device, uint16_t vlan);
uint16_t stp_port_id(const L2Port& l2, std::size_t position);
// The settings a port takes part in spanning tree with (cost, port
// priority): an aggregated member runs as its port-channel, with the
// port-channel's own settings, never the member's.
const L2Port& stp_port_settings(const World& world, DeviceKey dev, std::size_t port);
bool stp_portfast_applies(const SwitchFabric& fabric, const L2Port& l2);

// VLANs up to 1001 of the database that some up port carries, ascending.
std::vector<uint16_t> stp_vlans(const World& world, DeviceKey dev);
// The ports taking part in the VLAN's tree, ascending.
std::vector<std::size_t> stp_ports(const World& world, DeviceKey dev, uint16_t vlan);
// Up ports carrying the VLAN, ascending.
std::vector<std::size_t> vlan_ports_up(const World& world, DeviceKey dev, uint16_t vlan);
uint32_t stp_port_cost(const World& world, DeviceKey dev, std::size_t port);
const StpInstance* stp_instance(const World& world, DeviceKey dev, uint16_t vlan);

// With `known_ports_only`, the ports the instance holds no record for are
// left out: they start when their link change is handled.
void stp_elect(World& world, DeviceKey dev, uint16_t vlan, bool known_ports_only = false);
// Elects the switch's instances again at once over the ports they already
// hold (after a setting the election reads changed); starts no port.
void stp_reelect(World& world, DeviceKey dev);
// After the speed a port's link runs at may have changed: both ends' costs
// follow it, so both switches elect again.
void stp_link_speed_changed(World& world, DeviceKey dev, std::size_t port);
void stp_send_bpdus(World& world, DeviceKey dev, uint16_t vlan);
// A BPDU accepted on switch port `port` (already the representative).
void stp_receive_bpdu(World& world, DeviceKey dev, std::size_t port, const Bpdu& bpdu);

bool stp_port_forwarding(const World& world, DeviceKey dev, std::size_t port, uint16_t vlan);
bool stp_port_learning(const World& world, DeviceKey dev, std::size_t port, uint16_t vlan);

// The permissions above for the ports of one VLAN on one switch, with the
// VLAN's instance found once: a flood asks them of every port. A port given
// here stands for itself or for its channel (a representative). Valid while
// the switch's spanning tree is unchanged.
class StpVlanView {
 public:
  StpVlanView(const World& world, DeviceKey dev, uint16_t vlan);
  bool forwarding(std::size_t rep) const;
  bool learning(std::size_t rep) const;

 private:
  // The port's record; `unrestricted` is set when spanning tree has no say
  // over the port.
  const StpPortInfo* record(std::size_t rep, bool& unrestricted) const;
  const Device* device_ = nullptr;
  bool unrestricted_ = true;  // spanning tree is off, or the device has none
  const StpInstance* instance_ = nullptr;
};
// Drops instances and port records that no longer apply.
void stp_port_states(World& world, DeviceKey dev);

// The link lights of many ports at once, as World::link_end_light gives
// them: a switch's spanning-tree records are read once, the first time one
// of its ports is asked for, where port by port every VLAN's instance would
// be searched for each. Valid while the world is unchanged.
class LinkLights {
 public:
  explicit LinkLights(const World& world);
  uint8_t of(const Link& link, const Device& end_device, PortRef end);

 private:
  static constexpr uint32_t kUnread = UINT32_MAX;
  const World& world_;
  std::vector<uint32_t> first_;  // by device slot: where its ports start in forwarding_
  std::vector<uint8_t> forwarding_;
};

}  // namespace qmx
