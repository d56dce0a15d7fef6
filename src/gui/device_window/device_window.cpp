/*
 * Creates, services and tears down device windows without drawing them. A window begins in create,
 * which loads its forms; poll_device_window then advances its terminals and applications, and
 * release_device_window ends their work in the world before the window is erased. The CLI and
 * console slots are filled on demand, the console one following the cable. Edits and command
 * records gather in the terminals until the last two functions drain them.
 */
#include "gui/device_window/device_window.h"

#include <cstdio>
#include <utility>

#include "gui/app/unsaved_changes.h"
#include "shell/ios/ios_session.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

bool is_console_target(DeviceKind k) {
  return k == DeviceKind::Switch || k == DeviceKind::L3Switch || k == DeviceKind::Router ||
         k == DeviceKind::Firewall;
}

void drop_terminal(std::optional<TerminalView>& slot, World& world) {
  if (slot) release_terminal(*slot, world);
  slot.reset();
}

}  // namespace

// Index and version both enter the id: prefix "cli", index 3 and version 2 give "cli/3/2". Two
// keys that share an index but differ in version therefore get different ids.
std::string device_widget_id(std::string_view prefix, DeviceKey dev) {
  return std::string(prefix) + "/" + std::to_string(dev.idx) + "/" + std::to_string(dev.version);
}

DeviceWindow DeviceWindow::create(const World& world, DeviceKey dev) {
  DeviceWindow w;
  w.device = dev;
  w.tab = opening_tab(world.device(dev).kind);
  w.ip_config = IpConfigForm::load(world, dev);
  w.config = ConfigTabForms::load(world, dev);
  return w;
}

void poll_device_window(DeviceWindow& win, World& world) {
  // A window can outlive its device until device_windows_ui marks it closed, so the polls below
  // must not run for it.
  if (!world.devices.contains(win.device)) return;
  for (std::optional<TerminalView>* slot : {&win.prompt_terminal, &win.cli_terminal, &win.console_terminal})
    if (*slot) poll_terminal(**slot, world);
  win.browser.poll(world);
  win.mail.poll(world);
  win.traffic.poll(world);
}

// The slots are released but not emptied, so the prompt's session is still there for the interrupt
// below.
std::optional<JobKey> release_device_window(DeviceWindow& win, World& world) {
  for (std::optional<TerminalView>* slot : {&win.prompt_terminal, &win.cli_terminal, &win.console_terminal})
    if (*slot) release_terminal(**slot, world);
  // An FTP client waiting at its "ftp>" prompt is not busy but holds a
  // connection: the break ends it too (and does nothing on an idle prompt).
  if (win.prompt_terminal && win.prompt_terminal->session) (void)win.prompt_terminal->session->interrupt(world);
  win.traffic.release(world);
  win.browser.release(world);
  return win.mail.release(world);
}

// Releasing is a pass of its own before the erase, because each window must still be whole while
// its work is ended.
void drop_closed_windows(std::vector<DeviceWindow>& windows, World& world, std::vector<JobKey>& finishing) {
  for (DeviceWindow& w : windows)
    if (!w.open)
      if (const std::optional<JobKey> job = release_device_window(w, world)) finishing.push_back(*job);
  std::erase_if(windows, [](const DeviceWindow& w) { return !w.open; });
}

// Later calls reuse the session, so the CLI keeps its state while other tabs are shown. The
// reference points into the window and is valid only while the window stays where it is.
TerminalView& cli_terminal(DeviceWindow& win) {
  if (!win.cli_terminal)
    win.cli_terminal = TerminalView::create(IosSession::create(win.device, AccessKind::CliTab),
                                            device_widget_id("cli", win.device));
  return *win.cli_terminal;
}

std::optional<DeviceKey> console_peer_device(const World& world, DeviceKey computer) {
  const Device* d = world.devices.get(computer);
  if (d == nullptr) return std::nullopt;
  for (std::size_t i = 0; i < d->ports.size(); ++i) {
    const Medium m = d->ports[i].medium;
    if (m != Medium::Console && m != Medium::Rs232) continue;
    const auto peer = world.peer_port(PortRef{computer, i});
    // The first console or RS-232 port decides: without a cable there the answer is none, and
    // later ports are not tried.
    if (!peer) return std::nullopt;
    const Device* other = world.devices.get(peer->dev);
    if (other == nullptr || !is_console_target(other->kind)) return std::nullopt;
    return peer->dev;
  }
  return std::nullopt;
}

TerminalView* sync_console_terminal(DeviceWindow& win, World& world) {
  const auto peer = console_peer_device(world, win.device);
  // Comparing the optionals covers an unplugged cable as well as one moved to another device.
  // Either way the old session is released before a new one can take the slot.
  if (win.console_terminal && win.console_peer != peer) drop_terminal(win.console_terminal, world);
  if (!peer) {
    win.console_peer.reset();
    return nullptr;
  }
  if (!win.console_terminal) {
    win.console_terminal = TerminalView::create(IosSession::create(*peer, AccessKind::ConsoleCable),
                                                device_widget_id("console", win.device));
    win.console_peer = peer;
  }
  return &*win.console_terminal;
}

// Serial 0x1A2B gives "QMX00001A2B": three letters, eight digits and the terminator use 12 of the
// 16 bytes.
std::string serial_number_text(uint32_t serial) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "QMX%08X", static_cast<unsigned>(serial));
  return buf;
}

std::array<AttributeRow, 4> attribute_rows(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  const DeviceModel* m = d.catalogue_model();
  return {{
      {"Model", m ? m->display_name : std::string()},
      {"Matches course model", m ? m->model_name : std::string()},
      {"Serial number", serial_number_text(d.serial)},
      {"Auto-MDIX", m && m->auto_mdix ? "Yes" : "No (use cross-over between similar devices)"},
  }};
}

// Each counter is zeroed as it is read, so a line is reported once, and several lines in one call
// make a single edit note.
void report_terminal_lines(DeviceWindow& win, UnsavedChanges& dirty) {
  std::size_t lines = 0;
  for (std::optional<TerminalView>* slot : {&win.prompt_terminal, &win.cli_terminal, &win.console_terminal})
    if (*slot) lines += std::exchange((*slot)->unreported_lines, 0);
  if (lines > 0) dirty.note_edit();
}

void collect_command_log(std::vector<DeviceWindow>& windows, std::vector<CommandLogEntry>& log) {
  for (DeviceWindow& w : windows)
    for (std::optional<TerminalView>* slot : {&w.prompt_terminal, &w.cli_terminal, &w.console_terminal}) {
      if (!*slot) continue;
      auto& entries = (*slot)->log_entries;
      log.insert(log.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
      // The moved-from records are still in the vector; without the clear they would be appended
      // again on the next call.
      entries.clear();
    }
  // The lines the Config tab's forms ran are logged as if typed.
  for (DeviceWindow& w : windows) {
    for (ConfigLogLine& l : w.config.log_entries)
      log.push_back(CommandLogEntry{std::move(l.device), std::move(l.prompt), std::move(l.command), l.time});
    w.config.log_entries.clear();
  }
  // The oldest records are at the front: with 5003 entries the first 3 are erased.
  if (log.size() > kCommandLogLimit)
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() - kCommandLogLimit));
}

}  // namespace qmx
