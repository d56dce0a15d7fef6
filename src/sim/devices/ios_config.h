// The IOS-style configuration of a router or switch: host name, secrets, the
// terminal lines, local users, SSH settings, the saved startup configuration and
// the nested LLDP, logging, NTP, AAA and login-security settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "record/schema.h"
#include "sim/services/login/aaa_records.h"
#include "sim/l2/lldp_records.h"
#include "sim/services/logging_records.h"
#include "sim/services/login/login_security_records.h"
#include "sim/services/ntp/ntp_records.h"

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
  // Key size in bits; none while no RSA key exists. The key is kept apart
  // from the configuration: a reload keeps it, "crypto key zeroize rsa"
  // removes it.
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

template <>
struct qmx::rec::Schema<qmx::LoginMode> {
  static constexpr std::string_view name = "LoginMode";
  static constexpr const auto& names = qmx::kLoginModeNames;
};

// The array form may stop after `access_class`; the last three fields then
// read as none.
template <>
struct qmx::rec::Schema<qmx::LineConfig> {
  using T = qmx::LineConfig;
  static constexpr std::string_view name = "LineConfig";
  static constexpr auto fields = std::make_tuple(
      rec::field("password", &T::password, rec::Optional), rec::field("login", &T::login, rec::Required),
      rec::field("transport_input", &T::transport_input, rec::Required),
      rec::field("exec_timeout", &T::exec_timeout, rec::Optional),
      rec::field("logging_synchronous", &T::logging_synchronous, rec::Required),
      rec::field("access_class", &T::access_class, rec::Optional),
      rec::field("privilege", &T::privilege, rec::Defaulted),
      rec::field("history_size", &T::history_size, rec::Defaulted),
      rec::field("login_list", &T::login_list, rec::Defaulted));
};

template <>
struct qmx::rec::Schema<qmx::User> {
  using T = qmx::User;
  static constexpr std::string_view name = "User";
  static constexpr auto fields = std::make_tuple(rec::field("name", &T::name, rec::Required),
                                                 rec::field("privilege", &T::privilege, rec::Required),
                                                 rec::field("password", &T::password, rec::Required),
                                                 rec::field("is_secret", &T::is_secret, rec::Required));
};

// The defaulted fields may be absent, or left off the end of the array, and
// then hold a blank configuration's values (none for the two SSH settings).
// Every other field must be there, optional values included in the array
// form. A present null is refused wherever the member is not optional.
template <>
struct qmx::rec::Schema<qmx::IosConfig> {
  using T = qmx::IosConfig;
  static constexpr std::string_view name = "IosConfig";
  static constexpr auto fields = std::make_tuple(
      rec::field("hostname", &T::hostname, rec::Required),
      rec::field("enable_secret", &T::enable_secret, rec::Optional),
      rec::field("enable_password", &T::enable_password, rec::Optional),
      rec::field("service_password_encryption", &T::service_password_encryption, rec::Required),
      rec::field("banner_motd", &T::banner_motd, rec::Optional),
      rec::field("console", &T::console, rec::Required), rec::field("aux", &T::aux, rec::Defaulted),
      rec::field("vty", &T::vty, rec::Required), rec::field("vty_count", &T::vty_count, rec::Required),
      rec::field("users", &T::users, rec::Required),
      rec::field("domain_name", &T::domain_name, rec::Optional),
      rec::field("domain_lookup", &T::domain_lookup, rec::Required),
      rec::field("rsa_modulus", &T::rsa_modulus, rec::Optional),
      rec::field("ssh_version", &T::ssh_version, rec::Optional),
      rec::field("ssh_timeout", &T::ssh_timeout, rec::Defaulted),
      rec::field("ssh_retries", &T::ssh_retries, rec::Defaulted),
      rec::field("startup_config", &T::startup_config, rec::Optional),
      rec::field("min_password_length", &T::min_password_length, rec::Optional),
      rec::field("cdp_run", &T::cdp_run, rec::Required), rec::field("lldp", &T::lldp, rec::Defaulted),
      rec::field("logging", &T::logging, rec::Defaulted), rec::field("ntp", &T::ntp, rec::Defaulted),
      rec::field("aaa", &T::aaa, rec::Defaulted), rec::field("login", &T::login, rec::Defaulted),
      rec::field("no_service_dhcp", &T::no_service_dhcp, rec::Defaulted));
};

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::IosConfig);
