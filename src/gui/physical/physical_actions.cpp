/*
 * Keeps the physical workspace's view state in step with the world and carries out the requests
 * queued by its widgets. Settling drops a current place or selection that no longer resolves; the
 * requests then run one by one through a visitor with a handler for each kind. Adding, renaming or
 * removing a place reports a refusal through place_error and clears it on success.
 */
#include "gui/physical/physical_actions.h"

#include "base/text.h"
#include "gui/app/app.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/workspace_list.h"
#include "sim/kernel/world_places.h"

namespace qmx {

namespace {

// Merges several lambdas into one callable, from which std::visit picks the overload matching the
// alternative held. An action type that no handler accepts fails to compile.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

// The default place is chosen on the first call alone, so a later move to the top level, which
// also empties current_place, is not undone. It comes before the checks so that they cover the
// default too.
void settle_physical_view(App& app) {
  if (!app.physical_ready) {
    app.physical_ready = true;
    app.current_place = default_place_name(app.world.places);
  }
  if (app.current_place && !find_place(app.world.places, *app.current_place)) app.current_place.reset();
  if (const auto* d = std::get_if<phys::Device>(&app.physical_selection); d && !app.world.devices.contains(d->key))
    app.physical_selection = phys::None{};
  if (const auto* p = std::get_if<phys::Place>(&app.physical_selection); p && !find_place(app.world.places, p->name))
    app.physical_selection = phys::None{};
}

void physical_view_actions(App& app, const std::vector<PhysicalAction>& actions) {
  World& w = app.world;
  for (const PhysicalAction& a : actions) {
    std::visit(
        Overload{
            [&](const act::GoTo& g) {
              app.current_place = g.place;
              app.physical_selection = phys::None{};
              app.place_error.reset();
            },
            [&](const act::Select& s) { app.physical_selection = s.selection; },
            [&](const act::SetDevicePosition& s) {
              // The return leaves this handler only; the loop goes on with the next request.
              if (!w.devices.contains(s.dev)) return;
              set_device_position(w, s.dev, s.pos);
              app.dirty.note_edit();
            },
            // A drop that the world refuses changes nothing and says nothing:
            // the device simply stays where it was.
            [&](const act::DropDeviceInPlace& d) {
              if (w.devices.contains(d.dev) && move_device_to_place(w, d.dev, d.place, d.pos).ok()) app.dirty.note_edit();
            },
            [&](const act::MovePlace& m) {
              move_place(w, m.place, m.pos);
              app.dirty.note_edit();
            },
            [&](const act::MoveDeviceTo& m) {
              if (w.devices.contains(m.dev) && move_device_to_place(w, m.dev, m.place, std::nullopt).ok())
                app.dirty.note_edit();
            },
            [&](const act::OpenDevice& o) { open_device_window(app, o.dev); },
            [&](const act::TogglePower& t) {
              if (w.devices.contains(t.dev)) toggle_device_power(app, t.dev);
            },
            [&](const act::AddPlace& p) {
              const std::string name = new_place_name(w.places, p.kind);
              std::optional<std::string_view> parent;
              // The new place goes inside the one on show, or to the top level when there is none.
              // The parent is a view into current_place, which must stay unchanged until add_place
              // returns.
              if (app.current_place) parent = *app.current_place;
              const Status s = add_place(w, p.kind, name, parent);
              if (!s.ok()) {
                app.place_error = s.error();
                return;
              }
              app.physical_selection = phys::Place{name};
              app.place_error.reset();
              app.dirty.note_edit();
            },
            [&](const act::RenamePlace& r) {
              const Status s = rename_place(w, r.from, r.to);
              if (!s.ok()) {
                app.place_error = s.error();
                return;
              }
              // The view refers to places by name, so the current place and the selection must
              // both follow the rename, or the next settling would forget them. The name is stored
              // trimmed: " Lab " becomes "Lab".
              if (app.current_place == r.from) app.current_place = trim(r.to);
              if (const auto* p = std::get_if<phys::Place>(&app.physical_selection); p && p->name == r.from)
                app.physical_selection = phys::Place{trim(r.to)};
              app.rename_for.reset();
              app.place_error.reset();
              app.dirty.note_edit();
            },
            [&](const act::RemovePlace& r) {
              const Place* place = find_place(w.places, r.place);
              // The parent is copied before the removal, since the pointer leads into the list
              // that remove_place changes. If the removed place was on show, the view steps out to
              // this parent, or to the top level if it had none.
              const std::optional<std::string> parent = place ? place->parent : std::nullopt;
              const Status s = remove_place(w, r.place);
              if (!s.ok()) {
                app.place_error = s.error();
                return;
              }
              if (app.current_place == r.place) app.current_place = parent;
              app.physical_selection = phys::None{};
              app.place_error.reset();
              app.dirty.note_edit();
            },
        },
        a);
  }
}

}  // namespace qmx
