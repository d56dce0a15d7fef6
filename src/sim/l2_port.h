// The switch-port part of a port or port-channel: mode, VLANs, spanning-tree
// and security settings, and the err-disabled state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "sim/channel_group.h"
#include "sim/port_security.h"
#include "sim/vlan_ranges.h"

namespace qmx {

// The dynamic modes negotiate trunking with the far-end switch port.
enum class SwitchportMode : uint8_t { DynamicAuto, DynamicDesirable, Access, Trunk };
inline constexpr std::array<std::string_view, 4> kSwitchportModeNames{"DynamicAuto", "DynamicDesirable",
                                                                      "Access", "Trunk"};
constexpr const auto& enum_names(SwitchportMode) { return kSwitchportModeNames; }

// Why a port was err-disabled.
enum class ErrCause : uint8_t { PsecureViolation, Bpduguard, DhcpRateLimit, ArpInspection };
inline constexpr std::array<std::string_view, 4> kErrCauseNames{"PsecureViolation", "Bpduguard",
                                                                "DhcpRateLimit", "ArpInspection"};
constexpr const auto& enum_names(ErrCause) { return kErrCauseNames; }

// A default L2Port is the switch port of a freshly built port.
struct L2Port {
  SwitchportMode mode = SwitchportMode::DynamicAuto;
  uint16_t access_vlan = 1;
  uint16_t native_vlan = 1;
  VlanRanges allowed = vlan_ranges::all();
  bool routed = false;
  bool nonegotiate = false;
  bool portfast = false;
  bool bpduguard = false;
  PortSecurity security;
  bool err_disabled = false;
  // None: the cost follows from the port speed.
  std::optional<uint32_t> stp_cost;
  uint8_t stp_priority = 128;
  std::optional<ChannelGroup> channel;
  std::optional<ErrCause> err_cause;
  bool snoop_trust = false;
  std::optional<uint32_t> snoop_rate;
  bool dai_trust = false;
  std::optional<uint32_t> dai_rate;
  bool guard_root = false;
  std::optional<uint16_t> voice_vlan;
  bool dot1q_encap = false;

  friend bool operator==(const L2Port&, const L2Port&) = default;
};

}  // namespace qmx
