// Spanning-tree settings of a switch and the per-VLAN state the election keeps
// at run time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>

#include "pdu/frame.h"  // BridgeId
#include "record/schema.h"

namespace qmx {

inline constexpr uint16_t kDefaultBridgePriority = 32768;

enum class StpPortRole : uint8_t { Root, Designated, Alternate, Disabled };
inline constexpr std::array<std::string_view, 4> kStpPortRoleNames{"Root", "Designated", "Alternate",
                                                                   "Disabled"};
constexpr const auto& enum_names(StpPortRole) { return kStpPortRoleNames; }
// As "show spanning-tree" abbreviates them.
inline constexpr std::array<std::string_view, 4> kStpPortRoleShort{"Root", "Desg", "Altn", "Disb"};

enum class StpPortState : uint8_t { Blocking, Listening, Learning, Forwarding, Disabled };
inline constexpr std::array<std::string_view, 5> kStpPortStateNames{"Blocking", "Listening", "Learning",
                                                                    "Forwarding", "Disabled"};
constexpr const auto& enum_names(StpPortState) { return kStpPortStateNames; }
inline constexpr std::array<std::string_view, 5> kStpPortStateShort{"BLK", "LIS", "LRN", "FWD", "DIS"};

// The last BPDU stored for a port.
struct ReceivedBpdu {
  BridgeId root;
  // The sender's identifier.
  BridgeId bridge;
  uint64_t received_at = 0;
  // The sender's root path cost.
  uint32_t cost = 0;
  // The sender's port ID.
  uint16_t port_id = 0;
  // Seconds.
  uint16_t message_age = 0;

  friend bool operator==(const ReceivedBpdu&, const ReceivedBpdu&) = default;
};

struct StpPortInfo {
  std::optional<ReceivedBpdu> received;
  // Simulated time (µs) at which the port entered its current state.
  uint64_t since = 0;
  // Root guard holds the port blocked.
  bool root_inconsistent = false;
  // The trunk's two ends disagree on the native VLAN, one of them this
  // VLAN: the port is held blocked. `since` is when the block began.
  bool pvid_inconsistent = false;
  StpPortRole role = StpPortRole::Disabled;
  StpPortState state = StpPortState::Disabled;

  friend bool operator==(const StpPortInfo&, const StpPortInfo&) = default;
};

// One VLAN's spanning tree, rebuilt by every election.
struct StpInstance {
  // None on the root bridge.
  std::optional<std::size_t> root_port;
  BridgeId bridge_id;
  BridgeId root_id;
  // Keyed by port position.
  std::map<std::size_t, StpPortInfo> ports;
  // 0 on the root bridge.
  uint32_t root_cost = 0;

  friend bool operator==(const StpInstance&, const StpInstance&) = default;
};

// A default StpState is a new switch's: spanning tree on, every VLAN at 32768.
struct StpState {
  bool enabled = true;
  // Configured bridge priority by VLAN.
  std::map<uint16_t, uint16_t> priority;
  bool rapid = false;
  bool portfast_default = false;

  std::map<uint16_t, StpInstance> instances;  // runtime, not saved

  friend bool operator==(const StpState&, const StpState&) = default;
};

// The configured bridge priority of a VLAN; 32768 for a VLAN without one.
inline uint16_t stp_vlan_priority(const StpState& stp, uint16_t vlan) {
  const auto it = stp.priority.find(vlan);
  return it == stp.priority.end() ? kDefaultBridgePriority : it->second;
}

}  // namespace qmx

// Only the configuration is saved; the instances are rebuilt by the election.
template <>
struct qmx::rec::Schema<qmx::StpState> {
  using T = qmx::StpState;
  static constexpr std::string_view name = "StpState";
  static constexpr auto fields = std::make_tuple(
      rec::field("enabled", &T::enabled, rec::Required), rec::field("priority", &T::priority, rec::Required),
      rec::field("rapid", &T::rapid, rec::Defaulted),
      rec::field("portfast_default", &T::portfast_default, rec::Defaulted));
};
