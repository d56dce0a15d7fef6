// The kinds of interface names. The name record and its texts live with the
// interface-name code; this header holds only the enumeration so that the
// catalogue can describe ports without depending on the parser.
#pragma once

#include <cstdint>

namespace qmx {

// Declaration order is part of the saved and sorted forms: do not reorder.
enum class IfKind : uint8_t {
  Ethernet,
  FastEthernet,
  GigabitEthernet,
  Serial,
  Vlan,
  Loopback,
  Port,
  Console,
  Rs232,
  PortChannel,
  Wireless,
  Internet,
  Modem,
  Coaxial,
  Null,
};

}  // namespace qmx
