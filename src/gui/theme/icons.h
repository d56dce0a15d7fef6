// The pictures of the interface as the drawing code uses them: a source per
// icon id or device, textures rasterised at the size a rectangle needs, the
// tinted paint and the square icon button.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "gui/theme/theme_colors.h"
#include "sim/devices/device_kind.h"

struct ImDrawList;
struct ImVec2;

namespace qmx {

struct RgbaImage;

// One picture: its file id, the image-loader key under which it is known
// ("bytes://../../../assets/icons/{id}.svg") and the embedded SVG text.
struct IconSource {
  std::string_view id;
  std::string key;
  std::string_view svg;
};

// The picture of a UI icon id (compared exactly; "inspect" shows the
// magnifier, an unknown id the cat-misc picture).
const IconSource& icon_source(std::string_view id);
// The picture of a device of this kind and model key.
const IconSource& device_icon_source(DeviceKind kind, std::string_view model_key);

// Turns rasterised pictures into textures of the renderer in use.
class IconUploader {
 public:
  virtual ~IconUploader() = default;
  // A texture id, or null when the renderer cannot take it.
  virtual void* upload(const RgbaImage& image) = 0;
  virtual void release(void* texture) = 0;
};

// Textures by (picture, pixel size): each picture is rasterised with librsvg
// once per size it is shown at, so it stays sharp at every size without
// scaling a bitmap. A picture that does not render is remembered as null and
// not tried again.
class IconTextures {
 public:
  explicit IconTextures(IconUploader& uploader) : uploader_(uploader) {}
  ~IconTextures();
  IconTextures(const IconTextures&) = delete;
  IconTextures& operator=(const IconTextures&) = delete;

  void* texture(const IconSource& source, int px);
  std::size_t size() const { return cache_.size(); }

 private:
  IconUploader& uploader_;
  std::map<std::pair<std::string_view, int>, void*> cache_;
};

// The textures the painting code draws with; none (the default, and in tests
// without a renderer) paints nothing.
void set_icon_textures(IconTextures* textures);
IconTextures* icon_textures();

// Largest pixel size a picture is rasterised at.
inline constexpr int kMaxIconPixels = 512;
// The texture size for a rectangle `edge` points wide at this framebuffer scale.
int icon_pixels(float edge, float scale);

// Paints the picture scaled into [min, max], its white multiplied by `tint`
// (and by the current style alpha, so a disabled widget's icon fades).
void paint_icon(ImDrawList* dl, const IconSource& source, const ImVec2& min, const ImVec2& max, Rgb tint);

struct ButtonResponse {
  bool clicked = false;  // primary click or keyboard activation this frame
  bool hovered = false;
};

// A square button of `edge` x `edge` showing icon `id`. The tooltip shows
// while the pointer rests on it, also when disabled.
ButtonResponse icon_button(std::string_view id, const char* tooltip, bool selected, float edge);

}  // namespace qmx
