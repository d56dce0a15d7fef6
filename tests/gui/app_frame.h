// The whole App's frame on a headless ImGui context, for tests that click and
// type where the widgets were drawn: fake file services, the font atlas built
// in memory, the draw data left unrendered and the clock advanced per frame.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>

#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/app/widget_probe.h"
#include "gui/fakes.h"

namespace qmx::test {

class AppFrameTest : public ::testing::Test {
 protected:
  ImGuiContext* ctx = nullptr;
  App app;
  FakeIo io;
  FakeDialog dialog;
  FrameServices services{io, dialog};
  double now = 0.0;

  void SetUp() override {
    ctx = ImGui::CreateContext();
    ImGuiIO& gio = ImGui::GetIO();
    gio.IniFilename = nullptr;
    gio.DisplaySize = ImVec2(1280, 800);
    gio.DeltaTime = 1.0f / 60.0f;
  }
  void TearDown() override {
    enable_widget_probe(false);
    clear_widget_probe();
    ImGui::DestroyContext(ctx);
  }

  // One App frame stepping the world by `dt` while the clock moves on by
  // `advance`; `inside` runs after the App has drawn, before Render.
  // `clear_probe` forgets where widgets were drawn, so one no longer shown
  // is not found.
  template <typename F>
  FrameRequests app_frame(double dt, double advance, bool clear_probe, F inside) {
    prepare_frame(app);
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    if (clear_probe) clear_widget_probe();
    ImGui::NewFrame();
    FrameRequests r = app_ui(app, services, dt, now);
    inside();
    ImGui::Render();
    now += advance;
    return r;
  }
  FrameRequests app_frame(double dt, double advance, bool clear_probe = false) {
    return app_frame(dt, advance, clear_probe, [] {});
  }
};

}  // namespace qmx::test
