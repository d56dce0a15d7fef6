// A headless ImGui context for drawing tests: fonts built in memory, icon
// textures from a fake renderer that numbers them, and helpers to find a
// painted picture in the draw data and to click at a point.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/theme/icons.h"
#include "gui/platform/icon.h"
#include "gui/theme/theme.h"
#include "gui/theme/theme_colors.h"

namespace qmx::test {

class CountingUploader final : public IconUploader {
 public:
  std::vector<int> sizes;  // edge of every image uploaded, in order
  int released = 0;
  void* upload(const RgbaImage& image) override {
    sizes.push_back(image.width);
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(sizes.size()));
  }
  void release(void*) override { ++released; }
};

struct Painted {
  ImVec2 min, max;
  ImU32 color = 0;
};

class HeadlessUi : public ::testing::Test {
 protected:
  ImGuiContext* ctx = nullptr;
  CountingUploader uploader;
  std::optional<IconTextures> textures;

  void SetUp() override {
    ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 800);
    io.DeltaTime = 1.0f / 60.0f;
    install_fonts();
    set_dark_theme(false);
    apply_visuals(false);
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    textures.emplace(uploader);
    set_icon_textures(&*textures);
  }
  void TearDown() override {
    set_icon_textures(nullptr);
    textures.reset();
    ImGui::DestroyContext(ctx);
  }

  // One frame running `body` in a plain window at (100, 100).
  template <typename F>
  void window_frame(F body) {
    frame([&] {
      ImGui::SetNextWindowPos(ImVec2(100, 100));
      ImGui::SetNextWindowSize(ImVec2(1000, 600));
      ImGui::Begin("test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      body();
      ImGui::End();
    });
  }
  template <typename F>
  void frame(F body) {
    ImGui::NewFrame();
    body();
    ImGui::Render();
  }

  // Pointer at `p`, pressed and released over three frames of `draw`.
  template <typename F>
  void click(ImVec2 p, F draw, bool ctrl = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = p;
    io.KeyCtrl = ctrl;
    draw();
    io.MouseDown[0] = true;
    draw();
    io.MouseDown[0] = false;
    draw();
    io.KeyCtrl = false;
  }

  // Every quad painted with `texture` in the last frame's draw data.
  static std::vector<Painted> images_with(void* texture) {
    std::vector<Painted> out;
    ImDrawData* dd = ImGui::GetDrawData();
    if (dd == nullptr) return out;
    for (int l = 0; l < dd->CmdListsCount; ++l) {
      const ImDrawList* dl = dd->CmdLists[l];
      for (const ImDrawCmd& cmd : dl->CmdBuffer) {
        if (cmd.TextureId != texture || cmd.UserCallback != nullptr) continue;
        for (unsigned i = 0; i + 6 <= cmd.ElemCount; i += 6) {
          const ImDrawVert& a = dl->VtxBuffer[dl->IdxBuffer[cmd.IdxOffset + i] + cmd.VtxOffset];
          const ImDrawVert& c = dl->VtxBuffer[dl->IdxBuffer[cmd.IdxOffset + i + 2] + cmd.VtxOffset];
          out.push_back(Painted{a.pos, c.pos, a.col});
        }
      }
    }
    return out;
  }
  std::vector<Painted> icon_images(const IconSource& src, int px) {
    return images_with(textures->texture(src, px));
  }

  static ImU32 rgb(Rgb c) { return IM_COL32(c.r, c.g, c.b, 255); }
  static ImVec2 centre(const Painted& p) { return ImVec2((p.min.x + p.max.x) / 2, (p.min.y + p.max.y) / 2); }
};

}  // namespace qmx::test
