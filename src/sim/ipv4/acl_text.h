// The text form of an access-list entry, as the running configuration, the
// access-list listing and the trace notes write it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ipv4/acl_records.h"

namespace qmx {

enum class AclForm : uint8_t { Standard, Extended };

// "ftp-data", "www", ... for the ports that have a word (22 has none), else
// the decimal number.
std::string acl_port_text(uint16_t port);
// "any", "host A.B.C.D" or "A.B.C.D W.W.W.W".
std::string acl_address_text(const AddrMatch& match);
// "remark <text>"; extended "permit tcp any host 10.0.0.1 eq www
// established"; standard "deny 10.0.0.0 0.0.0.255" or "permit 10.0.0.1".
std::string acl_entry_text(const AclEntry& entry, AclForm form);

// The words of an entry line: split at white space, ASCII letters
// lower-cased.
std::vector<std::string> acl_words(std::string_view text);

}  // namespace qmx
