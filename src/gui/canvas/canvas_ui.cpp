#include "gui/canvas/canvas_ui.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/canvas/canvas_input.h"
#include "gui/canvas/caption_rooms.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/painters.h"
#include "gui/physical/physical_view.h"
#include "gui/canvas/placing.h"
#include "gui/drawing/shapes.h"
#include "gui/drawing/style_bar.h"
#include "gui/canvas/simple_pdu.h"
#include "gui/chrome/palette_ui.h"
#include "gui/device_tabs/tab_pages.h"
#include "sim/devices/catalogue.h"
#include "sim/devices/palette.h"
#include "sim/l2/stp.h"
#include "gui/theme/icons.h"
#include "gui/app/status.h"
#include "gui/theme/theme.h"
#include "gui/theme/theme_colors.h"
#include "gui/widgets/escape_keeps_text.h"
#include "gui/widgets/text_layout.h"

namespace qmx {

namespace {

// ImGui's wheel counts notches; the canvas's zoom rule is written in points.
constexpr float kWheelPoints = 50.0f;

ImVec2 iv(Point p) { return ImVec2(p.x, p.y); }
Point pt(ImVec2 v) { return Point{v.x, v.y}; }

struct Response {
  bool hovered = false, clicked = false, secondary = false;
  bool drag_started = false, dragged = false, drag_stopped = false;
  bool middle_dragged = false;
  ImVec2 delta{0, 0};
};

// One interactive area with the toolkit's click and drag states.
Response interact(const char* id, ImVec2 min, ImVec2 max, ImGuiButtonFlags flags) {
  Response r;
  const ImVec2 size(max.x - min.x, max.y - min.y);
  if (size.x < 1.0f || size.y < 1.0f) return r;
  ImGui::SetCursorScreenPos(min);
  const ImGuiID iid = ImGui::GetID(id);
  const bool pressed = ImGui::InvisibleButton(id, size, flags);
  ImGuiStorage* st = ImGui::GetStateStorage();
  bool* dragging = st->GetBoolRef(iid, false);
  const bool was_dragging = *dragging;
  const ImGuiIO& io = ImGui::GetIO();
  r.hovered = ImGui::IsItemHovered();
  r.secondary = ImGui::IsItemHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Right);
  if (ImGui::IsItemActive()) {
    if (ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
      r.dragged = true;
      if (!*dragging) {
        *dragging = true;
        r.drag_started = true;
        r.delta = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, 0.0f);
      } else {
        r.delta = io.MouseDelta;
      }
    }
    if (ImGui::IsMouseDragging(ImGuiMouseButton_Middle)) {
      r.middle_dragged = true;
      *dragging = true;
      r.delta = io.MouseDelta;
    }
  } else if (*dragging) {
    *dragging = false;
    r.drag_stopped = true;
  }
  r.clicked = pressed && !was_dragging && !ImGui::IsMouseReleased(ImGuiMouseButton_Middle);
  return r;
}

// Whether an area may skip its interaction this frame: the pointer is not
// over it and no press or drag of it is under way, so that it would answer
// nothing. A big network has hundreds of such areas in every frame.
bool idle_area(const char* id, ImVec2 min, ImVec2 max) {
  if (max.x - min.x < 1.0f || max.y - min.y < 1.0f) return true;
  const ImGuiID iid = ImGui::GetID(id);
  if (ImGui::GetActiveID() == iid || ImGui::GetStateStorage()->GetBool(iid, false)) return false;
  return !ImGui::IsMouseHoveringRect(min, max, false);
}

bool rect_has(const Rect& r, Point p) {
  return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

float tile_radius(float zoom, float base) { return std::trunc(std::clamp(base * zoom, 0.0f, 255.0f)); }

struct CaptionTexts {
  std::optional<std::string_view> model, name;
};

CaptionTexts caption_texts(const App& app, const Device& d) {
  CaptionTexts t;
  if (app.prefs.model_names) t.model = model_display_text(app, d);
  if (app.prefs.device_names) t.name = d.name;
  return t;
}

CaptionLayout labels_of(const App& app, const CaptionTexts& t, ImVec2 centre, float max_width) {
  return device_caption_layout(t.model, t.name, centre, app.zoom, max_width);
}

// Whether a box meets the canvas grown by `margin` on every side.
bool meets(const Rect& r, ImVec2 min, ImVec2 max, float margin) {
  return max.x >= r.x - margin && min.x <= r.x + r.w + margin && max.y >= r.y - margin &&
         min.y <= r.y + r.h + margin;
}

// How far a caption may reach beyond its tile, for culling before it is laid out.
constexpr float kCaptionReach = 400.0f;

// The captions of the devices near the canvas, each laid out on its own
// first and then, where neighbours in one row would meet, again in its
// share of the room between them (caption_rooms.h). Laying them out is most
// of a still frame's text work, so they are kept until what they depend on
// changes: the zoom, the pan, the canvas's place, what a caption shows, the
// fonts, or any device's key or position. Each frame compares those, which
// costs a small part of laying the captions out. The layouts view the
// texts kept here, which stay put until the next layout. A slot of the
// table costs its place in `index_` alone.
class CaptionRooms {
 public:
  void measure(const App& app, const CanvasView& view, const Rect& R) {
    if (unchanged(app, view, R)) return;
    const float z = view.zoom, s = std::max(z, 0.7f), half_tile = kTileSide / 2 * z;
    zoom_ = view.zoom;
    pan_ = view.pan;
    rect_ = R;
    model_names_ = app.prefs.model_names;
    device_names_ = app.prefs.device_names;
    fonts_ = font_generation();
    context_ = ImGui::GetCurrentContext();
    font_ = ImGui::GetFont();
    seen_.clear();
    index_.assign(app.world.devices.slot_count(), kNone);
    std::size_t n = 0;
    app.world.devices.for_each([&](DeviceKey key, const Device& d) {
      seen_.push_back(Seen{key, d.canvas.x, d.canvas.y});
      const Point p = view.to_screen(Point{d.canvas.x, d.canvas.y});
      if (!meets(R, ImVec2(p.x - half_tile, p.y - half_tile), ImVec2(p.x + half_tile, p.y + half_tile), kCaptionReach))
        return;
      if (entries_.size() <= n) entries_.emplace_back();
      Entry& e = entries_[n];
      const CaptionTexts t = caption_texts(app, d);
      e.has_model = t.model.has_value();
      e.has_name = t.name.has_value();
      e.model.assign(t.model.value_or(std::string_view()));
      e.name.assign(t.name.value_or(std::string_view()));
      e.at = iv(p);
      index_[key.idx] = static_cast<uint32_t>(n++);
    });
    // Every text is in its place now, so the layouts may view them.
    entries_.resize(n);
    at_.clear();
    half_.clear();
    for (Entry& e : entries_) {
      e.layout = labels_of(app, e.texts(), e.at, kNoLimit);
      at_.push_back(e.at);
      half_.push_back((e.layout.max.x - e.layout.min.x) / 2);
    }
    const float band = 2 * (caption_type(11.5f * s).px + caption_type(13.0f * s).px) + 2.0f;
    caption_rooms(at_, half_, band, kTileSide * z, 4.0f, order_, widths_);
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (widths_[i] < 2.0f * half_[i] - 0.5f) entries_[i].layout = labels_of(app, entries_[i].texts(), at_[i], widths_[i]);
  }
  // The caption laid out here, or none for a device out of reach.
  const CaptionLayout* of(DeviceKey key) const {
    if (key.idx >= index_.size() || index_[key.idx] == kNone) return nullptr;
    return &entries_[index_[key.idx]].layout;
  }

 private:
  static constexpr float kNoLimit = 1e9f;
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  struct Seen {
    DeviceKey key;
    float x, y;
  };
  struct Entry {
    std::string model, name;
    bool has_model = false, has_name = false;
    ImVec2 at;
    CaptionLayout layout;
    CaptionTexts texts() const {
      CaptionTexts t;
      if (has_model) t.model = model;
      if (has_name) t.name = name;
      return t;
    }
  };

  // Whether the layouts of the last frame are this frame's.
  bool unchanged(const App& app, const CanvasView& view, const Rect& R) const {
    if (view.zoom != zoom_ || view.pan.x != pan_.x || view.pan.y != pan_.y || !(R == rect_) ||
        app.prefs.model_names != model_names_ || app.prefs.device_names != device_names_ ||
        font_generation() != fonts_ || ImGui::GetCurrentContext() != context_ || ImGui::GetFont() != font_ ||
        app.world.devices.slot_count() != index_.size())
      return false;
    std::size_t i = 0;
    bool same = true;
    app.world.devices.for_each([&](DeviceKey key, const Device& d) {
      if (!same) return;
      if (i == seen_.size()) {
        same = false;
        return;
      }
      const Seen& was = seen_[i++];
      if (was.key != key || was.x != d.canvas.x || was.y != d.canvas.y) {
        same = false;
        return;
      }
      const uint32_t at = index_[key.idx];
      if (at == kNone) return;
      const Entry& e = entries_[at];
      same = (!e.has_name || e.name == d.name) && (!e.has_model || e.model == model_display_text(app, d));
    });
    return same && i == seen_.size();
  }

  float zoom_ = 0.0f;
  Point pan_;
  Rect rect_;
  bool model_names_ = false, device_names_ = false;
  unsigned fonts_ = 0;
  const ImGuiContext* context_ = nullptr;
  const ImFont* font_ = nullptr;
  std::vector<Seen> seen_;
  std::vector<ImVec2> at_;
  std::vector<float> half_, widths_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> index_, order_;
};

// The captions of this frame, each laid out once, the first time a link end
// or the device itself asks: a device with many links would otherwise
// measure its texts once for every one of them. Only the devices asked for
// have a layout; a slot of the table costs its place in `at_` alone, so that
// a table with many vacant slots makes no frame build a layout for each.
class FrameCaptions {
 public:
  FrameCaptions(const App& app, const CaptionRooms& rooms, std::size_t slots)
      : app_(app), rooms_(rooms), at_(slots, kNone) {}
  const CaptionLayout& of(DeviceKey key, const Device& d, ImVec2 centre) {
    if (const CaptionLayout* l = rooms_.of(key)) return *l;
    if (key.idx >= at_.size()) {
      extra_ = labels_of(app_, caption_texts(app_, d), centre, 1e9f);
      return extra_;
    }
    uint32_t& at = at_[key.idx];
    if (at == kNone) {
      at = static_cast<uint32_t>(layouts_.size());
      layouts_.push_back(labels_of(app_, caption_texts(app_, d), centre, 1e9f));
    }
    return layouts_[at];
  }

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  const App& app_;
  const CaptionRooms& rooms_;
  std::vector<uint32_t> at_;
  std::deque<CaptionLayout> layouts_;  // a layout handed out stays where it is
  CaptionLayout extra_;
};

struct PortLabel {
  ImVec2 at;
  const IfName* name;
};

// How far from an end a link's marker sits: past the end's labels, never
// beyond the middle.
float marker_distance(Point a, Point u, float L, const CaptionLayout& lab, float zoom) {
  const float x0 = lab.min.x - 5, y0 = lab.min.y - 5, x1 = lab.max.x + 5, y1 = lab.max.y + 5;
  float t = 40.0f * zoom;
  for (; t < L / 2; t += 2.0f) {
    const float px = a.x + u.x * t, py = a.y + u.y * t;
    if (!(px >= x0 && px <= x1 && py >= y0 && py <= y1)) break;
  }
  return std::min(t, L / 2);
}

void paint_links(App& app, ImDrawList* dl, const ThemeColors& c, const CanvasView& view,
                 std::optional<DeviceKey> hovered_dev, std::optional<LinkKey> hovered_link,
                 FrameCaptions& captions, std::vector<PortLabel>& labels) {
  const float z = view.zoom;
  // Lights and labels stay within this distance of the line.
  const float reach = 40.0f * std::max(z, 0.75f) + 40.0f;
  LinkLights lights_of(app.world);
  // Every light of a state is the same shape at this zoom.
  Stamp light_stamps[3];
  for (LinkKey lk : app.world.links.keys()) {
    const Link& l = *app.world.links.get(lk);
    const Device* da = app.world.devices.get(l.a.dev);
    const Device* db = app.world.devices.get(l.b.dev);
    if (!da || !db) continue;
    const Point a = view.to_screen(Point{da->canvas.x, da->canvas.y});
    const Point b = view.to_screen(Point{db->canvas.x, db->canvas.y});
    if (!meets(view.rect, ImVec2(std::min(a.x, b.x), std::min(a.y, b.y)), ImVec2(std::max(a.x, b.x), std::max(a.y, b.y)),
               reach))
      continue;
    paint_link_line(dl, c, iv(a), iv(b), l.cable, z);
    const float L = std::hypot(b.x - a.x, b.y - a.y);
    const bool console = std::holds_alternative<cable::Console>(l.cable);
    const bool wireless = std::holds_alternative<cable::Wireless>(l.cable);
    const bool lights = L > 88.0f * z && !console && !wireless;
    bool show = false;
    if (!wireless && L > 60.0f * z) {
      show = app.prefs.port_labels == PortLabelMode::Always;
      if (app.prefs.port_labels == PortLabelMode::OnHover && !app.export_job)
        show = hovered_link == lk || (hovered_dev && (*hovered_dev == l.a.dev || *hovered_dev == l.b.dev));
    }
    if (!lights && !show) continue;
    const Point u = L > 0 ? Point{(b.x - a.x) / L, (b.y - a.y) / L} : Point{b.x - a.x, b.y - a.y};
    const float ta = marker_distance(a, u, L, captions.of(l.a.dev, *da, iv(a)), z);
    const float tb = marker_distance(b, Point{-u.x, -u.y}, L, captions.of(l.b.dev, *db, iv(b)), z);
    if (lights) {
      auto light = [&](ImVec2 p, uint8_t state) {
        light_stamps[std::min<uint8_t>(state, 2)].at(dl, p, [&](ImVec2 q) { paint_port_light(dl, c, q, state, z); });
      };
      light(ImVec2(a.x + u.x * ta, a.y + u.y * ta), lights_of.of(l, *da, l.a));
      light(ImVec2(b.x - u.x * tb, b.y - u.y * tb), lights_of.of(l, *db, l.b));
    }
    if (!show) continue;
    const float e = lights ? std::max(z, 0.75f) * 22.0f : 0.0f;
    const float la = std::min(ta + e, L / 2 - 4), lb = std::min(tb + e, L / 2 - 4);
    if (l.a.port < da->ports.size())
      labels.push_back({ImVec2(a.x + u.x * la, a.y + u.y * la), &da->ports[l.a.port].name});
    if (l.b.port < db->ports.size())
      labels.push_back({ImVec2(b.x - u.x * lb, b.y - u.y * lb), &db->ports[l.b.port].name});
  }
}

// The device's context menu: the menu of its palette entry, which names
// the model for every device of that entry. Only for devices that match an
// entry. Returns whether the menu is open.
bool device_menu(App& app, const Device& d, bool open) {
  const uint32_t owner = ImGui::GetID("entry_menu");
  auto closed = [&] {
    if (app.rename_edit && app.rename_edit->owner == owner) app.rename_edit.reset();
    return false;
  };
  if (!open && !ImGui::IsPopupOpen("entry_menu")) return closed();
  const PaletteEntry* e = palette_entry(d.model, d.modules);
  const DeviceModel* model = DeviceModel::by_key(d.model);
  if (e == nullptr || model == nullptr) return closed();
  if (open) ImGui::OpenPopup("entry_menu");
  if (!ImGui::BeginPopup("entry_menu")) return closed();
  const ModelDisplayName shown = model_display_name(app, d);
  const EntryMenuResult res =
      palette_entry_menu_ui(*e, *model, shown.name, shown.custom, d.name, owner, app.rename_edit);
  apply_entry_menu_result(app, e->id, res);
  ImGui::EndPopup();
  return true;
}

struct Clicked {
  DeviceKey key;
  Point at;
};

}  // namespace

void note_editor_ui(std::string& text, bool& finished) {
  const float rows = std::max(3.0f, static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1));
  const float h = rows * ImGui::GetTextLineHeight() + ImGui::GetStyle().FramePadding.y * 2;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  {
    // Escape ends the editing (the canvas sees it) and keeps the text.
    EscapeKeepsText keep;
    want_glyphs(text);
    ImGui::InputTextMultiline("##note-text", &text, ImVec2(220.0f, h));
  }
  // Typing goes to the note while it is edited, but a press on another
  // widget (Done, a tool button, the canvas) is left to finish as a click:
  // taking the keyboard back while the button is held would take the press
  // from it.
  if (!ImGui::IsItemActive() && !ImGui::IsAnyItemActive() && !ImGui::IsAnyMouseDown())
    ImGui::SetKeyboardFocusHere(-1);
  if (text.empty()) {
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + pad.x, at.y + pad.y), col(theme_colors().text_weak),
                                        "Note text");
  }
  if (ImGui::Button("Done")) finished = true;
  mark_widget("note:Done");
}

std::optional<double> canvas_ui(App& app, const Rect& R) {
  const ThemeColors& c = theme_colors();
  settle_canvas_state(app);
  app.canvas_rect = R;
  ImGuiIO& io = ImGui::GetIO();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 rmin(R.x, R.y), rmax(R.x + R.w, R.y + R.h);
  dl->PushClipRect(rmin, rmax, true);
  ImGui::PushClipRect(rmin, rmax, true);

  const bool pointer_known = ImGui::IsMousePosValid();
  const Point mp = pt(io.MousePos);
  const bool over = pointer_known && rect_has(R, mp) &&
                    ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);

  // Step 3: zoom about the pointer.
  if (over && io.MouseWheel != 0.0f) {
    const PanZoom v = scroll_zoom(canvas_view(app), io.MouseWheel * kWheelPoints, mp);
    app.pan = v.pan;
    app.zoom = v.zoom;
  }
  const CanvasView view = canvas_view(app);
  const float z = view.zoom;

  if (!app.export_job) paint_grid_dots(dl, c, view);

  // Step 6: the device under the pointer wins over the links it covers.
  std::optional<DeviceKey> hovered_dev;
  std::optional<LinkKey> hovered_link;
  if (over && ImGui::IsWindowHovered()) {
    hovered_dev = device_at(app, view, mp);
    if (!hovered_dev) hovered_link = link_at(app, view, mp);
  }

  // Step 5: drawn shapes lie under everything else.
  paint_shapes(app, dl, view, over && ImGui::IsWindowHovered() && !hovered_dev);

  static CaptionRooms rooms;  // kept from frame to frame
  rooms.measure(app, view, R);
  FrameCaptions captions(app, rooms, app.world.devices.slot_count());
  std::vector<PortLabel> labels;
  paint_links(app, dl, c, view, hovered_dev, hovered_link, captions, labels);

  if (app.cable_tool && app.cable_first && pointer_known) {
    if (const Device* d = app.world.devices.get(app.cable_first->dev))
      dl->AddLine(iv(view.to_screen(Point{d->canvas.x, d->canvas.y})), io.MousePos, col(c.accent), 1.5f);
  }

  if (app.sim_mode)
    for (const Envelope& e : frames_in_flight_envelopes(app, view, app.simpanel.progress))
      paint_envelope(dl, iv(e.centre), e.color, z);

  // Step 10: devices, in slot order so a higher slot lies on top.
  std::optional<Clicked> clicked;
  const float half = kTileSide / 2 * z;
  for (DeviceKey key : app.world.devices.keys()) {
    const Device* dp = app.world.devices.get(key);
    if (!dp) continue;
    const Device& d = *dp;
    const Point s = view.to_screen(Point{d.canvas.x, d.canvas.y});
    const ImVec2 tmin(s.x - half, s.y - half), tmax(s.x + half, s.y + half);
    // Out of view, a device is neither drawn nor under the pointer.
    if (!meets(R, tmin, tmax, kCaptionReach)) continue;
    const CaptionLayout& lab = captions.of(key, d, iv(s));
    if (!meets(R, tmin, tmax, 4.0f) && !meets(R, lab.min, lab.max, 0.0f)) continue;
    dl->AddRectFilled(tmin, tmax, tile_color(d.kind, d.powered), tile_radius(z, 12.0f));
    const float in = 8.0f * z;
    paint_icon(dl, device_icon_source(d.kind, d.model), ImVec2(tmin.x + in, tmin.y + in),
               ImVec2(tmax.x - in, tmax.y - in), Rgb{255, 255, 255});
    if (!d.powered) {
      const float p = 7.0f * z;
      paint_icon(dl, icon_source("power"), ImVec2(tmax.x - p, tmin.y - p), ImVec2(tmax.x + p, tmin.y + p),
                 c.red);
    } else if (iot_indicator_lit(d)) {
      const ImVec2 at(tmax.x - 6.0f * z, tmin.y + 6.0f * z);
      dl->AddCircleFilled(at, 5.0f * z, IM_COL32(245, 197, 66, 255));
      dl->AddCircle(at, 5.0f * z, IM_COL32(0, 0, 0, 140), 0, 1.0f);
    }
    paint_caption(dl, c, lab);
    mark_rect("caption:", d.name, lab.min.x, lab.min.y, lab.max.x, lab.max.y);
    if (lab.name && widget_probe_enabled()) {
      const float top = lab.min.y + 1 + lab.model_size.y, cx = (lab.min.x + lab.max.x) / 2;
      mark_rect("caption-name:", d.name, cx - lab.name_size.x / 2, top, cx + lab.name_size.x / 2, top + lab.name_size.y);
      mark_rect("caption-line:", lab.name_lines.first, cx - lab.name_lines.first_width / 2, top,
                cx + lab.name_lines.first_width / 2, top + lab.name_px);
    }
    // A caption cut short shows whole under the pointer.
    if (lab.cut && over && !hovered_dev && !app.export_job && ImGui::IsWindowHovered() &&
        ImGui::IsMouseHoveringRect(lab.min, lab.max, false) && !ImGui::IsAnyMouseDown()) {
      ImGui::BeginTooltip();
      if (lab.model) ImGui::TextUnformatted(lab.model->data(), lab.model->data() + lab.model->size());
      if (lab.name) ImGui::TextUnformatted(lab.name->data(), lab.name->data() + lab.name->size());
      mark_widget("caption-tip:", d.name);
      ImGui::EndTooltip();
    }

    ImGui::PushID("dev");
    ImGui::PushID(static_cast<int>(key.idx));
    ImGui::PushID(static_cast<int>(key.version));
    const ImVec2 cmin(std::max(tmin.x, rmin.x), std::max(tmin.y, rmin.y));
    const ImVec2 cmax(std::min(tmax.x, rmax.x), std::min(tmax.y, rmax.y));
    const Response r = idle_area("##area", cmin, cmax)
                           ? Response{}
                           : interact("##area", cmin, cmax, ImGuiButtonFlags_MouseButtonLeft);
    const bool menu_open = device_menu(app, d, r.secondary);
    ImGui::PopID();
    ImGui::PopID();
    ImGui::PopID();
    if (select_mode(app)) {
      if (r.drag_started) {
        if (io.KeyCtrl) {
          app.copy_drag = key;
        } else {
          begin_drag(app, sel::Device{key}, io.KeyShift);
        }
      }
      if (r.dragged && app.history.drag_origins) move_selection(app, r.delta.x / z, r.delta.y / z);
    }
    if (r.drag_stopped && !app.copy_drag) end_drag(app);
    if (r.clicked) {
      if (io.KeyShift && select_mode(app)) {
        app.selection.toggle(sel::Device{key});
      } else {
        clicked = Clicked{key, pointer_known ? mp : s};
      }
    }
    if (app.selection.devices.count(key) && !app.export_job) {
      const float g = 4.0f;
      dl->AddRect(ImVec2(tmin.x - g, tmin.y - g), ImVec2(tmax.x + g, tmax.y + g), col(c.accent),
                  tile_radius(z, 14.0f), 0, 2.0f);
    }
    if (r.hovered && !r.dragged && !menu_open && !app.export_job &&
        !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
      ImGui::BeginTooltip();
      device_info_page(app, key);
      ImGui::EndTooltip();
    }
  }

  for (const PortLabel& l : labels) paint_port_label(dl, c, l.at, l.name->short_text(), z);

  // Step 12: a hovered cable longer than its kind allows says why it is down.
  if (hovered_link && !app.export_job) {
    if (const Link* l = app.world.links.get(*hovered_link)) {
      const float length = app.world.link_length(*l);
      if (const std::optional<float> limit = cable_length_limit(l->cable); limit && length > *limit) {
        const std::string warning = cable_too_long_text(l->cable, length, *limit);
        ImGui::SetTooltip("%s", warning.c_str());
        mark_widget("canvas-cable-warning:", warning);
      }
    }
  }

  // Step 13: notes, then the editor of the one being edited.
  std::vector<Rect> note_rects;
  std::optional<std::size_t> note_to_remove;
  ImFont* font = ImGui::GetFont();
  for (std::size_t i = 0; i < app.drawings.notes.size(); ++i) {
    const Note& n = app.drawings.notes[i];
    const std::string_view text = n.text.empty() ? std::string_view("Note") : std::string_view(n.text);
    const float px = 13.0f * std::max(z, 0.7f);
    // Its editor may have changed it in place, keeping its length.
    if (app.editing_note == i) app.text_layouts.forget(n.text);
    const TextLayouts::Found laid = app.text_layouts.get(*font, text, 220.0f * z / px);
    if (laid.fresh) want_glyphs(n.text);
    const ImVec2 ts = laid.layout.size(px);
    const Point s = view.to_screen(n.pos);
    const ImVec2 nmin = iv(s), nmax(s.x + ts.x + 16, s.y + ts.y + 12);
    note_rects.push_back(Rect{nmin.x, nmin.y, nmax.x - nmin.x, nmax.y - nmin.y});
    dl->AddRectFilled(nmin, nmax, col(c.yellow_bg), 4);
    draw_text_layout(*dl, *font, px, ImVec2(nmin.x + 8, nmin.y + 6), col(c.text), text, laid.layout,
                     ImVec4(nmin.x, nmin.y, nmax.x, nmax.y));
    if (app.selection.notes.count(i))
      dl->AddRect(ImVec2(nmin.x - 3, nmin.y - 3), ImVec2(nmax.x + 3, nmax.y + 3), col(c.accent), 6, 0, 2.0f);
    if (app.editing_note == i) continue;
    ImGui::PushID("note");
    ImGui::PushID(static_cast<int>(i));
    const Response r = interact("##area", ImVec2(std::max(nmin.x, rmin.x), std::max(nmin.y, rmin.y)),
                                ImVec2(std::min(nmax.x, rmax.x), std::min(nmax.y, rmax.y)),
                                ImGuiButtonFlags_MouseButtonLeft);
    ImGui::PopID();
    ImGui::PopID();
    if (app.tool == Tool::Select) {
      if (r.drag_started) begin_drag(app, sel::Note{i}, io.KeyShift);
      if (r.dragged && app.history.drag_origins) move_selection(app, r.delta.x / z, r.delta.y / z);
    }
    if (r.drag_stopped) end_drag(app);
    if (r.clicked) {
      if (app.tool == Tool::Delete) {
        note_to_remove = i;
      } else {
        note_clicked(app, i, io.KeyShift);
      }
    }
  }
  if (note_to_remove) remove_note(app, *note_to_remove);
  if (app.editing_note && *app.editing_note >= app.drawings.notes.size()) app.editing_note.reset();
  if (app.editing_note) {
    const Point s = view.to_screen(app.drawings.notes[*app.editing_note].pos);
    ImGui::SetNextWindowPos(iv(s));
    bool finished = false;
    if (ImGui::Begin("note-edit", nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize |
                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings)) {
      note_editor_ui(app.drawings.notes[*app.editing_note].text, finished);
    }
    ImGui::End();
    if (finished || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
      app.editing_note.reset();
      app.dirty.note_edit(EditScope::Workspace);
    }
  }

  // Step 14: the shape menu and the Resize handles, ahead of the background.
  shape_menu_ui(app);
  style_bar_ui(app);
  bool shapes_used = shape_handles_ui(app, dl, view);

  // Step 15: the background, under everything drawn above.
  const Response bg = interact("##canvas-bg", rmin, rmax,
                               ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonMiddle);
  {
    // The second press of a double click is remembered until its click lands.
    bool* dbl = ImGui::GetStateStorage()->GetBoolRef(ImGui::GetID("##canvas-bg-dbl"), false);
    if (bg.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) *dbl = true;
    BackgroundInput in;
    in.hovered = bg.hovered;
    in.clicked = bg.clicked;
    in.double_clicked = bg.clicked && *dbl;
    in.secondary = bg.secondary;
    in.drag_started = bg.drag_started;
    in.dragged = bg.dragged;
    in.drag_stopped = bg.drag_stopped;
    if (bg.clicked || !ImGui::IsMouseDown(ImGuiMouseButton_Left)) *dbl = false;
    shapes_used = shape_tools_ui(app, dl, view, in) || shapes_used;
  }
  if (select_mode(app) && !app.pending_place) {
    if (bg.drag_started && ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
      const Point p0 = view.to_canvas(pt(io.MouseClickedPos[0]));
      // A press on a shape's outline drags the shape instead of a band.
      if (auto i = shape_at(app.drawings.shapes, p0, 6.0f / z)) {
        begin_drag(app, sel::Shape{*i}, io.KeyShift);
      } else {
        app.band.active = true;
        app.band.start = p0;
      }
    }
    if (bg.dragged && app.history.drag_origins) move_selection(app, bg.delta.x / z, bg.delta.y / z);
    if (app.band.active && pointer_known) {
      const Point a = view.to_screen(app.band.start);
      if (bg.drag_stopped) {
        app.band.active = false;
        finish_band(app, a, mp, io.KeyShift, note_rects);
      } else {
        const ImVec2 bmin(std::min(a.x, mp.x), std::min(a.y, mp.y)),
            bmax(std::max(a.x, mp.x), std::max(a.y, mp.y));
        dl->AddRectFilled(bmin, bmax, col(c.accent_bg, 0.35f), 2);
        dl->AddRect(bmin, bmax, col(c.accent), 2, 0, 1.0f);
      }
    } else if (bg.drag_stopped && app.history.drag_origins) {
      end_drag(app);
    }
  } else {
    app.band.active = false;
  }
  if (!shapes_used && (bg.middle_dragged || (bg.dragged && app.tool == Tool::Pan))) {
    app.pan.x += io.MouseDelta.x;
    app.pan.y += io.MouseDelta.y;
  }

  const bool released =
      ImGui::IsMouseReleased(ImGuiMouseButton_Left) || !ImGui::IsMouseDown(ImGuiMouseButton_Left);
  const bool over_now = over && ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  if (app.palette_drag) {
    if (released) {
      const std::string id = *app.palette_drag;
      app.palette_drag.reset();
      if (over_now) (void)place_device(app, id, view.to_canvas(mp));
    } else if (pointer_known) {
      paint_place_preview(*app.palette_drag, io.MousePos, z, over_now);
    }
  } else if (app.copy_drag) {
    const Device* src = app.world.devices.get(*app.copy_drag);
    if (!src) {
      app.copy_drag.reset();
    } else if (released) {
      const DeviceKey k = *app.copy_drag;
      app.copy_drag.reset();
      if (over_now) drop_copy(app, k, view.to_canvas(mp));
    } else if (pointer_known) {
      paint_kind_preview(src->kind, src->model, io.MousePos, z, over_now);
    }
  } else if (app.pending_place && over_now) {
    paint_place_preview(*app.pending_place, io.MousePos, z, true);
  }

  // Step 16: the clicks.
  if (bg.clicked && pointer_known) background_clicked(app, view.to_canvas(mp), mp, io.KeyShift);
  if (clicked) device_clicked(app, clicked->key, clicked->at);

  // Step 17: the status pill.
  std::optional<double> repaint;
  if (!app.export_job && update_status(app, app.gui_now)) {
    // A message wider than the canvas wraps, so that all of it is read.
    const float px = 13.0f, wrap = std::max(R.w - 72.0f, 120.0f);
    const ImVec2 ts = font->CalcTextSizeA(px, 1e9f, wrap, app.status->c_str());
    const float w = ts.x + 24, h = ts.y + 14;
    const ImVec2 pmin(R.x + (R.w - w) / 2, std::min(R.y + R.h - 28 - h / 2, R.y + R.h - 8 - h));
    const ImVec2 pmax(pmin.x + w, pmin.y + h);
    dl->AddRectFilled(pmin, pmax, col(c.surface), 8);
    dl->AddRect(pmin, pmax, col(c.border), 8, 0, 1.0f);
    dl->AddText(font, px, ImVec2(pmin.x + 12, pmin.y + 7), col(c.text), app.status->c_str(), nullptr, wrap);
    mark_rect("canvas:status", pmin.x, pmin.y, pmax.x, pmax.y);
    repaint = 0.2;
  }

  // Step 18: the hint on an empty canvas.
  if (app.world.devices.empty() && app.drawings.notes.empty() && app.drawings.shapes.empty()) {
    const char* hint = "Pick a device in the palette below, then click here to place it.";
    const float px = 15.0f;
    const ImVec2 ts = font->CalcTextSizeA(px, 1e9f, 0, hint);
    dl->AddText(font, px, ImVec2(R.x + (R.w - ts.x) / 2, R.y + (R.h - ts.y) / 2), col(c.text_weak), hint);
  }
  ImGui::PopClipRect();
  dl->PopClipRect();
  return repaint;
}

}  // namespace qmx
