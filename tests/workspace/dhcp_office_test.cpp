// An office of 506 PCs on DHCP behind 23 chained switches, the server on
// the first: saved and opened, every PC gets a distinct address of the pool
// within a few minutes, and five hundred Discovers broadcast at once on
// this network without a loop are carried, not cut as a storm. Under the
// sanitizers, which check memory rather than scale, the office has six
// switches (132 PCs), whose burst stays below the storm cap: there the
// burst is checked to arrive whole, and only the full office shows that
// more frames than the cap may be in flight.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sim/kernel/world.h"
#include "sim/services/dhcp/dhcp_client.h"
#include "support/sanitizers.h"
#include "workspace/archive.h"

namespace qmx::test {
namespace {

constexpr int kSwitches = ::test::kUnderSanitizers ? 6 : 23;
constexpr int kPcsPerSwitch = 22;

struct Office {
  World world = World::create(7);
  std::vector<DeviceKey> pcs;
  std::vector<DeviceKey> switches;
  DeviceKey server;

  DeviceKey add(std::string_view templ) {
    auto key = world.add_device(templ, 0, 0);
    EXPECT_TRUE(key.ok());
    return *key;
  }
  void link(DeviceKey a, std::size_t pa, DeviceKey b, std::size_t pb) {
    const PortRef ra{a, pa};
    const PortRef rb{b, pb};
    ASSERT_TRUE(std::holds_alternative<LinkKey>(world.connect(ra, rb, *world.auto_cable(ra, rb))));
  }
  // Standard spanning-tree timers; Server0 serves 10.0.1.0 onwards of
  // 10.0.0.0/16.
  Office() {
    world.settings.fast_stp = false;
    for (int s = 0; s < kSwitches; ++s) switches.push_back(add("switch-24"));
    for (int s = 0; s + 1 < kSwitches; ++s) link(switches[s], 25, switches[s + 1], 24);
    server = add("server");
    link(server, 0, switches[0], 23);
    world.device(server).l3->ifaces.at(0).v4 = *Ipv4Cidr::parse("10.0.0.1/16");
    Services& sv = world.device(server).services;
    DhcpPool pool;
    pool.name = "serverPool";
    pool.network = Ipv4Cidr::parse("10.0.0.0/16");
    pool.start = Ipv4Addr::parse("10.0.1.0");
    pool.max_users = 1000;
    sv.dhcp_pools = {pool};
    sv.dhcp_on = true;
    for (int s = 0; s < kSwitches; ++s)
      for (int p = 0; p < kPcsPerSwitch; ++p) {
        const DeviceKey pc = add("pc");
        link(pc, 0, switches[s], static_cast<std::size_t>(p));
        world.device(pc).l3->ifaces.at(0).dhcp = true;
        pcs.push_back(pc);
      }
  }
  // The PCs bound to distinct addresses of the pool.
  std::size_t bound_distinct() const {
    std::set<uint32_t> addresses;
    const Ipv4Cidr net = *Ipv4Cidr::parse("10.0.0.0/16");
    for (DeviceKey pc : pcs) {
      const auto& v4 = world.device(pc).l3->ifaces[0].v4;
      if (dhcp_client_state(world, pc) == DhcpState::Bound && v4 && net.contains(v4->addr) &&
          v4->addr.value >= Ipv4Addr::parse("10.0.1.0")->value)
        addresses.insert(v4->addr.value);
    }
    return addresses.size();
  }
};

TEST(DhcpOffice, EveryPcOfASavedOfficeIsBoundToADistinctAddressWithinFiveMinutes) {
  Office lab;
  const auto bytes = encode_workspace(lab.world, nullptr, std::nullopt);
  ASSERT_TRUE(bytes.ok()) << bytes.error().text();
  auto opened = decode_workspace(bytes.value());
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  lab.world = std::move(opened->world);
  const uint64_t open = lab.world.clock;
  while (lab.bound_distinct() < lab.pcs.size() && lab.world.clock < open + 300'000'000)
    lab.world.advance(5'000'000);
  EXPECT_EQ(lab.bound_distinct(), lab.pcs.size()) << "after " << (lab.world.clock - open) / 1'000'000 << " s";
  RecordProperty("seconds_to_bind_all", std::to_string((lab.world.clock - open) / 1'000'000));
}

TEST(DhcpOffice, FiveHundredDiscoversAtOnceOnANetworkWithoutALoopAreNotAStorm) {
  Office lab;
  lab.world.advance(300'000'000);
  ASSERT_EQ(lab.bound_distinct(), lab.pcs.size());
  const uint64_t from = lab.world.trace.next_seq;
  for (DeviceKey pc : lab.pcs) (void)start_dhcp_request(lab.world, pc, DhcpJobOwner::None);
  // Every Discover of the burst reaches every port of the office.
  EXPECT_GE(lab.world.events.frame_arrivals(), lab.pcs.size());
  std::size_t most = 0;
  bool storm = false;
  const uint64_t start = lab.world.clock;
  while (lab.world.clock < start + 10'000'000) {
    (void)lab.world.step();
    most = std::max(most, lab.world.events.frame_arrivals());
    const TraceRecord* last = lab.world.trace.records.empty() ? nullptr : &lab.world.trace.records.back();
    if (last && last->seq >= from)
      for (const TraceNote& n : last->out_notes) storm = storm || n.text.starts_with("Broadcast storm");
  }
  if (!::test::kUnderSanitizers) {
    EXPECT_GT(most, kFramesInFlightCap);
  }
  EXPECT_FALSE(storm);
  lab.world.advance(5'000'000);
  EXPECT_EQ(lab.bound_distinct(), lab.pcs.size());
}

}  // namespace
}  // namespace qmx::test
