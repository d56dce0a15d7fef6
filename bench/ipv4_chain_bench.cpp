// A chain of 30 routers with a host at each end; the first host pings the
// other 100 times. Measures events per wall second of World::step with the
// trace on (against the same run with the trace ring disabled), and counts
// how often the routers rebuilt their routing tables while the pings ran:
// once per change of input, never per packet.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/ipv4/route_table.h"
#include "sim/kernel/world.h"

namespace {

constexpr int kRouters = 30;
constexpr uint32_t kPings = 100;

qmx::Ipv4Addr addr(int link, int host) {
  return qmx::Ipv4Addr::from_octets(10, static_cast<uint8_t>(link), 0, static_cast<uint8_t>(host));
}
qmx::Ipv4Cidr net24(int link, int host) { return qmx::Ipv4Cidr{addr(link, host), 24}; }

struct Chain {
  qmx::World w = qmx::World::create();
  qmx::DeviceKey left, right;
  std::vector<qmx::DeviceKey> routers;
};

qmx::DeviceKey add(qmx::World& w, const char* templ) {
  qmx::DeviceKey k = *w.add_device(templ, 0, 0);
  w.device(k).phys_pos = qmx::Point{10, 10};
  return k;
}

void set_address(qmx::World& w, qmx::DeviceKey dev, std::size_t iface, qmx::Ipv4Cidr c) {
  qmx::L3If& i = w.device(dev).l3->ifaces[iface];
  i.v4 = c;
  w.device(dev).ports[std::get<qmx::bind::Port>(i.bind).port].admin_up = true;
}

void cable(qmx::World& w, qmx::DeviceKey a, std::size_t pa, qmx::DeviceKey b, std::size_t pb) {
  w.connect({a, pa}, {b, pb}, *w.auto_cable({a, pa}, {b, pb}));
}

// Link k joins router k (or the left host for k = 0) and router k + 1 (or
// the right host), in 10.k.0.0/24: .1 on the left end, .2 on the right.
Chain build_chain(uint64_t trace_cap) {
  Chain c;
  c.w.settings.trace_cap = trace_cap;
  c.left = add(c.w, "pc");
  for (int i = 0; i < kRouters; ++i) c.routers.push_back(add(c.w, "router-2g"));
  c.right = add(c.w, "pc");
  set_address(c.w, c.left, 0, net24(0, 2));
  c.w.device(c.left).l3->default_gateway = addr(0, 1);
  set_address(c.w, c.right, 0, net24(kRouters, 2));
  c.w.device(c.right).l3->default_gateway = addr(kRouters, 1);
  for (int i = 0; i < kRouters; ++i) {
    const qmx::DeviceKey r = c.routers[i];
    set_address(c.w, r, 0, i == 0 ? net24(0, 1) : net24(i, 2));
    set_address(c.w, r, 1, net24(i + 1, 1));
    auto& routes = c.w.device(r).l3->static_routes;
    if (i + 1 < kRouters) routes.push_back({net24(kRouters, 0), addr(i + 1, 2), std::nullopt, 1});
    if (i > 0) routes.push_back({net24(0, 0), addr(i, 1), std::nullopt, 1});
  }
  cable(c.w, c.left, 0, c.routers[0], 0);
  for (int i = 0; i + 1 < kRouters; ++i) cable(c.w, c.routers[i], 1, c.routers[i + 1], 0);
  cable(c.w, c.routers.back(), 1, c.right, 0);
  c.w.update_links();
  c.w.advance(1'000'000);
  // Every router drops the first packet it would send to a neighbour it has
  // not resolved yet, so the first pings die one hop further each; warm the
  // ARP caches before measuring.
  qmx::PingParams warm;
  warm.count = kRouters + 2;
  warm.timeout = 50'000;
  warm.interval = 1'000;
  const qmx::JobKey job = c.w.start_ping(c.left, addr(kRouters, 2), warm);
  while (c.w.jobs.get(job) && !c.w.jobs.get(job)->finished && c.w.step()) {
  }
  c.w.trace = qmx::TraceRing{};
  return c;
}

uint64_t total_builds(const Chain& c) {
  uint64_t n = 0;
  for (qmx::DeviceKey r : c.routers) n += qmx::route_table_builds(c.w, r);
  return n;
}

void run_chain(benchmark::State& st, uint64_t trace_cap) {
  uint64_t events = 0;
  uint64_t replies = 0;
  uint64_t builds = 0;
  uint64_t setup_builds = 0;
  // The world of one round is built, and torn down, while the clock is
  // stopped.
  std::optional<Chain> chain;
  for (auto _ : st) {
    st.PauseTiming();
    chain.reset();
    Chain& c = chain.emplace(build_chain(trace_cap));
    qmx::PingParams p;
    p.count = kPings;
    p.interval = 10'000;
    const uint64_t builds_before = total_builds(c);
    setup_builds += builds_before;
    st.ResumeTiming();
    const qmx::JobKey job = c.w.start_ping(c.left, addr(kRouters, 2), p);
    while (c.w.jobs.get(job) && !c.w.jobs.get(job)->finished && c.w.step()) ++events;
    st.PauseTiming();
    replies += c.w.jobs.get(job) ? std::get<qmx::job::Ping>(c.w.jobs.get(job)->kind).received : 0;
    builds += total_builds(c) - builds_before;
    st.ResumeTiming();
  }
  st.counters["events_per_s"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
  st.counters["replies"] = benchmark::Counter(static_cast<double>(replies), benchmark::Counter::kAvgIterations);
  st.counters["route_builds"] = benchmark::Counter(static_cast<double>(builds), benchmark::Counter::kAvgIterations);
  // The builds of the set-up and warm-up (cabling, addresses, first lookups),
  // for comparison with the none of the measured pings.
  st.counters["setup_builds"] = benchmark::Counter(static_cast<double>(setup_builds), benchmark::Counter::kAvgIterations);
  st.counters["events"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}

void BM_ChainPingsTraceOn(benchmark::State& st) { run_chain(st, 20'000); }
void BM_ChainPingsTraceOff(benchmark::State& st) { run_chain(st, 0); }

}  // namespace

BENCHMARK(BM_ChainPingsTraceOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainPingsTraceOff)->Unit(benchmark::kMillisecond);
