// "meta.json": which format and program wrote a workspace file, and when.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "record/schema.h"

namespace qmx {

inline constexpr uint32_t kFormatVersion = 1;
inline constexpr std::string_view kAppVersion = "1.2.0";

struct Meta {
  uint32_t format_version = kFormatVersion;
  std::string app_version{kAppVersion};
  uint64_t created = 0;   // Unix seconds
  uint64_t modified = 0;  // Unix seconds of the save that wrote the file

  friend bool operator==(const Meta&, const Meta&) = default;
};

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::Meta> {
  using T = qmx::Meta;
  static constexpr std::string_view name = "Meta";
  static constexpr auto fields = std::make_tuple(
      rec::field("format_version", &T::format_version, rec::Required),
      rec::field("app_version", &T::app_version, rec::Required), rec::field("created", &T::created, rec::Required),
      rec::field("modified", &T::modified, rec::Required));
};
