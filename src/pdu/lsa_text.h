// The structural text of OSPF link-state records. The OSPF database listing
// derives its checksum column from the header text followed by the body
// text, so the form is fixed: `Name { field: value, ... }`, lists as
// `[a, b]`, addresses dotted, numbers decimal, plain enumerations by name.
#pragma once

#include <string>

#include "pdu/ospf.h"

namespace qmx {

std::string debug_text(const LsaKey& key);
std::string debug_text(const LsaHeader& header);
std::string debug_text(const RouterLink& link);
std::string debug_text(const LsaBody& body);

}  // namespace qmx
