/*
 * Holds the fixed table of desktop tiles and the rules around it: which tiles a device shows, and
 * what happens to the window when one is picked. Display order is the table's order, and filtering
 * keeps it.
 */
#include "gui/device_window/launcher.h"

#include "gui/device_window/device_window.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

using A = DesktopApp;

constexpr LauncherTile kTiles[] = {
    {"IP Configuration", "cat-network", A::IpConfiguration},
    {"PC Wireless", "cat-wireless", A::PcWireless},
    {"Command Prompt", "cat-end", A::CommandPrompt},
    {"Terminal", "cable-console", A::Terminal},
    {"Web Browser", "open", A::WebBrowser},
    {"Email", "mail", A::Email},
    {"Text Editor", "note", A::TextEditor},
    {"Firewall", "firewall", A::Firewall},
    {"IPv6 Firewall", "firewall", A::Ipv6Firewall},
    {"Traffic Generator", "pdu-complex", A::TrafficGenerator},
};

}  // namespace

std::span<const LauncherTile> launcher_tiles() { return kTiles; }

std::vector<LauncherTile> visible_launcher_tiles(bool station) {
  std::vector<LauncherTile> out;
  for (const LauncherTile& t : kTiles)
    if (station || t.app != A::PcWireless) out.push_back(t);
  return out;
}

// A key that finds no device counts as having no station, so the wireless tile is simply left out.
bool has_station(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  return d != nullptr && d->wireless.station.has_value();
}

void open_desktop_app(DeviceWindow& win, const World& world, DesktopApp app) {
  if (app == A::IpConfiguration) win.ip_config.reload(world, win.device);
  win.app = app;
}

}  // namespace qmx
