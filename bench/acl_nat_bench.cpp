// Access lists and NAT under load. first_match on a 5,000-entry list whose
// only matching line is the last one, or that matches nothing, or whose
// first line matches, and on one whose every line has to be looked at (all
// name any source and destination, each its own port); then a router whose inside interface carries that
// list inbound and whose outside interface overloads 10,000 inside hosts'
// flows on its address, fed frame arrivals through World::step with the
// trace on: packets per wall second for new flows and for flows with a
// translation (per-packet time at 1,000 against 10,000 translations), and
// the wall time of building 10,000 translations. The router is built once
// per case; between repetitions only its translations are cleared.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/hooks.h"
#include "sim/ipv4/acl.h"
#include "sim/ipv4/nat.h"
#include "sim/kernel/world.h"

namespace {

using namespace qmx;

constexpr int kEntries = 5000;

AclEntry parsed(const std::string& line) { return AclEntry::parse(line, true).value(); }

// Lines 1 to 4,999 deny TCP to port 80 from single hosts of 172.16/16;
// the last line permits whatever `last` says (nothing when empty).
Acl long_list(const std::string& last) {
  Acl acl;
  acl.extended = true;
  for (int i = 0; i < kEntries - 1; ++i)
    acl.insert_entry(parsed("deny tcp host 172.16." + std::to_string(i / 250) + "." + std::to_string(i % 250) +
                            " any eq www"));
  if (!last.empty()) acl.insert_entry(parsed(last));
  return acl;
}

Ipv4Packet echo_from(Ipv4Addr src, uint16_t id) {
  return Ipv4Packet{src, Ipv4Addr::from_octets(203, 0, 113, 2), 64, 1, IcmpEchoRequest{id, 1, 32}};
}

void BM_FirstMatchLastLine(benchmark::State& state) {
  const Acl acl = long_list("permit ip 10.0.0.0 0.0.255.255 any");
  const Ipv4Packet p = echo_from(Ipv4Addr::from_octets(10, 0, 1, 1), 1);
  for (auto _ : state) benchmark::DoNotOptimize(acl.first_match(p));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FirstMatchLastLine);

void BM_FirstMatchNoLine(benchmark::State& state) {
  const Acl acl = long_list("");
  const Ipv4Packet p = echo_from(Ipv4Addr::from_octets(10, 0, 1, 1), 1);
  for (auto _ : state) benchmark::DoNotOptimize(acl.first_match(p));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FirstMatchNoLine);

// 4,999 lines deny TCP from any host to any host on ports 1,000 to 5,998;
// the packet goes to port 80, so no index over the addresses can pass a
// line by, and the last line (permit tcp any any) is the one that matches.
void BM_FirstMatchEveryLineLookedAt(benchmark::State& state) {
  Acl acl;
  acl.extended = true;
  for (int i = 0; i < kEntries - 1; ++i) acl.insert_entry(parsed("deny tcp any any eq " + std::to_string(1000 + i)));
  acl.insert_entry(parsed("permit tcp any any"));
  TcpSegment s;
  s.src_port = 5000;
  s.dst_port = 80;
  const Ipv4Packet p{Ipv4Addr::from_octets(172, 16, 0, 1), Ipv4Addr::from_octets(8, 8, 8, 8), 64, 1, s};
  if (acl.first_match(p) != std::optional<std::size_t>(kEntries - 1)) state.SkipWithError("the last line did not match");
  for (auto _ : state) benchmark::DoNotOptimize(acl.first_match(p));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FirstMatchEveryLineLookedAt);

void BM_FirstMatchFirstLine(benchmark::State& state) {
  const Acl acl = long_list("permit ip any any");
  TcpSegment s;
  s.src_port = 5000;
  s.dst_port = 80;
  const Ipv4Packet p{Ipv4Addr::from_octets(172, 16, 0, 0), Ipv4Addr::from_octets(8, 8, 8, 8), 64, 1, s};
  for (auto _ : state) benchmark::DoNotOptimize(acl.first_match(p));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FirstMatchFirstLine);

// R1: Gi0/0 inside (10.0.0.1/16, list "BIG" inbound), Gi0/1 outside
// (203.0.113.1/24, overload for list "BIG"). The inside cable ends at a PC
// whose port stands for the whole inside network; the outside cable ends at
// a PC that is not the next hop's MAC, so translated packets end there.
struct PatRouter {
  World w = World::create();
  DeviceKey r1, inside, outside;
  LinkKey in_link;

  PatRouter() {
    r1 = *w.add_device("router-2g", 0, 0);
    inside = *w.add_device("pc", 0, 0);
    outside = *w.add_device("pc", 0, 0);
    for (DeviceKey d : {r1, inside, outside}) w.device(d).phys_pos = Point{10, 10};
    in_link = std::get<LinkKey>(w.connect({inside, 0}, {r1, 0}, *w.auto_cable({inside, 0}, {r1, 0})));
    w.connect({r1, 1}, {outside, 0}, *w.auto_cable({r1, 1}, {outside, 0}));
    IpStack& ip = *w.device(r1).l3;
    ip.ifaces[0].v4 = Ipv4Cidr{Ipv4Addr::from_octets(10, 0, 0, 1), 16};
    ip.ifaces[1].v4 = Ipv4Cidr{Ipv4Addr::from_octets(203, 0, 113, 1), 24};
    for (std::size_t i = 0; i < 2; ++i) {
      ip.ifaces[i].admin_up = true;
      w.device(r1).ports[std::get<bind::Port>(ip.ifaces[i].bind).port].admin_up = true;
    }
    ip.ifaces[0].nat = NatRole::Inside;
    ip.ifaces[1].nat = NatRole::Outside;
    ip.acls.acls["BIG"] = long_list("permit ip 10.0.0.0 0.0.255.255 any");
    ip.ifaces[0].acl_in = "BIG";
    ip.nat.rules.push_back(NatRule{"BIG", nat_target::Interface{ip.ifaces[1].name}, true});
    ip.arp[Ipv4Addr::from_octets(203, 0, 113, 2)] =
        ArpEntry{MacAddr{{0x02, 0, 0, 0, 0, 0x99}}, 1, 0, true};
    w.update_links();
    w.advance(1'000'000);
  }

  // One echo request from inside host `h` (10.0.h/256.h%256), all with one
  // identifier, arriving at R1 now.
  void arrive(int h) {
    Frame f{w.device(r1).l3->ifaces[0].mac, w.device(inside).ports[0].mac, std::nullopt,
            echo_from(Ipv4Addr::from_octets(10, 0, static_cast<uint8_t>(1 + h / 250), static_cast<uint8_t>(1 + h % 250)), 77)};
    w.schedule(ev::FrameArrival{share_frame(std::move(f)), {r1, 0}, {inside, 0}, in_link, w.clock}, 0);
  }

  // Runs the arrivals and the frames they send on (the devices' own timers
  // keep the queue from ever running dry).
  void run() { w.advance(1'000); }

  // The translations the flows made (none configured here).
  void forget_translations() {
    std::erase_if(w.device(r1).l3->nat.translations, [](const NatTranslation& t) { return !t.configured; });
  }
};

void BM_PatThroughTheList(benchmark::State& state) {
  const int hosts = static_cast<int>(state.range(0));
  const bool existing = state.range(1) != 0;
  PatRouter r;
  if (existing) {
    for (int h = 0; h < hosts; ++h) r.arrive(h);
    r.run();
  }
  for (auto _ : state) {
    if (!existing) {
      state.PauseTiming();
      r.forget_translations();
      state.ResumeTiming();
    }
    for (int h = 0; h < hosts; ++h) r.arrive(h);
    r.run();
  }
  state.SetItemsProcessed(state.iterations() * hosts);
}
BENCHMARK(BM_PatThroughTheList)
    ->ArgNames({"hosts", "existing"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

// 10,000 new translations through nat_translate_outbound alone.
void BM_BuildTenThousandTranslations(benchmark::State& state) {
  PatRouter r;
  for (auto _ : state) {
    state.PauseTiming();
    r.forget_translations();
    state.ResumeTiming();
    for (int h = 0; h < 10000; ++h)
      benchmark::DoNotOptimize(nat_translate_outbound(
          r.w, r.r1,
          echo_from(Ipv4Addr::from_octets(10, 0, static_cast<uint8_t>(1 + h / 250), static_cast<uint8_t>(1 + h % 250)), 77),
          1));
  }
}
BENCHMARK(BM_BuildTenThousandTranslations)->Unit(benchmark::kMillisecond);

}  // namespace
