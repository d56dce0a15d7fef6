// The device catalogue: the fixed list of models every device is made from.
// It is static data shared by all worlds (worlds are copied often); a device
// names its model by key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "sim/devices/device_kind.h"
#include "sim/devices/if_kind.h"
#include "sim/kernel/medium.h"
#include "sim/devices/module_card.h"

namespace qmx {

// Where a port comes from: the model itself, or the index-th port of the card in a slot.
struct FixedOrigin {
  bool operator==(const FixedOrigin&) const = default;
};
struct ModuleOrigin {
  std::size_t slot = 0;
  std::size_t index = 0;
  bool operator==(const ModuleOrigin&) const = default;
};
using PortOrigin = std::variant<FixedOrigin, ModuleOrigin>;

// One port to be built. kind + path is the port's interface name (ports never
// carry a sub-interface number).
struct PortSpec {
  PortOrigin origin;
  IfKind kind = IfKind::Ethernet;
  std::vector<std::uint16_t> path;
  Medium medium = Medium::Copper;
  bool operator==(const PortSpec&) const = default;
};

// A fixed port with the given name and medium.
PortSpec new_port_spec(IfKind kind, std::vector<std::uint16_t> path, Medium medium);

// One module slot; its position in the model's slot list is the slot number.
struct SlotSpec {
  std::vector<std::uint16_t> prefix;  // numbers before the port number in the card's port names
  std::vector<std::string> accepts;   // card ids that fit, in the order shown to the user
  std::uint16_t first_number = 0;     // number of the card's first port

  // Exact comparison against the accepted ids.
  bool accepts_module(std::string_view id) const;
  bool operator==(const SlotSpec&) const = default;
};

// The index-th port of a card sitting in slot `slot` (described by the slot `spec`):
// named kind + prefix + (first_number + index), with origin Module {slot, index}.
PortSpec module_port_spec(const SlotSpec& spec, std::size_t slot, std::size_t index, const CardPort& port);

struct DeviceModel {
  std::string key;           // e.g. "router-2g"; saved as the device's model
  std::string display_name;  // e.g. "Router — 2× GE, 2 card slots"
  std::string model_name;    // e.g. "1941"
  DeviceKind kind = DeviceKind::Pc;
  bool auto_mdix = false;       // copper links come up with either copper cable kind
  std::vector<PortSpec> ports;  // fixed ports, console ports last
  std::vector<SlotSpec> slots;

  // The model with this key, or nullptr.
  static const DeviceModel* by_key(std::string_view key);
  bool operator==(const DeviceModel&) const = default;
};

// The 38 models in catalogue order. Built once; later calls return the same list.
const std::vector<DeviceModel>& device_catalogue();
inline const std::vector<DeviceModel>& all_models() { return device_catalogue(); }

// As DeviceModel::by_key, with an error text naming the key (a saved workspace can name
// a model the catalogue lacks).
Result<const DeviceModel*> find_model(std::string_view key);

// The operating-system image of a switch, multilayer-switch or router model:
// "qmx-" + key + ".bin", sized by the model's kind.
std::string ios_image_name(const DeviceModel& model);
std::uint64_t ios_image_size(const DeviceModel& model);

}  // namespace qmx
