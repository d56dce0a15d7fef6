// The headless program frame the GUI benchmarks time: one ImGui context for
// the run with the real fonts and icons (textures only numbered), file
// services that do nothing, and the App's whole per-frame operation between
// ImGui's NewFrame and Render, as the window runs it.
#pragma once

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/app/workspace_io.h"
#include "gui/theme/icons.h"

namespace qmx::bench {

class NoIo final : public WorkspaceIo {
 public:
  Result<OpenedWorkspace> open(const std::filesystem::path&) override { return make_error("not in the benchmark"); }
  Status save(const std::filesystem::path&, const World&, const Extras&, std::optional<uint64_t>) override {
    return {};
  }
};

class NoDialog final : public FileDialog {
 public:
  std::optional<std::filesystem::path> choose_open() override { return std::nullopt; }
  std::optional<std::filesystem::path> choose_save(std::string_view) override { return std::nullopt; }
};

class NumberingUploader final : public IconUploader {
 public:
  void* upload(const RgbaImage&) override { return reinterpret_cast<void*>(++count_); }
  void release(void*) override {}

 private:
  std::uintptr_t count_ = 0;
};

class AppFrames {
 public:
  // `mouse` is where the pointer rests; ImGui's own default is nowhere.
  explicit AppFrames(ImVec2 mouse = ImVec2(-FLT_MAX, -FLT_MAX)) {
    ctx_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 800);
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = mouse;
    // As the OpenGL 3 renderer of the window declares: a draw list may pass
    // 65536 vertices, which a big network's canvas does.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    textures_.emplace(uploader_);
    set_icon_textures(&*textures_);
  }
  ~AppFrames() {
    set_icon_textures(nullptr);
    textures_.reset();
    ImGui::DestroyContext(ctx_);
  }
  AppFrames(const AppFrames&) = delete;
  AppFrames& operator=(const AppFrames&) = delete;

  void frame() {
    prepare_frame(app_);
    if (!ImGui::GetIO().Fonts->IsBuilt()) {
      unsigned char* px = nullptr;
      int w = 0, h = 0;
      ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    }
    ImGui::NewFrame();
    FrameServices services{io_, dialog_};
    auto req = app_ui(app_, services, 1.0 / 60.0, now_);
    benchmark::DoNotOptimize(req);
    ImGui::Render();
    now_ += 1.0 / 60.0;
  }
  App& app() { return app_; }

 private:
  ImGuiContext* ctx_ = nullptr;
  NumberingUploader uploader_;
  std::optional<IconTextures> textures_;
  NoIo io_;
  NoDialog dialog_;
  App app_;
  double now_ = 0.0;
};

}  // namespace qmx::bench
