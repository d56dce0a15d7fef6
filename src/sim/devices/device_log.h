// The device log: every IOS-style message of a router or switch is stamped,
// kept in the device's buffer for the consoles and "show logging", and
// queued for the logging hosts; after each step the queue leaves as syslog
// datagrams. log_device_message, log_state_changes and send_queued_syslog
// (hooks.h) are the entries the rest of the simulation calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// The message with the device clock in front when timestamps are on:
// "*Mar  1 00:02:05.123: %LINK-...". The "*" marks a clock that is neither
// NTP-synchronised nor an NTP master.
std::string log_timestamp(const World& world, DeviceKey dev, std::string_view text);
// The digit after the facility of "%FAC-N-MNEMONIC", when below 8; else 6.
uint8_t log_severity(std::string_view text);

// The `seq` of the device's newest message; 0 for a stale key.
uint64_t device_log_count(const World& world, DeviceKey dev);
// The texts of the console messages numbered above `seq`, oldest first.
std::vector<std::string> device_log_console_after(const World& world, DeviceKey dev, uint64_t seq);

}  // namespace qmx
