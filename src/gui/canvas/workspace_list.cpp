/*
 * Carries out what the Workspace List asks for: its tables' texts and heights, the actions on
 * their rows, and the new-link form. Actions arrive as a list and are applied in order to the
 * world, the selection and the undo journal. The form is settled against the current world to drop
 * stale ends, then new_link_connect picks a cable and hands the ports to connect_ports.
 */
#include "gui/canvas/workspace_list.h"

#include <algorithm>
#include <cmath>

#include "gui/app/app.h"
#include "gui/canvas/device_copy.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "shell/ios/exec/device_reload.h"

namespace qmx {

// Each cable type compiles to its own return; a type that matches none of the tests is called
// "Coaxial", so a new cable type needs a branch of its own.
std::string link_type_text(const World& world, const Link& link) {
  return std::visit(
      [&](const auto& c) -> std::string {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, cable::Straight>) return "Copper straight-through";
        if constexpr (std::is_same_v<T, cable::Cross>) return "Copper cross-over";
        if constexpr (std::is_same_v<T, cable::Fibre>) return "Fibre";
        if constexpr (std::is_same_v<T, cable::Console>) return "Console";
        if constexpr (std::is_same_v<T, cable::Serial>) {
          const DeviceKey dce = c.dce_is_a ? link.a.dev : link.b.dev;
          // The DCE end's device may be gone, in which case its name is left blank.
          const Device* d = world.devices.get(dce);
          return "Serial (DCE: " + (d ? d->name : std::string()) + ")";
        }
        if constexpr (std::is_same_v<T, cable::Wireless>) return "Wi-Fi association";
        if constexpr (std::is_same_v<T, cable::Phone>) return "Phone (DSL)";
        return "Coaxial";
      },
      link.cable);
}

std::string_view link_state_word(uint8_t s) { return s == 2 ? "Up" : s == 1 ? "Waiting" : "Down"; }

std::string_view link_state_hint(uint8_t s) {
  if (s == 2) return "Link up and forwarding.";
  if (s == 1)
    return "Spanning tree is listening/learning (about 30 s on a new switch port) or the port is blocked.";
  return "Down: wrong cable type, port shut down, device off, or no clock rate.";
}

// Room for at least 3 rows and at most 7 of 26 each: 1 device gives 78, 5 give 130, and 7 or more
// give 182. The link table stops at 6 rows, 156.
float device_table_height(std::size_t n) {
  return std::min(static_cast<float>(std::max<std::size_t>(n, 3)) * 26.0f, 182.0f);
}
float link_table_height(std::size_t n) {
  return std::min(static_cast<float>(std::max<std::size_t>(n, 3)) * 26.0f, 156.0f);
}

namespace {

// A value that is no number leaves the coordinate as it was.
float limited_coord(float asked, float was) {
  // std::clamp would let a NaN through, since every comparison with it is false.
  if (std::isnan(asked)) return was;
  return std::clamp(asked, -kCanvasCoordLimit, kCanvasCoordLimit);
}

}  // namespace

void toggle_device_power(App& app, DeviceKey key) {
  Device* d = app.world.devices.get(key);
  if (!d) return;
  const bool on = !d->powered;
  // The power state is set before the configuration is reloaded, so the reload works on a device
  // that is already on. Switching off reloads nothing.
  app.world.set_power(key, on);
  // Switching on restarts the software: factory state, then the startup-config.
  if (on && kind_reloads_config(app.world.device(key).kind)) reload_device_config(app.world, key);
  app.dirty.note_edit();
}

void apply_workspace_list_actions(App& app, const std::vector<WorkspaceListAction>& actions) {
  for (const WorkspaceListAction& a : actions) {
    if (const auto* s = std::get_if<wl::Select>(&a)) {
      app.selection.clear();
      app.selection.devices.insert(s->key);
    } else if (const auto* o = std::get_if<wl::OpenWindow>(&a)) {
      app.selection.clear();
      app.selection.devices.insert(o->key);
      open_device_window(app, o->key);
    } else if (const auto* t = std::get_if<wl::TogglePower>(&a)) {
      toggle_device_power(app, t->key);
    } else if (const auto* m = std::get_if<wl::Move>(&a)) {
      Device* d = app.world.devices.get(m->key);
      if (!d) continue;
      // Copied before the position is overwritten, as the undo record needs the old place.
      const CanvasPos from = d->canvas;
      const CanvasPos to{limited_coord(m->x, from.x), limited_coord(m->y, from.y)};
      d->canvas = to;
      auto& j = app.history.journal;
      auto* last = j.empty() ? nullptr : std::get_if<change::MovedDevices>(&j.back().v);
      // Successive moves of one device grow the last journal entry instead of adding more: going
      // from x 0 to 10 and then to 20 leaves one entry from 0 to 20, undone in one step. Any other
      // change in between, or a move of several devices, starts a new entry.
      if (last && last->moves.size() == 1 && last->moves[0].key == m->key) {
        last->moves[0].to = to;
      } else {
        record_change(app, EditChange{change::MovedDevices{{DeviceMove{m->key, from, to}}}});
      }
      app.dirty.note_edit();
    } else if (const auto* l = std::get_if<wl::SelectLink>(&a)) {
      app.selected_link = l->key;
    }
  }
}

// Judges the port on its own: no first medium is passed, so whether the two ends go together is
// left to the connect step.
bool port_still_fits(const World& world, const PortRef& port, CableChoice choice) {
  const Device* d = world.devices.get(port.dev);
  if (!d || port.port >= d->ports.size()) return false;
  return port_fits_cable(choice, std::nullopt, d->ports[port.port]);
}

// Run this before relying on the form's ends, because devices, links and the cable choice can
// change while it is open.
void settle_new_link_form(const World& world, NewLinkForm& f) {
  auto settle = [&](std::optional<DeviceKey>& dev, std::optional<PortRef>& port) {
    if (dev && !world.devices.contains(*dev)) {
      dev.reset();
      port.reset();
    }
    // A port also goes when another device was chosen in its row, since its index belongs to the
    // old device. The device choice itself stays.
    if (port && (!dev || port->dev != *dev || !port_still_fits(world, *port, f.cable_choice))) port.reset();
  };
  settle(f.from_device, f.from_port);
  settle(f.to_device, f.to_port);
}

bool new_link_can_connect(const NewLinkForm& f) {
  return f.from_port && f.to_port && f.from_port->dev != f.to_port->dev;
}

bool new_link_connect(App& app, NewLinkForm& f) {
  // Returns without touching `error_text`, unlike the two failures below, which explain themselves
  // there.
  if (!new_link_can_connect(f)) return false;
  const PortRef a = *f.from_port, b = *f.to_port;
  CableKind kind = choice_cable(f.cable_choice);
  // Automatic has no cable until both ports are known, so the kind taken above is replaced by what
  // the world finds for this pair.
  if (f.cable_choice == CableChoice::Automatic) {
    auto k = app.world.auto_cable(a, b);
    if (!k) {
      f.error_text = "These ports can't be connected.";
      return false;
    }
    kind = *k;
  }
  auto r = connect_ports(app, a, b, kind);
  // On a refusal the form keeps both ends, so the user can change one and try again; only success
  // selects the new link.
  if (const ConnectError* e = std::get_if<ConnectError>(&r)) {
    f.error_text = "Cannot connect: " + std::string(connect_error_message(*e)) + ".";
    return false;
  }
  app.selected_link = std::get<LinkKey>(r);
  return true;
}

}  // namespace qmx
