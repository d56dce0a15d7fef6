// The style bar's colour control: the eight named swatches, the current
// colour when it is none of them, and the "More…" popup with shades, the
// recently picked colours and a hexadecimal field.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/drawing/style_bar.h"
#include "gui/widgets/color_widgets.h"

namespace qmx {

namespace {

constexpr std::size_t kRecentKept = 8;

// One swatch of the picker: the hexadecimal text is its tooltip and name.
void picker_swatch(const ThemeColors& palette, Rgb c, Rgb current, std::optional<Rgb>& picked) {
  const std::string hex = hex_color_text(c);
  const ButtonResponse r = color_swatch(palette, c, c == current, "Colour " + hex);
  mark_widget("colour:", hex);
  if (r.hovered) ImGui::SetTooltip("%s", hex.c_str());
  if (r.clicked) picked = c;
}

}  // namespace

bool is_named_color(Rgb c) {
  return std::any_of(std::begin(kNamedColors), std::end(kNamedColors),
                     [&](const NamedColor& n) { return n.rgb == c; });
}

Rgb mix_color(Rgb c, uint8_t g, float x) {
  auto ch = [&](uint8_t v) {
    const float m = static_cast<float>(v) + (static_cast<float>(g) - static_cast<float>(v)) * x;
    return static_cast<uint8_t>(std::clamp(std::round(m), 0.0f, 255.0f));
  };
  return Rgb{ch(c.r), ch(c.g), ch(c.b)};
}

void remember_recent_color(std::vector<Rgb>& recent, Rgb picked) {
  if (is_named_color(picked)) return;
  std::erase(recent, picked);
  recent.insert(recent.begin(), picked);
  if (recent.size() > kRecentKept) recent.resize(kRecentKept);
}

std::optional<Rgb> color_palette_picker(const ThemeColors& palette, Rgb current, const std::vector<Rgb>& recent,
                                        std::string& hex_text) {
  std::optional<Rgb> picked;
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
  // Light to dark; the third row is the named colours themselves.
  const struct {
    uint8_t grey;
    float fraction;
  } rows[] = {{255, 0.75f}, {255, 0.45f}, {0, 0.0f}, {0, 0.35f}};
  for (int row = 0; row < 4; ++row) {
    ImGui::PushID(row);
    for (std::size_t i = 0; i < std::size(kNamedColors); ++i) {
      if (i > 0) ImGui::SameLine();
      ImGui::PushID(static_cast<int>(i));
      picker_swatch(palette, mix_color(kNamedColors[i].rgb, rows[row].grey, rows[row].fraction), current, picked);
      ImGui::PopID();
    }
    ImGui::PopID();
  }
  if (!recent.empty()) {
    ImGui::Dummy(ImVec2(0, 4));
    ImGui::TextColored(ImVec4(palette.text_weak.r / 255.0f, palette.text_weak.g / 255.0f,
                              palette.text_weak.b / 255.0f, 1.0f),
                       "Recent");
    ImGui::PushID("recent");
    for (std::size_t i = 0; i < recent.size(); ++i) {
      if (i > 0) ImGui::SameLine();
      ImGui::PushID(static_cast<int>(i));
      picker_swatch(palette, recent[i], current, picked);
      ImGui::PopID();
    }
    ImGui::PopID();
  }
  ImGui::Dummy(ImVec2(0, 4));
  hex_color_field(current, hex_text, palette.text_weak, picked);
  mark_widget("colour:hex");
  ImGui::PopStyleVar();
  return picked;
}

void more_colours_popup(const ThemeColors& palette, Rgb& current, std::vector<Rgb>& recent, std::string& hex_text) {
  const std::optional<Rgb> p = color_palette_picker(palette, current, recent, hex_text);
  if (!p) return;
  current = *p;
  remember_recent_color(recent, *p);
}

bool style_colour_ui(App& app, Rgb& color) {
  const Rgb was = color;
  const ThemeColors& palette = theme_colors();
  for (std::size_t i = 0; i < std::size(kNamedColors); ++i) {
    const NamedColor& n = kNamedColors[i];
    if (i > 0) ImGui::SameLine();
    const ButtonResponse r = color_swatch(palette, n.rgb, n.rgb == color, std::string("Colour: ") + n.name);
    mark_widget("style:", n.name);
    if (r.hovered) ImGui::SetTooltip("%s", n.name);
    if (r.clicked) color = n.rgb;
  }
  if (!is_named_color(color)) {
    ImGui::SameLine();
    color_swatch(palette, color, true, "Colour: custom");
    mark_widget("style:custom");
  }

  // The button opens the popup and closes it again. A press outside an open
  // popup closes it before the button sees the click, so the button asks
  // whether the popup was open when it was pressed.
  ImGuiStorage* st = ImGui::GetStateStorage();
  bool* open_before = st->GetBoolRef(ImGui::GetID("more-colours-was-open"), false);
  bool* open_at_press = st->GetBoolRef(ImGui::GetID("more-colours-open-at-press"), false);
  ImGui::SameLine();
  const bool clicked = ImGui::Button("More\u2026");
  mark_widget("style:More");
  if (ImGui::IsItemActivated()) *open_at_press = *open_before;
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("More colours");
  const ImVec2 below(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y);
  if (clicked && !*open_at_press) ImGui::OpenPopup("more-colours");
  ImGui::SetNextWindowPos(below, ImGuiCond_Appearing);
  *open_before = ImGui::BeginPopup("more-colours");
  if (*open_before) {
    more_colours_popup(palette, color, app.recent_colors, app.hex_text);
    ImGui::EndPopup();
  }
  return color != was;
}

}  // namespace qmx
