/*
 * Rasterises SVG text through librsvg onto a cairo surface, then converts cairo's premultiplied
 * words into packed, straight RGBA bytes. The window icon takes the same path at a fixed square
 * size.
 */
#include "gui/platform/icon.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "gui/theme/assets.h"

namespace qmx {

Result<RgbaImage> render_svg(std::string_view svg, int width, int height) {
  GError* err = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
  if (handle == nullptr) {
    // The message is copied before the GError that owns it is freed.
    std::string text = err ? err->message : "unreadable SVG";
    if (err) g_error_free(err);
    return make_error(text);
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  // The document is scaled to fit this viewport, keeping its proportions.
  RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
  const gboolean drawn = rsvg_handle_render_document(handle, cr, &viewport, &err);
  cairo_destroy(cr);
  g_object_unref(handle);
  if (!drawn) {
    std::string text = err ? err->message : "SVG did not render";
    if (err) g_error_free(err);
    cairo_surface_destroy(surface);
    return make_error(text);
  }
  // Cairo must finish pending drawing before the pixels are read directly.
  cairo_surface_flush(surface);
  RgbaImage img;
  img.width = width;
  img.height = height;
  img.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    // Source rows step by cairo's stride, while output rows are packed at width * 4 bytes.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      // Cairo holds premultiplied ARGB in native-endian 32-bit words.
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      // Undoes the premultiplication, rounding to nearest: c = 64 with a = 128 gives (16320 + 64)
      // / 128 = 128. Zero alpha yields 0 and avoids dividing by zero.
      auto un = [a](uint32_t c) { return static_cast<uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a); };
      uint8_t* out = &img.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      out[0] = un((p >> 16) & 0xFF);
      out[1] = un((p >> 8) & 0xFF);
      out[2] = un(p & 0xFF);
      out[3] = static_cast<uint8_t>(a);
    }
  }
  cairo_surface_destroy(surface);
  return img;
}

Result<RgbaImage> window_icon() {
  return render_svg(assets::window_icon_svg_text(), kWindowIconSize, kWindowIconSize);
}

}  // namespace qmx
