// Trace notes joined from pieces straight into the open record, for the paths
// every frame of a flood takes, where building the text first would allocate.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace qmx {

struct World;

// A joined note that also ends the open record dropped, with the note's text.
void note_in_outcome_joined(World& world, uint8_t layer, std::initializer_list<std::string_view> parts);

}  // namespace qmx
