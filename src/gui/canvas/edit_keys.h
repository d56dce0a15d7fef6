// The edit shortcuts of the canvas: Ctrl+C, X, V, Z, Y, A and Delete. A text
// field or terminal with the keyboard keeps them to itself.
#pragma once

#include <optional>
#include <string>

namespace qmx {

struct App;

// The keys of one frame as the toolkit reports them.
struct KeyInput {
  bool ctrl = false, shift = false;
  bool c = false, x = false, v = false, z = false, y = false, a = false;
  bool del = false, backspace = false;
  bool copy_event = false, cut_event = false, paste_event = false;
};

struct EditKeys {
  bool copy = false, cut = false, paste = false, undo = false, redo = false, select_all = false, del = false;
  friend bool operator==(const EditKeys&, const EditKeys&) = default;
};

EditKeys read_edit_keys(const KeyInput& in);

// Runs the actions in their order; none when `text_focus` (a widget holds
// the keyboard). Returns the text for the system clipboard when a copy or
// cut copied something.
std::optional<std::string> run_edit_keys(App& app, const EditKeys& keys, bool text_focus);

// The frame's part: reads ImGui's input and puts copied text on the
// system clipboard.
void edit_shortcuts(App& app);

}  // namespace qmx
