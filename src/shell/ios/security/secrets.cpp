/*
 * Reads password arguments, builds salted hashes of the form "$1$salt$hash" and checks typed
 * passwords against them. Hashing and checking share salted_hash, so a change to the mixing,
 * alphabet or lengths makes stored hashes stop matching. The only random input comes from the
 * caller, so equal inputs give equal results.
 */
#include "shell/ios/security/secrets.h"

#include <vector>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/console_services.h"
#include "shell/ios/running_config/type7.h"

namespace qmx {
namespace {

// 64 characters, one for each six-bit value; their order is part of the stored format.
constexpr std::string_view kAlphabet = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr U128 kFnvOffset = U128::from_parts(0x6c62272e07bb0142ULL, 0x62b821756295c58dULL);
constexpr U128 kFnvPrime = U128::from_parts(0x0000000001000000ULL, 0x000000000000013bULL);
// xorshift64*'s multiplier above the golden-ratio constant of Fibonacci hashing.
constexpr U128 kMixer = U128::from_parts(0x2545f4914f6cdd1dULL, 0x9e3779b97f4a7c15ULL);

// The hash of "salt, a zero byte, password", which both the hash and the
// check compute.
std::string salted_hash(std::string_view salt, std::string_view password) {
  // The zero byte marks where the salt ends, so "ab" with "c" and "a" with "bc" hash different
  // bytes.
  std::string bytes(salt);
  bytes.push_back('\0');
  bytes.append(password);
  return encode_hash_chars(mixed_fnv1a(bytes), 22);
}

}  // namespace

U128 mixed_fnv1a(std::string_view bytes) {
  U128 x = kFnvOffset;
  for (const char c : bytes) {
    // The cast avoids sign extension, so bytes above 0x7f hash alike whether or not char is
    // signed.
    x = x ^ U128(static_cast<uint8_t>(c));
    x *= kFnvPrime;
  }
  for (int round = 0; round < 64; ++round) {
    // Multiplication carries only upward; the right shifts bring high bits back down to the low
    // ones, which are encoded first.
    x = x ^ (x >> 67);
    x *= kMixer;
    x = x ^ (x >> 41);
  }
  return x;
}

std::string encode_hash_chars(U128 value, std::size_t count) {
  std::string out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Lowest six bits first: 75 gives index 11, "9", then 75 >> 6 = 1, "/". Once the value is used
    // up, "." fills the rest.
    out.push_back(kAlphabet[value.low() & 0x3f]);
    value >>= 6;
  }
  return out;
}

std::string type5_hash(std::string_view clear, uint32_t random) {
  std::string seed(kType5SaltPrefix);
  seed.push_back('\0');
  seed.append(clear);
  seed += std::to_string(random);
  const std::string salt = encode_hash_chars(mixed_fnv1a(seed), 4);
  return "$1$" + salt + "$" + salted_hash(salt, clear);
}

bool verify_password(std::string_view stored, std::string_view typed) {
  std::vector<std::string_view> parts;
  // "$1$abcd$xyz" splits into "", "1", "abcd" and "xyz". The last part is added before the loop
  // ends.
  while (true) {
    const std::size_t dollar = stored.find('$');
    parts.push_back(stored.substr(0, dollar));
    if (dollar == std::string_view::npos) break;
    stored.remove_prefix(dollar + 1);
  }
  if (parts.size() < 4 || !parts[0].empty() || parts[1] != "1") return false;
  return salted_hash(parts[2], typed) == parts[3];
}

std::variant<PasswordArgument, std::string> parse_password_argument(std::string_view text, AllowType5 allow) {
  const std::string trimmed = trim(text);
  // A type digit counts only with a space after it: "0 abc" means "abc", but "0abc" is itself the
  // password.
  if (trimmed.size() >= 2 && trimmed[1] == ' ') {
    if (trimmed[0] == '0') return PasswordArgument{trimmed.substr(2), false};
    if (allow == AllowType5::Yes && trimmed[0] == '5')
      return PasswordArgument{std::string(trim(trimmed.substr(2))), true};
    if (allow == AllowType5::No && trimmed[0] == '7') {
      std::optional<std::string> clear = type7_decode(trim(trimmed.substr(2)));
      if (!clear) return std::string(kInvalidEncrypted);
      // Marked as not hashed, so callers treat the decoded text like a typed password.
      return PasswordArgument{std::move(*clear), false};
    }
  }
  return PasswordArgument{trimmed, false};
}

std::optional<std::string> password_too_short(const CommandContext& ctx, std::string_view clear) {
  const std::optional<uint8_t> min = ctx.device().ios.min_password_length;
  // The minimum itself is enough: with 8 set, 8 characters pass and 7 are refused.
  if (!min || clear.size() >= *min) return std::nullopt;
  return "% Password too short - must be at least " + std::to_string(*min) +
         " characters. Password configuration failed";
}

}  // namespace qmx
