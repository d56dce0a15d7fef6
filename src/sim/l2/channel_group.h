// EtherChannel membership of one switch port ("channel-group N mode M").
// Kept apart from the port-channel record because the switch-port record holds
// a membership while a port-channel holds a switch-port record.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "record/schema.h"

namespace qmx {

// On joins without negotiation; Active/Passive negotiate with LACP,
// Desirable/Auto with PAgP.
enum class ChannelMode : uint8_t { On, Active, Passive, Desirable, Auto };
inline constexpr std::array<std::string_view, 5> kChannelModeNames{"On", "Active", "Passive", "Desirable",
                                                                   "Auto"};
constexpr const auto& enum_names(ChannelMode) { return kChannelModeNames; }

struct ChannelGroup {
  // The channel-group number, which is also the number of the port-channel.
  uint16_t id = 0;
  ChannelMode mode = ChannelMode::On;

  friend bool operator==(const ChannelGroup&, const ChannelGroup&) = default;
};

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::ChannelMode> {
  static constexpr std::string_view name = "ChannelMode";
  static constexpr const auto& names = qmx::kChannelModeNames;
};

template <>
struct qmx::rec::Schema<qmx::ChannelGroup> {
  using T = qmx::ChannelGroup;
  static constexpr std::string_view name = "ChannelGroup";
  static constexpr auto fields =
      std::make_tuple(rec::field("id", &T::id, rec::Required), rec::field("mode", &T::mode, rec::Required));
};
