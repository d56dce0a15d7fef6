// The IoT pages of the device windows drawn with ImGui over their forms
// (iot_forms.h). Names, rules and account names come from the learner or a
// saved file: they are drawn as plain text, never as a format or an id.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <optional>
#include <string>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/desktop/desktop_apps.h"
#include "gui/device_tabs/form_widgets.h"
#include "gui/device_tabs/iot_forms.h"
#include "gui/device_tabs/iot_pages.h"
#include "gui/device_tabs/tab_pages.h"
#include "gui/device_tabs/tabs.h"
#include "gui/device_tabs/wireless_forms.h"
#include "gui/device_tabs/wireless_pages.h"
#include "gui/device_window/device_window.h"
#include "sim/iot/iot.h"
#include "sim/iot/iot_server.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

void space(float h = 8.0f) { ImGui::Dummy(ImVec2(0.0f, h)); }

void text(std::string_view t) { ImGui::TextUnformatted(t.data(), t.data() + t.size()); }

void wrapped_muted(std::string_view t) {
  ImGui::PushTextWrapPos(0.0f);
  colored_text(muted_color(), t);
  ImGui::PopTextWrapPos();
}

// Starts a row of a two-column grid and ends in its second cell, where the caller draws the field.
// The text is lowered by the frame padding to sit level with that field.
void label_cell(const char* label) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(label);
  ImGui::TableNextColumn();
}

bool form_field(const char* label, const char* id, std::string& buffer, bool hidden = false) {
  label_cell(label);
  ImGui::SetNextItemWidth(180.0f);
  const bool changed = ImGui::InputText(id, &buffer, hidden ? ImGuiInputTextFlags_Password : 0);
  mark_widget("iot-field:", label);
  return changed;
}

// Mode buttons and Connect only note that a change is wanted; the form is applied once, after its
// widgets, with what they hold in this frame. Typing alone changes nothing in the thing.
void iot_server_section(App& app, DeviceWindow& win) {
  IotServerForm& form = win.iot_server;
  form.load(app.world, win.device);
  heading_text("IoT Server");
  bool change = false;
  for (std::size_t i = 0; i < kIotServerModeLabels.size(); ++i) {
    const auto m = static_cast<IotServerMode>(i);
    const std::string label(kIotServerModeLabels[i]);
    if (i) ImGui::SameLine();
    // RadioButton also reports a click on the mode already chosen, which is no change and must not
    // apply the form.
    if (ImGui::RadioButton(label.c_str(), form.mode == m) && form.mode != m) {
      form.mode = m;
      change = true;
    }
    mark_widget("iot-mode:", label);
  }
  // Choosing None hides the fields but leaves their texts in the form, so they are back when
  // Remote Server is chosen again.
  if (form.mode == IotServerMode::RemoteServer) {
    if (begin_grid(device_widget_id("iot-server", win.device).c_str(), 16.0f, 8.0f)) {
      form_field("Server Address", "##iot-address", form.address_text);
      form_field("User Name", "##iot-user", form.user_text);
      form_field("Password", "##iot-password", form.password_text, true);
      end_grid();
    }
    if (ImGui::Button("Connect")) change = true;
    mark_widget("iot:Connect");
  }
  // A refused address leaves the world as it was, so no edit is noted. Its message stays in the
  // form and is drawn each frame until the next apply.
  if (change && form.apply(app.world, win.device)) app.dirty.note_edit();
  if (form.message) colored_text(error_color(), *form.message);
  colored_text(muted_color(), thing_status_line(app.world, win.device));
}

}  // namespace

void iot_config_page(App& app, DeviceWindow& win) {
  if (!app.world.devices.contains(win.device)) return;
  if (ImGui::BeginChild(device_widget_id("iot-config", win.device).c_str(), ImVec2(0.0f, 0.0f), false)) {
    host_settings_grid(app, win.device, win.config);
    space();
    ImGui::Separator();
    iot_server_section(app, win);
    space();
    ImGui::Separator();
    heading_text("IP Configuration");
    ip_config_window(app, win);
    const Device* d = app.world.devices.get(win.device);
    if (d && has_wireless_adapter(*d)) {
      space();
      ImGui::Separator();
      heading_text("Wireless");
      pc_wireless_page(app, win);
    }
  }
  // Unlike a table, a child window has to be ended even when BeginChild returned false.
  ImGui::EndChild();
}

// Draws a row for each property of the thing's kind: a slider for a number, a line of choices for
// the rest. A change goes through set_thing_property at once, with no Apply step, and is noted as
// unsaved.
void thing_tab(App& app, DeviceWindow& win) {
  const Device* d = app.world.devices.get(win.device);
  if (!d || !d->iot) return;
  // The values of the frame's start: a click below changes the thing, not
  // what this frame shows.
  const IotThing thing = *d->iot;
  // Copied like the thing, so that nothing below reads through `d` once a property has been set.
  const bool powered = d->powered;
  const ThingTypeInfo& info = thing_type_info(thing.thing);
  heading_text(info.display);
  wrapped_muted(thing_help_text(thing.thing));
  space();
  if (begin_grid(device_widget_id("thing", win.device).c_str(), 16.0f, 8.0f)) {
    for (std::size_t i = 0; i < info.properties.size(); ++i) {
      const ThingProperty& p = info.properties[i];
      const int32_t shown = thing_shown_value(thing, i);
      const std::string name(p.name);
      // Each row's slider is called "##value" and two properties may share a choice text; the
      // index in the id keeps them apart.
      ImGui::PushID(static_cast<int>(i));
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::AlignTextToFramePadding();
      strong_text(name);
      ImGui::TableNextColumn();
      if (p.is_number()) {
        int v = shown;
        // The unit is the catalogue's own text, never a learner's.
        const std::string format = "%d " + std::string(p.unit);
        ImGui::SetNextItemWidth(220.0f);
        // AlwaysClamp holds typed values (Ctrl+click) to the range as well, not just dragged ones.
        if (ImGui::SliderInt("##value", &v, p.min, p.max, format.c_str(), ImGuiSliderFlags_AlwaysClamp)) {
          set_thing_property(app.world, win.device, i, v);
          app.dirty.note_edit();
        }
        mark_widget("thing-slider:", name);
      } else {
        for (std::size_t c = 0; c < p.choices.size(); ++c) {
          const std::string choice(p.choices[c]);
          if (c) ImGui::SameLine();
          // Without a width a Selectable takes the rest of the line and leaves no room for the
          // next choice.
          const float w = ImGui::CalcTextSize(choice.c_str()).x;
          // A choice is stored as its position: with three choices, the last one is the value 2.
          if (ImGui::Selectable(choice.c_str(), shown == static_cast<int32_t>(c), 0, ImVec2(w, 0.0f))) {
            set_thing_property(app.world, win.device, i, static_cast<int32_t>(c));
            app.dirty.note_edit();
          }
          mark_widget("thing-choice:", name + "/" + choice);
        }
      }
      ImGui::PopID();
    }
    end_grid();
  }
  space();
  if (!powered) colored_text(error_color(), "The thing is switched off (Physical tab).");
  colored_text(muted_color(), thing_status_line(app.world, win.device));
}

// Works straight on the service record: a change to it is written at once and noted on `dirty`.
// `dev` must name an existing device. The two texts belong to the caller and so outlast the frame,
// and adding an account empties them.
void iot_service_page(World& world, DeviceKey dev, std::string& user, std::string& password,
                      UnsavedChanges& dirty) {
  IotService& s = world.device(dev).services.iot;
  const ThemeColors& colors = theme_colors();
  heading_text("IoT");
  if (ImGui::Checkbox("Service on", &s.on)) dirty.note_edit();
  mark_widget("svc-check:", "Service on");
  wrapped_muted("Things register on TCP port 1883. People sign in with a web browser at http://" +
                iot_server_address_text(world, dev) + "/ to see and control their things and to add conditions.");
  if (ImGui::BeginChild(device_widget_id("iot-svc", dev).c_str(), ImVec2(0.0f, 0.0f), false)) {
    space(4.0f);
    strong_text("Accounts");
    // A Delete click is only remembered here and carried out after the loop; erasing inside it
    // would shift the entries still to be drawn. The variable serves all three lists in turn.
    std::optional<std::size_t> remove;
    for (std::size_t i = 0; i < s.accounts.size(); ++i) {
      // The Delete buttons share one label, so the index has to tell them apart.
      ImGui::PushID(static_cast<int>(i));
      ImGui::AlignTextToFramePadding();
      text(s.accounts[i].name);
      ImGui::SameLine();
      if (ImGui::SmallButton("Delete")) remove = i;
      mark_widget("iot-account-delete:", s.accounts[i].name);
      ImGui::PopID();
    }
    if (remove) {
      s.accounts.erase(s.accounts.begin() + static_cast<std::ptrdiff_t>(*remove));
      dirty.note_edit();
    }
    ImGui::SetNextItemWidth(110.0f);
    ImGui::InputTextWithHint("##iot-new-user", "username", &user);
    mark_widget("iot-field:username");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(110.0f);
    ImGui::InputTextWithHint("##iot-new-password", "password", &password, ImGuiInputTextFlags_Password);
    mark_widget("iot-field:password");
    ImGui::SameLine();
    // Judged before the click is handled. EndDisabled must follow in either case, since
    // BeginDisabled(false) counts as a begin too.
    ImGui::BeginDisabled(!iot_account_addable(s, user, password));
    if (ImGui::Button("Add") && add_iot_account(s, user, password)) dirty.note_edit();
    ImGui::EndDisabled();
    mark_widget("iot:Add");

    space();
    strong_text("Registered things");
    if (s.things.empty()) colored_text(muted_color(), "None yet.");
    // Without this, deleting account 1 would also remove registered thing 1 in the same frame.
    remove.reset();
    // The emptiness test comes first so that no table is begun for nothing. Five text columns
    // share the width by weight, 1.5 of 5.7 or about 26% for the name, and the row below must fill
    // them in order, then the button.
    if (!s.things.empty() &&
        begin_record_table(device_widget_id("iot-things", dev).c_str(), {1.5f, 1, 1, 0.7f, 1.5f},
                           {small_buttons_width({"Remove"})})) {
      for (std::size_t i = 0; i < s.things.size(); ++i) {
        const RegisteredThing& t = s.things[i];
        ImGui::PushID(static_cast<int>(i));
        ImGui::TableNextRow();
        clipped_cell(t.name);
        clipped_cell(thing_type_info(t.thing).display);
        clipped_cell(t.owner);
        ImGui::TableNextColumn();
        if (iot_thing_online(t, world.clock))
          colored_text(colors.green, "online");
        else
          colored_text(muted_color(), "offline");
        clipped_cell(registered_thing_values(t));
        ImGui::TableNextColumn();
        if (ImGui::SmallButton("Remove")) remove = i;
        mark_widget("iot-thing-remove:", t.name);
        ImGui::PopID();
      }
      ImGui::EndTable();
    }
    if (remove) {
      s.things.erase(s.things.begin() + static_cast<std::ptrdiff_t>(*remove));
      dirty.note_edit();
    }

    space();
    strong_text("Conditions");
    if (s.rules.empty()) colored_text(muted_color(), "None yet. Add them from the web pages.");
    // Cleared again, or a thing's index would be taken for a rule's.
    remove.reset();
    // A long condition wraps in its own column and a long name is cut, so
    // that the Delete button stays in view however narrow the window.
    if (!s.rules.empty() && begin_record_table(device_widget_id("iot-rules", dev).c_str(), {1, 3},
                                               {small_buttons_width({"Delete"})})) {
      for (std::size_t i = 0; i < s.rules.size(); ++i) {
        const IotRule& r = s.rules[i];
        ImGui::PushID(static_cast<int>(i));
        ImGui::TableNextRow();
        // The joined text is a temporary that lives until the call returns, which is enough as the
        // cell draws at once.
        clipped_cell(r.name + " (" + r.owner + ")");
        ImGui::TableNextColumn();
        ImGui::PushTextWrapPos(0.0f);
        text(iot_rule_text(s, r));
        ImGui::PopTextWrapPos();
        ImGui::TableNextColumn();
        if (ImGui::SmallButton("Delete")) remove = i;
        mark_widget("iot-rule-delete:", r.name);
        ImGui::PopID();
      }
      ImGui::EndTable();
    }
    if (remove) {
      s.rules.erase(s.rules.begin() + static_cast<std::ptrdiff_t>(*remove));
      dirty.note_edit();
    }
  }
  ImGui::EndChild();
}

}  // namespace qmx
