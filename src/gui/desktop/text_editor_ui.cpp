// The Text Editor drawn with ImGui: the toolbar, the status line and the
// text, over the computer's disk.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/desktop/desktop_apps.h"
#include "gui/device_tabs/form_widgets.h"
#include "gui/device_window/device_window.h"
#include "gui/theme/theme.h"

namespace qmx {

// Draws the editor for one device and applies each click at once to the window's editor state and
// the device's own file list. Controls drawn later in the frame already see the result: after a
// Save, Delete is enabled and the status line is new.
void text_editor_app(App& app, DeviceWindow& win) {
  TextEditor& e = win.editor;
  std::vector<FileData>& files = app.world.device(win.device).services.files;
  push_key_id("editor", win.device);
  if (ImGui::Button("New")) e.new_file();
  mark_widget("edit:New");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(90.0f);
  if (ImGui::BeginCombo("##edit-open", "Open…")) {
    // Chosen after the list is drawn: opening never edits the list it walks.
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < files.size(); ++i) {
      // The index keeps the rows' ImGui ids apart even if two labels are equal.
      ImGui::PushID(static_cast<int>(i));
      const FileData& f = files[i];
      // Files without text are listed but cannot be picked.
      ImGui::BeginDisabled(!f.text.has_value());
      if (text_selectable(f.text ? f.name : f.name + " (not text)", "file", false)) chosen = i;
      ImGui::EndDisabled();
      mark_widget("edit-file:", f.name);
      ImGui::PopID();
    }
    ImGui::EndCombo();
    if (chosen) e.open_file(files[*chosen]);
  }
  mark_widget("edit:Open");
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("File name");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(160.0f);
  ImGui::InputTextWithHint("##edit-name", "notes.txt", &e.file_name);
  mark_widget("edit:File name");
  ImGui::SameLine();
  // note_edit runs only when save returns true, so a refused name does not count as an edit.
  if (ImGui::Button("Save") && e.save(files)) app.dirty.note_edit();
  mark_widget("edit:Save");
  ImGui::SameLine();
  ImGui::BeginDisabled(!e.can_delete(files));
  if (ImGui::Button("Delete") && e.delete_current(files)) app.dirty.note_edit();
  mark_widget("edit:Delete");
  // Closes the BeginDisabled above even when the click has just removed the file.
  ImGui::EndDisabled();
  colored_text(e.status_is_error ? error_color() : muted_color(), e.status);
  const float rows = ImGui::GetTextLineHeight() * 16.0f + ImGui::GetStyle().FramePadding.y * 2.0f;
  // The child is 8 pixels taller than the 16-row text box, which leaves a little room around it.
  if (ImGui::BeginChild("edit-scroll", ImVec2(0.0f, rows + 8.0f), false)) {
    want_glyphs(e.text);
    ImGui::InputTextMultiline("##edit-text", &e.text, ImVec2(-FLT_MIN, rows));
    mark_widget("edit:text");
  }
  // ImGui needs EndChild whatever BeginChild returned, unlike EndCombo, which belongs inside its
  // `if`.
  ImGui::EndChild();
  colored_text(muted_color(),
               "Files live on this computer's disk (dir at the Command Prompt); ftp can copy them to a server.");
  pop_key_id();
}

}  // namespace qmx
