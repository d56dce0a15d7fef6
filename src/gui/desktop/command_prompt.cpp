/*
 * Brings a computer's window to its Desktop tab with the terminal page open, and creates that
 * window's terminal the first time it is needed. The terminal is kept in the window, so reopening
 * the page finds the same session.
 */
#include "gui/desktop/command_prompt.h"

#include <algorithm>

#include "gui/app/app.h"
#include "gui/canvas/edit_ops.h"
#include "gui/device_window/device_window.h"
#include "gui/device_window/launcher.h"
#include "shell/host/host_session.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

bool is_computer(DeviceKind k) {
  return k == DeviceKind::Pc || k == DeviceKind::Laptop || k == DeviceKind::Server || k == DeviceKind::Tablet ||
         k == DeviceKind::Smartphone;
}

}  // namespace

void open_command_prompt(App& app, DeviceKey dev) {
  const Device* d = app.world.devices.get(dev);
  if (!d || !is_computer(d->kind)) return;
  open_device_window(app, dev);
  // Searched after open_device_window, since that call can add to the list and the window is known
  // here only by its device key.
  auto it = std::find_if(app.device_windows.begin(), app.device_windows.end(),
                         [&](const DeviceWindow& w) { return w.device == dev; });
  if (it == app.device_windows.end()) return;
  it->tab = DeviceTab::Desktop;
  open_desktop_app(*it, app.world, DesktopApp::CommandPrompt);
  prompt_terminal(*it);
}

TerminalView& prompt_terminal(DeviceWindow& win) {
  if (!win.prompt_terminal)
    win.prompt_terminal = TerminalView::create(HostSession::create(win.device), device_widget_id("prompt", win.device));
  return *win.prompt_terminal;
}

}  // namespace qmx
