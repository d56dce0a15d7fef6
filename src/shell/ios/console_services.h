// What the console session asks of the logging, login-security, AAA and
// configuration services. The console log is the device log of
// sim/device_log.h; the AAA login check lives in security/aaa_login.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "sim/devices/device.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// --- The device's console log ---

// The device's running message count: the number the newest entry carries.
uint64_t console_message_count(const World& world, DeviceKey dev);
// The texts of the entries numbered above `cursor` whose shown-on-console
// flag is set, oldest first.
std::vector<std::string> console_entries_after(const World& world, DeviceKey dev, uint64_t cursor);
// Records one log line ("%FAC-N-MNEMONIC: text") on the device.
void log_device_message(World& world, DeviceKey dev, std::string_view text, bool shown_on_console);
// The message with the device's clock prefix when service timestamps is on
// (the device log's own, sim/device_log.h).
std::string log_timestamp(const World& world, DeviceKey dev, std::string_view message);

// --- Logins ---

void login_succeeded(World& world, DeviceKey dev, std::string_view user, std::optional<Ipv4Addr> client,
                     uint16_t local_port);
void login_failed(World& world, DeviceKey dev, std::string_view user, std::optional<Ipv4Addr> client,
                  uint16_t local_port);
// Whether a typed password matches a stored one (hashed secrets included).
bool verify_password(std::string_view stored, std::string_view typed);

// --- AAA logins ---

enum class AaaOutcome : uint8_t { Refused, Accepted, Waiting };

// A login waiting for the AAA methods of its list to decide. `next` is the
// method being tried; a server method keeps the servers it has still to ask
// and the request job now out.
struct AaaLoginCheck {
  std::vector<AaaMethod> methods;
  std::size_t next = 0;
  std::string user;
  std::string password;
  bool vty = false;
  bool servers_listed = false;
  std::vector<std::pair<Ipv4Addr, std::string>> servers;
  std::optional<JobKey> job;
  bool operator==(const AaaLoginCheck&) const = default;
};

AaaLoginCheck start_aaa_login(World& world, DeviceKey dev, bool vty, std::string_view user,
                              std::string_view password);
AaaOutcome poll_aaa_login(AaaLoginCheck& check, World& world, DeviceKey dev);

// --- Configuration ---

// The running configuration as "show running-config" prints its body.
std::vector<std::string> render_running_config(const World& world, DeviceKey dev);

}  // namespace qmx
