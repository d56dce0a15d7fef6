// The line login settings, login blocking's global commands, and the login
// reports the console hands to login blocking.
#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/config/config_commands.h"
#include "shell/ios/console_services.h"
#include "shell/ios/security/secrets.h"
#include "shell/ios/security/security_commands.h"
#include "sim/services/login/login_block.h"

namespace qmx {

void login_succeeded(World& world, DeviceKey dev, std::string_view user, std::optional<Ipv4Addr> client,
                     uint16_t local_port) {
  record_login_success(world, dev, user, client, local_port);
}

void login_failed(World& world, DeviceKey dev, std::string_view user, std::optional<Ipv4Addr> client,
                  uint16_t local_port) {
  record_login_failure(world, dev, user, client, local_port);
}

// The length check runs on the clear text, after a type 7 argument has been decoded. A parse error
// or a refusal returns before the assignment, so the old password stays.
std::optional<std::string> line_password(CommandContext& ctx) {
  if (ctx.no) {
    current_line_config(ctx).password.reset();
    return std::nullopt;
  }
  auto parsed = parse_password_argument(ctx.args.line_arg(), AllowType5::No);
  if (auto* error = std::get_if<std::string>(&parsed)) return *error;
  std::string clear = std::move(std::get<PasswordArgument>(parsed).text);
  if (auto refused = password_too_short(ctx, clear)) return refused;
  current_line_config(ctx).password = std::move(clear);
  return std::nullopt;
}

std::optional<std::string> line_login(CommandContext& ctx) {
  LineConfig& line = current_line_config(ctx);
  if (ctx.no) {
    line.login = LoginMode::None;
  } else {
    // "login local" selects Local and a bare "login" selects Line; "no login" above selects None.
    line.login = ctx.args.has_keyword("local") ? LoginMode::Local : LoginMode::Line;
  }
  return std::nullopt;
}

std::optional<std::string> line_exec_timeout(CommandContext& ctx) {
  LineConfig& line = current_line_config(ctx);
  if (ctx.no) {
    line.exec_timeout.reset();
    return std::nullopt;
  }
  const std::vector<uint32_t> nums = ctx.args.num_args();
  // A missing second number counts as 0, so "exec-timeout 5" stores (5, 0). With no number at all,
  // at(0) throws, so the caller must supply the first one.
  line.exec_timeout = std::make_pair(nums.at(0), nums.size() > 1 ? nums[1] : 0u);
  return std::nullopt;
}

std::optional<std::string> line_logging_synchronous(CommandContext& ctx) {
  current_line_config(ctx).logging_synchronous = !ctx.no;
  return std::nullopt;
}

namespace {

// The keyword a "transport input" word abbreviates, by the word's length as
// the emulated software tests them; none when it abbreviates nothing.
std::optional<std::string> transport_keyword(std::string_view word) {
  const auto prefix_of = [&](std::string_view keyword) { return keyword.starts_with(word); };
  // An empty word is a prefix of every keyword and would otherwise match "all".
  if (word.empty()) return std::nullopt;
  // Up to three letters can name any of the four keywords. Their first letters differ, so the
  // order of the list does not affect the result: "s" gives "ssh" and "te" gives "telnet".
  if (word.size() <= 3) {
    for (std::string_view k : {"all", "none", "ssh", "telnet"}) {
      if (prefix_of(k)) return std::string(k);
    }
    return std::nullopt;
  }
  // At four letters "all" and "ssh" are already too short to match, which leaves "none" and
  // "teln".
  if (word.size() == 4) {
    for (std::string_view k : {"none", "telnet"}) {
      if (prefix_of(k)) return std::string(k);
    }
    return std::nullopt;
  }
  // Five or six letters can only be "telne" or "telnet"; a longer word matches nothing.
  if (word.size() <= 6 && prefix_of("telnet")) return std::string("telnet");
  return std::nullopt;
}

}  // namespace

std::optional<std::string> line_transport_input(CommandContext& ctx) {
  LineConfig& line = current_line_config(ctx);
  if (ctx.no) {
    line.transport_input.clear();
    return std::nullopt;
  }
  // Keywords gather in a local list, so one bad word rejects the command and keeps the line's
  // earlier setting. "ssh tel" stores "ssh" and "telnet" in full. An argument without words stores
  // an empty list, the same state as the "no" form.
  std::vector<std::string> keywords;
  for (const std::string& word : split_words(ctx.args.line_arg())) {
    std::optional<std::string> keyword = transport_keyword(word);
    if (!keyword) return std::string("% Invalid input detected at '^' marker.");
    keywords.push_back(std::move(*keyword));
  }
  line.transport_input = std::move(keywords);
  return std::nullopt;
}

std::optional<std::string> line_privilege_level(CommandContext& ctx) {
  LineConfig& line = current_line_config(ctx);
  if (ctx.no) {
    line.privilege.reset();
  } else {
    // The cast keeps the low eight bits and no range is checked here, so the number must already
    // fit.
    line.privilege = static_cast<uint8_t>(ctx.args.num_arg(0));
  }
  return std::nullopt;
}

std::optional<std::string> cfg_login_block_for(CommandContext& ctx) {
  LoginSecurity& login = ctx.device_mut().ios.login;
  if (ctx.no) {
    login.block.reset();
    // Removing the setting also resets the blocking state kept for this device; clearing the
    // configuration alone would not touch it.
    reset_login_block(ctx.world, ctx.key);
    return std::nullopt;
  }
  const std::vector<uint32_t> nums = ctx.args.num_args();
  // Three numbers are required before any is indexed, and a shorter command leaves the current
  // setting in place.
  if (nums.size() < 3) return std::string("% Incomplete command.");
  login.block = BlockFor{nums[0], nums[1], nums[2]};
  return std::nullopt;
}

std::optional<std::string> cfg_login_quiet_acl(CommandContext& ctx) {
  LoginSecurity& login = ctx.device_mut().ios.login;
  if (ctx.no) {
    login.quiet_acl.reset();
  } else {
    // Only the list's name is kept, so the command does not depend on the list being defined
    // first.
    login.quiet_acl = ctx.args.word_arg(0);
  }
  return std::nullopt;
}

std::optional<std::string> cfg_login_on_failure(CommandContext& ctx) {
  ctx.device_mut().ios.login.on_failure_log = !ctx.no;
  return std::nullopt;
}

std::optional<std::string> cfg_login_on_success(CommandContext& ctx) {
  ctx.device_mut().ios.login.on_success_log = !ctx.no;
  return std::nullopt;
}

}  // namespace qmx
