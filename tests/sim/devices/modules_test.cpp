/*
 * Changes the cards in device slots and checks that whatever refers to a port by position still
 * means the same port afterwards. A card change rebuilds the port list, so later ports shift up or
 * down while their names, MACs and settings stay. Links, interface bindings, ARP and MAC table
 * entries and channel members must follow to the new positions, or disappear when their port does.
 * Positions are therefore valid only until the next set_module call, and the tests look ports up
 * again after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/devices/device_defaults.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

// The device is switched off at once because set_module refuses to work on a running one.
DeviceKey place_off(World& w, std::string_view templ) {
  auto r = w.add_device(templ, 0, 0);
  EXPECT_TRUE(r.ok());
  w.set_power(*r, false);
  return *r;
}

std::vector<std::string> port_names(const Device& d) {
  std::vector<std::string> out;
  for (const Port& p : d.ports) out.push_back(p.name.short_text());
  return out;
}

// Reads l3 without a check, so the device passed in must have an IP stack.
std::vector<std::string> iface_names(const Device& d) {
  std::vector<std::string> out;
  for (const L3If& i : d.l3->ifaces) out.push_back(i.name.short_text());
  return out;
}

// The result of connect is a variant that holds a LinkKey on success. With anything else std::get
// throws, so a refused cable cannot go on as a usable key.
LinkKey cable(World& w, PortRef a, PortRef b, CableKind kind) {
  auto r = w.connect(a, b, kind);
  EXPECT_TRUE(std::holds_alternative<LinkKey>(r));
  return std::get<LinkKey>(r);
}

TEST(Modules, RefusalsChangeNothing) {
  World w = World::create();
  auto on = w.add_device("router-2g", 0, 0);
  // A copy of the whole device, so that the comparison after the refusal shows a change in any
  // compared field.
  const Device before_on = w.device(*on);
  // Power is checked before the slot or the module.
  auto r = w.set_module(*on, 99, std::string("nonsense"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Turn the device off before changing modules.");
  EXPECT_EQ(w.device(*on), before_on);

  const DeviceKey router = place_off(w, "router-2g");
  const Device before = w.device(router);
  struct Case {
    std::size_t slot;
    std::optional<std::string> module;
    std::string message;
  };
  // The router has slots 0 and 1, so 2 is the first one out of range. Card names must match
  // exactly, including case. An empty string is an unknown card, which leaves two spaces in its
  // message; emptying a slot is asked for with nullopt instead.
  for (const Case& c : std::vector<Case>{{2, "serial-2", "no such slot"},
                                         {0, "ge-1", "module ge-1 does not fit this slot"},
                                         {0, "Serial-2", "module Serial-2 does not fit this slot"},
                                         {0, "", "module  does not fit this slot"}}) {
    auto res = w.set_module(router, c.slot, c.module);
    ASSERT_FALSE(res.ok());
    EXPECT_EQ(res.error(), c.message);
    EXPECT_EQ(w.device(router), before);
  }

  const DeviceKey pc = place_off(w, "pc");
  auto res = w.set_module(pc, 0, std::nullopt);
  ASSERT_FALSE(res.ok());
  EXPECT_EQ(res.error(), "A computer needs a network adapter: choose a different adapter rather than none.");
  // A router slot may be left empty.
  EXPECT_TRUE(w.set_module(router, 1, std::nullopt).ok());
}

TEST(Modules, SerialCardsGetInterfacesAndKeepSurvivorsWhenSwapped) {
  World w = World::create();
  const DeviceKey r = place_off(w, "router-2g");
  const DeviceKey peer = place_off(w, "router-2g-serial");
  const MacAddr base = w.device(r).base_mac;
  const MacAddr console_mac = w.device(r).ports[2].mac;

  ASSERT_TRUE(w.set_module(r, 0, std::string("serial-2")).ok());
  ASSERT_TRUE(w.set_module(r, 1, std::string("serial-2")).ok());
  {
    const Device& d = w.device(r);
    EXPECT_EQ(port_names(d),
              (std::vector<std::string>{"Gi0/0", "Gi0/1", "Se0/0/0", "Se0/0/1", "Se0/1/0", "Se0/1/1", "Con"}));
    // The card MACs fit base + 128 + 8 * slot + port: slot 0 gives 128 and 129, slot 1 gives 136
    // and 137. They do not depend on the position in the list, so Se0/1/1 still has 137 after it
    // moves from position 5 to 4.
    EXPECT_EQ(d.ports[2].mac, mac_plus(base, 128));
    EXPECT_EQ(d.ports[3].mac, mac_plus(base, 129));
    EXPECT_EQ(d.ports[4].mac, mac_plus(base, 136));
    EXPECT_EQ(d.ports[5].mac, mac_plus(base, 137));
    EXPECT_EQ(d.ports[6].mac, console_mac);  // moved from position 2, same MAC
    EXPECT_FALSE(d.ports[2].admin_up);
    EXPECT_EQ(iface_names(d),
              (std::vector<std::string>{"Gi0/0", "Gi0/1", "Se0/0/0", "Se0/0/1", "Se0/1/0", "Se0/1/1"}));
    // Interface and port positions coincide here because the console, which has no interface,
    // comes last.
    EXPECT_EQ(d.l3->ifaces[3].bind, Bind{bind::Port{3}});
    EXPECT_EQ(d.l3->ifaces[3].mac, d.ports[3].mac);
  }

  // The clock rate and the address are set on Se0/0/0, which the one-port card also provides, so
  // both must outlive the swap.
  w.device(r).ports[2].clock_rate = 64000;
  w.device(r).l3->ifaces[2].v4 = Ipv4Cidr{Ipv4Addr::from_octets(10, 0, 0, 1), 30};
  // The three cables cover the possible outcomes: keep is on Se0/0/0 and stays put, lose is on
  // Se0/0/1 and vanishes with that port, and later is on Se0/1/1 and has to move from position 5
  // to 4.
  const LinkKey keep = cable(w, PortRef{r, 2}, PortRef{peer, 2}, cable::Serial{true});
  const LinkKey lose = cable(w, PortRef{r, 3}, PortRef{peer, 3}, cable::Serial{true});
  const DeviceKey peer2 = place_off(w, "router-2g-serial");
  const LinkKey later = cable(w, PortRef{r, 5}, PortRef{peer2, 2}, cable::Serial{true});

  ASSERT_TRUE(w.set_module(r, 0, std::string("serial-1")).ok());
  const Device& d = w.device(r);
  EXPECT_EQ(port_names(d), (std::vector<std::string>{"Gi0/0", "Gi0/1", "Se0/0/0", "Se0/1/0", "Se0/1/1", "Con"}));
  EXPECT_EQ(d.ports[2].clock_rate, 64000u);
  EXPECT_EQ(d.ports[2].link, keep);
  // Losing the port removes the cable at both ends: its key no longer finds a link, and the peer's
  // port is free again.
  EXPECT_FALSE(w.links.get(lose));
  EXPECT_FALSE(w.device(peer).ports[3].link);
  EXPECT_EQ(iface_names(d), (std::vector<std::string>{"Gi0/0", "Gi0/1", "Se0/0/0", "Se0/1/0", "Se0/1/1"}));
  EXPECT_EQ(d.l3->ifaces[2].v4, (Ipv4Cidr{Ipv4Addr::from_octets(10, 0, 0, 1), 30}));
  EXPECT_EQ(d.l3->ifaces[4].bind, Bind{bind::Port{4}});
  EXPECT_EQ(d.ports[4].mac, mac_plus(base, 137));
  EXPECT_EQ(w.links.get(later)->a, (PortRef{r, 4}));
  // Cables follow their ports to the new positions.
  for (LinkKey k : w.links.keys()) {
    const Link& l = *w.links.get(k);
    // The port named by each end must point back to the same link, so an old position on either
    // side shows up.
    for (PortRef end : {l.a, l.b})
      EXPECT_EQ(w.device(end.dev).ports[end.port].link, k);
  }
}

TEST(Modules, RemovingASwitchCardMovesLaterPortsAndTheirReferences) {
  World w = World::create();
  const DeviceKey sw = place_off(w, "switch-modular");
  const DeviceKey pc = place_off(w, "pc");
  ASSERT_EQ(port_names(w.device(sw)),
            (std::vector<std::string>{"Fa0/1", "Fa1/1", "Fa2/1", "Fa3/1", "Fa4/1", "Fa5/1", "Con"}));
  const LinkKey gone = cable(w, PortRef{sw, 3}, PortRef{place_off(w, "pc"), 0}, cable::Straight{});
  // The switch is the second end of this cable, so the renumbering has to correct b. The serial
  // test above covers a.
  const LinkKey moved = cable(w, PortRef{pc, 0}, PortRef{sw, 4}, cable::Straight{});
  const MacAddr fa41_mac = w.device(sw).ports[4].mac;
  const MacAddr host{{0, 1, 2, 3, 4, 5}};
  const MacAddr other{{0, 1, 2, 3, 4, 6}};
  auto& fabric = *w.device(sw).l2;
  // The two entries separate moving from dropping. Port 4 becomes 3, so host must follow it. Port
  // 3 is removed, so other has to go; if it stayed, it would point at the port that takes over the
  // number.
  fabric.mac_table[{1, host}] = MacEntry{4, 0, MacKind::Static};
  fabric.mac_table[{1, other}] = MacEntry{3, 0, MacKind::Static};
  // With old port 3 gone, members 3, 4, 5 become 3, 4 and the representative 5 becomes 4.
  fabric.channels[1] = PortChannel{{}, "", 5, {3, 4, 5}};
  // What the frame path keeps of the ports follows the card.
  const auto cabled = [&] {
    const auto list = w.cabled_ports(sw);
    return std::vector<std::size_t>(list.begin(), list.end());
  };
  // Asked before the change as well, so that an answer remembered from here would be wrong
  // afterwards: Fa4/1 is at position 4 now and at 3 once the card is out.
  EXPECT_EQ(cabled(), (std::vector<std::size_t>{3, 4}));
  EXPECT_EQ(w.port_short_name(sw, 4), "Fa4/1");

  ASSERT_TRUE(w.set_module(sw, 3, std::nullopt).ok());
  EXPECT_EQ(cabled(), (std::vector<std::size_t>{3}));
  EXPECT_EQ(w.port_short_name(sw, 3), "Fa4/1");
  const Device& d = w.device(sw);
  EXPECT_EQ(port_names(d), (std::vector<std::string>{"Fa0/1", "Fa1/1", "Fa2/1", "Fa4/1", "Fa5/1", "Con"}));
  EXPECT_EQ(d.ports[3].mac, fa41_mac);
  EXPECT_FALSE(w.links.get(gone));
  EXPECT_EQ(w.links.get(moved)->b, (PortRef{sw, 3}));
  EXPECT_EQ(d.ports[3].link, moved);
  EXPECT_EQ(d.l2->mac_table.at({1, host}).port, 3u);
  EXPECT_FALSE(d.l2->mac_table.contains({1, other}));
  EXPECT_EQ(d.l2->channels.at(1).rep, 4u);
  EXPECT_EQ(d.l2->channels.at(1).bundled, (std::vector<std::size_t>{3, 4}));
  // A switch's new port comes up administratively up.
  ASSERT_TRUE(w.set_module(sw, 3, std::string("ge-1")).ok());
  // The new card takes position 3 again, which pushes the cabled Fa4/1 back to 4. The name
  // combines the card's kind with the slot, hence Gi3/1 where Fa3/1 used to be.
  EXPECT_EQ(w.device(sw).ports[3].name.short_text(), "Gi3/1");
  EXPECT_EQ(w.port_short_name(sw, 3), "Gi3/1");
  EXPECT_EQ(cabled(), (std::vector<std::size_t>{4}));
  EXPECT_TRUE(w.device(sw).ports[3].admin_up);
}

TEST(Modules, RoutedInterfacesFollowTheirPorts) {
  World w = World::create();
  const DeviceKey r = place_off(w, "router-modular");
  IpStack& ip = *w.device(r).l3;
  ASSERT_EQ(iface_names(w.device(r)),
            (std::vector<std::string>{"Fa0/0", "Fa1/0", "Se2/0", "Se3/0", "Fa4/0", "Fa5/0"}));
  IfName sub0 = IfName::make(IfKind::FastEthernet, {0, 0});
  sub0.sub = 20;
  IfName sub1 = IfName::make(IfKind::FastEthernet, {1, 0});
  sub1.sub = 10;
  L3If s0;
  s0.name = sub0;
  // The first number is the position of the parent and the second the subinterface's tag. This one
  // must vanish with Fa0/0, while the other has its parent renumbered from 1 to 0.
  s0.bind = bind::Sub{0, 20, false};
  L3If s1;
  s1.name = sub1;
  s1.bind = bind::Sub{1, 10, false};
  // Order matters: after the six physical interfaces these land at 6 and 7, and the ARP entry
  // below uses 7 for Fa1/0.10.
  ip.ifaces.push_back(s0);
  ip.ifaces.push_back(s1);
  const Ipv4Addr gw = Ipv4Addr::from_octets(10, 0, 1, 1);
  const Ipv4Addr lost = Ipv4Addr::from_octets(10, 0, 0, 1);
  ip.arp[gw] = ArpEntry{MacAddr{{0, 0, 0, 0, 0, 1}}, 7, 0, true};   // on Fa1/0.10
  ip.arp[lost] = ArpEntry{MacAddr{{0, 0, 0, 0, 0, 2}}, 0, 0, true};  // on Fa0/0

  ASSERT_TRUE(w.set_module(r, 0, std::nullopt).ok());
  const Device& d = w.device(r);
  EXPECT_EQ(iface_names(d),
            (std::vector<std::string>{"Fa1/0", "Se2/0", "Se3/0", "Fa4/0", "Fa5/0", "Fa1/0.10"}));
  EXPECT_EQ(d.l3->ifaces[0].bind, Bind{bind::Port{0}});
  EXPECT_EQ(d.l3->ifaces[5].bind, Bind{(bind::Sub{0, 10, false})});
  // Two interfaces ahead of it have gone, Fa0/0 at 0 and Fa0/0.20 at 6, so 7 becomes 5.
  EXPECT_EQ(d.l3->arp.at(gw).iface, 5u);
  EXPECT_FALSE(d.l3->arp.contains(lost));
}

// On a router, an interface whose port goes away is removed together with its address. A
// computer's only adapter is treated differently: the address passes to the interface of the new
// one, although the name and kind of the port are now Wireless0.
TEST(Modules, AComputerKeepsItsAddressOnANewAdapter) {
  World w = World::create();
  const DeviceKey pc = place_off(w, "pc");
  const Ipv4Cidr addr{Ipv4Addr::from_octets(192, 168, 1, 10), 24};
  w.device(pc).l3->ifaces[0].v4 = addr;
  ASSERT_TRUE(w.set_module(pc, 0, std::string("host-wifi")).ok());
  const Device& d = w.device(pc);
  EXPECT_EQ(port_names(d), (std::vector<std::string>{"Wl0", "RS232"}));
  ASSERT_EQ(d.l3->ifaces.size(), 1u);
  EXPECT_EQ(d.l3->ifaces[0].name.to_text(), "Wireless0");
  EXPECT_EQ(d.l3->ifaces[0].mac, d.ports[0].mac);
  EXPECT_EQ(d.l3->ifaces[0].v4, addr);
  EXPECT_EQ(d.l3->ifaces[0].bind, Bind{bind::Port{0}});
}

// Works from a model and a card list alone, without a World. The list has three entries for two
// slots: fe-2 fills slot 0, the unknown card adds no ports, and serial-2 has no slot to go into.
// Where set_module reports an error for such input, build_ports passes over it, and the console
// still comes last.
TEST(Modules, BuildPortsIgnoresSlotsBeyondTheModelAndUnknownCards) {
  const DeviceModel& m = *DeviceModel::by_key("router-2g");
  const std::vector<std::optional<std::string>> modules{"fe-2", "no-such-card", "serial-2"};
  std::vector<std::string> names;
  for (const PortSpec& s : Device::build_ports(m, modules)) names.push_back(IfName::make(s.kind, s.path).short_text());
  EXPECT_EQ(names, (std::vector<std::string>{"Gi0/0", "Gi0/1", "Fa0/0/0", "Fa0/0/1", "Con"}));
}

}  // namespace
}  // namespace qmx
