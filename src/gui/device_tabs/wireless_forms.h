// The forms of the wireless pages of a device window: the WLAN definition as
// typed with its checks, the management address, the home router's setup,
// and what each page's buttons do to the world. Plain inputs and the world,
// no drawing: the pages (wireless_pages_ui.cpp) only show them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "pdu/addr.h"
#include "pdu/udp_messages.h"
#include "sim/devices/ifname.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;
struct Device;
struct WlanCandidate;

inline constexpr std::array<std::string_view, 3> kWlanSecurityDisplayNames{"Open (no security)", "WPA2-Personal",
                                                                           "WPA2-Enterprise"};
std::string_view security_display_name(WlanSecurity s);

// The address as typed, trimmed; "Invalid {name}." otherwise.
Result<Ipv4Addr> parse_ipv4_field(std::string_view text, std::string_view name);
// "{name} address" and "{name} subnet mask"; a mask must be one run of ones.
Result<Ipv4Cidr> parse_address_and_mask(std::string_view address, std::string_view mask, std::string_view name);
// How strong an access point sounds: 100 at its foot, 0 at the edge of its reach.
int signal_percent(float distance, float range);

// A WLAN definition as typed.
struct WlanForm {
  std::string ssid;
  std::string passphrase;
  std::string radius;
  std::string radius_secret;
  WlanSecurity security = WlanSecurity::Open;

  static WlanForm from_wlan(const Wlan& wlan);
  // The WLAN, or the first problem of the form.
  Result<Wlan> to_wlan() const;
  bool operator==(const WlanForm&) const = default;
};

// The management address of an access point or controller: its first
// interface, by DHCP or static, and the default gateway.
struct MgmtForm {
  std::string address;
  std::string mask;
  std::string gateway;
  bool dhcp = false;

  static MgmtForm load(const World& world, DeviceKey dev);
  // Checks the texts, then writes them; the first problem otherwise.
  std::optional<std::string> apply(World& world, DeviceKey dev) const;
  bool operator==(const MgmtForm&) const = default;
};

// The home router's setup page as typed.
struct HomeForm {
  bool wan_dhcp = true;
  std::string wan_ip;
  std::string wan_mask;
  std::string wan_gateway;
  std::string wan_dns;
  std::string lan_ip;
  std::string lan_mask;
  bool lan_dhcp = true;
  std::string dhcp_start_text;
  std::string dhcp_max_text;
  bool operator==(const HomeForm&) const = default;
};

// Everything the wireless pages of one window keep between frames.
struct WirelessForms {
  WlanForm station_form;
  std::string station_username;
  std::string station_password;
  std::optional<std::string> wireless_error;
  std::optional<std::string> wireless_notice;
  bool wireless_loaded = false;
  // Access point, and the home router's wireless network.
  WlanForm ap_form;
  bool ap_enabled = true;
  uint8_t ap_channel = 6;
  float ap_range = 50.0f;
  std::string controller_text;
  MgmtForm mgmt_form;
  // The controller page's WLAN editor.
  WlanForm wlan_editor;
  HomeForm home;
  std::optional<IfName> cloud_line;
  std::optional<IfName> cloud_eth;
  bool operator==(const WirelessForms&) const = default;
};

// --- Station (the PC Wireless page) ---

// A station profile and a one-number radio port: the computer can use Wi-Fi.
bool has_wireless_adapter(const Device& d);
inline constexpr std::string_view kWiredAdapterText =
    "This computer has a wired network adapter. Switch it off and fit the wireless adapter in the Physical tab "
    "to use Wi-Fi.";
void load_station_forms(WirelessForms& f, const World& world, DeviceKey dev);
struct AssociationLine {
  bool connected = false;
  std::string text;
  bool operator==(const AssociationLine&) const = default;
};
// "Not connected." or "Connected to {ssid} through {ap} (signal {n}%)."
AssociationLine association_line(const World& world, DeviceKey dev);
// "Choose": the network's SSID and security into the profile form.
void choose_network(WirelessForms& f, const WlanCandidate& network);
// "Connect" and "Disconnect"; both change the world.
void station_connect(WirelessForms& f, World& world, DeviceKey dev);
void station_disconnect(WirelessForms& f, World& world, DeviceKey dev);

// --- Access point and controller ---

void load_ap_forms(WirelessForms& f, const World& world, DeviceKey dev);
// "Save": true when the device was changed.
bool save_access_point(WirelessForms& f, World& world, DeviceKey dev);
// The controller block of a lightweight access point: its join line (none
// while not joined) and one line per WLAN it serves.
std::optional<std::string> lap_joined_text(const World& world, DeviceKey dev);
std::vector<std::string> lap_serving_lines(const World& world, DeviceKey dev);
inline constexpr std::string_view kLapNotJoinedText =
    "Not joined. The AP needs an address (DHCP) and a controller it can reach.";

void load_controller_forms(WirelessForms& f, const World& world, DeviceKey dev);
bool save_controller_address(WirelessForms& f, World& world, DeviceKey dev);
// "Add / save WLAN" on the page's working copy: true when the copy changed.
bool controller_save_wlan(WirelessForms& f, std::vector<Wlan>& wlans);
// "{name} — {address} ({mac})" per joined access point.
std::vector<std::string> controller_ap_lines(const World& world, DeviceKey dev);

// --- Home router and cloud ---

void load_home_forms(WirelessForms& f, const World& world, DeviceKey dev);
// The muted line under "Automatic (DHCP)".
std::string internet_address_text(const World& world, DeviceKey dev);
// "Save settings": true when the device was changed.
bool save_home_settings(WirelessForms& f, World& world, DeviceKey dev);

// The cloud's line ports (DSL and cable) and Ethernet ports, in port order.
std::vector<IfName> cloud_line_ports(const Device& d);
std::vector<IfName> cloud_ethernet_ports(const Device& d);
// "Add": true when a pair was made.
bool cloud_add_pair(WirelessForms& f, World& world, DeviceKey dev);

}  // namespace qmx
