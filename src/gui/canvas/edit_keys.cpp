#include "gui/canvas/edit_keys.h"

#include "gui/app/app.h"
#include "gui/canvas/edit_ops.h"

namespace qmx {

EditKeys read_edit_keys(const KeyInput& in) {
  EditKeys k;
  k.copy = in.copy_event || (in.ctrl && in.c);
  k.cut = in.cut_event || (in.ctrl && in.x);
  k.paste = in.paste_event || (in.ctrl && in.v);
  k.undo = in.ctrl && in.z && !in.shift;
  k.redo = in.ctrl && (in.y || (in.z && in.shift));
  k.select_all = in.ctrl && in.a;
  k.del = in.del || in.backspace;
  return k;
}

std::optional<std::string> run_edit_keys(App& app, const EditKeys& k, bool text_focus) {
  if (text_focus) return std::nullopt;
  std::optional<std::string> text;
  if (k.copy) text = copy_selection(app);
  if (k.cut)
    if (auto t = cut(app)) text = t;
  if (k.paste) paste(app);
  if (k.undo) undo(app);
  if (k.redo) redo(app);
  if (k.select_all) select_all(app);
  if (k.del && !app.selection.empty()) delete_selection(app);
  return text;
}

}  // namespace qmx
