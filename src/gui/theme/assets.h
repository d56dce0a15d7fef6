// The files the program carries inside itself (generated at build time from
// the font packages and assets/): it reads nothing from disk at run time.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace qmx::assets {

extern const unsigned char font_inter[];
extern const std::size_t font_inter_size;
extern const unsigned char font_inter_semibold[];
extern const std::size_t font_inter_semibold_size;
extern const unsigned char font_jbmono[];
extern const std::size_t font_jbmono_size;
extern const unsigned char window_icon_svg[];
extern const std::size_t window_icon_svg_size;

// One embedded file found by name.
struct EmbeddedFile {
  std::string_view name;
  std::string_view bytes;
};

// The pictures of assets/icons by id, in the order of their file paths.
std::span<const EmbeddedFile> icon_files();

inline std::string_view window_icon_svg_text() {
  return {reinterpret_cast<const char*>(window_icon_svg), window_icon_svg_size};
}

}  // namespace qmx::assets
