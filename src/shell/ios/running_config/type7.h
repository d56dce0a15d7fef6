// The reversible "type 7" password form that the running configuration
// shows while "service password-encryption" is on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qmx {

// Two decimal digits of `offset` (0-15), then each byte of `clear` XORed with
// the translation string from that offset on, as two upper-case hex digits.
std::string type7_encode(std::string_view clear, uint8_t offset);
// The clear text of a type 7 text typed back in; none when it is malformed
// or does not decode to UTF-8.
std::optional<std::string> type7_decode(std::string_view encoded);

}  // namespace qmx
