// VTP settings of a switch and the state of its VLAN database.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pdu/addr.h"

namespace qmx {

enum class VtpMode : uint8_t { Server, Client, Transparent };
inline constexpr std::array<std::string_view, 3> kVtpModeNames{"Server", "Client", "Transparent"};
constexpr const auto& enum_names(VtpMode) { return kVtpModeNames; }

// A default VtpState is a new switch's: server mode, no domain, version 1.
struct VtpState {
  VtpMode mode = VtpMode::Server;
  std::string domain;
  std::string password;
  uint8_t version = 1;
  // Configuration revision of the VLAN database.
  uint32_t revision = 0;
  // The switch that changed the VLAN database last.
  Ipv4Addr updater;
  // Simulated time (µs) of the last change; none while it never changed.
  std::optional<uint64_t> modified_at;

  friend bool operator==(const VtpState&, const VtpState&) = default;
};

}  // namespace qmx
