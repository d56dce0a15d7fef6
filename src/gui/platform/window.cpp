#include "gui/platform/window.h"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gui/app/app.h"
#include "gui/app/export_image.h"
#include "gui/app/frame.h"
#include "gui/app/workspace_commands.h"
#include "gui/theme/icons.h"
#include "gui/theme/theme.h"
#include "gui/platform/gl_icon_uploader.h"
#include "gui/platform/icon.h"
#include "gui/platform/key_queue.h"
#include "gui/platform/pointer_press.h"

namespace qmx {

namespace {

std::string g_glfw_error;

void on_glfw_error(int code, const char* text) {
  g_glfw_error = "GLFW error " + std::to_string(code) + ": " + (text ? text : "");
}

std::string last_glfw_error(const char* what) {
  return g_glfw_error.empty() ? std::string(what) : std::string(what) + " (" + g_glfw_error + ")";
}

// The frame just drawn, before the buffers swap, as RGBA rows from the top
// (OpenGL reads from the bottom).
RgbaImage read_framebuffer(int width, int height) {
  RgbaImage image;
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  const std::size_t row = std::size_t(width) * 4;
  std::vector<uint8_t> flipped(row * std::size_t(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  image.pixels.resize(flipped.size());
  for (int y = 0; y < height; ++y)
    std::copy_n(flipped.data() + std::size_t(height - 1 - y) * row, row,
                image.pixels.data() + std::size_t(y) * row);
  // The window is opaque whatever the drawing's alpha left behind.
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

// Text pasted from the system clipboard may need characters the fonts have
// not baked: the back end's reader is wrapped so that the text asks for them.
const char* (*g_read_clipboard)(void* user_data) = nullptr;

const char* read_clipboard(void* user_data) {
  const char* text = g_read_clipboard != nullptr ? g_read_clipboard(user_data) : nullptr;
  if (text != nullptr) want_glyphs(text);
  return text;
}

// The window manager's close button, Alt+F4 and the like: the window stays,
// and the frame asks about unsaved work before it ends the program.
void on_close_request(GLFWwindow* window) {
  glfwSetWindowShouldClose(window, GLFW_FALSE);
  if (auto* app = static_cast<App*>(glfwGetWindowUserPointer(window))) request_quit(*app);
}

// The window's keys wait here and reach ImGui a frame's worth at a time
// (see key_queue.h).
KeyQueue g_keys;

void on_key(GLFWwindow*, int key, int scancode, int action, int mods) {
  const KeyAction a = action == GLFW_PRESS     ? KeyAction::Press
                      : action == GLFW_RELEASE ? KeyAction::Release
                                               : KeyAction::Repeat;
  g_keys.push(KeyEvent{key, scancode, a, mods});
}

void on_char(GLFWwindow*, unsigned int codepoint) { g_keys.push(CharEvent{codepoint}); }

void hand_keys_to_imgui(GLFWwindow* window) {
  for (const InputEvent& e : g_keys.take_frame()) {
    if (const auto* k = std::get_if<KeyEvent>(&e)) {
      const int action = k->action == KeyAction::Press     ? GLFW_PRESS
                         : k->action == KeyAction::Release ? GLFW_RELEASE
                                                           : GLFW_REPEAT;
      ImGui_ImplGlfw_KeyCallback(window, k->key, k->scancode, action, k->mods);
    } else {
      ImGui_ImplGlfw_CharCallback(window, std::get<CharEvent>(e).codepoint);
    }
  }
}

// Frames drawn after input when nothing else asks for one, so that ImGui's
// state (hover, a closing popup) settles before the loop sleeps again.
constexpr int kFramesAfterInput = 3;

}  // namespace

Status run_main_window(App& app, FrameServices& services, const WindowRun& run) {
  // The icon is part of the program: one that does not render is a broken
  // build, found before anything opens.
  Result<RgbaImage> icon = window_icon();
  if (!icon) return make_error("the window icon does not render: " + icon.error());

  glfwSetErrorCallback(on_glfw_error);
  if (!glfwInit()) return make_error(last_glfw_error("cannot initialise the window system"));

  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, "quillmesh");
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "quillmesh");
  GLFWwindow* window = glfwCreateWindow(kInitialWidth, kInitialHeight, "Quillmesh", nullptr, nullptr);
  if (window == nullptr) {
    std::string text = last_glfw_error("cannot create the window or its OpenGL context");
    glfwTerminate();
    return make_error(text);
  }
  glfwSetWindowSizeLimits(window, kMinWidth, kMinHeight, GLFW_DONT_CARE, GLFW_DONT_CARE);
  GLFWimage image{icon->width, icon->height, icon->pixels.data()};
  glfwSetWindowIcon(window, 1, &image);
  glfwSetWindowUserPointer(window, &app);
  glfwSetWindowCloseCallback(window, on_close_request);
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);

  IMGUI_CHECKVERSION();
  ImGuiContext* ctx = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the GUI's state is kept between runs
  io.LogFilename = nullptr;
  track_pointer_presses(window);
  ImGui_ImplGlfw_InitForOpenGL(window, true);
  g_read_clipboard = io.GetClipboardTextFn;
  io.GetClipboardTextFn = read_clipboard;
  // The back end's own key and character callbacks are called from the
  // queue instead of straight from the window system.
  g_keys.clear();
  glfwSetKeyCallback(window, on_key);
  glfwSetCharCallback(window, on_char);
  ImGui_ImplOpenGL3_Init("#version 330 core");

  // The icon textures belong to this OpenGL context: made inside it, freed
  // before it goes.
  GlIconUploader uploader;
  std::optional<IconTextures> textures;
  textures.emplace(uploader);
  set_icon_textures(&*textures);

  int frames = 0;
  bool font_texture_made = false;
  int settle = kFramesAfterInput;
  std::optional<double> repaint_within;
  while (!glfwWindowShouldClose(window)) {
    if (!g_keys.empty()) {
      // Keys left over from the last frame are the next frame's input.
      glfwPollEvents();
      settle = kFramesAfterInput;
    } else if (repaint_within) {
      glfwWaitEventsTimeout(run.max_idle_seconds > 0.0 ? std::min(*repaint_within, run.max_idle_seconds)
                                                       : *repaint_within);
    } else if (settle > 0) {
      glfwPollEvents();
      --settle;
    } else {
      if (run.max_idle_seconds > 0.0)
        glfwWaitEventsTimeout(run.max_idle_seconds);
      else
        glfwWaitEvents();
      settle = kFramesAfterInput;
    }

    hand_keys_to_imgui(window);
    // The font texture is made by the first NewFrame; a later refill of the
    // atlas (characters baked on demand) is uploaded anew here.
    if (prepare_frame(app) && font_texture_made) {
      ImGui_ImplOpenGL3_DestroyFontsTexture();
      ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    font_texture_made = true;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    place_pointer_press(io);
    ImGui::NewFrame();
    FrameRequests req = app_ui(app, services, io.DeltaTime, ImGui::GetTime());
    ImGui::Render();

    int fb_w = 0, fb_h = 0;
    glfwGetFramebufferSize(window, &fb_w, &fb_h);
    glViewport(0, 0, fb_w, fb_h);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (req.screenshot) screenshot_callback(*req.screenshot, read_framebuffer(fb_w, fb_h));
    if (run.after_frame) run.after_frame(fb_w, fb_h);
    glfwSwapBuffers(window);

    if (req.title) glfwSetWindowTitle(window, req.title->c_str());
    if (req.close) break;
    repaint_within = req.repaint_within;
    if (run.max_frames > 0 && ++frames >= run.max_frames) break;
    if (run.finished && run.finished()) break;
  }

  g_keys.clear();
  set_icon_textures(nullptr);
  textures.reset();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext(ctx);
  glfwDestroyWindow(window);
  glfwTerminate();
  return {};
}

}  // namespace qmx
