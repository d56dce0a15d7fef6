/*
 * Pins the device palette and the module card list to exact contents and order, then exercises the
 * lookups over them. One test spells out the whole palette as text and another checks its ids,
 * models and slots against the device catalogue. The others find entries by id, by template and by
 * the modules a device holds, and compare the cards with their ports. The tables are compared by
 * position, so adding or moving an entry means changing the expected rows, the fixed counts and
 * the one fixed index together.
 */
#include "sim/devices/palette.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/devices/catalogue.h"
#include "sim/devices/module_card.h"

namespace qmx {
namespace {

// Preinstalled cards as "0:serial-2 1:fe-1".
std::string preinstalled_text(const std::vector<Preinstalled>& list) {
  std::string s;
  for (const Preinstalled& p : list) {
    // The space goes before every card but the first, so an empty list gives an empty string and
    // two cards give "0:fe-1 1:fe-1" with nothing trailing. The expected rows depend on this exact
    // form.
    if (!s.empty()) s += ' ';
    // Appending the number itself would add the character with that code, so it is turned into
    // digits first.
    s += std::to_string(p.slot);
    s += ':';
    s += p.module;
  }
  return s;
}

// Every field is plain text, so a failed comparison prints both sides. The cards are held in the
// form preinstalled_text returns.
struct PaletteRow {
  std::string id, model, label, preinstalled;
};

TEST(Palette, EveryEntryInOrder) {
  const std::string six_fe = "0:fe-1 1:fe-1 2:fe-1 3:fe-1 4:fe-1 5:fe-1";
  // Id and model differ where one model has several entries: "pc" and "pc-wifi" share the model
  // "pc" and differ only in label and in the card in slot 0.
  const std::vector<PaletteRow> want = {
      {"router-2g", "router-2g", "Router 2GE", ""},
      {"router-2g-serial", "router-2g", "Router 2GE+2S", "0:serial-2"},
      {"router-2g-4s", "router-2g-4s", "Router 2GE 4-slot", ""},
      {"router-3g-4s", "router-3g-4s", "Router 3GE 4-slot", ""},
      {"router-2g-bay", "router-2g-bay", "Router 2GE 2-bay", ""},
      {"router-3g", "router-3g", "Router 3GE 2-bay", ""},
      {"router-2fe", "router-2fe", "Router 2FE", ""},
      {"router-2fe-4s", "router-2fe-4s", "Router 2FE 4-slot", ""},
      {"router-1fe-wic", "router-1fe-wic", "Router 1FE WIC", ""},
      {"router-2fe-wic", "router-2fe-wic", "Router 2FE WIC", ""},
      {"router-modular", "router-modular", "Modular Router",
       "0:fe-1 1:fe-1 2:serial-1 3:serial-1 4:fe-1 5:fe-1"},
      {"router-modular-empty", "router-modular", "Empty Router", ""},
      {"switch-24", "switch-24", "Switch 24", ""},
      {"switch-24fe", "switch-24fe", "Switch 24FE", ""},
      {"l3switch-24", "l3switch-24", "ML Switch", ""},
      {"l3switch-24fe", "l3switch-24fe", "ML Switch 24FE", ""},
      {"switch-modular", "switch-modular", "Modular Switch", six_fe},
      {"switch-modular-empty", "switch-modular", "Empty Switch", ""},
      {"hub", "hub", "Hub", ""},
      {"pc", "pc", "PC", "0:host-fe"},
      {"laptop", "laptop", "Laptop", "0:host-fe"},
      {"server", "server", "Server", ""},
      {"laptop-wifi", "laptop", "Laptop Wi-Fi", "0:host-wifi"},
      {"pc-wifi", "pc", "PC Wi-Fi", "0:host-wifi"},
      {"tablet", "tablet", "Tablet", ""},
      {"smartphone", "smartphone", "Smartphone", ""},
      {"iot-lamp", "iot-lamp", "Smart Lamp", "0:host-fe"},
      {"iot-fan", "iot-fan", "Ceiling Fan", "0:host-fe"},
      {"iot-door", "iot-door", "Smart Door", "0:host-fe"},
      {"iot-window", "iot-window", "Smart Window", "0:host-fe"},
      {"iot-siren", "iot-siren", "Siren", "0:host-fe"},
      {"iot-sprinkler", "iot-sprinkler", "Sprinkler", "0:host-fe"},
      {"iot-motion", "iot-motion", "Motion Sensor", "0:host-fe"},
      {"iot-temperature", "iot-temperature", "Temp. Sensor", "0:host-fe"},
      {"iot-smoke", "iot-smoke", "Smoke Detector", "0:host-fe"},
      {"home-router", "home-router", "Home Router", ""},
      {"ap", "ap", "Access Point", ""},
      {"lap", "lap", "Lightweight AP", ""},
      {"wlc", "wlc", "WLC", ""},
      {"firewall", "firewall", "Firewall", ""},
      {"cloud", "cloud", "Cloud", ""},
      {"dsl-modem", "dsl-modem", "DSL Modem", ""},
      {"cable-modem", "cable-modem", "Cable Modem", ""},
  };
  const std::vector<PaletteEntry>& got = all_palette_entries();
  // The literal pins the count separately from the table, so a row removed from both sides is
  // still noticed. Both size checks are fatal because the loop indexes got with the range of want.
  ASSERT_EQ(got.size(), 43u);
  ASSERT_EQ(want.size(), got.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].id);
    EXPECT_EQ(got[i].id, want[i].id);
    EXPECT_EQ(got[i].model, want[i].model);
    EXPECT_EQ(got[i].label, want[i].label);
    EXPECT_EQ(preinstalled_text(got[i].preinstalled), want[i].preinstalled);
  }
}

// Ids are unique, every entry names a real model, and every preinstalled card
// fits the slot it is put in, so device creation never meets a broken entry.
TEST(Palette, EntriesAreConsistentWithTheCatalogue) {
  std::set<std::string> ids;
  int with_modules = 0;
  for (const PaletteEntry& e : all_palette_entries()) {
    SCOPED_TRACE(e.id);
    // The second member is false when the id was already in the set, so a duplicate is reported at
    // its later appearance.
    EXPECT_TRUE(ids.insert(e.id).second);
    const DeviceModel* m = DeviceModel::by_key(e.model);
    // Fatal, because the slot checks below read through m.
    ASSERT_NE(m, nullptr);
    // The bool adds 0 or 1, so this counts the entries that come with at least one card.
    with_modules += !e.preinstalled.empty();
    for (const Preinstalled& p : e.preinstalled) {
      // Has to come before the subscript and be fatal: a slot number equal to the slot count would
      // already read past the end.
      ASSERT_LT(p.slot, m->slots.size());
      EXPECT_TRUE(m->slots[p.slot].accepts_module(p.module)) << p.module;
    }
  }
  // Seven of these are routers, switches and hosts (one router-2g, one modular router, one modular
  // switch, two pc, two laptop); the other nine are the iot entries.
  EXPECT_EQ(with_modules, 16);
  // Every model can be placed from the palette.
  for (const DeviceModel& m : device_catalogue()) EXPECT_NE(palette_entry(m.key, {}), nullptr) << m.key;
}

TEST(Palette, LookupById) {
  // Compares addresses, so the lookup must return the table's own element and not a copy. Counting
  // from 0, "pc-wifi" is row 23 of the table above.
  EXPECT_EQ(palette_entry_by_id("pc-wifi"), &all_palette_entries()[23]);
  EXPECT_EQ(palette_entry_by_id("PC-WIFI"), nullptr);
  EXPECT_EQ(palette_entry_by_id(""), nullptr);

  // The same lookup with an error text in place of a null pointer. The text quotes the id as
  // given, so the trailing space in the second call stays visible.
  Result<const PaletteEntry*> ok = find_palette_entry("router-2g-serial");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ((*ok)->model, "router-2g");
  Result<const PaletteEntry*> missing = find_palette_entry("router-2g-serial ");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "unknown palette entry \"router-2g-serial \"");

  // A template is a palette id first, else a model key.
  EXPECT_EQ(palette_entry_for_template("laptop-wifi")->id, "laptop-wifi");
  // This text is both an id and a model shared by two entries; the id match picks the one with
  // cards fitted.
  EXPECT_EQ(palette_entry_for_template("router-modular")->id, "router-modular");
  // No entry has this as its model, so it can resolve only as an id.
  EXPECT_EQ(palette_entry_for_template("switch-modular-empty")->id, "switch-modular-empty");
  EXPECT_EQ(palette_entry_for_template("no-such-thing"), nullptr);
}

// An entry whose cards agree with the device's slots wins; when none agrees, the model's first
// entry is the answer. So a pc with "host-ge", which no entry offers, still gives "pc", and only
// an unknown model gives null.
TEST(Palette, BestEntryForADevice) {
  using Mods = std::vector<std::optional<std::string>>;
  const std::optional<std::string> none;
  Mods six_fe(10, none);
  for (int i = 0; i <= 5; ++i) six_fe[i] = "fe-1";
  // One card more than the filled entry has, so slot 6 differs and no entry agrees. The expected
  // id is the same as for six cards, but it is reached through the fallback.
  Mods seven_fe = six_fe;
  seven_fe[6] = "fe-1";
  Mods modular_router(10, none);
  // Slots 2 and 3 are left out here and get serial cards below, which repeats the "router-modular"
  // row; slots 6 to 9 stay empty.
  for (int i : {0, 1, 4, 5}) modular_router[i] = "fe-1";
  modular_router[2] = modular_router[3] = "serial-1";

  struct Case {
    const char* model;
    Mods modules;
    const char* want;  // nullptr: no entry
  };
  // An empty list and ten empty slots are different inputs. With no slots there is nothing to
  // compare and "router-modular" wins as the first entry; ten empty slots contradict its cards and
  // lead to "router-modular-empty".
  const Case cases[] = {
      {"router-2g", {"serial-2", none}, "router-2g-serial"},
      {"router-2g", {none, none}, "router-2g"},
      {"router-2g", {"serial-2", "serial-2"}, "router-2g"},  // no entry: the model's first
      {"router-2g", {"serial-1", none}, "router-2g"},
      {"pc", {"host-wifi"}, "pc-wifi"},
      {"pc", {"host-fe"}, "pc"},
      {"pc", {"host-ge"}, "pc"},
      {"pc", {none}, "pc"},
      {"laptop", {"host-wifi"}, "laptop-wifi"},
      {"router-modular", {}, "router-modular"},
      {"router-modular", Mods(10, none), "router-modular-empty"},
      {"router-modular", modular_router, "router-modular"},
      {"switch-modular", six_fe, "switch-modular"},
      {"switch-modular", seven_fe, "switch-modular"},
      {"switch-modular", Mods(10, none), "switch-modular-empty"},
      // Only the device's slots are compared: a short list ignores later pairs.
      {"switch-modular", {"fe-1", "fe-1"}, "switch-modular"},
      {"router-2g-bay", {none, none}, "router-2g-bay"},
      {"no-such-model", {}, nullptr},
      {"no-such-model", {none}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    const PaletteEntry* e = palette_entry(c.model, c.modules);
    if (c.want == nullptr) {
      EXPECT_EQ(e, nullptr);
    } else {
      ASSERT_NE(e, nullptr);
      // The id is a string, so this compares text and not the address of the literal.
      EXPECT_EQ(e->id, c.want);
    }
  }
}

TEST(ModuleCards, EveryCardInOrder) {
  // The ports are compared as a whole list, so their number, order, kind and medium all count.
  struct Row {
    std::string id, name, description;
    std::vector<CardPort> ports;
  };
  using I = IfKind;
  using M = Medium;
  const std::vector<Row> want = {
      {"serial-2",
       "2-port Serial WAN card",
       "Two synchronous serial ports (matches HWIC-2T / NIM-2T in course labs).",
       {{I::Serial, M::Serial}, {I::Serial, M::Serial}}},
      {"serial-1",
       "1-port Serial WAN card",
       "One synchronous serial port (matches WIC-1T in course labs).",
       {{I::Serial, M::Serial}}},
      {"ge-sfp-1",
       "1-port Gigabit fibre card",
       "One Gigabit Ethernet SFP fibre port.",
       {{I::GigabitEthernet, M::Fibre}}},
      {"ge-1",
       "1-port Gigabit copper card",
       "One Gigabit Ethernet copper port.",
       {{I::GigabitEthernet, M::Copper}}},
      {"fe-2",
       "2-port Fast Ethernet card",
       "Two Fast Ethernet copper ports.",
       {{I::FastEthernet, M::Copper}, {I::FastEthernet, M::Copper}}},
      {"fe-1",
       "1-port Fast Ethernet card",
       "One Fast Ethernet copper port (matches NM-1FE-TX in course labs).",
       {{I::FastEthernet, M::Copper}}},
      {"fe-fibre-1",
       "1-port Fast Ethernet fibre card",
       "One 100 Mbit/s fibre port.",
       {{I::FastEthernet, M::Fibre}}},
      {"host-fe",
       "Fast Ethernet network adapter",
       "Wired Fast Ethernet NIC (matches QM-HOST-NM-1CFE).",
       {{I::FastEthernet, M::Copper}}},
      {"host-ge",
       "Gigabit Ethernet network adapter",
       "Wired Gigabit Ethernet NIC (matches QM-HOST-NM-1CGE).",
       {{I::GigabitEthernet, M::Copper}}},
      {"host-wifi",
       "Wireless network adapter",
       "Wi-Fi NIC (matches QM-HOST-NM-1W / WPC300N). Joins the network set in Desktop \u203a PC Wireless.",
       {{I::Wireless, M::Radio}}},
  };
  const std::vector<ModuleCard>& got = all_module_cards();
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].id);
    EXPECT_EQ(got[i].id, want[i].id);
    EXPECT_EQ(got[i].name, want[i].name);
    EXPECT_EQ(got[i].description, want[i].description);
    EXPECT_EQ(got[i].ports, want[i].ports);
    // Address comparison again: looking a card up must lead to the very element of the list.
    EXPECT_EQ(module_card(want[i].id), &got[i]);
  }
}

// The bad ids are a trailing space, two case variants, an empty text and a bare prefix of
// "serial-2", so the lookup may not trim, fold case or match prefixes.
TEST(ModuleCards, LookupIsExact) {
  for (const char* bad : {"serial-2 ", "SERIAL-2", "Serial-2", "", "serial"}) {
    EXPECT_EQ(module_card(bad), nullptr) << bad;
  }
  Result<const ModuleCard*> missing = find_module_card("fe-3");
  // Fatal, because the error text may be read only from a failed result.
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "unknown module card \"fe-3\"");
  ASSERT_TRUE(find_module_card("fe-2").ok());
  EXPECT_EQ((*find_module_card("fe-2"))->ports.size(), 2u);
}

}  // namespace
}  // namespace qmx
