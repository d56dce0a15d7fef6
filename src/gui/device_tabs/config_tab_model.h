// The Config tab of routers, switches and end devices, apart from drawing:
// the runner that turns form edits into IOS lines typed into a private
// console session, the echo and the command-log records, and what each page
// row commits.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/device_tabs/tab_forms.h"
#include "sim/devices/ifname.h"
#include "sim/kernel/keys.h"
#include "sim/kernel/medium.h"

namespace qmx {

struct App;
struct Device;
struct World;

// Runs `lines` for the device in one fresh configuration session, after an
// "interface" line for `iface` when one is given, echoing every line with
// its prompt and the session's answers into `forms.echo_lines`. False when
// the interface could not be entered (nothing else then ran).
bool run_config_lines(App& app, DeviceKey dev, ConfigTabForms& forms, const std::optional<IfName>& iface,
                      const std::vector<std::string>& lines);

// The INTERFACE list: copper and fibre ports, serial ports, then the layer-3
// interfaces not bound to a port (sub-interfaces, VLAN interfaces, loopbacks).
std::vector<IfName> config_interface_names(const Device& device);

// --- Page selector ---
void choose_settings_page(ConfigTabForms& forms);
void choose_routing_page(ConfigTabForms& forms, ConfigPage page);
void choose_config_interface(ConfigTabForms& forms, const IfName& name);

// --- Global settings and end-device grid ---
// A non-blank trimmed name renames the device; no command line.
void commit_display_name(App& app, DeviceKey dev, std::string_view text);
// "hostname {}" unless the trimmed text is the current hostname; the field
// then holds the hostname the device has.
void commit_hostname(App& app, DeviceKey dev, ConfigTabForms& forms, std::string_view text);
void save_running_config(App& app, DeviceKey dev, ConfigTabForms& forms);
void erase_nvram(App& app, DeviceKey dev, ConfigTabForms& forms);
// The first port's administrative state; nothing on a device without ports.
void set_first_port_admin(World& world, DeviceKey dev, bool up);
// The long name of the first port, empty without ports, and its admin state.
std::string first_port_text(const Device& device);
bool first_port_admin_up(const Device& device);

// --- Static routes and RIP ---
std::string static_route_line(const ConfigTabForms& forms);
// What follows "ip route " on each running-configuration line, in order.
std::vector<std::string> static_route_entries(const World& world, DeviceKey dev);
std::vector<std::string> rip_add_lines(const ConfigTabForms& forms);

// --- Interface page ---
// What the page shows of one interface, read from the device every frame.
struct InterfaceView {
  std::optional<std::size_t> port;
  std::optional<std::size_t> l3;
  bool switch_port = false;
  bool admin_up = false;
  bool trunk = false;
  std::optional<Medium> medium;
  std::optional<uint32_t> clock_rate;
  bool operator==(const InterfaceView&) const = default;
};
InterfaceView interface_view(const World& world, DeviceKey dev, const IfName& name);

// The device's values as the interface form's texts.
struct InterfaceTexts {
  std::string ipv4, mask, description, vlan;
  bool operator==(const InterfaceTexts&) const = default;
};
InterfaceTexts interface_texts(const World& world, DeviceKey dev, const IfName& name);
// Fills the form's interface texts from the device and remembers `name`.
void fill_interface_form(const World& world, DeviceKey dev, ConfigTabForms& forms, const IfName& name);

std::string description_line(std::string_view typed);
// "switchport access vlan {}" for a number 0 to 65535 (digits, an optional
// leading "+"), none for any other text.
std::optional<std::string> access_vlan_line(std::string_view typed);
// "no ip address" for an empty address; otherwise "ip address {} {}", the
// empty mask of a valid address first filled with its classful mask.
std::string ip_address_line(ConfigTabForms& forms);
inline constexpr uint32_t kClockRates[] = {9600, 56000, 64000, 128000, 2000000};

}  // namespace qmx
