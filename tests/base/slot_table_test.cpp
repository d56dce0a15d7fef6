#include "base/slot_table.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qmx
