/*
 * Turns the id text into a window number, then opens a display connection, sends one client
 * message and closes the connection again.
 */
#include "gui/wm_close.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace qmx::test {

bool send_close_request(const std::string& window_id) {
  char* end = nullptr;
  // Base 0 takes decimal as well as 0x-prefixed hex; trailing characters and a zero id are refused
  // below.
  const unsigned long id = std::strtoul(window_id.c_str(), &end, 0);
  if (window_id.empty() || end == nullptr || *end != '\0' || id == 0) return false;
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = id;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(d, id, False, NoEventMask, &e);
  XSync(d, False);
  XCloseDisplay(d);
  return sent != 0;
}

}  // namespace qmx::test
