#include "shell/ios/running_config/type7.h"

#include "base/text.h"

namespace qmx {
namespace {

// The translation table the emulated software publishes; type 7 texts made
// elsewhere decode only with this exact string.
constexpr std::string_view kType7Table = "dsfd;kfoA,.iyewrkldJKDHSUBsgvca69834ncxv9873254k;fg87";
static_assert(kType7Table.size() == 53);

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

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
