#include "gui/platform/pointer_press.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <optional>

namespace qmx {

namespace {

struct PointerTrack {
  double x = 0, y = 0;          // the pointer as the last motion event left it
  bool known = false;
  std::optional<ImVec2> press;  // where the first press since the last frame happened
};

PointerTrack g_track;

void on_cursor_pos(GLFWwindow*, double x, double y) {
  g_track.x = x;
  g_track.y = y;
  g_track.known = true;
}

void on_mouse_button(GLFWwindow*, int, int action, int) {
  if (action == GLFW_PRESS && g_track.known && !g_track.press)
    g_track.press = ImVec2(static_cast<float>(g_track.x), static_cast<float>(g_track.y));
}

}  // namespace

void track_pointer_presses(GLFWwindow* window) {
  g_track = PointerTrack{};
  glfwSetCursorPosCallback(window, on_cursor_pos);
  glfwSetMouseButtonCallback(window, on_mouse_button);
}

void place_pointer_press(ImGuiIO& io) {
  if (g_track.press && ImGui::IsMousePosValid(&io.MousePos)) io.MousePos = *g_track.press;
  g_track.press.reset();
}

}  // namespace qmx
