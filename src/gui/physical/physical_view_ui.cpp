/*
 * Draws the physical workspace and turns clicks and drags in it into actions. One frame runs from
 * physical_view_actions: the navigation bar, the view with its places, cables and devices, then
 * the side panel, which append what the user asked for to one shared list. That list is carried
 * out after drawing has ended, because the drawing code holds pointers, references and string
 * views into the world. Positions are kept in metres and reach the screen through one transform
 * per frame, which drags and drops apply backwards.
 */
#include "gui/physical/physical_view_ui.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/canvas/caption_rooms.h"
#include "gui/canvas/painters.h"
#include "gui/physical/physical_view.h"
#include "gui/chrome/palette_model.h"
#include "gui/device_tabs/form_widgets.h"
#include "gui/device_tabs/physical_tab.h"
#include "gui/device_tabs/physical_tab_model.h"
#include "gui/device_tabs/tab_pages.h"
#include "gui/theme/icons.h"
#include "gui/theme/theme.h"
#include "sim/kernel/world.h"
#include "sim/wireless/wireless.h"

namespace qmx {

namespace {

ImVec2 iv(Point p) { return ImVec2(p.x, p.y); }
// The tint's channels are already multiplied by its alpha, so it needs this conversion instead of
// the col() used for plain theme colours.
ImU32 rgba(Rgba c) { return from_premultiplied(c.r, c.g, c.b, c.a); }

// Click and drag of one area, with the drag's start and end seen once each.
struct Response {
  // A default Response means no input at all; areas that were skipped keep one.
  bool hovered = false, clicked = false, double_clicked = false;
  // drag_started comes together with dragged. drag_stopped comes in a later frame, with dragged
  // false and delta zero, so a drop must read the pointer's position itself.
  bool drag_started = false, dragged = false, drag_stopped = false;
  // Screen points moved since the last frame of the drag; zero when not dragging.
  ImVec2 delta{0, 0};
};

// Lays an invisible button over the area and derives the drag from it. Whether a drag is running
// is remembered in the window's state storage between frames, since the Response itself is built
// anew each time. The id must therefore stay the same from frame to frame while the area moves
// with the pointer.
Response interact(const char* id, ImVec2 min, ImVec2 max) {
  Response r;
  const ImVec2 size(max.x - min.x, max.y - min.y);
  // Clipping to the view can leave an empty or even inverted rectangle, and the toolkit does not
  // accept a button of zero size.
  if (size.x < 1.0f || size.y < 1.0f) return r;
  ImGui::SetCursorScreenPos(min);
  // Computed on the same id stack as the button below, so the stored flag belongs to this button
  // alone.
  const ImGuiID iid = ImGui::GetID(id);
  const bool pressed = ImGui::InvisibleButton(id, size);
  bool* dragging = ImGui::GetStateStorage()->GetBoolRef(iid, false);
  // Read before the flag changes: the frame that releases the button also clears the flag, and the
  // click test at the end still has to know that a drag was going on.
  const bool was_dragging = *dragging;
  r.hovered = ImGui::IsItemHovered();
  r.double_clicked = r.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
  // True only once the pointer has passed the toolkit's drag threshold; a smaller movement still
  // ends as a click.
  if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
    r.dragged = true;
    if (!*dragging) {
      *dragging = true;
      r.drag_started = true;
      // The first frame of a drag carries the movement since the press.
      r.delta = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, 0.0f);
    } else {
      // From the second frame on, only the new movement counts, so the deltas add up to the whole
      // path: pressed at 100, first seen dragging at 107 and then at 110 gives 7 and 3.
      r.delta = ImGui::GetIO().MouseDelta;
    }
  } else if (*dragging && !ImGui::IsItemActive()) {
    *dragging = false;
    r.drag_stopped = true;
  }
  // Releasing over the button after a drag also reports it as pressed; that must not count as a
  // click.
  r.clicked = pressed && !was_dragging;
  return r;
}

// The right and bottom edges are outside, so a point on the border of two touching boxes belongs
// to one of them.
bool contains(ImVec2 min, ImVec2 max, ImVec2 p) { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }

// Draws straight into the draw list at a given pixel size, without making a widget. The end
// pointer is passed along, so the text needs no terminating zero; `clip` cuts the letters at a
// rectangle.
void painted_text(ImDrawList* dl, float px, ImVec2 at, Rgb color, std::string_view text,
                  const ImVec4* clip = nullptr) {
  want_glyphs(text);
  dl->AddText(ImGui::GetFont(), px, at, col(color), text.data(), text.data() + text.size(), 0.0f, clip);
}

// The huge width limit and zero wrap width measure the text uncut and without wrapping, as
// painted_text draws it.
ImVec2 text_size(float px, std::string_view text) {
  return ImGui::GetFont()->CalcTextSizeA(px, 1e9f, 0.0f, text.data(), text.data() + text.size());
}

// The part of the segment a→b inside the rectangle, as distances from a
// along it; none when it misses.
std::optional<std::pair<float, float>> clip_segment(ImVec2 a, float ux, float uy, float len, ImVec2 min,
                                                    ImVec2 max) {
  // Starts with the whole segment and narrows it by the horizontal and then the vertical pair of
  // edges. With a.x = -50, ux = 1, len = 200 and a rectangle from 0 to 100, the first pair leaves
  // 50 to 150.
  float t0 = 0, t1 = len;
  auto edge = [&](float p, float d, float lo, float hi) {
    // Parallel to these two edges: there is nothing to divide by, and the segment is either
    // between them all along or misses.
    if (d == 0.0f) return p >= lo && p <= hi;
    float e0 = (lo - p) / d, e1 = (hi - p) / d;
    if (e0 > e1) std::swap(e0, e1);
    t0 = std::max(t0, e0);
    t1 = std::min(t1, e1);
    return t0 <= t1;
  };
  if (!edge(a.x, ux, min.x, max.x) || !edge(a.y, uy, min.y, max.y)) return std::nullopt;
  return std::pair{t0, t1};
}

// Dashes of 8 points with gaps of 5, counted from a; only the ones inside
// the clip rectangle are drawn, so a cable to a far place costs no more
// than one across the view.
void dashed_line(ImDrawList* dl, ImVec2 a, ImVec2 b, ImU32 colour, float width) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Written as a negated test so that a length that is not a number returns here too.
  if (!(len > 0.0f)) return;
  const float ux = dx / len, uy = dy / len;
  const ImVec2 cmin = dl->GetClipRectMin(), cmax = dl->GetClipRectMax();
  // Grown by the line's width, so that a dash whose middle lies just outside but whose edge shows
  // is still drawn.
  const auto part = clip_segment(a, ux, uy, len, ImVec2(cmin.x - width, cmin.y - width),
                                 ImVec2(cmax.x + width, cmax.y + width));
  if (!part) return;
  // Starts at a multiple of 13, one dash and one gap, so the pattern stays fixed to a wherever the
  // view cuts the cable. A part entering at 50 starts with the dash at 39, and the next one is at
  // 52.
  for (float t = std::floor(part->first / 13.0f) * 13.0f; t < part->second; t += 13.0f) {
    // The last dash stops at b: a line of 20 points gets 0 to 8 and 13 to 20.
    const float t1 = std::min(t + 8.0f, len);
    dl->AddLine(ImVec2(a.x + ux * t, a.y + uy * t), ImVec2(a.x + ux * t1, a.y + uy * t1), colour, width);
  }
}

// Projects p onto the line and clamps the foot to the segment, so beyond an end the distance is
// taken to that end point.
float segment_distance(ImVec2 p, ImVec2 a, ImVec2 b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  // The lower bound keeps the division below defined when a and b coincide.
  const float len2 = std::max(dx * dx + dy * dy, 0.001f);
  const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f);
  const float qx = a.x + t * dx - p.x, qy = a.y + t * dy - p.y;
  return std::sqrt(qx * qx + qy * qy);
}

// A place's box as drawn this frame: the corners are screen points and may be grown beyond the
// true size, while pos stays the place's own position in metres within the shown place.
struct DropTarget {
  ImVec2 min, max;
  std::string name;
  Point pos;
};

// Both halves of the key go into the id, so a device that takes over an index with another version
// does not inherit the drag state of the one before. Pair each call with pop_device_id, which
// takes off the same three levels.
void push_device_id(DeviceKey key) {
  ImGui::PushID("phys-dev");
  ImGui::PushID(static_cast<int>(key.idx));
  ImGui::PushID(static_cast<int>(key.version));
}
void pop_device_id() {
  ImGui::PopID();
  ImGui::PopID();
  ImGui::PopID();
}

// A text in the link style: the accent colour, underlined under the pointer;
// one wider than `shown` (already cut to its room) shows whole there.
bool link(const char* label, const ThemeColors& c, const char* shown = nullptr) {
  const char* text = shown ? shown : label;
  const ImVec2 ts = ImGui::CalcTextSize(text);
  const float h = ImGui::GetFrameHeight();
  const ImVec2 p = ImGui::GetCursorScreenPos();
  // The id comes from the whole label even when a cut text is drawn, so it does not change as the
  // bar is resized. The clickable width is that of the text drawn. Equal labels need different ids
  // pushed by the caller.
  const bool clicked = ImGui::InvisibleButton(label, ImVec2(ts.x, h));
  const bool hovered = ImGui::IsItemHovered();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Centred in the height of a framed widget, to stand level with the buttons on the same row.
  const float y = p.y + (h - ts.y) / 2;
  dl->AddText(ImVec2(p.x, y), col(c.accent), text);
  if (hovered) {
    dl->AddLine(ImVec2(p.x, y + ts.y), ImVec2(p.x + ts.x, y + ts.y), col(c.accent), 1.0f);
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  }
  return clicked;
}

void label(std::string_view text, std::optional<Rgb> colour = std::nullopt) {
  if (colour)
    colored_text(*colour, text);
  else
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
  mark_widget("phys-text:", text);
}

// The longest start of `text` that fits `width` with "…" after it, and the
// "…"; at least the first character.
std::string cut_to(std::string_view text, float width) {
  const float ell = ImGui::CalcTextSize("\u2026").x;
  // A binary search over the number of characters, not bytes, so that no character is split. One
  // character is taken without a test, which is why the result can be wider than `width`.
  std::size_t lo = 1, hi = std::max<std::size_t>(utf8_length(text), 1);
  while (lo < hi) {
    // Rounded up so that the search moves on: with lo 3 and hi 4 it tries 4, whereas rounding down
    // would try 3 again without end.
    const std::size_t mid = (lo + hi + 1) / 2;
    const std::string_view start = utf8_prefix(text, mid);
    if (ImGui::CalcTextSize(start.data(), start.data() + start.size()).x + ell <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  // Spaces at the cut are dropped next, so "Main Hall" cut after five characters reads "Main…".
  std::string out(utf8_prefix(text, lo));
  while (out.size() > 1 && out.back() == ' ') out.pop_back();
  return out.append("\u2026");
}

float text_width(std::string_view text) {
  return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
}

// The whole of a cut text under the pointer, wrapped as a tooltip.
void whole_on_hover(std::string_view text) {
  // Asks about the last widget submitted, so call this right after drawing the cut text, before
  // another widget.
  if (!ImGui::IsItemHovered()) return;
  ImGui::BeginTooltip();
  ImGui::PushTextWrapPos(ImGui::GetFontSize() * 32.0f);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
  mark_widget("phys-whole:", text);
  ImGui::EndTooltip();
}

// One line of the side panel within `width`: whole when it fits, else cut
// with "…" and whole under the pointer.
void fitted_line(std::string_view text, float width) {
  if (text_width(text) <= width) {
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    return;
  }
  const std::string shown = cut_to(text, width);
  ImGui::TextUnformatted(shown.c_str());
  mark_widget("phys-shown:", shown);
  whole_on_hover(text);
}

// A side panel text, each of its lines fitted to the panel (or to
// `width`), marked as a whole.
void side_label(std::string_view text, std::optional<Rgb> colour = std::nullopt, ImFont* font = nullptr,
                std::optional<float> width = std::nullopt) {
  // Measured once before the lines are drawn, so they all share the same room.
  const float room = width ? *width : ImGui::GetContentRegionAvail().x;
  if (colour) ImGui::PushStyleColor(ImGuiCol_Text, to_imcolor(*colour));
  // Pushed before the lines are measured, since they must be cut to the font they are drawn in. A
  // null font leaves the current one.
  if (font) ImGui::PushFont(font);
  // The group makes the lines one item, so a SameLine after the call stands beside the whole text.
  ImGui::BeginGroup();
  // The test with <= gives an empty text one empty line and keeps a last empty line after a
  // closing newline. For "a\nb" the loop runs at 0 and 2 and stops at 4.
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    fitted_line(text.substr(at, end - at), room);
    at = end + 1;
  }
  ImGui::EndGroup();
  if (font) ImGui::PopFont();
  if (colour) ImGui::PopStyleColor();
  mark_widget("phys-text:", text);
}
void strong(std::string_view text, std::optional<float> width = std::nullopt) {
  side_label(text, std::nullopt, text_styles().body, width);
}

// A cable line whose far device's name is cut first, so that its ports,
// length and limit stay whole; the whole line (and the warning of a cable
// too long) under the pointer.
void cable_label(const CableLine& line, std::optional<Rgb> colour) {
  const float room = ImGui::GetContentRegionAvail().x;
  const std::string_view text = line.text;
  std::string shown;
  if (text_width(text) > room) {
    const std::string_view before = text.substr(0, line.peer_at);
    const std::string_view peer = text.substr(line.peer_at, line.peer_size);
    const std::string_view after = text.substr(line.peer_at + line.peer_size);
    // What the fixed parts leave for the name: with 300 points of room, 90 before and 130 after
    // it, the name gets 80. This is negative when the fixed parts alone are too wide.
    const float for_peer = room - text_width(before) - text_width(after);
    // cut_to keeps at least one character and the "…". When not even these fit, the line is cut at
    // its end as a whole instead.
    if (for_peer >= text_width(utf8_prefix(peer, 1)) + text_width("\u2026"))
      shown = std::string(before).append(cut_to(peer, for_peer)).append(after);
    else
      shown = cut_to(text, room);
  }
  if (colour) ImGui::PushStyleColor(ImGuiCol_Text, to_imcolor(*colour));
  // An empty `shown` means the text fits, because cut_to adds the "…" to whatever it returns.
  const std::string_view drawn = shown.empty() ? text : std::string_view(shown);
  ImGui::TextUnformatted(drawn.data(), drawn.data() + drawn.size());
  // Popped before the tooltips below, so that they do not take on the line's warning colour.
  if (colour) ImGui::PopStyleColor();
  mark_widget("phys-text:", text);
  mark_widget("phys-shown:", drawn);
  // A cut line over its limit puts both texts into one tooltip; a line that fits already shows its
  // text, so the warning alone is enough.
  if (!shown.empty() && line.too_long)
    whole_on_hover(std::string(text).append("\n").append(*line.too_long));
  else if (!shown.empty())
    whole_on_hover(text);
  else if (line.too_long && ImGui::IsItemHovered())
    ImGui::SetTooltip("%s", line.too_long->c_str());
}

// The widths the trail's names get in `room`: each whole while all fit,
// else the widest cut down to one level, as little as needed, none below
// `least`.
std::vector<float> trail_widths(const std::vector<std::string>& names, float room, float least) {
  std::vector<float> widths;
  float sum = 0;
  for (const std::string& n : names) {
    widths.push_back(text_width(n));
    sum += widths.back();
  }
  // Returning here for an empty list also means that the loop below runs at least once.
  if (sum <= room || widths.empty()) return widths;
  // Goes from the narrowest name up, sharing what is left equally among the names not yet served.
  // Widths 40, 60 and 200 in a room of 240: the shares are 80, then 100, so the first two stay
  // whole, and the last gets 140.
  std::vector<float> sorted = widths;
  std::sort(sorted.begin(), sorted.end());
  float below = 0, level = 0;
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    // The room can be negative when the buttons need the whole bar; the level is then 0 and
    // `least` decides.
    level = std::max(room - below, 0.0f) / static_cast<float>(sorted.size() - k);
    if (level <= sorted[k]) break;
    below += sorted[k];
  }
  // Names already narrower than `least` keep their width. With `least` in force the sum can exceed
  // the room, which the caller allows for when it places the buttons.
  for (float& w : widths) w = std::min(w, std::max(level, least));
  return widths;
}

// Draws the title, the trail of links and the buttons on one row. It changes nothing itself: a
// click appends an action to `out`.
void navigation_bar(const App& app, const ThemeColors& c, std::vector<PhysicalAction>& out) {
  const TextStyles& t = text_styles();
  const ImGuiStyle& st = ImGui::GetStyle();
  // The buttons on the right are measured first: the trail takes what they
  // leave, so that they stay in view however long the places' names.
  std::vector<std::string> labels;
  const bool up = app.current_place.has_value();
  // "Up" goes first when present, which shifts the other buttons by one against `kinds`; the click
  // handling below relies on this.
  if (up) labels.push_back("\u2b06 Up");
  const std::vector<PlaceKind> kinds = offered_place_kinds(app.world, app.current_place);
  for (PlaceKind k : kinds) labels.push_back(std::string("New ").append(place_kind_label(k)));
  float total = 0;
  for (const std::string& l : labels) total += ImGui::CalcTextSize(l.c_str()).x + 2 * st.FramePadding.x;
  // One gap fewer than there are buttons. The test for an empty list keeps the unsigned size from
  // wrapping around at 0 - 1.
  total += st.ItemSpacing.x * static_cast<float>(labels.empty() ? 0 : labels.size() - 1);
  const float right = ImGui::GetWindowContentRegionMax().x;

  ImGui::AlignTextToFramePadding();
  if (t.heading) ImGui::PushFont(t.heading);
  ImGui::TextUnformatted("Physical Workspace");
  if (t.heading) ImGui::PopFont();
  ImGui::SameLine(0, 8);
  if (link("Intercity", c)) out.push_back(act::GoTo{std::nullopt});
  mark_widget("phys:Intercity");
  std::string trail = "Intercity";
  if (app.current_place) {
    const std::vector<std::string> names = place_ancestry(app.world.places, *app.current_place);
    // Moves beside the last link first, so that the cursor position read below is where the trail
    // goes on. The SameLine that opens the loop sets the same position again and adds no second
    // gap.
    ImGui::SameLine();
    // What a step of the trail takes besides its name: the separator and a gap on either side of
    // it.
    const float each = 2 * st.ItemSpacing.x + text_width("\u203a");
    const float room =
        right - total - st.ItemSpacing.x - ImGui::GetCursorPosX() - each * static_cast<float>(names.size());
    const std::vector<float> widths = trail_widths(names, room, text_width("W\u2026"));
    for (std::size_t i = 0; i < names.size(); ++i) {
      ImGui::SameLine();
      ImGui::PushStyleColor(ImGuiCol_Text, to_imcolor(c.text_weak));
      ImGui::TextUnformatted("\u203a");
      ImGui::PopStyleColor();
      ImGui::SameLine();
      // The index keeps the links apart even when a place has the same name as another link in the
      // bar, such as "Intercity".
      ImGui::PushID(static_cast<int>(i));
      // A name less than half a point too wide is drawn whole instead of being cut.
      const bool cut = widths[i] + 0.5f < text_width(names[i]);
      const std::string shown = cut ? cut_to(names[i], widths[i]) : std::string();
      if (link(names[i].c_str(), c, cut ? shown.c_str() : nullptr)) out.push_back(act::GoTo{names[i]});
      if (cut) {
        mark_widget("phys-shown:", shown);
        whole_on_hover(names[i]);
      }
      ImGui::PopID();
      mark_widget("phys:", names[i]);
      trail += " \u203a " + names[i];
    }
  }
  // The whole trail, for the window tests that read what the bar says.
  mark_widget("phys-trail:", trail);

  // Right part, laid out from the right edge leftwards.
  ImGui::SameLine();
  // When the names are at their least width and still too long, the buttons start right after the
  // trail instead of covering it.
  const float x = std::max(ImGui::GetCursorPosX(), right - total);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i == 0)
      ImGui::SameLine(x);
    else
      ImGui::SameLine();
    const bool clicked = ImGui::Button(labels[i].c_str());
    mark_widget("phys:", labels[i]);
    if (up && i == 0) {
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("Back to the place this one is in");
      if (clicked) {
        // Going up from a place that is not found leads to the top level.
        const Place* p = find_place(app.world.places, *app.current_place);
        out.push_back(act::GoTo{p ? p->parent : std::nullopt});
      }
    } else if (clicked) {
      // Undoes the shift by "Up": with it shown, button 2 stands for kinds[1].
      out.push_back(act::AddPlace{kinds[i - (up ? 1 : 0)]});
    }
  }
  // The SameLine above left the row open; without a button to end it, the next widget would land
  // beside the trail.
  if (labels.empty()) ImGui::NewLine();
}

}  // namespace

// Draws the view and collects its actions. The mouse areas are laid before most of the picture is
// painted, because painting needs to know what is hovered; both use the positions computed once at
// the start. Within this function the world is only read, so the pointers and views taken from it
// hold to the end.
void physical_view(ImVec2 avail, App& app, const ThemeColors& c, std::vector<PhysicalAction>& out) {
  const World& w = app.world;
  const ImGuiIO& io = ImGui::GetIO();
  // Leaves the 340 points of the side panel and 16 more. The lower bounds keep the area usable in
  // a tiny window and the button over it valid.
  const ImVec2 size(std::max(avail.x - 340 - 16, 240.0f), std::max(avail.y, 1.0f));
  const ImVec2 p0 = ImGui::GetCursorScreenPos();
  const ImVec2 p1(p0.x + size.x, p0.y + size.y);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Limits the mouse areas as well as the drawing; dashed_line also reads this rectangle to skip
  // the dashes out of view.
  ImGui::PushClipRect(p0, p1, true);

  // Step 1: the area.
  dl->AddRectFilled(p0, p1, col(c.base), 8.0f);
  dl->AddRect(ImVec2(p0.x + 0.5f, p0.y + 0.5f), ImVec2(p1.x - 0.5f, p1.y - 0.5f), col(c.border), 8.0f, 0, 1.0f);

  // Step 2: metres to points.
  const Rect area{p0.x, p0.y, size.x, size.y};
  const PhysTransform t = physical_transform(w, app.current_place, area);
  const float s = t.scale;
  // Null at the top level and when the name is not found, so each use below tests it first.
  const Place* shown = app.current_place ? find_place(w.places, *app.current_place) : nullptr;
  const PlaceFrame where(w, shown ? std::optional<std::string_view>(shown->name) : std::nullopt);

  // Step 3: the shown place's own area.
  if (shown) {
    const ImVec2 a = iv(t.to_screen(t.origin));
    const ImVec2 b = iv(t.to_screen(Point{t.origin.x + shown->size.x, t.origin.y + shown->size.y}));
    dl->AddRectFilled(a, b, rgba(place_kind_tint(shown->kind, c)), 4.0f);
    // The corners move in by half the line's width, so the border lies inside the fill.
    dl->AddRect(ImVec2(a.x + 0.75f, a.y + 0.75f), ImVec2(b.x - 0.75f, b.y - 0.75f), col(c.border), 4.0f, 0, 1.5f);
  }

  // Step 4: the scale bar.
  {
    // At 4 points per metre, 100 points show 25 m; the nearest round length is 20 m, a bar of 80
    // points.
    const float L = scale_bar_length(s);
    const float x0 = p0.x + 16, y0 = p1.y - 16, x1 = x0 + L * s;
    dl->AddLine(ImVec2(x0, y0), ImVec2(x1, y0), col(c.text_weak), 1.5f);
    dl->AddLine(ImVec2(x0, y0), ImVec2(x0, y0 - 6), col(c.text_weak), 1.5f);
    dl->AddLine(ImVec2(x1, y0), ImVec2(x1, y0 - 6), col(c.text_weak), 1.5f);
    const std::string text = format_distance(L);
    painted_text(dl, 11.0f, ImVec2(x0, y0 - 8 - text_size(11.0f, text).y), c.text_weak, text);
  }

  // Where everything is on the screen this frame.
  const std::optional<std::string_view> parent =
      shown ? std::optional<std::string_view>(shown->name) : std::nullopt;
  std::vector<DropTarget> boxes;
  for (std::size_t i : child_places(w.places, parent)) {
    const Place& p = w.places[i];
    // A place's position counts from its parent's corner, so unlike to_screen no origin is
    // subtracted here.
    ImVec2 a(p.pos.x * s + t.offset.x, p.pos.y * s + t.offset.y);
    ImVec2 b((p.pos.x + p.size.x) * s + t.offset.x, (p.pos.y + p.size.y) * s + t.offset.y);
    // A box smaller than 28 by 20 points grows evenly on both sides so that it can still be hit:
    // one 10 points wide gets 9 more on each side.
    const float grow_x = std::max(0.0f, (28 - (b.x - a.x)) / 2), grow_y = std::max(0.0f, (20 - (b.y - a.y)) / 2);
    a = ImVec2(a.x - grow_x, a.y - grow_y);
    b = ImVec2(b.x + grow_x, b.y + grow_y);
    boxes.push_back(DropTarget{a, b, p.name, p.pos});
  }
  struct Shown {
    DeviceKey key;
    ImVec2 c;
    // Located right in the shown place. Such devices get an icon, a name and a mouse area; the
    // others are at most a dot. At the top level it is false for all.
    bool here = false;
  };
  std::vector<Shown> devices;
  w.devices.for_each([&](DeviceKey k, const Device& d) {
    devices.push_back(Shown{k, iv(t.to_screen(where.position(d))), shown && d.location == shown->name});
  });

  // Interaction first, from the top of the picture down: the toolkit gives
  // the pointer to the first area that asks, so devices win over the boxes
  // under them and the boxes over the empty view.
  std::vector<PhysicalAction> place_actions, device_actions;
  // Runs parallel to `devices`; entries of devices that are not `here` stay at the default.
  std::vector<Response> dev_r(devices.size());
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (!devices[i].here) continue;
    const DeviceKey k = devices[i].key;
    const Device& d = w.device(k);
    const ImVec2 cc = devices[i].c;
    // Cut to the view, so that an icon half outside reacts only where it shows. One wholly outside
    // gives an inverted rectangle, which interact turns into no input.
    const ImVec2 a(std::max(cc.x - 17, p0.x), std::max(cc.y - 17, p0.y));
    const ImVec2 b(std::min(cc.x + 17, p1.x), std::min(cc.y + 17, p1.y));
    push_device_id(k);
    Response& r = dev_r[i];
    r = interact("box", a, b);
    pop_device_id();
    mark_widget("phys-dev:", d.name);
    if (r.double_clicked) {
      device_actions.push_back(act::OpenDevice{k});
    } else if (r.clicked || r.drag_started) {
      // The start of a drag selects too, because the release that ends a drag is not reported as a
      // click.
      device_actions.push_back(act::Select{phys::Device{k}});
    }
    if (r.dragged && (r.delta.x != 0 || r.delta.y != 0)) {
      // A device without a position of its own is moved from (1, 1). The movement in points is
      // divided by the scale: 8 points at 4 points per metre are 2 m. It is added to the position
      // in the world, so the action of the last frame must have been carried out by now.
      const Point from = d.phys_pos.value_or(Point{1, 1});
      device_actions.push_back(act::SetDevicePosition{k, Point{from.x + r.delta.x / s, from.y + r.delta.y / s}});
    }
    if (r.drag_stopped) {
      const ImVec2 m = io.MousePos;
      // The first box under the pointer takes the device, and the loop stops there, so that
      // overlapping boxes do not yield two moves.
      for (const DropTarget& box : boxes) {
        if (!contains(box.min, box.max, m)) continue;
        // Back from the screen to metres, counted from the box's true corner and not its grown
        // one. With offset 100, scale 4, the pointer at 220 and the box at 20 m, the device lands
        // at 30 - 20 = 10 m.
        const Point at{(m.x - t.offset.x) / s - box.pos.x, (m.y - t.offset.y) / s - box.pos.y};
        device_actions.push_back(act::DropDeviceInPlace{k, box.name, at});
        break;
      }
    }
  }
  std::vector<Response> box_r(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const DropTarget& box = boxes[i];
    // The name was copied from this same table earlier in the frame, so the lookup finds its
    // place; the later lookups by box name rest on this too.
    const Place& p = *find_place(w.places, box.name);
    ImGui::PushID("phys-place");
    ImGui::PushID(box.name.c_str());
    Response& r = box_r[i];
    r = interact("box", ImVec2(std::max(box.min.x, p0.x), std::max(box.min.y, p0.y)),
                 ImVec2(std::min(box.max.x, p1.x), std::min(box.max.y, p1.y)));
    ImGui::PopID();
    ImGui::PopID();
    mark_widget("phys-place:", box.name);
    if (r.double_clicked) {
      place_actions.push_back(act::GoTo{box.name});
    } else if (r.clicked || r.drag_started) {
      place_actions.push_back(act::Select{phys::Place{box.name}});
    }
    if (r.dragged && (r.delta.x != 0 || r.delta.y != 0))
      place_actions.push_back(act::MovePlace{box.name, Point{p.pos.x + r.delta.x / s, p.pos.y + r.delta.y / s}});
    if (r.hovered && !r.dragged) ImGui::SetTooltip("%s", place_box_hover(p).c_str());
  }

  // Step 5: the places inside the shown one (their names come after the
  // dots of the devices in them, step 8).
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const DropTarget& box = boxes[i];
    const Place& p = *find_place(w.places, box.name);
    const bool lit = box_r[i].hovered || app.physical_selection == PhysicalSelection{phys::Place{p.name}};
    dl->AddRectFilled(box.min, box.max, rgba(place_kind_tint(p.kind, c)), 4.0f);
    const float inset = lit ? 1.0f : 0.5f;
    dl->AddRect(ImVec2(box.min.x + inset, box.min.y + inset), ImVec2(box.max.x - inset, box.max.y - inset),
                col(lit ? c.accent : c.border), 4.0f, 0, lit ? 2.0f : 1.0f);
  }

  // Step 6: radio ranges.
  for (const Shown& sd : devices) {
    const Device& d = w.device(sd.key);
    // A radio circle needs a device that is switched on and has an access point that is enabled.
    if (!d.powered || !d.wireless.ap || !d.wireless.ap->enabled) continue;
    const float r = d.wireless.ap->range_m * s;
    // A range of less than 3 points on the screen is not worth a circle.
    if (!(r >= 3.0f)) continue;
    const Rgb k = device_kind_color(d.kind);
    dl->AddCircleFilled(sd.c, r, col(k, 0.06f), 64);
    dl->AddCircle(sd.c, r, col(k, 0.45f), 64, 1.0f);
  }

  // Step 7: cables, and the one under the pointer.
  const bool pointer_in = contains(p0, p1, io.MousePos) &&
                          ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  std::optional<std::string> tip;
  w.links.for_each([&](LinkKey, const Link& l) {
    const Point at_a = where.position(l.a.dev), at_b = where.position(l.b.dev);
    const ImVec2 a = iv(t.to_screen(at_a));
    const ImVec2 b = iv(t.to_screen(at_b));
    const float dx = b.x - a.x, dy = b.y - a.y;
    // Both ends fall on nearly the same point, so there is no line to draw or to hover.
    if (dx * dx + dy * dy < 1.0f) return;
    const std::optional<float> limit = cable_length_limit(l.cable);
    // Compared in metres between the absolute positions, so the scale of the view plays no part. A
    // cable exactly at its limit is not too long.
    if (limit && distance(at_a, at_b) > *limit)
      dashed_line(dl, a, b, col(c.red), 2.0f);
    else
      paint_link_line(dl, c, a, b, l.cable, 1.0f);
    // The first cable found within 5 points of the pointer gives the tip; later ones are not
    // measured.
    if (pointer_in && !tip && segment_distance(io.MousePos, a, b) < 5.0f) tip = cable_tip_text(w, l);
  });

  // Step 8: the devices, first the dots of those in the places inside the
  // shown one, then the names of those places over the dots, each on a
  // plate of its place's own fill so that no dot runs through its letters,
  // then the devices of the shown place itself.
  const std::optional<std::string_view> inside =
      shown ? std::optional<std::string_view>(shown->name) : std::nullopt;
  for (const Shown& sd : devices) {
    if (sd.here) continue;
    const Device& d = w.device(sd.key);
    // Inside a place, devices elsewhere get no dot, though a cable may still run towards them.
    const bool dot = !inside || where.within(d);
    if (dot && contains(p0, p1, sd.c)) dl->AddCircleFilled(sd.c, 3.5f, col(device_kind_color(d.kind)), 12);
  }
  for (const DropTarget& box : boxes) {
    const Place& p = *find_place(w.places, box.name);
    // Repeats the layers under the name in the order they were painted, background, shown place,
    // then this place, so the translucent tints add up to the box's own colour.
    auto plate = [&](ImVec2 at, ImVec2 size, const ImVec4* clip) {
      ImVec2 a(at.x - 2, at.y - 1), b(at.x + size.x + 2, at.y + size.y + 1);
      if (clip) {
        // The fill is cut by hand here, as the clip given to painted_text only affects the
        // letters.
        a = ImVec2(std::max(a.x, clip->x), std::max(a.y, clip->y));
        b = ImVec2(std::min(b.x, clip->z), std::min(b.y, clip->w));
        if (b.x <= a.x || b.y <= a.y) return;
      }
      dl->AddRectFilled(a, b, col(c.base), 2.0f);
      if (shown) dl->AddRectFilled(a, b, rgba(place_kind_tint(shown->kind, c)), 2.0f);
      dl->AddRectFilled(a, b, rgba(place_kind_tint(p.kind, c)), 2.0f);
    };
    // A box wider than 60 points holds its name and device count inside; a narrower one gets only
    // its name, centred below it.
    if (box.max.x - box.min.x > 60) {
      const ImVec4 clip(box.min.x + 2, box.min.y + 2, box.max.x - 2, box.max.y - 2);
      const std::string caption = place_box_caption(p.kind, where.devices_within(p.name));
      const ImVec2 name_at(box.min.x + 6, box.min.y + 4), caption_at(box.min.x + 6, box.min.y + 20);
      plate(name_at, text_size(12.0f, p.name), &clip);
      plate(caption_at, text_size(10.0f, caption), &clip);
      painted_text(dl, 12.0f, name_at, c.text, p.name, &clip);
      painted_text(dl, 10.0f, caption_at, c.text_weak, caption, &clip);
    } else {
      const ImVec2 ts = text_size(10.0f, p.name);
      painted_text(dl, 10.0f, ImVec2((box.min.x + box.max.x - ts.x) / 2, box.max.y + 2), c.text, p.name);
    }
  }
  // The names under the devices share the room of their row, at most two
  // lines each, so that none runs into its neighbour's.
  constexpr float kNamePx = 11.0f, kNameWrap = 120.0f;
  const CaptionType name_type = caption_type(kNamePx);
  ImFont* const name_font = name_type.font;
  const float name_px = name_type.px;
  // Static so that their memory is reused from frame to frame; the positions and half widths are
  // refilled each time.
  static std::vector<ImVec2> name_at;
  static std::vector<float> name_half, name_room;
  static std::vector<uint32_t> name_order;
  name_at.clear();
  name_half.clear();
  for (const Shown& sd : devices) {
    if (!sd.here) continue;
    name_at.push_back(sd.c);
    const std::string& name = w.device(sd.key).name;
    const float width = name_font->CalcTextSizeA(name_px, 1e9f, 0.0f, name.data(), name.data() + name.size()).x;
    // Half of the width a name asks for: its length on one line, at most the wrap width, plus 4
    // points to its neighbour.
    name_half.push_back((std::min(width, kNameWrap) + 4.0f) / 2);
  }
  caption_rooms(name_at, name_half, 2 * name_px + 4.0f, 34.0f, 4.0f, name_order, name_room);
  // Counts through name_room, which has entries only for the devices that are `here`. This loop
  // and the one that filled name_at must skip the same devices in the same order.
  std::size_t named = 0;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const Shown& sd = devices[i];
    const Device& d = w.device(sd.key);
    if (!sd.here) continue;
    const float room = name_room[named++];
    const float o = d.powered ? 1.0f : 0.45f;
    const ImVec2 a(sd.c.x - 17, sd.c.y - 17), b(sd.c.x + 17, sd.c.y + 17);
    dl->AddRectFilled(a, b, col(device_kind_color(d.kind), o), 8.0f);
    const Response& r = dev_r[i];
    if (r.hovered || app.physical_selection == PhysicalSelection{phys::Device{sd.key}})
      dl->AddRect(ImVec2(a.x - 4, a.y - 4), ImVec2(b.x + 4, b.y + 4), col(c.accent), 10.0f, 0, 2.0f);
    // The icon dims along with its box: for a device that is off, 255 × 0.45 rounds to 115.
    const uint8_t white = static_cast<uint8_t>(std::lround(255 * o));
    paint_icon(dl, device_icon_source(d.kind, d.model), ImVec2(a.x + 6, a.y + 6), ImVec2(b.x - 6, b.y - 6),
               Rgb{white, white, white});
    want_glyphs(d.name);
    // The 4 points added when asking for room come off again; the lower bound of 1 covers a room
    // smaller than that.
    const FittedLines name = fit_two_lines(name_font, name_px, d.name, std::max(std::min(kNameWrap, room - 4.0f), 1.0f));
    paint_fitted(dl, name_font, name_px, name, sd.c.x, b.y + 3, col(c.text));
    // The name is painted and is no widget, so its rectangle is worked out here for the hover test
    // below.
    const ImVec2 nmin(sd.c.x - name.width / 2, b.y + 3), nmax(sd.c.x + name.width / 2, b.y + 3 + name_px * name.lines);
    mark_rect("phys-name:", d.name, nmin.x, nmin.y, nmax.x, nmax.y);
    mark_rect("phys-name-line:", name.first, nmin.x, nmin.y, nmax.x, nmin.y + name_px);
    // A name cut short shows whole under the pointer.
    if (name.cut && pointer_in && !r.hovered && ImGui::IsMouseHoveringRect(nmin, nmax, false) &&
        !ImGui::IsAnyMouseDown()) {
      ImGui::BeginTooltip();
      ImGui::TextUnformatted(d.name.c_str());
      mark_widget("phys-name-tip:", d.name);
      ImGui::EndTooltip();
    }
    if (r.hovered && !r.dragged && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
      ImGui::BeginTooltip();
      device_info_page(app, sd.key);
      ImGui::EndTooltip();
    }
  }

  // Step 9: the cable's tip.
  if (tip) {
    ImGui::PushID("phys-cable-tip");
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(tip->c_str());
    mark_widget("phys-tip:", *tip);
    ImGui::EndTooltip();
    ImGui::PopID();
  }

  // The empty view, under everything above.
  ImGui::SetCursorScreenPos(p0);
  // A click that no device or box took clears the selection. Starting at p0 with the full size,
  // this button also leaves the layout as if the view were one widget, so the caller's SameLine
  // puts the side panel beside it.
  if (ImGui::InvisibleButton("phys-area", size)) place_actions.push_back(act::Select{phys::None{}});
  mark_widget("phys:area");
  ImGui::PopClipRect();
  // Actions on places go out before those on devices, whatever order they arose in.
  for (PhysicalAction& a : place_actions) out.push_back(std::move(a));
  for (PhysicalAction& a : device_actions) out.push_back(std::move(a));
}

void physical_view_menus(App& app, const ThemeColors& c, std::vector<PhysicalAction>& out) {
  const World& w = app.world;
  const Place* shown = app.current_place ? find_place(w.places, *app.current_place) : nullptr;

  // 1. The shown place.
  if (shown) {
    strong(shown->name);
    side_label(place_size_line(*shown), c.text_weak);
    // The buffer is refilled only when another place is shown or its name has changed; doing so
    // each frame would wipe out what the user is typing.
    if (app.rename_for != shown->name) {
      app.rename_for = shown->name;
      app.rename_buffer = shown->name;
    }
    ImGui::SetNextItemWidth(180);
    ImGui::InputText("##rename", &app.rename_buffer);
    mark_widget("phys:rename");
    ImGui::SameLine();
    if (ImGui::Button("Rename")) out.push_back(act::RenamePlace{shown->name, app.rename_buffer});
    mark_widget("phys:Rename");
    // Only a place with no places and no devices right in it can be deleted; otherwise the button
    // is disabled and its tooltip says why.
    const bool empty = child_places(w.places, shown->name).empty() && devices_in_place(w, shown->name).empty();
    const std::string del = std::string("Delete ").append(place_kind_label(shown->kind));
    ImGui::BeginDisabled(!empty);
    if (ImGui::Button(del.c_str())) out.push_back(act::RemovePlace{shown->name});
    ImGui::EndDisabled();
    mark_widget("phys:", del);
    if (!empty && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
      ImGui::BeginTooltip();
      label("Move its devices and places out first.");
      ImGui::EndTooltip();
    }
  } else {
    strong("Intercity");
    side_label(top_level_line(child_places(w.places, std::nullopt).size()), c.text_weak);
  }
  ImGui::Separator();

  // 2. The selection.
  if (const auto* sp = std::get_if<phys::Place>(&app.physical_selection)) {
    // The selection holds a name, which may no longer be in the table; then this part of the panel
    // stays empty.
    if (const Place* p = find_place(w.places, sp->name)) {
      strong(p->name);
      side_label(selected_place_line(w, *p), c.text_weak);
      if (ImGui::Button("Go inside")) out.push_back(act::GoTo{p->name});
      mark_widget("phys:Go inside");
      ImGui::Separator();
    }
  } else if (const auto* sd = std::get_if<phys::Device>(&app.physical_selection);
             sd && w.devices.contains(sd->key)) {
    const DeviceKey k = sd->key;
    const Device& d = w.device(k);
    // The name leaves room for its Open button beside it.
    const ImGuiStyle& st = ImGui::GetStyle();
    // The button's text, its padding on both sides and the gap before it.
    const float open_width = text_width("Open") + 2 * st.FramePadding.x + st.ItemSpacing.x;
    ImGui::AlignTextToFramePadding();
    strong(d.name, std::max(ImGui::GetContentRegionAvail().x - open_width, 1.0f));
    ImGui::SameLine();
    if (ImGui::SmallButton("Open")) out.push_back(act::OpenDevice{k});
    mark_widget("phys:Open");
    side_label(model_display_name(app, d).name, c.text_weak);
    side_label(device_where_line(w, d));
    ImGui::SetNextItemWidth(200);
    if (ImGui::BeginCombo("##phys-move", "Move to\u2026")) {
      for (const auto& [depth, name] : collect_place_tree(w, std::nullopt)) {
        // Four spaces for each level, so a place at depth 2 is indented by eight.
        const std::string entry = std::string(4 * depth, ' ') + name;
        ImGui::PushID(name.c_str());
        // Choosing the place the device is already in gives no action.
        if (ImGui::Selectable(entry.c_str(), d.location == name) && d.location != name)
          out.push_back(act::MoveDeviceTo{k, name});
        ImGui::PopID();
        mark_widget("phys-move:", name);
      }
      ImGui::EndCombo();
    }
    mark_widget("phys:Move to");
    const auto cabled = collect_port_labels(d);
    if (!cabled.empty()) {
      ImGui::Dummy(ImVec2(0, 4));
      strong("Cables");
      for (const auto& [port, lk] : cabled) {
        const Link* l = w.links.get(lk);
        if (!l) continue;
        const CableLine line = side_cable_line(w, k, port, *l);
        cable_label(line, line.too_long ? std::optional<Rgb>(c.red) : std::nullopt);
      }
    }
    if (const auto cover = coverage_line(d)) side_label(*cover);
    if (const auto joined = joined_line(w, k)) {
      // Without an associated access point the line is shown in the weaker text colour.
      if (associated_access_point(w, k))
        side_label(*joined);
      else
        side_label(*joined, c.text_weak);
    }
    ImGui::Separator();
  }

  // 3. The devices standing here.
  if (!shown) return;
  strong(shown->kind == PlaceKind::Closet ? "Rack" : "Devices here");
  const std::vector<DeviceKey> here = devices_in_place(w, shown->name);
  if (here.empty()) label("No devices here.", c.text_weak);
  for (DeviceKey k : here) {
    // A full rack scrolls: strips out of sight only keep their room.
    const Device& d = w.device(k);
    const std::size_t sockets = static_cast<std::size_t>(std::count_if(d.ports.begin(), d.ports.end(), shown_on_front));
    // Worked out before drawing, to learn whether the strip would be in sight. The placeholder for
    // a hidden strip takes this size, so the scroll length stays right only while the layout
    // agrees with what physical_tab_ports draws.
    const FrontPanelLayout l =
        front_panel_layout(sockets, ImGui::GetContentRegionAvail().x, true, panel_name_width(d.name));
    if (ImGui::IsRectVisible(ImVec2(l.width, l.height))) {
      if (physical_tab_ports(w, k, c, true)) out.push_back(act::TogglePower{k});
      mark_widget("phys-strip:", d.name);
    } else {
      ImGui::Dummy(ImVec2(l.width, l.height));
    }
    ImGui::Dummy(ImVec2(0, 4));
  }
}

// Runs one frame of the workspace: settles the state, draws the parts in order, then hands the
// collected actions to the overload that takes them.
void physical_view_actions(App& app) {
  const ThemeColors& c = theme_colors(is_dark_theme());
  // Done before anything is drawn, so that all the parts see the same settled state.
  settle_physical_view(app);
  std::vector<PhysicalAction> actions;
  const ImVec2 start = ImGui::GetCursorPos();
  const ImVec2 room = ImGui::GetContentRegionAvail();
  ImGui::SetCursorPos(ImVec2(start.x + 12, start.y + 12));
  const ImVec2 size(std::max(room.x - 24, 1.0f), std::max(room.y - 24, 1.0f));
  // The zero padding is meant for this child window alone. It is popped in both branches right
  // after BeginChild, so the widgets and tooltips inside keep the normal padding.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  if (ImGui::BeginChild("phys-frame", size, false,
                        ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar |
                            ImGuiWindowFlags_NoScrollWithMouse)) {
    ImGui::PopStyleVar();
    navigation_bar(app, c, actions);
    if (app.place_error) label(*app.place_error, c.red);
    ImGui::Dummy(ImVec2(0, 4));
    // Measured after the bar and a possible error line, so the view and the side panel share the
    // height that is left.
    const ImVec2 rest = ImGui::GetContentRegionAvail();
    physical_view(rest, app, c, actions);
    ImGui::SameLine(0, 8);
    // The width has to match the 340 points that physical_view leaves free.
    if (ImGui::BeginChild("phys-side", ImVec2(340, rest.y), false)) physical_view_menus(app, c, actions);
    ImGui::EndChild();
  } else {
    ImGui::PopStyleVar();
  }
  // EndChild is needed whether or not BeginChild returned true.
  ImGui::EndChild();
  // Last on purpose: an action may add, move or remove places and devices, which the code above
  // still refers to while it draws.
  physical_view_actions(app, actions);
}

}  // namespace qmx
