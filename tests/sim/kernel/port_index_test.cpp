#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/devices/palette.h"
#include "sim/kernel/medium.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

// Compares what the port index keeps of a device with its ports as they are.
void expect_index_matches(World& w, DeviceKey dev, const std::string& what) {
  SCOPED_TRACE(what);
  const std::vector<Port>& ports = w.device(dev).ports;
  const PortIndex::View view = w.port_index.view(dev, ports);
  std::vector<uint32_t> cabled;
  std::vector<int32_t> positions;
  int32_t network = 0;
  for (std::size_t p = 0; p < ports.size(); ++p) {
    const bool is_network = is_network_medium(ports[p].medium);
    if (ports[p].link) {
      cabled.push_back(static_cast<uint32_t>(p));
      positions.push_back(is_network ? network : -1);
    }
    if (is_network) network += 1;
    EXPECT_EQ(view.short_name(p), ports[p].name.short_text()) << "port " << p;
  }
  EXPECT_EQ(std::vector<uint32_t>(view.cabled().begin(), view.cabled().end()), cabled);
  EXPECT_EQ(std::vector<int32_t>(view.cabled_network_positions().begin(), view.cabled_network_positions().end()),
            positions);
  EXPECT_EQ(view.network_port_count(), static_cast<std::size_t>(network));
  for (std::size_t i = 0; i < cabled.size(); ++i) EXPECT_EQ(view.trunk_memo(i), 0u) << "cabled port " << i;
}

// Every palette device, bare and with some of its ports cabled to a twin,
// then with a cable taken away and in a copy of the world: a host's few
// ports are kept inside the index's entry, a switch's or router's in a
// block of their own, and both read back as the ports are.
TEST(PortIndex, EveryDeviceReadsBackItsPortsAsCablingChanges) {
  for (const PaletteEntry& entry : all_palette_entries()) {
    World w = World::create();
    const Result<DeviceKey> a = w.add_device(entry.id, 0, 0);
    const Result<DeviceKey> b = w.add_device(entry.id, 0, 0);
    ASSERT_TRUE(a && b) << entry.id;
    expect_index_matches(w, *a, entry.id + ", bare");

    std::vector<LinkKey> made;
    const std::size_t count = w.device(*a).ports.size();
    for (std::size_t p = 0; p < count; p += 3) {
      const std::optional<CableKind> cable = w.auto_cable({*a, p}, {*b, p});
      if (!cable) continue;
      const auto link = w.connect({*a, p}, {*b, p}, *cable);
      if (const LinkKey* key = std::get_if<LinkKey>(&link)) made.push_back(*key);
    }
    expect_index_matches(w, *a, entry.id + ", cabled");
    expect_index_matches(w, *b, entry.id + ", cabled twin");

    if (!made.empty()) {
      w.disconnect(made.front());
      expect_index_matches(w, *a, entry.id + ", one cable taken away");
    }
    World copy = w;
    expect_index_matches(copy, *b, entry.id + ", in a copy");
    expect_index_matches(w, *b, entry.id + ", the original after the copy");
  }
}

}  // namespace
}  // namespace qmx
