// The SSH server's preparation: the domain name, the RSA keys (only their
// size is kept) and the version, time-out and retry settings.
#include <charconv>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/exec_question.h"
#include "shell/ios/security/security_commands.h"

namespace qmx {
namespace {

// Both bounds are inclusive, and the upper one keeps the narrowing to uint16_t in
// enable_ssh_after_keygen lossless.
constexpr uint32_t kMinModulus = 360;
constexpr uint32_t kMaxModulus = 4096;

// An empty answer takes the default of 512, but a lone "+" is refused because emptiness is tested
// again once the sign is gone. "+1024" gives 1024, while "1024x" leaves a character unread and
// gives none.
std::optional<uint32_t> parse_modulus(std::string_view text) {
  if (text.empty()) return 512;
  // std::from_chars accepts no leading plus sign, so it is taken off by hand.
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.size() > 5) return std::nullopt;
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < kMinModulus || value > kMaxModulus) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> cfg_ip_domain_name(CommandContext& ctx) {
  IosConfig& ios = ctx.device_mut().ios;
  if (ctx.no) {
    ios.domain_name.reset();
  } else {
    ios.domain_name = ctx.args.word_arg(0);
  }
  return std::nullopt;
}

// With the modulus keyword the size goes straight to enable_ssh_after_keygen. Without it the
// session is left at the RsaModulus question, and no size has been stored when the command
// returns.
std::optional<std::string> cfg_crypto_key_generate(CommandContext& ctx) {
  IosConfig& ios = ctx.device_mut().ios;
  if (ctx.no) {
    ios.rsa_modulus.reset();
    return std::nullopt;
  }
  // The key name joins both parts, "R1" and "lab.example" giving "R1.lab.example", so this test
  // must come before the domain name is dereferenced.
  if (!ios.domain_name || ios.hostname.empty()) return std::string("% Please define a domain-name first.");
  const std::string key_name = ios.hostname + "." + *ios.domain_name;
  if (ctx.args.has_keyword("modulus")) {
    const std::string bits = std::to_string(ctx.args.num_arg(0));
    if (!ctx.session.replaying) {
      ctx.print("The name for the keys will be: " + key_name);
      ctx.print("");
      ctx.print("% The key modulus size is " + bits + " bits");
    }
    enable_ssh_after_keygen(ctx, bits);
    return std::nullopt;
  }
  ctx.print("The name for the keys will be: " + key_name);
  ctx.print("Choose the size of the key modulus in the range of 360 to 4096 for your");
  ctx.print("  General Purpose Keys. Choosing a key modulus greater than 512 may take");
  ctx.print("  a few minutes.");
  ctx.print("");
  ctx.session.login_state = login::Question{FixedQuestion::RsaModulus};
  return std::nullopt;
}

void enable_ssh_after_keygen(CommandContext& ctx, std::string_view answer) {
  const std::optional<uint32_t> bits = parse_modulus(trim(answer));
  if (!bits) {
    ctx.print("% Invalid modulus size.");
    return;
  }
  IosConfig& ios = ctx.device_mut().ios;
  // Read before the new size is stored: afterwards the optional holds a value in every case, and
  // the line announcing SSH would never print.
  const bool had_keys = ios.rsa_modulus.has_value();
  ios.rsa_modulus = static_cast<uint16_t>(*bits);
  // A replay stores the size like a typed command but leaves out the generation messages.
  if (ctx.session.replaying) return;
  ctx.print("% Generating " + std::to_string(*bits) + " bit RSA keys, keys will be non-exportable...");
  ctx.print("[OK] (elapsed time was 1 seconds)");
  if (had_keys) return;
  ctx.print("");
  ctx.print("%SSH-5-ENABLED: SSH 1.99 has been enabled");
}

std::optional<std::string> cfg_crypto_key_zeroize(CommandContext& ctx) {
  ctx.device_mut().ios.rsa_modulus.reset();
  return std::nullopt;
}

std::optional<std::string> cfg_ip_ssh_version(CommandContext& ctx) {
  IosConfig& ios = ctx.device_mut().ios;
  if (ctx.no) {
    ios.ssh_version.reset();
    return std::nullopt;
  }
  const uint32_t version = ctx.args.num_arg(0);
  // Only keys that exist can block version 2: 512-bit keys refuse it, 768-bit keys pass, and with
  // no keys the version is stored.
  if (version == 2 && ios.rsa_modulus && *ios.rsa_modulus < 768)
    return std::string("Please create RSA keys (of at least 768 bits size) to enable SSH v2.");
  ios.ssh_version = static_cast<uint8_t>(version);
  return std::nullopt;
}

std::optional<std::string> cfg_ip_ssh_timeout(CommandContext& ctx) {
  IosConfig& ios = ctx.device_mut().ios;
  if (ctx.no) {
    ios.ssh_timeout.reset();
  } else {
    // The cast keeps the low eight bits, so the number must not exceed 255.
    ios.ssh_timeout = static_cast<uint8_t>(ctx.args.num_arg(0));
  }
  return std::nullopt;
}

std::optional<std::string> cfg_ip_ssh_retries(CommandContext& ctx) {
  IosConfig& ios = ctx.device_mut().ios;
  if (ctx.no) {
    ios.ssh_retries.reset();
  } else {
    ios.ssh_retries = static_cast<uint8_t>(ctx.args.num_arg(0));
  }
  return std::nullopt;
}

}  // namespace qmx
