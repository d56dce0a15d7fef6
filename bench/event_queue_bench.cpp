// Scheduling and dispatching device-timer events with 100,000 pending: the
// cost of one World::step (which schedules the timer's next run), against
// the bare queue.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "sim/kernel/world.h"

namespace {

constexpr int kPending = 100'000;

qmx::World timer_world(qmx::DeviceKey& dev) {
  qmx::World w = qmx::World::create();
  qmx::Device d;
  d.name = "Router0";
  d.kind = qmx::DeviceKind::Router;
  d.model = "router-2g";
  d.l3 = qmx::IpStack{};
  dev = w.devices.insert(std::move(d));
  return w;
}

// Spreads due times over 0..1 s so the heap sees a realistic mix.
uint64_t next_delay(uint64_t& state) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return (state >> 33) % 1'000'000;
}

// The world as it runs: 100,000 device timers pending, due over the first
// second; each step runs the earliest, which re-arms itself one period on
// (a timer's own schedule), so the queue holds 100,000 all through the loop.
void BM_WorldStepAndSchedule(benchmark::State& st) {
  qmx::DeviceKey dev;
  qmx::World w = timer_world(dev);
  uint64_t rng = 1;
  for (int i = 0; i < kPending; ++i) w.schedule_device_timer(dev, qmx::timer::RipTick{}, next_delay(rng));
  const std::size_t held = w.events.size();
  for (auto _ : st) w.step();
  st.SetItemsProcessed(st.iterations());
  st.counters["pending"] = static_cast<double>(w.events.size());
  if (w.events.size() != held) st.SkipWithError("the queue did not stay at its size");
}
BENCHMARK(BM_WorldStepAndSchedule);

void BM_BareQueuePushPop(benchmark::State& st) {
  qmx::EventQueue q;
  uint64_t rng = 1;
  uint64_t seq = 0;
  uint64_t now = 0;
  const qmx::EventKind kind = qmx::ev::DeviceTimer{qmx::timer::RipTick{}, qmx::DeviceKey{1, 1}, 0};
  for (int i = 0; i < kPending; ++i) q.push(qmx::Event{next_delay(rng), ++seq, kind});
  for (auto _ : st) {
    auto e = q.pop();
    now = e->time;
    q.push(qmx::Event{now + next_delay(rng), ++seq, std::move(e->kind)});
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_BareQueuePushPop);

}  // namespace

namespace {

// The shape the simulation itself produces: every device timer re-arms itself
// with its own fixed period, so a popped timer goes back in one period later.
// 100,000 pending timers with periods of 1 s, 2 s and 10 s: the RIP tick, the
// spanning-tree hello and a router's IPv6 router advertisement, each re-armed
// by its own handler, so the queue holds 100,000 all through the loop.
void BM_PeriodicTimers(benchmark::State& st) {
  qmx::DeviceKey dev;
  qmx::World w = timer_world(dev);
  const qmx::TimerKind kinds[] = {qmx::timer::RipTick{}, qmx::timer::StpHello{}, qmx::timer::RouterSolicit{}};
  uint64_t rng = 7;
  for (int i = 0; i < kPending; ++i) w.schedule_device_timer(dev, kinds[i % 3], next_delay(rng) * 10);
  const std::size_t held = w.events.size();
  for (auto _ : st) w.step();
  st.SetItemsProcessed(st.iterations());
  st.counters["pending"] = static_cast<double>(w.events.size());
  if (w.events.size() != held) st.SkipWithError("the queue did not stay at its size");
}
BENCHMARK(BM_PeriodicTimers);

}  // namespace
