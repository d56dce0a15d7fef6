#include "gui/canvas/painters.h"

#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "gui/theme/caption_font.h"
#include "gui/theme/icons.h"
#include "gui/chrome/palette_model.h"
#include "sim/devices/catalogue.h"
#include "sim/devices/palette.h"
#include "gui/theme/theme.h"

namespace qmx {

namespace {

ImU32 rgba(int r, int g, int b, int a) { return IM_COL32(r, g, b, a); }

// Calls `mark` with the distance from a of every mark of a pattern repeating
// each `period` along a→b that falls inside the draw list's clip rectangle
// (grown by `pad`). Marks are counted from a, so each keeps its place as the
// view moves, and a cable reaching far out of view costs only what is seen.
template <typename Mark>
void pattern_in_view(const ImDrawList* dl, ImVec2 a, ImVec2 b, float period, float pad, Mark mark) {
  const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  if (!(len > 0.0f) || !std::isfinite(len) || !(period > 0.0f)) return;
  // The part of the segment inside the rectangle, as fractions of it.
  const ImVec2 lo = dl->GetClipRectMin(), hi = dl->GetClipRectMax();
  float f0 = 0.0f, f1 = 1.0f;
  auto clip = [&](float p, float q) {  // keeps the fractions where p·f ≤ q
    if (p == 0.0f) return q >= 0.0f;
    const float r = q / p;
    if (p < 0.0f) {
      f0 = std::max(f0, r);
    } else {
      f1 = std::min(f1, r);
    }
    return f0 <= f1;
  };
  if (!clip(-dx, a.x - (lo.x - pad)) || !clip(dx, (hi.x + pad) - a.x) || !clip(-dy, a.y - (lo.y - pad)) ||
      !clip(dy, (hi.y + pad) - a.y))
    return;
  const double first = std::floor(static_cast<double>(f0) * len / period);
  const double last = std::ceil(static_cast<double>(f1) * len / period);
  for (double i = first; i <= last; ++i) {
    const float t = static_cast<float>(i * period);
    if (t > len) break;
    mark(t, len);
  }
}

// A big network seen whole draws tens of thousands of dashes a frame: they
// are gathered and stroked a batch at a time.
void dashes(ImDrawList* dl, ImVec2 a, ImVec2 b, float dash, float gap, ImU32 color, float w) {
  if (!(dash > 0.0f)) return;
  // A width within a sixteenth of a pixel of a whole one is stroked at the
  // whole width, which the atlas holds as a pre-drawn line: two vertices
  // across each end of a dash instead of four, for a difference no one sees.
  // (A crossover cable below zoom 0.6 is 1.05 wide, and seen whole a big
  // network draws tens of thousands of its dashes.)
  const float whole = std::round(w);
  if (whole >= 1.0f && std::fabs(w - whole) <= 1.0f / 16.0f) w = whole;
  std::array<LinePiece, 256> batch;
  std::size_t n = 0;
  pattern_in_view(dl, a, b, dash + gap, dash + w, [&](float t, float len) {
    if (t >= len) return;
    batch[n++] = LinePiece{t, std::min(t + dash, len)};
    if (n == batch.size()) {
      add_line_pieces(dl, a, b, std::span(batch.data(), n), color, w);
      n = 0;
    }
  });
  add_line_pieces(dl, a, b, std::span(batch.data(), n), color, w);
}

}  // namespace

void add_line_pieces(ImDrawList* dl, ImVec2 a, ImVec2 b, std::span<const LinePiece> pieces, ImU32 color,
                     float w) {
  if (pieces.empty() || (color & IM_COL32_A_MASK) == 0) return;
  const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  if (!(len > 0.0f) || !std::isfinite(len)) return;
  const float ux = dx / len, uy = dy / len;
  // AddLine strokes from the pixel centres.
  auto at = [&](float t) { return ImVec2(a.x + ux * t + 0.5f, a.y + uy * t + 0.5f); };
  // The anti-aliased strokes, thick or drawn with the atlas's line texture,
  // are written here, the ones the canvas's cables use; a line without
  // anti-aliasing, or a thin one without the texture, goes through AddLine.
  const float fringe = dl->_FringeScale, th = std::max(w, 1.0f);
  const int whole = static_cast<int>(th);
  const bool textured = (dl->Flags & ImDrawListFlags_AntiAliasedLinesUseTex) != 0 &&
                        whole < IM_DRAWLIST_TEX_LINES_WIDTH_MAX && th - static_cast<float>(whole) <= 0.00001f &&
                        fringe == 1.0f;
  const int count = static_cast<int>(pieces.size());
  const ImVec2 n(uy, -ux);
  if ((dl->Flags & ImDrawListFlags_AntiAliasedLines) != 0 && textured) {
    // Each piece as AddLine's textured stroke: two vertices across each end,
    // one line width and a pixel out from the middle on either side, their
    // texture places those of the atlas's pre-drawn line of that width, and
    // two triangles, written in one go.
    const float half = th * 0.5f + 1.0f;
    const ImVec2 nh(n.x * half, n.y * half);
    const ImVec4 tex = dl->_Data->TexUvLines[whole];
    const ImVec2 uv0(tex.x, tex.y), uv1(tex.z, tex.w);
    dl->PrimReserve(count * 6, count * 4);
    ImDrawVert* v = dl->_VtxWritePtr;
    ImDrawIdx* ix = dl->_IdxWritePtr;
    unsigned int i1 = dl->_VtxCurrentIdx;
    for (const LinePiece& p : pieces) {
      const ImVec2 from = at(p.from), to = at(p.to);
      v[0] = ImDrawVert{ImVec2(from.x + nh.x, from.y + nh.y), uv0, color};
      v[1] = ImDrawVert{ImVec2(from.x - nh.x, from.y - nh.y), uv1, color};
      v[2] = ImDrawVert{ImVec2(to.x + nh.x, to.y + nh.y), uv0, color};
      v[3] = ImDrawVert{ImVec2(to.x - nh.x, to.y - nh.y), uv1, color};
      v += 4;
      const unsigned int i2 = i1 + 2;
      const unsigned int tri[6] = {i2, i1, i1 + 1, i2 + 1, i1 + 1, i2};
      for (unsigned int k : tri) *ix++ = static_cast<ImDrawIdx>(k);
      i1 += 4;
    }
    dl->_VtxWritePtr = v;
    dl->_IdxWritePtr = ix;
    dl->_VtxCurrentIdx = i1;
    return;
  }
  if ((dl->Flags & ImDrawListFlags_AntiAliasedLines) == 0 || !(w > fringe)) {
    for (const LinePiece& p : pieces)
      dl->AddLine(ImVec2(a.x + ux * p.from, a.y + uy * p.from), ImVec2(a.x + ux * p.to, a.y + uy * p.to), color, w);
    return;
  }
  // Each piece as AddLine's thick stroke: four vertices across each end (a
  // clear fringe, the two edges of the line, a clear fringe) and six
  // triangles, the same vertices and triangles, written in one go.
  const float inner = (th - fringe) * 0.5f, outer = inner + fringe;
  const ImVec2 ni(n.x * inner, n.y * inner), no(n.x * outer, n.y * outer);
  const ImVec2 uv = dl->_Data->TexUvWhitePixel;
  const ImU32 clear = color & ~IM_COL32_A_MASK;
  dl->PrimReserve(count * 18, count * 8);
  ImDrawVert* v = dl->_VtxWritePtr;
  ImDrawIdx* ix = dl->_IdxWritePtr;
  unsigned int i1 = dl->_VtxCurrentIdx;
  auto end = [&](ImVec2 p) {
    v[0] = ImDrawVert{ImVec2(p.x + no.x, p.y + no.y), uv, clear};
    v[1] = ImDrawVert{ImVec2(p.x + ni.x, p.y + ni.y), uv, color};
    v[2] = ImDrawVert{ImVec2(p.x - ni.x, p.y - ni.y), uv, color};
    v[3] = ImDrawVert{ImVec2(p.x - no.x, p.y - no.y), uv, clear};
    v += 4;
  };
  for (const LinePiece& p : pieces) {
    end(at(p.from));
    end(at(p.to));
    const unsigned int i2 = i1 + 4;
    const unsigned int tri[18] = {i2 + 1, i1 + 1, i1 + 2, i1 + 2, i2 + 2, i2 + 1, i2 + 1, i1 + 1, i1 + 0,
                                  i1 + 0, i2 + 0, i2 + 1, i2 + 2, i1 + 2, i1 + 3, i1 + 3, i2 + 3, i2 + 2};
    for (unsigned int k : tri) *ix++ = static_cast<ImDrawIdx>(k);
    i1 += 8;
  }
  dl->_VtxWritePtr = v;
  dl->_IdxWritePtr = ix;
  dl->_VtxCurrentIdx = i1;
}

ImU32 col(Rgb c, float o) {
  if (o >= 1.0f) return rgba(c.r, c.g, c.b, 255);
  auto ch = [&](float v) { return static_cast<int>(std::lround(v * o)); };
  return from_premultiplied(ch(c.r), ch(c.g), ch(c.b), ch(255));
}

ImU32 from_premultiplied(int r, int g, int b, int a) {
  a = std::clamp(a, 0, 255);
  if (a == 0) return rgba(0, 0, 0, 0);
  auto straight = [a](int v) { return std::clamp((v * 255 + a / 2) / a, 0, 255); };
  return rgba(straight(r), straight(g), straight(b), a);
}

ImU32 tile_color(DeviceKind kind, bool powered) {
  return col(device_kind_color(kind), powered ? 1.0f : 0.35f);
}

void paint_grid_dots(ImDrawList* dl, const ThemeColors& c, const CanvasView& v) {
  const float s = 40.0f * v.zoom;
  if (s <= 8.0f) return;
  auto first = [&](float edge, float pan) {
    float m = std::fmod(pan, s);
    if (m < 0) m += s;
    return edge + m;
  };
  const ImU32 color = col(c.base_alt);
  for (float x = first(v.rect.x, v.pan.x); x < v.rect.x + v.rect.w; x += s) {
    if (x <= v.rect.x) continue;
    for (float y = first(v.rect.y, v.pan.y); y < v.rect.y + v.rect.h; y += s)
      if (y > v.rect.y) dl->AddRectFilled(ImVec2(x, y), ImVec2(x + 1, y + 1), color);
  }
}

void paint_link_line(ImDrawList* dl, const ThemeColors& c, ImVec2 a, ImVec2 b, const CableKind& cable,
                     float z) {
  // Widths stop thinning below 0.6 so that a cable seen from afar stays
  // visible; dash, gap and dot spacing follow the zoom all the way, so a
  // pattern keeps its look and a zoomed-out cable reads as the same cable.
  const float k = std::max(z, 0.6f);
  const float d = z;
  std::visit(
      [&](const auto& cb) {
        using T = std::decay_t<decltype(cb)>;
        if constexpr (std::is_same_v<T, cable::Straight>) {
          dl->AddLine(a, b, col(c.slate), k * 1.75f);
        } else if constexpr (std::is_same_v<T, cable::Cross>) {
          dashes(dl, a, b, 8 * d, 5 * d, col(c.slate), k * 1.75f);
        } else if constexpr (std::is_same_v<T, cable::Fibre>) {
          dl->AddLine(a, b, col(c.orange), k * 2.25f);
        } else if constexpr (std::is_same_v<T, cable::Console>) {
          const float w = k * 1.5f, step = 6 * d;
          const ImU32 sky = col(c.sky);
          Stamp dot;
          pattern_in_view(dl, a, b, step, w, [&](float t, float len) {
            dot.at(dl, ImVec2(a.x + (b.x - a.x) / len * t, a.y + (b.y - a.y) / len * t),
                   [&](ImVec2 p) { dl->AddCircleFilled(p, w, sky); });
          });
        } else if constexpr (std::is_same_v<T, cable::Serial>) {
          const float w = k * 1.75f;
          if (!(w > 0)) return;
          const float dx = b.x - a.x, dy = b.y - a.y, L = std::hypot(dx, dy);
          const float ux = dx / std::max(L, 1.0f), uy = dy / std::max(L, 1.0f), nx = -uy, ny = ux;
          auto at = [&](float f, float swing) {
            return ImVec2(a.x + f * L * ux + swing * nx, a.y + f * L * uy + swing * ny);
          };
          const ImVec2 pts[6] = {
              a, at(0.4f, 0), at(0.4f + 0.33f * 0.2f, 7 * z), at(0.4f + 0.66f * 0.2f, -7 * z), at(0.6f, 0),
              b};
          dl->AddPolyline(pts, 6, col(c.rose), 0, w);
        } else if constexpr (std::is_same_v<T, cable::Wireless>) {
          dashes(dl, a, b, 3 * d, 4 * d, col(c.accent, 0.8f), k * 1.25f);
        } else if constexpr (std::is_same_v<T, cable::Phone>) {
          dashes(dl, a, b, 8 * d, 5 * d, col(c.text_weak), k * 1.5f);
        } else {
          dl->AddLine(a, b, col(c.text_weak), k * 2.75f);
        }
      },
      cable);
}

void Stamp::keep(const ImDrawList* dl, ImVec2 p, int v0, int i0, unsigned int first) {
  const int nv = dl->VtxBuffer.Size - v0, ni = dl->IdxBuffer.Size - i0;
  if (nv <= 0 || nv > kVertices || ni > kIndices || dl->_VtxCurrentIdx != first + static_cast<unsigned int>(nv))
    return;
  for (int i = 0; i < ni; ++i) {
    const unsigned int k = dl->IdxBuffer[i0 + i];
    if (k < first || k >= first + static_cast<unsigned int>(nv)) return;
    idx_[i] = static_cast<ImDrawIdx>(k - first);
  }
  std::copy(dl->VtxBuffer.Data + v0, dl->VtxBuffer.Data + v0 + nv, vtx_);
  vertices_ = nv;
  indices_ = ni;
  origin_ = p;
  kept_ = true;
}

void Stamp::copy(ImDrawList* dl, ImVec2 p) const {
  const float dx = p.x - origin_.x, dy = p.y - origin_.y;
  dl->PrimReserve(indices_, vertices_);
  const unsigned int first = dl->_VtxCurrentIdx;
  ImDrawVert* v = dl->_VtxWritePtr;
  for (int i = 0; i < vertices_; ++i) {
    v[i] = vtx_[i];
    v[i].pos.x += dx;
    v[i].pos.y += dy;
  }
  ImDrawIdx* ix = dl->_IdxWritePtr;
  for (int i = 0; i < indices_; ++i) ix[i] = static_cast<ImDrawIdx>(first + idx_[i]);
  dl->_VtxWritePtr = v + vertices_;
  dl->_IdxWritePtr = ix + indices_;
  dl->_VtxCurrentIdx = first + static_cast<unsigned int>(vertices_);
}

void paint_port_light(ImDrawList* dl, const ThemeColors& c, ImVec2 p, uint8_t state, float zoom) {
  const float r = 4.5f * std::max(zoom, 0.7f);
  const ImU32 outline = col(c.base);
  if (state >= 2) {
    dl->AddCircleFilled(p, r, col(c.green));
    dl->AddCircle(p, r, outline, 0, 1.0f);
  } else if (state == 1) {
    const ImVec2 q[4] = {
        {p.x, p.y - 1.25f * r}, {p.x + 1.25f * r, p.y}, {p.x, p.y + 1.25f * r}, {p.x - 1.25f * r, p.y}};
    dl->AddConvexPolyFilled(q, 4, col(c.amber));
    dl->AddPolyline(q, 4, outline, ImDrawFlags_Closed, 1.0f);
  } else {
    const ImVec2 t[3] = {
        {p.x - 1.2f * r, p.y - 0.8f * r}, {p.x + 1.2f * r, p.y - 0.8f * r}, {p.x, p.y + 1.2f * r}};
    dl->AddConvexPolyFilled(t, 3, col(c.red));
    dl->AddPolyline(t, 3, outline, ImDrawFlags_Closed, 1.0f);
  }
}

void paint_port_label(ImDrawList* dl, const ThemeColors& c, ImVec2 centre, std::string_view text,
                      float zoom) {
  ImFont* f = ImGui::GetFont();
  const float px = 11.0f * std::max(zoom, 0.75f);
  const ImVec2 ts = f->CalcTextSizeA(px, 1e9f, 0, text.data(), text.data() + text.size());
  const ImVec2 mn(centre.x - (ts.x + 8) / 2, centre.y - (ts.y + 2) / 2), mx(mn.x + ts.x + 8, mn.y + ts.y + 2);
  dl->AddRectFilled(mn, mx, col(c.surface), 4);
  dl->AddRect(mn, mx, col(c.border), 4, 0, 1.0f);
  dl->AddText(f, px, ImVec2(mn.x + 4, mn.y + 1), col(c.text), text.data(), text.data() + text.size());
}

void paint_envelope(ImDrawList* dl, ImVec2 p, Rgb fill, float zoom) {
  const float s = std::max(zoom, 0.7f), w = 22 * s, h = 15 * s;
  const ImVec2 mn(p.x - w / 2, p.y - h / 2), mx(p.x + w / 2, p.y + h / 2);
  dl->AddRectFilled(mn, mx, col(fill), 2);
  dl->AddRect(mn, mx, rgba(0, 0, 0, 120), 2, 0, 1.0f);
  const ImU32 white = rgba(255, 255, 255, 255);
  dl->AddLine(ImVec2(mn.x + 1.5f, mn.y + 1.5f), ImVec2(p.x, p.y + 1.5f), white, 1.2f);
  dl->AddLine(ImVec2(mx.x - 1.5f, mn.y + 1.5f), ImVec2(p.x, p.y + 1.5f), white, 1.2f);
}

CaptionType caption_type(float px) {
  px = std::max(px, kCaptionFacePx);
  const ImVector<ImFont*>& baked = ImGui::GetIO().Fonts->Fonts;
  ImFont* const face = caption_face();
  ImFont* const small = text_styles().small;
  if (px < kCaptionFacePx + 0.5f && face != nullptr && baked.contains(face)) return {face, kCaptionFacePx};
  if (px < 12.0f && small != nullptr && baked.contains(small)) return {small, px};
  return {ImGui::GetFont(), px};
}

CaptionLayout device_caption_layout(std::optional<std::string_view> model, std::optional<std::string_view> name,
                                    ImVec2 anchor, float zoom, float max_width) {
  CaptionLayout l;
  const float s = std::max(zoom, 0.7f), wrap = std::max(std::min(120.0f * zoom, max_width - 8.0f), 1.0f);
  const CaptionType mt = caption_type(11.5f * s), nt = caption_type(13.0f * s);
  l.model_font = mt.font;
  l.model_px = mt.px;
  l.name_font = nt.font;
  l.name_px = nt.px;
  l.model = model;
  l.name = name;
  if (model) {
    l.model_lines = fit_two_lines(l.model_font, l.model_px, *model, wrap);
    l.model_size = ImVec2(l.model_lines.width, l.model_px * static_cast<float>(l.model_lines.lines));
  }
  if (name) {
    l.name_lines = fit_two_lines(l.name_font, l.name_px, *name, wrap);
    l.name_size = ImVec2(l.name_lines.width, l.name_px * static_cast<float>(l.name_lines.lines));
  }
  l.cut = l.model_lines.cut || l.name_lines.cut;
  const float top = anchor.y + 26.0f * zoom;
  if (!l.model && !l.name) {
    l.min = l.max = ImVec2(anchor.x, top);
    return l;
  }
  const float W = std::max(l.model_size.x, l.name_size.x), H = l.model_size.y + l.name_size.y;
  const float cy = top + H / 2 + 6;
  l.min = ImVec2(anchor.x - (W + 8) / 2, cy - (H + 2) / 2);
  l.max = ImVec2(anchor.x + (W + 8) / 2, cy + (H + 2) / 2);
  return l;
}

void paint_caption(ImDrawList* dl, const ThemeColors& c, const CaptionLayout& l) {
  if (!l.model && !l.name) return;
  dl->AddRectFilled(l.min, l.max, col(c.base, 0.92f), 4);
  const float cx = (l.min.x + l.max.x) / 2;
  float y = l.min.y + 1;
  if (l.model) {
    want_glyphs(*l.model);
    paint_fitted(dl, l.model_font, l.model_px, l.model_lines, cx, y, col(c.text_weak));
    y += l.model_size.y;
  }
  if (l.name) {
    want_glyphs(*l.name);
    paint_fitted(dl, l.name_font, l.name_px, l.name_lines, cx, y, col(c.text));
  }
}

std::optional<KindAndModel> palette_model_kind(std::string_view palette_id) {
  const PaletteEntry* e = palette_entry_by_id(palette_id);
  if (!e) return std::nullopt;
  const DeviceModel* m = DeviceModel::by_key(e->model);
  if (!m) return std::nullopt;
  return KindAndModel{m->kind, m->key};
}

void paint_kind_preview(DeviceKind kind, std::string_view model_key, ImVec2 p, float zoom, bool over_canvas) {
  const float o = over_canvas ? 0.7f : 0.35f;
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  const float h = kTileSide / 2 * zoom;
  const float radius = std::min(255.0f, std::trunc(std::clamp(12.0f * zoom, 0.0f, 255.0f)));
  dl->AddRectFilled(ImVec2(p.x - h, p.y - h), ImVec2(p.x + h, p.y + h), col(device_kind_color(kind), o),
                    radius);
  const float in = 8.0f * zoom;
  // paint_icon scales its tint by the style alpha: white at the ghost's opacity.
  ImGui::PushStyleVar(ImGuiStyleVar_Alpha, o);
  paint_icon(dl, device_icon_source(kind, model_key), ImVec2(p.x - h + in, p.y - h + in),
             ImVec2(p.x + h - in, p.y + h - in), Rgb{255, 255, 255});
  ImGui::PopStyleVar();
}

void paint_place_preview(std::string_view palette_id, ImVec2 pointer, float zoom, bool over_canvas) {
  if (auto km = palette_model_kind(palette_id))
    paint_kind_preview(km->kind, km->model, pointer, zoom, over_canvas);
}

}  // namespace qmx
