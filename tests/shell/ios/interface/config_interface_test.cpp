// The interface-mode commands, typed into a real console session.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "shell/session_fixture.h"
#include "sim/devices/device_defaults.h"

namespace qmx::test {
namespace {

// The parse result is dereferenced unchecked, so pass only text known to parse as an interface
// name.
IfName ifn(std::string_view text) { return *IfName::parse(text); }
Ipv4Cidr cidr(std::string_view text) { return *Ipv4Cidr::parse(text); }

// Null means either that the device holds no layer 3 state at all or that this interface has no
// record in it. The pointer leads into the live device, so the tests look the record up again
// after a command.
const L3If* l3if(const Device& d, std::string_view name) {
  if (!d.l3) return nullptr;
  const auto i = find_interface(*d.l3, ifn(name));
  return i ? &d.l3->ifaces[*i] : nullptr;
}
// Hands back the live port, so a test can read what a command did or set up a state directly
// without typing it. The port must exist on the model, as the lookup is not checked.
Port& port(ConsoleFixture& f, std::string_view name) {
  return f.device().ports[*f.device().find_port(ifn(name))];
}

// A refusal by the grammar ends in an empty line, while a refusal by a command, such as "Bad
// mask", is a single line without one.
const Lines kInvalid{"% Invalid input detected at '^' marker.", ""};

TEST(IfIpAddress, NetworkAndBroadcastAddressesNeedAPointToPointMask) {
  struct Case {
    std::string_view line;
    std::string_view reply;  // empty: accepted
  };
  const Case cases[] = {
      {"ip address 10.0.0.0 255.255.255.0", "Bad mask /24 for address 10.0.0.0"},
      {"ip address 10.0.0.255 255.255.255.0", "Bad mask /24 for address 10.0.0.255"},
      {"ip address 10.0.0.3 255.255.255.252", "Bad mask /30 for address 10.0.0.3"},
      {"ip address 0.0.0.0 0.0.0.0", "Bad mask /0 for address 0.0.0.0"},
      {"ip address 10.0.0.0 255.255.255.254", ""},
      {"ip address 10.0.0.0 255.255.255.255", ""},
      {"ip address 10.0.0.1 255.255.255.0", ""},
  };
  for (const Case& c : cases) {
    // A new console for each row keeps an address accepted in one row from satisfying or upsetting
    // the has_value check of another.
    ConsoleFixture f;
    f.to_config();
    f.type("interface g0/0");
    const Lines out = f.type(c.line);
    EXPECT_EQ(out, c.reply.empty() ? Lines{} : Lines{std::string(c.reply)}) << c.line;
    EXPECT_EQ(l3if(f.device(), "g0/0")->v4.has_value(), c.reply.empty()) << c.line;
  }
  // A mask with a hole never reaches the command: the grammar refuses it.
  ConsoleFixture f;
  f.to_config();
  f.type("interface g0/0");
  // The closing empty line is what marks this as a refusal by the grammar.
  EXPECT_EQ(f.type("ip address 10.0.0.1 255.0.255.0").back(), "");
  EXPECT_EQ(f.type("ip address"), (Lines{"% Incomplete command.", ""}));
}

TEST(IfIpAddress, AnAddressMayNotFallInsideAnotherInterfacesSubnet) {
  ConsoleFixture f;
  f.to_config();
  f.type("interface g0/0");
  f.type("ip address 192.168.1.1 255.255.255.0");
  EXPECT_EQ(f.type("ip address 192.168.1.1 255.255.255.0"), Lines{});  // itself is not compared
  f.type("interface g0/1");
  EXPECT_EQ(f.type("ip address 192.168.1.9 255.255.255.0"),
            Lines{"% 192.168.1.0 overlaps with GigabitEthernet0/0"});
  EXPECT_FALSE(l3if(f.device(), "g0/1")->v4);
  // Only the new address is tested, not the new subnet.
  EXPECT_EQ(f.type("ip address 192.168.2.5 255.255.0.0"), Lines{});
  EXPECT_EQ(l3if(f.device(), "g0/1")->v4, cidr("192.168.2.5/16"));
}

TEST(IfIpAddress, ARangeStopsAtTheFirstRefusal) {
  ConsoleFixture f;
  f.to_config();
  f.type("interface range g0/0 - 1");
  // The range is worked through in order: g0/0 takes the address, then g0/1 is refused because the
  // same address now falls in the subnet of g0/0. Nothing is rolled back.
  EXPECT_EQ(f.type("ip address 10.0.0.1 255.255.255.0"),
            Lines{"% 10.0.0.0 overlaps with GigabitEthernet0/0"});
  EXPECT_EQ(l3if(f.device(), "g0/0")->v4, cidr("10.0.0.1/24"));
}

TEST(IfIpAddress, NoFormClearsTheAddressAndDhcp) {
  ConsoleFixture f;
  f.to_config();
  f.type("interface g0/0");
  L3If& g0 = f.device().l3->ifaces[*find_interface(*f.device().l3, ifn("g0/0"))];
  // Both fields are written straight into the record, so that the one command has an address and a
  // DHCP flag to clear.
  g0.v4 = cidr("10.9.9.9/8");
  g0.dhcp = true;
  EXPECT_EQ(f.type("no ip address"), Lines{});
  const L3If* after = l3if(f.device(), "g0/0");
  EXPECT_FALSE(after->v4);
  EXPECT_FALSE(after->dhcp);
}

TEST(IfIpAddress, SwitchPortsMustBeRoutedFirst) {
  ConsoleFixture f("l3switch-24fe");
  f.to_config();
  // Vlan 1 comes first on purpose: if the switch port were noticed only when its turn came, Vlan1
  // would already hold the address.
  f.type("interface range vlan 1, fa0/1");
  EXPECT_EQ(f.type("ip address 10.0.0.1 255.255.255.0"), kInvalid);
  EXPECT_FALSE(l3if(f.device(), "Vlan1")->v4);  // checked before anything changed
  port(f, "fa0/1").l2.routed = true;
  // With fa0/1 routed, the check on the whole range passes and the command starts applying. The
  // overlap test runs per interface, so Vlan1 keeps its address and fa0/1 collides with it.
  EXPECT_EQ(f.type("ip address 10.0.0.1 255.255.255.0"), Lines{"% 10.0.0.0 overlaps with Vlan1"});
  EXPECT_EQ(l3if(f.device(), "Vlan1")->v4, cidr("10.0.0.1/24"));
}

TEST(IfShutdown, PortChannelsTakeTheirMembersAlong) {
  ConsoleFixture f("switch-24");
  f.to_config();
  // Membership is written directly into the ports. Port fa0/3 stays outside the group to show that
  // only members follow the port-channel.
  for (std::string_view m : {"fa0/1", "fa0/2"}) port(f, m).l2.channel = ChannelGroup{1, ChannelMode::On};
  port(f, "fa0/2").l2.err_disabled = true;
  port(f, "fa0/2").l2.err_cause = ErrCause::Bpduguard;
  f.type("interface port-channel 1");
  f.type("shutdown");
  EXPECT_FALSE(port(f, "fa0/1").admin_up);
  EXPECT_FALSE(port(f, "fa0/2").admin_up);
  EXPECT_TRUE(port(f, "fa0/3").admin_up);
  // Bringing the port-channel up also lifts the error-disabled state of a member and forgets its
  // cause.
  f.type("no shutdown");
  EXPECT_TRUE(port(f, "fa0/2").admin_up);
  EXPECT_FALSE(port(f, "fa0/2").l2.err_disabled);
  EXPECT_EQ(port(f, "fa0/2").l2.err_cause, std::nullopt);
}

TEST(IfDescription, PortsSubInterfacesAndPortChannelsEachKeepTheirOwn) {
  ConsoleFixture r;
  r.to_config();
  r.type("interface range g0/0, g0/0.5");
  // The double space shows that the text is stored as typed, not put together again from separate
  // words.
  r.type("description to  the core");
  EXPECT_EQ(port(r, "g0/0").description, "to  the core");
  // A sub-interface has no port of its own, so its description lives in the layer 3 record,
  // whereas g0/0 keeps its text on the port and leaves its record empty.
  EXPECT_EQ(l3if(r.device(), "g0/0.5")->description, "to  the core");
  EXPECT_EQ(l3if(r.device(), "g0/0")->description, "");  // the port took it
  r.type("no description anything");
  EXPECT_EQ(port(r, "g0/0").description, "");

  ConsoleFixture s("switch-24");
  s.to_config();
  s.type("interface port-channel 3");
  s.type("description uplink");
  EXPECT_EQ(s.device().l2->channels.at(3).description, "uplink");
}

// At most 240 characters (not bytes); a longer text is refused whole, and
// no output filter pattern makes the configuration slow to search.
TEST(IfDescription, TakesAtMost240Characters) {
  ConsoleFixture r;
  r.s->set_paging(false);
  r.to_config();
  r.type("interface g0/0");
  std::string longest;
  // Half the characters take one byte in UTF-8 and half take two, so 240 characters make 360 bytes
  // and a limit counted in bytes would refuse them.
  for (int i = 0; i < 240; ++i) longest += (i % 2 == 0) ? "a" : "\u00e9";
  EXPECT_EQ(r.type("description " + longest), Lines{});
  EXPECT_EQ(port(r, "g0/0").description, longest);
  EXPECT_EQ(r.type("description " + longest + "a"),
            Lines{"% Description too long: at most 240 characters"});
  EXPECT_EQ(port(r, "g0/0").description, longest);

  std::string many;
  // Read as a regular expression, the pattern needs a "b", which the description line lacks. A
  // backtracking matcher would try a great many ways to share the letters among 5000 stars before
  // giving up, hence the time limit.
  for (int i = 0; i < 5000; ++i) many += "a*";
  const auto started = std::chrono::steady_clock::now();
  const Lines kept = r.type("do show running-config | include " + many + "b");
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_LT(took, std::chrono::milliseconds(100));
  EXPECT_TRUE(std::find(kept.begin(), kept.end(), " description " + longest) == kept.end());
}

TEST(IfEncapsulation, Dot1qBelongsOnSubInterfaces) {
  ConsoleFixture f;
  f.to_config();
  f.type("interface g0/0.10");
  f.type("encapsulation dot1Q 10 native");
  // Reads the binding afresh at each call, so it shows the state after the latest command.
  // std::get throws if the interface is not bound as a sub-interface.
  const auto sub = [&] { return std::get<bind::Sub>(l3if(f.device(), "g0/0.10")->bind); };
  EXPECT_EQ(sub().vlan, 10);
  EXPECT_TRUE(sub().native);
  f.type("no encapsulation dot1q 10");
  EXPECT_EQ(sub().vlan, std::nullopt);
  EXPECT_FALSE(sub().native);
  f.type("interface range g0/0.20, g0/1");
  EXPECT_EQ(f.type("encapsulation dot1Q 20"),
            Lines{"% Configuring IEEE 802.1Q encapsulation on the main interface is not supported"});
  EXPECT_EQ(std::get<bind::Sub>(l3if(f.device(), "g0/0.20")->bind).vlan, 20);  // before the refusal
}

// Two routers joined by a serial cable whose DCE end is R1's.
struct SerialPair {
  // The world inside this fixture holds both routers, so the session of R2 is handed r1.world on
  // each call.
  ConsoleFixture r1{"router-2g-serial"};
  DeviceKey r2;
  std::unique_ptr<IosSession> s2;
  // Both routers are the same model, so the index found on R1 serves for R2 too.
  std::size_t port = 0;

  SerialPair() {
    r2 = *r1.world.add_device("router-2g-serial", 100, 0);
    const Device& d = r1.device();
    for (std::size_t i = 0; i < d.ports.size(); ++i) {
      if (d.ports[i].medium == Medium::Serial) {
        port = i;
        break;
      }
    }
    // Fatal gtest assertions cannot be used in a constructor, so a failed connection is recorded
    // and the set-up carries on.
    EXPECT_TRUE(std::holds_alternative<LinkKey>(
        r1.world.connect(PortRef{r1.dev, port}, PortRef{r2, port}, cable::Serial{true})));
    r1.to_config();
    r1.type("interface " + d.ports[port].name.to_text());
    s2 = IosSession::create(r2, AccessKind::CliTab);
    (void)s2->start(r1.world);
    for (std::string_view line : {"", "enable", "configure terminal"}) (void)s2->execute(r1.world, line);
    (void)s2->execute(r1.world, "interface " + d.ports[port].name.to_text());
  }
  Lines type2(std::string_view line) { return s2->execute(r1.world, line); }
  Port& p1() { return r1.device().ports[port]; }
  Port& p2() { return r1.world.device(r2).ports[port]; }
};

TEST(IfClockRate, OnlyTheDceEndTakesARate) {
  SerialPair n;
  EXPECT_EQ(n.r1.type("clock rate 64000"), Lines{});
  EXPECT_EQ(n.p1().clock_rate, 64000u);
  EXPECT_EQ(n.r1.type("clock rate"), (Lines{"% Incomplete command.", ""}));
  EXPECT_EQ(n.type2("clockrate 64000"), Lines{"This command applies only to DCE interfaces"});
  EXPECT_EQ(n.p2().clock_rate, std::nullopt);
  // The console refuses a rate at this end, so it is planted directly to show that the "no" form
  // works there all the same.
  n.p2().clock_rate = 9600;
  EXPECT_EQ(n.type2("no clock rate"), Lines{});
  EXPECT_EQ(n.p2().clock_rate, std::nullopt);

  ConsoleFixture f;  // no serial port at all
  f.to_config();
  f.type("interface g0/0");
  EXPECT_EQ(f.type("clock rate 64000"), kInvalid);
}

TEST(IfEncapsulation, HdlcAndPppAreForSerialPorts) {
  SerialPair n;
  n.r1.type("encapsulation ppp");
  EXPECT_TRUE(n.p1().ppp);
  n.r1.type("no encapsulation ppp");
  EXPECT_FALSE(n.p1().ppp);
  n.r1.type("encapsulation ppp");
  // Choosing HDLC is the same as clearing the ppp flag; the port is checked for no separate HDLC
  // state.
  n.r1.type("encapsulation hdlc");
  EXPECT_FALSE(n.p1().ppp);
  n.r1.type("interface g0/0");
  EXPECT_EQ(n.r1.type("encapsulation ppp"), kInvalid);
}

TEST(IfBandwidth, AnAccessPortGetsALayer3RecordForIt) {
  ConsoleFixture f("switch-24");
  f.to_config();
  f.type("interface fa0/5");
  // An access port starts without a layer 3 record, and the bandwidth command creates it. The "no"
  // form then clears the value but leaves the record in place.
  ASSERT_EQ(l3if(f.device(), "fa0/5"), nullptr);
  f.type("bandwidth 64");
  ASSERT_NE(l3if(f.device(), "fa0/5"), nullptr);
  EXPECT_EQ(l3if(f.device(), "fa0/5")->bandwidth_kbps, 64u);
  f.type("no bandwidth 64");
  EXPECT_EQ(l3if(f.device(), "fa0/5")->bandwidth_kbps, std::nullopt);
}

TEST(IfSpeedDuplex, BoundedByTheInterfaceKindAndEthernetOnly) {
  ConsoleFixture f("switch-24");
  f.to_config();
  f.type("interface range gi0/1, fa0/1");
  // The gigabit port comes first and accepts 1000, then the fast Ethernet port refuses it, so the
  // range ends up half changed.
  EXPECT_EQ(f.type("speed 1000"), kInvalid);
  EXPECT_EQ(port(f, "gi0/1").speed, 1000u);  // before the refusal
  EXPECT_EQ(port(f, "fa0/1").speed, std::nullopt);
  EXPECT_EQ(f.type("speed 10"), Lines{});
  EXPECT_EQ(port(f, "fa0/1").speed, 10u);
  f.type("no speed 10");
  EXPECT_EQ(port(f, "fa0/1").speed, std::nullopt);
  f.type("duplex half");
  EXPECT_EQ(port(f, "fa0/1").duplex, Duplex::Half);
  f.type("no duplex half");
  EXPECT_EQ(port(f, "gi0/1").duplex, Duplex::Auto);

  SerialPair n;
  n.r1.type("interface range g0/0, " + n.p1().name.to_text());
  EXPECT_EQ(n.r1.type("duplex full"), kInvalid);
  // Unlike the speed 1000 case, the first port is untouched: a serial port in the range has the
  // line refused before any port changes.
  EXPECT_EQ(n.r1.device().ports[*n.r1.device().find_port(ifn("g0/0"))].duplex, Duplex::Auto);
  EXPECT_EQ(n.r1.type("speed auto"), kInvalid);
}

}  // namespace
}  // namespace qmx::test
