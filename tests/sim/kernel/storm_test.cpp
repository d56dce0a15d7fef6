// Loops without spanning tree: every broadcast multiplies without end, so the
// world caps the frames in flight and each stepped window stays bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "sim/l2_fixture.h"

namespace qmx::test {
namespace {

void expect_storm_is_bounded(L2World& t, DeviceKey pc) {
  t.w.transmit(pc, 0, t.frame_from(pc, kBroadcast));
  for (int window = 0; window < 5; ++window) {
    const AdvanceResult r = t.w.advance(1'000'000, std::size_t{50'000});
    (void)r;
    EXPECT_LE(t.w.events.frame_arrivals(), kFramesInFlightCap);
  }
  EXPECT_LE(t.w.trace.records.size(), t.w.settings.trace_cap);
  bool noted = false;
  for (const TraceRecord& r : t.w.trace.records)
    for (const TraceNote& n : r.out_notes)
      noted = noted || n.text == "Broadcast storm under way: 10000 frames are already in flight; frame dropped.";
  EXPECT_TRUE(noted);
}

// Two hubs joined by three cables, a PC on the first: every broadcast
// multiplies. Returns the PC, after a quiet second.
DeviceKey hub_loop(L2World& t) {
  DeviceKey h0 = t.add("hub");
  DeviceKey h1 = t.add("hub");
  DeviceKey pc = t.add("pc");
  t.link(h0, 0, h1, 0);
  t.link(h0, 1, h1, 1);
  t.link(h0, 2, h1, 2);
  t.link(pc, 0, h0, 3);
  t.run_seconds(1);
  return pc;
}

TEST(BroadcastStorm, TwoHubsJoinedTwice) {
  L2World t;
  const DeviceKey pc = hub_loop(t);
  expect_storm_is_bounded(t, pc);
}

TEST(BroadcastStorm, SwitchesWithSpanningTreeOff) {
  L2World t;
  DeviceKey s0 = t.add("switch-24");
  DeviceKey s1 = t.add("switch-24");
  DeviceKey pc = t.add("pc");
  for (DeviceKey s : {s0, s1}) t.fabric(s).stp.enabled = false;
  for (std::size_t p = 0; p < 3; ++p) t.link(s0, p, s1, p);
  t.link(pc, 0, s0, 3);
  t.run_seconds(1);
  expect_storm_is_bounded(t, pc);
}

TEST(BroadcastStorm, AFrameAHostStartsDuringTheStormIsRecordedAsDropped) {
  L2World t;
  const DeviceKey pc = hub_loop(t);
  t.w.transmit(pc, 0, t.frame_from(pc, kBroadcast));
  while (t.w.events.frame_arrivals() < kFramesInFlightCap) t.w.step();
  t.w.transmit(pc, 0, t.frame_from(pc, kBroadcast));
  const TraceRecord& last = t.w.trace.records.back();
  EXPECT_EQ(last.device, pc);
  EXPECT_EQ(dropped_text(last), "Broadcast storm under way: 10000 frames are already in flight; frame dropped.");
}

// A world that asks for the largest trace there is: the storm writes record
// after record, and the ring stops at the most it ever keeps, so memory
// holds however long the storm lasts.
TEST(BroadcastStorm, TheTraceStaysWithinItsBoundWhateverTheCapAsks) {
  L2World t;
  const DeviceKey pc = hub_loop(t);
  t.w.settings.trace_cap = UINT64_MAX;
  t.w.transmit(pc, 0, t.frame_from(pc, kBroadcast));
  const uint64_t start = t.w.trace.next_seq;
  std::size_t most = 0;
  while (t.w.trace.next_seq - start < 250'000) {
    (void)t.w.advance(1'000'000, std::size_t{50'000});
    most = std::max(most, t.w.trace.records.size());
  }
  EXPECT_EQ(most, 200'000u);
  EXPECT_EQ(t.w.trace.records.back().seq + 1, t.w.trace.next_seq);  // the newest are kept
}

// Records are numbered alike with and without a trace: a frame refused
// while a device handles an arrival is a note of that arrival, not a record.
TEST(BroadcastStorm, RefusedFramesAreNumberedAlikeWithoutATrace) {
  L2World t;
  const DeviceKey pc = hub_loop(t);
  World untraced = t.w;
  untraced.settings.trace_cap = 0;
  for (World* w : {&t.w, &untraced}) {
    w->transmit(pc, 0, t.frame_from(pc, kBroadcast));
    for (int i = 0; i < 30'000; ++i) w->step();
    // A frame the host starts in the storm is refused and numbered in both.
    w->transmit(pc, 0, t.frame_from(pc, kBroadcast));
  }
  EXPECT_GE(t.w.events.frame_arrivals(), kFramesInFlightCap);
  EXPECT_EQ(untraced.trace.next_seq, t.w.trace.next_seq);
}

}  // namespace
}  // namespace qmx::test
