/*
 * Exercises three ways of bringing devices back to a startable state: the repair after a load, a
 * power cycle and a reload. The tests plant values in a World by hand, make the call, and check
 * which values survive. A power cycle drops what was learned and keeps the configuration, while a
 * reload also resets running configuration and spares the startup text, the VLAN database and a
 * few port properties. Device epochs link this to the event queue, because queued device timers
 * have to carry the current epoch of their device.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/devices/device_defaults.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

using Modules = std::vector<std::optional<std::string>>;

// Every device is added with the same 0, 0 arguments, so the distinct physical positions checked
// later cannot stem from the caller.
DeviceKey make(World& w, std::string_view templ) {
  auto r = w.add_device(templ, 0, 0);
  EXPECT_TRUE(r.ok()) << templ;
  return *r;
}

// Every device timer queued for a device carries its current epoch.
bool timers_match_epochs(const World& w) {
  // Other event kinds are skipped, and a queue without device timers also gives true. The caller
  // therefore checks separately that some timers exist.
  bool ok = true;
  w.events.for_each([&](uint64_t, uint64_t, const EventKind& kind) {
    if (const auto* t = std::get_if<ev::DeviceTimer>(&kind)) ok = ok && w.device(t->device).epoch == t->epoch;
  });
  return ok;
}

std::size_t timers_of(const World& w, DeviceKey dev) {
  std::size_t n = 0;
  w.events.for_each([&](uint64_t, uint64_t, const EventKind& kind) {
    // The comparison counts as 1 or 0, so only timers of this device add to the sum.
    if (const auto* t = std::get_if<ev::DeviceTimer>(&kind)) n += t->device == dev;
  });
  return n;
}

TEST(AfterLoad, RepairsWhatAWorkspaceLeftOut) {
  World w = World::create();
  const DeviceKey router = make(w, "router-2g");
  const DeviceKey modular = make(w, "router-modular");
  const DeviceKey pc = make(w, "pc");
  const DeviceKey kept = make(w, "router-3g");
  const DeviceKey off = make(w, "switch-24");
  w.set_power(off, false);
  // Emptied by hand, so whatever is found in these fields afterwards was put there by after_load.
  for (DeviceKey k : {router, modular, pc, kept, off}) {
    w.device(k).modules.clear();
    w.device(k).phys_pos.reset();
  }
  w.device(router).flash.clear();
  // One file is enough for the flash to count as filled: the repair adds an image only to an empty
  // flash and must leave this one as it is.
  w.device(kept).flash = {FileData::text_file("notes.txt", "x")};
  // Once the places are cleared below, this location refers to a place that does not exist, so the
  // repair has to create it as well as the closet.
  w.device(pc).location = "Lab 2";
  w.places.clear();
  auto link = w.connect(PortRef{pc, 0}, PortRef{off, 0}, cable::Straight{});
  ASSERT_TRUE(std::holds_alternative<LinkKey>(link));
  // Forced up although the switch end is off, a state that the load has to correct.
  w.links.get(std::get<LinkKey>(link))->up = true;
  // The job, the trace record and the timer below are leftovers of a running simulation, which
  // must not carry over into a loaded world.
  w.insert_job(Job{{}, {}, pc, 0, false});
  w.trace.push(TraceRecord{}, 10);
  w.schedule(ev::DeviceTimer{timer::StpTick{}, off, 0}, 5);
  const uint32_t epoch_before = w.device(router).epoch;

  ASSERT_TRUE(w.after_load().ok());

  // The repaired list has one entry per slot, with nullopt for a slot that is empty by default.
  // The router gets two empty slots, and the modular one gets six cards followed by four empty
  // slots.
  EXPECT_EQ(w.device(router).modules, (Modules{std::nullopt, std::nullopt}));
  EXPECT_EQ(w.device(modular).modules, (Modules{"fe-1", "fe-1", "serial-1", "serial-1", "fe-1", "fe-1",
                                                std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(w.device(pc).modules, (Modules{"host-fe"}));
  EXPECT_EQ(w.device(router).flash, (std::vector<FileData>{FileData::sized("qmx-router-2g.bin", 33591768)}));
  EXPECT_EQ(w.device(kept).flash, (std::vector<FileData>{FileData::text_file("notes.txt", "x")}));

  ASSERT_TRUE(find_place(w.places, "Main Wiring Closet"));
  ASSERT_TRUE(find_place(w.places, "Lab 2"));
  // The pc has Lab 2 to itself and gets a fixed spot. The four devices in the closet only have to
  // differ from one another, so the loop below compares each pair once and leaves the exact spots
  // open.
  EXPECT_EQ(w.device(pc).phys_pos, (Point{1.5f, 1.5f}));
  std::vector<Point> closet;
  for (DeviceKey k : {router, modular, kept, off}) {
    ASSERT_TRUE(w.device(k).phys_pos);
    closet.push_back(*w.device(k).phys_pos);
  }
  for (std::size_t i = 0; i < closet.size(); ++i)
    for (std::size_t j = i + 1; j < closet.size(); ++j) EXPECT_NE(closet[i], closet[j]);

  EXPECT_TRUE(w.jobs.keys().empty());
  EXPECT_TRUE(w.trace.records.empty());
  EXPECT_EQ(w.trace.next_seq, 0u);
  // The epoch moves on by one instead of starting over, so a timer armed under the earlier number
  // can be told from a current one.
  EXPECT_EQ(w.device(router).epoch, epoch_before + 1);
  EXPECT_TRUE(timers_match_epochs(w));
  EXPECT_GT(timers_of(w, router), 0u);
  EXPECT_EQ(timers_of(w, off), 0u);  // switched off: nothing armed, the old timer is gone
  EXPECT_FALSE(w.links.get(std::get<LinkKey>(link))->up);
}

TEST(AfterLoad, RefusesAnUnknownModelAndLeavesTheWorldAlone) {
  World w = World::create();
  make(w, "router-2g");
  const DeviceKey odd = make(w, "pc");
  w.device(odd).model = "pc-2000";
  w.device(odd).modules.clear();
  w.places.clear();
  // Modules and places are in need of repair at this point, so comparing with this copy reveals
  // any repair that was begun before the model was refused.
  const World before = w;
  auto r = w.after_load();
  ASSERT_FALSE(r.ok());
  // The message has to give both the unknown model, in quotes, and the device that has it.
  EXPECT_NE(r.error().find("\"pc-2000\""), std::string::npos);
  EXPECT_NE(r.error().find("PC0"), std::string::npos);
  EXPECT_EQ(w, before);
}

TEST(RuntimeReset, PowerCycleForgetsLearnedStateAndKeepsConfiguration) {
  World w = World::create();
  const DeviceKey r = make(w, "router-2g");
  IpStack& ip = *w.device(r).l3;
  const Ipv4Cidr leased{Ipv4Addr::from_octets(10, 0, 0, 5), 24};
  const Ipv4Cidr fixed{Ipv4Addr::from_octets(10, 0, 1, 1), 24};
  // Interface 0 holds a leased address, which must go while the dhcp setting stays. Interface 1
  // holds a configured address, which must stay.
  ip.ifaces[0].dhcp = true;
  ip.ifaces[0].v4 = leased;
  ip.ifaces[1].v4 = fixed;
  // One address of each kind, with the address itself left empty, so only the kind can decide.
  // Manual and Eui64 are configured and stay in this order; Slaac and Dhcp are learned and go.
  ip.ifaces[1].v6.addrs = {V6Addr{{}, V6Kind::Manual}, V6Addr{{}, V6Kind::Slaac}, V6Addr{{}, V6Kind::Eui64},
                           V6Addr{{}, V6Kind::Dhcp}};
  const Ipv4Addr learned_ip = Ipv4Addr::from_octets(10, 0, 1, 2);
  const Ipv4Addr static_ip = Ipv4Addr::from_octets(10, 0, 1, 3);
  // The two entries differ only in address and in the last flag, which marks a static entry and
  // decides which one survives.
  ip.arp[learned_ip] = ArpEntry{{}, 1, 0, false};
  ip.arp[static_ip] = ArpEntry{{}, 1, 0, true};
  ip.dynamic_routes.push_back(Route{});
  ip.tcp.conns.push_back(TcpConn{});
  ip.tcp.next_port = 1030;
  NatTranslation configured;
  configured.configured = true;
  // Only the configured translation outlives the power cycle, and the hit count goes back to 0.
  // OSPF below is treated alike: the process and its pid stay, its neighbors and run count do not.
  ip.nat.translations = {configured, NatTranslation{}};
  ip.nat.hit_count = 3;
  ip.ospf = Ospf{};
  ip.ospf->pid = 1;
  ip.ospf->neighbors.push_back(OspfNeighbor{});
  ip.ospf->spf_runs = 4;
  ip.dhcp_client.state = DhcpState::Bound;
  w.device(r).firewall.connections.push_back(FwConnection{});

  // The checks come after both steps, so the test does not fix whether switching off or switching
  // on does the clearing.
  w.set_power(r, false);
  w.set_power(r, true);
  const IpStack& after = *w.device(r).l3;
  EXPECT_FALSE(after.ifaces[0].v4);
  EXPECT_TRUE(after.ifaces[0].dhcp);
  EXPECT_EQ(after.ifaces[1].v4, fixed);
  ASSERT_EQ(after.ifaces[1].v6.addrs.size(), 2u);
  EXPECT_EQ(after.ifaces[1].v6.addrs[0].kind, V6Kind::Manual);
  EXPECT_EQ(after.ifaces[1].v6.addrs[1].kind, V6Kind::Eui64);
  EXPECT_FALSE(after.arp.contains(learned_ip));
  EXPECT_TRUE(after.arp.contains(static_ip));
  EXPECT_TRUE(after.dynamic_routes.empty());
  EXPECT_TRUE(after.tcp.conns.empty());
  EXPECT_EQ(after.tcp.next_port, 0);
  ASSERT_EQ(after.nat.translations.size(), 1u);
  EXPECT_TRUE(after.nat.translations[0].configured);
  EXPECT_EQ(after.nat.hit_count, 0u);
  ASSERT_TRUE(after.ospf);
  EXPECT_EQ(after.ospf->pid, 1);
  EXPECT_TRUE(after.ospf->neighbors.empty());
  EXPECT_EQ(after.ospf->spf_runs, 0u);
  // The client starts over, remembering only the address it held, which it
  // asks for again.
  DhcpClient restarted;
  // Starting from a default client and setting one field lets the comparison below catch any other
  // remnant of the Bound state.
  restarted.previous = leased.addr;
  EXPECT_EQ(after.dhcp_client, restarted);
  EXPECT_TRUE(w.device(r).firewall.connections.empty());
}

TEST(Reload, SwitchKeepsItsVlanDatabaseAndLosesTheRest) {
  World w = World::create();
  const DeviceKey sw = make(w, "switch-24");
  Device& d = w.device(sw);
  d.ios.hostname = "Core";
  d.ios.startup_config = "hostname Core";
  d.ios.vty_count = 4;
  d.l2->vlans[10] = Vlan{"Staff"};
  d.l2->vtp.domain = "lab";
  d.l2->aging = 10;
  d.ports[0].description = "uplink";
  d.ports[0].admin_up = false;
  d.ports[0].l2.mode = SwitchportMode::Trunk;
  d.ports[0].lldp.transmit = false;
  d.ports[0].duplex = Duplex::Full;
  d.l3->ifaces[0].v4 = Ipv4Cidr{Ipv4Addr::from_octets(10, 0, 0, 2), 24};
  d.services.dns_on = true;
  d.ios.rsa_modulus = 1024;
  // The MAC and the epoch are copied by value because d refers to the live device, which the
  // reload changes.
  const MacAddr mac = d.ports[0].mac;
  const uint32_t epoch = d.epoch;

  w.reload_device(sw);
  const Device& r = w.device(sw);
  // The startup text says "hostname Core", yet the name is back at its default: reload_device
  // keeps that text but does not apply it.
  EXPECT_EQ(r.ios.hostname, "Switch");
  EXPECT_EQ(r.ios.vty_count, 16);
  EXPECT_EQ(r.ios.startup_config, "hostname Core");
  EXPECT_EQ(r.ios.rsa_modulus, 1024);  // the key pair is kept apart
  EXPECT_EQ(r.l2->vlans.at(10).name, "Staff");
  EXPECT_EQ(r.l2->vtp.domain, "lab");
  EXPECT_EQ(r.l2->aging, kDefaultMacAging);
  EXPECT_EQ(r.ports[0].description, "");
  EXPECT_TRUE(r.ports[0].admin_up);
  EXPECT_EQ(r.ports[0].l2, L2Port{});
  EXPECT_TRUE(r.ports[0].lldp.transmit);
  EXPECT_EQ(r.ports[0].duplex, Duplex::Full);  // duplex, speed and the MAC stay
  EXPECT_EQ(r.ports[0].mac, mac);
  EXPECT_FALSE(r.l3->ifaces[0].v4);
  EXPECT_FALSE(r.services.dns_on);
  // Services return to their defaults rather than all going off: the test never touched http_on,
  // and it is on.
  EXPECT_TRUE(r.services.http_on);
  EXPECT_EQ(r.epoch, epoch + 1);
  EXPECT_GT(timers_of(w, sw), 0u);
}

TEST(Reload, RouterPortsGoBackDown) {
  World w = World::create();
  const DeviceKey r = make(w, "router-2g");
  w.device(r).ports[0].admin_up = true;
  w.device(r).ports[0].clock_rate = 64000;
  w.reload_device(r);
  // The default differs by device: a reloaded switch port is up, a router port is down, so the
  // port enabled by hand is shut again.
  EXPECT_FALSE(w.device(r).ports[0].admin_up);
  EXPECT_FALSE(w.device(r).ports[0].clock_rate);
  // The reload must neither lose the interfaces of the two router ports nor give the router a
  // switching part.
  EXPECT_EQ(w.device(r).l3->ifaces.size(), 2u);
  EXPECT_FALSE(w.device(r).l2);
}

// A device placed from the palette is reloaded before anyone looks at it:
// the states it comes up in are recorded, so a cable plugged later is news.
TEST(Reload, ACablePluggedAfterwardsIsLogged) {
  World w = World::create();
  w.settings.fast_stp = true;
  const DeviceKey sw = make(w, "switch-24");
  const DeviceKey pc = make(w, "pc");
  w.reload_device(sw);
  const PortRef a{pc, *w.device(pc).first_network_port()};
  const PortRef b{sw, 0};
  ASSERT_TRUE(std::holds_alternative<LinkKey>(w.connect(a, b, *w.auto_cable(a, b))));
  (void)w.advance(1'000'000);
  std::vector<std::string> logged;
  for (const LogEntry& e : w.device(sw).logged_state.log.entries) logged.push_back(e.text);
  // The whole log is compared, so the reload and the other ports must add nothing. The link
  // message has to come before the line protocol message.
  EXPECT_EQ(logged, (std::vector<std::string>{
                        "%LINK-3-UPDOWN: Interface FastEthernet0/1, changed state to up",
                        "%LINEPROTO-5-UPDOWN: Line protocol on Interface FastEthernet0/1, changed state to up"}));
}

}  // namespace
}  // namespace qmx
