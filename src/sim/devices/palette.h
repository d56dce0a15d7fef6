// The device palette: what the user can place on the canvas. Several entries
// can share a model and differ only in the cards that come installed.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace qmx {

struct Preinstalled {
  std::size_t slot = 0;
  std::string module;  // module card id
  bool operator==(const Preinstalled&) const = default;
};

struct PaletteEntry {
  std::string id;     // unique palette id
  std::string model;  // catalogue model key
  std::string label;  // short label under the palette icon
  std::vector<Preinstalled> preinstalled;
  bool operator==(const PaletteEntry&) const = default;
};

// The 43 entries in palette order. Built once; later calls return the same list.
const std::vector<PaletteEntry>& all_palette_entries();

// The entry with this id, or nullptr.
const PaletteEntry* palette_entry_by_id(std::string_view id);

// As palette_entry_by_id, with an error text naming the id.
Result<const PaletteEntry*> find_palette_entry(std::string_view id);

// The entry that best describes an existing device of `model_key` with these
// modules (one optional card id per slot): the first entry of the model whose
// preinstalled cards match the device slot for slot, else the model's first
// entry; nullptr when no entry names the model.
const PaletteEntry* palette_entry(std::string_view model_key,
                                  std::span<const std::optional<std::string>> modules);

// What device creation makes from a template: the entry with that palette id,
// else the first entry of the model with that key; nullptr when neither.
const PaletteEntry* palette_entry_for_template(std::string_view templ);

}  // namespace qmx
