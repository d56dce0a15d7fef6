#include "shell/ios/running_config/type7.h"

#include "base/text.h"
#include "base/utf8.h"

namespace qmx {
namespace {

// The translation table the emulated software publishes; type 7 texts made
// elsewhere decode only with this exact string.
constexpr std::string_view kType7Table = "dsfd;kfoA,.iyewrkldJKDHSUBsgvca69834ncxv9873254k;fg87";
static_assert(kType7Table.size() == 53);

constexpr char kHex[] = "0123456789ABCDEF";

// One decimal or hex digit pair; "+d" reads as the digit d.
std::optional<int> read_pair(char a, char b, int base) {
  const auto digit = [base](char c) -> int {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v < base ? v : -1;
  };
  if (a == '+') {
    const int d = digit(b);
    if (d < 0) return std::nullopt;
    return d;
  }
  const int hi = digit(a);
  const int lo = digit(b);
  if (hi < 0 || lo < 0) return std::nullopt;
  return hi * base + lo;
}

}  // namespace

std::optional<std::string> type7_decode(std::string_view encoded) {
  if (encoded.size() < 2 || encoded.size() % 2 != 0) return std::nullopt;
  const std::optional<int> offset = read_pair(encoded[0], encoded[1], 10);
  if (!offset) return std::nullopt;
  std::string out;
  for (std::size_t i = 2; i < encoded.size(); i += 2) {
    const std::optional<int> byte = read_pair(encoded[i], encoded[i + 1], 16);
    if (!byte) return std::nullopt;
    const std::size_t index = (static_cast<std::size_t>(*offset) + (i - 2) / 2) % kType7Table.size();
    out.push_back(static_cast<char>(*byte ^ static_cast<uint8_t>(kType7Table[index])));
  }
  if (!is_valid_utf8(out)) return std::nullopt;
  return out;
}

std::string type7_encode(std::string_view clear, uint8_t offset) {
  std::string out = zpad(offset, 2);
  for (std::size_t i = 0; i < clear.size(); ++i) {
    const auto byte =
        static_cast<uint8_t>(static_cast<uint8_t>(clear[i]) ^
                             static_cast<uint8_t>(kType7Table[(offset + i) % kType7Table.size()]));
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0x0F]);
  }
  return out;
}

}  // namespace qmx
