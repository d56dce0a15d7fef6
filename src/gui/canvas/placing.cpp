/*
 * Turns canvas clicks into new devices and cables, and decides which ports a cable choice accepts.
 * Placing and connecting change the World first and journal an EditChange only when that
 * succeeded, so a refused operation adds nothing to undo. A cable takes two clicks: the first port
 * waits in app.cable_first until a second one completes the link. The functions that judge ports
 * only read, and take the first end's medium to narrow the second.
 */
#include "gui/canvas/placing.h"

#include "gui/app/app.h"
#include "gui/canvas/device_copy.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/view.h"
#include "gui/app/status.h"

namespace qmx {

std::optional<DeviceKey> place_device(App& app, std::string_view palette_id, Point at) {
  const Point p = snap_to_grid(at);
  Result<DeviceKey> key = app.world.add_device(palette_id, p.x, p.y);
  if (!key) return std::nullopt;
  if (kind_reloads_config(app.world.device(*key).kind)) app.world.reload_device(*key);
  record_change(app, EditChange{change::AddedDevices{{*key}}});
  app.dirty.note_edit();
  return *key;
}

std::variant<LinkKey, ConnectError> connect_ports(App& app, PortRef a, PortRef b, const CableKind& kind) {
  auto r = app.world.connect(a, b, kind);
  if (std::holds_alternative<LinkKey>(r)) {
    record_change(app, EditChange{change::AddedLink{{RecordedLink{a, b, kind}}}});
    app.dirty.note_edit();
  }
  return r;
}

CableKind choice_cable(CableChoice c) {
  switch (c) {
    case CableChoice::Console:
      return cable::Console{};
    case CableChoice::Cross:
      return cable::Cross{};
    case CableChoice::Fibre:
      return cable::Fibre{};
    case CableChoice::SerialDce:
      return cable::Serial{true};
    case CableChoice::SerialDte:
      return cable::Serial{false};
    case CableChoice::Phone:
      return cable::Phone{};
    case CableChoice::Coaxial:
      return cable::Coaxial{};
    case CableChoice::Automatic:
    case CableChoice::Straight:
      break;
  }
  return cable::Straight{};
}

void click_port_for_cable(App& app, PortRef port) {
  if (!app.cable_tool) return;
  // A first end whose device has since gone counts as none, so this click starts the cable afresh.
  if (!app.cable_first || !app.world.devices.contains(app.cable_first->dev)) {
    app.cable_first = port;
    return;
  }
  const PortRef first = *app.cable_first;
  // This refusal and those below return with cable_first kept, so another second port can be tried
  // without starting over.
  if (first.dev == port.dev) {
    show_status(app, app.gui_now, "Pick a port on a different device.");
    return;
  }
  CableKind kind = choice_cable(app.cable_tool->choice);
  if (app.cable_tool->choice == CableChoice::Automatic) {
    auto k = app.world.auto_cable(first, port);
    if (!k) {
      show_status(app, app.gui_now, "These ports cannot be connected.");
      return;
    }
    kind = *k;
  }
  auto r = connect_ports(app, first, port, kind);
  if (const ConnectError* e = std::get_if<ConnectError>(&r)) {
    show_status(app, app.gui_now, "Cannot connect: " + std::string(connect_error_message(*e)) + ".");
    return;
  }
  // With the first end cleared, a locked tool begins its next cable at the next click; an unlocked
  // one is put away.
  app.cable_first.reset();
  if (!app.cable_tool->locked) app.cable_tool.reset();
}

bool port_fits_cable(CableChoice choice, std::optional<Medium> first, const Port& port) {
  if (port.link) return false;
  const Medium m = port.medium;
  switch (choice) {
    case CableChoice::Automatic:
      return true;
    case CableChoice::Console:
      // A console cable joins a Console port to an Rs232 one, so a known end demands the opposite
      // medium; otherwise either will do.
      if (first == Medium::Console) return m == Medium::Rs232;
      if (first == Medium::Rs232) return m == Medium::Console;
      return m == Medium::Console || m == Medium::Rs232;
    case CableChoice::Straight:
    case CableChoice::Cross:
      return m == Medium::Copper;
    case CableChoice::Fibre:
      return m == Medium::Fibre;
    case CableChoice::SerialDce:
    case CableChoice::SerialDte:
      return m == Medium::Serial;
    case CableChoice::Phone:
      return m == Medium::Phone;
    case CableChoice::Coaxial:
      return m == Medium::Coaxial;
  }
  return false;
}

std::optional<Medium> first_end_medium(const App& app) {
  if (!app.cable_first) return std::nullopt;
  const Device* d = app.world.devices.get(app.cable_first->dev);
  if (!d || app.cable_first->port >= d->ports.size()) return std::nullopt;
  return d->ports[app.cable_first->port].medium;
}

// Returns the index of the first free port that suits. With free ports Console, Copper, Copper and
// no first end it gives 1, as Console is passed over; with an Rs232 first end it gives 0.
std::optional<std::size_t> automatic_port(const Device& device, std::optional<Medium> first) {
  auto fits = [&](Medium m) {
    if (!first) return m != Medium::Console && m != Medium::Rs232 && m != Medium::Radio;
    if (*first == Medium::Console) return m == Medium::Rs232;
    if (*first == Medium::Rs232) return m == Medium::Console;
    return m == *first;
  };
  for (std::size_t i = 0; i < device.ports.size(); ++i)
    if (!device.ports[i].link && fits(device.ports[i].medium)) return i;
  return std::nullopt;
}

// One row per port, in port order, so a row's index is also the port's. Connected ports stay
// listed but disabled.
std::vector<PortMenuRow> port_menu_rows(const Device& device, CableChoice choice,
                                        std::optional<Medium> first) {
  std::vector<PortMenuRow> rows;
  for (const Port& p : device.ports) {
    PortMenuRow r{p.name.to_text(), false};
    if (p.link) r.label += "  (connected)";
    // The menu serves fixed cable kinds: a radio port takes none of them.
    r.enabled = choice != CableChoice::Automatic && port_fits_cable(choice, first, p);
    rows.push_back(std::move(r));
  }
  return rows;
}

}  // namespace qmx
