/*
 * Turns two device clicks into one PDU and works out where moving frames are painted.
 * `app.pdu_source` carries the state between clicks: while empty, a click picks the source, and
 * once set, the next click on an addressed device fires the PDU and clears it. The envelope code
 * only reads the world, giving a position and a colour for each frame whose kind the filters let
 * through.
 */
#include "gui/canvas/simple_pdu.h"

#include <array>
#include <string>
#include <vector>

#include "gui/app/app.h"
#include "gui/app/status.h"
#include "gui/simulation/pdu_windows.h"
#include "sim/hooks.h"

namespace qmx {

namespace {

bool has_address(const World& w, DeviceKey key) {
  const Device* d = w.devices.get(key);
  if (!d || !d->l3) return false;
  for (const L3If& i : d->l3->ifaces)
    if (i.v4) return true;
  return false;
}

// Built in one place because simple_pdu_click later compares the status with this exact text to
// tell whether its own prompt is still showing.
std::string source_prompt(const World& w, DeviceKey source) {
  return "Source: " + w.device(source).name + ". Now click the destination.";
}

}  // namespace

std::optional<Ipv4Addr> pdu_destination(const World& w, DeviceKey key) {
  const Device* d = w.devices.get(key);
  if (!d || !d->l3) return std::nullopt;
  std::optional<Ipv4Addr> first;
  for (std::size_t i = 0; i < d->l3->ifaces.size(); ++i) {
    const L3If& f = d->l3->ifaces[i];
    if (!f.v4) continue;
    // The first interface that is up wins at once; `first` only remembers a fallback. With
    // addresses on interfaces 0 (down) and 2 (up), the answer is the address of 2; with both down,
    // that of 0.
    if (ip_interface_is_up(w, key, i)) return f.v4->addr;
    if (!first) first = f.v4->addr;
  }
  return first;
}

void simple_pdu_click(App& app, DeviceKey key) {
  if (!app.world.devices.contains(key)) return;
  if (!app.pdu_source) {
    // A device without an address is refused as source and `pdu_source` stays empty, so the next
    // click picks a source again.
    if (!has_address(app.world, key)) {
      show_status(app, app.gui_now, "This device has no IP address to send from.");
      return;
    }
    app.pdu_source = key;
    show_status(app, app.gui_now, source_prompt(app.world, key));
    return;
  }
  const auto dst = pdu_destination(app.world, key);
  if (!dst) {
    // The source is kept, so the user can click another destination without starting over.
    show_status(app, app.gui_now, "The destination has no IP address.");
    return;
  }
  // The prompt has been answered; whatever the PDU itself reports stays.
  if (app.world.devices.contains(*app.pdu_source) && app.status == source_prompt(app.world, *app.pdu_source))
    app.status.reset();
  fire_user_pdu(app, *app.pdu_source, *dst, app.world.device(key).name, 32, 32, 1);
  // The tool serves one PDU per use: the source is forgotten and the pointer returns to Select.
  app.pdu_source.reset();
  app.tool = Tool::Select;
}

// Rows are found by the numeric value of the kind, so their order must follow PduKind. Adding a
// kind in the middle of the enum without a row at the same place shifts the colours of all later
// ones. A value past the end gets grey.
Rgb pdu_kind_color(PduKind kind) {
  static constexpr std::array<Rgb, kPduKindCount> kColors{{
      {43, 168, 74},    // ARP
      {162, 93, 220},   // ICMP
      {142, 68, 173},   // ICMPv6
      {142, 68, 173},   // NDP
      {107, 122, 143},  // UDP
      {61, 106, 214},   // TCP
      {228, 87, 46},    // DHCP
      {23, 162, 184},   // DNS
      {31, 119, 180},   // HTTP
      {127, 140, 141},  // Telnet
      {127, 140, 141},  // SSH
      {201, 162, 39},   // STP
      {211, 84, 0},     // OSPF
      {176, 58, 122},   // RADIUS
      {46, 139, 87},    // CAPWAP
      {91, 140, 0},     // HSRP
      {75, 101, 132},   // NTP
      {142, 108, 58},   // Syslog
      {44, 122, 123},   // TFTP
      {155, 61, 92},    // TACACS+
      {58, 125, 68},    // FTP
      {192, 57, 43},    // SMTP
      {212, 160, 23},   // POP3
      {106, 90, 205},   // DHCPv6
      {109, 90, 207},   // RIP
      {181, 101, 29},   // EIGRP
      {46, 158, 91},    // IoT
  }};
  const auto i = static_cast<std::size_t>(kind);
  return i < kColors.size() ? kColors[i] : Rgb{127, 140, 141};
}

std::vector<Envelope> frames_in_flight_envelopes(const App& app, const CanvasView& view, float progress) {
  std::vector<Envelope> out;
  // Keeps envelopes off the device pictures at both ends: progress 0 gives 0.18, 0.5 gives 0.5 and
  // 1 gives 0.82 of the way.
  const float f = 0.18f + 0.64f * progress;
  for (const FrameInFlight& fr : app.world.frames_in_flight()) {
    // Frames of kinds the event list hides are not drawn either.
    if (!kind_in(app.simpanel.filters, fr.kind)) continue;
    const Device* s = app.world.devices.get(fr.from.dev);
    const Device* r = app.world.devices.get(fr.to.dev);
    // A frame can outlast a device at either end; without both positions there is no line to place
    // it on.
    if (!s || !r) continue;
    const Point a = view.to_screen(Point{s->canvas.x, s->canvas.y});
    const Point b = view.to_screen(Point{r->canvas.x, r->canvas.y});
    out.push_back(Envelope{Point{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f}, pdu_kind_color(fr.kind)});
  }
  return out;
}

}  // namespace qmx
