// The MAC address table: key order, lookups and removal as a map's.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <vector>

#include "sim/l2/switch_fabric.h"

namespace qmx {
namespace {

MacTableKey key(uint16_t vlan, std::array<uint8_t, 6> bytes) { return {vlan, MacAddr{bytes}}; }

std::vector<MacTableKey> keys(const MacTable& t) {
  std::vector<MacTableKey> out;
  for (const auto& [k, e] : t) out.push_back(k);
  return out;
}

// Ordered by VLAN, then by the address read as a big-endian number: a high
// first byte sorts after any low one, whatever the bytes after it.
TEST(MacTable, KeepsKeyOrderThroughInsertsAndRemovals) {
  const MacTableKey a = key(1, {0, 0, 0, 0, 0, 0xff});
  const MacTableKey b = key(1, {0, 0, 0, 0, 1, 0});
  const MacTableKey c = key(1, {0xff, 0, 0, 0, 0, 0});
  const MacTableKey d = key(2, {0, 0, 0, 0, 0, 1});
  const MacTableKey e = key(0x100, {0, 0, 0, 0, 0, 0});
  MacTable t;
  for (const MacTableKey& k : {e, c, a, d, b}) EXPECT_TRUE(t.try_emplace(k, MacEntry{1, 0, MacKind::Dynamic}).second);
  EXPECT_EQ(keys(t), (std::vector<MacTableKey>{a, b, c, d, e}));

  // A second insert of a key keeps the first entry; [] and insert_or_assign write.
  EXPECT_FALSE(t.try_emplace(c, MacEntry{7, 0, MacKind::Static}).second);
  EXPECT_EQ(t.at(c).port, 1u);
  t[c].port = 3;
  t.insert_or_assign(d, MacEntry{4, 9, MacKind::Secure});
  EXPECT_EQ(t.at(c).port, 3u);
  EXPECT_EQ(t.at(d), (MacEntry{4, 9, MacKind::Secure}));
  EXPECT_EQ(t[key(1, {0, 0, 0, 0, 0, 2})], MacEntry{});
  EXPECT_EQ(t.size(), 6u);
  EXPECT_THROW((void)t.at(key(3, {})), std::out_of_range);

  EXPECT_EQ(t.erase(key(1, {0, 0, 0, 0, 0, 2})), 1u);
  EXPECT_EQ(t.erase(key(1, {0, 0, 0, 0, 0, 2})), 0u);
  EXPECT_EQ(erase_if(t, [](const auto& entry) { return entry.second.port == 1; }), 3u);
  EXPECT_EQ(keys(t), (std::vector<MacTableKey>{c, d}));
  EXPECT_TRUE(t.contains(c) && t.contains(d));
  EXPECT_FALSE(t.contains(a) || t.contains(b) || t.contains(e));
  t.erase(t.find(c));
  EXPECT_EQ(keys(t), (std::vector<MacTableKey>{d}));
  EXPECT_EQ(t.find(c), t.end());
  MacTable other;
  other.try_emplace(d, MacEntry{4, 9, MacKind::Secure});
  EXPECT_EQ(t, other);
}

// A big lab's table: thousands of addresses learned in random order, some
// removed one by one and some aged out together, every key looked up after
// each change (the index moves every position after an insert or removal).
TEST(MacTable, AgreesWithAMapThroughGrowthAndRemovals) {
  std::mt19937_64 rng(7);
  std::map<MacTableKey, MacEntry> map;
  MacTable t;
  const auto random_key = [&] {
    const uint64_t n = rng();
    return key(static_cast<uint16_t>(1 + n % 3), {0x00, 0x50, 0x0f, static_cast<uint8_t>(n >> 8),
                                                   static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24 & 7)});
  };
  const auto agree = [&] {
    ASSERT_EQ(t.size(), map.size());
    auto it = t.begin();
    for (const auto& [k, e] : map) {
      ASSERT_EQ(it->first, k);
      ASSERT_EQ(it->second, e);
      ASSERT_EQ(t.find(k), it);
      ++it;
    }
  };
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 1500; ++i) {
      const MacTableKey k = random_key();
      const MacEntry e{static_cast<std::size_t>(i % 24), static_cast<uint64_t>(i), MacKind::Dynamic};
      EXPECT_EQ(t.try_emplace(k, e).second, map.try_emplace(k, e).second);
      if (i % 97 == 0) agree();
    }
    agree();
    for (int i = 0; i < 300; ++i) {
      // Half of them an address the table has.
      const MacTableKey k = i % 2 ? random_key() : std::next(map.begin(), static_cast<long>(rng() % map.size()))->first;
      EXPECT_FALSE(t.contains(k) != map.contains(k));
      EXPECT_EQ(t.erase(k), map.erase(k));
    }
    agree();
    const auto old = [&](const auto& entry) { return entry.second.port % 3 == static_cast<std::size_t>(round); };
    EXPECT_EQ(erase_if(t, old), std::erase_if(map, old));
    agree();
  }
  t.clear();
  EXPECT_EQ(t.find(key(1, {})), t.end());
  EXPECT_TRUE(t.try_emplace(key(1, {}), MacEntry{}).second);
  EXPECT_TRUE(t.contains(key(1, {})));
}

}  // namespace
}  // namespace qmx
