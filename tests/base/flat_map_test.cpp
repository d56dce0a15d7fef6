/*
 * Runs FlatMap and std::map through the same random steps and compares them after each one, then
 * checks whole contents, copying and equality. The generator has a fixed seed, so a failing step
 * comes back on the next run.
 */
#include "base/flat_map.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace qmx {
namespace {

// Against std::map as the model: single adds and replacements, batches of
// new keys merged in, and every look-up, through a few thousand random steps.
TEST(FlatMap, BehavesAsAnOrderedMap) {
  FlatMap<int, int> flat;
  std::map<int, int> model;
  std::mt19937 rng(7);
  for (int step = 0; step < 3000; ++step) {
    if (rng() % 3 == 0) {
      const int k = static_cast<int>(rng() % 500), v = static_cast<int>(rng());
      const auto [it, added] = flat.insert_or_assign(k, v);
      EXPECT_EQ(added, !model.contains(k));
      EXPECT_EQ(it->first, k);
      model[k] = v;
    } else {
      std::vector<std::pair<int, int>> batch;
      // Strides of 1 to 90 make the batch ascending and free of duplicates, and keys already in
      // the map are left out.
      for (int k = static_cast<int>(rng() % 50); k < 500; k += 1 + static_cast<int>(rng() % 90))
        if (!model.contains(k)) batch.emplace_back(k, k * 3);
      // The model must take the batch first, since insert_new leaves the vector empty.
      for (const auto& [k, v] : batch) model[k] = v;
      flat.insert_new(batch);
      EXPECT_TRUE(batch.empty());
    }
    // Probes run from -10 to 509 while keys stay within 0 to 499, so look-ups also fall before the
    // first key and past the last.
    const int probe = static_cast<int>(rng() % 520) - 10;
    const auto lb = flat.lower_bound(probe);
    const auto mlb = model.lower_bound(probe);
    ASSERT_EQ(lb == flat.end(), mlb == model.end());
    if (mlb != model.end()) {
      EXPECT_EQ(lb->first, mlb->first);
      EXPECT_EQ(lb->second, mlb->second);
    }
    EXPECT_EQ(flat.contains(probe), model.contains(probe));
    if (model.contains(probe)) {
      EXPECT_EQ(flat.at(probe), model.at(probe));
    } else {
      EXPECT_THROW(flat.at(probe), std::out_of_range);
    }
  }
  // Asserted before std::equal, which would read past the model's end if `flat` held more entries.
  ASSERT_EQ(flat.size(), model.size());
  EXPECT_TRUE(std::equal(flat.begin(), flat.end(), model.begin(),
                         [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }));
  FlatMap<int, int> copy = flat;
  EXPECT_EQ(copy, flat);
  copy.insert_or_assign(copy.begin()->first, -1);
  EXPECT_FALSE(copy == flat);
}

}  // namespace
}  // namespace qmx
