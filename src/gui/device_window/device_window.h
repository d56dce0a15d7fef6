// The window of one opened device: the tab shown, the open desktop
// application, the three terminal slots and the editing state of the pages.
// The App keeps one per opened device, in opening order, and owns them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/desktop/browser.h"
#include "gui/desktop/mail_app.h"
#include "gui/desktop/page_view.h"
#include "gui/desktop/text_editor.h"
#include "gui/device_tabs/iot_forms.h"
#include "gui/device_tabs/services_form.h"
#include "gui/desktop/traffic_generator.h"
#include "gui/device_window/firewall_app.h"
#include "gui/device_tabs/tab_forms.h"
#include "gui/device_tabs/wireless_forms.h"
#include "gui/device_window/command_log_entry.h"
#include "gui/device_window/device_tab.h"
#include "gui/device_window/terminal_view.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct App;
struct World;
class UnsavedChanges;

struct DeviceWindow {
  DeviceKey device;
  bool open = true;            // false at the end of a frame: the window is dropped
  bool bring_to_front = true;  // consumed by the next drawing
  DeviceTab tab = DeviceTab::Physical;
  std::optional<DesktopApp> app;                 // none shows the launcher
  std::optional<TerminalView> prompt_terminal;   // Command Prompt
  std::optional<TerminalView> cli_terminal;      // CLI tab
  std::optional<TerminalView> console_terminal;  // Terminal application, over the console cable
  // The device the console terminal's session was opened on; the session is
  // replaced when the cable leads somewhere else.
  std::optional<DeviceKey> console_peer;
  IpConfigForm ip_config;
  ConfigTabForms config;
  FwRuleEditor firewall4;  // the Firewall application's form
  FwRuleEditor firewall6;  // the IPv6 Firewall application's form
  Browser browser;
  PageView page_view;
  MailApp mail;
  TextEditor editor;
  ServicesForm services;
  TrafficGenerator traffic;  // the Traffic Generator's form, flow and log
  WirelessForms wireless;  // the wireless pages' forms, filled when first drawn
  IotServerForm iot_server;  // a thing's IoT Server section, filled when first drawn

  // Opens on the kind's opening tab with the page forms filled from the
  // device. `dev` names a device of `world`.
  static DeviceWindow create(const World& world, DeviceKey dev);
};

// A widget id of a device's window: a short text and the device key, so the
// windows of two devices never share remembered GUI state.
std::string device_widget_id(std::string_view prefix, DeviceKey dev);

// The per-frame service before the windows are drawn: every non-empty
// terminal slot is polled (Command Prompt, CLI, Terminal), and the Traffic
// Generator's flow. Nothing for a window whose device is gone.
void poll_device_window(DeviceWindow& win, World& world);

// Ends what the window runs in the world: a busy terminal session is
// interrupted, so its ping or traceroute job does not outlive the window,
// the browser's fetch is dropped and the Traffic Generator's flow removed. A
// mail transfer under way is handed back (its key, else none) to be read to
// its end.
std::optional<JobKey> release_device_window(DeviceWindow& win, World& world);

// Releases and removes the windows whose `open` flag is false, keeping the
// order of the others. Their mail transfers join `finishing`.
void drop_closed_windows(std::vector<DeviceWindow>& windows, World& world, std::vector<JobKey>& finishing);

// The CLI tab's slot, filled on first use with a session of the device.
TerminalView& cli_terminal(DeviceWindow& win);

// The router, switch, multilayer switch or firewall at the other end of the
// cable on the computer's first console or RS-232 port.
std::optional<DeviceKey> console_peer_device(const World& world, DeviceKey computer);

// Keeps the Terminal application's slot on the device the console cable
// leads to now: filled for a usable connection (a new session when the cable
// leads to another device than before), emptied otherwise. The slot, or none.
TerminalView* sync_console_terminal(DeviceWindow& win, World& world);

inline constexpr std::string_view kNoConsoleText =
    "Connect this computer's RS-232 port to a router or switch console port with a console cable.";

// "QMX" and the serial number in eight upper-case hexadecimal digits.
std::string serial_number_text(uint32_t serial);

struct AttributeRow {
  std::string_view label;
  std::string value;
  bool operator==(const AttributeRow&) const = default;
};
// The Attributes grid: model, course model, serial number, auto-MDIX.
std::array<AttributeRow, 4> attribute_rows(const World& world, DeviceKey dev);

// Reports the lines the window's terminals (Command Prompt, CLI, Terminal)
// handed to their sessions since the last call as unsaved changes: any of
// them may have changed a configuration, a file or an address.
void report_terminal_lines(DeviceWindow& win, UnsavedChanges& dirty);

// Moves every terminal's command records into the log, keeping the newest
// kCommandLogLimit.
void collect_command_log(std::vector<DeviceWindow>& windows, std::vector<CommandLogEntry>& log);

// --- Drawing ---
// Every open window once per frame; windows opened meanwhile are drawn from
// the next frame on.
void device_windows_ui(App& app);
// The body of one window, inside it.
void device_window(App& app, DeviceWindow& win);

}  // namespace qmx
