// The pages of the Config tab's page column and the end devices' settings
// grid. Every page turns what the learner changed into IOS lines for the
// runner; only the display name and the NVRAM buttons write the device.
#include <imgui.h>
#include <imgui_stdlib.h>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/device_tabs/config_tab_model.h"
#include "gui/device_tabs/form_widgets.h"
#include "gui/device_tabs/tab_pages.h"

namespace qmx {

namespace {

// Opens a grid row and leaves the cursor in its second column, so the next widget drawn becomes
// the field beside the label. Call it between a successful begin_grid and end_grid.
void label_cell(const char* text) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(text);
  ImGui::TableNextColumn();
}

// The form text is taken from the device the first time the row is drawn. From then on
// synced_field gets both the typed text and the current name, and a true result commits the
// rename.
void display_name_row(App& app, DeviceKey dev, ConfigTabForms& forms) {
  const Device& d = app.world.device(dev);
  if (!forms.display_name_text) forms.display_name_text = d.name;
  label_cell("Display name");
  if (synced_field("##display-name", *forms.display_name_text, d.name, 220))
    commit_display_name(app, dev, *forms.display_name_text);
}

}  // namespace

void global_settings_page(App& app, DeviceKey dev, ConfigTabForms& forms) {
  heading_text("Global Settings");
  if (!forms.hostname_text) forms.hostname_text = app.world.device(dev).ios.hostname;
  push_key_id("cfg-global", dev);
  if (begin_grid("grid", 16, 8)) {
    display_name_row(app, dev, forms);
    label_cell("Hostname");
    const std::string current = app.world.device(dev).ios.hostname;
    const bool hostname_done = synced_field("##hostname", *forms.hostname_text, current, 220);
    mark_widget("cfg-field:Hostname");
    // commit_hostname takes a view and rewrites forms.hostname_text before it returns, so it is
    // handed a copy rather than a view into the string being replaced.
    if (hostname_done) commit_hostname(app, dev, forms, std::string(*forms.hostname_text));
    end_grid();
  }
  pop_key_id();
  ImGui::Dummy(ImVec2(0, 8));
  if (ImGui::Button("Save running-config to NVRAM")) save_running_config(app, dev, forms);
  ImGui::SameLine();
  if (ImGui::Button("Erase NVRAM")) erase_nvram(app, dev, forms);
}

void host_settings_grid(App& app, DeviceKey dev, ConfigTabForms& forms) {
  push_key_id("cfg", dev);
  if (begin_grid("grid", 16, 8)) {
    display_name_row(app, dev, forms);
    const Device& d = app.world.device(dev);
    const std::string label = "Port Status (" + first_port_text(d) + ")";
    label_cell(label.c_str());
    bool on = first_port_admin_up(d);
    // Unlike the box on interface_page, this one changes the port directly, so no IOS line is
    // typed or echoed. set_first_port_admin sees just the World, which is why the edit is noted
    // here.
    if (ImGui::Checkbox("On", &on)) {
      set_first_port_admin(app.world, dev, on);
      app.dirty.note_edit();
    }
    end_grid();
  }
  pop_key_id();
}

// The fields are free text and nothing is checked here: the session judges the finished line and
// its answer appears in the echo. The network text is the same form string that rip_page edits, so
// what is typed on one page shows on the other.
void static_routes_page(App& app, DeviceKey dev, ConfigTabForms& forms) {
  heading_text("Static Routes");
  push_key_id("cfg-static", dev);
  if (begin_grid("grid", 16, 4)) {
    struct Row {
      const char *label, *id, *hint;
      std::string* text;
    };
    const Row rows[] = {{"Network", "##network", "192.168.2.0", &forms.route_network_text},
                        {"Mask", "##mask", "255.255.255.0", &forms.route_mask_text},
                        {"Next Hop", "##next-hop", "10.0.0.2", &forms.route_next_hop_text}};
    for (const Row& r : rows) {
      label_cell(r.label);
      ImGui::SetNextItemWidth(160);
      ImGui::InputTextWithHint(r.id, r.hint, r.text);
    }
    end_grid();
  }
  pop_key_id();
  if (ImGui::Button("Add")) run_config_lines(app, dev, forms, std::nullopt, {static_route_line(forms)});
  ImGui::Dummy(ImVec2(0, 4));
  strong_text("Network Address");
  // Read after the Add button has run its line, so a route accepted in this frame is already
  // listed.
  const std::vector<std::string> routes = static_route_entries(app.world, dev);
  // A click is only remembered inside the loop. The command runs once the child window and the ID
  // scope are closed, with at most one route removed per frame.
  std::optional<std::string> removed;
  push_key_id("cfg-static-list", dev);
  const float row = ImGui::GetFrameHeightWithSpacing();
  // The list grows with its rows up to 120 pixels and then scrolls: at a row height of 25, three
  // routes give 79, while five would need 129 and get 120. The extra 4 also keeps an empty list
  // from asking for height 0, which ImGui takes as "fill the remaining space".
  ImGui::BeginChild("list", ImVec2(0, std::min(120.0f, row * static_cast<float>(routes.size()) + 4)));
  for (std::size_t i = 0; i < routes.size(); ++i) {
    // The buttons share the label "Remove", so the row index has to tell their IDs apart.
    ImGui::PushID(static_cast<int>(i));
    ImGui::AlignTextToFramePadding();
    mono_text(routes[i]);
    ImGui::SameLine();
    if (ImGui::Button("Remove") && !removed) removed = routes[i];
    ImGui::PopID();
  }
  ImGui::EndChild();
  pop_key_id();
  // The entry is the exact text that followed "ip route " in the running configuration, so it can
  // be put behind "no ip route " unchanged.
  if (removed) run_config_lines(app, dev, forms, std::nullopt, {"no ip route " + *removed});
}

// Add runs its own lines at once. The check boxes and Remove buttons below collect RIP
// sub-commands that run together at the end of the page.
void rip_page(App& app, DeviceKey dev, ConfigTabForms& forms) {
  heading_text("RIP Routing");
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Network");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(160);
  ImGui::InputTextWithHint("##rip-network", "192.168.1.0", &forms.route_network_text);
  ImGui::SameLine();
  if (ImGui::Button("Add")) run_config_lines(app, dev, forms, std::nullopt, rip_add_lines(forms));

  std::vector<std::string> lines;
  const Device& d = app.world.device(dev);
  // A copy, taken after Add has run, so a newly added network is listed in the same frame. Without
  // a RIP process the page shows neither check boxes nor networks.
  const std::optional<Rip> rip = d.l3 ? d.l3->rip : std::nullopt;
  if (rip) {
    bool v2 = rip->version == 2;
    // The box has already flipped v2 when it reports a change, so the new value picks the line:
    // ticking types "version 2", clearing types "no version".
    if (ImGui::Checkbox("Version 2", &v2)) lines.push_back(v2 ? "version 2" : "no version");
    ImGui::SameLine();
    bool summary = rip->auto_summary;
    if (ImGui::Checkbox("Auto-summary", &summary)) lines.push_back(summary ? "auto-summary" : "no auto-summary");
  }
  ImGui::Dummy(ImVec2(0, 4));
  strong_text("Network Address");
  if (rip) {
    for (std::size_t i = 0; i < rip->networks.size(); ++i) {
      ImGui::PushID(static_cast<int>(i));
      const std::string net = rip->networks[i].to_text();
      ImGui::AlignTextToFramePadding();
      mono_text(net);
      ImGui::SameLine();
      if (ImGui::Button("Remove")) lines.push_back("no network " + net);
      ImGui::PopID();
    }
  }
  // Without this return, "router rip" would be typed and echoed on every frame the page is drawn.
  if (lines.empty()) return;
  lines.insert(lines.begin(), "router rip");
  run_config_lines(app, dev, forms, std::nullopt, lines);
}

// Reads the interface once, draws the rows that fit its kind and collects a line for each change.
// The lines run after the grid is closed, so view and current describe the same state for the
// whole drawing.
void interface_page(App& app, DeviceKey dev, ConfigTabForms& forms, IfName name) {
  heading_text(name.to_text());
  const InterfaceView view = interface_view(app.world, dev, name);
  // Refills the texts when another interface is shown or when form_interface was reset, but not on
  // every frame, which would overwrite what is being typed.
  if (forms.form_interface != name) fill_interface_form(app.world, dev, forms, name);
  const InterfaceTexts current = interface_texts(app.world, dev, name);
  std::vector<std::string> lines;
  push_key_id("cfg-if", dev);
  if (begin_grid("grid", 16, 8)) {
    label_cell("Port Status");
    bool on = view.admin_up;
    if (ImGui::Checkbox("On", &on)) lines.push_back(on ? "no shutdown" : "shutdown");

    label_cell("Description");
    if (synced_field("##description", forms.if_description_text, current.description, 220))
      lines.push_back(description_line(forms.if_description_text));

    if (view.switch_port) {
      label_cell("Mode");
      // A radio button reports a click even when it is already selected. The second test keeps
      // such a click from typing the mode the port already has.
      if (ImGui::RadioButton("Access", !view.trunk) && view.trunk) lines.push_back("switchport mode access");
      ImGui::SameLine();
      if (ImGui::RadioButton("Trunk", view.trunk) && !view.trunk) lines.push_back("switchport mode trunk");
      if (!view.trunk) {
        label_cell("Access VLAN");
        if (synced_field("##vlan", forms.if_vlan_text, current.vlan, 80)) {
          // Text that is not a usable number queues nothing, so by itself it never reaches the
          // session.
          if (auto line = access_vlan_line(forms.if_vlan_text)) lines.push_back(std::move(*line));
        }
      }
    } else {
      label_cell("IPv4 Address");
      bool address_left = synced_field("##ipv4", forms.if_ipv4_text, current.ipv4, 220);
      mark_widget("cfg-field:IPv4 Address");
      label_cell("Subnet Mask");
      // Address and mask make up one command, so leaving either field queues a single line. The |=
      // still draws the mask field when the address field returned true; a short-circuiting ||
      // would skip it for that frame.
      address_left |= synced_field("##mask", forms.if_mask_text, current.mask, 220);
      mark_widget("cfg-field:Subnet Mask");
      if (address_left) lines.push_back(ip_address_line(forms));
    }

    if (view.medium == Medium::Serial) {
      label_cell("Clock Rate");
      const std::string preview = view.clock_rate ? std::to_string(*view.clock_rate) : "Not Set";
      push_key_id("clock", dev);
      if (ImGui::BeginCombo("##clock", preview.c_str())) {
        for (uint32_t rate : kClockRates) {
          // An unset clock rate compares unequal to each number, so then just "Not Set" is
          // highlighted.
          if (ImGui::Selectable(std::to_string(rate).c_str(), view.clock_rate == rate))
            lines.push_back("clock rate " + std::to_string(rate));
        }
        if (ImGui::Selectable("Not Set", !view.clock_rate)) lines.push_back("no clock rate");
        ImGui::EndCombo();
      }
      pop_key_id();
    }
    end_grid();
  }
  pop_key_id();
  if (lines.empty()) return;
  run_config_lines(app, dev, forms, name, lines);
  // Forces a refill from the device on the next frame, so a value the session refused gives way to
  // the one the device really has.
  forms.form_interface.reset();
}

}  // namespace qmx
