/*
 * Keeps the two palettes as constants and remembers, in a storage that lives as long as the
 * program, which of them is current. The overload of theme_colors without an argument reads that
 * flag and passes it to the other one, so both return references to the same two constants.
 */
#include "gui/theme/theme_colors.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace qmx {

namespace {

// Each cast keeps the low byte of its shifted value: 0x2f6feb gives 47, 111, 235.
constexpr Rgb hex(uint32_t v) {
  return Rgb{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// The values are matched to ThemeColors by position, so a field added there needs its value at the
// same place in both palettes.
constexpr ThemeColors kLight{hex(0xf4f6f8), hex(0xe3e7ec), hex(0xffffff), hex(0xf0f2f5), hex(0xd8dde3),
                             hex(0x1f2328), hex(0x5e6773), hex(0x2f6feb), hex(0xdce7fd), hex(0x1f9d55),
                             hex(0xc98a00), hex(0xd1242f), hex(0x3b434d), hex(0x3e95d1), hex(0xe8870e),
                             hex(0xc93c3c), hex(0xfff4c2), hex(0x15181d), hex(0xe4e7eb)};

constexpr ThemeColors kDark{hex(0x15171c), hex(0x22262d), hex(0x1d2026), hex(0x252930), hex(0x323741),
                            hex(0xe6e8eb), hex(0x9aa3ae), hex(0x5b8def), hex(0x253556), hex(0x3fbf6f),
                            hex(0xe0a82e), hex(0xf0545c), hex(0xb8c0ca), hex(0x5db0ea), hex(0xf59e2e),
                            hex(0xee6b6b), hex(0x4a4425), hex(0x0e1013), hex(0xe4e7eb)};

// ImGui has no context-wide memory by id outside windows; one storage of our
// own, keyed by the id's hash, stands in for it.
ImGuiStorage& gui_memory() {
  static ImGuiStorage storage;
  return storage;
}

ImGuiID theme_id() {
  static const ImGuiID id = ImHashStr("qmx-theme");
  return id;
}

}  // namespace

const ThemeColors& theme_colors(bool dark) { return dark ? kDark : kLight; }

void set_dark_theme(bool dark) { gui_memory().SetBool(theme_id(), dark); }
bool is_dark_theme() { return gui_memory().GetBool(theme_id(), false); }
const ThemeColors& theme_colors() { return theme_colors(is_dark_theme()); }

}  // namespace qmx
