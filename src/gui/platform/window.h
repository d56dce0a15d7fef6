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
  // Asked after each frame: true ends the run (tests that drive the window
  // until their script is done).
  std::function<bool()> finished;
  // When set, the loop waits at most this long for input before it draws
  // the next frame, so a test's waits count frames even in a quiet state.
  double max_idle_seconds = 0.0;
};

// Fails when GLFW, the window or its OpenGL context cannot be set up.
Status run_main_window(App& app, FrameServices& services, const WindowRun& run = {});

}  // namespace qmx
