#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "sim/kernel/world.h"
#include "sim/world_fixture.h"

namespace qmx {
namespace {

using test::add_pc;

// A marker event that does nothing when it runs: a local packet for a device
// that does not exist.
EventKind marker(uint32_t n) { return ev::Ipv4Local{DeviceKey{n, 99}, Ipv4Packet{}}; }
uint32_t marker_of(const EventQueue& q) { return std::get<ev::Ipv4Local>(q.peek()->kind).device.idx; }

TEST(EventQueue, PopsByTimeThenSchedulingOrder) {
  EventQueue q;
  const std::vector<std::pair<uint64_t, uint64_t>> pushed{{5, 1}, {3, 2}, {5, 3}, {1, 4}, {3, 5}, {5, 6}, {0, 7}};
  for (auto [t, s] : pushed) q.push(Event{t, s, marker(0)});
  std::vector<std::pair<uint64_t, uint64_t>> popped;
  while (auto e = q.pop()) popped.emplace_back(e->time, e->seq);
  const std::vector<std::pair<uint64_t, uint64_t>> want{{0, 7}, {1, 4}, {3, 2}, {3, 5}, {5, 1}, {5, 3}, {5, 6}};
  EXPECT_EQ(popped, want);
  EXPECT_FALSE(q.pop());
}

TEST(EventQueue, StorageOrderFollowsTheHeapMoves) {
  // Pop moves the last element to the root, takes it down along the smaller
  // children to the bottom and back up; the canvas sees this order.
  EventQueue q;
  for (uint64_t s = 1; s <= 6; ++s) q.push(Event{s * 10, s, marker(static_cast<uint32_t>(s))});
  q.pop();
  std::vector<uint32_t> order;
  q.for_each([&](uint64_t, uint64_t, const EventKind& k) { order.push_back(std::get<ev::Ipv4Local>(k).device.idx); });
  EXPECT_EQ(order, (std::vector<uint32_t>{2, 4, 3, 6, 5}));
}

// Timers, frames in flight and other events share one order: a long random
// run of pushes and pops, with times at, after and (rarely) before the last
// one taken, pops in exactly (time, seq) order, whichever part of the queue
// holds each event. Frames fall due after one of more cable delays than the
// queue keeps lanes for, and now and then after any delay at all.
TEST(EventQueue, TimersAndOtherEventsPopInOneOrder) {
  EventQueue q;
  const SharedFrame frame = share_frame(test::test_frame());
  const uint64_t delays[] = {7, 7, 30, 30, 30, 120, 500, 2};
  std::size_t arrivals = 0;
  std::optional<EventQueue> copied;
  std::vector<std::pair<uint64_t, uint64_t>> copied_pending;
  std::vector<std::pair<uint64_t, uint64_t>> pending;  // what must come out, unsorted
  uint64_t seq = 0;
  uint64_t now = 0;
  uint64_t rng = 12345;
  auto next = [&](uint64_t mod) {
    rng = rng * 6364136223846793005ull + 1442695040888963407ull;
    return (rng >> 33) % mod;
  };
  std::vector<std::pair<uint64_t, uint64_t>> popped, expected;
  for (int round = 0; round < 20000; ++round) {
    if (round == 7000) {
      copied = q;
      copied_pending = pending;
    }
    if (next(3) != 0 || pending.empty()) {
      // Mostly due at or after now, sometimes exactly now, now and then in the past.
      const uint64_t r = next(100);
      uint64_t t = r < 10 ? now : r < 12 && now > 5 ? now - 5 : now + next(5000);
      ++seq;
      const uint64_t which = next(4);
      EventKind kind = which == 0 ? EventKind{ev::DeviceTimer{timer::RipTick{}, DeviceKey{1, 1}, 0}} : marker(1);
      if (which >= 2) {
        if (r >= 5) t = now + delays[next(8)];
        kind = ev::FrameArrival{frame, PortRef{}, PortRef{}, LinkKey{}, seq};
        ++arrivals;
      }
      q.push(Event{t, seq, std::move(kind)});
      pending.emplace_back(t, seq);

    } else {
      auto best = std::min_element(pending.begin(), pending.end());
      expected.push_back(*best);
      pending.erase(best);
      auto e = q.pop();
      ASSERT_TRUE(e);
      popped.emplace_back(e->time, e->seq);
      if (std::holds_alternative<ev::FrameArrival>(e->kind)) {
        EXPECT_EQ(std::get<ev::FrameArrival>(e->kind).sent_at, e->seq);
        --arrivals;
      }
      now = std::max(now, e->time);
      ASSERT_EQ(q.peek_time(), pending.empty() ? std::nullopt
                                               : std::optional<uint64_t>(std::min_element(pending.begin(),
                                                                                          pending.end())->first));
    }
  }
  EXPECT_EQ(popped, expected);
  EXPECT_EQ(q.size(), pending.size());
  EXPECT_EQ(q.frame_arrivals(), arrivals);
  std::size_t visited = 0;
  q.for_each([&](uint64_t, uint64_t, const EventKind&) { ++visited; });
  EXPECT_EQ(visited, pending.size());
  // A copy taken midway is equal to its own copy and pops what it held, in order.
  ASSERT_TRUE(copied);
  EventQueue again = *copied;
  EXPECT_EQ(again, *copied);
  std::sort(copied_pending.begin(), copied_pending.end());
  std::vector<std::pair<uint64_t, uint64_t>> from_copy;
  while (auto e = again.pop()) from_copy.emplace_back(e->time, e->seq);
  EXPECT_EQ(from_copy, copied_pending);
}

TEST(Stepping, EqualTimesRunFirstInFirstOutAlsoWhenScheduledByTheFirst) {
  World w = World::create();
  DeviceKey pc = add_pc(w, "PC0");
  // A ping with a zero time-out: each step schedules the next at the same time.
  PingParams p;
  p.timeout = 0;
  p.count = 2;
  w.start_ping(pc, Ipv4Addr::from_octets(10, 0, 0, 9), p);
  w.schedule(marker(7), 0);
  ASSERT_TRUE(std::holds_alternative<ev::JobStep>(w.events.peek()->kind));
  w.step();  // the time-out; it sends the second echo and schedules its step
  ASSERT_TRUE(std::holds_alternative<ev::Ipv4Local>(w.events.peek()->kind));
  EXPECT_EQ(marker_of(w.events), 7u);
  w.step();
  EXPECT_TRUE(std::holds_alternative<ev::JobStep>(w.events.peek()->kind));
  EXPECT_EQ(w.clock, 0u);
}

TEST(Stepping, AdvanceStopsExactlyOnTarget) {
  World w = World::create();
  w.schedule(marker(1), 1000);
  w.schedule(marker(2), 1001);
  EXPECT_EQ(w.advance(1000), 1000u);
  EXPECT_EQ(w.events.size(), 1u);
  EXPECT_EQ(marker_of(w.events), 2u);
  EXPECT_EQ(w.advance(5), 1005u);
  EXPECT_TRUE(w.events.empty());
  EXPECT_EQ(w.advance(7), 1012u);  // an empty queue only moves the clock
}

TEST(Stepping, StepNeverMovesTheClockBack) {
  World w = World::create();
  w.events.push(Event{5, 1, marker(1)});
  w.advance(100);
  w.events.push(Event{50, 2, marker(2)});
  EXPECT_TRUE(w.step());
  EXPECT_EQ(w.clock, 100u);
  EXPECT_FALSE(w.step());
}

TEST(Stepping, BudgetedAdvanceStopsEarlyWithoutPassingTheLastEvent) {
  World w = World::create();
  for (uint32_t i = 1; i <= 5; ++i) w.schedule(marker(i), i * 10);
  AdvanceResult r = w.advance(100, 2);
  EXPECT_EQ(r, (AdvanceResult{20, false}));
  EXPECT_EQ(w.clock, 20u);
  EXPECT_EQ(w.events.size(), 3u);
  // Resumed towards the same target, the rest runs and the clock lands on it.
  r = w.advance(80, 3);
  EXPECT_EQ(r, (AdvanceResult{100, true}));
  EXPECT_TRUE(w.events.empty());
  // A budget of zero with work due changes nothing.
  w.schedule(marker(9), 0);
  EXPECT_EQ(w.advance(10, 0), (AdvanceResult{100, false}));
  EXPECT_EQ(w.events.size(), 1u);
  EXPECT_EQ(w.advance(10, std::nullopt), (AdvanceResult{110, true}));
}

TEST(Stepping, AdvanceUntilFindsTheFirstAcceptedRecord) {
  World w = World::create();
  EXPECT_FALSE(w.advance_until(1000, [](const TraceRecord&) { return true; }));
  DeviceKey a = add_pc(w, "PC0");
  DeviceKey b = add_pc(w, "PC1");
  w.connect(PortRef{a, 0}, PortRef{b, 0}, cable::Cross{});
  test::drain(w);
  w.transmit(a, 0, test::test_frame());  // lands in the ring at once, before the call
  w.transmit(a, 0, test::test_frame());
  const uint64_t start = w.clock;
  EXPECT_TRUE(w.advance_until(1000, [](const TraceRecord& r) { return r.device_name == "PC1"; }));
  EXPECT_EQ(w.clock, start + 100);
  EXPECT_EQ(w.events.size(), 1u);  // the second arrival has not run
  EXPECT_FALSE(w.advance_until(1000, [](const TraceRecord&) { return false; }));
  EXPECT_TRUE(w.events.empty());
}

TEST(Stepping, BudgetedCaptureStopsEarly) {
  World w = World::create();
  for (uint32_t i = 1; i <= 5; ++i) w.schedule(marker(i), i);
  EXPECT_EQ(w.advance_until(100, [](const TraceRecord&) { return true; }, 2), (CaptureResult{false, false}));
  EXPECT_EQ(w.events.size(), 3u);
  EXPECT_EQ(w.advance_until(100, [](const TraceRecord&) { return true; }, 10), (CaptureResult{false, true}));
}

}  // namespace
}  // namespace qmx
