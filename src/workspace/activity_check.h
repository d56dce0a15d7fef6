// Lab activities graded against the network: whether each assessment item's
// check holds, the score, each check in words, and the checks a finished
// network satisfies (the author's answer key).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "workspace/gui_records.h"

namespace qmx {

struct World;

bool check_passed(const World& world, const Check& check);
std::string describe_check(const Check& check);

// Sums are 64-bit: items of up to 4294967295 points each must add up.
struct Grade {
  std::vector<bool> results;  // one per item, in item order
  uint64_t got = 0;
  uint64_t total = 0;
};
Grade grade_activity(const World& world, const Activity& activity);
// got × 100 ÷ total, rounded down; 0 for a total of 0.
uint64_t completion_percent(uint64_t got, uint64_t total);
// "Completion: 66% (2 of 3 points)".
std::string completion_text(uint64_t got, uint64_t total);

// Hostname, address and password-encryption items device by device (by
// name), then one cable item per cable; every item worth 1 point.
std::vector<Item> generate_checks(const World& world);

// The activity's starting network: a whole world as a value tree, and back
// (read, then repaired as a world opened from a file is).
Result<nlohmann::json> starting_network_value(const World& world);
Result<World> read_starting_network(const nlohmann::json& value);

// The label of a check's kind in the activity panel ("Hostname", "Cable"...).
std::string_view check_kind_label(const Check& check);

}  // namespace qmx
