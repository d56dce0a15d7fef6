/*
 * Builds devices from templates in a simulated world and checks what each one starts with: name,
 * serial, MAC addresses, ports, modules, clock and position. Tests go through place, which adds a
 * device and returns its key, and then read the device back from the world. Port layouts are
 * compared as one string, with port_list writing the real ports and expand unrolling the short
 * notation of the expected table. Serials and names depend on what the world already holds, so the
 * order of the adds matters within a test. The last test puts copies of an existing device back
 * into the world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/devices/catalogue.h"
#include "sim/kernel/clock.h"
#include "sim/devices/device_defaults.h"
#include "sim/devices/palette.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

// A failed add is recorded with its error text but doesn't stop the test, and the caller gets a
// default key.
DeviceKey place(World& w, std::string_view templ, float x = 0, float y = 0) {
  auto r = w.add_device(templ, x, y);
  EXPECT_TRUE(r.ok()) << templ << ": " << (r.ok() ? "" : r.error());
  return r.ok() ? *r : DeviceKey{};
}

// "Fa0/1-3 Con" -> Fa0/1 Fa0/2 Fa0/3 Con: a trailing "-N" repeats the token's
// last number up to N.
std::string expand(std::string_view spec) {
  std::string out;
  std::size_t at = 0;
  while (at < spec.size()) {
    std::size_t end = spec.find(' ', at);
    if (end == std::string_view::npos) end = spec.size();
    const std::string tok(spec.substr(at, end - at));
    // After the last token this lands one past the end of the text, which ends the loop.
    at = end + 1;
    const std::size_t dash = tok.rfind('-');
    std::vector<std::string> names;
    if (dash == std::string::npos) {
      names.push_back(tok);
    } else {
      const std::string left = tok.substr(0, dash);
      // Finds where the last number starts. For "Fa0/1-3" the left part is "Fa0/1", digits is 4,
      // and the loop joins "Fa0/" with 1, 2 and 3. Earlier numbers such as the slot stay in the
      // prefix. A token with a dash needs a number on both sides of it, or stoi throws.
      const std::size_t digits = left.find_last_not_of("0123456789") + 1;
      const int first = std::stoi(left.substr(digits));
      const int last = std::stoi(tok.substr(dash + 1));
      for (int i = first; i <= last; ++i) names.push_back(left.substr(0, digits) + std::to_string(i));
    }
    for (const std::string& n : names) {
      // Single spaces between names and none at the ends, the same form port_list produces, so the
      // two strings can be compared directly.
      if (!out.empty()) out.push_back(' ');
      out.append(n);
    }
  }
  return out;
}

// Joining the short names in port order lets one comparison check the number of ports, their names
// and their sequence.
std::string port_list(const Device& d) {
  std::string out;
  for (const Port& p : d.ports) {
    if (!out.empty()) out.push_back(' ');
    out.append(p.name.short_text());
  }
  return out;
}

TEST(DeviceCreate, FirstRouterOfANewWorld) {
  World w = World::create();
  const DeviceKey key = place(w, "router-2g", 120, 80);
  const Device& r = w.device(key);
  EXPECT_EQ(r.name, "Router0");
  EXPECT_EQ(r.kind, DeviceKind::Router);
  EXPECT_EQ(r.model, "router-2g");
  EXPECT_TRUE(r.powered);
  EXPECT_EQ(r.epoch, 0u);
  EXPECT_EQ(r.serial, 1u);
  // The first device takes serial 1 and the counter moves on by one.
  EXPECT_EQ(w.next_serial, 2u);
  EXPECT_EQ(serial_text(r.serial), "QMX00000001");
  EXPECT_EQ(format_mac_dashed(r.base_mac), "00-9C-37-79-B9-00");
  EXPECT_EQ(port_list(r), "Gi0/0 Gi0/1 Con");
  // Ports here count up from the base address by position plus one, and the console takes part:
  // b900 is the base, then b901, b902 and b903.
  EXPECT_EQ(format_mac(r.ports[0].mac), "009c.3779.b901");
  EXPECT_EQ(format_mac(r.ports[1].mac), "009c.3779.b902");
  EXPECT_EQ(format_mac(r.ports[2].mac), "009c.3779.b903");
  for (const Port& p : r.ports) {
    // Router ports start shut down, unlike those of a switch, so a fresh router has no link until
    // they are opened.
    EXPECT_FALSE(p.admin_up);
    EXPECT_FALSE(p.link);
    EXPECT_EQ(p.l2.allowed, vlan_ranges::all());
    EXPECT_EQ(p.lldp, (LldpPort{true, true}));
  }
  // Two slots, both empty. An empty slot still has its place in the list.
  EXPECT_EQ(r.modules, (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));
  EXPECT_EQ(r.ios.hostname, "Router");
  EXPECT_EQ(r.ios.vty_count, 5);
  EXPECT_EQ(r.flash, (std::vector<FileData>{FileData::sized("qmx-router-2g.bin", 33591768)}));
  EXPECT_EQ(r.canvas, (CanvasPos{120, 80}));
  EXPECT_EQ(r.location, "Main Wiring Closet");
  EXPECT_EQ(r.phys_pos, (Point{1.5f, 1.5f}));
  // The world clock is still at zero, so this date comes wholly from the device's own offset.
  EXPECT_EQ(device_civil_time(w.clock, r.clock.offset_ms).clock_text(), "00:00:00.000 UTC Mon Mar 1 1993");
  EXPECT_TRUE(r.services.http_on);
  ASSERT_EQ(r.services.pages.size(), 1u);
  EXPECT_EQ(r.services.pages[0].path, "index.html");
  // The exact length pins the default page; editing its text means updating this number too.
  EXPECT_EQ(r.services.pages[0].body.size(), 95u);
  // A new powered device has its timers armed.
  EXPECT_FALSE(w.events.empty());

  // Copied as a value, so the comparison below doesn't lean on r once another device has been
  // added.
  const std::optional<Point> first_pos = r.phys_pos;
  const Device& r1 = w.device(place(w, "router-2g"));
  EXPECT_EQ(r1.name, "Router1");
  EXPECT_EQ(format_mac_dashed(r1.base_mac), "00-3C-6E-F3-72-00");
  // Both routers go to a place of their own in the closet; the automatic position must not stack
  // them.
  EXPECT_NE(r1.phys_pos, first_pos);
}

TEST(DeviceCreate, ServerClockStartsIn2025) {
  World w = World::create();
  const Device& s = w.device(place(w, "server"));
  EXPECT_EQ(s.name, "Server0");
  EXPECT_EQ(device_civil_time(w.clock, s.clock.offset_ms).clock_text(), "00:00:00.000 UTC Wed Jan 1 2025");
  EXPECT_TRUE(s.flash.empty());
}

TEST(DeviceCreate, NamesArePerPrefixExactAndReused) {
  World w = World::create();
  const DeviceKey r0 = place(w, "router-2g");
  // Numbering follows the name prefix and not the model: both router models share "Router", so
  // this one gets 1, while each new prefix starts at 0.
  EXPECT_EQ(w.device(place(w, "router-3g")).name, "Router1");
  EXPECT_EQ(w.device(place(w, "iot-lamp")).name, "Lamp0");
  EXPECT_EQ(w.device(place(w, "iot-temperature")).name, "TempSensor0");
  EXPECT_EQ(w.device(place(w, "l3switch-24")).name, "MLSwitch0");
  EXPECT_EQ(w.device(place(w, "wlc")).name, "WLC0");
  w.remove_device(r0);
  // The lowest free number is taken, so removing Router0 opens a gap that the next router fills
  // even though Router1 still exists.
  EXPECT_EQ(w.device(place(w, "router-2g")).name, "Router0");
  // The comparison is case-sensitive: a renamed "router2" does not hold Router2.
  w.device(place(w, "router-2g")).name = "router2";
  EXPECT_EQ(w.device(place(w, "router-2g")).name, "Router2");
}

TEST(DeviceCreate, TemplateIsPaletteIdThenModelKey) {
  World w = World::create();
  const Device& wifi = w.device(place(w, "pc-wifi"));
  // The name counts as a PC and the model stays "pc"; what the palette entry adds is the wireless
  // module, which puts Wl0 where the plain PC has Fa0.
  EXPECT_EQ(wifi.name, "PC0");
  EXPECT_EQ(wifi.model, "pc");
  EXPECT_EQ(wifi.modules, (std::vector<std::optional<std::string>>{"host-wifi"}));
  EXPECT_EQ(port_list(wifi), "Wl0 RS232");
  const Device& serial = w.device(place(w, "router-2g-serial"));
  EXPECT_EQ(port_list(serial), "Gi0/0 Gi0/1 Se0/0/0 Se0/0/1 Con");

  // Templates must match exactly: neither a different case nor a trailing space is forgiven.
  for (std::string_view bad : {"", "router-2G", "router-2g ", "no-such-model"}) {
    // Taken before the attempt, because a refused template must not use up a serial or leave a
    // half-made device behind.
    const uint32_t serial_before = w.next_serial;
    const std::size_t count = w.devices.keys().size();
    auto r = w.add_device(bad, 0, 0);
    // Has to stop the test here, since the next line reads the error, which exists just on
    // failure.
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_NE(r.error().find(std::string(bad)), std::string::npos);
    EXPECT_EQ(w.next_serial, serial_before);
    EXPECT_EQ(w.devices.keys().size(), count);
  }
  // An entry handed over directly is checked too: its model must be in the catalogue.
  const PaletteEntry broken{"broken", "no-such-model", "Broken", {}};
  EXPECT_FALSE(w.create_device(broken, "X", 0, 0).ok());
}

TEST(DeviceCreate, EveryPaletteEntryGivesItsPorts) {
  struct Row {
    std::string_view id;
    std::string_view ports;
  };
  // One row per palette entry, in palette order, because the loop below pairs them by index.
  // "Gi0/0-1 Se0/0/0-1 Con" stands for Gi0/0 Gi0/1 Se0/0/0 Se0/0/1 Con. A new palette entry needs
  // a row at the same position.
  const std::vector<Row> rows = {
      {"router-2g", "Gi0/0-1 Con"},
      {"router-2g-serial", "Gi0/0-1 Se0/0/0-1 Con"},
      {"router-2g-4s", "Gi0/0-1 Con"},
      {"router-3g-4s", "Gi0/0-2 Con"},
      {"router-2g-bay", "Gi0/0/0-1 Con"},
      {"router-3g", "Gi0/0/0-2 Con"},
      {"router-2fe", "Fa0/0-1 Con"},
      {"router-2fe-4s", "Fa0/0-1 Con"},
      {"router-1fe-wic", "Fa0/0 Con"},
      {"router-2fe-wic", "Fa0/0-1 Con"},
      {"router-modular", "Fa0/0 Fa1/0 Se2/0 Se3/0 Fa4/0 Fa5/0 Con"},
      {"router-modular-empty", "Con"},
      {"switch-24", "Fa0/1-24 Gi0/1-2 Con"},
      {"switch-24fe", "Fa0/1-24 Con"},
      {"l3switch-24", "Gi1/0/1-24 Gi1/1/1-4 Con"},
      {"l3switch-24fe", "Fa0/1-24 Gi0/1-2 Con"},
      {"switch-modular", "Fa0/1 Fa1/1 Fa2/1 Fa3/1 Fa4/1 Fa5/1 Con"},
      {"switch-modular-empty", "Con"},
      {"hub", "Port0-5"},
      {"pc", "Fa0 RS232"},
      {"laptop", "Fa0 RS232"},
      {"server", "Fa0"},
      {"laptop-wifi", "Wl0 RS232"},
      {"pc-wifi", "Wl0 RS232"},
      {"tablet", "Wl0"},
      {"smartphone", "Wl0"},
      {"iot-lamp", "Fa0"},
      {"iot-fan", "Fa0"},
      {"iot-door", "Fa0"},
      {"iot-window", "Fa0"},
      {"iot-siren", "Fa0"},
      {"iot-sprinkler", "Fa0"},
      {"iot-motion", "Fa0"},
      {"iot-temperature", "Fa0"},
      {"iot-smoke", "Fa0"},
      {"home-router", "Internet Et1-4 Wl0/1-16"},
      {"ap", "Port0 Wl0/1-16"},
      {"lap", "Gi0 Wl0/1-16"},
      {"wlc", "Gi1"},
      {"firewall", "Gi1/1-8 Con"},
      {"cloud", "Modem0-1 Coax0-1 Et0-3"},
      {"dsl-modem", "Port0-1"},
      {"cable-modem", "Port0-1"},
  };
  // Checked before the loop, which indexes both lists with the same counter.
  ASSERT_EQ(rows.size(), all_palette_entries().size());
  World w = World::create();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PaletteEntry& entry = all_palette_entries()[i];
    ASSERT_EQ(rows[i].id, entry.id);
    const Device& d = w.device(place(w, entry.id));
    EXPECT_EQ(port_list(d), expand(rows[i].ports)) << entry.id;
    EXPECT_EQ(d.model, entry.model);
    // The module list has one element per slot of the model, filled or not.
    EXPECT_EQ(d.modules.size(), DeviceModel::by_key(entry.model)->slots.size()) << entry.id;
    // All entries go into one world with one add each, so serials run 1, 2, 3 in step with the
    // rows.
    EXPECT_EQ(d.serial, i + 1);
  }
  // Every model can be placed by its key as well and gets the kind of its model.
  for (const DeviceModel& m : device_catalogue()) {
    // Palette ids are looked up before model keys, so where an id equals a model key, as with
    // "pc", the entry has to lead to that same model for this to hold.
    const Device& d = w.device(place(w, m.key));
    EXPECT_EQ(d.kind, m.kind) << m.key;
    EXPECT_EQ(d.model, m.key);
  }
}

TEST(DeviceCreate, PortMacOffsets) {
  World w = World::create();
  const Device& bay = w.device(place(w, "router-2g-bay"));
  const MacAddr base = bay.base_mac;
  // Ports in the bay start at offset 64 instead of following their position, while the console at
  // index 2 keeps the plain rule and gets 3.
  EXPECT_EQ(bay.ports[0].mac, mac_plus(base, 64));
  EXPECT_EQ(bay.ports[1].mac, mac_plus(base, 65));
  EXPECT_EQ(bay.ports[2].mac, mac_plus(base, 3));  // Console: position + 1
  const Device& modular = w.device(place(w, "router-modular"));
  // Each slot of the modular router owns a block of eight addresses from 128 on: slot 0 gives 128,
  // slot 1 gives 136 and slot 5 gives 168.
  for (std::size_t slot = 0; slot < 6; ++slot)
    EXPECT_EQ(modular.ports[slot].mac, mac_plus(modular.base_mac, 128 + 8 * slot)) << slot;
  // A switch's ports come up administratively up.
  for (const Port& p : w.device(place(w, "switch-24")).ports) EXPECT_TRUE(p.admin_up);
  // The addition carries into the next byte, and past the top of the 48 bits it wraps round to
  // zero.
  EXPECT_EQ(format_mac(mac_plus(MacAddr{{0, 0, 0, 0, 0, 0xff}}, 1)), "0000.0000.0100");
  EXPECT_EQ(format_mac(mac_plus(MacAddr{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}}, 1)), "0000.0000.0000");
}

TEST(DeviceCreate, SerialTextAndBaseMac) {
  // The number is printed as eight upper-case hex digits: 26 is 1A.
  EXPECT_EQ(serial_text(26), "QMX0000001A");
  EXPECT_EQ(serial_text(0xFFFFFFFFu), "QMXFFFFFFFF");
  EXPECT_EQ(format_mac_dashed(base_mac_for_serial(2)), "00-3C-6E-F3-72-00");
  // A zero last byte leaves room for port offsets up to 255 before an address carries into the
  // byte above. The zero first byte keeps the address unicast.
  for (uint32_t s : {1u, 7u, 1000u, 0xFFFFFFFFu}) {
    const MacAddr m = base_mac_for_serial(s);
    EXPECT_EQ(m.bytes[0], 0);
    EXPECT_EQ(m.bytes[5], 0);
    EXPECT_EQ(m.bytes[1] & 3, 0);
  }
}

TEST(DeviceCreate, InsertDeviceDropsCablesAndFindsAPlace) {
  World w = World::create();
  const DeviceKey a = place(w, "pc");
  const DeviceKey b = place(w, "switch-24");
  auto link = w.connect(PortRef{a, 0}, PortRef{b, 0}, cable::Straight{});
  // Without a real cable the link check after the insert would prove nothing, so the test stops
  // here if connecting failed.
  ASSERT_TRUE(std::holds_alternative<LinkKey>(link));

  // A full copy, including the port's record of its cable and the position of the original, which
  // stays in the world.
  Device copy = w.device(a);
  copy.name = "PC9";
  copy.epoch = 4;
  const DeviceKey kept = w.insert_device(copy);
  EXPECT_FALSE(w.device(kept).ports[0].link);
  // The inserted device runs one epoch beyond the copy: 4 becomes 5.
  EXPECT_EQ(w.device(kept).epoch, 5u);
  EXPECT_EQ(w.device(kept).phys_pos, copy.phys_pos);  // its place exists: the position stays

  Device lost = copy;
  // No such place exists in this world, so neither the location nor the position can be kept.
  lost.location = "Deleted Closet";
  lost.phys_pos = Point{40, 40};
  // Asked before the insert, since the inserted device then occupies that spot and the answer
  // would change.
  const Point expected = w.free_place_position("Main Wiring Closet");
  const Device& moved = w.device(w.insert_device(lost));
  EXPECT_EQ(moved.location, "Main Wiring Closet");
  EXPECT_EQ(moved.phys_pos, expected);
}

}  // namespace
}  // namespace qmx
