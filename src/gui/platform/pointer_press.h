// Where the pointer was when a mouse button went down. The window system
// reports the pointer's motion and its button presses in order, but ImGui
// reads the pointer once a frame: a press and the motion after it that come
// between two frames (a quick drag, often right after a menu closes and the
// window has gone idle) would be taken as a press where the pointer ended,
// on whatever lies there.
#pragma once

struct GLFWwindow;
struct ImGuiIO;

namespace qmx {

// Follows the pointer's motion and presses in event order. Call before the
// ImGui backend installs its callbacks, which then call these first.
void track_pointer_presses(GLFWwindow* window);
// After the backend's NewFrame: a press since the last frame is seen where
// it happened, and the motion after it in the next frame, as a drag.
void place_pointer_press(ImGuiIO& io);

}  // namespace qmx
