#include "gui/theme/icons.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "gui/app/app.h"
#include "gui/theme/assets.h"
#include "gui/theme/icon_ids.h"
#include "gui/platform/icon.h"
#include "gui/chrome/tool.h"
#include "gui/chrome/toolbar.h"
#include "gui/headless_ui.h"

namespace qmx {
namespace {

// Each picture is embedded, renders with librsvg at a small and a large
// size, and is white on transparent so a tint colours it whole.
TEST(IconPictures, EveryIdIsEmbeddedAndRendersWhiteOnTransparent) {
  EXPECT_EQ(assets::icon_files().size(), kIconFileIds.size());
  for (std::string_view id : kUiIconIds) {
    const IconSource& src = icon_source(id);
    EXPECT_EQ(src.id, id);
    EXPECT_EQ(src.key, "bytes://../../../assets/icons/" + std::string(id) + ".svg");
    EXPECT_FALSE(src.svg.empty()) << id;
  }
  for (const auto& f : assets::icon_files()) {
    SCOPED_TRACE(std::string(f.name));
    for (int px : {18, 48}) {
      Result<RgbaImage> img = render_svg(f.bytes, px, px);
      ASSERT_TRUE(img) << img.error();
      int opaque = 0;
      bool coloured = false;
      for (std::size_t i = 0; i < img->pixels.size(); i += 4) {
        const uint8_t a = img->pixels[i + 3];
        if (a > 128) ++opaque;
        // Straight alpha after un-premultiplying: faint edge pixels round a little.
        if (a > 64 && (img->pixels[i] < 235 || img->pixels[i + 1] < 235 || img->pixels[i + 2] < 235))
          coloured = true;
      }
      EXPECT_GT(opaque, px) << "picture nearly empty at " << px;
      EXPECT_FALSE(coloured);
      // Something is left transparent: no picture is a filled square.
      EXPECT_LT(opaque, px * px * 3 / 4);
    }
  }
}

TEST(IconPictures, LookupsGoThroughTheIdTables) {
  EXPECT_EQ(icon_source("inspect").id, "zoom-in");
  EXPECT_EQ(icon_source("Pan").id, "cat-misc");
  EXPECT_EQ(icon_source("pan ").id, "cat-misc");
  EXPECT_EQ(icon_source("pdu").id, "pdu");  // not confused with pdu-complex by the table order
  EXPECT_NE(icon_source("pdu").svg, icon_source("pdu-complex").svg);
  EXPECT_EQ(device_icon_source(DeviceKind::Iot, "iot-toaster").id, "iot-lamp");
  EXPECT_EQ(device_icon_source(DeviceKind::Pc, "pc").id, "pc");
  EXPECT_EQ(&device_icon_source(DeviceKind::Firewall, ""), &icon_source("firewall"));
  for (std::string_view id : kDevicePictureIds)
    EXPECT_FALSE(device_icon_source(DeviceKind::Iot, id).svg.empty());
}

TEST(IconTexturesCache, OneTexturePerPictureAndSizeReleasedWithTheCache) {
  test::CountingUploader up;
  {
    IconTextures tex(up);
    void* a = tex.texture(icon_source("pan"), 18);
    EXPECT_EQ(tex.texture(icon_source("pan"), 18), a);
    void* b = tex.texture(icon_source("pan"), 22);
    EXPECT_NE(a, b);
    tex.texture(icon_source("save"), 18);
    EXPECT_EQ(up.sizes, (std::vector<int>{18, 22, 18}));
    // Absurd sizes are held to the limit instead of allocating without bound.
    tex.texture(icon_source("save"), 1 << 30);
    tex.texture(icon_source("save"), -5);
    EXPECT_EQ(up.sizes.back(), 1);
    EXPECT_EQ(up.sizes[3], kMaxIconPixels);
    // A picture that does not render is remembered and not tried again.
    IconSource broken{"broken", "bytes://broken", "<svg"};
    EXPECT_EQ(tex.texture(broken, 18), nullptr);
    EXPECT_EQ(tex.texture(broken, 18), nullptr);
    EXPECT_EQ(up.sizes.size(), 5u);
  }
  EXPECT_EQ(up.released, 5);
  EXPECT_EQ(icon_pixels(21.6f, 1.0f), 22);
  EXPECT_EQ(icon_pixels(18.0f, 1.0f), 18);
  EXPECT_EQ(icon_pixels(18.0f, 2.0f), 36);
  EXPECT_EQ(icon_pixels(0.0f, 1.0f), 1);
}

using IconButtonTest = test::HeadlessUi;

TEST_F(IconButtonTest, SelectedToolButtonPaintsTheAccentPictureInsetByAFifth) {
  const ThemeColors& c = theme_colors(false);
  window_frame([] { icon_button("select", "Select", true, 36.0f); });
  auto painted = icon_images(icon_source("select"), 22);
  ASSERT_EQ(painted.size(), 1u);
  const float x0 = 100 + ImGui::GetStyle().WindowPadding.x;
  EXPECT_FLOAT_EQ(painted[0].min.x, x0 + 7.2f);
  EXPECT_FLOAT_EQ(painted[0].max.x - painted[0].min.x, 21.6f);
  EXPECT_EQ(painted[0].color, rgb(c.accent));

  window_frame([] { icon_button("select", "Select", false, 30.0f); });
  painted = icon_images(icon_source("select"), 18);
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_FLOAT_EQ(painted[0].max.x - painted[0].min.x, 18.0f);
  EXPECT_EQ(painted[0].color, rgb(c.text));
}

TEST_F(IconButtonTest, DisabledButtonFadesAndDoesNotClick) {
  bool clicked = false;
  auto draw = [&] {
    window_frame([&] {
      ImGui::BeginDisabled(true);
      clicked |= icon_button("save", "Save", false, 30.0f).clicked;
      ImGui::EndDisabled();
    });
  };
  draw();
  auto painted = icon_images(icon_source("save"), 18);
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_LT(painted[0].color >> IM_COL32_A_SHIFT, 255u);
  click(centre(painted[0]), draw);
  EXPECT_FALSE(clicked);
}

// The tool strip through a real click: the tool, and nothing of the palette
// stays chosen; while a cable type is chosen no tool shows selected.
TEST_F(IconButtonTest, ToolStripClickChoosesTheToolAndDropsThePaletteChoice) {
  App app;
  app.cable_tool = CableTool{CableChoice::Cross, true};
  app.cable_first = PortRef{};
  app.pending_place = "pc";
  auto draw = [&] { window_frame([&] { tool_strip_ui(app); }); };
  draw();
  for (const auto& g : tool_groups())
    for (std::size_t i = 0; i < g.count; ++i)
      for (const auto& p : icon_images(icon_source(g.buttons[i].icon), 22))
        EXPECT_EQ(p.color, rgb(theme_colors(false).text)) << g.buttons[i].icon;
  auto pan = icon_images(icon_source("pan"), 22);
  ASSERT_EQ(pan.size(), 1u);
  click(centre(pan[0]), draw);
  EXPECT_EQ(app.tool, Tool::Pan);
  EXPECT_FALSE(app.cable_tool);
  EXPECT_FALSE(app.pending_place);
  draw();
  EXPECT_EQ(icon_images(icon_source("pan"), 22).at(0).color, rgb(theme_colors(false).accent));
  // Twelve buttons, each painted once: inspect shares the zoom-in picture.
  int n = 0;
  for (const auto& g : tool_groups()) n += static_cast<int>(g.count);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(icon_images(icon_source("zoom-in"), 22).size(), 1u);
}

}  // namespace
}  // namespace qmx
