// Port security of one switch port: the settings of "switchport port-security"
// and the violation state the switching engine keeps beside them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"

namespace qmx {

// What a frame from one address too many does to the port.
enum class Violation : uint8_t { Shutdown, Restrict, Protect };
inline constexpr std::array<std::string_view, 3> kViolationNames{"Shutdown", "Restrict", "Protect"};
constexpr const auto& enum_names(Violation) { return kViolationNames; }

struct PortSecurity {
  bool enabled = false;
  uint32_t maximum = 1;
  Violation violation = Violation::Shutdown;
  bool sticky = false;
  std::vector<MacAddr> static_macs;
  std::vector<MacAddr> sticky_macs;
  uint32_t violations = 0;
  // Source address and VLAN of the frame behind the last violation.
  std::optional<std::pair<MacAddr, uint16_t>> last_source;

  friend bool operator==(const PortSecurity&, const PortSecurity&) = default;
};

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::Violation> {
  static constexpr std::string_view name = "Violation";
  static constexpr const auto& names = qmx::kViolationNames;
};

// The array form holds all eight fields, `last_source` as null or a pair.
template <>
struct qmx::rec::Schema<qmx::PortSecurity> {
  using T = qmx::PortSecurity;
  static constexpr std::string_view name = "PortSecurity";
  static constexpr auto fields = std::make_tuple(
      rec::field("enabled", &T::enabled, rec::Required), rec::field("maximum", &T::maximum, rec::Required),
      rec::field("violation", &T::violation, rec::Required), rec::field("sticky", &T::sticky, rec::Required),
      rec::field("static_macs", &T::static_macs, rec::Required),
      rec::field("sticky_macs", &T::sticky_macs, rec::Required),
      rec::field("violations", &T::violations, rec::Required),
      rec::field("last_source", &T::last_source, rec::Optional));
};
