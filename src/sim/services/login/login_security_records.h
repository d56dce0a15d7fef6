// Login protection of a router or switch: the "login block-for" rule, the
// access list exempt from quiet mode, and the failure/success log switches.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "record/schema.h"

namespace qmx {

// "login block-for <block> attempts <attempts> within <within>". The command
// accepts 1..65535 for each number, but a saved world may hold any u32,
// including 0, so the login code must cope with the whole range.
struct BlockFor {
  uint32_t block = 0;     // seconds of quiet mode once the rule fires
  uint32_t attempts = 0;  // failed logins that fire the rule
  uint32_t within = 0;    // seconds of the window in which failures count
  friend bool operator==(const BlockFor&, const BlockFor&) = default;
};

struct LoginSecurity {
  std::optional<BlockFor> block;         // none: failures never start quiet mode
  std::optional<std::string> quiet_acl;  // none: the log names "sl_def_acl"
  bool on_failure_log = false;
  bool on_success_log = false;
  friend bool operator==(const LoginSecurity&, const LoginSecurity&) = default;
};

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<BlockFor> {
  using T = BlockFor;
  static constexpr std::string_view name = "BlockFor";
  static constexpr auto fields =
      std::make_tuple(field("block", &T::block, Required), field("attempts", &T::attempts, Required),
                      field("within", &T::within, Required));
};

template <>
struct Schema<LoginSecurity> {
  using T = LoginSecurity;
  static constexpr std::string_view name = "LoginSecurity";
  static constexpr auto fields =
      std::make_tuple(field("block", &T::block, Optional), field("quiet_acl", &T::quiet_acl, Optional),
                      field("on_failure_log", &T::on_failure_log, Required),
                      field("on_success_log", &T::on_success_log, Required));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::LoginSecurity);
