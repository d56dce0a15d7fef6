// The syslog path: where a router or switch sends its log messages, and one
// message as a syslog server stores it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"

namespace qmx {

// A router's or switch's logging setup (`IosConfig.logging`). A message goes
// to every host when its severity digit is at most `trap`; 6 ("informational")
// is what a device starts with and what "no logging trap" restores.
struct LoggingConfig {
  std::vector<Ipv4Addr> hosts;
  uint8_t trap = 6;
  bool timestamps = false;

  friend bool operator==(const LoggingConfig&, const LoggingConfig&) = default;
};

// One message received by a server's syslog service. `time` is the receiving
// server's clock as "YYYY-MM-DD HH:MM:SS"; it is kept as text because a saved
// file may hold any layout and it is shown as stored.
struct SyslogEntry {
  std::string time;
  Ipv4Addr host;
  std::string message;

  friend bool operator==(const SyslogEntry&, const SyslogEntry&) = default;
};

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::LoggingConfig> {
  using T = qmx::LoggingConfig;
  static constexpr std::string_view name = "LoggingConfig";
  static constexpr auto fields = std::make_tuple(rec::field("hosts", &T::hosts, rec::Required),
                                                 rec::field("trap", &T::trap, rec::Required),
                                                 rec::field("timestamps", &T::timestamps, rec::Required));
};

template <>
struct qmx::rec::Schema<qmx::SyslogEntry> {
  using T = qmx::SyslogEntry;
  static constexpr std::string_view name = "SyslogEntry";
  static constexpr auto fields = std::make_tuple(rec::field("time", &T::time, rec::Required),
                                                 rec::field("host", &T::host, rec::Required),
                                                 rec::field("message", &T::message, rec::Required));
};
