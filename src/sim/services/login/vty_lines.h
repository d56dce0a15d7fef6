// The vty lines of a device: each telnet or SSH login holds one from its
// connection to its close, the lowest free number first, and "show users"
// lists them with the user and the address the login came from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pdu/addr.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// "line vty 0 4": the lines a device offers.
inline constexpr uint8_t kVtyLineCount = 5;

struct VtyLine {
  uint8_t number = 0;
  // The client's end of the connection: the line is in use while it stands.
  JobKey connection;
  // The device's epoch when the line was taken; a reload frees every line.
  uint32_t life = 0;
  std::string user;
  Ipv4Addr location;
};

// Per device, not saved: an opened workspace has nobody logged in.
struct VtyLines {
  std::vector<VtyLine> lines;
  // The user last logged in at the console in this life of the device.
  std::string console_user;
  uint32_t console_life = 0;
  // Run-time bookkeeping, not part of the device's value.
  friend bool operator==(const VtyLines&, const VtyLines&) { return true; }
};

// The lines in use, by number.
std::vector<VtyLine> vty_lines_in_use(const World& world, DeviceKey dev);
// Takes the lowest free line for a login over `connection` from `location`;
// none when every line is in use.
std::optional<uint8_t> take_vty_line(World& world, DeviceKey dev, JobKey connection, Ipv4Addr location);
// The user a login on the line gave.
void name_vty_user(World& world, DeviceKey dev, uint8_t number, std::string user);
// The user a console login gave; empty before one in this life.
void name_console_user(World& world, DeviceKey dev, std::string user);
std::string console_user(const World& world, DeviceKey dev);

}  // namespace qmx
