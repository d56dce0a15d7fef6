// The IPv6 receive path of an end host through its firewall: unsolicited
// echoes are dropped, replies to what the host itself sent pass, neighbour
// discovery is never judged; and IPv6 over a serial line, where no
// neighbour is ever resolved.
#include <gtest/gtest.h>

#include "../ipv6_fixture.h"
#include "sim/devices/device_defaults.h"

namespace qmx::test {
namespace {

TEST(Ipv6HostFirewall, UnsolicitedEchoesDropAndRepliesToOwnTrafficPass) {
  Ip6World net;
  const DeviceKey r1 = net.add("router-2g");
  const DeviceKey pc = net.add("pc");
  net.link(r1, 0, pc, 0);
  net.address6(r1, 0, "2001:db8:1::1/64");
  net.address6(pc, 0, "2001:db8:1::10/64");
  net.w.device(pc).services.firewall.v6_on = true;

  uint64_t from = net.w.trace.next_seq;
  EXPECT_EQ(ping6_letters(net.ping6(r1, "2001:db8:1::10", 2)), "TTD");
  EXPECT_TRUE(any_note(net.records_at(pc, from), "IPv6 firewall: no rule allows the packet; dropped."));

  from = net.w.trace.next_seq;
  EXPECT_EQ(ping6_letters(net.ping6(pc, "2001:db8:1::1", 2)), "RRD");
  EXPECT_TRUE(any_note(net.records_at(pc, from), "IPv6 firewall: reply to traffic this computer sent; allowed."));
  EXPECT_FALSE(net.w.device(pc).services.firewall.sent_traffic.empty());
}

TEST(Ipv6Serial, PacketsCrossASerialLineWithoutNeighbourDiscovery) {
  Ip6World net;
  DeviceKey r[2];
  std::size_t se[2];
  for (int k = 0; k < 2; ++k) {
    r[k] = net.add("router-2g");
    net.w.set_power(r[k], false);
    ASSERT_TRUE(net.w.set_module(r[k], 0, std::string("serial-2")).ok());
    net.w.set_power(r[k], true);
    const auto port = net.w.device(r[k]).find_port(*IfName::parse("Se0/0/0"));
    ASSERT_TRUE(port.has_value());
    const auto existing = interface_for_port(net.stack(r[k]), *port);
    se[k] = existing ? *existing
                     : add_interface(net.stack(r[k]), *IfName::parse("Se0/0/0"), *port, net.w.device(r[k]).ports[*port].mac);
  }
  const auto p0 = std::get<bind::Port>(net.stack(r[0]).ifaces[se[0]].bind).port;
  const auto p1 = std::get<bind::Port>(net.stack(r[1]).ifaces[se[1]].bind).port;
  ASSERT_TRUE(std::holds_alternative<LinkKey>(net.w.connect({r[0], p0}, {r[1], p1}, CableKind{cable::Serial{}})));
  // The DCE end clocks the line; whichever end that is.
  net.w.device(r[0]).ports[p0].clock_rate = 64000;
  net.w.device(r[1]).ports[p1].clock_rate = 64000;
  net.address6(r[0], se[0], "2001:db8:12::1/64");
  net.address6(r[1], se[1], "2001:db8:12::2/64");
  net.address6(r[1], 0, "2001:db8:2::1/64");
  net.static6(r[0], "2001:db8:2::/64", "2001:db8:12::2");
  EXPECT_EQ(ping6_letters(net.ping6(r[0], "2001:db8:2::1")), "RRRRRD");
  // A serial line has one far end: nothing is ever solicited or cached.
  EXPECT_TRUE(net.stack(r[0]).v6.neighbors.empty());
  EXPECT_TRUE(net.stack(r[1]).v6.neighbors.empty());
}

}  // namespace
}  // namespace qmx::test
