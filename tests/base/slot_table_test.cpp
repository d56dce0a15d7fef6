#include "base/slot_table.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qmx {
namespace {

struct TestTag {};
using TKey = Key<TestTag>;
using Table = SlotTable<TKey, std::string>;

TEST(SlotTable, FirstKeyIsIndexOneVersionOne) {
  Table t;
  EXPECT_EQ(t.slot_count(), 1u);
  TKey k = t.insert("a");
  EXPECT_EQ(k.idx, 1u);
  EXPECT_EQ(k.version, 1u);
}

TEST(SlotTable, MostRecentlyFreedSlotIsReusedFirst) {
  Table t;
  TKey keys[6];
  for (int i = 1; i <= 5; ++i) keys[i] = t.insert(std::to_string(i));
  t.remove(keys[3]);
  t.remove(keys[5]);
  TKey a = t.insert("x");
  TKey b = t.insert("y");
  EXPECT_EQ(a.idx, 5u);
  EXPECT_EQ(a.version, 3u);
  EXPECT_EQ(b.idx, 3u);
  EXPECT_EQ(b.version, 3u);
  // A stale key never finds the value that took its slot.
  EXPECT_EQ(t.get(keys[5]), nullptr);
  EXPECT_EQ(*t.get(a), "x");
}

TEST(SlotTable, IteratesInIndexOrderAndCounts) {
  Table t;
  TKey a = t.insert("a");
  t.insert("b");
  t.insert("c");
  t.remove(a);
  t.insert("d");  // reuses slot 1
  std::string seen;
  t.for_each([&](TKey, const std::string& v) { seen += v; });
  EXPECT_EQ(seen, "dbc");
  EXPECT_EQ(t.size(), 3u);
}

using Saved = std::vector<std::pair<uint32_t, std::optional<std::string>>>;

// The slots as a file lists them, each value moved out to the heap.
std::vector<Table::Saved> listed(const Saved& slots) {
  std::vector<Table::Saved> out;
  for (const auto& [version, value] : slots)
    out.emplace_back(version, value ? std::make_unique<std::string>(*value) : nullptr);
  return out;
}

TEST(SlotTable, RebuildsFromSavedSlots) {
  Table t;
  EXPECT_FALSE(
      Table::from_slots(listed({{0, std::nullopt}, {1, "a"}, {2, std::nullopt}, {4, std::nullopt}}), t));
  EXPECT_EQ(t.size(), 1u);
  // The highest vacant index heads the rebuilt vacant list.
  TKey k = t.insert("b");
  EXPECT_EQ(k.idx, 3u);
  EXPECT_EQ(k.version, 5u);

  struct Case {
    Saved slots;
    const char* error;
  };
  const Case cases[] = {
      {Saved{}, "first slot not empty"},
      {Saved{{1, "x"}}, "first slot not empty"},
      {Saved{{0, std::nullopt}, {2, "x"}}, "inconsistent occupation in Slot"},
      {Saved{{0, std::nullopt}, {1, std::nullopt}}, "inconsistent occupation in Slot"},
  };
  for (const Case& c : cases) {
    Table u;
    auto err = Table::from_slots(listed(c.slots), u);
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(*err, c.error);
  }
}

// A copy owns values of its own: changing one table leaves the other as it
// was, and two tables compare by their slots' versions and values.
TEST(SlotTable, CopiesAreDeepAndCompareBySlots) {
  Table t;
  TKey a = t.insert("a");
  TKey b = t.insert("b");
  t.remove(a);
  Table copy = t;
  EXPECT_TRUE(copy == t);
  *copy.get(b) = "changed";
  EXPECT_EQ(*t.get(b), "b");
  EXPECT_FALSE(copy == t);
  copy = t;
  EXPECT_TRUE(copy == t);
  EXPECT_EQ(copy.insert("c"), t.next_key());
  EXPECT_FALSE(copy == t);
  // Assigning over a table with more, fewer or other occupied slots.
  Table other;
  other.insert("x");
  other = copy;
  EXPECT_TRUE(other == copy);
  copy = Table();
  EXPECT_EQ(copy.slot_count(), 1u);
  EXPECT_EQ(*other.get(b), "b");
}

// A value large enough that a read table leaves its vacant slots without
// cells of their own once it lists more than a few dozen.
struct Blob {
  std::string name;
  std::array<char, 1 << 16> room{};
  friend bool operator==(const Blob& a, const Blob& b) { return a.name == b.name; }
};
using BlobTable = SlotTable<TKey, Blob>;

// The slots as a saved form lists them, version and name ("" while vacant).
std::vector<std::pair<uint32_t, std::string>> slots_of(const BlobTable& t) {
  std::vector<std::pair<uint32_t, std::string>> out;
  t.for_each_slot([&](uint32_t version, const Blob* b) { out.emplace_back(version, b ? b->name : ""); });
  return out;
}

// A table read from a file behaves as the table that was saved, whether its
// vacant slots are few or many: the same keys on reuse, stale keys that find
// nothing, values kept apart, iteration in index order, equality slot by
// slot and the same saved form.
TEST(SlotTable, ReadTableWithFewOrManyVacantSlotsActsAsTheSavedOne) {
  for (uint32_t slots : {8u, 200u}) {
    SCOPED_TRACE(slots);
    // Built by inserts; all but a few slots freed in ascending order.
    BlobTable live;
    std::vector<TKey> keys;
    for (uint32_t i = 1; i < slots; ++i) keys.push_back(live.insert(Blob{"v" + std::to_string(i), {}}));
    std::vector<TKey> kept;
    for (TKey k : keys) {
      if (k.idx == 2 || k.idx == slots / 2 || k.idx == slots - 1)
        kept.push_back(k);
      else
        live.remove(k);
    }
    std::vector<BlobTable::Saved> saved;
    for (const auto& [version, name] : slots_of(live))
      saved.emplace_back(version, version % 2 ? std::make_unique<Blob>(Blob{name, {}}) : nullptr);
    BlobTable read;
    ASSERT_FALSE(BlobTable::from_slots(std::move(saved), read));
    EXPECT_TRUE(read == live);
    EXPECT_EQ(read.size(), 3u);
    for (TKey k : kept) EXPECT_EQ(read.get(k)->name, live.get(k)->name);

    // The same steps on both give the same keys and leave equal tables.
    for (BlobTable* t : {&live, &read}) {
      const TKey a = t->insert(Blob{"a", {}});
      EXPECT_EQ(a.idx, slots - 2);
      EXPECT_EQ(a.version, 3u);
      const TKey b = t->insert(Blob{"b", {}});
      EXPECT_EQ(b.idx, slots - 3);
      EXPECT_EQ(t->remove(kept[0])->name, "v2");
      EXPECT_EQ(t->get(kept[0]), nullptr);
      EXPECT_EQ(t->get(TKey{a.idx, 1}), nullptr);
      const TKey c = t->insert(Blob{"c", {}});
      EXPECT_EQ(c, (TKey{2, 3}));
      EXPECT_EQ(t->get(c)->name, "c");
      EXPECT_EQ(t->get(a)->name, "a");
      t->remove(b);
      const TKey d = t->insert(Blob{"d", {}});
      EXPECT_EQ(d, (TKey{b.idx, 5}));
      const TKey e = t->insert(Blob{"e", {}});
      EXPECT_EQ(e.idx, slots == 8 ? 3u : slots - 4);
      std::string seen;
      t->for_each([&](TKey, const Blob& v) { seen += v.name + " "; });
      EXPECT_EQ(seen, slots == 8 ? "c e v4 d a v7 " : "c v100 e d a v199 ");
    }
    EXPECT_TRUE(read == live);
    EXPECT_EQ(slots_of(read), slots_of(live));

    // A copy of the read table owns its values.
    BlobTable copy = read;
    EXPECT_TRUE(copy == read);
    copy.get(TKey{2, 3})->name = "changed";
    EXPECT_FALSE(copy == read);
    EXPECT_EQ(read.get(TKey{2, 3})->name, "c");
    copy = read;
    EXPECT_TRUE(copy == live);
  }
}

}  // namespace
}  // namespace qmx
