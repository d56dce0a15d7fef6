// One OSPF area of "router-3g" (the benchmark's argument: 100, 200 or 400
// routers): a ring, plus a chord from each router to the one opposite (150
// /30 links for 100 routers), a loopback on each. From power-on the world
// runs, trace on, until every router has an OSPF route to each of the other
// loopbacks. Reports the simulated seconds that took, the events
// run, the LS Updates delivered and the SPF runs (in total and the most on
// one router); the benchmark's own time is the wall time of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/routing/ospf/ospf.h"

namespace {

constexpr uint64_t kCheckEvery = 100'000;  // µs of simulated time
constexpr uint64_t kGiveUp = 300'000'000;

qmx::Ipv4Addr loopback_of(int r) {
  return qmx::Ipv4Addr::from_octets(10, 255, static_cast<uint8_t>(r / 256), static_cast<uint8_t>(r % 256));
}

struct Area {
  qmx::World w = qmx::World::create();
  std::vector<qmx::DeviceKey> routers;
};

void set_address(qmx::World& w, qmx::DeviceKey dev, std::size_t port, qmx::Ipv4Addr a) {
  qmx::IpStack& ip = *w.device(dev).l3;
  for (qmx::L3If& i : ip.ifaces) {
    const auto* b = std::get_if<qmx::bind::Port>(&i.bind);
    if (!b || b->port != port) continue;
    i.v4 = qmx::Ipv4Cidr{a, 30};
    w.device(dev).ports[port].admin_up = true;
    return;
  }
}

Area build(int routers) {
  Area a;
  for (int i = 0; i < routers; ++i) {
    const qmx::DeviceKey k = *a.w.add_device("router-3g", 0, 0);
    a.w.device(k).phys_pos = qmx::Point{10, 10};
    a.routers.push_back(k);
  }
  // Link n is 10.<n/64>.<(n%64)*4>.0/30: .1 on the first router, .2 on the second.
  int link = 0;
  const auto join = [&](int x, std::size_t px, int y, std::size_t py) {
    const uint8_t b = static_cast<uint8_t>(link / 64);
    const uint8_t c = static_cast<uint8_t>((link % 64) * 4);
    set_address(a.w, a.routers[x], px, qmx::Ipv4Addr::from_octets(10, b, c, 1));
    set_address(a.w, a.routers[y], py, qmx::Ipv4Addr::from_octets(10, b, c, 2));
    const qmx::PortRef pa{a.routers[x], px};
    const qmx::PortRef pb{a.routers[y], py};
    a.w.connect(pa, pb, *a.w.auto_cable(pa, pb));
    ++link;
  };
  for (int i = 0; i < routers; ++i) join(i, 0, (i + 1) % routers, 1);
  for (int i = 0; i < routers / 2; ++i) join(i, 2, i + routers / 2, 2);
  for (int i = 0; i < routers; ++i) {
    qmx::IpStack& ip = *a.w.device(a.routers[i]).l3;
    qmx::L3If lo;
    lo.name = qmx::IfName::make(qmx::IfKind::Loopback, {0});
    lo.bind = qmx::bind::Loopback{};
    lo.admin_up = true;
    lo.v4 = qmx::Ipv4Cidr{loopback_of(i), 32};
    ip.ifaces.push_back(lo);
    qmx::Ospf o;
    o.pid = 1;
    o.networks.emplace_back(qmx::Ipv4Addr{}, qmx::Ipv4Addr{0xFFFF'FFFFu}, 0);
    ip.ospf = o;
    ip.ip_routing = true;
  }
  a.w.update_links();
  for (qmx::DeviceKey r : a.routers) qmx::ospf_refresh(a.w, r);
  return a;
}

bool converged(const Area& a) {
  for (qmx::DeviceKey r : a.routers) {
    int found = 0;
    for (const qmx::Route& route : a.w.device(r).l3->dynamic_routes)
      if (route.net.len == 32 && (route.net.addr.value >> 16) == 0x0AFF) ++found;
    if (found + 1 < static_cast<int>(a.routers.size())) return false;
  }
  return true;
}

bool is_ls_update(const qmx::TraceRecord& r) {
  const auto* p = std::get_if<qmx::Ipv4Packet>(&r.frame->payload);
  const auto* o = p ? std::get_if<qmx::OspfPacket>(&p->payload) : nullptr;
  return o && std::holds_alternative<qmx::OspfLsUpdate>(o->body);
}

void BM_OspfRingConverges(benchmark::State& st) {
  uint64_t sim_us = 0;
  uint64_t events = 0;
  uint64_t updates = 0;
  uint64_t spf_total = 0;
  uint64_t spf_max = 0;
  bool done = false;
  std::optional<Area> area;
  for (auto _ : st) {
    st.PauseTiming();
    area.reset();
    Area& a = area.emplace(build(static_cast<int>(st.range(0))));
    st.ResumeTiming();
    uint64_t next_check = a.w.clock + kCheckEvery;
    uint64_t seen = a.w.trace.next_seq;
    while (a.w.clock < kGiveUp && a.w.step()) {
      ++events;
      for (; seen < a.w.trace.next_seq; ++seen) {
        const auto& records = a.w.trace.records;
        const uint64_t back = a.w.trace.next_seq - seen;
        if (back <= records.size() && is_ls_update(records[records.size() - back])) ++updates;
      }
      if (a.w.clock < next_check) continue;
      next_check = a.w.clock + kCheckEvery;
      if (converged(a)) {
        done = true;
        break;
      }
    }
    st.PauseTiming();
    sim_us = a.w.clock;
    for (qmx::DeviceKey r : a.routers) {
      const uint32_t runs = a.w.device(r).l3->ospf->spf_runs;
      spf_total += runs;
      spf_max = std::max<uint64_t>(spf_max, runs);
    }
    st.ResumeTiming();
  }
  const double n = static_cast<double>(st.iterations());
  st.counters["converged"] = done ? 1 : 0;
  st.counters["sim_s"] = static_cast<double>(sim_us) / 1e6;
  st.counters["events"] = static_cast<double>(events) / n;
  st.counters["ls_updates"] = static_cast<double>(updates) / n;
  st.counters["spf_runs"] = static_cast<double>(spf_total) / n;
  st.counters["spf_max_router"] = static_cast<double>(spf_max);
}

}  // namespace

BENCHMARK(BM_OspfRingConverges)
    ->ArgName("routers")
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
