// Selection, clipboard and undo of the logical canvas. Operations that
// change devices, links or device positions journal an EditChange as they
// change the World; notes and shapes are compared at each commit instead.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gui/canvas/edit_change.h"
#include "gui/canvas/selection.h"

namespace qmx {

struct App;

void select_all(App& app);
void begin_drag(App& app, const SelectionItem& item, bool add);
void move_selection(App& app, float dx, float dy);
void end_drag(App& app);

// Copies the live selected items into the clipboard and returns the text for
// the system clipboard ("3 items copied in Quillmesh"); none, and the
// clipboard unchanged, when no selected item exists.
std::optional<std::string> copy_selection(App& app);
std::optional<std::string> cut(App& app);
void paste(App& app);
void delete_selection(App& app);
void delete_devices(App& app, const std::vector<DeviceKey>& keys);
struct TakenDevices {
  std::vector<std::pair<DeviceKey, Device>> devices;
  std::vector<RecordedLink> links;
};
TakenDevices take_devices(App& app, const std::vector<DeviceKey>& keys);
void remove_link(App& app, LinkKey link);
// Removes one note; the editor of a later note follows its index, the
// editor of this note ends.
void remove_note(App& app, std::size_t index);
void record_change(App& app, EditChange change);
// Edit > Remove all notes and drawings: the devices and their selection
// stay; the removal becomes an undo step at the next commit. The network
// counts as changed even when there was nothing to remove.
void remove_notes_and_drawings(App& app);

void commit_undo_step(App& app);
void undo(App& app);
void redo(App& app);
void reset_edit_state(App& app);

// Applies one change with a key map (old key -> new key of devices brought
// back) and returns the change that reverses it.
EditChange apply_edit_change(App& app, EditChange change, KeyMap& map);
EditChange apply_change(App& app, EditChange change);

void open_device_window(App& app, DeviceKey key);
void close_device_window(App& app, DeviceKey key);

}  // namespace qmx
