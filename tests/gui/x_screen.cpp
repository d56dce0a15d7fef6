/*
 * Opens a display connection for each call, fetches a one-pixel image of the root window and
 * unpacks its colour.
 */
#include "gui/x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qmx::test {

std::optional<std::array<uint8_t, 3>> screen_pixel(int x, int y) {
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) return std::nullopt;
  std::optional<std::array<uint8_t, 3>> px;
  if (XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap)) {
    const unsigned long p = XGetPixel(img, 0, 0);
    // A pixel value of 0x123456 gives 0x12, 0x34 and 0x56.
    px = std::array<uint8_t, 3>{uint8_t((p >> 16) & 255), uint8_t((p >> 8) & 255), uint8_t(p & 255)};
    XDestroyImage(img);
  }
  XCloseDisplay(dpy);
  return px;
}

}  // namespace qmx::test
