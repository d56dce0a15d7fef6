/*
 * Turns an icon id or a device into a tinted picture on an ImGui draw list. The id picks a source
 * from a table built on first use, IconTextures rasterises and uploads it the first time a size is
 * asked for, and paint_icon draws the texture. Painting depends on the cache registered through
 * set_icon_textures.
 */
#include "gui/theme/icons.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/theme/assets.h"
#include "gui/theme/icon_ids.h"
#include "gui/platform/icon.h"

namespace qmx {

namespace {

// Borrowed, not owned: whoever registers a cache must set this back to null before destroying it.
IconTextures* g_textures = nullptr;

std::string_view embedded_svg(std::string_view id) {
  // The table is in file-path order, which is not id order ("pdu-complex.svg"
  // sorts before "pdu.svg"), and it is read once: a plain search.
  for (const assets::EmbeddedFile& f : assets::icon_files())
    if (f.name == id) return f.bytes;
  // An empty view makes texture() skip rendering and store null.
  return {};
}

// One source per file id, built once; the sources live for the program.
const std::vector<IconSource>& all_sources() {
  // The vector is not changed after this, so references to its elements stay valid.
  static const std::vector<IconSource> sources = [] {
    std::vector<IconSource> v;
    for (std::string_view id : kIconFileIds)
      v.push_back(
          IconSource{id, "bytes://../../../assets/icons/" + std::string(id) + ".svg", embedded_svg(id)});
    return v;
  }();
  return sources;
}

const IconSource& source_for_file(std::string_view file_id) {
  const auto& all = all_sources();
  for (const IconSource& s : all)
    if (s.id == file_id) return s;
  // Every file id of the lookups is in kIconFileIds; cat-misc is the last resort.
  for (const IconSource& s : all)
    if (s.id == "cat-misc") return s;
  return all.front();
}

ImU32 tint_color(Rgb c) { return ImGui::GetColorU32(ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f)); }

}  // namespace

const IconSource& icon_source(std::string_view id) { return source_for_file(icon_file_id(id)); }

const IconSource& device_icon_source(DeviceKind kind, std::string_view model_key) {
  return source_for_file(device_icon_id(kind, model_key));
}

// Releases through the uploader, which must therefore outlive this object.
IconTextures::~IconTextures() {
  for (auto& [key, tex] : cache_)
    if (tex != nullptr) uploader_.release(tex);
}

void* IconTextures::texture(const IconSource& source, int px) {
  // Clamped before the key is made, so requests for 600 and 512 share one entry.
  px = std::clamp(px, 1, kMaxIconPixels);
  // The key holds a view of the id, not a copy; its characters must live as long as the cache.
  auto key = std::make_pair(source.id, px);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  void* tex = nullptr;
  if (!source.svg.empty()) {
    Result<RgbaImage> img = render_svg(source.svg, px, px);
    if (img) tex = uploader_.upload(*img);
  }
  cache_.emplace(key, tex);
  return tex;
}

void set_icon_textures(IconTextures* textures) { g_textures = textures; }
IconTextures* icon_textures() { return g_textures; }

int icon_pixels(float edge, float scale) {
  // The 0.01 absorbs rounding noise: 24 at scale 1.25 gives 29.99 and so 30, where a product just
  // above 30 would become 31.
  const float px = std::ceil(edge * (scale > 0.0f ? scale : 1.0f) - 0.01f);
  // Written as a negation so that NaN also ends here instead of reaching the cast.
  if (!(px >= 1.0f)) return 1;
  return static_cast<int>(std::min(px, static_cast<float>(kMaxIconPixels)));
}

void paint_icon(ImDrawList* dl, const IconSource& source, const ImVec2& min, const ImVec2& max, Rgb tint) {
  if (g_textures == nullptr || dl == nullptr) return;
  // Textures are square, so the longer side sets the size.
  const float edge = std::max(max.x - min.x, max.y - min.y);
  void* tex = g_textures->texture(source, icon_pixels(edge, ImGui::GetIO().DisplayFramebufferScale.x));
  if (tex == nullptr) return;
  dl->AddImage(tex, min, max, ImVec2(0, 0), ImVec2(1, 1), tint_color(tint));
}

ButtonResponse icon_button(std::string_view id, const char* tooltip, bool selected, float edge) {
  // Hashed from a pointer range, since a string_view need not end in a zero.
  ImGui::PushID(static_cast<int>(ImGui::GetID(id.data(), id.data() + id.size())));
  // Read before the button is submitted, which moves the cursor on.
  const ImVec2 p = ImGui::GetCursorScreenPos();
  ButtonResponse r;
  r.clicked = ImGui::InvisibleButton("##icon", ImVec2(edge, edge));
  r.hovered = ImGui::IsItemHovered();
  const ThemeColors& c = theme_colors();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 q(p.x + edge, p.y + edge);
  if (selected) {
    dl->AddRectFilled(p, q, tint_color(c.accent_bg), 6.0f);
    dl->AddRect(p, q, tint_color(c.accent), 6.0f, 0, 1.0f);
  } else if (r.hovered) {
    dl->AddRectFilled(p, q, tint_color(c.panel), 6.0f);
  }
  // An edge of 30 leaves 6 on each side and a picture 18 wide.
  const float inset = 0.2f * edge;
  paint_icon(dl, icon_source(id), ImVec2(p.x + inset, p.y + inset), ImVec2(q.x - inset, q.y - inset),
             selected ? c.accent : c.text);
  // Asked again with the flag because r.hovered is false for a disabled button.
  if (tooltip != nullptr && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", tooltip);
  ImGui::PopID();
  return r;
}

}  // namespace qmx
