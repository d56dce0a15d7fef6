// Small builders for world tests: devices made directly from a kind, a model
// key and a port list, without the catalogue's creation path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/kernel/world.h"

namespace qmx::test {

// Builds bare devices for world tests and puts them straight into the world's device table. The
// port helpers feed a device description, which one common function turns into a device; the PC,
// switch and router builders are presets of it. Tests keep the returned key, add what they need
// and can then run the event queue empty.
inline Port make_port(IfKind kind, std::vector<uint16_t> path, Medium medium) {
  Port p;
  p.name = IfName::make(kind, std::move(path));
  p.medium = medium;
  return p;
}

// Ports are numbered 0/0 to 0/(n-1), so a port's index equals its last number; zero gives an empty
// list.
inline std::vector<Port> copper_ports(int n) {
  std::vector<Port> out;
  for (int i = 0; i < n; ++i)
    out.push_back(make_port(IfKind::FastEthernet, {0, static_cast<uint16_t>(i)}, Medium::Copper));
  return out;
}

// The presets below fill this by position, so the order of the fields must not change.
struct DeviceSpec {
  DeviceKind kind = DeviceKind::Pc;
  std::string model = "pc";
  std::vector<Port> ports = copper_ports(1);
  bool ip = false;
  bool l2 = false;
};

inline DeviceKey add_device(World& w, std::string name, DeviceSpec spec) {
  Device d;
  d.name = std::move(name);
  d.kind = spec.kind;
  d.model = std::move(spec.model);
  d.ports = std::move(spec.ports);
  // The flags decide whether a stack or switch fabric exists at all; it starts with default
  // contents.
  if (spec.ip) d.l3 = IpStack{};
  if (spec.l2) d.l2 = SwitchFabric{};
  return w.devices.insert(std::move(d));
}

inline DeviceKey add_pc(World& w, std::string name) {
  return add_device(w, std::move(name), {DeviceKind::Pc, "pc", copper_ports(1), true, false});
}
inline DeviceKey add_switch(World& w, std::string name) {
  return add_device(w, std::move(name), {DeviceKind::Switch, "switch-24", copper_ports(4), false, true});
}
inline DeviceKey add_router(World& w, std::string name, std::string model = "router-2g") {
  std::vector<Port> ports = copper_ports(2);
  // Serial 0/0/0 lands at index 2 and the console at index 3, after the two copper ports.
  ports.push_back(make_port(IfKind::Serial, {0, 0, 0}, Medium::Serial));
  ports.push_back(make_port(IfKind::Console, {}, Medium::Console));
  return add_device(w, std::move(name), {DeviceKind::Router, std::move(model), std::move(ports), true, false});
}

inline Frame test_frame() {
  Frame f;
  f.payload = ArpPacket{};
  return f;
}

// Runs every queued event, however far in the future.
inline void drain(World& w, size_t limit = 1'000'000) {
  // The loop stops when no event is left. The limit ends it too, for worlds whose timers keep
  // queuing new events.
  for (size_t i = 0; i < limit && w.step(); ++i) {
  }
}

}  // namespace qmx::test
