// Broadcast flooding through a tree of 50 switches with 200 hosts: every host
// sends one broadcast each simulated second for 60 s, with the trace on.
// The figure is frame events (arrivals at a device) per wall second; the
// baseline is the same run with a trace ring of one record, which shows what
// keeping the trace costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "sim/kernel/world.h"

namespace {

constexpr int kSwitches = 50;
constexpr int kHostsPerSwitch = 4;
constexpr int kSeconds = 60;

struct Network {
  qmx::World world = qmx::World::create();
  std::vector<qmx::DeviceKey> hosts;
};

qmx::DeviceKey place(qmx::World& w, const char* templ) {
  const qmx::DeviceKey key = *w.add_device(templ, 0, 0);
  // One spot for all, so that no cable is too long.
  w.device(key).phys_pos = qmx::Point{10, 10};
  return key;
}

void cable(qmx::World& w, qmx::DeviceKey a, std::size_t pa, qmx::DeviceKey b, std::size_t pb) {
  w.connect({a, pa}, {b, pb}, *w.auto_cable({a, pa}, {b, pb}));
}

// A binary tree: switch i hangs from switch (i - 1) / 2 by its first
// GigabitEthernet port onto the parent's ports 20 and 21; hosts take ports 0-3.
Network build(uint64_t trace_cap) {
  Network n;
  qmx::World& w = n.world;
  w.settings.fast_stp = true;
  w.settings.trace_cap = trace_cap;
  std::vector<qmx::DeviceKey> switches;
  for (int i = 0; i < kSwitches; ++i) switches.push_back(place(w, "switch-24"));
  for (int i = 1; i < kSwitches; ++i) {
    const qmx::DeviceKey parent = switches[static_cast<std::size_t>((i - 1) / 2)];
    cable(w, switches[static_cast<std::size_t>(i)], 24, parent, 20 + static_cast<std::size_t>((i - 1) % 2));
  }
  for (qmx::DeviceKey s : switches) {
    for (std::size_t p = 0; p < kHostsPerSwitch; ++p) {
      const qmx::DeviceKey pc = place(w, "pc");
      cable(w, pc, 0, s, p);
      n.hosts.push_back(pc);
    }
  }
  // Let spanning tree bring every port to forwarding.
  w.advance(10'000'000);
  return n;
}

void flood(benchmark::State& st, uint64_t trace_cap) {
  uint64_t arrivals = 0;
  for (auto _ : st) {
    st.PauseTiming();
    Network n = build(trace_cap);
    qmx::World& w = n.world;
    std::vector<qmx::Frame> frames;
    for (qmx::DeviceKey h : n.hosts) {
      qmx::Frame f;
      f.dst = qmx::MacAddr{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
      f.src = w.device(h).ports[0].mac;
      f.payload = qmx::ArpPacket{};
      frames.push_back(f);
    }
    const uint64_t records_before = w.trace.next_seq;
    st.ResumeTiming();
    for (int s = 0; s < kSeconds; ++s) {
      for (std::size_t i = 0; i < n.hosts.size(); ++i) w.transmit(n.hosts[i], 0, frames[i]);
      w.advance(1'000'000);
    }
    st.PauseTiming();
    // Every record is an arrival or a frame a device started: the hosts'
    // broadcasts and the root bridge's own BPDUs (a few per second).
    const uint64_t records = w.trace.next_seq - records_before;
    arrivals += records - static_cast<uint64_t>(kSeconds) * n.hosts.size();
    st.ResumeTiming();
  }
  st.counters["frame_events"] = benchmark::Counter(static_cast<double>(arrivals) / st.iterations());
  st.counters["frame_events_per_s"] = benchmark::Counter(static_cast<double>(arrivals), benchmark::Counter::kIsRate);
}

void BM_FloodTreeTraceOn(benchmark::State& st) { flood(st, 20'000); }
void BM_FloodTreeBaselineRingOfOne(benchmark::State& st) { flood(st, 1); }

BENCHMARK(BM_FloodTreeTraceOn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloodTreeBaselineRingOfOne)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
