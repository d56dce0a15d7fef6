// The plug-in cards that add ports to a device. Each model's slots name the
// card ids they accept; the cards themselves are one static table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "sim/devices/if_kind.h"
#include "sim/kernel/medium.h"

namespace qmx {

// One port a card adds; its numbers come from the slot it sits in.
struct CardPort {
  IfKind kind = IfKind::Ethernet;
  Medium medium = Medium::Copper;
  bool operator==(const CardPort&) const = default;
};

struct ModuleCard {
  std::string id;
  std::string name;
  std::string description;
  std::vector<CardPort> ports;  // in port order
  bool operator==(const ModuleCard&) const = default;
};

// The ten cards, in their fixed order. Built once; later calls return the same list.
const std::vector<ModuleCard>& all_module_cards();

// The card with exactly this id (case-sensitive), or nullptr.
const ModuleCard* module_card(std::string_view id);

// As module_card, with an error text naming the id for callers that report it.
Result<const ModuleCard*> find_module_card(std::string_view id);

}  // namespace qmx
