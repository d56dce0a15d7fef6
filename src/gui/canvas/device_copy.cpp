#include "gui/canvas/device_copy.h"

#include <utility>
#include <vector>

#include "sim/palette.h"

namespace qmx {

DeviceSnapshot snapshot_device(const World& world, DeviceKey key) {
  return DeviceSnapshot{world.device(key)};
}

bool kind_reloads_config(DeviceKind kind) {
  return kind == DeviceKind::Switch || kind == DeviceKind::L3Switch || kind == DeviceKind::Router ||
         kind == DeviceKind::Firewall;
}

std::optional<DeviceKey> paste_device(const DeviceSnapshot& snap, World& world, float x, float y) {
  const Device& src = snap.device;
  const PaletteEntry* entry = palette_entry(src.model, src.modules);
  Result<DeviceKey> fresh =
      world.add_device(entry ? std::string_view(entry->id) : std::string_view(src.model), x, y);
  if (!fresh) return std::nullopt;
  // The new device only lends its identity: name, serial and addresses.
  Device made = world.device(*fresh);
  world.remove_device(*fresh);

  Device d = src;
  std::vector<std::pair<MacAddr, MacAddr>> macs{{src.base_mac, made.base_mac}};
  for (std::size_t i = 0; i < d.ports.size() && i < made.ports.size(); ++i)
    macs.emplace_back(d.ports[i].mac, made.ports[i].mac);
  auto renew = [&](MacAddr& m) {
    for (const auto& [from, to] : macs)
      if (m == from) {
        m = to;
        return;
      }
  };
  for (Port& p : d.ports) renew(p.mac);
  if (d.l3)
    for (L3If& i : d.l3->ifaces) renew(i.mac);
  d.name = made.name;
  d.serial = made.serial;
  d.base_mac = made.base_mac;
  d.canvas = CanvasPos{x, y};
  d.phys_pos.reset();  // a free spot of its place, not on top of the original
  return world.insert_device(std::move(d));
}

std::optional<DeviceKey> duplicate_device(World& world, DeviceKey key, float x, float y) {
  if (!world.devices.contains(key)) return std::nullopt;
  return paste_device(snapshot_device(world, key), world, x, y);
}

}  // namespace qmx
