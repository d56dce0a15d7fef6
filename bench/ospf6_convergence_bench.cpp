// One OSPFv3 area of side x side routers in a grid (the benchmark's
// argument: 10 x 10 is 100 routers and 180 links, 20 x 20 is 400 routers):
// "router-2g" with a two-port Fast Ethernet card, so four routed Ethernet
// ports each, one /64 per link, a loopback /128 per router, router IDs set,
// trace on. From link-up the world runs until every router holds an OSPFv3
// route to each of the other loopbacks; reported are the simulated seconds
// that took, the events run, the LS Updates delivered and the SPF runs. The
// second benchmark then pings corner to corner on the 10 x 10 grid and
// reports events per wall second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/devices/device_defaults.h"
#include "sim/hooks.h"
#include "sim/ipv6/ipv6.h"
#include "sim/kernel/world.h"
#include "sim/routing/ospf6/ospf6.h"

namespace {

constexpr uint64_t kCheckEvery = 100'000;  // µs of simulated time
constexpr uint64_t kGiveUp = 300'000'000;

qmx::Ipv6Addr loopback_of(int r) {
  return qmx::Ipv6Addr::from_groups({0x2001, 0xdb8, 0xffff, 0, 0, 0, 0, static_cast<uint16_t>(r + 1)});
}

struct Grid {
  qmx::World w = qmx::World::create();
  int side = 0;
  std::vector<qmx::DeviceKey> routers;
};

std::size_t iface_of_port(const qmx::IpStack& ip, std::size_t port) {
  for (std::size_t i = 0; i < ip.ifaces.size(); ++i) {
    const auto* b = std::get_if<qmx::bind::Port>(&ip.ifaces[i].bind);
    if (b && b->port == port) return i;
  }
  return ip.ifaces.size();
}

void set_address(qmx::World& w, qmx::DeviceKey dev, std::size_t port, const qmx::Ipv6Addr& a) {
  qmx::IpStack& ip = *w.device(dev).l3;
  std::size_t i = iface_of_port(ip, port);
  if (i >= ip.ifaces.size()) {
    const qmx::Port& p = w.device(dev).ports[port];
    i = qmx::add_interface(ip, p.name, port, p.mac);
  }
  ip.ifaces[i].v6.addrs.push_back(qmx::V6Addr{qmx::Ipv6Cidr{a, 64}, qmx::V6Kind::Manual});
  ip.ifaces[i].ospf6.area = qmx::Ospf6IfArea{1, 0};
  ip.ifaces[i].admin_up = true;
  w.device(dev).ports[port].admin_up = true;
}

// Ports of router-2g with fe-2 in slot 0: Gi0/0, Gi0/1, Fa0/0/0, Fa0/0/1
// in some order; the Ethernet ones are taken as east, west, south, north.
std::vector<std::size_t> ethernet_ports(const qmx::Device& d) {
  std::vector<std::size_t> out;
  for (std::size_t p = 0; p < d.ports.size(); ++p)
    if (d.ports[p].name.kind == qmx::IfKind::GigabitEthernet || d.ports[p].name.kind == qmx::IfKind::FastEthernet)
      out.push_back(p);
  return out;
}

Grid build(int side) {
  Grid g;
  g.side = side;
  const int routers = side * side;
  for (int i = 0; i < routers; ++i) {
    const qmx::DeviceKey k = *g.w.add_device("router-2g", 0, 0);
    g.w.device(k).phys_pos = qmx::Point{10, 10};
    g.w.set_power(k, false);
    (void)g.w.set_module(k, 0, std::string("fe-2"));
    g.w.set_power(k, true);
    g.routers.push_back(k);
  }
  int link = 0;
  const auto join = [&](int x, std::size_t px, int y, std::size_t py) {
    const qmx::Ipv6Addr net = qmx::Ipv6Addr::from_groups({0x2001, 0xdb8, static_cast<uint16_t>(link), 0, 0, 0, 0, 0});
    qmx::Ipv6Addr a = net;
    a.bytes[15] = 1;
    qmx::Ipv6Addr b = net;
    b.bytes[15] = 2;
    const std::size_t port_x = ethernet_ports(g.w.device(g.routers[x]))[px];
    const std::size_t port_y = ethernet_ports(g.w.device(g.routers[y]))[py];
    set_address(g.w, g.routers[x], port_x, a);
    set_address(g.w, g.routers[y], port_y, b);
    const qmx::PortRef pa{g.routers[x], port_x};
    const qmx::PortRef pb{g.routers[y], port_y};
    g.w.connect(pa, pb, *g.w.auto_cable(pa, pb));
    ++link;
  };
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      const int i = r * side + c;
      if (c + 1 < side) join(i, 0, i + 1, 1);
      if (r + 1 < side) join(i, 2, i + side, 3);
    }
  for (int i = 0; i < routers; ++i) {
    qmx::IpStack& ip = *g.w.device(g.routers[i]).l3;
    qmx::L3If lo;
    lo.name = qmx::IfName::make(qmx::IfKind::Loopback, {0});
    lo.bind = qmx::bind::Loopback{};
    lo.admin_up = true;
    lo.v6.addrs.push_back(qmx::V6Addr{qmx::Ipv6Cidr{loopback_of(i), 128}, qmx::V6Kind::Manual});
    lo.ospf6.area = qmx::Ospf6IfArea{1, 0};
    ip.ifaces.push_back(lo);
    ip.v6.unicast_routing = true;
    qmx::Ospf6 o;
    o.pid = 1;
    o.router_id = qmx::Ipv4Addr::from_octets(10, 0, static_cast<uint8_t>(i / 256), static_cast<uint8_t>(i % 256 + 1));
    ip.ospf6 = o;
  }
  g.w.update_links();
  for (qmx::DeviceKey r : g.routers) qmx::ospf6_refresh(g.w, r);
  return g;
}

bool converged(const Grid& g) {
  for (qmx::DeviceKey r : g.routers) {
    int found = 0;
    for (const qmx::Route6& route : g.w.device(r).l3->ospf6->routes)
      if (route.len == 128 && route.prefix.bytes[4] == 0xff && route.prefix.bytes[5] == 0xff) ++found;
    if (found + 1 < static_cast<int>(g.routers.size())) return false;
  }
  return true;
}

bool is_ls_update(const qmx::TraceRecord& r) {
  const auto* p = std::get_if<qmx::Ipv6Packet>(&r.frame->payload);
  const auto* o = p ? std::get_if<qmx::Ospf3Packet>(&p->payload) : nullptr;
  return o && std::holds_alternative<qmx::Ospf3LsUpdate>(o->body);
}

// Runs from link-up to convergence; the counters of one run.
struct Run {
  uint64_t sim_us = 0;
  uint64_t events = 0;
  uint64_t updates = 0;
  uint64_t spf_runs = 0;
  bool done = false;
};

Run converge(Grid& g) {
  Run run;
  const uint64_t start = g.w.clock;
  uint64_t next_check = g.w.clock + kCheckEvery;
  uint64_t seen = g.w.trace.next_seq;
  while (g.w.clock < kGiveUp && g.w.step()) {
    ++run.events;
    for (; seen < g.w.trace.next_seq; ++seen) {
      const auto& records = g.w.trace.records;
      const uint64_t back = g.w.trace.next_seq - seen;
      if (back <= records.size() && is_ls_update(records[records.size() - back])) ++run.updates;
    }
    if (g.w.clock < next_check) continue;
    next_check = g.w.clock + kCheckEvery;
    if (converged(g)) {
      run.done = true;
      break;
    }
  }
  run.sim_us = g.w.clock - start;
  for (qmx::DeviceKey r : g.routers) run.spf_runs += g.w.device(r).l3->ospf6->spf_runs;
  return run;
}

void BM_Ospf6GridConverges(benchmark::State& st) {
  Run last;
  std::optional<Grid> grid;
  for (auto _ : st) {
    st.PauseTiming();
    grid.reset();
    Grid& g = grid.emplace(build(static_cast<int>(st.range(0))));
    st.ResumeTiming();
    last = converge(g);
  }
  st.counters["converged"] = last.done ? 1 : 0;
  st.counters["sim_s"] = static_cast<double>(last.sim_us) / 1e6;
  st.counters["events"] = static_cast<double>(last.events);
  st.counters["ls_updates"] = static_cast<double>(last.updates);
  st.counters["spf_runs"] = static_cast<double>(last.spf_runs);
}

void BM_Ospf6GridCornerPings(benchmark::State& st) {
  Grid g = build(10);
  converge(g);
  // The last updates settle before the pings are timed.
  g.w.advance(10'000'000);
  uint64_t events = 0;
  double wall = 0;
  for (auto _ : st) {
    const qmx::JobKey job =
        qmx::start_ping6_job(g.w, g.routers.front(), loopback_of(static_cast<int>(g.routers.size()) - 1), 5, 100, 2'000'000, 0);
    const auto t0 = std::chrono::steady_clock::now();
    uint64_t n = 0;
    while (g.w.step()) {
      ++n;
      if (g.w.take_job_notices(job).finished) break;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    events += n;
  }
  st.counters["events"] = static_cast<double>(events);
  st.counters["events_per_wall_s"] = wall > 0 ? static_cast<double>(events) / wall : 0;
}

}  // namespace

BENCHMARK(BM_Ospf6GridConverges)
    ->ArgName("side")
    ->Arg(10)
    ->Arg(12)
    ->Arg(14)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Ospf6GridCornerPings)->Unit(benchmark::kMillisecond)->Iterations(3);
