/*
 * Converts IPv4 addresses and masks into the texts and prefix lengths that forms work with.
 */
#include "gui/device_tabs/form_text.h"

namespace qmx {

std::string classful_mask_text(Ipv4Addr addr) {
  const uint8_t first = addr.octets()[0];
  if (first < 128) return "255.0.0.0";
  if (first < 192) return "255.255.0.0";
  return "255.255.255.0";
}

std::optional<uint8_t> mask_prefix_len(Ipv4Addr mask) {
  uint8_t len = 0;
  while (len < 32 && (mask.value & (0x8000'0000u >> len)) != 0) ++len;
  if (prefix_mask(len) != mask) return std::nullopt;
  return len;
}

std::string address_text(const std::optional<Ipv4Cidr>& cidr) { return cidr ? cidr->addr.to_text() : ""; }

std::string mask_text(const std::optional<Ipv4Cidr>& cidr) {
  return cidr ? prefix_mask(cidr->effective_len()).to_text() : "";
}

}  // namespace qmx
