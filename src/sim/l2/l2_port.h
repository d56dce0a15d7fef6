// The switch-port part of a port or port-channel: mode, VLANs, spanning-tree
// and security settings, and the err-disabled state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>

#include "record/schema.h"
#include "sim/l2/channel_group.h"
#include "sim/l2/port_security.h"
#include "sim/l2/vlan_ranges.h"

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

template <>
struct qmx::rec::Schema<qmx::SwitchportMode> {
  static constexpr std::string_view name = "SwitchportMode";
  static constexpr const auto& names = qmx::kSwitchportModeNames;
};

template <>
struct qmx::rec::Schema<qmx::ErrCause> {
  static constexpr std::string_view name = "ErrCause";
  static constexpr const auto& names = qmx::kErrCauseNames;
};

// The first twelve fields are always there (`stp_cost` as null or a number in
// the array form); the rest may be absent or left off the end of the array
// and then hold a new port's values.
template <>
struct qmx::rec::Schema<qmx::L2Port> {
  using T = qmx::L2Port;
  static constexpr std::string_view name = "L2Port";
  static constexpr auto fields = std::make_tuple(
      rec::field("mode", &T::mode, rec::Required), rec::field("access_vlan", &T::access_vlan, rec::Required),
      rec::field("native_vlan", &T::native_vlan, rec::Required),
      rec::field("allowed", &T::allowed, rec::Required), rec::field("routed", &T::routed, rec::Required),
      rec::field("nonegotiate", &T::nonegotiate, rec::Required),
      rec::field("portfast", &T::portfast, rec::Required),
      rec::field("bpduguard", &T::bpduguard, rec::Required),
      rec::field("security", &T::security, rec::Required),
      rec::field("err_disabled", &T::err_disabled, rec::Required),
      rec::field("stp_cost", &T::stp_cost, rec::Optional),
      rec::field("stp_priority", &T::stp_priority, rec::Required),
      rec::field("channel", &T::channel, rec::Defaulted),
      rec::field("err_cause", &T::err_cause, rec::Defaulted),
      rec::field("snoop_trust", &T::snoop_trust, rec::Defaulted),
      rec::field("snoop_rate", &T::snoop_rate, rec::Defaulted),
      rec::field("dai_trust", &T::dai_trust, rec::Defaulted),
      rec::field("dai_rate", &T::dai_rate, rec::Defaulted),
      rec::field("guard_root", &T::guard_root, rec::Defaulted),
      rec::field("voice_vlan", &T::voice_vlan, rec::Defaulted),
      rec::field("dot1q_encap", &T::dot1q_encap, rec::Defaulted));
};
