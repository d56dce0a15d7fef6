// The NTP part of the IOS-style configuration.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"

namespace qmx {

struct NtpConfig {
  std::vector<Ipv4Addr> servers;  // "ntp server <ip>", in configuration order
  // "ntp master [<stratum>]" (plain form: 8); none: not a master. A loaded
  // world may hold any u8, outside the command's 1..15.
  std::optional<uint8_t> master;
  bool update_calendar = false;
  friend bool operator==(const NtpConfig&, const NtpConfig&) = default;
};

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<NtpConfig> {
  using T = NtpConfig;
  static constexpr std::string_view name = "NtpConfig";
  static constexpr auto fields =
      std::make_tuple(field("servers", &T::servers, Required), field("master", &T::master, Optional),
                      field("update_calendar", &T::update_calendar, Required));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::NtpConfig);
