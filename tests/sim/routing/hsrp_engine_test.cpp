// HSRP between two real routers on one cable: election, preemption after a
// tracked interface fails, a Resign, and groups saved with timers the
// commands would refuse.
#include <gtest/gtest.h>

#include "../ipv4_fixture.h"
#include "sim/kernel/config_change.h"
#include "sim/routing/hsrp/hsrp_engine.h"

namespace qmx::test {
namespace {

// R1 Gi0/1 10.0.0.3 and R2 Gi0/1 10.0.0.2 share 10.0.0.1 in group 1; R1's
// Gi0/0 has a PC on it so it can be tracked.
struct HsrpWorld : IpWorld {
  DeviceKey r1 = add("router-2g");
  DeviceKey r2 = add("router-2g");
  DeviceKey pc = add("pc");
  LinkKey lan;
  HsrpWorld() {
    w.settings.trace_cap = 1'000'000;
    link(r1, 1, r2, 1);
    lan = link(r1, 0, pc, 0);
    address(r1, 1, "10.0.0.3/24");
    address(r2, 1, "10.0.0.2/24");
    address(r1, 0, "192.168.1.1/24");
    address(pc, 0, "192.168.1.10/24");
  }
  HsrpGroup& group(DeviceKey dev) { return stack(dev).ifaces[1].hsrp.groups.at(0); }
  void configure(DeviceKey dev, const std::function<void(HsrpGroup&)>& edit) {
    const ConfigCapture before = ConfigCapture::take(w, dev);
    HsrpGroup& g = hsrp_group_entry(stack(dev).ifaces[1].hsrp, 1);
    g.enabled = true;
    g.ip = ip("10.0.0.1");
    edit(g);
    w.config_changed(before);
  }
};

TEST(HsrpEngine, TheHigherPriorityBecomesActiveAndTheOtherStandby) {
  HsrpWorld t;
  t.configure(t.r1, [](HsrpGroup& g) { g.priority = 110; });
  t.configure(t.r2, [](HsrpGroup&) {});
  t.run_seconds(40);
  EXPECT_EQ(t.group(t.r1).state, HsrpState::Active);
  EXPECT_EQ(t.group(t.r2).state, HsrpState::Standby);
  ASSERT_TRUE(t.group(t.r2).active.has_value());
  EXPECT_EQ(t.group(t.r2).active->addr, ip("10.0.0.3"));
  EXPECT_TRUE(hsrp_active_virtual_mac(t.w, t.r1, 1, hsrp_group_virtual_mac(1, 1)));
  EXPECT_FALSE(hsrp_active_virtual_mac(t.w, t.r2, 1, hsrp_group_virtual_mac(1, 1)));
  // The PC's gateway traffic would reach the virtual MAC: an ARP entry on
  // the standby router for the virtual address would mean it learned its
  // own group's gratuitous ARP.
  EXPECT_FALSE(t.stack(t.r2).arp.contains(ip("10.0.0.1")));
}

TEST(HsrpEngine, ATrackedInterfaceDownLetsAPreemptingStandbyTakeOver) {
  HsrpWorld t;
  t.configure(t.r1, [](HsrpGroup& g) {
    g.priority = 110;
    g.tracks.push_back(HsrpTrack{*IfName::parse("GigabitEthernet0/0"), 20});
  });
  t.configure(t.r2, [](HsrpGroup& g) { g.preempt = true; });
  t.run_seconds(40);
  ASSERT_EQ(t.group(t.r1).state, HsrpState::Active);
  ASSERT_EQ(t.group(t.r2).state, HsrpState::Standby);
  t.w.disconnect(t.lan);
  EXPECT_EQ(hsrp_effective_priority(t.w, t.r1, 1, 0), 90);
  t.run_seconds(5);
  EXPECT_TRUE(any_note(t.records_at(t.r2), "HSRP group 1: my priority 100 beats Active 10.0.0.3 (90); preempt."));
  EXPECT_EQ(t.group(t.r2).state, HsrpState::Active);
  EXPECT_NE(t.group(t.r1).state, HsrpState::Active) << "the coup makes R1 step down";
}

TEST(HsrpEngine, AResignMakesTheStandbyActiveAtOnce) {
  HsrpWorld t;
  t.configure(t.r1, [](HsrpGroup& g) { g.priority = 110; });
  t.configure(t.r2, [](HsrpGroup&) {});
  t.run_seconds(40);
  ASSERT_EQ(t.group(t.r2).state, HsrpState::Standby);
  const ConfigCapture before = ConfigCapture::take(t.w, t.r1);
  t.stack(t.r1).ifaces[1].hsrp.groups.clear();
  t.w.config_changed(before);
  t.run_us(100'000);
  EXPECT_EQ(t.group(t.r2).state, HsrpState::Active);
}

TEST(HsrpEngine, SavedTimersOfZeroStillElectOneActiveThatStays) {
  HsrpWorld t;
  // What a saved file can hold although the commands refuse it.
  t.configure(t.r1, [](HsrpGroup& g) {
    g.hello = 0;
    g.hold = 0;
  });
  t.configure(t.r2, [](HsrpGroup& g) {
    g.hello = 0;
    g.hold = 0;
  });
  t.run_seconds(60);
  const int active = (t.group(t.r1).state == HsrpState::Active) + (t.group(t.r2).state == HsrpState::Active);
  EXPECT_EQ(active, 1);
  for (DeviceKey r : {t.r1, t.r2}) {
    EXPECT_LE(t.group(r).state_since, 30'000'000u) << "no state change in the last 30 s";
    EXPECT_EQ(t.group(r).hello, 0) << "the saved value stays";
  }
  EXPECT_EQ(hsrp_hello_time(t.group(t.r1)), 1);
  EXPECT_EQ(hsrp_hold_time(t.group(t.r1)), 2);
}

TEST(HsrpEngine, RunningTimesOfSavedValues) {
  struct Case {
    uint16_t hello, hold, run_hello, run_hold;
  };
  for (const Case& c : {Case{3, 10, 3, 10}, Case{0, 0, 1, 2}, Case{0, 5, 1, 5}, Case{5, 5, 5, 6}, Case{7, 2, 7, 8}}) {
    HsrpGroup g;
    g.hello = c.hello;
    g.hold = c.hold;
    EXPECT_EQ(hsrp_hello_time(g), c.run_hello) << c.hello << "/" << c.hold;
    EXPECT_EQ(hsrp_hold_time(g), c.run_hold) << c.hello << "/" << c.hold;
  }
}

}  // namespace
}  // namespace qmx::test
