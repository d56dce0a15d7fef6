#include "sim/devices/palette.h"

namespace qmx {

namespace {

std::vector<PaletteEntry> build_palette() {
  const std::vector<Preinstalled> host_fe = {{0, "host-fe"}};
  const std::vector<Preinstalled> host_wifi = {{0, "host-wifi"}};
  std::vector<Preinstalled> six_fe;
  for (std::size_t s = 0; s <= 5; ++s) six_fe.push_back({s, "fe-1"});

  return {
      {"router-2g", "router-2g", "Router 2GE", {}},
      {"router-2g-serial", "router-2g", "Router 2GE+2S", {{0, "serial-2"}}},
      {"router-2g-4s", "router-2g-4s", "Router 2GE 4-slot", {}},
      {"router-3g-4s", "router-3g-4s", "Router 3GE 4-slot", {}},
      {"router-2g-bay", "router-2g-bay", "Router 2GE 2-bay", {}},
      {"router-3g", "router-3g", "Router 3GE 2-bay", {}},
      {"router-2fe", "router-2fe", "Router 2FE", {}},
      {"router-2fe-4s", "router-2fe-4s", "Router 2FE 4-slot", {}},
      {"router-1fe-wic", "router-1fe-wic", "Router 1FE WIC", {}},
      {"router-2fe-wic", "router-2fe-wic", "Router 2FE WIC", {}},
      {"router-modular",
       "router-modular",
       "Modular Router",
       {{0, "fe-1"}, {1, "fe-1"}, {2, "serial-1"}, {3, "serial-1"}, {4, "fe-1"}, {5, "fe-1"}}},
      {"router-modular-empty", "router-modular", "Empty Router", {}},
      {"switch-24", "switch-24", "Switch 24", {}},
      {"switch-24fe", "switch-24fe", "Switch 24FE", {}},
      {"l3switch-24", "l3switch-24", "ML Switch", {}},
      {"l3switch-24fe", "l3switch-24fe", "ML Switch 24FE", {}},
      {"switch-modular", "switch-modular", "Modular Switch", six_fe},
      {"switch-modular-empty", "switch-modular", "Empty Switch", {}},
      {"hub", "hub", "Hub", {}},
      {"pc", "pc", "PC", host_fe},
      {"laptop", "laptop", "Laptop", host_fe},
      {"server", "server", "Server", {}},
      {"laptop-wifi", "laptop", "Laptop Wi-Fi", host_wifi},
      {"pc-wifi", "pc", "PC Wi-Fi", host_wifi},
      {"tablet", "tablet", "Tablet", {}},
      {"smartphone", "smartphone", "Smartphone", {}},
      {"iot-lamp", "iot-lamp", "Smart Lamp", host_fe},
      {"iot-fan", "iot-fan", "Ceiling Fan", host_fe},
      {"iot-door", "iot-door", "Smart Door", host_fe},
      {"iot-window", "iot-window", "Smart Window", host_fe},
      {"iot-siren", "iot-siren", "Siren", host_fe},
      {"iot-sprinkler", "iot-sprinkler", "Sprinkler", host_fe},
      {"iot-motion", "iot-motion", "Motion Sensor", host_fe},
      {"iot-temperature", "iot-temperature", "Temp. Sensor", host_fe},
      {"iot-smoke", "iot-smoke", "Smoke Detector", host_fe},
      {"home-router", "home-router", "Home Router", {}},
      {"ap", "ap", "Access Point", {}},
      {"lap", "lap", "Lightweight AP", {}},
      {"wlc", "wlc", "WLC", {}},
      {"firewall", "firewall", "Firewall", {}},
      {"cloud", "cloud", "Cloud", {}},
      {"dsl-modem", "dsl-modem", "DSL Modem", {}},
      {"cable-modem", "cable-modem", "Cable Modem", {}},
  };
}

// The card an entry preinstalls in a slot: the first pair for that slot counts.
const std::string* preinstalled_in(const PaletteEntry& e, std::size_t slot) {
  for (const Preinstalled& p : e.preinstalled) {
    if (p.slot == slot) return &p.module;
  }
  return nullptr;
}

bool modules_match(const PaletteEntry& e, std::span<const std::optional<std::string>> modules) {
  for (std::size_t j = 0; j < modules.size(); ++j) {
    const std::string* want = preinstalled_in(e, j);
    if (want == nullptr) {
      if (modules[j].has_value()) return false;
    } else if (!modules[j].has_value() || *modules[j] != *want) {
      return false;
    }
  }
  return true;
}

const PaletteEntry* first_entry_of_model(std::string_view model_key) {
  for (const PaletteEntry& e : all_palette_entries()) {
    if (e.model == model_key) return &e;
  }
  return nullptr;
}

}  // namespace

const std::vector<PaletteEntry>& all_palette_entries() {
  static const std::vector<PaletteEntry> entries = build_palette();
  return entries;
}

const PaletteEntry* palette_entry_by_id(std::string_view id) {
  for (const PaletteEntry& e : all_palette_entries()) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

Result<const PaletteEntry*> find_palette_entry(std::string_view id) {
  if (const PaletteEntry* e = palette_entry_by_id(id)) return e;
  return Result<const PaletteEntry*>::err("unknown palette entry \"" + std::string(id) + "\"");
}

const PaletteEntry* palette_entry(std::string_view model_key,
                                  std::span<const std::optional<std::string>> modules) {
  // An empty module list says nothing about the cards, so the model's first entry stands for it.
  if (!modules.empty()) {
    for (const PaletteEntry& e : all_palette_entries()) {
      if (e.model == model_key && modules_match(e, modules)) return &e;
    }
  }
  return first_entry_of_model(model_key);
}

const PaletteEntry* palette_entry_for_template(std::string_view templ) {
  if (const PaletteEntry* e = palette_entry_by_id(templ)) return e;
  return first_entry_of_model(templ);
}

}  // namespace qmx
