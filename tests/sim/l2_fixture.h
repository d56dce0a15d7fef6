// Worlds for the layer-2 tests: devices made through the palette, cabled with
// the cable the GUI would pick, and frames started straight from a host port.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "sim/kernel/world.h"
#include "sim/trace_notes.h"

namespace qmx::test {

inline constexpr MacAddr kBroadcast{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};

struct L2World {
  World w = World::create();

  explicit L2World(bool fast_stp = true) { w.settings.fast_stp = fast_stp; }

  DeviceKey add(std::string_view templ) {
    auto key = w.add_device(templ, 0, 0);
    EXPECT_TRUE(key.ok()) << templ;
    // Everything stands in one spot, so no cable is ever too long.
    w.device(*key).phys_pos = Point{10, 10};
    return *key;
  }

  LinkKey link(DeviceKey a, std::size_t pa, DeviceKey b, std::size_t pb) {
    auto cable = w.auto_cable({a, pa}, {b, pb});
    EXPECT_TRUE(cable.has_value());
    auto result = w.connect({a, pa}, {b, pb}, cable.value_or(CableKind{cable::Cross{}}));
    EXPECT_TRUE(std::holds_alternative<LinkKey>(result));
    return std::get<LinkKey>(result);
  }

  void run_for(uint64_t us) { w.advance(us); }
  void run_seconds(uint64_t s) { w.advance(s * 1'000'000); }

  Frame frame_from(DeviceKey host, MacAddr dst, std::optional<uint16_t> tag = std::nullopt) const {
    Frame f;
    f.dst = dst;
    f.src = w.device(host).ports[0].mac;
    f.tag = tag;
    f.payload = ArpPacket{};
    return f;
  }

  // The host sends a frame from its first port and everything it causes
  // within 50 ms is run; returns the trace sequence number it started at.
  uint64_t send(DeviceKey host, Frame f, std::size_t port = 0) {
    const uint64_t from = w.trace.next_seq;
    w.transmit(host, port, std::move(f));
    w.advance(50'000);
    return from;
  }

  // The arrivals at the device from `from_seq` on.
  std::vector<TraceRecord> records_at(DeviceKey dev, uint64_t from_seq = 0, bool with_bpdus = false) const {
    std::vector<TraceRecord> out;
    for (const TraceRecord& r : w.trace.records) {
      if (r.seq < from_seq || r.device != dev || !r.from) continue;
      if (!with_bpdus && std::holds_alternative<Bpdu>(r.frame->payload)) continue;
      out.push_back(r);
    }
    return out;
  }

  std::size_t port_of(DeviceKey dev, std::string_view short_name) const {
    const Device& d = w.device(dev);
    for (std::size_t i = 0; i < d.ports.size(); ++i)
      if (d.ports[i].name.short_text() == short_name) return i;
    ADD_FAILURE() << "no port " << short_name;
    return 0;
  }

  // A port or switch to change straight, as a command would: the port index
  // is told, as a command's configuration change tells it.
  L2Port& l2(DeviceKey dev, std::size_t port) {
    w.port_index.changed();
    return w.device(dev).ports[port].l2;
  }
  SwitchFabric& fabric(DeviceKey dev) {
    w.port_index.changed();
    return *w.device(dev).l2;
  }
};

inline std::vector<std::string> note_texts(const TraceNotes& notes) {
  std::vector<std::string> out;
  for (const TraceNote& n : notes) out.emplace_back(n.text);
  return out;
}

inline std::string dropped_text(const TraceRecord& r) {
  if (const auto* d = std::get_if<outcome::Dropped>(&r.outcome)) return d->text;
  return {};
}

}  // namespace qmx::test
