// The device and port records: one simulated device of the world, with its
// physical ports and every part of its configuration and protocol state.
// The saved fields come first, in their saved order; the runtime-only members
// follow and start empty whenever a device is read or reset.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdu/addr.h"
#include "pdu/file.h"
#include "sim/catalogue.h"
#include "sim/clock.h"
#include "sim/cloud_records.h"
#include "sim/device_kind.h"
#include "sim/device_parts_pending.h"
#include "sim/firewall_records.h"
#include "sim/ifname.h"
#include "sim/ios_config.h"
#include "sim/ip_stack.h"
#include "sim/iot_thing_records.h"
#include "sim/keys.h"
#include "sim/l2_port.h"
#include "sim/lldp_records.h"
#include "sim/medium.h"
#include "sim/places.h"
#include "sim/services_records.h"
#include "sim/switch_fabric.h"
#include "sim/wireless_records.h"

namespace qmx {

enum class Duplex : uint8_t { Auto, Full, Half };
inline constexpr std::array<std::string_view, 3> kDuplexNames{"Auto", "Full", "Half"};
constexpr const auto& enum_names(Duplex) { return kDuplexNames; }

// One physical port. Everything else names it by its position in the
// device's port list.
struct Port {
  IfName name;
  Medium medium = Medium::Copper;
  MacAddr mac;
  std::optional<LinkKey> link;
  bool admin_up = true;
  std::string description;
  // Bits per second supplied as the DCE end of a serial link.
  std::optional<uint32_t> clock_rate;
  bool ppp = false;
  Duplex duplex = Duplex::Auto;
  // Mbit/s; none is "speed auto".
  std::optional<uint32_t> speed;
  L2Port l2;
  LldpPort lldp;

  friend bool operator==(const Port&, const Port&) = default;
};

struct Device {
  std::string name;
  DeviceKind kind = DeviceKind::Pc;
  std::string model;
  bool powered = true;
  // Counts the device's lives; every device timer carries the value of the
  // moment it was armed and is void once it differs.
  uint32_t epoch = 0;
  MacAddr base_mac;
  uint32_t serial = 0;
  std::vector<Port> ports;
  std::vector<std::optional<std::string>> modules;
  std::optional<SwitchFabric> l2;
  std::optional<IpStack> l3;
  Services services;
  IosConfig ios;
  CanvasPos canvas;
  std::string notes;
  std::string location = "Main Wiring Closet";
  std::optional<Point> phys_pos;
  Wireless wireless;
  FirewallConfig firewall;
  CloudConfig cloud;
  DeviceClock clock;
  std::vector<FileData> flash;
  std::optional<IotThing> iot;

  // runtime, not saved
  LoggedState logged_state;

  // Empties the learned tables and protocol state, keeping the configuration.
  void reset_runtime();

  // --- Model, ports and defaults ---
  // The catalogue model named by `model`; nullptr for a key the catalogue
  // lacks (only a damaged workspace holds one, and loading refuses it).
  const DeviceModel* catalogue_model() const;
  // The ports a device of the model with these modules has, in order: fixed
  // ports, module ports slot by slot, console ports last.
  static std::vector<PortSpec> build_ports(const DeviceModel& model,
                                           std::span<const std::optional<std::string>> modules);
  // Rebuilds `ports` from the model and `modules`; a port that survives
  // (same name and medium) keeps its whole record.
  void refresh_ports();
  // The configuration defaults of the device's kind; the ports must be built.
  void apply_defaults();
  std::optional<std::size_t> find_port(const IfName& name) const;
  std::optional<std::size_t> find_port_by_text(std::string_view text) const;
  // The first port that is neither a console nor an RS-232 port.
  std::optional<std::size_t> first_network_port() const;

  friend bool operator==(const Device&, const Device&) = default;
};

}  // namespace qmx
