// Grading a lab against its checks: name lookup, each kind of check, the
// score in 64 bits, and the generated answer key passing on its own network.
#include <gtest/gtest.h>

#include "workspace/activity_check.h"
#include "workspace/lab_fixture.h"

namespace qmx {
namespace {

using test::cable;
using test::lab_device;
using test::set_address;

// Two routers on one /24, joined Gi0/0 to Gi0/0. Device names (R1, R2) differ from host names
// (Core1, Edge2) on purpose, so a check that finds a device by one name and compares the other
// can't pass by mixing them up.
struct TwoRouters {
  World w = World::create(kWorldSeed);
  DeviceKey r1, r2;
  TwoRouters() {
    w.settings.fast_stp = true;
    r1 = lab_device(w, "router-2g", 0);
    r2 = lab_device(w, "router-2g", 100);
    w.device(r1).name = "R1";
    w.device(r2).name = "R2";
    w.device(r1).ios.hostname = "Core1";
    w.device(r2).ios.hostname = "Edge2";
    for (DeviceKey k : {r1, r2}) w.device(k).ports[0].admin_up = true;
    set_address(w, r1, 0, "192.168.1.1/24");
    set_address(w, r2, 0, "192.168.1.2/24");
    cable(w, r1, 0, r2, 0);
    // Links are recomputed once both ends are up, addressed and cabled; five simulated seconds
    // then run, so tests start on a network that has been working for a while.
    w.update_links();
    (void)w.advance(5'000'000);
  }
};

TEST(ActivityCheck, GeneratedChecksPassOnTheirOwnNetwork) {
  TwoRouters t;
  Activity a;
  a.items = generate_checks(t.w);
  // Each router gives a host name and an address, and the cable one more: 2 * 2 + 1 = 5. This has
  // to stop the test on failure, since items up to index 4 are read next.
  ASSERT_EQ(a.items.size(), 5u);
  EXPECT_EQ(describe_check(a.items[0].check), "R1: hostname is Core1");
  EXPECT_EQ(describe_check(a.items[1].check), "R1 Gi0/0: address 192.168.1.1/24");
  EXPECT_EQ(describe_check(a.items[4].check), "Cable R1 Gi0/0 \u2194 R2 Gi0/0");
  const Grade g = grade_activity(t.w, a);
  EXPECT_EQ(completion_text(g.got, g.total), "Completion: 100% (5 of 5 points)");

  // Default host names, no addresses: only the cable.
  World plain = World::create(kWorldSeed);
  const DeviceKey a1 = lab_device(plain, "router-2g", 0), a2 = lab_device(plain, "router-2g", 50);
  cable(plain, a1, 0, a2, 0);
  EXPECT_EQ(generate_checks(plain).size(), 1u);
  EXPECT_TRUE(generate_checks(World::create(kWorldSeed)).empty());
}

TEST(ActivityCheck, EachKindAgainstTheNetwork) {
  TwoRouters t;
  struct Case {
    Check check;
    bool passes;
  };
  // The rows pin how strict each kind is. A config line ignores spaces around it but not case; an
  // interface goes by its short or long name, yet its prefix length must agree, so /25 fails
  // against /24. Malformed addresses and unknown ports fail the check instead of raising an error.
  // Ping takes only an address: "edge2" is R2's host name and still fails.
  const Case cases[] = {
      {check::Hostname{"r1", "Core1"}, true},
      {check::Hostname{"CORE1", "Core1"}, true},  // found by host name, any case
      {check::Hostname{"R1", "core1"}, false},    // the host name itself is exact
      {check::Hostname{"R9", "Core1"}, false},
      {check::ConfigLine{"R1", "  hostname Core1 "}, true},
      {check::ConfigLine{"R1", "hostname core1"}, false},
      {check::InterfaceIp{"R1", "gi0/0", "192.168.1.1/24"}, true},
      {check::InterfaceIp{"R1", "GigabitEthernet0/0", "192.168.1.1/25"}, false},
      {check::InterfaceIp{"R1", "Gi0/0", "not an address"}, false},
      {check::InterfaceUp{"R1", "Gi0/0"}, true},
      {check::InterfaceUp{"R1", "Gi0/9"}, false},
      {check::Link{"R2", "Gi0/0", "R1", "Gi0/0"}, true},  // either direction
      {check::Link{"R1", "Gi0/1", "R2", "Gi0/0"}, false},
      {check::Ping{"R1", "192.168.1.2"}, true},
      {check::Ping{"R1", "192.168.1.77"}, false},
      {check::Ping{"R1", "edge2"}, false},
      {check::Saved{"R1"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(check_passed(t.w, c.check), c.passes) << describe_check(c.check);
}

TEST(ActivityCheck, PingLeavesTheWorldAsItWas) {
  TwoRouters t;
  // A full copy to compare with. Pinging twice also shows that the first ping left nothing behind
  // that changes the second.
  const World before = t.w;
  EXPECT_TRUE(check_passed(t.w, check::Ping{"R1", "192.168.1.2"}));
  EXPECT_TRUE(check_passed(t.w, check::Ping{"R1", "192.168.1.2"}));
  EXPECT_EQ(t.w.clock, before.clock);
  EXPECT_EQ(t.w.rng, before.rng);
  EXPECT_EQ(t.w.jobs.size(), before.jobs.size());
}

TEST(ActivityCheck, ScoreSumsInSixtyFourBits) {
  TwoRouters t;
  Activity a;
  a.items = {Item{check::Hostname{"R1", "Core1"}, 1}, Item{check::Hostname{"R2", "Edge2"}, 1},
             Item{check::Hostname{"R2", "nope"}, 1}};
  Grade g = grade_activity(t.w, a);
  EXPECT_EQ(g.results, (std::vector<bool>{true, true, false}));
  // Two of three is 66.67 percent, and the text rounds down.
  EXPECT_EQ(completion_text(g.got, g.total), "Completion: 66% (2 of 3 points)");
  // Each item carries the largest 32-bit value. Their sum is 8,589,934,590, which 32 bits would
  // wrap to 4,294,967,294.
  a.items = {Item{check::Hostname{"R1", "Core1"}, 4'294'967'295u}, Item{check::Hostname{"R2", "Edge2"}, 4'294'967'295u}};
  g = grade_activity(t.w, a);
  EXPECT_EQ(g.total, 8'589'934'590u);
  EXPECT_EQ(completion_percent(g.got, g.total), 100u);
  // A total of zero reads as 0% and must not reach a division.
  EXPECT_EQ(completion_text(0, 0), "Completion: 0% (0 of 0 points)");
  EXPECT_TRUE(grade_activity(t.w, Activity{}).results.empty());
}

TEST(ActivityCheck, StartingNetworkRoundTrip) {
  TwoRouters t;
  Result<nlohmann::json> v = starting_network_value(t.w);
  ASSERT_TRUE(v.ok());
  Result<World> back = read_starting_network(*v);
  ASSERT_TRUE(back.ok()) << back.error();
  // The fixture has already advanced the clock, so a reader that restarted it would show up here.
  EXPECT_EQ(back->clock, t.w.clock);
  EXPECT_EQ(back->devices.size(), 2u);
  // A "devices" of the wrong JSON type has to come back as an error result.
  EXPECT_FALSE(read_starting_network(nlohmann::json::parse(R"({"devices": 3})")).ok());
}

}  // namespace
}  // namespace qmx
