// The lab activity side panel: the learner's title, instructions, "Check
// Results" and "Reset Activity"; in author mode the editor of the title,
// instructions and assessment items.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/result.h"
#include "record/kept_value.h"

namespace qmx {

struct App;

// Opening a workspace: the file's activity becomes the App's. One that does
// not read is kept as it was in the file until the author changes it.
void activity_from_extras(App& app);
// What a save writes as the activity: none when title, instructions and
// items are all empty.
std::optional<rec::KeptValue> activity_to_json(const App& app);

void check_results(App& app);
// Back to the starting network; the error says why not (nothing changed).
Status reset_activity(App& app);
// "Add check": the form's item appended; the error names the missing text.
Status add_check(App& app);
void use_current_network(App& app);
void generate_checks(App& app);
void remove_item(App& app, std::size_t index);
// The points text of the form: blanks, an optional "+", digits up to
// 4294967295; anything else is 1.
uint32_t read_points(std::string_view text);
// "2. [Cable] Cable R1 Gi0/0 ↔ S1 Fa0/1 — 1 pt".
std::string activity_item_label(const App& app, std::size_t index);

void activity_panel(App& app);

}  // namespace qmx
