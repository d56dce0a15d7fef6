/*
 * Draws the scenario PDU list, the form for a new PDU and the window about one traced event, and
 * passes the learner's clicks on to the simulation. What is open, chosen and typed lives in
 * app.simpanel, and the PDUs themselves in app.extras.pdus. A new PDU goes from the form through
 * check_complex_form to fire_user_pdu, which also notes a workspace edit. Fire, Delete and Create
 * clicks are remembered while drawing and carried out once the window or child is ended, so the
 * data does not change under the loop that draws it.
 */
#include "gui/simulation/pdu_windows.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <optional>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/chrome/palette_ui.h"
#include "gui/chrome/tool.h"
#include "gui/device_tabs/form_widgets.h"
#include "gui/theme/theme.h"
#include "gui/theme/theme_colors.h"
#include "pdu/describe.h"
#include "sim/kernel/event_rows.h"
#include "workspace/simulation.h"

namespace qmx {

namespace {

ImVec4 col(Rgb c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f); }
ImU32 col32(Rgb c) { return IM_COL32(c.r, c.g, c.b, 255); }

constexpr float kListTitleSize = 11.0f;

Rgb state_color(PduState s) {
  const ThemeColors& c = theme_colors();
  switch (s) {
    case PduState::Waiting:
      return c.text_weak;
    case PduState::InProgress:
      return c.amber;
    case PduState::Successful:
      return c.green;
    case PduState::Failed:
      return c.red;
  }
  // Reached only by a value outside the four states; it is drawn like a waiting PDU.
  return c.text_weak;
}

// A box the width of the column, drawn behind its content once it is laid out.
void layer_box(const char* id, std::optional<Rgb> fill, std::optional<Rgb> outline, auto&& body) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The box's height is known only after body has run, yet the box must lie behind it. So the
  // content goes to channel 1, the box later to channel 0, and the merge puts 0 underneath. Splits
  // of one draw list do not nest, so body must not call layer_box in the same window.
  dl->ChannelsSplit(2);
  dl->ChannelsSetCurrent(1);
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const float w = ImGui::GetContentRegionAvail().x;
  ImGui::PushID(id);
  ImGui::BeginGroup();
  // ImGui adds ItemSpacing.y between items, so the filler is made shorter by that much: with a
  // spacing of 4 it is 2 high and the gap comes to 6.
  ImGui::Dummy(ImVec2(w, 6.0f - ImGui::GetStyle().ItemSpacing.y));
  ImGui::Indent(6.0f);
  body();
  ImGui::Unindent(6.0f);
  ImGui::Dummy(ImVec2(w, 6.0f - ImGui::GetStyle().ItemSpacing.y));
  ImGui::EndGroup();
  ImGui::PopID();
  // The last item is now the whole group, so its bottom edge is where the content ended.
  const ImVec2 end(start.x + w, ImGui::GetItemRectMax().y);
  dl->ChannelsSetCurrent(0);
  if (fill) dl->AddRectFilled(start, end, col32(*fill), 4.0f);
  if (outline) dl->AddRect(start, end, col32(*outline), 4.0f, 0, 1.0f);
  dl->ChannelsMerge();
}

void osi_column(const char* heading, const TraceNotes& notes) {
  const ThemeColors& c = theme_colors();
  ImGui::TextUnformatted(heading);
  // Top layer first. A note that carries any other layer number, such as 5 or 6, is not shown.
  for (uint8_t layer : {7, 4, 3, 2, 1}) {
    const std::string title = "Layer " + std::to_string(layer);
    const bool any = std::any_of(notes.begin(), notes.end(), [&](const TraceNote& n) { return n.layer == layer; });
    layer_box(title.c_str(), any ? c.accent_bg : c.panel, std::nullopt, [&] {
      ImGui::TextUnformatted(title.c_str());
      // The text is printed by its length, so it need not end in a null character.
      for (const TraceNote& n : notes)
        if (n.layer == layer) ImGui::TextWrapped("%.*s", static_cast<int>(n.text.size()), n.text.data());
    });
  }
}

void pdu_info_window(App& app) {
  SimulationPanel& sp = app.simpanel;
  if (!sp.inspected) return;
  const TraceRecord* found = find_trace_record(app.world.trace, *sp.inspected);
  // The window keeps a sequence number and looks the record up again each frame. Once the trace no
  // longer holds that record, the choice is dropped and the window goes away.
  if (found == nullptr) {
    sp.inspected.reset();
    return;
  }
  // GCC 12 at -O3 warns that members of the packet variants inside the copy
  // may be read uninitialised; the copy is of a complete record.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
  const TraceRecord rec = *found;
#pragma GCC diagnostic pop
  const ThemeColors& c = theme_colors();
  bool open = true;
  ImGui::SetNextWindowSize(ImVec2(560, 0), ImGuiCond_FirstUseEver);
  // ImGui takes the window's identity from the part after "###", so position and size stay the
  // same when another device's event is opened.
  const std::string title = "PDU Information at Device: " + rec.device_name.str() + "###pdu-info";
  if (ImGui::Begin(title.c_str(), &open)) {
    if (ImGui::Selectable("OSI Model", sp.info_tab == 0, 0, ImVec2(100, 0))) sp.info_tab = 0;
    ImGui::SameLine();
    if (ImGui::Selectable("PDU Details", sp.info_tab == 1, 0, ImVec2(100, 0))) sp.info_tab = 1;
    mark_widget("pdu-info:details");
    ImGui::Separator();
    ImGui::PushStyleColor(ImGuiCol_Text, col(c.text_weak));
    ImGui::TextWrapped("%s", rec.summary().c_str());
    ImGui::PopStyleColor();
    ImGui::TextUnformatted(record_place_text(rec).c_str());
    ImGui::Dummy(ImVec2(0, 4));
    if (sp.info_tab == 0) {
      if (ImGui::BeginTable("osi", 2, ImGuiTableFlags_SizingStretchSame)) {
        ImGui::TableNextColumn();
        osi_column("In Layers", rec.in_notes);
        ImGui::TableNextColumn();
        osi_column("Out Layers", rec.out_notes);
        ImGui::EndTable();
      }
      ImGui::Dummy(ImVec2(0, 4));
      ImGui::TextWrapped("%s", trace_outcome_text(rec.outcome).c_str());
    } else if (ImGui::BeginChild("details")) {
      const TextStyles& t = text_styles();
      for (const PduLayer& layer : describe_pdu_layers(*rec.frame)) {
        layer_box(layer.name.c_str(), std::nullopt, c.border, [&] {
          ImGui::Text("%s  (layer %d)", layer.name.c_str(), static_cast<int>(layer.osi));
          // Pushed before the table begins, because the table takes its padding then, and popped
          // outside the if so that the stack balances even when no table is drawn.
          ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8, 1));
          if (ImGui::BeginTable(layer.name.c_str(), 2, ImGuiTableFlags_SizingFixedFit)) {
            // Each field fills two cells; with two columns, TableNextColumn starts a new row by
            // itself after the value.
            for (const auto& [name, value] : layer.fields) {
              ImGui::TableNextColumn();
              if (t.small) ImGui::PushFont(t.small);
              ImGui::TextColored(col(c.text_weak), "%s", name.c_str());
              if (t.small) ImGui::PopFont();
              ImGui::TableNextColumn();
              if (t.mono) ImGui::PushFont(t.mono);
              ImGui::TextUnformatted(value.c_str());
              if (t.mono) ImGui::PopFont();
            }
            ImGui::EndTable();
          }
          ImGui::PopStyleVar();
        });
        ImGui::Dummy(ImVec2(0, 4));
      }
    }
    // EndChild must follow BeginChild even when that returned false, so this tests the tab and not
    // the result. It matches the branch above as long as info_tab is 0 or 1 and does not change
    // between the two.
    if (sp.info_tab == 1) ImGui::EndChild();
  }
  ImGui::End();
  if (!open) sp.inspected.reset();
}

void complex_pdu_window(App& app) {
  SimulationPanel& sp = app.simpanel;
  if (!sp.complex_open) return;
  ComplexPduForm& f = sp.complex_form;
  const auto choices = collect_device_choices(app.world);
  bool open = true;
  bool create = false;
  // Sized to its content every frame: the error line, when it comes, pushes
  // the button down instead of under the window's edge.
  if (ImGui::Begin("Create Complex PDU", &open, ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8, 4));
    if (ImGui::BeginTable("complex-form", 2, ImGuiTableFlags_SizingFixedFit)) {
      auto label = [](const char* text) {
        ImGui::TableNextColumn();
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(text);
        ImGui::TableNextColumn();
      };
      label("Source device");
      // Stays as the shown text when the form's source matches none of the current devices, for
      // instance after that device was removed.
      std::string chosen = "Choose\u2026";
      for (const auto& [k, name] : choices)
        if (f.src == k) chosen = name;
      ImGui::SetNextItemWidth(200);
      if (ImGui::BeginCombo("##src", chosen.c_str())) {
        for (const auto& [k, name] : choices) {
          // The key's index serves as the ID, so two devices with the same name can still be
          // picked separately.
          ImGui::PushID(static_cast<int>(k.idx));
          if (ImGui::Selectable(name.c_str(), f.src == k)) f.src = k;
          ImGui::PopID();
        }
        ImGui::EndCombo();
      }
      mark_widget("complex:src");
      label("Protocol");
      ImGui::TextUnformatted("ICMP (echo request)");
      // The inputs write straight into the form's strings. Nothing is checked while typing;
      // create_complex_pdu does that when the button is pressed.
      const std::pair<const char*, std::string*> fields[] = {
          {"Destination IP", &f.dst}, {"Size (bytes)", &f.size}, {"TTL", &f.ttl}, {"Count", &f.count}};
      for (const auto& [name, text] : fields) {
        label(name);
        ImGui::SetNextItemWidth(200);
        ImGui::InputText((std::string("##") + name).c_str(), text);
        mark_widget("complex:", name);
      }
      ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    if (f.error) ImGui::TextColored(col(theme_colors().red), "%s", f.error->c_str());
    create = ImGui::Button("Create PDU");
    mark_widget("complex:create");
  }
  ImGui::End();
  // Runs after End, when the form is no longer being drawn. If the check fails, complex_open stays
  // true and the error line appears in the next frame.
  if (create) create_complex_pdu(app);
  if (!open) {
    // Closing by the title bar leaves the typed values in the form, so they are there when it is
    // opened again.
    sp.complex_open = false;
    app.tool = Tool::Select;
  }
}

}  // namespace

void fire_user_pdu(App& app, DeviceKey src, Ipv4Addr dst, std::string label, uint16_t size, uint8_t ttl,
                   uint32_t count) {
  (void)fire_pdu(app.simpanel, app.world, app.extras.pdus, src, dst, std::move(label), size, ttl, count);
  app.dirty.note_edit(EditScope::Workspace);
}

// Forwards to the overload that takes the panel, the world and the PDU list; it does not call
// itself.
void update_pdu_status(App& app) { update_pdu_status(app.simpanel, app.world, app.extras.pdus); }

void create_complex_pdu(App& app) {
  ComplexPduForm& f = app.simpanel.complex_form;
  Result<PduRequest> req = check_complex_form(f);
  if (!req) {
    // The early return leaves the window open and the tool as it was, so the learner can correct
    // the entry.
    f.error = req.error();
    return;
  }
  f.error.reset();
  // The list's label for the destination is the address written as text, since the form takes an
  // address and not a device.
  fire_user_pdu(app, req->src, req->dst, req->dst.to_text(), req->size, req->ttl, req->count);
  app.simpanel.complex_open = false;
  app.tool = Tool::Select;
}

std::string record_place_text(const TraceRecord& record) {
  return "At device " + record.device_name.str() + " \u2014 time " + event_time_text(record.time) + " s";
}

std::string pdu_route_text(const World& world, const UserPdu& pdu) {
  // The name is looked up by key on each call, so a renamed source shows its new name, while the
  // destination keeps the label stored with the PDU.
  const Device* d = world.devices.get(pdu.src);
  return (d ? d->name : std::string("?")) + " \u2192 " + pdu.dst_label;
}

void scenario_pdu_list(App& app) {
  const ThemeColors& c = theme_colors();
  const TextStyles& t = text_styles();
  // The title at 11 points: the small face, scaled.
  if (t.small) {
    ImGui::PushFont(t.small);
    // The scale applies to the whole window, so it goes back to 1 after the title. A small face of
    // 13 gives 11 / 13, about 0.85.
    ImGui::SetWindowFontScale(kListTitleSize / t.small->FontSize);
  }
  ImGui::TextColored(col(c.text_weak), "SCENARIO PDUS");
  mark_widget("pdus:title");
  if (t.small) {
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
  }
  // The list shrinks to its rows (as tall as they were last frame), up to
  // its most.
  const float most = std::clamp(ImGui::GetContentRegionAvail().y - 36.0f, 20.0f, 100.0f);
  // Fetched before BeginChild, since inside the child the call would return the child's own
  // storage. In the first frame nothing is stored yet and the list takes its most.
  ImGuiStorage* memory = ImGui::GetStateStorage();
  const ImGuiID rows_height = ImGui::GetID("pdu-list-rows");
  const float h = std::min(memory->GetFloat(rows_height, most), most);
  // Deleting a PDU inside the loop would change the vector being walked, so only its id is kept
  // here.
  std::optional<uint32_t> fire, remove;
  if (ImGui::BeginChild("pdu-list", ImVec2(0, h))) {
    const float top = ImGui::GetCursorPosY();
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(4.0f, 1.0f));  // 8 x 2 between cells
    if (app.extras.pdus.empty()) {
      ImGui::TextColored(col(c.text_weak), "Use the envelope tools on the right to create test PDUs.");
    } else if (ImGui::BeginTable("pdus", 5, ImGuiTableFlags_SizingFixedFit)) {
      // The route text takes what the others leave and is cut there, so a
      // narrow panel never cuts the buttons.
      ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, ImGui::CalcTextSize("In Progress").x);
      ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthStretch);
      ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, ImGui::CalcTextSize("ICMP").x);
      ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, small_buttons_width({"Fire"}));
      ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, small_buttons_width({"Delete"}));
      for (const UserPdu& p : app.extras.pdus) {
        // Every row has buttons named "Fire" and "Delete"; the PDU's id keeps them apart.
        ImGui::PushID(static_cast<int>(p.id));
        ImGui::TableNextColumn();
        ImGui::TextColored(col(state_color(p.state)), "%s",
                           std::string(kPduStateLabels[static_cast<std::size_t>(p.state)]).c_str());
        ImGui::TableNextColumn();
        clipped_text(pdu_route_text(app.world, p));
        ImGui::TableNextColumn();
        ImGui::TextUnformatted("ICMP");
        ImGui::TableNextColumn();
        if (ImGui::SmallButton("Fire")) fire = p.id;
        mark_widget("pdu:fire:", std::to_string(p.id));
        ImGui::TableNextColumn();
        if (ImGui::SmallButton("Delete")) remove = p.id;
        mark_widget("pdu:delete:", std::to_string(p.id));
        ImGui::PopID();
      }
      ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    // The spacing after the last item is not part of the rows: a cursor that moved 44 with a
    // spacing of 4 stores 40. The least is 1 because BeginChild reads a height of 0 as all the
    // room that is left.
    memory->SetFloat(rows_height,
                     std::max(ImGui::GetCursorPosY() - top - ImGui::GetStyle().ItemSpacing.y, 1.0f));
  }
  ImGui::EndChild();
  if (fire) fire_again(app.simpanel, app.world, app.extras.pdus, *fire);
  // An edit is noted only if delete_pdu reports success. Firing an existing row again notes none
  // here, unlike fire_user_pdu, which makes a new PDU.
  if (remove && delete_pdu(app.simpanel, app.extras.pdus, *remove)) app.dirty.note_edit(EditScope::Workspace);
  mode_switch_ui(app);
}

// Called whether or not anything is open; each of the two returns at once when it has nothing to
// show.
void pdu_windows(App& app) {
  complex_pdu_window(app);
  pdu_info_window(app);
}

}  // namespace qmx
