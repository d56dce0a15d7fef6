/*
 * Holds the fixed table of device models and answers lookups in it. Small port rules append to a
 * port list and slot helpers append to a slot list; build_catalogue joins them model by model and
 * hands copies to the builder, whose list device_catalogue keeps for the whole process. Lookups by
 * key scan that list and return pointers into it. Ports that come from a card are named
 * separately, by module_port_spec, from the slot's numbering and the port's index on the card. The
 * image name and size are worked out from a model on each call.
 */
#include "sim/devices/catalogue.h"

#include <algorithm>
#include <utility>

namespace qmx {

PortSpec new_port_spec(IfKind kind, std::vector<std::uint16_t> path, Medium medium) {
  return PortSpec{FixedOrigin{}, kind, std::move(path), medium};
}

// A linear scan of a short list; a slot with an empty list takes no card.
bool SlotSpec::accepts_module(std::string_view id) const {
  return std::find(accepts.begin(), accepts.end(), id) != accepts.end();
}

// The card's port supplies only kind and medium; the numbers come from the slot. With prefix {0,
// 1}, first number 0 and index 1 the path is {0, 1, 1}; with prefix {3}, first number 1 and index
// 0 it is {3, 1}. Nothing here checks that the card fits the slot or that `port` is its index-th
// port, so the caller must pass matching values.
PortSpec module_port_spec(const SlotSpec& spec, std::size_t slot, std::size_t index, const CardPort& port) {
  std::vector<std::uint16_t> path = spec.prefix;
  // Cards carry at most a handful of ports, so the number stays far below the 16-bit limit.
  path.push_back(static_cast<std::uint16_t>(spec.first_number + index));
  // The origin keeps the slot's position in the model's list, which can differ from the number in
  // the path: on "router-2fe-4s" position 4 has prefix {1}.
  return PortSpec{ModuleOrigin{slot, index}, port.kind, std::move(path), port.medium};
}

namespace {

using Path = std::vector<std::uint16_t>;
using Ports = std::vector<PortSpec>;
using Slots = std::vector<SlotSpec>;

// The port-list rules of the catalogue. Each appends to `out` so that a model's
// fixed ports are the rules' lists joined in order.

// prefix + [i] for i from first to last inclusive.
void copper_range(Ports& out, IfKind kind, const Path& prefix, std::uint16_t first, std::uint16_t last) {
  // The counter is wider than the 16-bit bounds, so a `last` of 65535 still ends the loop instead
  // of wrapping to 0. A `first` above `last` adds nothing.
  for (unsigned i = first; i <= last; ++i) {
    // A fresh copy for each port, since it is moved into the port below.
    Path p = prefix;
    p.push_back(static_cast<std::uint16_t>(i));
    out.push_back(new_port_spec(kind, std::move(p), Medium::Copper));
  }
}

// kind [i] for i from start up to but excluding end.
void numbered_ports(Ports& out, IfKind kind, Medium medium, std::uint16_t start, std::uint16_t end) {
  for (unsigned i = start; i < end; ++i)
    out.push_back(new_port_spec(kind, {static_cast<std::uint16_t>(i)}, medium));
}

void hub_ports(Ports& out, std::uint16_t start, std::uint16_t end) {
  // The end is excluded here too: 0, 6 gives ports 0 to 5.
  numbered_ports(out, IfKind::Port, Medium::Copper, start, end);
}

void radio_ports(Ports& out) {
  // Sixteen radio ports with paths {0, 1} to {0, 16}.
  for (std::uint16_t i = 1; i <= 16; ++i)
    out.push_back(new_port_spec(IfKind::Wireless, {0, i}, Medium::Radio));
}

void fibre_uplinks(Ports& out, std::uint16_t first, std::uint16_t last) {
  for (unsigned i = first; i <= last; ++i) {
    out.push_back(
        new_port_spec(IfKind::GigabitEthernet, {1, 1, static_cast<std::uint16_t>(i)}, Medium::Fibre));
  }
}

// The path is empty, so the port has no number. Models call this after their other port rules,
// which keeps console ports last.
void console(Ports& out) { out.push_back(new_port_spec(IfKind::Console, {}, Medium::Console)); }

void rs232(Ports& out) { out.push_back(new_port_spec(IfKind::Rs232, {}, Medium::Rs232)); }

// Takes the first number before the card list, the reverse of the member order in SlotSpec.
SlotSpec slot(Path prefix, std::uint16_t first_number, std::vector<std::string> accepts) {
  return SlotSpec{std::move(prefix), std::move(accepts), first_number};
}

// Slots [0, n] for n from first to last inclusive, numbering card ports from 0.
void card_slots(Slots& out, std::uint16_t first, std::uint16_t last,
                const std::vector<std::string>& accepts) {
  for (unsigned n = first; n <= last; ++n)
    out.push_back(slot({0, static_cast<std::uint16_t>(n)}, 0, accepts));
}

// Ten single-port bays [n] for n = 0 to 9.
void bays(Slots& out, std::uint16_t first_number, const std::vector<std::string>& accepts) {
  for (std::uint16_t n = 0; n <= 9; ++n) out.push_back(slot({n}, first_number, accepts));
}

// A scoped enum rather than a bool, so no other value converts to it silently in the long argument
// lists below.
enum class AutoMdix { No, Yes };

struct Builder {
  std::vector<DeviceModel> models;

  // The lists are taken by value, so a caller can clear or reuse its own after the call. Keys are
  // not checked for duplicates; a lookup would find the first.
  void add(std::string key, std::string display, std::string model_name, DeviceKind kind, AutoMdix mdix,
           Ports ports, Slots slots = {}) {
    models.push_back(DeviceModel{std::move(key), std::move(display), std::move(model_name), kind,
                                 mdix == AutoMdix::Yes, std::move(ports), std::move(slots)});
  }
};

// The order of the add calls is the catalogue order.
std::vector<DeviceModel> build_catalogue() {
  using K = DeviceKind;
  using I = IfKind;
  constexpr AutoMdix no = AutoMdix::No;
  constexpr AutoMdix yes = AutoMdix::Yes;
  Builder b;

  // With an empty prefix the card's first port gets the path {0}.
  const Slots host_slot = {slot({}, 0, {"host-fe", "host-ge", "host-wifi"})};
  const Slots iot_slot = {slot({}, 0, {"host-fe", "host-wifi"})};
  const std::vector<std::string> wan_cards = {"serial-2", "serial-1", "fe-2"};
  const std::vector<std::string> bay_cards = {"serial-2", "ge-sfp-1", "ge-1"};

  // Scratch list shared by many models below; it must be cleared or assigned before a new port
  // set, or the earlier ports would carry over.
  Ports p;

  p.clear();
  rs232(p);
  b.add("pc", "Desktop PC", "PC-QM", K::Pc, no, p, host_slot);
  b.add("laptop", "Laptop", "Laptop-QM", K::Laptop, no, p, host_slot);

  p.clear();
  copper_range(p, I::FastEthernet, {}, 0, 0);
  b.add("server", "Server", "Server-QM", K::Server, no, p);

  const Ports one_radio = {new_port_spec(I::Wireless, {0}, Medium::Radio)};
  b.add("tablet", "Tablet (Wi-Fi)", "TabletPC-QM", K::Tablet, no, one_radio);
  b.add("smartphone", "Smartphone (Wi-Fi)", "SMARTPHONE-QM", K::Smartphone, no, one_radio);

  p.clear();
  hub_ports(p, 0, 6);
  b.add("hub", "6-port Hub", "Hub-QM", K::Hub, no, p);

  // No fixed ports at all: such a device gets its ports only from the card in its slot.
  b.add("iot-lamp", "Smart Lamp", "Light", K::Iot, no, {}, iot_slot);
  b.add("iot-fan", "Ceiling Fan", "Ceiling Fan", K::Iot, no, {}, iot_slot);
  b.add("iot-door", "Smart Door", "Door", K::Iot, no, {}, iot_slot);
  b.add("iot-window", "Smart Window", "Window", K::Iot, no, {}, iot_slot);
  b.add("iot-siren", "Siren", "Siren", K::Iot, no, {}, iot_slot);
  b.add("iot-sprinkler", "Lawn Sprinkler", "Lawn Sprinkler", K::Iot, no, {}, iot_slot);
  b.add("iot-motion", "Motion Sensor", "Motion Detector", K::Iot, no, {}, iot_slot);
  b.add("iot-temperature", "Temperature Sensor", "Temperature Monitor", K::Iot, no, {}, iot_slot);
  b.add("iot-smoke", "Smoke Detector", "Smoke Detector", K::Iot, no, {}, iot_slot);

  p.clear();
  hub_ports(p, 0, 1);
  radio_ports(p);
  b.add("ap", "Access Point — 1 Ethernet port + radio", "AccessPoint-QM", K::AccessPoint, yes, p);

  p.clear();
  copper_range(p, I::GigabitEthernet, {}, 0, 0);
  radio_ports(p);
  b.add("lap", "Lightweight Access Point — joins a controller", "LAP-QM", K::AccessPoint, yes, p);

  p.clear();
  p.push_back(new_port_spec(I::Internet, {}, Medium::Copper));
  copper_range(p, I::Ethernet, {}, 1, 4);
  radio_ports(p);
  b.add("home-router", "Home Wireless Router — Internet + 4 LAN ports + radio", "WRT300N", K::WirelessRouter,
        yes, p);

  p.clear();
  copper_range(p, I::GigabitEthernet, {1}, 1, 8);
  console(p);
  b.add("firewall", "Firewall — 8× GE", "ASA 5506-X", K::Firewall, yes, p);

  p = {new_port_spec(I::Port, {0}, Medium::Phone), new_port_spec(I::Port, {1}, Medium::Copper)};
  b.add("dsl-modem", "DSL Modem — phone line + Ethernet", "DSL-Modem-QM", K::Modem, yes, p);

  p = {new_port_spec(I::Port, {0}, Medium::Coaxial), new_port_spec(I::Port, {1}, Medium::Copper)};
  b.add("cable-modem", "Cable Modem — coaxial + Ethernet", "Cable-Modem-QM", K::Modem, yes, p);

  p.clear();
  // The end is excluded here (ports 0 and 1) but included in copper_range below (ports 0 to 3).
  numbered_ports(p, I::Modem, Medium::Phone, 0, 2);
  numbered_ports(p, I::Coaxial, Medium::Coaxial, 0, 2);
  copper_range(p, I::Ethernet, {}, 0, 3);
  b.add("cloud", "WAN Cloud — 2 DSL, 2 cable, 4 Ethernet", "Cloud-QM", K::Cloud, yes, p);

  p.clear();
  copper_range(p, I::GigabitEthernet, {}, 1, 1);
  b.add("wlc", "Wireless LAN Controller — 1 management port", "WLC-2504", K::WirelessController, yes, p);

  p.clear();
  copper_range(p, I::FastEthernet, {0}, 1, 24);
  console(p);
  b.add("switch-24fe", "Access Switch — 24× FE", "2950-24", K::Switch, no, p);

  p.clear();
  copper_range(p, I::FastEthernet, {0}, 1, 24);
  copper_range(p, I::GigabitEthernet, {0}, 1, 2);
  console(p);
  b.add("switch-24", "Access Switch — 24× FE + 2× GE", "2960-24TT", K::Switch, no, p);
  // Same port list as the model above, so `p` is deliberately not cleared between the two.
  b.add("l3switch-24fe", "Multilayer Switch — 24× FE + 2× GE", "3560-24PS", K::L3Switch, no, p);

  p.clear();
  copper_range(p, I::GigabitEthernet, {1, 0}, 1, 24);
  fibre_uplinks(p, 1, 4);
  console(p);
  b.add("l3switch-24", "Multilayer Switch — 24× GE + 4× SFP", "3650-24PS", K::L3Switch, yes, p);

  Ports console_only;
  console(console_only);

  Slots s;
  // Card ports count from 1 here, giving {0, 1} to {9, 1}; the modular router's bays count from 0.
  bays(s, 1, {"fe-1", "fe-fibre-1", "ge-1", "ge-sfp-1"});
  b.add("switch-modular", "Modular Switch — 10 single-port bays", "Switch-QM", K::Switch, no, console_only,
        s);

  // A card in the first slot is numbered from {0, 0}, as the fixed FastEthernet ports are, so only
  // the interface kind can tell such names apart.
  const Slots wic_slots = {slot({0}, 0, {"serial-2", "serial-1"}), slot({1}, 0, {"fe-1", "fe-2"})};
  p.clear();
  copper_range(p, I::FastEthernet, {0}, 0, 0);
  console(p);
  b.add("router-1fe-wic", "Router — 1× FE, WIC + network module slots", "2620XM", K::Router, no, p,
        wic_slots);

  Ports two_fe;
  copper_range(two_fe, I::FastEthernet, {0}, 0, 1);
  console(two_fe);
  b.add("router-2fe-wic", "Router — 2× FE, WIC + network module slots", "2621XM", K::Router, no, two_fe,
        wic_slots);

  s.clear();
  card_slots(s, 0, 1, wan_cards);
  b.add("router-2fe", "Router — 2× FE, 2 card slots", "1841", K::Router, no, two_fe, s);

  s.clear();
  card_slots(s, 0, 3, wan_cards);
  // The fifth slot, at position 4, but its card ports are numbered {1, 0} and up.
  s.push_back(slot({1}, 0, {"fe-1", "fe-2"}));
  b.add("router-2fe-4s", "Router — 2× FE, 4 card slots + network module slot", "2811", K::Router, no, two_fe,
        s);

  Ports two_ge;
  copper_range(two_ge, I::GigabitEthernet, {0}, 0, 1);
  console(two_ge);
  s.clear();
  card_slots(s, 0, 1, wan_cards);
  b.add("router-2g", "Router — 2× GE, 2 card slots", "1941", K::Router, no, two_ge, s);

  Slots four_slots;
  card_slots(four_slots, 0, 3, wan_cards);
  b.add("router-2g-4s", "Router — 2× GE, 4 card slots", "2901", K::Router, no, two_ge, four_slots);

  p.clear();
  copper_range(p, I::GigabitEthernet, {0}, 0, 2);
  console(p);
  b.add("router-3g-4s", "Router — 3× GE, 4 card slots", "2911", K::Router, no, p, four_slots);

  Slots bay_slots;
  // Bays start at 1 because the fixed ports already use the prefix {0, 0}; a card's first port in
  // the first bay is {0, 1, 0}, though that bay is slot 0.
  card_slots(bay_slots, 1, 2, bay_cards);
  p.clear();
  copper_range(p, I::GigabitEthernet, {0, 0}, 0, 1);
  console(p);
  b.add("router-2g-bay", "Router — 2× GE, 2 module bays", "ISR4321", K::Router, yes, p, bay_slots);

  p.clear();
  copper_range(p, I::GigabitEthernet, {0, 0}, 0, 2);
  console(p);
  b.add("router-3g", "Router — 3× GE, 2 module bays", "ISR4331", K::Router, yes, p, bay_slots);

  s.clear();
  bays(s, 0, {"fe-1", "fe-fibre-1", "ge-1", "ge-sfp-1", "serial-1"});
  b.add("router-modular", "Modular Router — 10 single-port bays", "Router-QM", K::Router, no, console_only,
        s);

  // A member of a local object is not moved on return by itself; without the explicit move the
  // whole list would be copied.
  return std::move(b.models);
}

}  // namespace

const std::vector<DeviceModel>& device_catalogue() {
  // A function-local static: built on first use, exactly once, and kept for the
  // life of the process.
  static const std::vector<DeviceModel> models = build_catalogue();
  // The list is const and never resized, so references and pointers into it stay valid once handed
  // out.
  return models;
}

const DeviceModel* DeviceModel::by_key(std::string_view key) {
  for (const DeviceModel& m : device_catalogue()) {
    // The loop variable must stay a reference: the address returned is that of the stored model,
    // not of a copy.
    if (m.key == key) return &m;
  }
  return nullptr;
}

Result<const DeviceModel*> find_model(std::string_view key) {
  // A successful result never holds a null pointer; an unknown or empty key gives the error below.
  if (const DeviceModel* m = DeviceModel::by_key(key)) return m;
  return Result<const DeviceModel*>::err("unknown device model \"" + std::string(key) + "\"");
}

// "router-2g" gives "qmx-router-2g.bin". The kind is not checked, so any model gets a name.
std::string ios_image_name(const DeviceModel& model) { return "qmx-" + model.key + ".bin"; }

std::uint64_t ios_image_size(const DeviceModel& model) {
  switch (model.kind) {
    case DeviceKind::Router:
      return 33591768;
    case DeviceKind::L3Switch:
      return 16384000;
    // Switches land here, and so does every kind without a case of its own; a caller that cares
    // must check the kind first.
    default:
      return 4414921;
  }
}

}  // namespace qmx
