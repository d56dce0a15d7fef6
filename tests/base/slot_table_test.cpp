#include "base/slot_table.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(SlotTable, RebuildsFromSavedSlots) {
  using Saved = std::vector<std::pair<uint32_t, std::optional<std::string>>>;
  Table t;
  EXPECT_FALSE(Table::from_slots(Saved{{0, std::nullopt}, {1, "a"}, {2, std::nullopt}, {4, std::nullopt}}, t));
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
    auto err = Table::from_slots(c.slots, u);
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(*err, c.error);
  }
}

}  // namespace
}  // namespace qmx
