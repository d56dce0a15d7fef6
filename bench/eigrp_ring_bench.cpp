// A ring of 20 routers running EIGRP 10 on 10.0.0.0, each with a loopback,
// R3 with a stub LAN on Gi0/2 (a PC on it), trace on, settled for 30
// simulated seconds before the timing starts. Timed: 60 simulated seconds,
// once after `bandwidth 64` on R3's stub port (the metric of one prefix
// rises forty-fold) and once with nothing changed. The same on a ring of
// four after `bandwidth 1`, the largest rise the command allows, where a
// feasible distance that rose while passive counted to infinity. A metric that rises must
// settle in a few packets per router, so the changed run may cost at most
// twice the unchanged one; a count to infinity costs hundreds of times as
// much. Counted beside the time: the EIGRP updates, queries and replies
// delivered in the timed minute.
//
// Run with --benchmark_enable_random_interleaving=true so that both cases
// share the machine's good and bad moments; compare the "_min" and
// "_median" rows of the two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "sim/kernel/config_change.h"
#include "sim/kernel/world.h"

namespace {

constexpr int kStub = 3;
constexpr uint64_t kSecond = 1'000'000;

qmx::Ipv4Cidr cidr(const std::string& text) { return *qmx::Ipv4Cidr::parse(text); }

std::size_t iface_named(const qmx::IpStack& ip, const char* name) {
  const qmx::IfName wanted = *qmx::IfName::parse(name);
  for (std::size_t i = 0; i < ip.ifaces.size(); ++i)
    if (ip.ifaces[i].name == wanted) return i;
  return ip.ifaces.size();
}

void address(qmx::World& w, qmx::DeviceKey dev, const char* name, const std::string& text) {
  qmx::IpStack& ip = *w.device(dev).l3;
  qmx::L3If& i = ip.ifaces.at(iface_named(ip, name));
  i.v4 = cidr(text);
  i.admin_up = true;
  if (const auto* p = std::get_if<qmx::bind::Port>(&i.bind)) w.device(dev).ports[p->port].admin_up = true;
}

void cable(qmx::World& w, qmx::DeviceKey a, const char* pa, qmx::DeviceKey b, std::size_t pb) {
  const qmx::PortRef ra{a, *w.device(a).find_port(*qmx::IfName::parse(pa))};
  const qmx::PortRef rb{b, pb};
  w.connect(ra, rb, *w.auto_cable(ra, rb));
}

struct Ring {
  qmx::World w = qmx::World::create(11);
  std::vector<qmx::DeviceKey> routers;
};

// Router k's Gi0/1 to router k+1's Gi0/0 on 10.1.k.0/30; loopback
// 10.200.k.1/32; the stub LAN 10.250.3.0/24.
Ring build(int routers) {
  Ring r;
  qmx::World& w = r.w;
  for (int k = 0; k < routers; ++k) {
    const qmx::DeviceKey d = *w.add_device("router-3g-4s", 0, 0);
    w.device(d).phys_pos = qmx::Point{10, 10};
    r.routers.push_back(d);
  }
  for (int k = 0; k < routers; ++k) {
    const qmx::DeviceKey a = r.routers[static_cast<std::size_t>(k)];
    const qmx::DeviceKey b = r.routers[static_cast<std::size_t>((k + 1) % routers)];
    const std::string net = "10.1." + std::to_string(k + 1) + ".";
    cable(w, a, "Gi0/1", b, *w.device(b).find_port(*qmx::IfName::parse("Gi0/0")));
    address(w, a, "Gi0/1", net + "1/30");
    address(w, b, "Gi0/0", net + "2/30");
  }
  const qmx::DeviceKey stub = r.routers[kStub - 1];
  const qmx::DeviceKey pc = *w.add_device("pc", 0, 0);
  w.device(pc).phys_pos = qmx::Point{10, 10};
  cable(w, stub, "Gi0/2", pc, *w.device(pc).first_network_port());
  address(w, stub, "Gi0/2", "10.250.3.1/24");
  qmx::IpStack& host = *w.device(pc).l3;
  host.ifaces.at(0).v4 = cidr("10.250.3.10/24");
  host.ifaces.at(0).dhcp = false;
  w.port_index.changed();
  w.update_links();
  for (int k = 0; k < routers; ++k) {
    const qmx::DeviceKey d = r.routers[static_cast<std::size_t>(k)];
    const qmx::ConfigCapture before = qmx::ConfigCapture::take(w, d);
    qmx::IpStack& ip = *w.device(d).l3;
    qmx::L3If lo;
    lo.name = qmx::IfName::make(qmx::IfKind::Loopback, {0});
    lo.bind = qmx::bind::Loopback{};
    lo.admin_up = true;
    lo.v4 = cidr("10.200." + std::to_string(k + 1) + ".1/32");
    ip.ifaces.push_back(lo);
    qmx::Eigrp e;
    e.asn = 10;
    e.networks = {{qmx::Ipv4Addr::from_octets(10, 0, 0, 0), std::nullopt}};
    ip.eigrp = e;
    w.config_changed(before);
  }
  w.advance(30 * kSecond);
  return r;
}

// What a `bandwidth` line does to R3's stub port.
void set_bandwidth(Ring& r, uint64_t kbps) {
  const qmx::DeviceKey stub = r.routers[kStub - 1];
  const qmx::ConfigCapture before = qmx::ConfigCapture::take(r.w, stub);
  qmx::IpStack& ip = *r.w.device(stub).l3;
  ip.ifaces.at(iface_named(ip, "Gi0/2")).bandwidth_kbps = kbps;
  r.w.config_changed(before);
}

uint64_t eigrp_packets(const qmx::World& w, uint64_t from) {
  uint64_t n = 0;
  for (const qmx::TraceRecord& rec : w.trace.records) {
    if (rec.seq < from) continue;
    const auto* p = std::get_if<qmx::Ipv4Packet>(&rec.frame->payload);
    const auto* e = p ? std::get_if<qmx::EigrpPacket>(&p->payload) : nullptr;
    if (e && !std::holds_alternative<qmx::EigrpHello>(e->op)) ++n;
  }
  return n;
}

// The stub port's new bandwidth in kbit/s, or 0 for no change.
void ring_minute(benchmark::State& st, int routers, uint64_t kbps) {
  uint64_t packets = 0;
  for (auto _ : st) {
    st.PauseTiming();
    Ring r = build(routers);
    uint64_t seq = r.w.trace.next_seq;
    st.ResumeTiming();
    if (kbps) set_bandwidth(r, kbps);
    // Second by second, so that the trace ring never drops a record the
    // count below would miss.
    for (int s = 0; s < 60; ++s) {
      r.w.advance(kSecond);
      st.PauseTiming();
      packets += eigrp_packets(r.w, seq);
      seq = r.w.trace.next_seq;
      st.ResumeTiming();
    }
  }
  st.counters["eigrp_packets"] = benchmark::Counter(static_cast<double>(packets) / st.iterations());
}

void BM_EigrpRing20Unchanged(benchmark::State& st) { ring_minute(st, 20, 0); }
void BM_EigrpRing20Bandwidth64(benchmark::State& st) { ring_minute(st, 20, 64); }
void BM_EigrpRing4Unchanged(benchmark::State& st) { ring_minute(st, 4, 0); }
void BM_EigrpRing4Bandwidth1(benchmark::State& st) { ring_minute(st, 4, 1); }

double smallest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Each repetition times one minute; the ring of four storms for seconds
// on a build that counts to infinity, so it repeats fewer times.
void repeated(benchmark::internal::Benchmark* b, int repetitions) {
  b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(repetitions)->ComputeStatistics("min", smallest);
}
void fifteen_times(benchmark::internal::Benchmark* b) { repeated(b, 15); }
void five_times(benchmark::internal::Benchmark* b) { repeated(b, 5); }

BENCHMARK(BM_EigrpRing20Unchanged)->Apply(fifteen_times);
BENCHMARK(BM_EigrpRing20Bandwidth64)->Apply(fifteen_times);
BENCHMARK(BM_EigrpRing4Unchanged)->Apply(five_times);
BENCHMARK(BM_EigrpRing4Bandwidth1)->Apply(five_times);

}  // namespace
