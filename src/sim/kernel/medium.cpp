#include "sim/kernel/medium.h"

#include <cstddef>

namespace qmx {

std::string_view medium_name(Medium m) { return kMediumNames[static_cast<std::size_t>(m)]; }

std::optional<Medium> medium_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kMediumNames.size(); ++i) {
    if (kMediumNames[i] == name) return static_cast<Medium>(i);
  }
  return std::nullopt;
}

}  // namespace qmx
