// EtherChannel between switches: negotiation, suspension, the representative
// in spanning tree and learning, load balancing and recomputation.
#include <gtest/gtest.h>

#include "sim/l2/etherchannel.h"
#include "sim/hooks.h"
#include "sim/l2_fixture.h"
#include "sim/l2/stp.h"

namespace qmx::test {
namespace {

// Two switches joined by parallel cables, port p to port p, with all cabled ports in group 1. The
// modes are given per switch, and the channel exists on both before a port refers to it.
struct Bundle : L2World {
  DeviceKey s0 = add("switch-24");
  DeviceKey s1 = add("switch-24");
  Bundle(ChannelMode m0, ChannelMode m1, std::size_t links = 2) {
    for (DeviceKey s : {s0, s1}) fabric(s).channels[1] = PortChannel{};
    for (std::size_t p = 0; p < links; ++p) {
      l2(s0, p).channel = ChannelGroup{1, m0};
      l2(s1, p).channel = ChannelGroup{1, m1};
      link(s0, p, s1, p);
    }
  }
};

TEST(EtherChannel, NegotiationByModes) {
  using M = ChannelMode;
  using S = ChannelMemberState;
  // The expected state is that of port 0 on the first switch. On pairs only with On, and the other
  // modes need a partner of the same protocol with at least one side that starts: Active with
  // Passive works, Passive with Passive does not.
  struct Case {
    M a, b;
    S state;
  };
  const Case cases[] = {
      {M::On, M::On, S::Aggregated},          {M::Active, M::Passive, S::Aggregated},
      {M::Passive, M::Passive, S::StandAlone}, {M::Desirable, M::Auto, S::Aggregated},
      {M::Auto, M::Auto, S::StandAlone},       {M::Active, M::Desirable, S::StandAlone},
      {M::Active, M::On, S::StandAlone},
  };
  for (const Case& c : cases) {
    Bundle t(c.a, c.b);
    EXPECT_EQ(channel_member_state(t.w, t.s0, 0), c.state) << static_cast<int>(c.a) << "/" << static_cast<int>(c.b);
  }
  // On facing a port without any group still aggregates.
  L2World t;
  // Only the first switch is configured here. Its port is Down until the cable is in, then
  // aggregates without any consent from the far side, because On does not negotiate.
  DeviceKey a = t.add("switch-24");
  DeviceKey b = t.add("switch-24");
  t.fabric(a).channels[1] = PortChannel{};
  t.l2(a, 0).channel = ChannelGroup{1, ChannelMode::On};
  EXPECT_EQ(channel_member_state(t.w, a, 0), ChannelMemberState::Down);
  t.link(a, 0, b, 0);
  EXPECT_EQ(channel_member_state(t.w, a, 0), ChannelMemberState::Aggregated);
  EXPECT_EQ(port_interface_name(t.w, a, 0), "Po1");
}

TEST(EtherChannel, MismatchedSettingsOrAnotherNeighbourSuspend) {
  Bundle t(ChannelMode::On, ChannelMode::On);
  // VLAN 5 differs from the VLAN 1 of the other member, so this port is suspended. It is set back
  // afterwards so that the next check sees only the effect of the neighbour.
  t.l2(t.s0, 1).access_vlan = 5;
  EXPECT_EQ(channel_member_state(t.w, t.s0, 1), ChannelMemberState::Suspended);
  t.l2(t.s0, 1).access_vlan = 1;

  DeviceKey s2 = t.add("switch-24");
  // This port matches the group's settings but leads to a third switch, while the existing members
  // lead to the second one. It is suspended, they stay bundled, and it keeps its own name instead
  // of Po1.
  t.l2(t.s0, 2).channel = ChannelGroup{1, ChannelMode::On};
  t.link(t.s0, 2, s2, 0);
  EXPECT_EQ(channel_member_state(t.w, t.s0, 0), ChannelMemberState::Aggregated);
  EXPECT_EQ(channel_member_state(t.w, t.s0, 2), ChannelMemberState::Suspended);
  EXPECT_EQ(port_interface_name(t.w, t.s0, 2), "Fa0/3");
  t.run_seconds(5);
  const uint64_t seq = t.send(s2, t.frame_from(s2, kBroadcast));
  EXPECT_EQ(dropped_text(t.records_at(t.s0, seq).at(0)), "Port Fa0/3 is suspended from its EtherChannel; frame dropped.");
}

TEST(EtherChannel, TheBundleIsOneSpanningTreePortAndLearnsAsPo1) {
  Bundle t(ChannelMode::Active, ChannelMode::Active);
  DeviceKey pc = t.add("pc");
  t.link(pc, 0, t.s0, 5);
  // Gives spanning tree time to reach forwarding, which the loop checks before the frame is sent.
  t.run_seconds(8);
  for (DeviceKey s : {t.s0, t.s1}) {
    const StpInstance* inst = stp_instance(t.w, s, 1);
    ASSERT_TRUE(inst);
    // Only the representative, port 0, is listed in the instance; port 1 has no entry of its own.
    EXPECT_FALSE(inst->ports.contains(1));
    EXPECT_EQ(inst->ports.at(0).state, StpPortState::Forwarding);
    // The member follows its representative.
    EXPECT_TRUE(stp_port_forwarding(t.w, s, 1, 1));
    EXPECT_EQ(channel_representative_port(t.w, s, 1), 0u);
    EXPECT_EQ(t.fabric(s).channels.at(1).bundled, (std::vector<std::size_t>{0, 1}));
  }
  const uint64_t seq = t.send(pc, t.frame_from(pc, kBroadcast));
  auto at_s1 = t.records_at(t.s1, seq);
  // Exactly one record: the broadcast crossed one member, not both, and did not come back round.
  ASSERT_EQ(at_s1.size(), 1u);
  // The frame came over one member, which names its channel.
  EXPECT_TRUE(has_note(at_s1[0], "Port Fa0/1 is part of Port-channel1.") ||
              has_note(at_s1[0], "Port Fa0/2 is part of Port-channel1."));
  EXPECT_TRUE(has_note(at_s1[0], "The switch learns " + format_mac(t.w.device(pc).ports[0].mac) +
                                     " on port Po1 (VLAN 1)."));
  // The cost belongs to the bundle and is lower than the usual 19 of a single 100 Mb/s link.
  EXPECT_EQ(stp_port_cost(t.w, t.s0, 0), 12u);
}

// With three members the picks agree with the last address byte modulo 3: 5 gives member 2, 3
// gives 0 and 4 gives 1.
TEST(EtherChannel, LoadBalancingPicksAMemberByTheHash) {
  Bundle t(ChannelMode::On, ChannelMode::On, 3);
  t.fabric(t.s0).load_balance = LoadBalance::SrcMac;
  t.run_seconds(8);
  Frame f;
  f.src = MacAddr{{0, 0, 0, 0, 0, 0x05}};
  f.dst = kBroadcast;
  f.payload = ArpPacket{};
  // The choice is noted in the current trace record, so one must be open before the calls, and it
  // is flushed at the end.
  t.w.trace_begin(t.s0, t.s0, share_frame(f));
  EXPECT_EQ(channel_egress_member(t.w, t.s0, 0, f), 2u);
  EXPECT_EQ(note_texts(t.w.current_record->out_notes),
            (std::vector<std::string>{"EtherChannel load balancing picks member Fa0/3."}));
  t.w.current_record->out_notes.clear();
  f.src.bytes[5] = 0x03;
  EXPECT_EQ(channel_egress_member(t.w, t.s0, 0, f), 0u);
  // Member 0 is the port that was passed in, and picking it leaves no note.
  EXPECT_TRUE(t.w.current_record->out_notes.empty());
  // SrcIp falls back to the source MAC for ARP.
  t.fabric(t.s0).load_balance = LoadBalance::SrcIp;
  f.src.bytes[5] = 0x04;
  EXPECT_EQ(channel_egress_member(t.w, t.s0, 0, f), 1u);
  Ipv4Packet ip;
  ip.src = Ipv4Addr::from_octets(10, 0, 0, 2);
  f.payload = ip;
  // The source MAC still ends in 4, which would give member 1. The result 2 comes from the address
  // 10.0.0.2.
  EXPECT_EQ(channel_egress_member(t.w, t.s0, 0, f), 2u);
  t.w.trace_flush();
  EXPECT_EQ(parse_load_balance("src-dst-mac"), LoadBalance::SrcDstMac);
  EXPECT_EQ(parse_load_balance("SRC-MAC"), std::nullopt);
  EXPECT_EQ(parse_load_balance("src"), std::nullopt);
}

TEST(EtherChannel, LosingTheRepresentativeMovesItsRecordsToTheNextMember) {
  Bundle t(ChannelMode::On, ChannelMode::On);
  t.run_seconds(8);
  const MacAddr mac{{0, 0, 0, 0, 0, 9}};
  // Planted by hand on port 0, the representative, to see where the entry goes when that port is
  // lost.
  t.fabric(t.s0).mac_table[{1, mac}] = MacEntry{0, t.w.clock, MacKind::Dynamic};
  ASSERT_TRUE(stp_instance(t.w, t.s0, 1)->ports.contains(0));
  t.w.device(t.s0).ports[0].admin_up = false;
  // Setting admin_up only changes the field; this call works out the links and bundles again. No
  // time passes afterwards, so the checks show that port 1 takes over the table entry and forwards
  // at once.
  t.w.update_links();
  EXPECT_EQ(t.fabric(t.s0).channels.at(1).rep, std::optional<std::size_t>(1));
  EXPECT_EQ(t.fabric(t.s0).channels.at(1).bundled, (std::vector<std::size_t>{1}));
  EXPECT_EQ(t.fabric(t.s0).mac_table.at({1, mac}).port, 1u);
  EXPECT_TRUE(stp_instance(t.w, t.s0, 1)->ports.contains(1));
  EXPECT_TRUE(stp_port_forwarding(t.w, t.s0, 1, 1));
}

TEST(EtherChannel, GroupClassAndUse) {
  Bundle t(ChannelMode::Desirable, ChannelMode::Auto);
  // Desirable and Auto share class 2, while group 9 has no ports and gives 0.
  EXPECT_EQ(channel_group_class(t.w, t.s0, 1), 2);
  EXPECT_EQ(channel_group_class(t.w, t.s0, 9), 0);
  EXPECT_TRUE(channel_group_in_use(t.w, t.s0, 1));
  // The pair tells whether the port is bundled and in which channel, so the 1 is the channel
  // number and not the port. Port 7 belongs to no group and gives false with 0.
  EXPECT_EQ(channel_bundle_of_port(t.w, t.s0, 1), (std::pair{true, uint16_t{1}}));
  EXPECT_EQ(channel_bundle_of_port(t.w, t.s0, 7), (std::pair{false, uint16_t{0}}));
}

}  // namespace
}  // namespace qmx::test
