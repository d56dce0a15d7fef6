// The device information summary behind the device tooltips, apart from
// drawing: its lines and its interface table, read from the world.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// One row of the interface table.
struct InfoRow {
  std::string name;
  std::string mac;                  // IOS form, aaaa.bbbb.cccc
  std::optional<std::string> vlan;  // only on devices with a switching part
  std::optional<std::size_t> l3;    // the layer-3 interface in the address cells
  bool up = false;
  bool operator==(const InfoRow&) const = default;
};
std::vector<InfoRow> device_info_rows(const World& world, DeviceKey dev);

// The label and value of every line above and below the table, in order;
// the table sits where the label is empty.
using InfoLine = std::pair<std::string, std::string>;
std::vector<InfoLine> device_info_lines(const World& world, DeviceKey dev,
                                        const std::map<std::string, std::string>& model_names);

// The header and cells of the table as shown.
std::vector<std::string> device_info_header(const World& world, DeviceKey dev, const std::vector<InfoRow>& rows);
std::vector<std::string> device_info_cells(const World& world, DeviceKey dev, const InfoRow& row, bool addresses);

}  // namespace qmx
