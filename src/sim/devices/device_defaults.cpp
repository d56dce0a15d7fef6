#include "sim/devices/device_defaults.h"


#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "sim/devices/device.h"
#include "sim/iot/iot.h"

namespace qmx {

std::string serial_text(uint32_t serial) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "QMX%08X", static_cast<unsigned>(serial));
  return buf;
}

MacAddr base_mac_for_serial(uint32_t serial) {
  const uint64_t h = uint64_t{serial} * 0x9e3779b97f4a7c15ull;
  MacAddr mac;
  mac.bytes = {0x00,
               static_cast<uint8_t>((h >> 56) & 0xFC),
               static_cast<uint8_t>(h >> 48),
               static_cast<uint8_t>(h >> 40),
               static_cast<uint8_t>(h >> 32),
               0x00};
  return mac;
}

MacAddr mac_plus(const MacAddr& base, uint64_t offset) {
  uint64_t v = 0;
  for (uint8_t b : base.bytes) v = (v << 8) | b;
  v = (v + offset) & 0xFFFF'FFFF'FFFFull;
  MacAddr out;
  for (int i = 5; i >= 0; --i) {
    out.bytes[static_cast<std::size_t>(i)] = static_cast<uint8_t>(v);
    v >>= 8;
  }
  return out;
}

std::string_view device_name_prefix(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::Pc:
      return "PC";
    case DeviceKind::Laptop:
      return "Laptop";
    case DeviceKind::Server:
      return "Server";
    case DeviceKind::Hub:
      return "Hub";
    case DeviceKind::Switch:
      return "Switch";
    case DeviceKind::L3Switch:
      return "MLSwitch";
    case DeviceKind::Router:
      return "Router";
    case DeviceKind::Tablet:
      return "Tablet";
    case DeviceKind::Smartphone:
      return "Smartphone";
    case DeviceKind::AccessPoint:
      return "AccessPoint";
    case DeviceKind::WirelessRouter:
      return "WirelessRouter";
    case DeviceKind::WirelessController:
      return "WLC";
    case DeviceKind::Modem:
      return "Modem";
    case DeviceKind::Cloud:
      return "Cloud";
    case DeviceKind::Firewall:
      return "Firewall";
    case DeviceKind::Iot:
      return "IoT";
  }
  return "Device";
}

std::optional<ThingType> iot_thing_index(std::string_view model_key) {
  constexpr std::string_view kStem = "iot-";
  if (!model_key.starts_with(kStem)) return std::nullopt;
  const std::string_view rest = model_key.substr(kStem.size());
  for (const ThingTypeInfo& t : thing_catalogue())
    if (t.model_key == rest) return t.type;
  return std::nullopt;
}

std::string_view thing_name_prefix(ThingType thing) { return thing_type_info(thing).prefix; }

std::vector<int32_t> thing_default_state(ThingType thing) { return thing_defaults(thing); }

FileData ios_image_file(const DeviceModel& model) {
  return FileData::sized(ios_image_name(model), ios_image_size(model));
}

bool kind_has_ios_image(DeviceKind kind) {
  return kind == DeviceKind::Switch || kind == DeviceKind::L3Switch || kind == DeviceKind::Router;
}

Services device_default_services() {
  Services s;
  s.http_on = true;
  s.pages = {WebPage{"index.html",
                     "<html><body><h1>Welcome</h1><p>This page is served by a simulated web "
                     "server.</p></body></html>"}};
  return s;
}

// --- Layer-3 interface lookups ---

std::optional<std::size_t> find_interface(const IpStack& stack, const IfName& name) {
  for (std::size_t i = 0; i < stack.ifaces.size(); ++i)
    if (stack.ifaces[i].name == name) return i;
  return std::nullopt;
}

std::optional<std::size_t> interface_for_port(const IpStack& stack, std::size_t port) {
  for (std::size_t i = 0; i < stack.ifaces.size(); ++i) {
    const auto* p = std::get_if<bind::Port>(&stack.ifaces[i].bind);
    if (p && p->port == port) return i;
  }
  return std::nullopt;
}

namespace {

L3If new_interface(IfName name, Bind bind, const MacAddr& mac, bool admin_up) {
  L3If iface;
  iface.name = std::move(name);
  iface.bind = bind;
  iface.mac = mac;
  iface.admin_up = admin_up;
  iface.ospf.hello = 10;
  iface.ospf.dead = 40;
  return iface;
}

}  // namespace

std::size_t add_interface(IpStack& stack, IfName name, std::size_t port, const MacAddr& mac) {
  stack.ifaces.push_back(new_interface(std::move(name), bind::Port{port}, mac, true));
  return stack.ifaces.size() - 1;
}

std::optional<std::size_t> find_vlan_interface(const IpStack& stack, uint16_t vlan) {
  for (std::size_t i = 0; i < stack.ifaces.size(); ++i) {
    const auto* s = std::get_if<bind::Svi>(&stack.ifaces[i].bind);
    if (s && s->vlan == vlan) return i;
  }
  return std::nullopt;
}

std::size_t ensure_vlan_interface(IpStack& stack, uint16_t vlan, const MacAddr& mac) {
  if (auto found = find_vlan_interface(stack, vlan)) return *found;
  stack.ifaces.push_back(new_interface(IfName::make(IfKind::Vlan, {vlan}), bind::Svi{vlan}, mac, vlan != 1));
  return stack.ifaces.size() - 1;
}

// --- Device lookups ---

const DeviceModel* Device::catalogue_model() const { return DeviceModel::by_key(model); }

std::optional<std::size_t> Device::find_port(const IfName& name) const {
  for (std::size_t i = 0; i < ports.size(); ++i)
    if (ports[i].name == name) return i;
  return std::nullopt;
}

std::optional<std::size_t> Device::find_port_by_text(std::string_view text) const {
  const auto name = IfName::parse(text);
  if (!name) return std::nullopt;
  return find_port(*name);
}

std::optional<std::size_t> Device::first_network_port() const {
  for (std::size_t i = 0; i < ports.size(); ++i)
    if (ports[i].medium != Medium::Console && ports[i].medium != Medium::Rs232) return i;
  return std::nullopt;
}

// --- Defaults by kind ---

namespace {

// Every port of the given media gets a routed interface, in port order.
IpStack routed_stack(const Device& d, bool (*takes)(Medium)) {
  IpStack ip;
  ip.ip_routing = true;
  for (std::size_t p = 0; p < d.ports.size(); ++p)
    if (takes(d.ports[p].medium)) add_interface(ip, d.ports[p].name, p, d.ports[p].mac);
  return ip;
}

// A host stack with one interface for the first port: the network adapter,
// because console ports come last.
IpStack host_stack(const Device& d) {
  IpStack ip;
  ip.host = true;
  if (!d.ports.empty()) add_interface(ip, d.ports[0].name, 0, d.ports[0].mac);
  return ip;
}

}  // namespace

void Device::apply_defaults() {
  switch (kind) {
    case DeviceKind::Switch:
    case DeviceKind::L3Switch:
      ios.hostname = "Switch";
      break;
    case DeviceKind::Router:
      ios.hostname = "Router";
      break;
    case DeviceKind::Firewall:
      ios.hostname = "firewall";
      break;
    default:
      ios.hostname.clear();
      break;
  }
  ios.vty_count = kind == DeviceKind::Router ? 5 : 16;
  ios.domain_lookup = true;
  ios.cdp_run = true;
  ios.vty.login = LoginMode::Line;

  switch (kind) {
    case DeviceKind::Pc:
    case DeviceKind::Laptop:
    case DeviceKind::Server:
    case DeviceKind::Tablet:
    case DeviceKind::Smartphone:
    case DeviceKind::Iot:
      l3 = host_stack(*this);
      if (kind != DeviceKind::Server) wireless.station = Station{};
      if (kind == DeviceKind::Iot) {
        if (auto thing = iot_thing_index(model)) {
          IotThing t;
          t.thing = *thing;
          t.state = thing_default_state(*thing);
          iot = std::move(t);
        }
      }
      return;
    case DeviceKind::Switch:
    case DeviceKind::L3Switch: {
      l2 = SwitchFabric{};
      IpStack ip;
      ip.ip_routing = false;
      ensure_vlan_interface(ip, 1, base_mac);
      l3 = std::move(ip);
      return;
    }
    case DeviceKind::Router:
      l3 = routed_stack(*this, [](Medium m) { return m < Medium::Console; });
      return;
    case DeviceKind::Firewall:
      l3 = routed_stack(*this, [](Medium m) { return m < Medium::Serial; });
      return;
    case DeviceKind::AccessPoint:
    case DeviceKind::WirelessRouter: {
      SwitchFabric fabric;
      fabric.stp.enabled = false;
      l2 = std::move(fabric);
      for (Port& p : ports) {
        p.l2.mode = SwitchportMode::Access;
        p.l2.portfast = true;
      }
      wireless.ap = ApRadio{};
      if (kind == DeviceKind::WirelessRouter) {
        wireless.home = HomeSettings{};
        return;
      }
      IpStack ip;
      const std::size_t vlan1 = ensure_vlan_interface(ip, 1, base_mac);
      ip.ifaces[vlan1].admin_up = true;
      if (model == "lap") {
        ip.ifaces[vlan1].dhcp = true;
        wireless.lap = Lap{};
      }
      l3 = std::move(ip);
      return;
    }
    case DeviceKind::WirelessController:
      l3 = host_stack(*this);
      wireless.controller = Controller{};
      return;
    case DeviceKind::Hub:
    case DeviceKind::Modem:
    case DeviceKind::Cloud:
      return;
  }
}

}  // namespace qmx
