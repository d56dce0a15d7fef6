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
#include "pdu/addr_record.h"
#include "pdu/file.h"
#include "record/schema.h"
#include "sim/devices/catalogue.h"
#include "sim/kernel/clock.h"
#include "sim/devices/cloud_records.h"
#include "sim/devices/device_kind.h"
#include "sim/kernel/canvas_pos.h"
#include "sim/kernel/logged_state.h"
#include "sim/services/ntp/ntp_state.h"
#include "sim/services/login/vty_lines.h"
#include "sim/firewall/firewall_records.h"
#include "sim/devices/ifname.h"
#include "sim/devices/ios_config.h"
#include "sim/ipv4/ip_stack.h"
#include "sim/services/login/login_block.h"
#include "sim/iot/iot_thing_records.h"
#include "sim/kernel/keys.h"
#include "sim/l2/l2_port.h"
#include "sim/l2/lldp_records.h"
#include "sim/kernel/medium.h"
#include "sim/kernel/places.h"
#include "sim/services/services_records.h"
#include "sim/l2/switch_fabric.h"
#include "sim/wireless/wireless_records.h"

namespace qmx {

enum class Duplex : uint8_t { Auto, Full, Half };
inline constexpr std::array<std::string_view, 3> kDuplexNames{"Auto", "Full", "Half"};
constexpr const auto& enum_names(Duplex) { return kDuplexNames; }

// The texts of the two notes the trace writes for nearly every frame
// through a port ("Port Fa0/1 receives the frame.", "Port Fa0/1 sends the
// frame."), kept with the port once made: a port keeps its name for as long
// as it exists, so the texts hold for it and for its copies. Each is a text
// of the trace's note pool, null until first asked for. Runtime state: never
// saved, no part of comparing ports.
struct PortNoteTexts {
  mutable const std::string* receives = nullptr;
  mutable const std::string* sends = nullptr;
  friend bool operator==(const PortNoteTexts&, const PortNoteTexts&) { return true; }
};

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
  PortNoteTexts note_texts;

  friend bool operator==(const Port&, const Port&) = default;
};

struct Device {
  // Compiled once, in device_copy.cpp, device_assign.cpp and
  // device_equal.cpp: a device holds every configuration record, and these
  // would otherwise be built in each file that copies, compares or drops one.
  Device();
  Device(const Device&);
  Device(Device&&) noexcept;
  Device& operator=(const Device&);
  Device& operator=(Device&&) noexcept;
  ~Device();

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
  NtpClientState ntp_client;
  LoginBlockState login_block;
  VtyLines vty_lines;

  // Empties the learned tables and protocol state, keeping the configuration.
  void reset_runtime();
  // The configuration the device's kind starts from, as a reload finds it
  // before the startup configuration is replayed. The startup configuration,
  // the RSA key, the VLAN database and each port's identity, cable, duplex
  // and speed stay; the state-change logger forgets what it saw, so its next
  // look only records.
  void factory_reset();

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

  friend bool operator==(const Device&, const Device&);
};

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::Duplex> {
  static constexpr std::string_view name = "Duplex";
  static constexpr const auto& names = qmx::kDuplexNames;
};

// "link" and "clock_rate" are positional in the array form (null or a value);
// "ppp", "duplex", "speed" and "lldp" came later and may be absent.
template <>
struct qmx::rec::Schema<qmx::Port> {
  using T = qmx::Port;
  static constexpr std::string_view name = "Port";
  static constexpr auto fields = std::make_tuple(
      rec::field("name", &T::name, rec::Required), rec::field("medium", &T::medium, rec::Required),
      rec::field("mac", &T::mac, rec::Required), rec::field("link", &T::link, rec::Optional),
      rec::field("admin_up", &T::admin_up, rec::Required),
      rec::field("description", &T::description, rec::Required),
      rec::field("clock_rate", &T::clock_rate, rec::Optional), rec::field("ppp", &T::ppp, rec::Defaulted),
      rec::field("duplex", &T::duplex, rec::Defaulted), rec::field("speed", &T::speed, rec::Defaulted),
      rec::field("l2", &T::l2, rec::Required), rec::field("lldp", &T::lldp, rec::Defaulted));
};

// Everything from "location" on came after the first saved form: absent keys
// (and an array that ends before them) take the member defaults, so
// "phys_pos" and "iot" are defaulted rather than positional optionals.
template <>
struct qmx::rec::Schema<qmx::Device> {
  using T = qmx::Device;
  static constexpr std::string_view name = "Device";
  static constexpr auto fields = std::make_tuple(
      rec::field("name", &T::name, rec::Required), rec::field("kind", &T::kind, rec::Required),
      rec::field("model", &T::model, rec::Required), rec::field("powered", &T::powered, rec::Required),
      rec::field("epoch", &T::epoch, rec::Required), rec::field("base_mac", &T::base_mac, rec::Required),
      rec::field("serial", &T::serial, rec::Required), rec::field("ports", &T::ports, rec::Required),
      rec::field("modules", &T::modules, rec::Required), rec::field("l2", &T::l2, rec::Optional),
      rec::field("l3", &T::l3, rec::Optional), rec::field("services", &T::services, rec::Required),
      rec::field("ios", &T::ios, rec::Required), rec::field("canvas", &T::canvas, rec::Required),
      rec::field("notes", &T::notes, rec::Required), rec::field("location", &T::location, rec::Defaulted),
      rec::field("phys_pos", &T::phys_pos, rec::Defaulted), rec::field("wireless", &T::wireless, rec::Defaulted),
      rec::field("firewall", &T::firewall, rec::Defaulted), rec::field("cloud", &T::cloud, rec::Defaulted),
      rec::field("clock", &T::clock, rec::Defaulted), rec::field("flash", &T::flash, rec::Defaulted),
      rec::field("iot", &T::iot, rec::Defaulted));
};

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::Device);
