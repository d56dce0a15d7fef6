// How a router keeps its passwords: the simulated "$1$" secret (MD5-crypt's
// form over a 128-bit FNV-1a hash and a mixer), the check of a typed
// password against it, and the reading of a password argument that may come
// already hashed or in type 7 form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/u128.h"

namespace qmx {

struct CommandContext;

// The text hashed in front of a new secret's salt seed. Secrets verify under
// any prefix (the check reads the salt from the stored text), but the salts a
// given password and random word produce depend on it.
inline constexpr std::string_view kType5SaltPrefix = "QMX5";

// The 128-bit FNV-1a of the bytes, then 64 rounds of xor-shift and multiply.
U128 mixed_fnv1a(std::string_view bytes);
// `count` characters of the "./0-9A-Za-z" alphabet, six bits at a time from
// the low end.
std::string encode_hash_chars(U128 value, std::size_t count);
std::string type5_hash(std::string_view clear, uint32_t random);
// True only for a "$1$salt$hash" secret that `typed` hashes to; clear-text
// values are the callers' to compare.
bool verify_password(std::string_view stored, std::string_view typed);

struct PasswordArgument {
  std::string text;
  bool hashed = false;
};
enum class AllowType5 : uint8_t { No, Yes };
inline constexpr std::string_view kInvalidEncrypted = "% Invalid encrypted password";
// "0 x" is clear text, "5 x" an already hashed secret (where allowed), "7 x"
// a type 7 text (where type 5 is not); the error for a type 7 text that does
// not decode.
std::variant<PasswordArgument, std::string> parse_password_argument(std::string_view text, AllowType5 allow);

// The minimum-length rule: the refusal when the device asks for longer
// passwords than `clear`, none when it may be stored.
std::optional<std::string> password_too_short(const CommandContext& ctx, std::string_view clear);

}  // namespace qmx
