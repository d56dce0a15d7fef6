// The wireless pages drawn with ImGui over the window's WirelessForms; what
// the buttons do lives in wireless_forms.cpp.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/device_tabs/form_widgets.h"
#include "gui/device_tabs/form_text.h"
#include "gui/device_tabs/wireless_pages.h"
#include "gui/device_window/device_window.h"
#include "gui/theme/theme_colors.h"
#include "sim/kernel/world.h"
#include "sim/wireless/capwap.h"
#include "sim/wireless/cloud_pairs.h"
#include "sim/wireless/wireless.h"

namespace qmx {

namespace {

constexpr float kFieldWidth = 200.0f;

const ThemeColors& colors() { return theme_colors(is_dark_theme()); }

// Starts a table row and leaves the cursor in its second column, so the next widget lands beside
// the label. It may only be called inside an open table.
void row_label(const char* text) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  // Lowers the plain text to the baseline of the framed widget beside it.
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(text);
  ImGui::TableNextColumn();
}

// mark_widget must directly follow the button, since it refers to the item drawn last.
bool button(const char* label) {
  const bool pressed = ImGui::Button(label);
  mark_widget("wl:", label);
  return pressed;
}

void security_combo(const std::string& id, WlanSecurity& security) {
  ImGui::SetNextItemWidth(kFieldWidth);
  // ImGui hides text from "##" on but still uses it for the id, so the combo shows no label of its
  // own; the row already has one.
  const std::string label = "##" + id;
  const std::string shown(security_display_name(security));
  // While the list is open the last item is its popup: the combo's own
  // place is marked only while it is closed.
  if (!ImGui::BeginCombo(label.c_str(), shown.c_str())) {
    mark_widget("wl-combo:", id);
    return;
  }
  for (std::size_t i = 0; i < kWlanSecurityDisplayNames.size(); ++i) {
    const auto s = static_cast<WlanSecurity>(i);
    const std::string name(kWlanSecurityDisplayNames[i]);
    if (ImGui::Selectable(name.c_str(), s == security)) security = s;
    mark_widget("wl-choice:", name);
  }
  // EndCombo belongs only to a BeginCombo that returned true, which is why the closed case
  // returned earlier.
  ImGui::EndCombo();
}

void security_row(const std::string& id, WlanSecurity& security) {
  row_label("Security");
  security_combo(id, security);
}

// The radio rows of an access point and of the home router's Wireless block.
void radio_rows(WirelessForms& f) {
  row_label("Radio");
  ImGui::Checkbox("On##radio", &f.ap_enabled);
  row_label("Channel");
  // SliderInt needs an int, so the 8-bit channel goes through a copy and is written back only when
  // the slider changed it.
  int channel = f.ap_channel;
  ImGui::SetNextItemWidth(kFieldWidth);
  if (ImGui::SliderInt("##channel", &channel, 1, 11)) f.ap_channel = static_cast<uint8_t>(channel);
  row_label("Coverage");
  ImGui::SetNextItemWidth(kFieldWidth);
  ImGui::SliderFloat("##coverage", &f.ap_range, 5.0f, 250.0f, "%.0f m");
}

// Builds ids from a text and the device key, so the same page open for two devices does not share
// ids.
std::string key_id(std::string_view text, DeviceKey dev) { return device_widget_id(text, dev); }

void muted(std::string_view text) { colored_text(colors().text_weak, text); }

}  // namespace

// The label also serves as the field's ImGui id, so two rows in the same table must not have the
// same label. A null or empty hint gives a plain input.
void form_text_row(const char* label, std::string& text, const char* hint) {
  row_label(label);
  ImGui::SetNextItemWidth(kFieldWidth);
  const std::string id = std::string("##") + label;
  if (hint && *hint)
    ImGui::InputTextWithHint(id.c_str(), hint, &text);
  else
    ImGui::InputText(id.c_str(), &text);
  mark_widget("wl-field:", label);
}

void form_password_row(const char* label, std::string& text) {
  row_label(label);
  ImGui::SetNextItemWidth(kFieldWidth);
  const std::string id = std::string("##") + label;
  // The flag only masks the display; the string holds the characters as typed.
  ImGui::InputText(id.c_str(), &text, ImGuiInputTextFlags_Password);
  mark_widget("wl-field:", label);
}

// The security row is drawn before its value is tested, so a new choice shows its fields in the
// same frame. Hidden fields keep their text, and to_wlan leaves them out when saving. The page id
// is used only for the security combo.
void wlan_form_rows(const std::string& page_id, WlanForm& form) {
  form_text_row("SSID", form.ssid, "Network name");
  security_row("sec" + page_id, form.security);
  if (form.security == WlanSecurity::Wpa2Enterprise) {
    form_text_row("RADIUS server", form.radius, "e.g. 192.168.1.10");
    form_password_row("Shared secret", form.radius_secret);
  }
  if (form.security == WlanSecurity::Wpa2Psk) form_password_row("Passphrase", form.passphrase);
}

// An error hides a notice, so the save functions reset wireless_error on success to let their
// notice show.
void form_status_line(const WirelessForms& f) {
  if (f.wireless_error) {
    colored_text(colors().red, *f.wireless_error);
  } else if (f.wireless_notice) {
    colored_text(colors().green, *f.wireless_notice);
  }
}

// --- PC Wireless ---

void pc_wireless_page(App& app, DeviceWindow& win) {
  World& world = app.world;
  const DeviceKey dev = win.device;
  WirelessForms& f = win.wireless;
  // Tested before the form is loaded, so a computer that gets its adapter while the window is open
  // loads its profile on the first frame after that.
  if (!has_wireless_adapter(world.device(dev))) {
    ImGui::TextWrapped("%s", std::string(kWiredAdapterText).c_str());
    return;
  }
  // Loaded once, after which the typed text is kept from frame to frame. The association line and
  // the networks below are read from the world on each frame instead.
  if (!f.wireless_loaded) load_station_forms(f, world, dev);

  const AssociationLine state = association_line(world, dev);
  colored_text(state.connected ? colors().green : colors().amber, state.text);

  ImGui::Dummy(ImVec2(0, 8));
  strong_text("Networks in range");
  const std::vector<WlanCandidate> seen = wireless_candidates(world, dev);
  if (seen.empty()) {
    muted("None. Move closer to an access point.");
  } else if (begin_record_table(key_id("seen", dev).c_str(), {2, 1.5f, 0.6f}, {small_buttons_width({"Choose"})})) {
    for (std::size_t i = 0; i < seen.size(); ++i) {
      const WlanCandidate& c = seen[i];
      ImGui::TableNextRow();
      clipped_cell(c.wlan.ssid);
      clipped_cell(security_display_name(c.wlan.security));
      clipped_cell(std::to_string(signal_percent(c.distance, c.range)) + "%");
      ImGui::TableNextColumn();
      // The rows share the button label "Choose", so the row index is needed to give each button
      // its own id. The SSID would not do, as two access points can offer the same one.
      ImGui::PushID(static_cast<int>(i));
      if (ImGui::SmallButton("Choose")) choose_network(f, c);
      mark_widget("wl-choose:", c.wlan.ssid);
      ImGui::PopID();
    }
    ImGui::EndTable();
  }

  ImGui::Dummy(ImVec2(0, 8));
  strong_text("Profile");
  if (begin_grid(key_id("profile", dev).c_str(), 16, 4)) {
    form_text_row("SSID", f.station_form.ssid, "Network name");
    security_row(key_id("stasec", dev), f.station_form.security);
    // A station on an Enterprise network signs in with a user name and password. The RADIUS server
    // and its secret belong to the access point's side, so wlan_form_rows is not used here.
    if (f.station_form.security == WlanSecurity::Wpa2Enterprise) {
      form_text_row("User name", f.station_username, "");
      form_password_row("Password", f.station_password);
    } else if (f.station_form.security == WlanSecurity::Wpa2Psk) {
      form_password_row("Passphrase", f.station_form.passphrase);
    }
    end_grid();
  }
  if (button("Connect")) {
    station_connect(f, world, dev);
    // Marked as an edit without a test, because station_connect has no failure result and stores
    // the profile on each press.
    app.dirty.note_edit();
  }
  ImGui::SameLine();
  if (button("Disconnect")) {
    station_disconnect(f, world, dev);
    app.dirty.note_edit();
  }
  form_status_line(f);
}

// --- Access point and controller ---

namespace {

// Draws the DHCP and Static choice and, for Static, the three address fields. Switching to DHCP
// hides the texts without clearing them, so switching back shows them again.
void mgmt_rows(MgmtForm& m, DeviceKey dev) {
  if (ImGui::RadioButton("DHCP##mgmt", m.dhcp)) m.dhcp = true;
  mark_widget("wl-mgmt:DHCP");
  ImGui::SameLine();
  if (ImGui::RadioButton("Static##mgmt", !m.dhcp)) m.dhcp = false;
  mark_widget("wl-mgmt:Static");
  if (m.dhcp) return;
  if (begin_grid(key_id("mgmt", dev).c_str(), 16, 4)) {
    form_text_row("IP address", m.address, "");
    // The mask is only a greyed hint: a field left blank reaches MgmtForm::apply as an empty
    // string, not as this value.
    form_text_row("Subnet mask", m.mask, "255.255.255.0");
    form_text_row("Default gateway", m.gateway, "");
    end_grid();
  }
}

}  // namespace

void access_point_page(App& app, DeviceWindow& win) {
  World& world = app.world;
  const DeviceKey dev = win.device;
  WirelessForms& f = win.wireless;
  if (!f.wireless_loaded) load_ap_forms(f, world, dev);
  // Chooses between two layouts: a lightweight access point shows its controller block, the others
  // edit their own WLAN. save_access_point makes the same test, so only a WLAN that could be
  // edited is checked.
  const bool lightweight = world.device(dev).wireless.lap.has_value();

  strong_text("Radio");
  if (begin_grid(key_id("radio", dev).c_str(), 16, 4)) {
    radio_rows(f);
    if (!lightweight) wlan_form_rows(key_id("apw", dev), f.ap_form);
    end_grid();
  }
  if (lightweight) {
    ImGui::Dummy(ImVec2(0, 8));
    strong_text("Controller");
    // The join state is read from the world on each frame, so the block follows a join or a loss
    // without reloading the form.
    if (const auto joined = lap_joined_text(world, dev)) {
      colored_text(colors().green, *joined);
      for (const std::string& line : lap_serving_lines(world, dev)) ImGui::TextUnformatted(line.c_str());
    } else {
      colored_text(colors().amber, kLapNotJoinedText);
    }
    if (begin_grid(key_id("ctl", dev).c_str(), 16, 4)) {
      form_text_row("Controller address", f.controller_text, "Blank: DHCP option 43, then broadcast");
      end_grid();
    }
  }
  ImGui::Dummy(ImVec2(0, 8));
  strong_text("Management address");
  mgmt_rows(f.mgmt_form, dev);
  // The button is the left operand, so it is drawn on each frame, and the save runs only on a
  // press. A refused save is not noted as an edit.
  if (button("Save") && save_access_point(f, world, dev)) app.dirty.note_edit();
  form_status_line(f);
}

void controller_page(App& app, DeviceWindow& win) {
  World& world = app.world;
  const DeviceKey dev = win.device;
  WirelessForms& f = win.wireless;
  if (!f.wireless_loaded) load_controller_forms(f, world, dev);
  const Device& d = world.device(dev);
  // A working copy taken on each frame. Remove and save change this copy, and it goes back to the
  // controller as a whole only if something changed.
  std::vector<Wlan> wlans = d.wireless.controller ? d.wireless.controller->wlans : std::vector<Wlan>{};
  const std::vector<std::string> aps = controller_ap_lines(world, dev);
  bool changed = false;

  strong_text("Management address");
  mgmt_rows(f.mgmt_form, dev);
  if (button("Save address") && save_controller_address(f, world, dev)) app.dirty.note_edit();

  ImGui::Dummy(ImVec2(0, 8));
  strong_text("WLANs");
  // The row to remove is remembered and erased after the table, because erasing inside the loop
  // would shift the rows still to be drawn.
  std::optional<std::size_t> remove;
  if (!wlans.empty() && begin_record_table(key_id("wlans", dev).c_str(), {2, 1.5f},
                                          {small_buttons_width({"Edit"}), small_buttons_width({"Remove"})})) {
    for (std::size_t i = 0; i < wlans.size(); ++i) {
      ImGui::TableNextRow();
      clipped_cell(wlans[i].ssid);
      clipped_cell(security_display_name(wlans[i].security));
      ImGui::PushID(static_cast<int>(i));
      ImGui::TableNextColumn();
      // Edit only fills the editor below. Saving under the same SSID replaces the entry, while
      // saving under a changed SSID adds another and keeps the old one.
      if (ImGui::SmallButton("Edit")) f.wlan_editor = WlanForm::from_wlan(wlans[i]);
      mark_widget("wl-edit:", wlans[i].ssid);
      ImGui::TableNextColumn();
      if (ImGui::SmallButton("Remove")) remove = i;
      mark_widget("wl-remove:", wlans[i].ssid);
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  if (remove) {
    wlans.erase(wlans.begin() + static_cast<std::ptrdiff_t>(*remove));
    changed = true;
  }
  if (begin_grid(key_id("new", dev).c_str(), 16, 4)) {
    wlan_form_rows(key_id("wlcw", dev), f.wlan_editor);
    end_grid();
  }
  // Uses |= so that a removal noted above is not lost when no WLAN is saved in this frame.
  if (button("Add / save WLAN")) changed |= controller_save_wlan(f, wlans);
  if (changed) {
    // The list is moved away here, so wlans must not be read after this point.
    set_controller_wlans(world, dev, std::move(wlans));
    app.dirty.note_edit();
  }

  ImGui::Dummy(ImVec2(0, 8));
  strong_text("Access points");
  if (aps.empty()) {
    muted("No access points have joined.");
  } else {
    for (const std::string& line : aps) ImGui::TextUnformatted(line.c_str());
  }
  form_status_line(f);
}

// --- Home router and cloud ---

void home_router_page(App& app, DeviceWindow& win) {
  World& world = app.world;
  const DeviceKey dev = win.device;
  WirelessForms& f = win.wireless;
  // Fills the router, DHCP and radio fields once. Later frames work on the typed text, and the
  // router changes only through "Save settings".
  if (!f.wireless_loaded) load_home_forms(f, world, dev);
  HomeForm& h = f.home;
  // EndChild must follow BeginChild even when it returns false, unlike the table and combo calls,
  // whose end call belongs only to a true result.
  if (!ImGui::BeginChild(key_id("home", dev).c_str(), ImVec2(0, 0), false)) {
    ImGui::EndChild();
    return;
  }
  strong_text("Internet setup");
  if (ImGui::RadioButton("Automatic (DHCP)", h.wan_dhcp)) h.wan_dhcp = true;
  mark_widget("wl-wan:dhcp");
  ImGui::SameLine();
  if (ImGui::RadioButton("Static IP", !h.wan_dhcp)) h.wan_dhcp = false;
  mark_widget("wl-wan:static");
  // With DHCP there is nothing to type, so the page shows the address the Internet port currently
  // has. The static texts stay in the form while hidden.
  if (h.wan_dhcp) {
    muted(internet_address_text(world, dev));
  } else if (begin_grid(key_id("wan", dev).c_str(), 16, 4)) {
    form_text_row("Internet IP address", h.wan_ip, "");
    form_text_row("Subnet mask", h.wan_mask, "");
    form_text_row("Default gateway", h.wan_gateway, "");
    form_text_row("DNS server", h.wan_dns, "optional");
    end_grid();
  }

  ImGui::Dummy(ImVec2(0, 8));
  strong_text("Network setup (LAN)");
  if (begin_grid(key_id("lan", dev).c_str(), 16, 4)) {
    form_text_row("Router IP address", h.lan_ip, "");
    form_text_row("Subnet mask", h.lan_mask, "");
    row_label("DHCP server");
    ImGui::Checkbox("Enabled##lan-dhcp", &h.lan_dhcp);
    form_text_row("Start IP address", h.dhcp_start_text, "");
    form_text_row("Maximum users", h.dhcp_max_text, "");
    end_grid();
  }

  ImGui::Dummy(ImVec2(0, 8));
  strong_text("Wireless");
  if (begin_grid(key_id("hw", dev).c_str(), 16, 4)) {
    // The same rows and form fields as on the access point page; load_home_forms fills them from
    // this router's radio.
    radio_rows(f);
    wlan_form_rows(key_id("hrw", dev), f.ap_form);
    end_grid();
  }
  if (button("Save settings") && save_home_settings(f, world, dev)) app.dirty.note_edit();
  form_status_line(f);
  ImGui::EndChild();
}

namespace {

// Offers the given ports and writes the pick into choice. Until something is picked choice is
// empty, which shows the "Choose" text and matches none of the entries.
void port_combo(const std::string& id, std::string_view probe, std::optional<IfName>& choice,
                const std::vector<IfName>& ports) {
  const std::string shown = choice ? choice->to_text() : std::string("Choose\xE2\x80\xA6");
  ImGui::SetNextItemWidth(140.0f);
  if (!ImGui::BeginCombo(("##" + id).c_str(), shown.c_str())) {
    mark_widget("wl-combo:", probe);
    return;
  }
  for (const IfName& p : ports) {
    const std::string name = p.to_text();
    if (ImGui::Selectable(name.c_str(), choice == p)) choice = p;
    mark_widget("wl-choice:", name);
  }
  ImGui::EndCombo();
}

}  // namespace

void cloud_page(App& app, DeviceWindow& win) {
  World& world = app.world;
  const DeviceKey dev = win.device;
  WirelessForms& f = win.wireless;
  const Device& d = world.device(dev);
  // Port lists are built anew on each frame, so they follow the device's current ports. This page
  // has no load step, since its form holds only the two choices.
  const std::vector<IfName> lines = cloud_line_ports(d);
  const std::vector<IfName> eths = cloud_ethernet_ports(d);
  ImGui::TextWrapped("Connect each DSL (Modem) or cable (Coaxial) port to the Ethernet port facing the provider's "
                     "router.");
  ImGui::Dummy(ImVec2(0, 8));
  std::optional<IfName> remove;
  // The table runs over a copy of the pairs. A removal is remembered by its line port, not its
  // row, and carried out after the table has ended.
  const std::vector<CloudPair> pairs = d.cloud.pairs;
  if (!pairs.empty() &&
      begin_record_table(key_id("pairs", dev).c_str(), {1, 1}, {small_buttons_width({"Remove"})})) {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      ImGui::TableNextRow();
      const std::string line = pairs[i].line.to_text();
      clipped_cell(line);
      clipped_cell("\xE2\x86\x94 " + pairs[i].ethernet.to_text());
      ImGui::TableNextColumn();
      ImGui::PushID(static_cast<int>(i));
      if (ImGui::SmallButton("Remove")) remove = pairs[i].line;
      mark_widget("wl-remove:", line);
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  if (remove) {
    remove_cloud_pair(world, dev, *remove);
    app.dirty.note_edit();
  }
  port_combo(key_id("line", dev), "line", f.cloud_line, lines);
  ImGui::SameLine();
  ImGui::TextUnformatted("\xE2\x86\x94");
  ImGui::SameLine();
  port_combo(key_id("eth", dev), "eth", f.cloud_eth, eths);
  ImGui::SameLine();
  // A pair is added, and an edit noted, only when cloud_add_pair succeeds; otherwise its message
  // appears in the status line below.
  if (button("Add") && cloud_add_pair(f, world, dev)) app.dirty.note_edit();
  form_status_line(f);
}

}  // namespace qmx
