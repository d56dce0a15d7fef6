/*
 * Tests cables between ports: which connections the world accepts, what brings a link up or down,
 * and what happens to frames sent over one. World::connect returns either a LinkKey or a
 * ConnectError, and an accepted cable may still be down. The tests write port and device fields
 * directly and then call update_links, which works out the state of the links again; connect,
 * disconnect and set_power take effect without that call. Port changes are counted among the
 * pending events, so tests drain the queue before counting anew.
 */
#include <gtest/gtest.h>

#include "sim/kernel/world.h"
#include "sim/world_fixture.h"

namespace qmx {
namespace {

using namespace test;

// Counts the PortChange events still waiting, without running them; each match adds 1. Those
// already run are not seen, so a count covers the time since the last drain.
size_t port_changes(const World& w) {
  size_t n = 0;
  w.events.for_each([&](uint64_t, uint64_t, const EventKind& k) { n += std::holds_alternative<ev::PortChange>(k); });
  return n;
}

// Turns both outcomes into text, so that a test can compare an accepted and a refused connection
// in the same way.
std::string connect_message(World& w, PortRef a, PortRef b, CableKind c) {
  auto r = w.connect(a, b, c);
  if (auto* e = std::get_if<ConnectError>(&r)) return std::string(connect_error_message(*e));
  return "ok";
}

TEST(Links, ConnectErrors) {
  World w = World::create();
  DeviceKey pc = add_pc(w, "PC0");
  DeviceKey sw = add_switch(w, "Switch0");
  DeviceKey r = add_router(w, "Router0");
  // PCs whose single port is RS-232, for the console cable cases.
  DeviceKey pc2 = add_device(w, "PC1", {DeviceKind::Pc, "pc", {make_port(IfKind::Rs232, {}, Medium::Rs232)}});
  DeviceKey pc3 = add_device(w, "PC2", {DeviceKind::Pc, "pc", {make_port(IfKind::Rs232, {}, Medium::Rs232)}});
  // Occupies port 0 of both devices, which the "already connected" case below depends on.
  ASSERT_EQ(connect_message(w, {pc, 0}, {sw, 0}, cable::Straight{}), "ok");

  // This port is also in use already, so the message shows that the check for one and the same
  // port comes first.
  EXPECT_EQ(connect_message(w, {pc, 0}, {pc, 0}, cable::Straight{}), "cannot connect a port to itself");
  EXPECT_EQ(connect_message(w, {sw, 1}, {sw, 9}, cable::Straight{}), "no such port");
  // A device key that resolves to nothing is reported like a missing port.
  EXPECT_EQ(connect_message(w, {sw, 1}, {DeviceKey{40, 1}, 0}, cable::Straight{}), "no such port");
  EXPECT_EQ(connect_message(w, {sw, 1}, {pc, 0}, cable::Straight{}), "port is already connected");
  EXPECT_EQ(connect_message(w, {sw, 1}, {r, 2}, cable::Straight{}), "cable type does not fit this port");
  // A console cable does not join two PCs, even though both ports are RS-232; the last check shows
  // it fitting between the router's port 3 and a PC.
  EXPECT_EQ(connect_message(w, {pc2, 0}, {pc3, 0}, cable::Console{}), "cable type does not fit this port");
  // A refused connection changes nothing.
  EXPECT_EQ(w.links.size(), 1u);
  // The port was named in several refused attempts and must still be free.
  EXPECT_FALSE(w.device(sw).ports[1].link);
  ASSERT_EQ(connect_message(w, {r, 3}, {pc2, 0}, cable::Console{}), "ok");
}

// PCs and routers are wired alike and switches the other way round, so like devices need a crossed
// cable and unlike ones a straight cable. The wrong copper cable is accepted but stays down.
TEST(Links, UpDownRules) {
  struct Case {
    const char* name;
    DeviceSpec a;
    DeviceSpec b;
    CableKind cable;
    bool up;
  };
  const DeviceSpec pc{DeviceKind::Pc, "pc"};
  const DeviceSpec sw{DeviceKind::Switch, "switch-24", copper_ports(2)};
  const DeviceSpec router{DeviceKind::Router, "router-2g", copper_ports(2)};
  // Differs from the router above only in the model name, so that is what brings auto-MDIX. One
  // such end is enough to make either cable work.
  const DeviceSpec mdix_router{DeviceKind::Router, "router-3g", copper_ports(2)};
  const std::vector<Case> cases{
      {"pc-switch straight", pc, sw, cable::Straight{}, true},
      {"pc-switch cross", pc, sw, cable::Cross{}, false},
      {"pc-router cross", pc, router, cable::Cross{}, true},
      {"router-router straight", router, router, cable::Straight{}, false},
      {"router-router straight with auto-MDIX", router, mdix_router, cable::Straight{}, true},
      {"switch-switch straight", sw, sw, cable::Straight{}, false},
      {"switch-switch cross", sw, sw, cable::Cross{}, true},
      {"switch-mdix router cross", sw, mdix_router, cable::Cross{}, true},
  };
  for (const Case& c : cases) {
    // A new world for each row, so that port 0 is free again.
    World w = World::create();
    DeviceKey a = add_device(w, "A", c.a);
    DeviceKey b = add_device(w, "B", c.b);
    // std::get throws if the connection was refused, so a refusal cannot pass for a link that is
    // down.
    auto k = std::get<LinkKey>(w.connect({a, 0}, {b, 0}, c.cable));
    EXPECT_EQ(w.links.get(k)->up, c.up) << c.name;
  }
}

TEST(Links, SpeedsAdminStateAndPower) {
  World w = World::create();
  DeviceKey pc = add_pc(w, "PC0");
  DeviceKey sw = add_switch(w, "Switch0");
  // Two fixed speeds that differ keep the link down. Once the switch port has none set, it goes
  // along with the PC's 100.
  w.device(pc).ports[0].speed = 100;
  w.device(sw).ports[0].speed = 1000;
  auto k = std::get<LinkKey>(w.connect({pc, 0}, {sw, 0}, cable::Straight{}));
  EXPECT_FALSE(w.links.get(k)->up);
  w.device(sw).ports[0].speed.reset();
  w.update_links();
  EXPECT_TRUE(w.links.get(k)->up);
  w.device(sw).ports[0].admin_up = false;
  w.update_links();
  EXPECT_FALSE(w.links.get(k)->up);
  w.device(sw).ports[0].admin_up = true;
  // An err-disabled port holds the link down even though it is administratively up.
  w.device(sw).ports[0].l2.err_disabled = true;
  w.update_links();
  EXPECT_FALSE(w.links.get(k)->up);
  w.device(sw).ports[0].l2.err_disabled = false;
  w.update_links();
  EXPECT_TRUE(w.links.get(k)->up);
  // No update_links call is needed after this one. The light checked below belongs to the switch,
  // the end that still has power.
  w.set_power(pc, false);
  EXPECT_FALSE(w.links.get(k)->up);
  EXPECT_EQ(w.port_light({sw, 0}), 0);
}

TEST(Links, SerialNeedsTheClockOnTheDceEnd) {
  World w = World::create();
  DeviceKey r0 = add_router(w, "Router0");
  DeviceKey r1 = add_router(w, "Router1");
  // Serial{true} puts the DCE end at the first port, here r0. Only a clock rate on that end brings
  // the link up; the one set on r1 first changes nothing.
  auto k = std::get<LinkKey>(w.connect({r0, 2}, {r1, 2}, cable::Serial{true}));
  EXPECT_FALSE(w.links.get(k)->up);
  w.device(r1).ports[2].clock_rate = 64000;  // the DTE end
  w.update_links();
  EXPECT_FALSE(w.links.get(k)->up);
  w.device(r0).ports[2].clock_rate = 64000;
  w.update_links();
  EXPECT_TRUE(w.links.get(k)->up);
}

TEST(Links, ConsoleIsUpWithPortsAdministrativelyDown) {
  World w = World::create();
  DeviceKey r = add_router(w, "Router0");
  DeviceKey pc = add_device(w, "PC0", {DeviceKind::Pc, "pc", {make_port(IfKind::Rs232, {}, Medium::Rs232)}});
  // Both ends are shut down before connecting; the console link ignores the administrative state.
  w.device(r).ports[3].admin_up = false;
  w.device(pc).ports[0].admin_up = false;
  auto k = std::get<LinkKey>(w.connect({r, 3}, {pc, 0}, cable::Console{}));
  EXPECT_TRUE(w.links.get(k)->up);
}

TEST(Links, DisconnectSchedulesPortChangesOnlyForAnUpLink) {
  World w = World::create();
  DeviceKey pc = add_pc(w, "PC0");
  DeviceKey sw = add_switch(w, "Switch0");
  auto up = std::get<LinkKey>(w.connect({pc, 0}, {sw, 0}, cable::Straight{}));
  EXPECT_EQ(port_changes(w), 2u);  // coming up announces both ends
  drain(w);
  // A straight cable between two ports of a switch never comes up, so neither connecting nor
  // disconnecting it announces anything.
  auto down = std::get<LinkKey>(w.connect({sw, 1}, {sw, 2}, cable::Straight{}));
  EXPECT_EQ(port_changes(w), 0u);
  w.disconnect(down);
  EXPECT_EQ(port_changes(w), 0u);
  EXPECT_EQ(w.peer_port({pc, 0}), (PortRef{sw, 0}));
  w.disconnect(up);
  // One change for each end. The queue is not drained afterwards, so the same count after the
  // second disconnect shows that it added nothing.
  EXPECT_EQ(port_changes(w), 2u);
  EXPECT_FALSE(w.device(pc).ports[0].link);
  EXPECT_FALSE(w.device(sw).ports[0].link);
  EXPECT_FALSE(w.peer_port({pc, 0}));
  // The key no longer resolves once its link is removed, and using it again must do no harm.
  w.disconnect(up);  // stale: nothing
  EXPECT_EQ(port_changes(w), 2u);
}

TEST(Links, CableTooLongIsDown) {
  World w = World::create();
  DeviceKey pc = add_pc(w, "PC0");
  DeviceKey sw = add_switch(w, "Switch0");
  w.device(pc).phys_pos = Point{1, 1};
  // The devices are 59 apart here and 199 apart after the move; the longest working cable lies in
  // between.
  w.device(sw).phys_pos = Point{1, 60};
  auto k = std::get<LinkKey>(w.connect({pc, 0}, {sw, 0}, cable::Straight{}));
  EXPECT_TRUE(w.links.get(k)->up);
  drain(w);
  w.device(sw).phys_pos = Point{1, 200};
  // Moving a device does not change the link by itself; its length counts when the links are
  // worked out again.
  w.update_links();
  EXPECT_FALSE(w.links.get(k)->up);
  EXPECT_EQ(port_changes(w), 2u);
}

TEST(Links, AutoCable) {
  World w = World::create();
  DeviceKey pc = add_pc(w, "PC0");
  DeviceKey sw = add_switch(w, "Switch0");
  DeviceKey r0 = add_router(w, "Router0");
  DeviceKey r1 = add_router(w, "Router1");
  EXPECT_EQ(w.auto_cable({pc, 0}, {sw, 0}), CableKind{cable::Straight{}});
  EXPECT_EQ(w.auto_cable({pc, 0}, {r0, 0}), CableKind{cable::Cross{}});
  // Ports 2 are serial; the first port given becomes the DCE end.
  EXPECT_EQ(w.auto_cable({r0, 2}, {r1, 2}), CableKind{cable::Serial{true}});
  // No cable joins a serial port to a copper one, and a missing port gives an empty result too.
  EXPECT_FALSE(w.auto_cable({r0, 2}, {r1, 0}));
  EXPECT_FALSE(w.auto_cable({r0, 9}, {r1, 0}));
}

// A frame in flight takes the cable's delay and is traced where it starts.
TEST(Links, TransmitDelaysAndTraces) {
  struct Case {
    CableKind cable;
    Medium medium;
    // In microseconds of world time, like the clock.
    uint64_t delay;
  };
  for (const Case& c : {Case{cable::Serial{true}, Medium::Serial, 2000}, Case{cable::Fibre{}, Medium::Fibre, 50}}) {
    World w = World::create();
    DeviceKey a = add_device(w, "R0", {DeviceKind::Router, "router-2g", {make_port(IfKind::Serial, {0, 0}, c.medium)}});
    DeviceKey b = add_device(w, "R1", {DeviceKind::Router, "router-2g", {make_port(IfKind::Serial, {0, 1}, c.medium)}});
    // End a is the DCE end of the serial cable, which stays down without a clock rate.
    w.device(a).ports[0].clock_rate = 64000;
    std::get<LinkKey>(w.connect({a, 0}, {b, 0}, c.cable));
    drain(w);
    // Moves off time 0, so that the sending time in the checks below is a value of its own.
    w.advance(1000);
    // Notes wait in pending_out_notes until a frame leaves. transmit moves them into that frame's
    // record, ahead of its own port note, and leaves the list empty.
    w.note_out(3, "Routing decision.");
    w.transmit(a, 0, test_frame());
    ASSERT_EQ(w.trace.records.size(), 1u);
    const TraceRecord& sent = w.trace.records[0];
    EXPECT_EQ(sent.outcome, TraceOutcome{outcome::Created{}});
    EXPECT_EQ(sent.device_name, "R0");
    EXPECT_FALSE(sent.from);
    EXPECT_EQ(sent.out_notes,
              (std::vector<TraceNote>{{3, "Routing decision."}, {1, "Port " + w.device(a).ports[0].name.short_text() + " sends the frame."}}));
    EXPECT_TRUE(w.pending_out_notes.empty());
    auto flying = w.frames_in_flight();
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0], (FrameInFlight{{a, 0}, {b, 0}, 1000, 1000 + c.delay, PduKind::Arp}));
    // One microsecond short of the delay the frame is still on its way; the next one delivers it.
    w.advance(c.delay - 1);
    EXPECT_EQ(w.frames_in_flight().size(), 1u);
    w.advance(1);
    EXPECT_TRUE(w.frames_in_flight().empty());
    ASSERT_EQ(w.trace.records.size(), 2u);
    EXPECT_EQ(w.trace.records[1].device_name, "R1");
    EXPECT_EQ(w.trace.records[1].from_name, "R0");
    EXPECT_EQ(w.trace.records[1].time, 1000 + c.delay);
    // The receiving router has no IP stack in this fixture.
    EXPECT_EQ(w.trace.records[1].outcome, TraceOutcome{outcome::Dropped{"Device has no network layer."}});
  }
}

TEST(Links, FramesThatCannotLeaveOrArriveAreDropped) {
  World w = World::create();
  DeviceKey pc = add_pc(w, "PC0");
  DeviceKey sw = add_switch(w, "Switch0");
  // Without a cable nothing is scheduled or recorded. The reason stays behind as a pending note,
  // since there is no record to carry it.
  w.transmit(pc, 0, test_frame());
  EXPECT_TRUE(w.events.empty());
  EXPECT_TRUE(w.trace.records.empty());
  ASSERT_EQ(w.pending_out_notes.size(), 1u);
  EXPECT_EQ(w.pending_out_notes[0].text, "Fa0/0 has no cable; frame dropped.");

  auto k = std::get<LinkKey>(w.connect({pc, 0}, {sw, 0}, cable::Straight{}));
  drain(w);
  w.transmit(pc, 0, test_frame());
  EXPECT_EQ(w.trace.records.size(), 1u);
  // The arrival is still queued when the cable goes. It runs during the drain and finds its link
  // gone, so the sender's record remains the only one.
  w.disconnect(k);
  drain(w);
  EXPECT_EQ(w.trace.records.size(), 1u);  // lost on the way, without a record

  // Accepted but down, being the wrong cable for a PC and a switch, so the frame is dropped for a
  // different reason than without a cable.
  w.connect({pc, 0}, {sw, 0}, cable::Cross{});
  w.transmit(pc, 0, test_frame());
  EXPECT_EQ(w.pending_out_notes.back().text, "Fa0/0 is down; frame dropped.");
}

}  // namespace
}  // namespace qmx
