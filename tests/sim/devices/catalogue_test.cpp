/*
 * Checks the device catalogue against a table written out by hand, then the lookups, the numbering
 * of card ports, the operating system images and the names of device kinds and media. Each model's
 * ports and slots are flattened into one line of text, and the table builds its expected lines in
 * the same format, so a change to the text helpers must be matched in the table. Rows are compared
 * by position, which makes the catalogue's order part of what is tested. Adding or moving a model
 * therefore touches the table, the fixed model count and the index used in the lookup test, and
 * for a switch or router the image count too.
 */
#include "sim/devices/catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace qmx {
namespace {

// Short interface text (kind + path), written out here so that the test does
// not lean on the interface-name code.
std::string short_name(IfKind kind, const std::vector<std::uint16_t>& path) {
  // Indexed by the numeric value of the interface kind, so the entries must stand in the order of
  // the enumerators. The index isn't checked: a new kind needs its text here at the matching
  // place.
  static const char* const kShort[] = {"Et",    "Fa", "Gi", "Se",       "Vl",    "Lo",   "Port", "Con",
                                       "RS232", "Po", "Wl", "Internet", "Modem", "Coax", "Nu"};
  std::string s = kShort[static_cast<int>(kind)];
  // The slash goes only between numbers, never after the kind: Gi with path 1, 0, 5 gives
  // "Gi1/0/5", and an empty path leaves the kind alone, as in "Internet".
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i) s += '/';
    s += std::to_string(path[i]);
  }
  return s;
}

// Appends `item` to a space-separated list.
void join(std::string& list, const std::string& item) {
  // The space is added only before a second or later item, so a list has none at either end and
  // can be compared as a whole.
  if (!list.empty()) list += ' ';
  list += item;
}

// A port as "Gi0/0", with "(Medium)" added unless it is copper.
std::string port_text(const PortSpec& p) {
  std::string s = short_name(p.kind, p.path);
  if (p.medium != Medium::Copper) {
    s += '(';
    s += medium_name(p.medium);
    s += ')';
  }
  return s;
}

// Keeps the order of the ports, so a reordered port list fails the comparison. A model without
// fixed ports gives an empty string, which is what the table holds for the smart devices.
std::string ports_text(const std::vector<PortSpec>& ports) {
  std::string s;
  for (const PortSpec& p : ports) join(s, port_text(p));
  return s;
}

// A slot as "[0,1]/0:serial-2,serial-1".
std::string slot_text(const SlotSpec& slot) {
  // An empty prefix still prints its brackets, so the slot of a PC starts "[]/0:". The accepted
  // cards are listed in stored order, which makes that order part of the comparison.
  std::string s = "[";
  for (std::size_t i = 0; i < slot.prefix.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(slot.prefix[i]);
  }
  s += "]/";
  s += std::to_string(slot.first_number);
  s += ':';
  for (std::size_t i = 0; i < slot.accepts.size(); ++i) {
    if (i) s += ',';
    s += slot.accepts[i];
  }
  return s;
}

std::string slots_text(const std::vector<SlotSpec>& slots) {
  std::string s;
  for (const SlotSpec& sl : slots) join(s, slot_text(sl));
  return s;
}

// "Fa0/1 Fa0/2 ..." for first..last inclusive.
std::string seq(const std::string& prefix, int first, int last, const std::string& suffix = "") {
  // The suffix follows every number, so it must be spelled as the port text spells a medium: 1 to
  // 4 with "(Fibre)" gives "Gi1/1/1(Fibre)" up to "Gi1/1/4(Fibre)". If first is above last, the
  // result is empty.
  std::string s;
  for (int i = first; i <= last; ++i) join(s, prefix + std::to_string(i) + suffix);
  return s;
}

// Puts the running number in the middle of the text, for slots that differ only in the last number
// of their prefix. "[0," with 0 to 3 and "]/0:x" gives "[0,0]/0:x [0,1]/0:x [0,2]/0:x [0,3]/0:x".
std::string repeat_slots(const std::string& before, int first, int last, const std::string& after) {
  std::string s;
  for (int i = first; i <= last; ++i) join(s, before + std::to_string(i) + after);
  return s;
}

// What one catalogue entry should hold, with ports and slots already flattened to text. The rows
// are filled by position, so the order of the members must not change without the table.
struct ModelRow {
  std::string key, display, model_name;
  DeviceKind kind;
  bool mdix;
  std::string ports, slots;
};

// Builds the expected rows in catalogue order. Text shared by several models is made once at the
// top, so changing one of these strings changes the expectation for every model that uses it.
// Where a row joins pieces by hand it must add the space between them itself, since the helpers
// leave none at the ends.
std::vector<ModelRow> expected_models() {
  using K = DeviceKind;
  const std::string radio = seq("Wl0/", 1, 16, "(Radio)");
  const std::string host = "[]/0:host-fe,host-ge,host-wifi";
  const std::string iot = "[]/0:host-fe,host-wifi";
  const std::string wic = "[0]/0:serial-2,serial-1 [1]/0:fe-1,fe-2";
  const std::string two_cards = "[0,0]/0:serial-2,serial-1,fe-2 [0,1]/0:serial-2,serial-1,fe-2";
  const std::string four_cards = repeat_slots("[0,", 0, 3, "]/0:serial-2,serial-1,fe-2");
  const std::string bays = "[0,1]/0:serial-2,ge-sfp-1,ge-1 [0,2]/0:serial-2,ge-sfp-1,ge-1";
  const std::string fe24 = seq("Fa0/", 1, 24);
  return {
      {"pc", "Desktop PC", "PC-QM", K::Pc, false, "RS232(Rs232)", host},
      {"laptop", "Laptop", "Laptop-QM", K::Laptop, false, "RS232(Rs232)", host},
      {"server", "Server", "Server-QM", K::Server, false, "Fa0", ""},
      {"tablet", "Tablet (Wi-Fi)", "TabletPC-QM", K::Tablet, false, "Wl0(Radio)", ""},
      {"smartphone", "Smartphone (Wi-Fi)", "SMARTPHONE-QM", K::Smartphone, false, "Wl0(Radio)", ""},
      {"hub", "6-port Hub", "Hub-QM", K::Hub, false, "Port0 Port1 Port2 Port3 Port4 Port5", ""},
      {"iot-lamp", "Smart Lamp", "Light", K::Iot, false, "", iot},
      {"iot-fan", "Ceiling Fan", "Ceiling Fan", K::Iot, false, "", iot},
      {"iot-door", "Smart Door", "Door", K::Iot, false, "", iot},
      {"iot-window", "Smart Window", "Window", K::Iot, false, "", iot},
      {"iot-siren", "Siren", "Siren", K::Iot, false, "", iot},
      {"iot-sprinkler", "Lawn Sprinkler", "Lawn Sprinkler", K::Iot, false, "", iot},
      {"iot-motion", "Motion Sensor", "Motion Detector", K::Iot, false, "", iot},
      {"iot-temperature", "Temperature Sensor", "Temperature Monitor", K::Iot, false, "", iot},
      {"iot-smoke", "Smoke Detector", "Smoke Detector", K::Iot, false, "", iot},
      {"ap", "Access Point — 1 Ethernet port + radio", "AccessPoint-QM", K::AccessPoint, true,
       "Port0 " + radio, ""},
      {"lap", "Lightweight Access Point — joins a controller", "LAP-QM", K::AccessPoint, true, "Gi0 " + radio,
       ""},
      {"home-router", "Home Wireless Router — Internet + 4 LAN ports + radio", "WRT300N", K::WirelessRouter,
       true, "Internet Et1 Et2 Et3 Et4 " + radio, ""},
      {"firewall", "Firewall — 8× GE", "ASA 5506-X", K::Firewall, true, seq("Gi1/", 1, 8) + " Con(Console)",
       ""},
      {"dsl-modem", "DSL Modem — phone line + Ethernet", "DSL-Modem-QM", K::Modem, true, "Port0(Phone) Port1",
       ""},
      {"cable-modem", "Cable Modem — coaxial + Ethernet", "Cable-Modem-QM", K::Modem, true,
       "Port0(Coaxial) Port1", ""},
      {"cloud", "WAN Cloud — 2 DSL, 2 cable, 4 Ethernet", "Cloud-QM", K::Cloud, true,
       "Modem0(Phone) Modem1(Phone) Coax0(Coaxial) Coax1(Coaxial) Et0 Et1 Et2 Et3", ""},
      {"wlc", "Wireless LAN Controller — 1 management port", "WLC-2504", K::WirelessController, true, "Gi1",
       ""},
      {"switch-24fe", "Access Switch — 24× FE", "2950-24", K::Switch, false, fe24 + " Con(Console)", ""},
      {"switch-24", "Access Switch — 24× FE + 2× GE", "2960-24TT", K::Switch, false,
       fe24 + " Gi0/1 Gi0/2 Con(Console)", ""},
      {"l3switch-24fe", "Multilayer Switch — 24× FE + 2× GE", "3560-24PS", K::L3Switch, false,
       fe24 + " Gi0/1 Gi0/2 Con(Console)", ""},
      {"l3switch-24", "Multilayer Switch — 24× GE + 4× SFP", "3650-24PS", K::L3Switch, true,
       seq("Gi1/0/", 1, 24) + " " + seq("Gi1/1/", 1, 4, "(Fibre)") + " Con(Console)", ""},
      {"switch-modular", "Modular Switch — 10 single-port bays", "Switch-QM", K::Switch, false,
       "Con(Console)", repeat_slots("[", 0, 9, "]/1:fe-1,fe-fibre-1,ge-1,ge-sfp-1")},
      {"router-1fe-wic", "Router — 1× FE, WIC + network module slots", "2620XM", K::Router, false,
       "Fa0/0 Con(Console)", wic},
      {"router-2fe-wic", "Router — 2× FE, WIC + network module slots", "2621XM", K::Router, false,
       "Fa0/0 Fa0/1 Con(Console)", wic},
      {"router-2fe", "Router — 2× FE, 2 card slots", "1841", K::Router, false, "Fa0/0 Fa0/1 Con(Console)",
       two_cards},
      {"router-2fe-4s", "Router — 2× FE, 4 card slots + network module slot", "2811", K::Router, false,
       "Fa0/0 Fa0/1 Con(Console)", four_cards + " [1]/0:fe-1,fe-2"},
      {"router-2g", "Router — 2× GE, 2 card slots", "1941", K::Router, false, "Gi0/0 Gi0/1 Con(Console)",
       two_cards},
      {"router-2g-4s", "Router — 2× GE, 4 card slots", "2901", K::Router, false, "Gi0/0 Gi0/1 Con(Console)",
       four_cards},
      {"router-3g-4s", "Router — 3× GE, 4 card slots", "2911", K::Router, false,
       "Gi0/0 Gi0/1 Gi0/2 Con(Console)", four_cards},
      {"router-2g-bay", "Router — 2× GE, 2 module bays", "ISR4321", K::Router, true,
       "Gi0/0/0 Gi0/0/1 Con(Console)", bays},
      {"router-3g", "Router — 3× GE, 2 module bays", "ISR4331", K::Router, true,
       "Gi0/0/0 Gi0/0/1 Gi0/0/2 Con(Console)", bays},
      {"router-modular", "Modular Router — 10 single-port bays", "Router-QM", K::Router, false,
       "Con(Console)", repeat_slots("[", 0, 9, "]/0:fe-1,fe-fibre-1,ge-1,ge-sfp-1,serial-1")},
  };
}

TEST(DeviceCatalogue, EveryModelInOrderWithItsPortsAndSlots) {
  const std::vector<ModelRow> want = expected_models();
  const std::vector<DeviceModel>& got = device_catalogue();
  // Both sizes are asserted before the loop, because it indexes the two lists together and a
  // shorter catalogue would be read past its end.
  ASSERT_EQ(got.size(), 38u);
  ASSERT_EQ(want.size(), got.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].key);
    const DeviceModel& m = got[i];
    EXPECT_EQ(m.key, want[i].key);
    EXPECT_EQ(m.display_name, want[i].display);
    EXPECT_EQ(m.model_name, want[i].model_name);
    EXPECT_EQ(m.kind, want[i].kind);
    EXPECT_EQ(m.auto_mdix, want[i].mdix);
    EXPECT_EQ(ports_text(m.ports), want[i].ports);
    EXPECT_EQ(slots_text(m.slots), want[i].slots);
    for (const PortSpec& p : m.ports) {
      // A model's own ports are all marked as fixed; ports that come with a card carry the slot
      // and index they came from instead.
      EXPECT_EQ(p.origin, PortOrigin{FixedOrigin{}});
    }
  }
}

TEST(DeviceCatalogue, IsBuiltOnceAndEverySlotNamesRealCards) {
  // Addresses are compared, not contents: repeated calls must return the same object, and
  // all_models must be a second way to that object. Pointers to models can then be compared for
  // identity, as the lookup test does.
  EXPECT_EQ(&device_catalogue(), &device_catalogue());
  EXPECT_EQ(&all_models(), &device_catalogue());
  std::set<std::string> keys;
  for (const DeviceModel& m : device_catalogue()) {
    // The insert reports false when the key is already in the set, which is how a duplicate is
    // found.
    EXPECT_TRUE(keys.insert(m.key).second) << "duplicate key " << m.key;
    for (const SlotSpec& s : m.slots) {
      // Every card id a slot lists must resolve to a card, or the slot would offer something that
      // can't be fitted.
      for (const std::string& id : s.accepts) EXPECT_NE(module_card(id), nullptr) << m.key << " " << id;
    }
  }
}

TEST(DeviceCatalogue, LookupByKeyIsExact) {
  const DeviceModel* r = DeviceModel::by_key("router-2g");
  ASSERT_NE(r, nullptr);
  // The lookup returns a pointer into the catalogue itself. Index 32 is the 33rd row of the
  // expected table, so it moves when a model is inserted before it.
  EXPECT_EQ(r, &device_catalogue()[32]);
  EXPECT_EQ(DeviceModel::by_key("pc"), &device_catalogue().front());
  EXPECT_EQ(DeviceModel::by_key("router-modular"), &device_catalogue().back());
  // Near misses: a letter too many, a misspelling, a capital, a trailing space and nothing at all.
  // Each must give null, so there is no trimming, case folding or prefix match.
  for (const char* bad : {"router-2gg", "rooter-2g", "Router-2g", "router-2g ", ""}) {
    EXPECT_EQ(DeviceModel::by_key(bad), nullptr) << bad;
  }

  Result<const DeviceModel*> ok = find_model("hub");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ((*ok)->kind, DeviceKind::Hub);
  // Where by_key gives null for an unknown key, find_model gives an error whose text quotes the
  // key.
  Result<const DeviceModel*> missing = find_model("router-9000");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "unknown device model \"router-9000\"");
}

// The names a card's ports get in a model's slot: kind + slot prefix + first number + index.
TEST(DeviceCatalogue, ModulePortsTakeTheSlotNumbering) {
  // The slot is an index into the model's slot list, not a number from the port name; the names
  // come from that slot's prefix and first number.
  struct Case {
    const char* model;
    std::size_t slot;
    const char* card;
    std::string ports;
  };
  // For router-2g, slot 1 has prefix 0,1 and first number 0, so the two ports of fe-2 become
  // Fa0/1/0 and Fa0/1/1. The bays of switch-modular count from 1, so slot 3 gives Gi3/1, while
  // those of router-modular count from 0 and slot 0 gives Fa0/0. A PC's slot has no prefix, which
  // leaves just Fa0.
  const Case cases[] = {
      {"router-2g", 0, "serial-2", "Se0/0/0(Serial) Se0/0/1(Serial)"},
      {"router-2g", 1, "fe-2", "Fa0/1/0 Fa0/1/1"},
      {"router-1fe-wic", 1, "fe-2", "Fa1/0 Fa1/1"},
      {"switch-modular", 3, "ge-1", "Gi3/1"},
      {"switch-modular", 0, "fe-1", "Fa0/1"},
      {"router-modular", 0, "fe-1", "Fa0/0"},
      {"router-2g-bay", 0, "ge-sfp-1", "Gi0/1/0(Fibre)"},
      {"pc", 0, "host-wifi", "Wl0(Radio)"},
      {"pc", 0, "host-fe", "Fa0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.card);
    const DeviceModel* m = DeviceModel::by_key(c.model);
    const ModuleCard* card = module_card(c.card);
    // These must be assertions, not expectations: the lines below dereference both pointers and
    // index the slot list.
    ASSERT_NE(m, nullptr);
    ASSERT_NE(card, nullptr);
    ASSERT_LT(c.slot, m->slots.size());
    EXPECT_TRUE(m->slots[c.slot].accepts_module(c.card));
    std::vector<PortSpec> ports;
    for (std::size_t i = 0; i < card->ports.size(); ++i) {
      // The index of the port on its card is added to the slot's first number, and the slot index
      // is passed along only to be recorded in the origin.
      ports.push_back(module_port_spec(m->slots[c.slot], c.slot, i, card->ports[i]));
      EXPECT_EQ(ports.back().origin, PortOrigin(ModuleOrigin{c.slot, i}));
    }
    EXPECT_EQ(ports_text(ports), c.ports);
  }
}

TEST(DeviceCatalogue, SlotAcceptsOnlyExactIds) {
  const SlotSpec& s = DeviceModel::by_key("router-2g")->slots[0];
  EXPECT_TRUE(s.accepts_module("serial-1"));
  // ge-1 is a real card that other models take, so this refusal comes from the slot's own list and
  // not from an unknown id.
  EXPECT_FALSE(s.accepts_module("ge-1"));
  EXPECT_FALSE(s.accepts_module("Serial-1"));
  EXPECT_FALSE(s.accepts_module(""));
}

TEST(DeviceCatalogue, OperatingSystemImages) {
  // The file name is the model's key between "qmx-" and ".bin", so renaming a key also renames the
  // image.
  EXPECT_EQ(ios_image_name(*DeviceModel::by_key("router-2g")), "qmx-router-2g.bin");
  EXPECT_EQ(ios_image_size(*DeviceModel::by_key("router-2g")), 33591768u);
  EXPECT_EQ(ios_image_name(*DeviceModel::by_key("switch-modular")), "qmx-switch-modular.bin");
  EXPECT_EQ(ios_image_size(*DeviceModel::by_key("switch-modular")), 4414921u);
  EXPECT_EQ(ios_image_size(*DeviceModel::by_key("l3switch-24")), 16384000u);
  // Switches, multilayer switches and routers carry an image: fifteen models.
  int with_image = 0;
  for (const DeviceModel& m : device_catalogue()) {
    // Each comparison adds 1 or 0. The table has three switches, two multilayer switches and ten
    // routers, which makes 15.
    with_image +=
        m.kind == DeviceKind::Switch || m.kind == DeviceKind::L3Switch || m.kind == DeviceKind::Router;
  }
  EXPECT_EQ(with_image, 15);
}

TEST(DeviceKinds, NamesAndClasses) {
  // Goes through every kind by number and back through its name. This needs the enumerators to run
  // from 0 without gaps, in step with the name table.
  for (std::size_t i = 0; i < kDeviceKindNames.size(); ++i) {
    const auto k = static_cast<DeviceKind>(i);
    EXPECT_EQ(device_kind_from_name(device_kind_name(k)), k);
  }
  EXPECT_EQ(device_kind_name(DeviceKind::WirelessController), "WirelessController");
  EXPECT_EQ(device_kind_name(DeviceKind::Iot), "Iot");
  // Kind names are matched with their capitals: "Pc" is a kind, while "pc" is only a model key.
  EXPECT_EQ(device_kind_from_name("pc"), std::nullopt);
  EXPECT_EQ(device_kind_from_name(""), std::nullopt);

  std::string hosts, switch_like;
  for (std::size_t i = 0; i < kDeviceKindNames.size(); ++i) {
    const auto k = static_cast<DeviceKind>(i);
    if (is_host_kind(k)) hosts += std::string(device_kind_name(k)) + " ";
    if (is_switch_like(k)) switch_like += std::string(device_kind_name(k)) + " ";
  }
  // The names come out in enumerator order, each followed by a space, hence the one at the end.
  // Access points and wireless routers count as switch-like; routers, firewalls, modems, clouds
  // and wireless controllers are in neither group.
  EXPECT_EQ(hosts, "Pc Laptop Server Tablet Smartphone Iot ");
  EXPECT_EQ(switch_like, "Hub Switch L3Switch AccessPoint WirelessRouter ");

  for (std::size_t i = 0; i < kMediumNames.size(); ++i) {
    const auto m = static_cast<Medium>(i);
    EXPECT_EQ(medium_from_name(medium_name(m)), m);
  }
  EXPECT_EQ(medium_name(Medium::Rs232), "Rs232");
  // "RS232" is the text of the interface kind, not of the medium, which is spelled "Rs232"; the
  // two must not be mixed up.
  EXPECT_EQ(medium_from_name("RS232"), std::nullopt);
  // Pins the relative order of the enumerators, fibre before serial before console, so they can't
  // be rearranged unnoticed.
  EXPECT_LT(Medium::Serial, Medium::Console);
  EXPECT_LT(Medium::Fibre, Medium::Serial);
}

}  // namespace
}  // namespace qmx
