// Moving between the firewall's modes, its host name and its enable
// password, and the policy map whose one effect is ICMP inspection.
#include <variant>

#include "shell/firewall/fw_commands.h"
#include "shell/ios/command_context.h"
#include "shell/ios/security/secrets.h"

namespace qmx {

FwResult fw_end(CommandContext& ctx) {
  ctx.session.mode = mode::PrivilegedExec{};
  return std::nullopt;
}

FwResult fw_exit(CommandContext& ctx) {
  CliMode& m = ctx.session.mode;
  if (std::holds_alternative<mode::GlobalConfig>(m)) {
    m = mode::PrivilegedExec{};
  } else if (std::holds_alternative<mode::PolicyMapClass>(m)) {
    m = mode::PolicyMap{};
  } else {
    m = mode::GlobalConfig{};
  }
  return std::nullopt;
}

// The appliance always asks, even with no password set; the engine then
// takes any answer.
FwResult fw_enable(CommandContext& ctx) {
  if (!std::holds_alternative<mode::UserExec>(ctx.session.mode)) return std::nullopt;
  ctx.session.login_state = login::EnablePassword{0};
  return std::nullopt;
}

FwResult fw_configure_terminal(CommandContext& ctx) {
  ctx.session.mode = mode::GlobalConfig{};
  return std::nullopt;
}

FwResult fw_hostname(CommandContext& ctx) {
  ctx.device_mut().ios.hostname = ctx.no ? "firewall" : ctx.args.word_arg(0);
  return std::nullopt;
}

// The password is kept only as its salted hash; the running configuration
// shows the hash with "encrypted", which replays through the next row.
FwResult fw_enable_password(CommandContext& ctx) {
  IosConfig& ios = ctx.device_mut().ios;
  ios.enable_password.reset();
  ios.enable_secret.reset();
  if (ctx.no) return std::nullopt;
  const uint32_t random = ctx.world.rand_u32();
  ctx.device_mut().ios.enable_secret = type5_hash(ctx.args.word_arg(0), random);
  return std::nullopt;
}

FwResult fw_enable_password_encrypted(CommandContext& ctx) {
  IosConfig& ios = ctx.device_mut().ios;
  ios.enable_password.reset();
  ios.enable_secret.reset();
  if (!ctx.no) ios.enable_secret = ctx.args.word_arg(0);
  return std::nullopt;
}

FwResult fw_policy_map(CommandContext& ctx) {
  ctx.session.mode = mode::PolicyMap{};
  return std::nullopt;
}

FwResult fw_class(CommandContext& ctx) {
  ctx.session.mode = mode::PolicyMapClass{};
  return std::nullopt;
}

FwResult fw_inspect_icmp(CommandContext& ctx) {
  ctx.device_mut().firewall.inspect_icmp = !ctx.no;
  return std::nullopt;
}

FwResult fw_inspect_other(CommandContext&) { return std::nullopt; }

}  // namespace qmx
