// The Workspace List window's drawing: the device table, the link table and
// the new-link form. Rows only record actions; they are applied after each
// table, so the World never changes while it is being listed.
#include <imgui.h>

#include <optional>
#include <string>
#include <vector>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/canvas/add_device.h"
#include "gui/canvas/canvas_ui.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/painters.h"
#include "gui/canvas/placing.h"
#include "gui/canvas/workspace_list.h"
#include "gui/device_tabs/physical_tab.h"
#include "gui/device_tabs/tab_pages.h"
#include "gui/theme/theme.h"
#include "gui/theme/theme_colors.h"

namespace qmx {

void workspace_list_ui(App& app);

namespace {

// Scales channels of 0 to 255 to the toolkit's 0 to 1, with full opacity, so 51 becomes 0.2.
ImVec4 v4(Rgb c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f); }

// Keeps the current font when there is no heading font. The push and the pop test the same
// pointer, so the font stack stays balanced.
void strong(const char* text) {
  const TextStyles& t = text_styles();
  if (t.heading) ImGui::PushFont(t.heading);
  ImGui::TextUnformatted(text);
  if (t.heading) ImGui::PopFont();
}

// The device name drawn as a hyperlink: the link colour, underlined and
// with a pointing hand while the pointer is on it. True when clicked.
bool device_name_link(const std::string& name) {
  const ImU32 link = ImGui::GetColorU32(v4(theme_colors().accent));
  ImGui::PushStyleColor(ImGuiCol_Text, link);
  ImGui::TextUnformatted(name.c_str());
  ImGui::PopStyleColor();
  mark_widget("ws-name:", name);
  if (!ImGui::IsItemHovered()) return false;
  const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
  ImGui::GetWindowDrawList()->AddLine(ImVec2(lo.x, hi.y - 1.0f), ImVec2(hi.x, hi.y - 1.0f), link, 1.0f);
  ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  ImGui::SetTooltip("Open the device's window");
  return ImGui::IsItemClicked();
}

void weak(const char* text) { ImGui::TextColored(v4(theme_colors().text_weak), "%s", text); }

void link_state_cell(const ThemeColors& c, uint8_t state) {
  // Painting on the draw list takes up no layout room, so the Dummy reserves a 14 by 14 box and
  // the light is centred in it at +7. The position is read first because Dummy moves the cursor.
  const ImVec2 p = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(14, 14));
  paint_port_light(ImGui::GetWindowDrawList(), c, ImVec2(p.x + 7, p.y + 7), state, 0.8f);
  ImGui::SameLine();
  ImGui::TextUnformatted(std::string(link_state_word(state)).c_str());
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(link_state_hint(state)).c_str());
}

// Empty when the device is gone or the port index is past its ports: with 4 ports, index 3 is the
// last that gives text.
std::string port_text(const World& w, const PortRef& p) {
  const Device* d = w.devices.get(p.dev);
  if (!d || p.port >= d->ports.size()) return "";
  return d->name + ": " + d->ports[p.port].name.to_text();
}

// Fills one three-cell row of the form: label, device combo, port combo. Choices are written
// straight into `dev` and `port`. `other` is the far end's port, if picked, and its device is left
// out of the list; the From picker passes none, so it lists all devices.
void device_picker_ui(const World& w, const char* label, const char* id, std::optional<DeviceKey>& dev,
                      std::optional<PortRef>& port, const std::optional<PortRef>& other, CableChoice choice) {
  ImGui::TableNextColumn();
  ImGui::TextUnformatted(label);
  ImGui::TableNextColumn();
  ImGui::PushID(id);
  const Device* chosen = dev ? w.devices.get(*dev) : nullptr;
  const std::optional<DeviceKey> before = dev;
  ImGui::SetNextItemWidth(160);
  if (ImGui::BeginCombo("##dev", chosen ? chosen->name.c_str() : "Device\u2026")) {
    for (DeviceKey k : w.devices.keys()) {
      if (other && other->dev == k) continue;
      ImGui::PushID(static_cast<int>(k.idx));
      if (ImGui::Selectable(w.device(k).name.c_str(), dev == k)) dev = k;
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  // A port index has meaning for one device alone, so a new device drops it. With the device
  // unchanged, the port is still dropped once it no longer fits, as after a change of cable type.
  if (dev != before) {
    port.reset();
  } else if (port && !port_still_fits(w, *port, choice)) {
    port.reset();
  }
  ImGui::TableNextColumn();
  ImGui::BeginDisabled(!dev);
  const Device* d = dev ? w.devices.get(*dev) : nullptr;
  std::string closed = "Port\u2026";
  if (port && d && port->port < d->ports.size()) closed = d->ports[port->port].name.to_text();
  ImGui::SetNextItemWidth(200);
  if (ImGui::BeginCombo("##port", closed.c_str())) {
    if (d)
      for (std::size_t i = 0; i < d->ports.size(); ++i) {
        // Ports that do not take the cable are skipped, but `i` stays the index in the device's
        // own list: with ports 0 and 1 skipped, the first entry shown stores port 2.
        if (!port_fits_cable(choice, std::nullopt, d->ports[i])) continue;
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(d->ports[i].name.to_text().c_str())) port = PortRef{*dev, i};
        ImGui::PopID();
      }
    ImGui::EndCombo();
  }
  ImGui::EndDisabled();
  ImGui::PopID();
}

// True when the form closed in this frame.
bool new_link_form_ui(App& app, NewLinkForm& f) {
  settle_new_link_form(app.world, f);
  bool closed = false;
  const ThemeColors& c = theme_colors();
  ImGui::PushStyleColor(ImGuiCol_ChildBg, v4(c.panel));
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 6.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 8));
  // A child window without a border ignores WindowPadding unless this flag is set. EndChild has to
  // be called whatever BeginChild returns.
  ImGui::BeginChild("new-link-panel", ImVec2(0, 150), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(4, 2));
  if (ImGui::BeginTable("new-link", 3, ImGuiTableFlags_SizingFixedFit)) {
    ImGui::TableNextColumn();
    ImGui::TextUnformatted("Cable");
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(160);
    // The cable comes before the two pickers, so a type picked here already filters their ports in
    // this frame.
    if (ImGui::BeginCombo("##nl-cable", std::string(cable_choice_label(f.cable_choice)).c_str())) {
      for (CableChoice ch : kCableChoices)
        if (ImGui::Selectable(std::string(cable_choice_label(ch)).c_str(), ch == f.cable_choice))
          f.cable_choice = ch;
      ImGui::EndCombo();
    }
    // The cable row uses two of the three columns; stepping over the third lets the first picker
    // start on a new row.
    ImGui::TableNextColumn();
    device_picker_ui(app.world, "From", "nl-a", f.from_device, f.from_port, std::nullopt, f.cable_choice);
    device_picker_ui(app.world, "To", "nl-b", f.to_device, f.to_port, f.from_port, f.cable_choice);
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
  if (f.error_text) ImGui::TextColored(v4(c.red), "%s", f.error_text->c_str());
  ImGui::BeginDisabled(!new_link_can_connect(f));
  if (ImGui::Button("Connect") && new_link_connect(app, f)) closed = true;
  ImGui::EndDisabled();
  ImGui::SameLine();
  if (ImGui::Button("Cancel")) closed = true;
  ImGui::EndChild();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor();
  return closed;
}

// Buttons laid out from the right edge leftwards.
float right_edge_x(float width) { return ImGui::GetWindowContentRegionMax().x - width; }

// Rows are as high as the header row above them.
constexpr float kRowHeight = 26.0f;

// The table's outer height: the header row and a body of `body` points,
// so that the rows the body is meant to show are not cut off.
float table_outer_height(float body) { return kRowHeight + body; }

void header_row(int columns) {
  ImGui::TableNextRow(ImGuiTableRowFlags_Headers, kRowHeight);
  for (int i = 0; i < columns; ++i) {
    if (!ImGui::TableSetColumnIndex(i)) continue;
    ImGui::TableHeader(ImGui::TableGetColumnName(i));
  }
}

// A row's click target; a chosen row is filled as a chosen tile is, since
// the toolkit's own fill for it is the panel colour, hardly seen on the
// window's white.
bool row_selectable(bool selected) {
  ImGui::PushStyleColor(ImGuiCol_Header, v4(theme_colors().accent_bg));
  // The target spans all columns, and the overlap flag lets the widgets drawn later in the row
  // take the pointer from it. Its label is the same in each row, so callers push an id per row
  // first.
  constexpr ImGuiSelectableFlags flags =
      ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap;
  const bool clicked = ImGui::Selectable("##row", selected, flags, ImVec2(0, kRowHeight - 4));
  ImGui::PopStyleColor();
  return clicked;
}

// The module panel: a framed box of `panel` across the window, its
// content 8 px in from every side.
void module_panel_ui(App& app, std::optional<DeviceKey> single) {
  const ThemeColors& c = theme_colors();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  constexpr float pad = 8.0f;
  // The frame's height is known only once the content has been laid out, yet the fill has to lie
  // behind it. So the content goes to channel 1, the fill to channel 0 afterwards, and the merge
  // puts channel 0 first.
  dl->ChannelsSplit(2);
  dl->ChannelsSetCurrent(1);
  ImGui::SetCursorScreenPos(ImVec2(top.x + pad, top.y + pad));
  ImGui::BeginGroup();
  // The key is looked up without a test; the caller passes one that single_selected_device has
  // found in the World. A null model ends in the no-slots branch.
  const DeviceModel* model = single ? app.world.device(*single).catalogue_model() : nullptr;
  const char* shown = "none";
  if (!single) {
    weak("Select a device to see its module slots.");
  } else if (model && !model->slots.empty()) {
    module_slots_ui(app, *single);
    shown = "slots";
  } else {
    weak("This model has no module slots.");
    shown = "no-slots";
  }
  ImGui::EndGroup();
  mark_widget("ws-modules:", shown);
  const float bottom = ImGui::GetItemRectMax().y + pad;
  dl->ChannelsSetCurrent(0);
  dl->AddRectFilled(top, ImVec2(top.x + width, bottom), ImGui::GetColorU32(v4(c.panel)), 6.0f);
  dl->ChannelsMerge();
  // Goes back to the top and claims the whole box as one item, so what follows starts under the
  // frame. With the top at 100 and content ending at 150, the bottom is 158 and the Dummy 58 high.
  ImGui::SetCursorScreenPos(top);
  ImGui::Dummy(ImVec2(width, bottom - top.y));
}

// Needs exactly one selected device that the World still holds. A stale key gives nullopt, so
// callers can look the result up directly.
std::optional<DeviceKey> single_selected_device(const App& app) {
  if (app.selection.devices.size() == 1 && app.world.devices.contains(*app.selection.devices.begin()))
    return *app.selection.devices.begin();
  return std::nullopt;
}

constexpr ImGuiTableFlags kTableFlags =
    ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoHostExtendX;

}  // namespace

// The order of the steps matters: device actions are applied before the selection is read for the
// heading, the buttons and the module panel, and the links are listed after devices may have been
// removed. The style pushed first is popped at the end, so an early return in between would leave
// it on the stack.
void workspace_list_ui(App& app) {
  // Buttons, combo boxes and value fields 22 high: the 14-point text and 4
  // above and below.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 4.0f));
  strong("Devices");
  const std::vector<DeviceKey> keys = app.world.devices.keys();
  std::vector<WorkspaceListAction> actions;
  ImGui::PushID("ws-devices");
  if (ImGui::BeginTable("devices", 6, kTableFlags,
                        ImVec2(0, table_outer_height(device_table_height(keys.size()))))) {
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthFixed, 130);
    ImGui::TableSetupColumn("Model", ImGuiTableColumnFlags_WidthFixed, 150);
    ImGui::TableSetupColumn("Power", ImGuiTableColumnFlags_WidthFixed, 70);
    ImGui::TableSetupColumn("X", ImGuiTableColumnFlags_WidthFixed, 70);
    ImGui::TableSetupColumn("Y", ImGuiTableColumnFlags_WidthFixed, 70);
    ImGui::TableSetupColumn("Quick info", ImGuiTableColumnFlags_WidthStretch);
    header_row(6);
    for (DeviceKey k : keys) {
      const Device& d = app.world.device(k);
      ImGui::PushID(static_cast<int>(k.idx));
      ImGui::TableNextRow(0, kRowHeight);
      ImGui::TableNextColumn();
      if (row_selectable(app.selection.devices.count(k) > 0)) actions.push_back(wl::Select{k});
      mark_widget("ws-device-row:", d.name);
      ImGui::SameLine();
      if (device_name_link(d.name)) actions.push_back(wl::OpenWindow{k});
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(model_display_name(app, d).name.c_str());
      ImGui::TableNextColumn();
      ImGui::SetNextItemWidth(56);
      ImGui::PushID("power");
      const bool power_open = ImGui::BeginCombo("##p", d.powered ? "On" : "Off");
      mark_widget("ws-power:", d.name);
      if (power_open) {
        // The action is a toggle, so it is recorded just when the picked state differs from the
        // current one. Picking On for a powered device records nothing; a toggle there would
        // switch it off.
        if (ImGui::Selectable("On", d.powered) && !d.powered) actions.push_back(wl::TogglePower{k});
        if (ImGui::Selectable("Off", !d.powered) && d.powered) actions.push_back(wl::TogglePower{k});
        ImGui::EndCombo();
      }
      ImGui::PopID();
      // The fields edit local copies. A Move carries both coordinates, the untouched one being the
      // device's present value.
      float x = d.canvas.x, y = d.canvas.y;
      ImGui::TableNextColumn();
      ImGui::SetNextItemWidth(-1);
      // Typed values are held to the range too, not only dragged ones.
      if (ImGui::DragFloat("##x", &x, 1.0f, -kCanvasCoordLimit, kCanvasCoordLimit, "%.0f",
                           ImGuiSliderFlags_AlwaysClamp))
        actions.push_back(wl::Move{k, x, y});
      mark_widget("ws-x:", d.name);
      ImGui::TableNextColumn();
      ImGui::SetNextItemWidth(-1);
      if (ImGui::DragFloat("##y", &y, 1.0f, -kCanvasCoordLimit, kCanvasCoordLimit, "%.0f",
                           ImGuiSliderFlags_AlwaysClamp))
        actions.push_back(wl::Move{k, x, y});
      ImGui::TableNextColumn();
      ImGui::TextColored(v4(theme_colors().accent), "Quick info");
      mark_widget("ws-info:", d.name);
      if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        device_info_page(app, k);
        ImGui::EndTooltip();
      }
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  ImGui::PopID();
  if (keys.empty()) weak("No devices yet. Add one from the palette or with Add device.");
  apply_workspace_list_actions(app, actions);

  std::optional<DeviceKey> single = single_selected_device(app);
  strong(single ? app.world.device(*single).name.c_str() : "No device selected");
  ImGui::SameLine(right_edge_x(220));
  if (ImGui::Button("Add device")) ImGui::OpenPopup("add-device");
  if (ImGui::BeginPopup("add-device")) {
    add_device_menu_ui(app);
    ImGui::EndPopup();
  }
  ImGui::SameLine(right_edge_x(120));
  ImGui::BeginDisabled(app.selection.devices.empty());
  const bool remove_clicked = ImGui::Button("Remove device");
  mark_widget("ws:Remove device");
  if (remove_clicked) {
    // The keys are copied into a vector of their own, so the call does not read the selection
    // while it changes `app`.
    delete_devices(app, std::vector<DeviceKey>(app.selection.devices.begin(), app.selection.devices.end()));
    app.selection.devices.clear();
  }
  ImGui::EndDisabled();

  // The selection is read again and not taken from `single`, since the buttons above may have
  // removed that device and its key would then be stale.
  module_panel_ui(app, single_selected_device(app));

  ImGui::Dummy(ImVec2(0, 8));
  ImGui::Separator();
  strong("Links");
  const std::vector<LinkKey> links = app.world.links.keys();
  if (app.selected_link && !app.world.links.contains(*app.selected_link)) app.selected_link.reset();
  // The vector is used again for the links. Left uncleared, the device actions would run a second
  // time, and a power toggle would undo itself.
  actions.clear();
  const ThemeColors& c = theme_colors();
  ImGui::PushID("ws-links");
  if (ImGui::BeginTable("links", 5, kTableFlags | ImGuiTableFlags_RowBg,
                        ImVec2(0, table_outer_height(link_table_height(links.size()))))) {
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("Type", ImGuiTableColumnFlags_WidthFixed, 170);
    ImGui::TableSetupColumn("From port", ImGuiTableColumnFlags_WidthFixed, 200);
    ImGui::TableSetupColumn("State", ImGuiTableColumnFlags_WidthFixed, 80);
    ImGui::TableSetupColumn("To port", ImGuiTableColumnFlags_WidthFixed, 200);
    ImGui::TableSetupColumn("State", ImGuiTableColumnFlags_WidthStretch);
    header_row(5);
    for (LinkKey lk : links) {
      // The keys were read from the World just above and the loop only records actions, so the
      // lookup is dereferenced without a test.
      const Link& l = *app.world.links.get(lk);
      ImGui::PushID(static_cast<int>(lk.idx));
      ImGui::TableNextRow(0, kRowHeight);
      ImGui::TableNextColumn();
      if (row_selectable(app.selected_link == lk)) actions.push_back(wl::SelectLink{lk});
      ImGui::SameLine();
      ImGui::TextUnformatted(link_type_text(app.world, l).c_str());
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(port_text(app.world, l.a).c_str());
      ImGui::TableNextColumn();
      link_state_cell(c, app.world.port_light(l.a));
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(port_text(app.world, l.b).c_str());
      ImGui::TableNextColumn();
      link_state_cell(c, app.world.port_light(l.b));
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  ImGui::PopID();
  if (links.empty()) weak("No links yet.");
  apply_workspace_list_actions(app, actions);

  ImGui::SetCursorPosX(right_edge_x(200));
  ImGui::BeginDisabled(app.new_link_form.has_value());
  if (ImGui::Button("Add link")) app.new_link_form = NewLinkForm{};
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(!app.selected_link);
  if (ImGui::Button("Remove link")) {
    // The key is copied and the selection cleared first, so `selected_link` no longer names the
    // link when it is removed.
    const LinkKey k = *app.selected_link;
    app.selected_link.reset();
    remove_link(app, k);
  }
  ImGui::EndDisabled();

  if (app.new_link_form) {
    // The form is moved out so that the call gets it and `app` as separate objects, then moved
    // back while it stays open. A closed form ends here with the local.
    NewLinkForm form = std::move(*app.new_link_form);
    app.new_link_form.reset();
    if (!new_link_form_ui(app, form)) app.new_link_form = std::move(form);
  }
  ImGui::PopStyleVar();
}

void workspace_list_window_ui(App& app) {
  if (!app.show_workspace_list) return;
  ImVec2 pos(40, 120);
  if (app.canvas_rect) pos = ImVec2(app.canvas_rect->x + 24, app.canvas_rect->y + 24);
  ImGui::SetNextWindowPos(pos, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(820, 600), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSizeConstraints(ImVec2(560, 0), ImVec2(1e9f, 1e9f));
  // The window's id is the part after ###, so the visible title could change without losing the
  // window's place. Begin returns false when the window is collapsed, which skips the content, but
  // End is due either way.
  if (ImGui::Begin("Workspace List###workspace-list", &app.show_workspace_list)) workspace_list_ui(app);
  ImGui::End();
}

}  // namespace qmx
