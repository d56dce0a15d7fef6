// PLACEHOLDERS for the parts of a Device whose record types are still on
// their way to this branch. Each is replaced by an include of its owner's
// header when that lands, and the entry deleted.
#pragma once

namespace qmx {

// PLACEHOLDER: the position on the logical canvas, two 32-bit floats (the
// top-level records).
struct CanvasPos {
  float x = 0;
  float y = 0;
  friend bool operator==(const CanvasPos&, const CanvasPos&) = default;
};

// PLACEHOLDER: what the logging service last reported for a device (its
// interface, line-protocol, OSPF neighbour and HSRP states).
struct LoggedState {
  friend bool operator==(const LoggedState&, const LoggedState&) = default;
};

}  // namespace qmx
