// The main window: GLFW with an OpenGL 3 context and Dear ImGui's GLFW and
// OpenGL 3 back ends, running the App's frame until the window closes.
#pragma once

#include <functional>

#include "base/result.h"

namespace qmx {

struct App;
struct FrameServices;

inline constexpr int kInitialWidth = 1280, kInitialHeight = 800;
inline constexpr int kMinWidth = 480, kMinHeight = 360;

struct WindowRun {
  // Stop after this many frames (0: until the window is closed). For the
  // smoke tests, which cannot close the window by hand.
  int max_frames = 0;
  // Called after each frame is drawn, before the buffers swap, with the
  // framebuffer size; tests read pixels back here.
  std::function<void(int width, int height)> after_frame;
};

// Fails when GLFW, the window or its OpenGL context cannot be set up.
Status run_main_window(App& app, FrameServices& services, const WindowRun& run = {});

}  // namespace qmx
