#include "gui/canvas/edit_change.h"

namespace qmx {

DeviceKey remap_key(DeviceKey key, const KeyMap& map) {
  auto it = map.find(key);
  return it == map.end() ? key : it->second;
}

namespace {

void remap_links(std::vector<RecordedLink>& links, const KeyMap& map) {
  for (RecordedLink& l : links) {
    l.a.dev = remap_key(l.a.dev, map);
    l.b.dev = remap_key(l.b.dev, map);
  }
}

}  // namespace

void remap_keys(EditChange& c, const KeyMap& map) {
  if (map.empty()) return;
  std::visit(
      [&](auto& ch) {
        using T = std::decay_t<decltype(ch)>;
        if constexpr (std::is_same_v<T, change::AddedDevices>) {
          for (DeviceKey& k : ch.keys) k = remap_key(k, map);
        } else if constexpr (std::is_same_v<T, change::RemovedDevices>) {
          for (auto& [k, d] : ch.devices) k = remap_key(k, map);
          remap_links(ch.links, map);
        } else if constexpr (std::is_same_v<T, change::AddedLink> || std::is_same_v<T, change::RemovedLink>) {
          remap_links(ch.links, map);
        } else if constexpr (std::is_same_v<T, change::MovedDevices>) {
          for (DeviceMove& m : ch.moves) m.key = remap_key(m.key, map);
        } else if constexpr (std::is_same_v<T, change::Batch>) {
          for (EditChange& m : ch.members) remap_keys(m, map);
        }
      },
      c.v);
}

}  // namespace qmx
