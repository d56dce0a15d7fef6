// VTP settings of a switch and the state of its VLAN database.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"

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

template <>
struct qmx::rec::Schema<qmx::VtpMode> {
  static constexpr std::string_view name = "VtpMode";
  static constexpr const auto& names = qmx::kVtpModeNames;
};

// Every field has the new switch's value, so {} and [] read as a new switch.
template <>
struct qmx::rec::Schema<qmx::VtpState> {
  using T = qmx::VtpState;
  static constexpr std::string_view name = "VtpState";
  static constexpr bool record_default = true;
  static constexpr auto fields = std::make_tuple(rec::field("mode", &T::mode, rec::Defaulted),
                                                 rec::field("domain", &T::domain, rec::Defaulted),
                                                 rec::field("password", &T::password, rec::Defaulted),
                                                 rec::field("version", &T::version, rec::Defaulted),
                                                 rec::field("revision", &T::revision, rec::Defaulted),
                                                 rec::field("updater", &T::updater, rec::Defaulted),
                                                 rec::field("modified_at", &T::modified_at, rec::Defaulted));
};
