#include "sim/devices/module_card.h"

namespace qmx {

namespace {

std::vector<ModuleCard> build_cards() {
  using I = IfKind;
  using M = Medium;
  return {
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
       "Wi-Fi NIC (matches QM-HOST-NM-1W / WPC300N). Joins the network set in Desktop › PC Wireless.",
       {{I::Wireless, M::Radio}}},
  };
}

}  // namespace

const std::vector<ModuleCard>& all_module_cards() {
  static const std::vector<ModuleCard> cards = build_cards();
  return cards;
}

const ModuleCard* module_card(std::string_view id) {
  for (const ModuleCard& c : all_module_cards()) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

Result<const ModuleCard*> find_module_card(std::string_view id) {
  if (const ModuleCard* c = module_card(id)) return c;
  return Result<const ModuleCard*>::err("unknown module card \"" + std::string(id) + "\"");
}

}  // namespace qmx
