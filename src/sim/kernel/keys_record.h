// How a device, link or job key is saved: a key record {"idx", "version"}.
//
// Reading mends what a hand-edited or older file may hold. An "idx" of
// 4294967295 is the saved null key and reads as Key::null() (4294967295, 1)
// whatever its version says. Any other version is made odd, because only odd versions name a live slot
// and an even one would make a key that can never be valid. Keys are written
// as they are.
#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>

#include "base/slot_table.h"
#include "record/schema.h"

namespace qmx {

// The key record as it stands in a file, before the reading rules apply.
struct SavedKey {
  uint32_t idx = 0;
  uint32_t version = 0;

  bool operator==(const SavedKey&) const = default;
};

template <typename Tag>
constexpr Key<Tag> key_from_saved(SavedKey s) {
  if (s.idx == Key<Tag>::null().idx) return Key<Tag>::null();
  return Key<Tag>{s.idx, s.version | 1u};
}

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::SavedKey> {
  using T = qmx::SavedKey;
  static constexpr std::string_view name = "Key";
  static constexpr auto fields = std::make_tuple(rec::field("idx", &T::idx, rec::Required),
                                                 rec::field("version", &T::version, rec::Required));
};

template <typename Tag>
struct qmx::rec::Codec<qmx::Key<Tag>> {
  static Status read(In& in, qmx::Key<Tag>& out) {
    qmx::SavedKey s;
    Status st = read_into(in, s);
    if (!st) return st;
    out = qmx::key_from_saved<Tag>(s);
    return {};
  }
  static Status write(Out& out, const qmx::Key<Tag>& v) {
    return write_one(out, qmx::SavedKey{v.idx, v.version});
  }
};
