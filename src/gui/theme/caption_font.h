// The face the canvas's and the physical view's captions take at their
// smallest: Inter baked at kCaptionFacePx, drawn at that size, where the
// faces of the text styles drawn so small would lose their thin strokes.
#pragma once

struct ImFont;

namespace qmx {

inline constexpr float kCaptionFacePx = 10.0f;

// Null until install_fonts has run.
ImFont* caption_face();

}  // namespace qmx
