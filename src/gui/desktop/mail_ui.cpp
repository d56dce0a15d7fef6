// The Email application drawn with ImGui: the tab row, the status line and
// the Inbox, Compose and Settings tabs.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/desktop/desktop_apps.h"
#include "gui/device_tabs/form_widgets.h"
#include "gui/device_window/device_window.h"
#include "gui/theme/theme.h"

namespace qmx {

namespace {

void inbox_tab(App& app, DeviceWindow& win) {
  MailApp& m = win.mail;
  MailClient& client = app.world.device(win.device).services.mail_client;
  // Mirrors the idle check inside receive, so the button is grey while a transfer runs.
  ImGui::BeginDisabled(!m.idle());
  if (ImGui::Button("Receive")) m.receive(app.world, win.device);
  mark_widget("mail:Receive");
  ImGui::EndDisabled();
  ImGui::SameLine();
  // Reply and Delete share this block. Delete may clear selected inside it, but the flag was read
  // here and EndDisabled runs regardless, so the pair stays balanced.
  ImGui::BeginDisabled(!m.selected);
  if (ImGui::Button("Reply")) m.reply(app.world, win.device);
  mark_widget("mail:Reply");
  ImGui::SameLine();
  // Noted as an edit only when a message was really removed, since the inbox is saved with the
  // device.
  if (ImGui::Button("Delete") && m.delete_selected(app.world, win.device)) app.dirty.note_edit();
  mark_widget("mail:Delete");
  ImGui::EndDisabled();
  // Returning after the buttons keeps Receive within reach when the inbox is empty.
  if (client.inbox.empty()) {
    ImGui::TextUnformatted("No messages. Press Receive to collect mail from the server.");
    return;
  }
  // One line per message plus the heading, up to 160 pixels, beyond which the list scrolls. With a
  // line height of 17, two messages need 21 * 3 + 8 = 71, while ten would need 239 and get 160.
  const float h = std::min(160.0f, (ImGui::GetTextLineHeightWithSpacing() + 4.0f) * (client.inbox.size() + 1) + 8.0f);
  if (ImGui::BeginChild("inbox", ImVec2(0.0f, h), false)) {
    if (ImGui::BeginTable("inboxg", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) {
      // Fixed shares: a label that fills its cell would otherwise claim the
      // width its first frame saw.
      ImGui::TableSetupColumn("from", ImGuiTableColumnFlags_WidthStretch, 1.0f);
      // Shares of 1.0 and 1.6 give the subject about 62% of the width.
      ImGui::TableSetupColumn("subject", ImGuiTableColumnFlags_WidthStretch, 1.6f);
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      strong_text("From");
      ImGui::TableNextColumn();
      strong_text("Subject");
      // Lists the last entry first. The test comes before the decrement, so three messages give n
      // = 2, 1, 0 and the unsigned index is never used after wrapping.
      for (std::size_t n = client.inbox.size(); n-- > 0;) {
        const Mail& mail = client.inbox[n];
        const bool sel = m.selected == n;
        // The cells of each row use the same ids, "from" and "subject"; the index keeps the rows
        // apart.
        ImGui::PushID(static_cast<int>(n));
        ImGui::TableNextRow();
        // The whole row shows the selection in the accent's fill, which the
        // stripes never take (the plain selection fill is the stripes' own).
        if (sel) ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg1, to_imcolor(theme_colors().accent_bg));
        // Gives the selectables the same fill as the selected row. It is popped at the end of each
        // row.
        ImGui::PushStyleColor(ImGuiCol_Header, to_imcolor(theme_colors().accent_bg));
        ImGui::TableNextColumn();
        if (text_selectable(mail.from, "from", sel)) m.selected = n;
        mark_widget("mail-from:", mail.from);
        ImGui::TableNextColumn();
        // Either cell selects the message. An empty subject gets a placeholder, which leaves
        // something visible to click.
        if (text_selectable(mail.subject.empty() ? std::string_view("(no subject)") : std::string_view(mail.subject),
                            "subject", sel))
          m.selected = n;
        mark_widget("mail-row:", mail.subject);
        ImGui::PopStyleColor();
        ImGui::PopID();
      }
      ImGui::EndTable();
    }
  }
  // ImGui wants EndChild even when BeginChild returned false, whereas EndTable belongs only to a
  // BeginTable that returned true.
  ImGui::EndChild();
  // Tested after the list, so a click shows its message in the same frame, and an index beyond the
  // inbox shows none.
  if (m.selected && *m.selected < client.inbox.size()) {
    const Mail& mail = client.inbox[*m.selected];
    ImGui::Separator();
    ImGui::TextUnformatted(("From: " + mail.from).c_str());
    ImGui::TextUnformatted(("To: " + mail.to).c_str());
    strong_text(mail.subject);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    // Read-only, and drawn as far as it shows: a body can be any size.
    want_glyphs(mail.body);
    // ImGui takes a writable buffer, but the read-only flag keeps it from writing, which is what
    // makes the const_cast acceptable. The size counts the terminating zero.
    ImGui::InputTextMultiline("##mail-read", const_cast<char*>(mail.body.c_str()), mail.body.size() + 1,
                              ImVec2(-FLT_MIN, ImGui::GetTextLineHeight() * 8.0f + 8.0f),
                              ImGuiInputTextFlags_ReadOnly);
  }
}

// The fields write straight into MailApp, not into the device, so typing here is not noted as an
// edit. They stay editable during a send; only the Send button is disabled.
void compose_tab(App& app, DeviceWindow& win) {
  MailApp& m = win.mail;
  if (begin_grid("compose", 8.0f, 4.0f)) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted("To");
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(280.0f);
    ImGui::InputTextWithHint("##to", "name@domain", &m.to);
    mark_widget("mail:To");
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted("Subject");
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(280.0f);
    ImGui::InputText("##subject", &m.subject);
    mark_widget("mail:Subject");
    end_grid();
  }
  want_glyphs(m.body);
  // Stands outside the grid so that the negative width can stretch it to the window's right edge.
  ImGui::InputTextMultiline("##body", &m.body, ImVec2(-FLT_MIN, ImGui::GetTextLineHeight() * 8.0f + 8.0f));
  mark_widget("mail:Body");
  ImGui::BeginDisabled(!m.idle());
  if (ImGui::Button("Send")) m.send(app.world, win.device);
  mark_widget("mail:Send");
  ImGui::EndDisabled();
}

// The rows point directly at the device's own account fields, so each keystroke takes effect at
// once and there is no save step. The pointers are rebuilt on each draw and must not be kept.
void settings_tab(App& app, DeviceWindow& win) {
  MailClient& c = app.world.device(win.device).services.mail_client;
  struct Row {
    const char* label;
    std::string* field;
    const char* hint;
    bool masked;
  };
  const Row rows[] = {{"Your name", &c.name, nullptr, false},
                      {"Email address", &c.address, "name@domain", false},
                      {"Incoming mail server (POP3)", &c.incoming, "name or address", false},
                      {"Outgoing mail server (SMTP)", &c.outgoing, "name or address", false},
                      {"User name", &c.user, nullptr, false},
                      {"Password", &c.password, nullptr, true}};
  if (!begin_grid("mailcfg", 8.0f, 4.0f)) return;
  for (const Row& r : rows) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(r.label);
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(220.0f);
    // All inputs share the id "##f", so the label is what tells them apart and must be unique
    // among the rows.
    ImGui::PushID(r.label);
    // A row without a hint passes an empty text, because ImGui expects a string here and not null.
    if (ImGui::InputTextWithHint("##f", r.hint ? r.hint : "", r.field,
                                 r.masked ? ImGuiInputTextFlags_Password : 0))
      app.dirty.note_edit();
    ImGui::PopID();
    mark_widget("mail-cfg:", r.label);
  }
  end_grid();
}

}  // namespace

// Draws only; a transfer started by a button moves on when MailApp::poll is called, which does not
// happen here.
void mail_client_app(App& app, DeviceWindow& win) {
  MailApp& m = win.mail;
  push_key_id("mail", win.device);
  const std::pair<const char*, MailTab> tabs[] = {
      {"Inbox", MailTab::Inbox}, {"Compose", MailTab::Compose}, {"Settings", MailTab::Settings}};
  bool first = true;
  for (const auto& [label, tab] : tabs) {
    if (!first) ImGui::SameLine();
    first = false;
    // Sized to its label, since a selectable of width 0 would fill the row and push the next tab
    // out of view.
    if (ImGui::Selectable(label, m.tab == tab, 0, ImVec2(ImGui::CalcTextSize(label).x, 0.0f))) m.tab = tab;
    mark_widget("mail-tab:", label);
  }
  colored_text(muted_color(), m.status);
  ImGui::Dummy(ImVec2(0.0f, 4.0f));
  // Reply switches m.tab while the inbox is being drawn, so the Compose tab appears on the next
  // frame.
  switch (m.tab) {
    case MailTab::Inbox:
      inbox_tab(app, win);
      break;
    case MailTab::Compose:
      compose_tab(app, win);
      break;
    case MailTab::Settings:
      settings_tab(app, win);
      break;
  }
  pop_key_id();
}

}  // namespace qmx
