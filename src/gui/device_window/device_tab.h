// Which tabs a device window offers for each kind of device, and the desktop
// applications a computer's Desktop tab can open.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "sim/devices/device_kind.h"

namespace qmx {

enum class DeviceTab : uint8_t { Physical, Config, Cli, Desktop, Services, Attributes, WebConfig, Thing };
inline constexpr std::array<std::string_view, 8> kDeviceTabNames{
    "Physical", "Config", "Cli", "Desktop", "Services", "Attributes", "WebConfig", "Thing"};
constexpr const auto& enum_names(DeviceTab) { return kDeviceTabNames; }

enum class DesktopApp : uint8_t {
  IpConfiguration,
  CommandPrompt,
  Terminal,
  WebBrowser,
  Email,
  PcWireless,
  TextEditor,
  Firewall,
  Ipv6Firewall,
  TrafficGenerator,
};
inline constexpr std::array<std::string_view, 10> kDesktopAppNames{
    "IpConfiguration", "CommandPrompt", "Terminal", "WebBrowser",   "Email",
    "PcWireless",      "TextEditor",    "Firewall", "Ipv6Firewall", "TrafficGenerator"};
constexpr const auto& enum_names(DesktopApp) { return kDesktopAppNames; }

// The heading shown above an open application.
std::string_view desktop_app_heading(DesktopApp app);

// One entry of a tab strip. The label belongs to the entry, not the tab:
// the same web-style page reads "GUI" on a home router and "Config" elsewhere.
struct TabEntry {
  DeviceTab tab;
  std::string_view label;
};

// The tab strip of a kind, left to right.
std::span<const TabEntry> tab_set(DeviceKind kind);
// The tab a freshly opened window of this kind shows.
DeviceTab opening_tab(DeviceKind kind);

}  // namespace qmx
