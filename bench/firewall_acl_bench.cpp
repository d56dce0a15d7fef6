// The firewall appliance under load. An outside host, the firewall and an
// inside host: the outside interface's access group holds 10,000 entries of
// which only the last permits the echoes that arrive there, fed as frame
// arrivals through World::step; packets per wall second with the trace kept
// (trace_cap 20000) and with no record kept (trace_cap 0). Then UDP from
// fresh source ports leaving inside to outside, each making a connection,
// timed per packet with the connection table holding 1,000 and 100,000
// entries: the second must cost no more than the first.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "sim/firewall/fw_path.h"
#include "sim/ipv4/acl.h"
#include "sim/kernel/world.h"

namespace {

using namespace qmx;

constexpr int kEntries = 10000;
const Ipv4Addr kInsideHost = Ipv4Addr::from_octets(192, 168, 1, 10);
const Ipv4Addr kOutsideHost = Ipv4Addr::from_octets(203, 0, 113, 10);

AclEntry parsed(const std::string& line) { return AclEntry::parse(line, true).value(); }

struct FirewallBench {
  World w = World::create();
  DeviceKey fw, inside, outside;
  LinkKey in_link, out_link;

  explicit FirewallBench(uint64_t trace_cap) {
    w.settings.trace_cap = trace_cap;
    fw = *w.add_device("firewall", 0, 0);
    inside = *w.add_device("pc", 0, 0);
    outside = *w.add_device("pc", 0, 0);
    for (DeviceKey d : {fw, inside, outside}) w.device(d).phys_pos = Point{10, 10};
    in_link = std::get<LinkKey>(w.connect({inside, 0}, {fw, 0}, *w.auto_cable({inside, 0}, {fw, 0})));
    out_link = std::get<LinkKey>(w.connect({fw, 1}, {outside, 0}, *w.auto_cable({fw, 1}, {outside, 0})));
    IpStack& ip = *w.device(fw).l3;
    ip.ifaces[0].v4 = Ipv4Cidr{Ipv4Addr::from_octets(192, 168, 1, 1), 24};
    ip.ifaces[1].v4 = Ipv4Cidr{Ipv4Addr::from_octets(203, 0, 113, 1), 24};
    ip.ifaces[0].nameif = "inside";
    ip.ifaces[0].security_level = 100;
    ip.ifaces[1].nameif = "outside";
    for (std::size_t i = 0; i < 2; ++i) w.device(fw).ports[i].admin_up = true;
    Acl acl{true, false};
    for (int i = 0; i < kEntries - 1; ++i)
      acl.insert_entry(parsed("deny tcp host 172.16." + std::to_string(i / 250) + "." + std::to_string(i % 250) +
                              " any eq www"));
    acl.insert_entry(parsed("permit icmp any host 192.168.1.10 echo"));
    ip.acls.acls["OUT"] = std::move(acl);
    w.device(fw).firewall.access_groups.push_back(AccessGroup{"OUT", "outside"});
    // Neither host's real MAC: what the firewall forwards ends at the cable.
    ip.arp[kInsideHost] = ArpEntry{MacAddr{{0x02, 0, 0, 0, 0, 0x01}}, 0, 0, true};
    ip.arp[kOutsideHost] = ArpEntry{MacAddr{{0x02, 0, 0, 0, 0, 0x02}}, 1, 0, true};
    w.update_links();
    w.advance(1'000'000);
  }

  void echo_from_outside(uint16_t seq) {
    Frame f{w.device(fw).l3->ifaces[1].mac, w.device(outside).ports[0].mac, std::nullopt,
            Ipv4Packet{kOutsideHost, kInsideHost, 64, seq, IcmpEchoRequest{7, seq, 32}}};
    w.schedule(ev::FrameArrival{share_frame(std::move(f)), {fw, 1}, {outside, 0}, out_link, w.clock}, 0);
  }

  void udp_from_inside(uint32_t flow) {
    UdpDatagram d;
    d.src_port = static_cast<uint16_t>(1024 + flow % 60000);
    d.dst_port = 5000;
    const Ipv4Addr src = Ipv4Addr{kInsideHost.value + flow / 60000};
    Frame f{w.device(fw).l3->ifaces[0].mac, w.device(inside).ports[0].mac, std::nullopt,
            Ipv4Packet{src, kOutsideHost, 64, 1, d}};
    w.schedule(ev::FrameArrival{share_frame(std::move(f)), {fw, 0}, {inside, 0}, in_link, w.clock}, 0);
  }

  void run() { w.advance(1'000); }
};

void BM_EchoThroughTheLastEntry(benchmark::State& state) {
  const int packets = 2000;
  FirewallBench b(static_cast<uint64_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < packets; ++i) b.echo_from_outside(static_cast<uint16_t>(i));
    state.ResumeTiming();
    b.run();
  }
  state.SetItemsProcessed(state.iterations() * packets);
  state.counters["hits"] = static_cast<double>(b.w.device(b.fw).l3->acls.acls.at("OUT").entries.back().hits);
}
BENCHMARK(BM_EchoThroughTheLastEntry)->ArgName("trace_cap")->Arg(20000)->Arg(0)->Unit(benchmark::kMillisecond);

// `packets` fresh UDP flows with the table already holding `table` entries.
void BM_FreshUdpFlows(benchmark::State& state) {
  const uint32_t table = static_cast<uint32_t>(state.range(0));
  const int packets = static_cast<int>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<FirewallBench>(0);
    FirewallConfig& fw = b->w.device(b->fw).firewall;
    for (uint32_t i = 0; i < table; ++i)
      add_firewall_connection(fw, FwConnection{"inside", "outside", b->w.clock, Ipv4Addr{0x0A00'0000u + i}, 1000,
                                               kOutsideHost, 5000, FwProtocol::Udp});
    for (int i = 0; i < packets; ++i) b->udp_from_inside(static_cast<uint32_t>(i));
    state.ResumeTiming();
    b->run();
    // Checking and tearing the world down are not part of the figure.
    state.PauseTiming();
    if (fw.connections.size() != table + static_cast<uint32_t>(packets)) state.SkipWithError("flows not recorded");
    b.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * packets);
}
// Each repetition builds its world and table untimed, so the count of them
// is fixed: left to itself the library would build a 100,000-entry table
// for minutes to time a few milliseconds.
BENCHMARK(BM_FreshUdpFlows)
    ->ArgNames({"table", "packets"})
    ->Args({1000, 1000})
    ->Args({100000, 1000})
    ->Args({100000, 4000})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
