// The canvas painters: links, port lights, labels, envelopes and the ghost
// of a device about to be placed. They draw what they are given and keep no
// state.
#pragma once

#include <imgui.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gui/canvas/view.h"
#include "gui/theme/theme_colors.h"
#include "gui/widgets/fit_text.h"
#include "sim/devices/device_kind.h"
#include "sim/kernel/links.h"

namespace qmx {

// A colour at an opacity: every channel, alpha too, scaled by it
// (premultiplied), in the form ImGui blends (see from_premultiplied).
ImU32 col(Rgb c, float opacity = 1.0f);
// ImGui's renderer blends straight alpha, source × alpha + screen × (1 −
// alpha): a premultiplied colour goes over divided back by its alpha, so that
// the screen shows the colour plus the screen × (1 − alpha), not the colour
// scaled by its alpha a second time.
ImU32 from_premultiplied(int r, int g, int b, int a);
// The kind colour of a device tile; a switched-off device's at 35 %.
ImU32 tile_color(DeviceKind kind, bool powered);

void paint_grid_dots(ImDrawList* dl, const ThemeColors& c, const CanvasView& view);
void paint_link_line(ImDrawList* dl, const ThemeColors& c, ImVec2 a, ImVec2 b, const CableKind& cable,
                     float zoom);
// A stretch of the line from a to b, as distances from a.
struct LinePiece {
  float from, to;
};
// Strokes each piece as ImGui's AddLine would stroke it on its own, all in
// one reservation of the draw list.
void add_line_pieces(ImDrawList* dl, ImVec2 a, ImVec2 b, std::span<const LinePiece> pieces, ImU32 color,
                     float thickness);
// A shape repeated many times in one frame at one size (a link light, a
// console cable's dot): painted once, then its vertices and triangles are
// copied, moved, to each further place. A shape too big to keep, or one
// whose painting moved the draw list's vertex offset, is painted anew.
class Stamp {
 public:
  template <typename Paint>
  void at(ImDrawList* dl, ImVec2 p, Paint&& paint) {
    if (kept_) {
      copy(dl, p);
      return;
    }
    const int v0 = dl->VtxBuffer.Size, i0 = dl->IdxBuffer.Size;
    const unsigned int first = dl->_VtxCurrentIdx;
    paint(p);
    keep(dl, p, v0, i0, first);
  }

 private:
  static constexpr int kVertices = 256, kIndices = 1024;
  void keep(const ImDrawList* dl, ImVec2 p, int v0, int i0, unsigned int first);
  void copy(ImDrawList* dl, ImVec2 p) const;
  bool kept_ = false;
  ImVec2 origin_;
  int vertices_ = 0, indices_ = 0;
  ImDrawVert vtx_[kVertices];
  ImDrawIdx idx_[kIndices];  // from the shape's first vertex
};

void paint_port_light(ImDrawList* dl, const ThemeColors& c, ImVec2 centre, uint8_t state, float zoom);
void paint_port_label(ImDrawList* dl, const ThemeColors& c, ImVec2 centre, std::string_view text, float zoom);
void paint_envelope(ImDrawList* dl, ImVec2 centre, Rgb fill, float zoom);

// The font a caption's text of `px` points is drawn in, and the size. A font
// drawn much smaller than it was baked loses its thin strokes (the screen
// samples its texture more sparsely than they are wide), so a small text
// takes a face baked nearer its size, and none is drawn smaller than the
// caption face (caption_font.h), which is drawn at its own size.
struct CaptionType {
  ImFont* font = nullptr;
  float px = 0;
};
CaptionType caption_type(float px);

// The texts are views of strings that outlive the layout (the world's, the
// catalogue's, or a caller's copies). Each takes at most two lines and is
// cut with "…" where it needs more; `cut` says whether either was.
struct CaptionLayout {
  std::optional<std::string_view> model, name;
  FittedLines model_lines, name_lines;
  ImVec2 model_size, name_size;
  ImFont* model_font = nullptr;
  ImFont* name_font = nullptr;
  float model_px = 0, name_px = 0;
  ImVec2 min, max;  // the block
  bool cut = false;
};
// `max_width` bounds the block's width, so that it stays clear of its
// neighbours' (caption_rooms.h).
CaptionLayout device_caption_layout(std::optional<std::string_view> model, std::optional<std::string_view> name,
                                    ImVec2 anchor, float zoom, float max_width = 1e9f);
void paint_caption(ImDrawList* dl, const ThemeColors& c, const CaptionLayout& l);


// The placement ghost of a palette id under the pointer.
void paint_place_preview(std::string_view palette_id, ImVec2 pointer, float zoom, bool over_canvas);
void paint_kind_preview(DeviceKind kind, std::string_view model_key, ImVec2 pointer, float zoom,
                        bool over_canvas);
struct KindAndModel {
  DeviceKind kind;
  std::string model;
};
std::optional<KindAndModel> palette_model_kind(std::string_view palette_id);

}  // namespace qmx
