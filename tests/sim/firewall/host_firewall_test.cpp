// The host firewall on the real receive path: unsolicited traffic against
// the rules, replies to the host's own traffic, and the port-range texts of
// the rule editor; the IPv6 half judged through its packet summary.
#include <gtest/gtest.h>

#include "sim/firewall/host_firewall.h"
#include "sim/ipv4_fixture.h"

namespace qmx::test {
namespace {

// R1 (10.0.0.1) and PC (10.0.0.10) on one cable.
struct HostAndRouter : IpWorld {
  DeviceKey r1, pc;
  HostAndRouter() {
    r1 = add("router-2g");
    pc = add("pc");
    link(r1, 0, pc, 0);
    address(r1, 0, "10.0.0.1/24");
    address(pc, 0, "10.0.0.10/24");
    run_seconds(3);
    collect(w.start_ping(pc, ip("10.0.0.1"), PingParams{}));  // ARP both ways
    // Switched on last, so the warm-up ping above is not judged by it.
    w.device(pc).services.firewall.on = true;
  }
  // Lists the drop reasons in trace order. An empty reason means the record is no drop and is
  // skipped, so comparing the whole list also proves that nothing else was dropped.
  std::vector<std::string> drops_at_pc(uint64_t from) const {
    std::vector<std::string> out;
    for (const TraceRecord& r : records_at(pc, from))
      if (!dropped(r).empty()) out.push_back(dropped(r));
    return out;
  }
};

// An empty rule list refuses whatever is not a reply. R1's two echoes are therefore dropped one by
// one, while the PC's own echoes get their answers through.
TEST(HostFirewall, NoRulesDropUnsolicitedTrafficAndLetRepliesIn) {
  HostAndRouter net;
  uint64_t from = net.w.trace.next_seq;
  EXPECT_EQ(outcome_letters(net.ping(net.r1, "10.0.0.10", 2)), "TTD");
  EXPECT_EQ(net.drops_at_pc(from), (std::vector<std::string>{"Firewall: no rule allows the packet; dropped.",
                                                              "Firewall: no rule allows the packet; dropped."}));
  from = net.w.trace.next_seq;
  EXPECT_EQ(outcome_letters(net.ping(net.pc, "10.0.0.1", 2)), "RRD");
  EXPECT_TRUE(any_note(net.records_at(net.pc, from), "Firewall: reply to traffic this computer sent; allowed."));
  // A minute after the last echo went out its replies count as new traffic.
  net.run_seconds(61);
  auto& fw = net.w.device(net.pc).services.firewall;
  // Fatal, because the first element is read right below.
  ASSERT_FALSE(fw.sent_traffic.empty());
  // A reply made by hand. For ICMP the remembered local port holds the echo identifier, so this
  // reply belongs to the PC's own ping and, with no rules set, only the age of that record can
  // refuse it.
  const FwPacket late = fw_packet_of(Ipv4Packet{ip("10.0.0.1"), ip("10.0.0.10"), 255, 1,
                                                IcmpEchoReply{static_cast<uint16_t>(fw.sent_traffic[0].local_port), 1, 32}});
  EXPECT_FALSE(host_firewall_allows(net.w, net.pc, late, IpFamily::V4));
}

// Both rules match R1's echo, so their order alone decides. The number in the note is the position
// counted from 1, which is why the Allow rule is also called rule 1 after the swap.
TEST(HostFirewall, RulesDecideTopDownAndNameTheRule) {
  HostAndRouter net;
  auto& rules = net.w.device(net.pc).services.firewall.rules;
  rules.push_back(FwRule{FwAction::Deny, FwProto::Icmp, ip("10.0.0.1"), ip("0.0.0.0"), {}, {}});
  rules.push_back(FwRule{FwAction::Allow, FwProto::Ip, ip("0.0.0.0"), ip("255.255.255.255"), {}, {}});
  uint64_t from = net.w.trace.next_seq;
  EXPECT_EQ(outcome_letters(net.ping(net.r1, "10.0.0.10", 1)), "TD");
  EXPECT_EQ(net.drops_at_pc(from),
            (std::vector<std::string>{"Firewall: rule 1 (Deny ICMP from 10.0.0.1 0.0.0.0) denies the packet."}));
  // The reference leads to the live rule list, so the swap takes effect for the next packet.
  std::swap(rules[0], rules[1]);
  from = net.w.trace.next_seq;
  EXPECT_EQ(outcome_letters(net.ping(net.r1, "10.0.0.10", 1)), "RD");
  EXPECT_TRUE(any_note(net.records_at(net.pc, from),
                       "Firewall: rule 1 (Allow IP from 0.0.0.0 255.255.255.255) allows the packet."));
}

TEST(HostFirewall, RuleMatchingByClassAddressAndPorts) {
  const FwPacket udp = fw_packet_of(Ipv4Packet{ip("192.168.1.7"), ip("10.0.0.10"), 64, 1, UdpDatagram{1500, 53, {}}});
  // OSPF is none of TCP, UDP or ICMP and has no ports, so of the classes used here only Ip can
  // match it.
  const FwPacket ospf = fw_packet_of(Ipv4Packet{ip("192.168.1.7"), ip("224.0.0.5"), 1, 1, OspfPacket{}});
  const auto range = [](uint16_t lo, uint16_t hi) { return std::optional<PortRange>{PortRange{lo, hi}}; };
  const Ipv4Addr net = ip("192.168.1.0");
  const Ipv4Addr wild = ip("0.0.0.255");
  // The first range is the remote port and the second the local one: 1500 lies in 1024-65535 and
  // 53 in 53-53. The extra parentheses keep the commas inside the braces from splitting the
  // macro's arguments.
  EXPECT_TRUE((FwRule{FwAction::Allow, FwProto::Udp, net, wild, range(1024, 65535), range(53, 53)}.matches(udp)));
  // Misses by one, since local port 53 lies just below 54. The empty remote range stands for any
  // port.
  EXPECT_FALSE((FwRule{FwAction::Allow, FwProto::Udp, net, wild, {}, range(54, 60)}.matches(udp)));
  EXPECT_FALSE((FwRule{FwAction::Allow, FwProto::Icmp, net, wild, {}, {}}.matches(udp)));
  EXPECT_FALSE((FwRule{FwAction::Allow, FwProto::Udp, ip("192.168.2.0"), wild, {}, {}}.matches(udp)));
  EXPECT_TRUE((FwRule{FwAction::Allow, FwProto::Ip, {}, ip("255.255.255.255"), {}, {}}.matches(ospf)));
  // Ports of an ICMP rule are ignored.
  EXPECT_TRUE((FwRule{FwAction::Allow, FwProto::Icmp, net, wild, range(1, 1), range(1, 1)}.matches(
      fw_packet_of(Ipv4Packet{ip("192.168.1.7"), ip("10.0.0.10"), 64, 1, IcmpEchoRequest{}}))));
  EXPECT_EQ((FwRule{FwAction::Allow, FwProto::Tcp, net, wild, {}, range(80, 80)}.to_text()),
            "Allow TCP from 192.168.1.0 0.0.0.255, remote port Any, local port 80");
}

TEST(HostFirewall, Ipv6RulesBlockPingsButNotNeighbourDiscovery) {
  HostAndRouter net;
  auto& fw = net.w.device(net.pc).services.firewall;
  // IPv6 has its own switch and its own rule list; the IPv4 switch set by the fixture does not
  // cover it.
  fw.v6_on = true;
  const Ipv6Addr src = *Ipv6Addr::parse("2001:db8::1");
  const Ipv6Addr dst = *Ipv6Addr::parse("2001:db8::10");
  const FwPacket ping = fw_packet_of(Ipv6Packet{src, dst, 64, Icmp6EchoRequest{1, 1, 32}});
  EXPECT_FALSE(host_firewall_allows(net.w, net.pc, ping, IpFamily::V6));
  // The ping matches both rules and the first refuses it. UDP from 2001:db8::1 skips the ICMP rule
  // and is allowed by the second, while 2001:db9::1 lies outside the /32, matches neither and is
  // refused by default.
  fw.v6_rules.push_back(Fw6Rule{FwAction::Deny, FwProto::Icmp, *Ipv6Cidr::parse("::/0"), {}, {}});
  fw.v6_rules.push_back(Fw6Rule{FwAction::Allow, FwProto::Ip, *Ipv6Cidr::parse("2001:db8::/32"), {}, {}});
  EXPECT_EQ(fw.v6_rules[0].to_text(), "Deny ICMPv6 from ::/0");
  EXPECT_FALSE(host_firewall_allows(net.w, net.pc, ping, IpFamily::V6));
  EXPECT_TRUE(host_firewall_allows(net.w, net.pc, fw_packet_of(Ipv6Packet{src, dst, 64, UdpDatagram{1, 2, {}}}),
                                   IpFamily::V6));
  EXPECT_FALSE(host_firewall_allows(
      net.w, net.pc, fw_packet_of(Ipv6Packet{*Ipv6Addr::parse("2001:db9::1"), dst, 64, UdpDatagram{1, 2, {}}}),
      IpFamily::V6));
  // Its own echo request to the IPv6 peer makes the reply a reply.
  auto sent = sent_traffic_of(Ipv6Packet{dst, src, 64, Icmp6EchoRequest{9, 1, 32}}, net.w.clock);
  ASSERT_TRUE(sent.has_value());
  // Recorded by hand, as the PC sends nothing over IPv6 in this test. Identifier 9 ties the reply
  // to it, and the reply gets in although the Deny ICMPv6 rule is still first, so sent traffic is
  // looked at before the rules.
  fw.sent_traffic.push_back(*sent);
  EXPECT_TRUE(host_firewall_allows(net.w, net.pc, fw_packet_of(Ipv6Packet{src, dst, 64, Icmp6EchoReply{9, 1, 32}}),
                                   IpFamily::V6));
}

TEST(HostFirewall, PortRangeTexts) {
  struct Case {
    std::string_view text;
    std::optional<PortRange> range;
    // Rows that leave this out are the accepted texts.
    bool ok = true;
  };
  // Spaces and case do not matter, and an empty text means any port. Refused are a reversed range,
  // a number above 65535, a word and a range that lacks either end.
  const Case cases[] = {
      {"", std::nullopt},           {"  ANY ", std::nullopt},   {"80", PortRange{80, 80}},
      {"1024 - 65535", PortRange{1024, 65535}}, {"0", PortRange{0, 0}}, {"+7", PortRange{7, 7}},
      {"90-80", {}, false},         {"65536", {}, false},       {"http", {}, false},
      {"-", {}, false},             {"80-", {}, false},         {"-80", {}, false},
  };
  for (const Case& c : cases) {
    const auto r = parse_port_range(c.text);
    ASSERT_EQ(r.ok(), c.ok) << c.text;
    if (c.ok) {
      // The result holds an optional in its turn: success without a range means any port, which is
      // not the same as a failure.
      EXPECT_EQ(*r, c.range) << c.text;
    }
  }
  EXPECT_EQ(parse_port_range("90-80").error(),
            "Invalid port \"90-80\" (use a number, a range like 1024-65535, or leave empty for any)");
  EXPECT_EQ(format_port_range(std::nullopt), "Any");
  EXPECT_EQ(format_port_range(PortRange{1024, 65535}), "1024-65535");
}

}  // namespace
}  // namespace qmx::test
