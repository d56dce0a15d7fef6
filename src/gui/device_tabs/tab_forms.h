// The editing state the device window keeps for its tab pages: the host IP
// configuration form and the Config tab's pages. One copy per open window,
// filled from the device when the window opens.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/devices/ifname.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

enum class Ipv6Mode : uint8_t { Automatic, Dhcpv6, Static };
inline constexpr std::array<std::string_view, 3> kIpv6ModeNames{"Automatic", "DHCPv6", "Static"};

// The IP Configuration application's form of a computer. The texts are the
// learner's as typed; only the first layer-3 interface is configured here.
struct IpConfigForm {
  std::string ipv4;
  std::string mask;
  std::string gateway;
  std::string dns;
  std::string ipv6;  // address with prefix length
  std::string ipv6_gateway;
  std::optional<std::string> message;  // the last apply's error
  bool dhcp = false;
  Ipv6Mode ipv6_mode = Ipv6Mode::Static;

  // Fills the form from the device's current settings.
  static IpConfigForm load(const World& world, DeviceKey dev);
  // The same onto this form, keeping `message`; a device without an IP
  // stack (or without interfaces) leaves the form as it is. The launcher
  // calls it each time the application is opened.
  void reload(const World& world, DeviceKey dev);
  // The IPv4 texts again from the device (DHCP mode shows what it holds).
  void refill_ipv4(const World& world, DeviceKey dev);
  // Validates everything, then writes it into the device; sets `message` on
  // a failure and clears it otherwise. A validation failure changes nothing.
  void apply(World& world, DeviceKey dev);

  bool operator==(const IpConfigForm&) const = default;
};

enum class ConfigPage : uint8_t { StaticPage, RipPage, SettingsPage };

// A line the Config tab ran, as the IOS command log records it. The tab
// keeps them until the frame moves them into the application's log.
struct ConfigLogLine {
  std::string device;  // the device's name when the line ran
  std::string prompt;  // trimmed
  std::string command;  // trimmed, never empty
  uint64_t time = 0;    // simulated microseconds
  bool operator==(const ConfigLogLine&) const = default;
};

inline constexpr std::size_t kEchoLinesKept = 200;
inline constexpr std::size_t kCommandLogKept = 5000;

// The Config tab: the page chosen and the editing state of its pages.
struct ConfigTabForms {
  std::vector<std::string> echo_lines;  // "Equivalent IOS Commands", oldest first
  std::string if_ipv4_text;
  std::string if_mask_text;
  std::string if_description_text;
  std::string if_vlan_text;
  std::string route_network_text;  // shared by the static route and RIP pages
  std::string route_mask_text;
  std::string route_next_hop_text;
  std::optional<std::string> display_name_text;
  std::optional<IfName> selected_interface;
  std::optional<std::string> hostname_text;
  // The interface whose device values the interface texts were filled with.
  std::optional<IfName> form_interface;
  ConfigPage page = ConfigPage::SettingsPage;
  // Command-log records not yet collected by the frame.
  std::vector<ConfigLogLine> log_entries;

  static ConfigTabForms load(const World& world, DeviceKey dev);
  bool operator==(const ConfigTabForms&) const = default;
};

}  // namespace qmx
