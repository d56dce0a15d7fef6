// Loops without spanning tree: every broadcast multiplies without end, so the
// world caps the frames in flight and each stepped window stays bounded.
#include <gtest/gtest.h>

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

TEST(BroadcastStorm, TwoHubsJoinedTwice) {
  L2World t;
  DeviceKey h0 = t.add("hub");
  DeviceKey h1 = t.add("hub");
  DeviceKey pc = t.add("pc");
  t.link(h0, 0, h1, 0);
  t.link(h0, 1, h1, 1);
  t.link(h0, 2, h1, 2);
  t.link(pc, 0, h0, 3);
  t.run_seconds(1);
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
  DeviceKey h0 = t.add("hub");
  DeviceKey h1 = t.add("hub");
  DeviceKey pc = t.add("pc");
  t.link(h0, 0, h1, 0);
  t.link(h0, 1, h1, 1);
  t.link(h0, 2, h1, 2);
  t.link(pc, 0, h0, 3);
  t.run_seconds(1);
  t.w.transmit(pc, 0, t.frame_from(pc, kBroadcast));
  while (t.w.events.frame_arrivals() < kFramesInFlightCap) t.w.step();
  t.w.transmit(pc, 0, t.frame_from(pc, kBroadcast));
  const TraceRecord& last = t.w.trace.records.back();
  EXPECT_EQ(last.device, pc);
  EXPECT_EQ(dropped_text(last), "Broadcast storm under way: 10000 frames are already in flight; frame dropped.");
}

}  // namespace
}  // namespace qmx::test
