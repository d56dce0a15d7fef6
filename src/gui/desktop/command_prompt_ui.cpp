#include "gui/app/app.h"
#include "gui/desktop/command_prompt.h"
#include "gui/device_window/device_window.h"
#include "gui/device_window/terminal_view.h"

namespace qmx {

void command_prompt_app(App& app, DeviceWindow& win) {
  terminal_ui(prompt_terminal(win), app.world);
  // Commands such as ipconfig /renew, arp -d or an FTP transfer change the
  // host: showing the prompt counts as a change, as the CLI tab does.
  app.dirty = true;
}

}  // namespace qmx
