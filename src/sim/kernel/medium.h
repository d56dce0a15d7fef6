// The physical medium of a port. The order matters: code asks whether a
// medium comes before Console (a data port) or before Serial (Ethernet).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "record/schema.h"

namespace qmx {

enum class Medium {
  Copper,
  Fibre,
  Serial,
  Console,
  Rs232,
  Radio,
  Phone,
  Coaxial,
};

inline constexpr std::array<std::string_view, 8> kMediumNames = {
    "Copper", "Fibre", "Serial", "Console", "Rs232", "Radio", "Phone", "Coaxial",
};

// The media of the ports that are interfaces in `show` and the interface
// log: copper, fibre and serial.
constexpr bool is_network_medium(Medium m) { return m == Medium::Copper || m == Medium::Fibre || m == Medium::Serial; }

// The saved form: the variant name.
std::string_view medium_name(Medium m);
std::optional<Medium> medium_from_name(std::string_view name);

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::Medium> {
  static constexpr std::string_view name = "Medium";
  static constexpr const auto& names = qmx::kMediumNames;
};
