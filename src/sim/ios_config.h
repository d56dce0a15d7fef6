// The IOS-style configuration of a router or switch: host name, secrets, the
// terminal lines, local users, SSH settings, the saved startup configuration and
// the nested LLDP, logging, NTP, AAA and login-security settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/aaa_records.h"
#include "sim/lldp_records.h"
#include "sim/logging_records.h"
#include "sim/login_security_records.h"
#include "sim/ntp_records.h"

namespace qmx {

// None: "no login"; Line: the line password is asked; Local: a local user's
// name and password are asked ("login local").
enum class LoginMode : uint8_t { None, Line, Local };
inline constexpr std::array<std::string_view, 3> kLoginModeNames{"None", "Line", "Local"};
constexpr const auto& enum_names(LoginMode) { return kLoginModeNames; }

// The settings of one terminal line.
struct LineConfig {
  // Clear text, compared as typed at login.
  std::optional<std::string> password;
  LoginMode login = LoginMode::None;
  // "transport input" keywords in the order given.
  std::vector<std::string> transport_input;
  // EXEC idle time-out as (minutes, seconds).
  std::optional<std::pair<uint32_t, uint32_t>> exec_timeout;
  bool logging_synchronous = false;
  // Access list applied to incoming sessions.
  std::optional<std::string> access_class;
  std::optional<uint8_t> privilege;
  std::optional<uint16_t> history_size;
  // AAA login method list named by "login authentication".
  std::optional<std::string> login_list;

  friend bool operator==(const LineConfig&, const LineConfig&) = default;
};

// One local user.
struct User {
  std::string name;
  uint8_t privilege = 1;
  // Clear text, or the hashed secret when is_secret is set.
  std::string password;
  bool is_secret = false;

  friend bool operator==(const User&, const User&) = default;
};

// A default IosConfig is the blank configuration a factory reset starts from;
// the device defaults then set the host name, the number of vty lines, domain
// lookup, CDP and the vty login by device kind.
struct IosConfig {
  std::string hostname;
  // Stored hashed.
  std::optional<std::string> enable_secret;
  std::optional<std::string> enable_password;
  bool service_password_encryption = false;
  std::optional<std::string> banner_motd;
  LineConfig console;
  LineConfig aux;
  // Shared by every vty line.
  LineConfig vty;
  // Lines 0 to vty_count - 1 exist.
  uint8_t vty_count = 0;
  // In the order added; a user made again moves to the end.
  std::vector<User> users;
  std::optional<std::string> domain_name;
  bool domain_lookup = false;
  // Key size in bits; none while no RSA key exists.
  std::optional<uint16_t> rsa_modulus;
  std::optional<uint8_t> ssh_version;
  std::optional<uint8_t> ssh_timeout;
  std::optional<uint8_t> ssh_retries;
  // Running-configuration lines joined by "\n", no line feed after the last.
  std::optional<std::string> startup_config;
  std::optional<uint8_t> min_password_length;
  bool cdp_run = false;
  LldpGlobal lldp;
  LoggingConfig logging;
  NtpConfig ntp;
  AaaConfig aaa;
  LoginSecurity login;
  // "no service dhcp": neither DHCP server nor relay runs.
  bool no_service_dhcp = false;

  friend bool operator==(const IosConfig&, const IosConfig&) = default;
};

}  // namespace qmx
