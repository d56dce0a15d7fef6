// Frames through switches: flooding, learning, filtering, VLANs and trunks,
// port security; through hubs, modems and the cloud; and the routed path.
#include <gtest/gtest.h>

#include "sim/l2_fixture.h"
#include "sim/l2/stp.h"
#include "sim/l2/switch.h"

namespace qmx::test {
namespace {

struct TwoPcs : L2World {
  DeviceKey sw = add("switch-24");
  DeviceKey pc0 = add("pc");
  DeviceKey pc1 = add("pc");
  TwoPcs() {
    link(pc0, 0, sw, 0);
    link(pc1, 0, sw, 1);
  }
};

TEST(Switching, BroadcastFloodsOnceThePortForwardsAfterFourSecondsWithFastStp) {
  TwoPcs t;
  t.run_for(3'900'000);
  EXPECT_FALSE(stp_port_forwarding(t.w, t.sw, 0, 1));
  uint64_t seq = t.send(t.pc0, t.frame_from(t.pc0, kBroadcast));
  auto early = t.records_at(t.sw, seq);
  ASSERT_EQ(early.size(), 1u);
  EXPECT_EQ(dropped_text(early[0]), "Port Fa0/1 is in STP learning state; not forwarding.");
  const std::string learns = "The switch learns " + format_mac(t.w.device(t.pc0).ports[0].mac) + " on port Fa0/1 (VLAN 1).";
  EXPECT_TRUE(has_note(early[0], learns));

  t.run_for(100'000 - 50'000);
  EXPECT_TRUE(stp_port_forwarding(t.w, t.sw, 0, 1));
  seq = t.send(t.pc0, t.frame_from(t.pc0, kBroadcast));
  auto at_switch = t.records_at(t.sw, seq);
  ASSERT_EQ(at_switch.size(), 1u);
  // Already learned while the port was learning: no second note.
  EXPECT_EQ(note_texts(at_switch[0].in_notes), (std::vector<std::string>{"Port Fa0/1 receives the frame."}));
  EXPECT_EQ(note_texts(at_switch[0].out_notes),
            (std::vector<std::string>{"Broadcast frame: flood out all ports in VLAN 1 except the incoming one.",
                                      "Port Fa0/2 sends the frame."}));
  EXPECT_EQ(at_switch[0].outcome, TraceOutcome{outcome::Forwarded{}});
  EXPECT_EQ(t.records_at(t.pc1, seq).size(), 1u);
  EXPECT_TRUE(t.records_at(t.pc0, seq).empty());
}

// The flood's notes are texts of a pool that every world shares: a copied
// world's records read as they did after the original's ring has moved on
// and its slots hold other notes, and records made after a step back read
// their own.
TEST(Switching, CopiedRecordsReadTheSameAfterTheRingMovesOn) {
  TwoPcs t;
  // Between two of the switch's hellos.
  t.run_for(5'500'000);
  t.w.settings.trace_cap = 3;
  const auto texts = [](const World& w) {
    std::vector<std::string> out;
    for (const TraceRecord& r : w.trace.records) {
      out.push_back(std::to_string(r.seq) + " " + r.device_name.str());
      for (const TraceNote& n : r.in_notes) out.emplace_back(n.text);
      for (const TraceNote& n : r.out_notes) out.emplace_back(n.text);
      out.push_back(trace_outcome_text(r.outcome));
    }
    return out;
  };
  const uint64_t seq = t.send(t.pc0, t.frame_from(t.pc0, kBroadcast));
  const World copy = t.w;
  const std::vector<std::string> before = texts(copy);
  const std::string pc0 = t.w.device(t.pc0).name;
  const std::string sw = t.w.device(t.sw).name;
  const std::string pc1 = t.w.device(t.pc1).name;
  const auto learns = [&](DeviceKey pc, const char* port) {
    return "The switch learns " + format_mac(t.w.device(pc).ports[0].mac) + " on port " + port + " (VLAN 1).";
  };
  EXPECT_EQ(before, (std::vector<std::string>{
                        std::to_string(seq) + " " + pc0, "Port Fa0 sends the frame.",
                        "The device created this PDU and sent it.",
                        std::to_string(seq + 1) + " " + sw, "Port Fa0/1 receives the frame.", learns(t.pc0, "Fa0/1"),
                        "Broadcast frame: flood out all ports in VLAN 1 except the incoming one.",
                        "Port Fa0/2 sends the frame.", "The device forwarded the PDU.",
                        std::to_string(seq + 2) + " " + pc1, "Port Fa0 receives the frame.",
                        "ARP request for 0.0.0.0 is not for this device; ignored.",
                        "The device dropped the PDU: ARP request for 0.0.0.0 is not for this device; ignored."}));
  for (int i = 0; i < 3; ++i) t.send(t.pc1, t.frame_from(t.pc1, kBroadcast));
  EXPECT_EQ(t.w.trace.records.front().seq, seq + 9);
  EXPECT_EQ(texts(copy), before);
  EXPECT_EQ(copy.trace, World(copy).trace);
  // A step back to the copy's second record, then the flood again from the
  // other side: the slots past it are written anew.
  World back = copy;
  back.trace.trim_from(seq + 1);
  const uint64_t again = back.trace.next_seq;
  back.transmit(t.pc1, 0, t.frame_from(t.pc1, kBroadcast));
  back.advance(50'000);
  const std::vector<std::string> after = texts(back);
  ASSERT_EQ(after.size(), 13u);
  EXPECT_EQ(std::vector<std::string>(after.begin() + 3, after.begin() + 9),
            (std::vector<std::string>{std::to_string(again + 1) + " " + sw, "Port Fa0/2 receives the frame.",
                                      learns(t.pc1, "Fa0/2"),
                                      "Broadcast frame: flood out all ports in VLAN 1 except the incoming one.",
                                      "Port Fa0/1 sends the frame.", "The device forwarded the PDU."}));
  EXPECT_EQ(texts(copy), before);
}

TEST(Switching, WithoutFastStpAPortForwardsAfterThirtySecondsAndLearnsAfterFifteen) {
  TwoPcs t;
  t.w.settings.fast_stp = false;
  t.run_for(14'900'000);
  EXPECT_FALSE(stp_port_learning(t.w, t.sw, 0, 1));
  uint64_t seq = t.send(t.pc0, t.frame_from(t.pc0, kBroadcast));
  EXPECT_EQ(dropped_text(t.records_at(t.sw, seq).at(0)), "Port Fa0/1 is blocking (STP) for VLAN 1.");
  t.run_for(1'000'000);
  EXPECT_TRUE(stp_port_learning(t.w, t.sw, 0, 1));
  EXPECT_FALSE(stp_port_forwarding(t.w, t.sw, 0, 1));
  t.run_for(29'900'000 - t.w.clock);
  EXPECT_FALSE(stp_port_forwarding(t.w, t.sw, 0, 1));
  t.run_for(100'000);
  EXPECT_TRUE(stp_port_forwarding(t.w, t.sw, 0, 1));
}

TEST(Switching, LearnedDestinationsAreForwardedOrFilteredAndAgeLazily) {
  TwoPcs t;
  t.run_seconds(5);
  const MacAddr mac0 = t.w.device(t.pc0).ports[0].mac;
  const MacAddr mac1 = t.w.device(t.pc1).ports[0].mac;
  t.send(t.pc1, t.frame_from(t.pc1, kBroadcast));

  // Known destination: forwarded to its port only.
  uint64_t seq = t.send(t.pc0, t.frame_from(t.pc0, mac1));
  auto r = t.records_at(t.sw, seq).at(0);
  EXPECT_TRUE(has_note(r, format_mac(mac1) + " is in the MAC table on Fa0/2; forward the frame there."));
  EXPECT_EQ(r.outcome, TraceOutcome{outcome::Forwarded{}});

  // Re-learning on the same port inside the ageing time is silent.
  seq = t.send(t.pc0, t.frame_from(t.pc0, mac1));
  EXPECT_EQ(t.records_at(t.sw, seq).at(0).in_notes.size(), 1u);

  // A destination learned on the ingress port is filtered.
  t.fabric(t.sw).mac_table[{1, mac1}].port = 0;
  seq = t.send(t.pc0, t.frame_from(t.pc0, mac1));
  EXPECT_EQ(dropped_text(t.records_at(t.sw, seq).at(0)),
            "Destination is on the same port it arrived on; frame filtered.");

  // Once the ageing time has passed since it was last seen, a dynamic entry
  // counts as absent.
  t.fabric(t.sw).aging = 1'000'000;
  t.fabric(t.sw).mac_table[{1, mac1}] = MacEntry{1, t.w.clock - 1'000'000, MacKind::Dynamic};
  seq = t.send(t.pc0, t.frame_from(t.pc0, mac1));
  EXPECT_TRUE(has_note(t.records_at(t.sw, seq).at(0),
                       format_mac(mac1) + " is not in the MAC table: flood within VLAN 1."));

  // A static entry elsewhere is never moved by learning.
  t.fabric(t.sw).mac_table[{1, mac0}] = MacEntry{5, 0, MacKind::Static};
  t.send(t.pc0, t.frame_from(t.pc0, kBroadcast));
  EXPECT_EQ(t.fabric(t.sw).mac_table.at({1, mac0}).port, 5u);
}

TEST(Switching, AloneInItsVlanABroadcastHasNowhereToGo) {
  TwoPcs t;
  t.run_seconds(5);
  t.l2(t.sw, 1).mode = SwitchportMode::Access;
  t.l2(t.sw, 1).access_vlan = 20;
  t.fabric(t.sw).vlans[20] = Vlan{"VLAN0020"};
  // The switch's VLAN 1 interface is down, so it takes nothing either.
  t.w.device(t.sw).l3.reset();
  uint64_t seq = t.send(t.pc0, t.frame_from(t.pc0, kBroadcast));
  EXPECT_NE(t.records_at(t.sw, seq).at(0).outcome, TraceOutcome{outcome::Forwarded{}});
  EXPECT_TRUE(t.records_at(t.pc1, seq).empty());

  t.l2(t.sw, 0).access_vlan = 30;
  seq = t.send(t.pc0, t.frame_from(t.pc0, kBroadcast));
  EXPECT_EQ(dropped_text(t.records_at(t.sw, seq).at(0)), "VLAN 30 does not exist on this switch.");
  seq = t.send(t.pc0, t.frame_from(t.pc0, kBroadcast, 20));
  EXPECT_EQ(dropped_text(t.records_at(t.sw, seq).at(0)), "Tagged frame (VLAN 20) on access port Fa0/1; dropped.");
}

// S0 and S1 joined by a trunk; PCs in VLAN 10 on both, and one in VLAN 20 on S1.
struct TrunkedPair : L2World {
  DeviceKey s0 = add("switch-24");
  DeviceKey s1 = add("switch-24");
  DeviceKey pc0 = add("pc");
  DeviceKey pc1 = add("pc");
  DeviceKey pc2 = add("pc");
  TrunkedPair() {
    for (DeviceKey s : {s0, s1}) {
      fabric(s).vlans[10] = Vlan{"ten"};
      fabric(s).vlans[20] = Vlan{"twenty"};
      for (std::size_t p = 1; p < 3; ++p) {
        l2(s, p).mode = SwitchportMode::Access;
        l2(s, p).access_vlan = p == 1 ? 10 : 20;
      }
    }
    l2(s0, 0).mode = SwitchportMode::Trunk;
    link(s0, 0, s1, 0);
    link(pc0, 0, s0, 1);
    link(pc1, 0, s1, 1);
    link(pc2, 0, s1, 2);
    run_seconds(10);
  }
};

TEST(Switching, TrunkCarriesVlan10TaggedAndAccessPortsOfVlan20NeverSeeIt) {
  TrunkedPair t;
  // S1's port is dynamic auto and negotiates with S0's trunk.
  EXPECT_TRUE(port_is_trunk(t.w, t.s1, 0));
  const uint64_t seq = t.send(t.pc0, t.frame_from(t.pc0, kBroadcast));
  auto at_s0 = t.records_at(t.s0, seq).at(0);
  EXPECT_TRUE(has_note(at_s0, "Broadcast frame: flood out all ports in VLAN 10 except the incoming one."));
  EXPECT_TRUE(has_note(at_s0, "Add an 802.1Q tag for VLAN 10 on trunk."));
  auto at_s1 = t.records_at(t.s1, seq).at(0);
  EXPECT_EQ(at_s1.frame->tag, std::optional<uint16_t>(10));
  EXPECT_TRUE(has_note(at_s1, "The frame has an 802.1Q tag for VLAN 10."));
  auto at_pc1 = t.records_at(t.pc1, seq);
  ASSERT_EQ(at_pc1.size(), 1u);
  EXPECT_FALSE(at_pc1[0].frame->tag.has_value());
  EXPECT_TRUE(t.records_at(t.pc2, seq).empty());
}

// A frame sent on as it came is the very frame received, shared by the
// records that show it; a tag added or removed makes a frame of its own, and
// the received one stays as it was.
TEST(Switching, FloodCopiesShareTheFrameUntilATagChangesIt) {
  TrunkedPair t;
  const DeviceKey pc3 = t.add("pc");
  t.l2(t.s1, 3).mode = SwitchportMode::Access;
  t.l2(t.s1, 3).access_vlan = 10;
  t.link(pc3, 0, t.s1, 3);
  t.run_seconds(10);
  const uint64_t seq = t.send(t.pc0, t.frame_from(t.pc0, kBroadcast));
  const TraceRecord at_s0 = t.records_at(t.s0, seq).at(0);
  const TraceRecord at_s1 = t.records_at(t.s1, seq).at(0);
  const TraceRecord at_pc1 = t.records_at(t.pc1, seq).at(0);
  const TraceRecord at_pc2 = t.records_at(pc3, seq).at(0);
  EXPECT_EQ(*at_s0.frame, t.frame_from(t.pc0, kBroadcast));
  EXPECT_NE(at_s1.frame.get(), at_s0.frame.get());
  EXPECT_EQ(*at_s1.frame, t.frame_from(t.pc0, kBroadcast, 10));
  EXPECT_NE(at_pc1.frame.get(), at_s1.frame.get());
  EXPECT_EQ(at_pc1.frame.get(), at_pc2.frame.get());
  EXPECT_EQ(*at_pc1.frame, t.frame_from(t.pc0, kBroadcast));
  EXPECT_FALSE(at_s0.frame->tag.has_value());

  // A copy of the world shares the frames and stays equal to the original
  // until either moves on; a frame outlives the world it was made in.
  std::optional<World> copy = t.w;
  EXPECT_EQ(*copy, t.w);
  const SharedFrame kept = copy->trace.records.back().frame;
  const uint64_t kept_seq = copy->trace.records.back().seq;
  t.send(t.pc1, t.frame_from(t.pc1, kBroadcast));
  EXPECT_NE(*copy, t.w);
  copy.reset();
  EXPECT_EQ(*kept, *t.w.trace.first_from(kept_seq)->frame);
}

// A flood goes out of the ports cabled at that moment: a cable plugged or
// pulled, a copy of the world re-cabled apart and the original each flood
// by their own cables.
TEST(Switching, FloodFollowsTheCablesOfTheMoment) {
  TwoPcs t;
  const DeviceKey pc2 = t.add("pc");
  t.run_seconds(5);
  const auto reached = [](L2World& at, std::initializer_list<DeviceKey> hosts, DeviceKey from) {
    const uint64_t seq = at.send(from, at.frame_from(from, kBroadcast));
    std::vector<std::size_t> counts;
    for (DeviceKey h : hosts) counts.push_back(at.records_at(h, seq).size());
    return counts;
  };
  using Counts = std::vector<std::size_t>;
  EXPECT_EQ(reached(t, {t.pc1, pc2}, t.pc0), (Counts{1, 0}));

  t.link(pc2, 0, t.sw, 5);
  t.run_seconds(5);
  EXPECT_EQ(reached(t, {t.pc1, pc2}, t.pc0), (Counts{1, 1}));

  const LinkKey to_pc1 = *t.w.device(t.pc1).ports[0].link;
  t.w.disconnect(to_pc1);
  t.run_seconds(1);
  EXPECT_EQ(reached(t, {t.pc1, pc2}, t.pc0), (Counts{0, 1}));

  L2World copy;
  copy.w = t.w;
  copy.link(t.pc1, 0, t.sw, 7);
  copy.run_seconds(5);
  EXPECT_EQ(reached(copy, {t.pc1, pc2}, t.pc0), (Counts{1, 1}));
  EXPECT_EQ(reached(t, {t.pc1, pc2}, t.pc0), (Counts{0, 1}));
  const std::size_t on_port_8 = t.port_of(t.sw, "Fa0/8");
  EXPECT_FALSE(t.w.device(t.sw).ports[on_port_8].link.has_value());

  // A removed host takes its cable with it.
  t.w.remove_device(pc2);
  t.run_seconds(1);
  const uint64_t seq = t.send(t.pc0, t.frame_from(t.pc0, kBroadcast));
  EXPECT_NE(t.records_at(t.sw, seq).at(0).outcome, TraceOutcome{outcome::Forwarded{}});
}

TEST(Switching, TrunkAllowedListAndNativeVlan) {
  TrunkedPair t;
  t.l2(t.s1, 0).allowed = {};
  uint64_t seq = t.send(t.pc0, t.frame_from(t.pc0, kBroadcast));
  EXPECT_EQ(dropped_text(t.records_at(t.s1, seq).at(0)), "VLAN 10 is not allowed on trunk Fa0/1.");

  // The native VLAN leaves untagged and is read back as the native VLAN.
  t.l2(t.s1, 0).allowed = vlan_ranges::all();
  t.l2(t.s0, 0).native_vlan = 10;
  t.l2(t.s1, 0).native_vlan = 10;
  seq = t.send(t.pc0, t.frame_from(t.pc0, kBroadcast));
  auto at_s1 = t.records_at(t.s1, seq).at(0);
  EXPECT_FALSE(at_s1.frame->tag.has_value());
  EXPECT_TRUE(has_note(at_s1, "Untagged frame on trunk: native VLAN 10."));
  EXPECT_FALSE(has_note(t.records_at(t.s0, seq).at(0), "Add an 802.1Q tag for VLAN 10 on trunk."));
  EXPECT_EQ(t.records_at(t.pc1, seq).size(), 1u);
}

TEST(Switching, DynamicTrunkNegotiation) {
  struct Case {
    SwitchportMode a, b;
    bool nonegotiate_b;
    std::string domain_a, domain_b;
    bool trunk;
  };
  using M = SwitchportMode;
  const Case cases[] = {
      {M::DynamicAuto, M::DynamicAuto, false, "", "", false},
      {M::DynamicAuto, M::DynamicDesirable, false, "", "", true},
      {M::DynamicDesirable, M::DynamicAuto, false, "", "", true},
      {M::DynamicDesirable, M::DynamicDesirable, true, "", "", false},
      {M::DynamicDesirable, M::Access, false, "", "", false},
      {M::DynamicAuto, M::Trunk, false, "", "", true},
      {M::DynamicDesirable, M::DynamicDesirable, false, "LAB", "LAB2", false},
      {M::DynamicDesirable, M::DynamicDesirable, false, "LAB", "", true},
  };
  for (const Case& c : cases) {
    L2World t;
    DeviceKey a = t.add("switch-24");
    DeviceKey b = t.add("switch-24");
    t.l2(a, 0).mode = c.a;
    t.l2(b, 0).mode = c.b;
    t.l2(b, 0).nonegotiate = c.nonegotiate_b;
    t.fabric(a).vtp.domain = c.domain_a;
    t.fabric(b).vtp.domain = c.domain_b;
    t.link(a, 0, b, 0);
    EXPECT_EQ(port_is_trunk(t.w, a, 0), c.trunk) << static_cast<int>(c.a) << "/" << static_cast<int>(c.b);
  }
  L2World t;
  DeviceKey sw = t.add("switch-24");
  DeviceKey r = t.add("router-2fe");
  t.l2(sw, 0).mode = SwitchportMode::DynamicDesirable;
  t.link(sw, 0, r, 0);
  EXPECT_FALSE(port_is_trunk(t.w, sw, 0));
}

// Port security counts every secure address of the port once, whichever list
// holds it: with a static address and a learned one, a port allowing two is
// full.
TEST(Switching, PortSecurityNeverHoldsMoreThanMaximumAddresses) {
  struct Case {
    Violation violation;
    std::string note;
  };
  const Case cases[] = {
      {Violation::Shutdown, "Port security violation on Fa0/1: port is err-disabled."},
      {Violation::Restrict, "Port security violation on Fa0/1: frame dropped and counted."},
      {Violation::Protect, "Port security violation on Fa0/1: frame silently dropped."},
  };
  const MacAddr a{{0, 0, 0, 0, 0, 0xa}};
  const MacAddr c{{0, 0, 0, 0, 0, 0xc}};
  const MacAddr d{{0, 0, 0, 0, 0, 0xd}};
  for (const Case& k : cases) {
    TwoPcs t;
    t.run_seconds(5);
    PortSecurity& sec = t.l2(t.sw, 0).security;
    sec.enabled = true;
    sec.maximum = 2;
    sec.sticky = true;
    sec.static_macs = {a};
    sec.sticky_macs = {a};  // the same address in both lists counts once
    sec.violation = k.violation;
    auto from = [&](MacAddr src) {
      Frame f = t.frame_from(t.pc0, kBroadcast);
      f.src = src;
      return t.records_at(t.sw, t.send(t.pc0, f)).at(0);
    };
    EXPECT_EQ(from(a).outcome, TraceOutcome{outcome::Forwarded{}});
    EXPECT_TRUE(has_note(from(c), "Port security learns secure MAC " + format_mac(c) + "."));
    EXPECT_EQ(t.fabric(t.sw).mac_table.at({1, c}).kind, MacKind::Secure);
    EXPECT_EQ(sec.sticky_macs, (std::vector<MacAddr>{a, c}));
    EXPECT_FALSE(has_note(from(c), "Port security learns secure MAC " + format_mac(c) + "."));
    auto r = from(d);
    EXPECT_EQ(dropped_text(r), k.note);
    // Protect drops without counting.
    EXPECT_EQ(sec.violations, k.violation == Violation::Protect ? 0u : 1u);
    EXPECT_EQ(sec.last_source, (std::pair{d, uint16_t{1}}));
    EXPECT_FALSE(t.fabric(t.sw).mac_table.contains({1, d}));
  }
}

TEST(Switching, PortSecurityDoesNotApplyToATrunk) {
  TrunkedPair t;
  t.l2(t.s1, 0).security.enabled = true;
  t.l2(t.s1, 0).security.maximum = 1;
  t.l2(t.s1, 0).security.static_macs = {MacAddr{{0, 0, 0, 0, 0, 1}}};
  const uint64_t seq = t.send(t.pc0, t.frame_from(t.pc0, kBroadcast));
  EXPECT_EQ(t.records_at(t.s1, seq).at(0).outcome, TraceOutcome{outcome::Forwarded{}});
}

TEST(Switching, MulticastSourcesAreSwitchedButNeverLearned) {
  TwoPcs t;
  t.run_seconds(5);
  Frame f = t.frame_from(t.pc0, MacAddr{{0x01, 0, 0x5e, 0, 0, 1}});
  f.src = MacAddr{{0x01, 0, 0, 0, 0, 2}};
  const uint64_t seq = t.send(t.pc0, f);
  auto r = t.records_at(t.sw, seq).at(0);
  EXPECT_TRUE(has_note(r, "Multicast frame: flood within VLAN 1."));
  EXPECT_TRUE(t.fabric(t.sw).mac_table.empty());
}

TEST(EdgeDevices, HubRepeatsOutEveryOtherLinkedPort) {
  L2World t;
  DeviceKey hub = t.add("hub");
  DeviceKey pc0 = t.add("pc");
  DeviceKey pc1 = t.add("pc");
  DeviceKey pc2 = t.add("pc");
  t.link(pc0, 0, hub, 0);
  t.link(pc1, 0, hub, 1);
  t.link(pc2, 0, hub, 3);
  t.run_seconds(1);
  const uint64_t seq = t.send(pc0, t.frame_from(pc0, kBroadcast));
  auto r = t.records_at(hub, seq).at(0);
  EXPECT_EQ(note_texts(r.in_notes), (std::vector<std::string>{"Port " + t.w.device(hub).ports[0].name.short_text() +
                                                              " receives the signal."}));
  EXPECT_EQ(r.out_notes.size(), 3u);
  EXPECT_EQ(r.out_notes[0].text, "The hub repeats the signal out every other port.");
  EXPECT_EQ(r.outcome, TraceOutcome{outcome::Forwarded{}});
  EXPECT_EQ(t.records_at(pc1, seq).size(), 1u);
  EXPECT_EQ(t.records_at(pc2, seq).size(), 1u);
}

TEST(EdgeDevices, ModemAndCloud) {
  L2World t;
  DeviceKey cloud = t.add("cloud");
  DeviceKey modem = t.add("dsl-modem");
  DeviceKey pc = t.add("pc");
  const Device& m = t.w.device(modem);
  std::size_t line = 0;
  std::size_t eth = 0;
  for (std::size_t i = 0; i < m.ports.size(); ++i) (m.ports[i].medium == Medium::Copper ? eth : line) = i;
  t.link(pc, 0, modem, eth);
  const Device& c = t.w.device(cloud);
  std::size_t cloud_line = c.ports.size();
  for (std::size_t i = 0; i < c.ports.size(); ++i)
    if (c.ports[i].medium == t.w.device(modem).ports[line].medium) cloud_line = i;
  ASSERT_LT(cloud_line, c.ports.size());
  t.link(modem, line, cloud, cloud_line);
  t.run_seconds(1);

  uint64_t seq = t.send(pc, t.frame_from(pc, kBroadcast));
  auto at_modem = t.records_at(modem, seq).at(0);
  EXPECT_TRUE(has_note(at_modem, "The modem passes the frame to its other port."));
  auto at_cloud = t.records_at(cloud, seq).at(0);
  const std::string name = t.w.device(cloud).ports[cloud_line].name.short_text();
  EXPECT_EQ(dropped_text(at_cloud), "No cloud connection is set up for " + name + "; frame dropped.");

  // A pair leads to its Ethernet port; a pair naming a missing port is ignored.
  std::size_t cloud_eth = 0;
  for (std::size_t i = 0; i < c.ports.size(); ++i)
    if (t.w.device(cloud).ports[i].medium == Medium::Copper) cloud_eth = i;
  IfName missing = t.w.device(cloud).ports[cloud_eth].name;
  missing.path.back() += 40;
  t.w.device(cloud).cloud.pairs = {{t.w.device(cloud).ports[cloud_line].name, missing},
                                   {t.w.device(cloud).ports[cloud_line].name, t.w.device(cloud).ports[cloud_eth].name}};
  seq = t.send(pc, t.frame_from(pc, kBroadcast));
  at_cloud = t.records_at(cloud, seq).at(0);
  EXPECT_EQ(at_cloud.outcome, TraceOutcome{outcome::Forwarded{}});
  EXPECT_TRUE(has_note(at_cloud, "The cloud connects this port to " +
                                     t.w.device(cloud).ports[cloud_eth].name.short_text() + "; forward the frame."));
  // Only one copy left: the missing port was skipped, and that port has no
  // cable, which the transmission notes.
  EXPECT_EQ(at_cloud.out_notes.size(), 2u);
}

TEST(RoutedPath, FramesWithoutAMatchingInterface) {
  L2World t;
  DeviceKey r = t.add("router-2fe");
  DeviceKey sw = t.add("switch-24");
  t.l2(sw, 0).mode = SwitchportMode::Trunk;
  t.fabric(sw).vlans[10] = Vlan{"ten"};
  t.w.device(r).ports[0].admin_up = true;
  t.link(sw, 0, r, 0);
  t.run_seconds(5);
  const std::string port = t.w.device(r).ports[0].name.short_text();
  Frame tagged = t.frame_from(sw, kBroadcast, 10);
  uint64_t seq = t.w.trace.next_seq;
  t.w.transmit(sw, 0, tagged);
  t.run_for(1000);
  EXPECT_EQ(dropped_text(t.records_at(r, seq).at(0)), "No interface for VLAN tag 10 on " + port + ".");

  Frame bpdu = t.frame_from(sw, kBroadcast);
  bpdu.payload = Bpdu{};
  t.w.device(r).l3->ifaces.clear();
  seq = t.w.trace.next_seq;
  t.w.transmit(sw, 0, bpdu);
  t.run_for(1000);
  EXPECT_EQ(dropped_text(t.records_at(r, seq, true).at(0)), "STP BPDU ignored: this port is not a switch port.");
}

}  // namespace
}  // namespace qmx::test
