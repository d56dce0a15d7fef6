/*
 * Checks how a world behaves in memory: its defaults, its repeatable random draws, the reuse of
 * device slots, and undoing changes through snapshots. Snapshots are kept in a SnapshotHistory
 * outside the world. World::snapshot adds an entry to it, and World::restore_snapshot uses that
 * entry up to put the world back.
 */
#include <gtest/gtest.h>

#include "sim/kernel/world.h"
#include "sim/world_fixture.h"

namespace qmx {
namespace {

using test::add_pc;

TEST(World, NewWorldStartsEmptyWithDefaults) {
  World w = World::create();
  EXPECT_EQ(w.clock, 0u);
  EXPECT_EQ(w.event_seq, 0u);
  EXPECT_EQ(w.next_serial, 1u);
  EXPECT_EQ(w.settings, (Settings{false, 20000}));
  EXPECT_EQ(w.places, default_places());
  EXPECT_EQ(w.trace.next_seq, 0u);
  EXPECT_TRUE(w.events.empty());
  // Slot 0 is never handed out, so the first device gets index 1.
  EXPECT_EQ(add_pc(w, "PC0"), (DeviceKey{1, 1}));
}

TEST(World, SameSeedSameDrawsAndSavedGeneratorContinues) {
  World a = World::create(kWorldSeed);
  World b = World::create(kWorldSeed);
  std::vector<uint32_t> da, db;
  for (int i = 0; i < 100; ++i) da.push_back(a.rand_u32());
  for (int i = 0; i < 100; ++i) db.push_back(b.rand_u32());
  EXPECT_EQ(da, db);
  EXPECT_NE(World::create(kWorldSeed + 1).rand_u32(), World::create(kWorldSeed).rand_u32());

  // What a workspace keeps: seed, stream and word position.
  ChaCha8 restored = ChaCha8::from_seed(a.rng.seed());
  restored.set_stream(a.rng.stream());
  // The first world is already 100 words in; with the seed alone the copy would begin again at the
  // first word.
  restored.set_word_pos(a.rng.word_pos());
  for (int i = 0; i < 100; ++i) EXPECT_EQ(restored.next_u32(), a.rand_u32());
}

TEST(World, FreedSlotsAreReusedMostRecentFirst) {
  World w = World::create();
  std::vector<DeviceKey> keys;
  for (int i = 0; i < 5; ++i) keys.push_back(add_pc(w, "PC" + std::to_string(i)));
  w.remove_device(keys[2]);  // index 3
  w.remove_device(keys[4]);  // index 5
  // Removal and reuse each raise the version, from 1 over 2 to 3, so an old key can't match the
  // new device.
  EXPECT_EQ(add_pc(w, "A"), (DeviceKey{5, 3}));
  EXPECT_EQ(add_pc(w, "B"), (DeviceKey{3, 3}));
  EXPECT_EQ(w.devices.get(keys[2]), nullptr);  // the old key stays stale
}

TEST(World, SnapshotRestoreGivesBackStateAndTrimsTrace) {
  World w = World::create();
  DeviceKey pc = add_pc(w, "PC0");
  TraceRecord r;
  r.device = pc;
  w.trace.push(TraceRecord(r), w.settings.trace_cap);
  w.schedule(ev::PortChange{PortRef{pc, 0}}, 500);

  SnapshotHistory history;
  World::snapshot(history, w);
  ASSERT_EQ(history.entries.size(), 1u);
  // The entry leaves out the trace records and keeps only the next number, 1. Restoring uses it to
  // drop records numbered 1 and up.
  EXPECT_TRUE(history.entries.back().world.trace.records.empty());
  EXPECT_EQ(history.entries.back().trace_next, 1u);
  EXPECT_EQ(w.trace.records.size(), 1u);  // the ring went back into the world

  const World before = w;
  test::drain(w);
  add_pc(w, "PC1");
  w.trace.push(TraceRecord(r), w.settings.trace_cap);
  w.trace.push(TraceRecord(r), w.settings.trace_cap);

  ASSERT_TRUE(World::restore_snapshot(history, w));
  EXPECT_EQ(w, before);
  EXPECT_EQ(w.trace.next_seq, 1u);
  ASSERT_EQ(w.trace.records.size(), 1u);
  EXPECT_EQ(w.trace.records[0].seq, 0u);
  w.trace.push(TraceRecord(r), w.settings.trace_cap);
  EXPECT_EQ(w.trace.records.back().seq, 1u);
  EXPECT_FALSE(World::restore_snapshot(history, w));
}

TEST(World, HistoryKeepsItsLimit) {
  World w = World::create();
  SnapshotHistory history;
  history.limit = 3;
  for (uint64_t i = 0; i < 4; ++i) {
    w.advance(10);
    World::snapshot(history, w);
  }
  ASSERT_EQ(history.entries.size(), 3u);
  // The clocks were 10, 20, 30 and 40; the fourth snapshot pushed out the oldest.
  EXPECT_EQ(history.entries.front().world.clock, 20u);
}

}  // namespace
}  // namespace qmx
