// The syslog path: where a router or switch sends its log messages, and one
// message as a syslog server stores it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdu/addr.h"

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
