// How a slot table is saved: every slot in index order, the sentinel slot 0
// and vacant slots included, each as a slot record {"value", "version"}.
// Reading rebuilds the table with its keys and its reuse order unchanged, so
// keys saved elsewhere in the file (a link's ends, a port's link) stay valid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/slot_table.h"
#include "record/schema.h"

namespace qmx {

// One slot as it stands in a file.
template <typename T>
struct SavedSlot {
  std::optional<T> value;
  uint32_t version = 0;
};

}  // namespace qmx

template <typename T>
struct qmx::rec::Schema<qmx::SavedSlot<T>> {
  using S = qmx::SavedSlot<T>;
  static constexpr std::string_view name = "Slot";
  static constexpr auto fields = std::make_tuple(rec::field("value", &S::value, rec::Optional),
                                                 rec::field("version", &S::version, rec::Required));
};

template <typename K, typename T>
struct qmx::rec::Codec<qmx::SlotTable<K, T>> {
  static Status read(In& in, qmx::SlotTable<K, T>& out) {
    using Table = qmx::SlotTable<K, T>;
    if (in.kind() != Kind::Array) return invalid_type(in, "a sequence");
    const std::size_t n = in.size();
    // A vacant slot costs the list its version alone: a value read is moved
    // out to the heap at once, where the table will keep it.
    std::vector<typename Table::Saved> saved;
    saved.reserve(reserve_bound<typename Table::Saved>(n));
    for (std::size_t i = 0; i < n; ++i) {
      In e = in.element(i);
      qmx::SavedSlot<T> slot;
      Status st = read_into(e, slot);
      if (!st) return st;
      // Checked slot by slot, before the table's own rules: an odd version
      // names a live entry and an even one a vacant slot.
      if ((slot.version % 2 == 1) != slot.value.has_value()) return e.fail("inconsistent occupation in Slot");
      saved.emplace_back(slot.version, slot.value ? std::make_unique<T>(std::move(*slot.value)) : nullptr);
    }
    std::optional<std::string> bad = Table::from_slots(std::move(saved), out);
    if (bad) return in.fail(*bad);
    return {};
  }

  static Status write(Out& out, const qmx::SlotTable<K, T>& table) {
    out.begin_array();
    Status st;
    table.for_each_slot([&](uint32_t version, const T* value) {
      if (!st) return;
      out.begin_object();
      out.key("value");
      if (value) {
        st = write_one(out, *value);
        if (!st) return;
      } else {
        out.null();
      }
      out.key("version");
      out.u64(version);
      out.end_object();
    });
    if (!st) return st;
    out.end_array();
    return {};
  }
};
