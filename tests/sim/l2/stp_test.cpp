// Spanning tree end to end: root election, blocking of redundant links,
// timers, root guard, BPDU guard, PortFast, expiry and disabling.
#include <gtest/gtest.h>

#include <set>

#include "sim/hooks.h"
#include "sim/devices/device_log.h"
#include "sim/l2_fixture.h"
#include "sim/l2/etherchannel.h"
#include "sim/l2/stp.h"

namespace qmx::test {
namespace {

// Lists the ports blocking in VLAN 1 only, grouped in the order the switches are given. A switch
// with no instance for that VLAN adds nothing.
std::vector<std::pair<DeviceKey, std::size_t>> blocking_ports(const World& w, std::vector<DeviceKey> switches) {
  std::vector<std::pair<DeviceKey, std::size_t>> out;
  for (DeviceKey s : switches)
    if (const StpInstance* inst = stp_instance(w, s, 1))
      for (const auto& [p, rec] : inst->ports)
        if (rec.state == StpPortState::Blocking) out.emplace_back(s, p);
  return out;
}

// Two cables between the same pair of switches form the smallest loop, so the tree has to block
// one port. Port 0 faces port 0 and port 1 faces port 1.
struct ParallelLinks : L2World {
  DeviceKey s0 = add("switch-24");
  DeviceKey s1 = add("switch-24");
  explicit ParallelLinks(bool fast = true) : L2World(fast) {
    link(s0, 0, s1, 0);
    link(s0, 1, s1, 1);
  }
};

TEST(SpanningTree, TwoParallelLinksLeaveExactlyOnePortBlocking) {
  ParallelLinks t;
  t.run_seconds(10);
  // Both switches have the same priority, so the lower base MAC wins the election. The test works
  // out the winner instead of assuming that the first switch added is root.
  const DeviceKey root = t.w.device(t.s0).base_mac < t.w.device(t.s1).base_mac ? t.s0 : t.s1;
  const DeviceKey other = root == t.s0 ? t.s1 : t.s0;
  const auto blocked = blocking_ports(t.w, {t.s0, t.s1});
  ASSERT_EQ(blocked.size(), 1u);
  // On the non-root switch, the port hearing the smaller sender port ID is
  // the root port; the other is Alternate.
  EXPECT_EQ(blocked[0], (std::pair{other, std::size_t{1}}));
  const StpInstance& inst = *stp_instance(t.w, other, 1);
  EXPECT_EQ(inst.root_port, std::optional<std::size_t>(0));
  // One FastEthernet hop to the root costs 19.
  EXPECT_EQ(inst.root_cost, 19u);
  EXPECT_EQ(inst.ports.at(1).role, StpPortRole::Alternate);
  EXPECT_EQ(inst.root_id, stp_bridge_id(t.w.device(root), 1));
  // The priority in a bridge ID includes the VLAN number: 32768 + 1.
  EXPECT_EQ(stp_bridge_id(t.w.device(root), 1).priority, 32769);
  const StpInstance& root_inst = *stp_instance(t.w, root, 1);
  EXPECT_FALSE(root_inst.root_port.has_value());
  for (const auto& [p, rec] : root_inst.ports) {
    EXPECT_EQ(rec.role, StpPortRole::Designated);
    EXPECT_EQ(rec.state, StpPortState::Forwarding);
  }
  // The blocked port shows light 1 and the forwarding one shows 2.
  EXPECT_EQ(t.w.port_light({other, 1}), 1);
  EXPECT_EQ(t.w.port_light({other, 0}), 2);
}

// The canvas reads a frame's lights together: every end of every link gets
// the light World::port_light gives it, from the first second to a settled
// tree, through a channel, a loop with a blocked port, ports in other
// VLANs, a switch without spanning tree, a host, a router and a host
// switched off.
TEST(SpanningTree, LightsReadTogetherAreEachPortsLight) {
  // Passing false turns off the fixture's fast mode, so the samples also catch ports that are
  // still on their way to forwarding.
  L2World t(false);
  const DeviceKey a = t.add("switch-24"), b = t.add("switch-24"), c = t.add("switch-24"), d = t.add("switch-24");
  for (DeviceKey s : {a, b}) {
    t.fabric(s).channels[1] = PortChannel{};
    for (std::size_t p : {0, 1}) t.l2(s, p).channel = ChannelGroup{1, ChannelMode::On};
  }
  t.link(a, 0, b, 0);
  t.link(a, 1, b, 1);
  t.link(b, 2, c, 0);
  t.link(c, 1, a, 2);
  t.link(c, 2, d, 0);
  t.fabric(d).stp.enabled = false;
  for (DeviceKey s : {a, b, c}) t.l2(s, 5).access_vlan = 20;
  t.link(a, 5, t.add("pc"), 0);
  t.link(b, 5, t.add("pc"), 0);
  t.link(c, 3, t.add("router-2fe"), 0);
  const DeviceKey off = t.add("pc");
  t.link(d, 4, off, 0);
  t.w.set_power(off, false);
  std::set<uint8_t> seen;
  for (int second = 0; second < 60; second += 3) {
    SCOPED_TRACE(second);
    // Built anew at each step, because the ports' states change as the clock runs on.
    LinkLights lights(t.w);
    for (LinkKey lk : t.w.links.keys()) {
      const Link& l = *t.w.links.get(lk);
      for (PortRef end : {l.a, l.b}) {
        EXPECT_EQ(lights.of(l, t.w.device(end.dev), end), t.w.port_light(end)) << end.dev.idx << ":" << end.port;
        seen.insert(t.w.port_light(end));
      }
    }
    t.run_seconds(3);
  }
  // Guards the comparison itself: if every light had stayed the same, the two readings could agree
  // without proving much.
  EXPECT_EQ(seen, (std::set<uint8_t>{0, 1, 2}));
}

TEST(SpanningTree, ALowerCostPortWinsAndPriorityPicksTheRootPerVlan) {
  ParallelLinks t;
  const DeviceKey high = t.w.device(t.s0).base_mac < t.w.device(t.s1).base_mac ? t.s1 : t.s0;
  // The switch that would lose on its MAC gets 4096, which becomes 4097 with VLAN 1 added and
  // beats the other's 32769.
  t.fabric(high).stp.priority[1] = 4096;
  const DeviceKey low = high == t.s0 ? t.s1 : t.s0;
  // Cost is compared before port IDs. At 5 against 19, port 1 becomes the root port and port 0
  // blocks, the reverse of the tie in the first test.
  t.l2(low, 1).stp_cost = 5;
  t.run_seconds(10);
  EXPECT_EQ(stp_bridge_id(t.w.device(high), 1).priority, 4097);
  const StpInstance& inst = *stp_instance(t.w, low, 1);
  EXPECT_EQ(inst.root_id, stp_bridge_id(t.w.device(high), 1));
  EXPECT_EQ(inst.root_port, std::optional<std::size_t>(1));
  EXPECT_EQ(inst.root_cost, 5u);
  EXPECT_EQ(blocking_ports(t.w, {t.s0, t.s1}), (std::vector<std::pair<DeviceKey, std::size_t>>{{low, 0}}));
}

TEST(SpanningTree, BpduReceptionNotesTheNewRootAndRelays) {
  L2World t;
  DeviceKey a = t.add("switch-24");
  DeviceKey b = t.add("switch-24");
  DeviceKey c = t.add("switch-24");
  t.fabric(a).stp.priority[1] = 4096;
  t.link(a, 0, b, 0);
  t.link(b, 1, c, 0);
  t.run_seconds(8);
  // Every hop relays the root's BPDU.
  const std::string root = format_mac(t.w.device(a).base_mac);
  const uint64_t seq = t.w.trace.next_seq;
  t.run_seconds(1);
  auto at_c = t.records_at(c, seq, true);
  ASSERT_FALSE(at_c.empty());
  // The BPDU carries the sender's own cost to the root, 19 for B. C adds the 19 of its receiving
  // port and arrives at 38.
  EXPECT_TRUE(has_note(at_c[0], "BPDU for VLAN 1: root " + root + " cost 19 from bridge " +
                                    format_mac(t.w.device(b).base_mac) + "."));
  EXPECT_EQ(at_c[0].outcome, TraceOutcome{outcome::Processed{}});
  EXPECT_EQ(stp_instance(t.w, c, 1)->root_cost, 38u);

  // Unplugging the root port: C becomes root itself at once.
  t.w.disconnect(*t.w.device(c).ports[0].link);
  t.run_for(10);
  // That was C's only cable, and with no link up it has no instance for VLAN 1. Plugging it back
  // in makes C learn the root afresh, which is what writes the note looked for below.
  EXPECT_FALSE(stp_instance(t.w, c, 1));
  t.link(c, 0, b, 1);
  t.run_for(10);
  t.run_seconds(2);
  auto notes = t.records_at(c, seq, true);
  EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [&](const TraceRecord& r) {
    return has_note(r, "New root " + root + "; root port Fa0/1.");
  }));
}

TEST(SpanningTree, ExpiredBpdusMakeTheDownstreamSwitchRoot) {
  L2World t;
  DeviceKey a = t.add("switch-24");
  DeviceKey b = t.add("switch-24");
  t.fabric(a).stp.priority[1] = 4096;
  t.link(a, 0, b, 0);
  t.run_seconds(8);
  EXPECT_TRUE(stp_instance(t.w, b, 1)->root_port.has_value());
  // The root goes quiet without the link going down.
  t.fabric(a).stp.enabled = false;
  // What B last heard stays valid for a while, so three seconds of silence don't change the root.
  // By eight seconds it has expired and B names itself root. The link is up throughout, so only
  // the expiry can cause this.
  t.run_seconds(3);
  EXPECT_TRUE(stp_instance(t.w, b, 1)->root_port.has_value());
  t.run_seconds(5);
  EXPECT_FALSE(stp_instance(t.w, b, 1)->root_port.has_value());
  EXPECT_EQ(stp_instance(t.w, b, 1)->root_id, stp_bridge_id(t.w.device(b), 1));
}

TEST(SpanningTree, RootGuardHoldsASuperiorPortBlocked) {
  L2World t;
  DeviceKey a = t.add("switch-24");
  DeviceKey b = t.add("switch-24");
  // A's better priority makes its BPDUs superior to B's own, the very thing root guard refuses on
  // this port.
  t.fabric(a).stp.priority[1] = 4096;
  t.l2(b, 0).guard_root = true;
  t.link(a, 0, b, 0);
  t.run_seconds(8);
  const StpInstance& inst = *stp_instance(t.w, b, 1);
  EXPECT_FALSE(inst.root_port.has_value());
  const StpPortInfo& rec = inst.ports.at(0);
  EXPECT_TRUE(rec.root_inconsistent);
  // The port keeps the Designated role and is held back by its state alone, so role and state have
  // to be checked separately.
  EXPECT_EQ(rec.role, StpPortRole::Designated);
  EXPECT_EQ(rec.state, StpPortState::Blocking);
  auto at_b = t.records_at(b, 0, true);
  EXPECT_TRUE(std::any_of(at_b.begin(), at_b.end(), [](const TraceRecord& r) {
    return has_note(r, "Root guard: this BPDU is superior, so the port is root-inconsistent and stays blocked.");
  }));
}

TEST(SpanningTree, PortFastStartsForwardingAndBpduGuardActsOnlyWithSpanningTreeOn) {
  L2World t;
  DeviceKey sw = t.add("switch-24");
  DeviceKey pc = t.add("pc");
  t.l2(sw, 0).portfast = true;
  t.l2(sw, 0).bpduguard = true;
  t.link(pc, 0, sw, 0);
  // Ten microseconds are far too short for any forwarding delay, so the port must have started out
  // forwarding.
  t.run_for(10);
  EXPECT_TRUE(stp_port_forwarding(t.w, sw, 0, 1));

  Frame bpdu = t.frame_from(pc, MacAddr{{0x01, 0x80, 0xc2, 0, 0, 0}});
  // The fourth value is the VLAN, 1 here and 7 in the last part of the test.
  bpdu.payload = Bpdu{BridgeId{1, {}}, 0, BridgeId{1, {}}, 1, 0x8001, 0, 20, 2, 15, false};
  uint64_t seq = t.send(pc, bpdu);
  EXPECT_EQ(dropped_text(t.records_at(sw, seq, true).at(0)),
            "BPDU guard: BPDU received on PortFast port Fa0/1; port err-disabled.");
  // The port is err-disabled for real: its link goes down and the log says why.
  EXPECT_TRUE(t.l2(sw, 0).err_disabled);
  EXPECT_EQ(t.l2(sw, 0).err_cause, ErrCause::Bpduguard);
  EXPECT_FALSE(t.w.port_link_up(sw, 0));
  const auto log = device_log_console_after(t.w, sw, 0);
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "%PM-4-ERR_DISABLE: bpduguard error detected on Fa0/1, putting Fa0/1 in err-disable state"),
            log.end());
  seq = t.send(pc, bpdu);
  EXPECT_TRUE(t.records_at(sw, seq, true).empty());

  // As "no shutdown" does: the port comes back.
  t.l2(sw, 0).err_disabled = false;
  t.l2(sw, 0).err_cause.reset();
  t.w.update_links();
  t.run_for(10);
  // BPDU guard is still set on the port, yet the port isn't disabled again, so the check for
  // disabled spanning tree comes first.
  t.fabric(sw).stp.enabled = false;
  seq = t.send(pc, bpdu);
  EXPECT_EQ(dropped_text(t.records_at(sw, seq, true).at(0)), "Spanning tree is disabled; BPDU ignored.");

  t.fabric(sw).stp.enabled = true;
  // With the guard off, the BPDU gets as far as the VLAN check, and an access port in VLAN 1
  // doesn't carry VLAN 7.
  t.l2(sw, 0).bpduguard = false;
  bpdu.payload = Bpdu{BridgeId{1, {}}, 0, BridgeId{1, {}}, 7, 0x8001, 0, 20, 2, 15, false};
  seq = t.send(pc, bpdu);
  EXPECT_EQ(dropped_text(t.records_at(sw, seq, true).at(0)), "BPDU for VLAN 7, which this port does not carry.");
}

TEST(SpanningTree, RapidModeForwardsAfterTheRapidDelay) {
  L2World t(false);
  DeviceKey sw = t.add("switch-24");
  DeviceKey pc = t.add("pc");
  t.fabric(sw).stp.rapid = true;
  t.link(pc, 0, sw, 0);
  // The two runs put the checks at 2.9 and 3.1 seconds, either side of the rapid delay. At the
  // first the port isn't even learning; at the second it forwards.
  t.run_for(2'900'000);
  EXPECT_FALSE(stp_port_learning(t.w, sw, 0, 1));
  t.run_for(200'000);
  EXPECT_TRUE(stp_port_forwarding(t.w, sw, 0, 1));
}

TEST(SpanningTree, DisablingItMakesEveryPortForward) {
  ParallelLinks t;
  t.run_seconds(10);
  ASSERT_EQ(blocking_ports(t.w, {t.s0, t.s1}).size(), 1u);
  const auto [sw, port] = blocking_ports(t.w, {t.s0, t.s1})[0];
  EXPECT_FALSE(stp_port_forwarding(t.w, sw, port, 1));
  // No time passes after this, so the queries must look at the switch's enabled setting themselves
  // and not just at the state recorded while the port was blocking.
  t.fabric(sw).stp.enabled = false;
  EXPECT_TRUE(stp_port_forwarding(t.w, sw, port, 1));
  EXPECT_TRUE(stp_port_learning(t.w, sw, port, 1));
  EXPECT_TRUE(stp_port_state(t.w, sw, port));
}

TEST(SpanningTree, PortCostsByKindAndBundle) {
  L2World t;
  DeviceKey sw = t.add("switch-24");
  EXPECT_EQ(stp_port_cost(t.w, sw, t.port_of(sw, "Fa0/1")), 19u);
  EXPECT_EQ(stp_port_cost(t.w, sw, t.port_of(sw, "Gi0/1")), 4u);
  t.l2(sw, 0).stp_cost = 7;
  EXPECT_EQ(stp_port_cost(t.w, sw, 0), 7u);
  // The priority, 128 by default, fills the high byte and the port number, index plus one, the low
  // byte: index 0 gives 0x8001. Index 255 gives 256, whose low byte is 0, and the carry must not
  // spill into the priority.
  EXPECT_EQ(stp_port_id(L2Port{}, 0), 0x8001);
  EXPECT_EQ(stp_port_id(L2Port{}, 255), 0x8000);
}

TEST(SpanningTree, AVlanLeavingTheDatabaseLosesItsInstanceAtTheNextTick) {
  L2World t;
  DeviceKey sw = t.add("switch-24");
  DeviceKey pc = t.add("pc");
  t.fabric(sw).vlans[10] = Vlan{"ten"};
  t.l2(sw, 0).mode = SwitchportMode::Access;
  t.l2(sw, 0).access_vlan = 10;
  t.link(pc, 0, sw, 0);
  t.run_seconds(2);
  EXPECT_TRUE(stp_instance(t.w, sw, 10));
  t.fabric(sw).vlans.erase(10);
  // Erasing the VLAN doesn't touch its instance directly. The spanning tree tick drops it, so the
  // clock has to run before the check.
  t.run_seconds(1);
  EXPECT_FALSE(stp_instance(t.w, sw, 10));
}

}  // namespace
}  // namespace qmx::test
