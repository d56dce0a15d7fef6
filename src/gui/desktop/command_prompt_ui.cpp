#include "gui/app/app.h"
#include "gui/desktop/command_prompt.h"
#include "gui/device_window/device_window.h"
#include "gui/device_window/terminal_view.h"

namespace qmx {

void command_prompt_app(App& app, DeviceWindow& win) {
  // Commands such as ipconfig /renew, arp -d or an FTP transfer change the
  // host: the window reports the lines submitted here as changes.
  terminal_ui(prompt_terminal(win), app.world);
}

}  // namespace qmx
