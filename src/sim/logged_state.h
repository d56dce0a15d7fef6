// What the logging service last reported for a device, so that it logs only
// changes (interface, line-protocol, OSPF neighbour and HSRP states). The
// logging service fills it in; a new or reset device starts with nothing
// reported.
#pragma once

namespace qmx {

struct LoggedState {
  friend bool operator==(const LoggedState&, const LoggedState&) = default;
};

}  // namespace qmx
