/*
 * Draws the activity panel frame by frame in Dear ImGui and carries out what its buttons ask for.
 * The state lives in App: the activity itself, the author's check form, the last grading and a
 * flag for an activity whose saved value did not read. Loading fills that state from the file's
 * extras, and saving turns it back into a value or hands the unread one through untouched. Author
 * actions change app.activity and then go through activity_edited, which marks the workspace dirty
 * and ends that pass-through. Grading stores its results in App, and the panel draws them from
 * there in the same and later frames.
 */
#include "gui/simulation/activity_panel.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

#include "base/text.h"
#include "gui/app/app.h"
#include "gui/app/status.h"
#include "gui/app/widget_probe.h"
#include "gui/canvas/edit_ops.h"
#include "gui/theme/theme.h"
#include "gui/theme/theme_colors.h"
#include "gui/widgets/text_layout.h"
#include "workspace/activity_check.h"

namespace qmx {

namespace {

// Scales byte channels to ImGui's 0 to 1 range, fully opaque: 255 becomes 1.0 and 51 becomes 0.2.
ImVec4 col(Rgb c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f); }

constexpr float kActivityTitleSize = 16.0f;

// Indexed by CheckForm::kind, so the order here must match the case numbers in required,
// build_check and author_editor; the last entry, 6, is what their default branches handle.
constexpr std::array<const char*, 7> kKindLabels{"Hostname",     "Config line",  "Interface IP", "Interface up",
                                                 "Cable",        "Connectivity", "Config saved"};

// Pairs each form field that must not be blank with the words for its error. The order decides
// which gap add_check reports first: a kind 4 form with only the device filled in gives "Enter a
// port".
std::vector<std::pair<std::string CheckForm::*, const char*>> required(uint8_t kind) {
  using F = CheckForm;
  switch (kind) {
    case 0:
      return {{&F::device, "a device"}, {&F::value, "the expected hostname"}};
    case 1:
      return {{&F::device, "a device"}, {&F::value, "the config line"}};
    case 2:
      return {{&F::device, "a device"}, {&F::port, "an interface"}, {&F::value, "an address like 10.0.0.1/24"}};
    case 3:
      return {{&F::device, "a device"}, {&F::port, "an interface"}};
    case 4:
      return {{&F::device, "a device"},
              {&F::port, "a port"},
              {&F::other_device, "the other device"},
              {&F::other_port, "the other port"}};
    case 5:
      return {{&F::device, "a device"}, {&F::value, "a destination IP"}};
    default:
      return {{&F::device, "a device"}};
  }
}

// Builds the check from trimmed fields and validates nothing itself; add_check first makes sure
// that the fields listed by required are filled.
Check build_check(const CheckForm& f) {
  const std::string d = trim(f.device), p = trim(f.port), v = trim(f.value);
  switch (f.kind) {
    case 0:
      return check::Hostname{d, v};
    case 1:
      return check::ConfigLine{d, v};
    case 2:
      return check::InterfaceIp{d, p, v};
    case 3:
      return check::InterfaceUp{d, p};
    case 4:
      return check::Link{d, p, trim(f.other_device), trim(f.other_port)};
    case 5:
      return check::Ping{d, v};
    default:
      return check::Saved{d};
  }
}

// The author changed the activity: it is saved from now on, even if the
// file's own did not read.
void activity_edited(App& app) {
  // With the flag cleared, activity_to_json writes app.activity instead of returning the value
  // kept from the file.
  app.activity_kept = false;
  app.dirty.note_edit(EditScope::Workspace);
}

// Fills two cells, label and input, of the table the caller has open. The "##" prefix keeps the
// label out of the input's visible text but in its ID, so labels shown together must differ. The
// input edits the caller's string in place.
void form_row(const char* label, std::string& text, float width = 180.0f, const char* hint = nullptr) {
  ImGui::TableNextColumn();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(label);
  ImGui::TableNextColumn();
  ImGui::SetNextItemWidth(width);
  const std::string id = std::string("##") + label;
  if (hint)
    ImGui::InputTextWithHint(id.c_str(), hint, &text);
  else
    ImGui::InputText(id.c_str(), &text);
  mark_widget("check-form:", label);
}

void author_editor(App& app) {
  const ThemeColors& c = theme_colors();
  ImGui::Separator();
  ImGui::TextColored(col(c.text), "Assessment items");
  // The removal waits until the loop is over, so erasing an item does not shift the indexes still
  // being drawn.
  std::optional<std::size_t> removed;
  for (std::size_t i = 0; i < app.activity.items.size(); ++i) {
    // Every row has a button labelled "Remove"; the pushed index keeps their ImGui IDs apart.
    ImGui::PushID(static_cast<int>(i));
    wrapped_text(app.text_layouts, activity_item_label(app, i));
    if (ImGui::SmallButton("Remove")) removed = i;
    mark_widget("item:remove:", std::to_string(i));
    ImGui::PopID();
  }
  if (removed) remove_item(app, *removed);
  ImGui::Dummy(ImVec2(0, 4));
  CheckForm& f = app.check_form;
  ImGui::SetNextItemWidth(180);
  // f.kind indexes the labels unchecked and must stay below 7; the loop below only assigns values
  // in that range.
  if (ImGui::BeginCombo("##check-kind", kKindLabels[f.kind])) {
    for (std::size_t k = 0; k < kKindLabels.size(); ++k)
      if (ImGui::Selectable(kKindLabels[k], f.kind == k)) f.kind = static_cast<uint8_t>(k);
    ImGui::EndCombo();
  }
  mark_widget("check-kind");
  if (ImGui::BeginTable("check-form", 2, ImGuiTableFlags_SizingFixedFit)) {
    form_row("Device", f.device);
    // Kinds share the form's strings: "Interface" here and "Port" below both edit f.port, so typed
    // text survives a change of kind.
    if (f.kind == 2 || f.kind == 3) form_row("Interface", f.port);
    if (f.kind == 4) form_row("Port", f.port);
    if (f.kind == 0) form_row("Hostname", f.value);
    if (f.kind == 1) form_row("Line", f.value);
    if (f.kind == 2) form_row("Address/prefix", f.value);
    if (f.kind == 5) form_row("Destination IP", f.value);
    if (f.kind == 4) {
      form_row("Other device", f.other_device);
      form_row("Other port", f.other_port);
    }
    form_row("Points", f.points, 50.0f, "1");
    ImGui::EndTable();
  }
  if (ImGui::Button("Add check")) {
    // A refused check leaves the form and the activity as they were, and the message names the
    // missing field.
    Status s = add_check(app);
    if (!s) show_status_sticky(app, s.error());
  }
  mark_widget("activity:add-check");
  ImGui::Separator();
  if (ImGui::Button("Use current network as the starting network")) use_current_network(app);
  mark_widget("activity:use-network");
  if (ImGui::Button("Generate checks from current network (answer)")) generate_checks(app);
  // IsItemHovered refers to the last item submitted, so this has to follow its button directly.
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("Adds hostname, address and cable checks that the current network satisfies");
  mark_widget("activity:generate");
}

// Draws nothing until a grading has been stored. The bar's fraction is capped at 1, so a
// percentage of 150 would still draw as a full bar.
void results(App& app) {
  if (!app.check_results) return;
  const ThemeColors& c = theme_colors();
  const uint64_t pct = completion_percent(app.points_got, app.points_total);
  ImGui::ProgressBar(std::min(1.0f, static_cast<float>(pct) / 100.0f), ImVec2(-1, 0),
                     completion_text(app.points_got, app.points_total).c_str());
  // Items can be added or removed after a grading, so the shorter length keeps both indexes in
  // range; items beyond the stored results get no row.
  const std::size_t n = std::min(app.activity.items.size(), app.check_results->size());
  for (std::size_t i = 0; i < n; ++i) {
    const bool ok = (*app.check_results)[i];
    const Rgb status = ok ? c.green : c.red;
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(10, 10));
    ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(p.x + 5, p.y + 5 + 2), 4.0f,
                                                IM_COL32(status.r, status.g, status.b, 255));
    ImGui::SameLine();
    ImGui::TextColored(col(status), "%s", ok ? "Passed" : "Not yet");
    ImGui::SameLine();
    const Item& item = app.activity.items[i];
    wrapped_text(app.text_layouts, describe_check(item.check) + " (" + std::to_string(item.points) + " pt)");
  }
}

}  // namespace

// Starts from an empty activity so nothing of the previous workspace stays behind. A value that
// does not read leaves the activity empty and sets activity_kept, which lets the next save write
// that value back unchanged.
void activity_from_extras(App& app) {
  app.activity = Activity{};
  app.activity_kept = false;
  app.check_results.reset();
  if (app.extras.activity && !app.extras.activity->is_null()) {
    Result<Activity> read = read_activity(*app.extras.activity);
    if (read)
      app.activity = std::move(*read);
    else
      app.activity_kept = true;
  }
  app.show_activity = !app.activity.title.empty() || !app.activity.items.empty();
}

// The kept value comes first because app.activity is empty in that case and would otherwise be
// saved as no activity at all.
std::optional<rec::KeptValue> activity_to_json(const App& app) {
  if (app.activity_kept) return app.extras.activity;
  const Activity& a = app.activity;
  if (a.title.empty() && a.instructions.empty() && a.items.empty()) return std::nullopt;
  Result<nlohmann::json> v = write_activity(a);
  if (!v) return std::nullopt;
  return rec::KeptValue(*v);
}

// Stores a snapshot: later changes to the network do not alter the shown results until this runs
// again.
void check_results(App& app) {
  const Grade g = grade_activity(app.world, app.activity);
  app.check_results = g.results;
  app.points_got = g.got;
  app.points_total = g.total;
}

// Replaces the network with the activity's starting one while the activity and its items stay.
// Both failures return before the first assignment, so a starting network that does not read
// leaves the current one in place.
Status reset_activity(App& app) {
  if (!app.activity.initial) return make_error("the activity has no starting network");
  Result<World> world = read_starting_network(*app.activity.initial);
  if (!world) return make_error(world.error());
  // The new world has to be in place before reset_simulation below, which is given app.world.
  app.world = std::move(*world);
  app.event_cache = EventRowCache{};
  app.device_windows.clear();
  reset_edit_state(app);
  // The old world's events and trace are gone; so is anything to step back to.
  reset_simulation(app.simpanel, app.world);
  app.simpanel.inspected.reset();
  app.check_results.reset();
  app.dirty.note_edit();
  return {};
}

// Checks the required fields in order and stops at the first that is blank after trimming. The
// form is not cleared, so a similar check can be added with few changes.
Status add_check(App& app) {
  CheckForm& f = app.check_form;
  for (const auto& [field, what] : required(f.kind))
    if (trim(f.*field).empty()) return make_error(std::string("Enter ") + what);
  app.activity.items.push_back(Item{build_check(f), read_points(f.points)});
  activity_edited(app);
  return {};
}

// When the network cannot be turned into a value, the earlier starting network is dropped as well,
// and the panel then shows no reset button.
void use_current_network(App& app) {
  Result<nlohmann::json> v = starting_network_value(app.world);
  if (v)
    app.activity.initial = std::move(*v);
  else
    app.activity.initial.reset();
  activity_edited(app);
}

void generate_checks(App& app) {
  // Passing the world picks the overload that returns items, not this function again; the result
  // goes after the items already there.
  std::vector<Item> items = generate_checks(app.world);
  app.activity.items.insert(app.activity.items.end(), std::make_move_iterator(items.begin()),
                            std::make_move_iterator(items.end()));
  activity_edited(app);
}

void remove_item(App& app, std::size_t index) {
  if (index >= app.activity.items.size()) return;
  app.activity.items.erase(app.activity.items.begin() + static_cast<std::ptrdiff_t>(index));
  activity_edited(app);
}

// Reads a whole number with an optional leading plus, falling back to 1 for empty text, other
// characters or a value above the uint32_t range. So " +5 " gives 5, "0" gives 0, and "2.5" and
// "4294967296" both give 1.
uint32_t read_points(std::string_view text) {
  const std::string t = trim(text);
  std::string_view v = t;
  if (v.starts_with('+')) v.remove_prefix(1);
  if (v.empty()) return 1;
  uint64_t n = 0;
  for (char ch : v) {
    if (ch < '0' || ch > '9') return 1;
    n = n * 10 + static_cast<uint64_t>(ch - '0');
    // Testing after each digit keeps n below 2^32 before the next multiplication, so the 64-bit
    // sum cannot wrap however long the text is.
    if (n > std::numeric_limits<uint32_t>::max()) return 1;
  }
  return static_cast<uint32_t>(n);
}

std::string activity_item_label(const App& app, std::size_t index) {
  // at() throws for an index out of range, unlike remove_item, which ignores one. Labels count
  // from 1, so index 0 reads "1. [".
  const Item& item = app.activity.items.at(index);
  return std::to_string(index + 1) + ". [" + std::string(check_kind_label(item.check)) + "] " +
         describe_check(item.check) + " \u2014 " + std::to_string(item.points) + " pt";
}

void activity_panel(App& app) {
  const ThemeColors& c = theme_colors();
  const TextStyles& t = text_styles();
  ImGui::Dummy(ImVec2(0, 8));
  // ImGui requires EndChild even when BeginChild returns false, hence the call before the early
  // return.
  if (!ImGui::BeginChild("activity-body")) {
    ImGui::EndChild();
    return;
  }
  if (t.heading) ImGui::PushFont(t.heading);
  ImGui::TextUnformatted("Activity");
  if (t.heading) ImGui::PopFont();
  // Places the 90-wide toggle at the right edge but never left of 80, clear of the heading: 400 of
  // free width gives 310, while 120 gives 80 instead of 30.
  ImGui::SameLine(std::max(ImGui::GetContentRegionAvail().x - 90.0f, 80.0f));
  if (ImGui::Selectable("Author mode", app.author_mode, 0, ImVec2(90, 0))) app.author_mode = !app.author_mode;
  mark_widget("activity:author");
  Activity& a = app.activity;
  if (app.author_mode) {
    ImGui::TextUnformatted("Title");
    ImGui::SetNextItemWidth(-1);
    if (ImGui::InputText("##title", &a.title)) activity_edited(app);
    mark_widget("activity:title");
    ImGui::TextUnformatted("Instructions");
    want_glyphs(a.instructions);
    if (ImGui::InputTextMultiline("##instructions", &a.instructions, ImVec2(-1, 100))) activity_edited(app);
  } else {
    if (a.title.empty() && a.items.empty()) {
      ImGui::PushStyleColor(ImGuiCol_Text, col(c.text_weak));
      ImGui::TextWrapped("%s", "No activity in this file. Switch on Author mode to create one.");
      ImGui::PopStyleColor();
      mark_widget("activity:empty");
    }
    // The title in the strong style at 16 points: the heading face, scaled.
    if (t.heading) {
      ImGui::PushFont(t.heading);
      ImGui::SetWindowFontScale(kActivityTitleSize / t.heading->FontSize);
    }
    wrapped_text(app.text_layouts, a.title);
    mark_widget("activity:title-text");
    if (t.heading) {
      ImGui::SetWindowFontScale(1.0f);
      ImGui::PopFont();
    }
    const std::string_view instructions = a.instructions;
    std::size_t from = 0;
    // Draws the instructions paragraph by paragraph, split at blank lines. For "A\n\nB" the first
    // cut is 1, so "A" is drawn and from becomes 3; the next search finds nothing, "B" is drawn
    // and the loop ends. Text ending in a blank line leaves from equal to the size, which substr
    // accepts.
    while (from <= instructions.size() && !instructions.empty()) {
      const std::size_t cut = instructions.find("\n\n", from);
      wrapped_text(app.text_layouts,
                   instructions.substr(from, cut == std::string_view::npos ? std::string_view::npos : cut - from));
      ImGui::Dummy(ImVec2(0, 4));
      if (cut == std::string::npos) break;
      from = cut + 2;
    }
  }
  ImGui::Separator();
  if (ImGui::Button("Check Results")) check_results(app);
  mark_widget("activity:check");
  if (a.initial) {
    ImGui::SameLine();
    if (ImGui::Button("Reset Activity")) {
      Status s = reset_activity(app);
      if (!s) show_status(app, app.gui_now, "Could not reset the activity: " + s.error());
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Go back to the starting network");
    mark_widget("activity:reset");
  }
  // Comes after the buttons so that a fresh grading, or a reset that clears it, shows in the same
  // frame.
  results(app);
  if (app.author_mode) author_editor(app);
  ImGui::EndChild();
}

}  // namespace qmx
