// The canvas's notes, shapes and view against their saved forms in the
// workspace's GUI record: what an opened file gives the canvas, and what a
// save takes from it.
#pragma once

#include "gui/drawing/drawings.h"
#include "workspace/gui_records.h"

namespace qmx {

struct App;

Drawings drawings_from_extras(const Extras& extras);
// The App's GUI record with the canvas's current notes, shapes and view.
Extras extras_for_save(const App& app);

}  // namespace qmx
