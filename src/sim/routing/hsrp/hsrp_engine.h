// The HSRP engine's operations beyond the entry points of sim/hooks.h: state
// changes, the effective priority, ranking and the status rows the show
// commands print.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdu/addr.h"
#include "sim/kernel/keys.h"
#include "sim/routing/hsrp/hsrp_records.h"

namespace qmx {

struct World;
struct IpStack;

// The group of that number, created with the defaults (and the list kept in
// group order) when missing.
HsrpGroup& hsrp_group_entry(HsrpIf& hsrp, uint16_t group);

std::string_view hsrp_state_word(HsrpState state);
MacAddr hsrp_group_virtual_mac(uint8_t version, uint16_t group);

// The hello and hold times the engine runs with. A saved hello of 0 counts
// as 1 s and a hold not above the hello as hello + 1 s, so a standby router
// never forgets a live active router between two of its hellos.
uint16_t hsrp_hello_time(const HsrpGroup& g);
uint16_t hsrp_hold_time(const HsrpGroup& g);

// An Active router about to leave (its interface shut, its group removed,
// the device reloading) says so first, so that the Standby router takes over
// at once rather than after the hold time. Sends a Resign for every Active
// group of the interface (only group `only` when given; of every interface
// for the whole device) while the interface can still send.
void hsrp_resign(World& world, DeviceKey dev, std::size_t iface, std::optional<uint16_t> only = std::nullopt);
void hsrp_resign_all(World& world, DeviceKey dev);

void hsrp_set_state(World& world, DeviceKey dev, std::size_t iface, std::size_t group, HsrpState state);
uint8_t hsrp_effective_priority(const World& world, DeviceKey dev, std::size_t iface, std::size_t group);
bool hsrp_outranks(Ipv4Addr src, uint8_t priority, Ipv4Addr recorded, uint8_t recorded_priority);
// Whether the named tracked interface exists on the stack and is up.
bool hsrp_track_up(const World& world, DeviceKey dev, const IfName& name);

struct HsrpTrackStatus {
  IfName iface;
  uint8_t decrement = 0;
  bool up = false;
};

struct HsrpStatusRow {
  std::size_t iface = 0;
  IfName iface_name;
  HsrpGroup group;
  uint8_t version = 1;
  std::optional<Ipv4Cidr> address;
  uint8_t priority = 0;  // effective
  std::vector<HsrpTrackStatus> tracks;
};

std::vector<HsrpStatusRow> hsrp_status_rows(const World& world, DeviceKey dev);

}  // namespace qmx
