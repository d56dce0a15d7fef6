// Access lists at work: the insertion and first-match rules of a list, the
// removal of entries by their text, and the check of a packet against the
// list bound to an interface, with its trace notes and its answer to a
// denied packet. The entry text and the entry parser live in acl_text.
#pragma once

#include <cstddef>
#include <string_view>

#include "sim/ipv4/acl_records.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// Removes every entry of the list whose text (in the list's form) equals
// the text of `typed`; the sequence number plays no part.
void remove_acl_entry(Acl& acl, const AclEntry& typed);

// The named list of the device, none when it has no IP stack or no such
// list. A reference into the device, valid until the device changes.
const Acl* find_acl(const World& world, DeviceKey dev, std::string_view name);

}  // namespace qmx
