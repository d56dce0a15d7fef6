// What a configuration change sets in motion: VTP revisions and their spread,
// spanning tree for the ports whose VLANs changed, and HSRP resignation.
#include <gtest/gtest.h>

#include "sim/kernel/config_change.h"
#include "sim/l2_fixture.h"

namespace qmx::test {
namespace {

// Switches in a line joined by trunks, all in domain LAB; the first one a
// server with an address on its VLAN interface.
struct Chain : L2World {
  // In line order: s[0] is the VTP server, the later ones are clients.
  std::vector<DeviceKey> s;
  explicit Chain(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      s.push_back(add("switch-24"));
      // Port 1 of each switch leads to port 0 of the next, so both are trunks. On the two end
      // switches one of them stays without a cable.
      w.device(s.back()).ports[0].l2.mode = SwitchportMode::Trunk;
      w.device(s.back()).ports[1].l2.mode = SwitchportMode::Trunk;
      w.device(s.back()).l2->vtp.domain = "LAB";
      if (i > 0) w.device(s.back()).l2->vtp.mode = VtpMode::Client;
    }
    // Written as i + 1 < n so that a chain of one switch makes no link.
    for (std::size_t i = 0; i + 1 < n; ++i) link(s[i], 1, s[i + 1], 0);
    // The server's VTP updater address is taken from here; the first test expects 10.0.0.1.
    w.device(s[0]).l3->ifaces[0].v4 = Ipv4Cidr::make(Ipv4Addr::from_octets(10, 0, 0, 1), 24);
    run_seconds(1);
  }
  // Gives the live switch state. Writing through it tells the world nothing, so a test takes a
  // ConfigCapture first, edits, and then hands the capture to config_changed, which finds the
  // change by comparison.
  SwitchFabric& fabric(std::size_t i) { return *w.device(s[i]).l2; }
};

TEST(ConfigChange, AVlanOnAServerRaisesTheRevisionAndReachesTheClients) {
  Chain t(3);
  t.run_seconds(5);
  // Must come before the edit: a capture taken afterwards would already hold VLAN 30 and show no
  // difference.
  const ConfigCapture before = ConfigCapture::take(t.w, t.s[0]);
  t.fabric(0).vlans[30] = Vlan{"thirty"};
  t.w.config_changed(before);
  EXPECT_EQ(t.fabric(0).vtp.revision, 1u);
  EXPECT_EQ(t.fabric(0).vtp.updater, Ipv4Addr::from_octets(10, 0, 0, 1));
  EXPECT_EQ(t.fabric(0).vtp.modified_at, std::optional<uint64_t>(t.w.clock));
  // The clock has not moved since the change, so the clients must have the new database by the
  // time config_changed returns.
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_TRUE(t.fabric(i).vlans.contains(30)) << i;
    EXPECT_EQ(t.fabric(i).vtp.revision, 1u) << i;
  }

  // A change that leaves the database alone raises nothing.
  const ConfigCapture again = ConfigCapture::take(t.w, t.s[0]);
  t.w.device(t.s[0]).ports[5].description = "uplink";
  t.w.config_changed(again);
  EXPECT_EQ(t.fabric(0).vtp.revision, 1u);
}

// The new VLAN alone would raise the revision, as in the test above. With the domain changed in
// the same step the revision stays 0, and the client, still in LAB, learns nothing.
TEST(ConfigChange, DomainAndVlanChangedTogetherRaiseNothing) {
  Chain t(2);
  const ConfigCapture before = ConfigCapture::take(t.w, t.s[0]);
  t.fabric(0).vlans[30] = Vlan{"thirty"};
  t.fabric(0).vtp.domain = "OTHER";
  t.w.config_changed(before);
  EXPECT_EQ(t.fabric(0).vtp.revision, 0u);
  EXPECT_FALSE(t.fabric(1).vlans.contains(30));
}

TEST(ConfigChange, ATransparentSwitchKeepsItsRevision) {
  Chain t(2);
  // Set before the capture, so the VLAN is the only difference that config_changed sees.
  t.fabric(0).vtp.mode = VtpMode::Transparent;
  const ConfigCapture before = ConfigCapture::take(t.w, t.s[0]);
  t.fabric(0).vlans[30] = Vlan{"thirty"};
  t.w.config_changed(before);
  EXPECT_EQ(t.fabric(0).vtp.revision, 0u);
  EXPECT_FALSE(t.fabric(0).vtp.modified_at.has_value());
}

TEST(ConfigChange, OnlyThePortsWhoseVlanSettingsChangedAreRerun) {
  Chain t(1);
  const ConfigCapture before = ConfigCapture::take(t.w, t.s[0]);
  Device& d = t.w.device(t.s[0]);
  d.ports[3].l2.access_vlan = 20;
  d.ports[5].l2.native_vlan = 99;  // not a spanning-tree input
  // Port 5 differs only in its native VLAN and is left out.
  EXPECT_EQ(ports_changed(before, ConfigCapture::take(t.w, t.s[0])), std::vector<std::size_t>{3});
  d.ports[3].l2.access_vlan = 1;
  // The switchport mode and the allowed list count as well: port 3 is now listed for its mode and
  // port 7 for its empty list. Both comparisons go back to the same first capture, and the ports
  // come out in ascending order.
  d.ports[3].l2.mode = SwitchportMode::Access;
  d.ports[7].l2.allowed = VlanRanges{};
  EXPECT_EQ(ports_changed(before, ConfigCapture::take(t.w, t.s[0])), (std::vector<std::size_t>{3, 7}));
}

TEST(ConfigChange, OspfCoverageFollowsNetworksAndInterfaceAreas) {
  Ospf ospf;
  ospf.pid = 1;
  L3If f;
  f.v4 = Ipv4Cidr::make(Ipv4Addr::from_octets(10, 1, 2, 3), 24);
  EXPECT_FALSE(ospf_process_covers(ospf, f));
  ospf.networks.push_back({Ipv4Addr::from_octets(10, 1, 0, 0), Ipv4Addr::from_octets(0, 0, 255, 255), 0});
  EXPECT_TRUE(ospf_process_covers(ospf, f));
  ospf.networks = {{Ipv4Addr::from_octets(10, 2, 0, 0), Ipv4Addr::from_octets(0, 0, 255, 255), 0}};
  EXPECT_FALSE(ospf_process_covers(ospf, f));
  // The first number is the process. Area settings for process 1 cover the interface although no
  // network matches; the same settings for process 2 do nothing for this one.
  f.ospf.area = OspfIfArea{1, 0};
  EXPECT_TRUE(ospf_process_covers(ospf, f));
  f.ospf.area = OspfIfArea{2, 0};
  EXPECT_FALSE(ospf_process_covers(ospf, f));
}

// Two routers on one cable; the first holds HSRP group 1 as Active.
struct HsrpPair : L2World {
  DeviceKey r1 = add("router-2g");
  DeviceKey r2 = add("router-2g");
  HsrpPair() {
    // A router's ports start shut down.
    w.device(r1).ports[0].admin_up = true;
    w.device(r2).ports[0].admin_up = true;
    link(r1, 0, r2, 0);
    L3If& f = w.device(r1).l3->ifaces[0];
    f.v4 = Ipv4Cidr::make(Ipv4Addr::from_octets(10, 0, 0, 2), 24);
    HsrpGroup g;
    g.group = 1;
    g.ip = Ipv4Addr::from_octets(10, 0, 0, 1);
    g.enabled = true;
    g.state = HsrpState::Active;
    // Its last Hello went out at the start, so no periodic Hello is due
    // within the first second.
    g.last_hello = 0;
    // The group is put in place already Active, so no election has to run first.
    f.hsrp.groups.push_back(g);
    w.update_links();
    run_seconds(1);
  }
  // The HSRP frames on their way, in queue order.
  std::vector<Frame> hsrp_frames() const {
    std::vector<Frame> out;
    // Looks through the pending events without taking them out. A frame is found only until it
    // arrives, so call this before the clock moves on.
    w.events.for_each([&](uint64_t, uint64_t, const EventKind& kind) {
      const auto* arrival = std::get_if<ev::FrameArrival>(&kind);
      if (!arrival) return;
      const auto* packet = std::get_if<Ipv4Packet>(&arrival->frame->payload);
      const auto* udp = packet ? std::get_if<UdpDatagram>(&packet->payload) : nullptr;
      if (udp && std::holds_alternative<HsrpMessage>(udp->payload)) out.push_back(*arrival->frame);
    });
    return out;
  }
};

TEST(ConfigChange, RemovingAnActiveGroupResigns) {
  HsrpPair t;
  // Without a working link no frame could leave, and the test would fail for the wrong reason.
  ASSERT_TRUE(t.w.port_link_up(t.r1, 0));
  const ConfigCapture before = ConfigCapture::take(t.w, t.r1);
  // The group is gone before config_changed runs, so the group number and virtual address in the
  // Resign can only come from the capture.
  t.w.device(t.r1).l3->ifaces[0].hsrp.groups.clear();
  t.w.config_changed(before);
  const std::vector<Frame> frames = t.hsrp_frames();
  ASSERT_EQ(frames.size(), 1u);
  const auto& packet = std::get<Ipv4Packet>(frames[0].payload);
  const auto& msg = std::get<HsrpMessage>(std::get<UdpDatagram>(packet.payload).payload);
  EXPECT_EQ(msg.op, HsrpOp::Resign);
  EXPECT_EQ(msg.group, 1);
  EXPECT_EQ(msg.vip, Ipv4Addr::from_octets(10, 0, 0, 1));
  EXPECT_EQ(packet.src, Ipv4Addr::from_octets(10, 0, 0, 2));
  EXPECT_EQ(packet.dst, Ipv4Addr::from_octets(224, 0, 0, 2));
  // The frame leaves from the group's virtual MAC, whose last octet is the group number, while the
  // IP source is the interface's own address.
  EXPECT_EQ(frames[0].src, (MacAddr{{0x00, 0x00, 0x0c, 0x07, 0xac, 0x01}}));
  bool noted = false;
  // The note travels in the record of the frame the Resign went out in.
  ASSERT_FALSE(t.w.trace.records.empty());
  for (const TraceNote& n : t.w.trace.records.back().out_notes)
    noted = noted || (n.layer == 7 && n.text == "HSRP group 1: removed while Active; send Resign.");
  EXPECT_TRUE(noted);
}

TEST(ConfigChange, RemovingAStandbyGroupSendsNothing) {
  HsrpPair t;
  // Changed before the capture, since it is the captured state that decides whether a Resign is
  // due.
  t.w.device(t.r1).l3->ifaces[0].hsrp.groups[0].state = HsrpState::Standby;
  const ConfigCapture before = ConfigCapture::take(t.w, t.r1);
  t.w.device(t.r1).l3->ifaces[0].hsrp.groups.clear();
  t.w.config_changed(before);
  EXPECT_TRUE(t.hsrp_frames().empty());
}

TEST(ConfigChange, AStaleCaptureOnlyRecomputesLinks) {
  Chain t(2);
  // The switch is removed before its capture is handed in, so config_changed finds no present
  // state to compare with and must cope with a key that no longer resolves.
  const ConfigCapture before = ConfigCapture::take(t.w, t.s[1]);
  t.w.remove_device(t.s[1]);
  t.w.config_changed(before);
  EXPECT_FALSE(t.w.links.get(*t.w.device(t.s[0]).ports[1].link));
}

}  // namespace
}  // namespace qmx::test
