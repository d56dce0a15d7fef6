// The Simple PDU tool: the first device clicked is the source, the second
// the destination of one small echo; and where frames in flight are drawn.
#pragma once

#include <optional>

#include "gui/canvas/view.h"
#include "gui/theme/theme_colors.h"
#include "pdu/addr.h"
#include "pdu/frame.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct App;
struct World;

void simple_pdu_click(App& app, DeviceKey key);

// The address a PDU to this device goes to: the first addressed interface
// that can pass traffic, else the first addressed one.
std::optional<Ipv4Addr> pdu_destination(const World& world, DeviceKey key);

Rgb pdu_kind_color(PduKind kind);

// One envelope to draw: its screen centre and colour.
struct Envelope {
  Point centre;
  Rgb color;
};
// The frames travelling on cables, each along the middle 64 % of the line
// between its two devices at step progress `progress` (0 to 1).
std::vector<Envelope> frames_in_flight_envelopes(const App& app, const CanvasView& view, float progress);

}  // namespace qmx
