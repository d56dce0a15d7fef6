// The terminal drawn with ImGui: the frame's keys read (and taken out of the
// input, so no other widget acts on them), the scrollback, the prompt row.
//
// The input line, the --More-- line and the empty line shown while a command
// runs share one id and hold ImGui's active id while focused. That keeps the
// canvas shortcuts away from a terminal in every state: they yield to any
// active item, so Backspace, Delete, Ctrl+Z or Ctrl+C typed here never edit
// the network.
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "gui/app/widget_probe.h"
#include "gui/device_window/terminal_view.h"
#include "gui/theme/theme.h"
#include "gui/theme/theme_colors.h"

namespace qmx {

namespace {

ImU32 col32(Rgb c) { return IM_COL32(c.r, c.g, c.b, 255); }

// ImGui 1.86 indexes keys by the back end's codes; GLFW's letters are their
// upper-case ASCII codes, its modifier keys 340 to 347.
constexpr int kKeyC = 'C';
constexpr int kKeyZ = 'Z';
constexpr int kFirstModifierKey = 340, kLastModifierKey = 347;

bool valid_key(int k) { return k >= 0 && k < IM_ARRAYSIZE(ImGuiIO::KeysDown); }

bool pressed(int k, bool repeat = false) { return valid_key(k) && ImGui::IsKeyPressed(k, repeat); }
// The back end's code of a named key (ImGuiKey is a plain int in 1.86).
int key(ImGuiKey_ k) { return ImGui::GetKeyIndex(k); }

// Hides this frame's press from every later reader without disturbing the
// key's timeline, so a held arrow key still repeats in later frames.
void consume(int k) {
  if (!valid_key(k)) return;
  ImGuiIO& io = ImGui::GetIO();
  float& d = io.KeysDownDuration[k];
  if (d < 0.0f) return;
  if (d == 0.0f) d = 1e-5f;
  io.KeysDownDurationPrev[k] = d;
}

bool take(int k, bool repeat = false) {
  if (!pressed(k, repeat)) return false;
  consume(k);
  return true;
}

bool modifiers_down() {
  const ImGuiIO& io = ImGui::GetIO();
  return io.KeyCtrl || io.KeyShift || io.KeyAlt || io.KeySuper;
}

// The pager's key of this frame: Space the next page, Enter one more line,
// any other key, typed text or copy command drops the rest. Whatever was
// used is taken out of the input.
std::optional<uint8_t> read_pager_key() {
  ImGuiIO& io = ImGui::GetIO();
  if (pressed(key(ImGuiKey_Space))) {
    consume(key(ImGuiKey_Space));
    io.InputQueueCharacters.resize(0);
    return kMoreNextPage;
  }
  if (pressed(key(ImGuiKey_Enter)) || pressed(key(ImGuiKey_KeyPadEnter))) {
    consume(key(ImGuiKey_Enter));
    consume(key(ImGuiKey_KeyPadEnter));
    return kMoreNextLine;
  }
  bool any = !io.InputQueueCharacters.empty();
  for (int k = 0; k < IM_ARRAYSIZE(io.KeysDown); ++k)
    if ((k < kFirstModifierKey || k > kLastModifierKey) && io.KeysDownDuration[k] == 0.0f) any = true;
  if (!any) return std::nullopt;
  io.InputQueueCharacters.resize(0);
  for (int k = 0; k < IM_ARRAYSIZE(io.KeysDown); ++k) consume(k);
  return kMoreQuit;
}

bool input_has_selection(ImGuiID id) {
  const ImGuiInputTextState* st = ImGui::GetInputTextState(id);
  return st != nullptr && st->HasSelection();
}

TerminalKeys read_keys(const Session& s, ImGuiID input_id) {
  TerminalKeys k;
  const ImGuiIO& io = ImGui::GetIO();
  if (s.has_more()) k.pager = read_pager_key();
  const bool plain = !modifiers_down();
  if (plain) {
    k.enter = take(key(ImGuiKey_Enter)) | take(key(ImGuiKey_KeyPadEnter));
    k.up = take(key(ImGuiKey_UpArrow), true);
    k.down = take(key(ImGuiKey_DownArrow), true);
    k.tab = take(key(ImGuiKey_Tab), true);
  }
  // Ctrl+C (or the other copy key, Ctrl+Insert) copies a selection in the
  // input line; without one it is the break key.
  const bool copy = io.KeyCtrl && (pressed(kKeyC) || pressed(key(ImGuiKey_Insert)));
  if (copy && !input_has_selection(input_id)) {
    k.interrupt = true;
    consume(kKeyC);
    consume(key(ImGuiKey_Insert));
  }
  if (io.KeyCtrl && pressed(kKeyZ)) {
    k.ctrl_z = true;
    consume(kKeyZ);
  }
  return k;
}

// Pushes the model's text into the active field, cursor at the end.
int input_callback(ImGuiInputTextCallbackData* data) {
  auto* view = static_cast<TerminalView*>(data->UserData);
  if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways && view->input_replaced) {
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, view->input.data(), view->input.data() + view->input.size());
    data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
    view->input_replaced = false;
  }
  return 0;
}

bool any_mouse_clicked() {
  for (int b = ImGuiMouseButton_Left; b < ImGuiMouseButton_COUNT; ++b)
    if (ImGui::IsMouseClicked(b)) return true;
  return false;
}

// The --More-- line or the empty line of a running command: one row that
// holds the input line's id and, while it has the keyboard, the active id.
// It holds the keyboard only, as a text field does: the rest of the window
// stays under the pointer, and a press anywhere off the screen lets the
// keyboard go, so that the press can focus or move the window it lands in.
void focus_line(ImGuiID id, const char* text, bool request_focus) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const float h = ImGui::GetTextLineHeight();
  const float w = text[0] ? ImGui::CalcTextSize(text).x : std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const ImVec2 pos = window->DC.CursorPos;
  const ImRect bb(pos, ImVec2(pos.x + w, pos.y + h));
  ImGui::ItemSize(bb.GetSize());
  if (!ImGui::ItemAdd(bb, id)) return;
  const bool clicked = ImGui::ItemHoverable(bb, id) && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
  if ((clicked || request_focus) && ImGui::GetActiveID() != id) {
    ImGui::SetActiveID(id, window);
    ImGui::SetFocusID(id, window);
    ImGui::FocusWindow(window);
  }
  if (ImGui::GetActiveID() == id) {
    const ImGuiHoveredFlags over =
        ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem;
    if (any_mouse_clicked() && !ImGui::IsWindowHovered(over)) {
      ImGui::ClearActiveID();
    } else {
      GImGui->ActiveIdAllowOverlap = !ImGui::IsMouseDown(ImGuiMouseButton_Left);
    }
  }
  if (text[0]) window->DrawList->AddText(pos, ImGui::GetColorU32(ImGuiCol_Text), text);
}

// A left click that both began and ended on the terminal's screen (a drag
// that began elsewhere does not count). Read on the release: the press
// itself belongs to the window it may be moving.
bool screen_clicked() {
  if (!ImGui::IsMouseReleased(ImGuiMouseButton_Left)) return false;
  const ImGuiHoveredFlags over = ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem;
  if (!ImGui::IsWindowHovered(over)) return false;
  const ImGuiWindow* w = ImGui::GetCurrentWindow();
  return w->Rect().Contains(ImGui::GetIO().MouseClickedPos[ImGuiMouseButton_Left]);
}

// The scrollback a line at a time. Only the lines in view are drawn (the
// rest are stood in for by blank space of their height), and a line wider
// than the screen wraps onto the rows below it.
void scrollback(const std::vector<std::string>& lines) {
  const float wrap = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const float row = ImGui::GetTextLineHeight();
  const ImRect clip = ImGui::GetCurrentWindow()->ClipRect;
  float y = ImGui::GetCursorScreenPos().y;
  float blank = 0.0f;
  for (const std::string& line : lines) {
    const char* b = line.data();
    const char* e = b + line.size();
    const bool wraps = ImGui::CalcTextSize(b, e).x > wrap;
    const float h = wraps ? std::max(ImGui::CalcTextSize(b, e, false, wrap).y, row) : row;
    if (y + h < clip.Min.y || y > clip.Max.y) {
      blank += h;
      y += h;
      continue;
    }
    if (blank > 0.0f) ImGui::Dummy(ImVec2(0.0f, blank));
    blank = 0.0f;
    want_glyphs(line);
    if (wraps) ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(b, e);
    if (wraps) ImGui::PopTextWrapPos();
    y += h;
  }
  if (blank > 0.0f) ImGui::Dummy(ImVec2(0.0f, blank));
}

}  // namespace

void terminal_ui(TerminalView& view, World& world) {
  const ThemeColors& c = theme_colors();
  Session& s = *view.session;
  ImGui::PushID(view.id.c_str());
  ImGui::PushStyleColor(ImGuiCol_ChildBg, col32(c.ink));
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 6.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10.0f, 10.0f));
  ImGui::BeginChild("screen", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
  ImGui::PopStyleVar(2);
  const bool at_end = ImGui::GetScrollY() >= ImGui::GetScrollMaxY();
  // The terminal takes the keyboard whenever it is shown again and whenever
  // a click ends anywhere on its screen; the line half typed stays.
  const int frame = ImGui::GetFrameCount();
  if (view.drawn_frame != frame - 1) view.focus_input = true;
  view.drawn_frame = frame;
  if (screen_clicked()) view.focus_input = true;

  // The id as the input line inside the scroll area gets it.
  const ImGuiID input_id = ImGui::GetID("input");
  const bool focused = ImGui::GetActiveID() == input_id;
  bool refocus = false;
  if (focused) refocus = handle_terminal_keys(view, world, read_keys(s, input_id));

  const TextStyles& t = text_styles();
  if (t.mono) ImGui::PushFont(t.mono);
  ImGui::PushStyleColor(ImGuiCol_Text, col32(c.mist));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 0.0f));

  scrollback(view.lines);
  const bool want_focus = view.focus_input || refocus;
  // The field takes the keyboard with the cursor after the kept text.
  if (want_focus && !focused) view.input_replaced = true;
  if (s.has_more()) {
    focus_line(input_id, " --More-- ", want_focus);
    view.focus_input = false;
  } else if (!s.is_busy()) {
    const std::string prompt = s.prompt(world);
    ImGui::TextUnformatted(prompt.data(), prompt.data() + prompt.size());
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (want_focus && !focused) ImGui::SetKeyboardFocusHere();
    view.focus_input = false;
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackAlways | ImGuiInputTextFlags_CallbackCompletion |
                                ImGuiInputTextFlags_CallbackHistory;
    if (s.is_secret_input()) flags |= ImGuiInputTextFlags_Password;
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 0));
    // The theme's selection fill is light in the light theme; the screen
    // is dark in both, so a selection takes the accent, under light text.
    ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, IM_COL32(c.accent.r, c.accent.g, c.accent.b, 170));
    ImGui::InputText("input", &view.input, flags, input_callback, &view);
    mark_widget("terminal-input:", view.id);
    ImGui::PopStyleColor(4);
    // An inactive field shows the model's text as it is; one about to take
    // the keyboard puts its cursor at the end once it has it.
    if (!ImGui::IsItemActive() && !(want_focus && !focused)) view.input_replaced = false;
    apply_context_help(view, world);
  } else {
    focus_line(input_id, "", want_focus);
    view.focus_input = false;
  }

  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor();
  if (t.mono) ImGui::PopFont();
  if (at_end) ImGui::SetScrollHereY(1.0f);
  ImGui::EndChild();
  mark_widget("terminal:", view.id);
  ImGui::PopStyleColor();
  ImGui::PopID();
}

}  // namespace qmx
