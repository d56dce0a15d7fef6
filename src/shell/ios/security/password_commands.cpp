/*
 * Sets the enable credentials, the password policy and the local users in the device's
 * configuration. Each password argument goes through parse_password_argument, which yields either
 * a PasswordArgument or an error text to return. Secrets given in clear are hashed with a number
 * from the world's generator, while ones already hashed are stored as given. New values are stored
 * only after the checks have passed, so a refused command keeps the old credential.
 */
#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/security/secrets.h"
#include "shell/ios/security/security_commands.h"

namespace qmx {
namespace {

constexpr std::string_view kIncomplete = "% Incomplete command.";

}  // namespace

std::optional<std::string> cfg_enable_secret(CommandContext& ctx) {
  IosConfig& ios = ctx.device_mut().ios;
  if (ctx.no) {
    ios.enable_secret.reset();
    return std::nullopt;
  }
  // The parser accepts empty text as a clear password, so a missing argument has to be caught
  // first.
  if (trim(ctx.args.line_arg()).empty()) return std::string(kIncomplete);
  auto parsed = parse_password_argument(ctx.args.line_arg(), AllowType5::Yes);
  if (auto* error = std::get_if<std::string>(&parsed)) return *error;
  PasswordArgument& arg = std::get<PasswordArgument>(parsed);
  // A ready hash skips the length check, since the length of the password behind it is unknown.
  if (arg.hashed) {
    ios.enable_secret = std::move(arg.text);
    return std::nullopt;
  }
  if (auto refused = password_too_short(ctx, arg.text)) return refused;
  // The number is drawn only once the password is accepted, so a refused command does not advance
  // the generator.
  const uint32_t random = ctx.world.rand_u32();
  ctx.device_mut().ios.enable_secret = type5_hash(arg.text, random);
  return std::nullopt;
}

std::optional<std::string> cfg_enable_password(CommandContext& ctx) {
  IosConfig& ios = ctx.device_mut().ios;
  if (ctx.no) {
    ios.enable_password.reset();
    return std::nullopt;
  }
  auto parsed = parse_password_argument(ctx.args.line_arg(), AllowType5::No);
  if (auto* error = std::get_if<std::string>(&parsed)) return *error;
  std::string clear = std::move(std::get<PasswordArgument>(parsed).text);
  if (auto refused = password_too_short(ctx, clear)) return refused;
  // The stored secret is a hash, so the comparison hashes the new password with the secret's salt.
  // A match only prints the warning; the password is still stored below.
  if (ios.enable_secret && verify_password(*ios.enable_secret, clear)) {
    ctx.print("The enable password you have chosen is the same as your enable secret.");
    ctx.print("This is not recommended.  Re-enter the enable password.");
  }
  ios.enable_password = std::move(clear);
  return std::nullopt;
}

std::optional<std::string> cfg_service_password_encryption(CommandContext& ctx) {
  // Only the flag changes here; passwords already stored are not rewritten.
  ctx.device_mut().ios.service_password_encryption = !ctx.no;
  return std::nullopt;
}

std::optional<std::string> cfg_security_min_length(CommandContext& ctx) {
  IosConfig& ios = ctx.device_mut().ios;
  if (ctx.no) {
    ios.min_password_length.reset();
  } else {
    // The minimum applies to passwords entered from now on; existing ones are not checked again.
    ios.min_password_length = static_cast<uint8_t>(ctx.args.num_arg(0));
  }
  return std::nullopt;
}

std::optional<std::string> cfg_username(CommandContext& ctx) {
  const std::string name = ctx.args.word_arg(0);
  std::vector<User>& users = ctx.device_mut().ios.users;
  const auto drop_named = [&] {
    std::erase_if(users, [&](const User& u) { return u.name == name; });
  };
  if (ctx.no) {
    drop_named();
    return std::nullopt;
  }
  const bool secret = ctx.args.has_keyword("secret");
  if (!secret && !ctx.args.has_keyword("password")) return std::string(kIncomplete);
  User user;
  user.name = name;
  // Without the privilege keyword the user gets level 1.
  user.privilege = ctx.args.has_keyword("privilege") ? static_cast<uint8_t>(ctx.args.num_arg(0)) : 1;
  user.is_secret = secret;
  auto parsed = parse_password_argument(ctx.args.line_arg(), secret ? AllowType5::Yes : AllowType5::No);
  if (auto* error = std::get_if<std::string>(&parsed)) return *error;
  PasswordArgument& arg = std::get<PasswordArgument>(parsed);
  if (secret && !arg.hashed) {
    if (auto refused = password_too_short(ctx, arg.text)) return refused;
    user.password = type5_hash(arg.text, ctx.world.rand_u32());
  } else {
    // Holds either a ready hash or a clear password; is_secret records which, and the login check
    // chooses its comparison by it.
    user.password = std::move(arg.text);
  }
  // The old entry goes only now, so a failed change keeps the user as it was. A replaced user
  // moves to the end of the list.
  drop_named();
  ctx.device_mut().ios.users.push_back(std::move(user));
  return std::nullopt;
}

}  // namespace qmx
