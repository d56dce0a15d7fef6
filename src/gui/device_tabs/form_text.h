// Address texts shared by the device pages' forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pdu/addr.h"

namespace qmx {

// The classful mask of the address's first octet: 255.0.0.0 below 128,
// 255.255.0.0 up to 191, 255.255.255.0 from 192 on (multicast included).
std::string classful_mask_text(Ipv4Addr addr);
// The prefix length of a mask made of one run of leading ones; none for any
// other mask.
std::optional<uint8_t> mask_prefix_len(Ipv4Addr mask);
// The interface address as the two form texts: the address and its mask.
std::string address_text(const std::optional<Ipv4Cidr>& cidr);
std::string mask_text(const std::optional<Ipv4Cidr>& cidr);

}  // namespace qmx
