// HSRP settings of a routed interface (L3If::hsrp): the version, the groups
// and each group's tracked interfaces, plus each group's protocol state,
// which lives beside its settings but is never saved.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "pdu/udp_messages.h"
#include "record/schema.h"
#include "sim/devices/ifname.h"

namespace qmx {

// One "standby track <if> <decrement>".
struct HsrpTrack {
  IfName iface;
  // Taken off the group's priority (not below 0) while `iface` is down or
  // missing. The command gives 10 when no decrement is typed.
  uint8_t decrement = 10;

  friend bool operator==(const HsrpTrack&, const HsrpTrack&) = default;
};

// HsrpState is the message field's enumeration (pdu/udp_messages.h).

// Another router of the group as last heard in its messages.
struct HsrpPeer {
  // The message's IPv4 source address.
  Ipv4Addr addr;
  uint8_t priority = 0;
  // Seconds, as announced in the message.
  uint16_t hold = 0;
  // Simulated time (µs) the message arrived.
  uint64_t heard_at = 0;

  friend bool operator==(const HsrpPeer&, const HsrpPeer&) = default;
};

// One state change, kept so the device log can report it after the event.
struct HsrpStateChange {
  // The group's `state_changes` after this change.
  uint32_t count = 0;
  HsrpState from = HsrpState::Init;
  HsrpState to = HsrpState::Init;

  friend bool operator==(const HsrpStateChange&, const HsrpStateChange&) = default;
};

// How many state changes a group remembers; the oldest goes first.
inline constexpr std::size_t kHsrpHistoryLen = 16;

// One HSRP group of an interface. A group made by a "standby" command is
// disabled, has no address, priority 100, no preemption, hello 3 s, hold 10 s
// and no tracks. The ranges of the commands are not enforced here.
struct HsrpGroup {
  uint16_t group = 0;
  // None when "standby ip" was given without an address.
  std::optional<Ipv4Addr> ip;
  // Set by "standby ip"; the engine passes over a group that is not enabled.
  bool enabled = false;
  uint8_t priority = 100;
  bool preempt = false;
  // Seconds.
  uint16_t hello = 3;
  uint16_t hold = 10;
  std::vector<HsrpTrack> tracks;

  // runtime, not saved: a read or new group starts in Init with all of this
  // empty.
  HsrpState state = HsrpState::Init;
  // The routers last heard as active and as standby, and the best router heard
  // speaking.
  std::optional<HsrpPeer> active;
  std::optional<HsrpPeer> standby;
  std::optional<HsrpPeer> speaker;
  // The virtual address learned from a Standby or Active router's hello,
  // used while `ip` is none.
  std::optional<Ipv4Addr> learned_ip;
  // Simulated time (µs) this group last sent a Hello.
  std::optional<uint64_t> last_hello;
  // Simulated time (µs) of the last state change.
  uint64_t state_since = 0;
  uint32_t state_changes = 0;
  // At most kHsrpHistoryLen entries, oldest first.
  std::vector<HsrpStateChange> history;

  friend bool operator==(const HsrpGroup&, const HsrpGroup&) = default;
};

// L3If::hsrp. A new interface, and one saved without HSRP settings, has
// version 1 and no groups. Groups are kept in ascending group order by the
// commands; a loaded list keeps its stored order.
struct HsrpIf {
  // 2 selects version 2; any other value behaves as version 1.
  uint8_t version = 1;
  std::vector<HsrpGroup> groups;

  friend bool operator==(const HsrpIf&, const HsrpIf&) = default;
};

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<HsrpTrack> {
  static constexpr std::string_view name = "HsrpTrack";
  static constexpr auto fields = std::make_tuple(field("iface", &HsrpTrack::iface, Required),
                                                 field("decrement", &HsrpTrack::decrement, Required));
};

// The protocol state is not saved: a loaded group starts in Init.
template <>
struct Schema<HsrpGroup> {
  using T = HsrpGroup;
  static constexpr std::string_view name = "HsrpGroup";
  static constexpr auto fields =
      std::make_tuple(field("group", &T::group, Required), field("ip", &T::ip, Optional),
                      field("enabled", &T::enabled, Required), field("priority", &T::priority, Required),
                      field("preempt", &T::preempt, Required), field("hello", &T::hello, Required),
                      field("hold", &T::hold, Required), field("tracks", &T::tracks, Required));
};

template <>
struct Schema<HsrpIf> {
  static constexpr std::string_view name = "HsrpIf";
  static constexpr auto fields = std::make_tuple(field("version", &HsrpIf::version, Required),
                                                 field("groups", &HsrpIf::groups, Required));
};

}  // namespace qmx::rec
