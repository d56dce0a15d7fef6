/*
 * Checks two short views of a Frame: pdu_kind(), which sorts it into one of the event list's
 * kinds, and summary(), its one-line text. The builders fix the MAC addresses, TTL and other
 * values that play no part, and leave addresses, ports and payload to the tests. TCP is sorted by
 * port and UDP by payload, so the classification tests deliberately pair ports and payloads that
 * disagree. The summary tests compare exact text, including arrows and trailing spaces.
 */
#include "pdu/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdu/names.h"

namespace qmx {
namespace {

Ipv4Addr ip(const char* t) { return Ipv4Addr::parse(t).value(); }
Ipv6Addr ip6(const char* t) { return Ipv6Addr::parse(t).value(); }

const MacAddr kPcMac{{0x00, 0x9C, 0x37, 0x79, 0xB9, 0x01}};
// The ARP reply test expects this address in Cisco's dotted form, 0001.4296.0aff, so the bytes and
// that text belong together.
const MacAddr kRouterMac{{0x00, 0x01, 0x42, 0x96, 0x0A, 0xFF}};

// Untagged, with TTL 128 and identification 1; none of these reach the kind or the summary.
Frame v4(const char* src, const char* dst, L4Payload payload) {
  return Frame{kRouterMac, kPcMac, std::nullopt, Ipv4Packet{ip(src), ip(dst), 128, 1, std::move(payload)}};
}

// The default ports, 1025 and 9, identify no application, so a kind other than Udp has to come
// from the payload.
Frame v4_udp(UdpPayload payload, uint16_t sport = 1025, uint16_t dport = 9) {
  return v4("10.0.0.1", "10.0.0.2", UdpDatagram{sport, dport, std::move(payload)});
}

// With the defaults there is neither a flag nor a payload, which leaves the ports as the one thing
// pdu_kind() can go by.
Frame v4_tcp(uint16_t sport, uint16_t dport, TcpFlags flags = {}, TcpPayload payload = TcpNone{}) {
  return v4("192.168.1.10", "10.0.0.5", TcpSegment{sport, dport, 1000, 0, flags, std::move(payload)});
}

Frame v6(const char* src, const char* dst, Ipv6Payload payload) {
  return Frame{kRouterMac, kPcMac, std::nullopt, Ipv6Packet{ip6(src), ip6(dst), 255, std::move(payload)}};
}

// Pins both the size of the name table and the numeric values of some kinds. Iot is the last, at
// 26, because counting starts at 0 and there are 27 names; a kind inserted before it shifts the
// values and fails here.
TEST(PduKind, NameTableInEventListOrder) {
  EXPECT_EQ(kPduKindNames.size(), 27u);
  EXPECT_EQ(pdu_kind_name(PduKind::Arp), "ARP");
  EXPECT_EQ(pdu_kind_name(PduKind::Tacacs), "TACACS+");
  EXPECT_EQ(pdu_kind_name(PduKind::Syslog), "Syslog");
  EXPECT_EQ(pdu_kind_name(PduKind::Iot), "IoT");
  EXPECT_EQ(static_cast<int>(PduKind::Iot), 26);
  EXPECT_EQ(static_cast<int>(PduKind::Stp), 11);
  EXPECT_EQ(static_cast<int>(PduKind::Tftp), 18);
  // enum_name gives the enumerator's own spelling, unlike pdu_kind_name, which gives the display
  // text such as "TACACS+". The next line goes the opposite way, from spelling to value.
  EXPECT_EQ(enum_name(PduKind::Dhcpv6), "Dhcpv6");
  EXPECT_EQ(enum_from_name<PduKind>("Pop3"), PduKind::Pop3);
}

TEST(PduKind, TcpIsClassifiedByPortsOnly) {
  struct Case {
    uint16_t src, dst;
    PduKind kind;
  };
  // A known port counts on either side, so 80 as source or destination gives Http. When both are
  // known there is an order of precedence: 1883 with 80 is Iot, and 21 with 80 is Ftp. Port 8080
  // is not treated as HTTP and falls back to Tcp, as does the pair 0 and 0.
  const Case cases[] = {
      {1883, 80, PduKind::Iot},    {1025, 1883, PduKind::Iot},  {80, 1025, PduKind::Http},
      {1025, 80, PduKind::Http},   {8080, 1025, PduKind::Tcp},  {1025, 21, PduKind::Ftp},
      {22, 1025, PduKind::Ssh},    {1025, 23, PduKind::Telnet}, {1025, 25, PduKind::Smtp},
      {1025, 49, PduKind::Tacacs}, {110, 1025, PduKind::Pop3},  {21, 80, PduKind::Ftp},
      {0, 0, PduKind::Tcp},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(v4_tcp(c.src, c.dst).pdu_kind(), c.kind) << c.src << "->" << c.dst;
  }
  // The payload plays no part: an IoT message on port 80 is still HTTP.
  TcpPayload iot{std::in_place_type<IotMessage>, IotAck{}};
  EXPECT_EQ(v4_tcp(1025, 80, {}, iot).pdu_kind(), PduKind::Http);
  // The same rule holds over IPv6.
  EXPECT_EQ(v6("2001:db8::1", "2001:db8::2", TcpSegment{1025, 22, 0, 0, {}, TcpNone{}}).pdu_kind(),
            PduKind::Ssh);
}

// The reverse of the TCP rule: RIP on port 9999 is still Rip, and plain data sent to port 53 is
// Udp, not Dns.
TEST(PduKind, UdpIsClassifiedByPayloadOnly) {
  EXPECT_EQ(v4_udp(RipMessage{true, 2, {}}, 9999, 9999).pdu_kind(), PduKind::Rip);
  EXPECT_EQ(v4_udp(UdpData{100}, 1025, 53).pdu_kind(), PduKind::Udp);
  EXPECT_EQ(v4_udp(DhcpMessage{}, 1, 2).pdu_kind(), PduKind::Dhcp);
  EXPECT_EQ(v4_udp(DnsMessage{}).pdu_kind(), PduKind::Dns);
  EXPECT_EQ(v4_udp(RadiusMessage{}).pdu_kind(), PduKind::Radius);
  // CapwapMessage is written out around the request, as TftpMessage is below, so that the UDP
  // payload is given the exact type it holds.
  EXPECT_EQ(v4_udp(CapwapMessage{CapwapEchoRequest{}}).pdu_kind(), PduKind::Capwap);
  EXPECT_EQ(v4_udp(HsrpMessage{}).pdu_kind(), PduKind::Hsrp);
  EXPECT_EQ(v4_udp(NtpMessage{}).pdu_kind(), PduKind::Ntp);
  EXPECT_EQ(v4_udp(SyslogMessage{}).pdu_kind(), PduKind::Syslog);
  EXPECT_EQ(v4_udp(TftpMessage{TftpAck{"f"}}).pdu_kind(), PduKind::Tftp);
  EXPECT_EQ(v4_udp(Dhcpv6Message{}).pdu_kind(), PduKind::Dhcpv6);
}

TEST(PduKind, OtherPayloads) {
  // The extra parentheses around Frame{...} are needed because braces do not shield commas from
  // the preprocessor; without them EXPECT_EQ would see too many arguments.
  EXPECT_EQ((Frame{kRouterMac, kPcMac, std::nullopt, ArpPacket{}}).pdu_kind(), PduKind::Arp);
  EXPECT_EQ((Frame{kRouterMac, kPcMac, std::nullopt, Bpdu{}}).pdu_kind(), PduKind::Stp);
  EXPECT_EQ(v4("1.1.1.1", "2.2.2.2", IcmpMessage{IcmpEchoRequest{}}).pdu_kind(), PduKind::Icmp);
  EXPECT_EQ(v4("1.1.1.1", "224.0.0.5", OspfPacket{}).pdu_kind(), PduKind::Ospf);
  EXPECT_EQ(v4("1.1.1.1", "224.0.0.10", EigrpPacket{}).pdu_kind(), PduKind::Eigrp);

  // The order matters: the first four are plain ICMPv6 and the last four are neighbour discovery.
  // The loop tells them apart by i < 4, so a new message must go into the right half and may move
  // that limit.
  const Icmp6Message icmp6[] = {Icmp6EchoRequest{},     Icmp6EchoReply{},       Icmp6DestUnreachable{},
                                Icmp6TimeExceeded{},    RouterSolicitation{},   RouterAdvertisement{},
                                NeighborSolicitation{}, NeighborAdvertisement{}};
  for (size_t i = 0; i < std::size(icmp6); ++i) {
    EXPECT_EQ(v6("fe80::1", "ff02::1", icmp6[i]).pdu_kind(), i < 4 ? PduKind::Icmpv6 : PduKind::Ndp) << i;
  }
  // OSPFv3 shares the Ospf kind with OSPFv2, so the kind alone does not tell them apart.
  EXPECT_EQ(v6("fe80::1", "ff02::5", Ospf3Packet{}).pdu_kind(), PduKind::Ospf);
  EXPECT_EQ(v6("fe80::1", "ff02::1:2", UdpDatagram{546, 547, Dhcpv6Message{}}).pdu_kind(), PduKind::Dhcpv6);
}

TEST(FrameSummary, Ipv4Payloads) {
  // Needed to build the ICMP errors; their summaries name the error and leave out the original
  // packet.
  OrigInfo orig{ip("10.0.0.1"), ip("10.9.9.9"), 1, std::nullopt, std::nullopt};
  struct Case {
    Frame frame;
    const char* text;
  };
  // Over IPv4, TCP summaries give ports and flags and say "TCP" even on port 80, where pdu_kind()
  // is Http. Flags are joined by "+", as in "SYN+ACK". A RIP response counts its routes, including
  // "0 routes", while a request gives no count.
  const Case cases[] = {
      {v4_tcp(1025, 80, TcpFlags{.syn = true}), "192.168.1.10 \u2192 10.0.0.5 TCP 1025\u219280 SYN"},
      {v4_tcp(80, 1025, TcpFlags{.syn = true, .ack = true}),
       "192.168.1.10 \u2192 10.0.0.5 TCP 80\u21921025 SYN+ACK"},
      // No flag set: the text ends in a space.
      {v4_tcp(1025, 80), "192.168.1.10 \u2192 10.0.0.5 TCP 1025\u219280 "},
      {v4("192.168.1.10", "192.168.1.1", IcmpMessage{IcmpEchoRequest{1, 1, 32}}),
       "192.168.1.10 \u2192 192.168.1.1 ICMP echo request"},
      {v4("1.1.1.1", "2.2.2.2", IcmpMessage{IcmpEchoReply{1, 1, 32}}),
       "1.1.1.1 \u2192 2.2.2.2 ICMP echo reply"},
      {v4("1.1.1.1", "2.2.2.2", IcmpMessage{IcmpDestUnreachable{UnreachCode::Port, orig}}),
       "1.1.1.1 \u2192 2.2.2.2 ICMP unreachable"},
      {v4("1.1.1.1", "2.2.2.2", IcmpMessage{IcmpTimeExceeded{orig}}),
       "1.1.1.1 \u2192 2.2.2.2 ICMP time exceeded"},
      {v4("10.0.0.2", "224.0.0.5", OspfPacket{ip("2.2.2.2"), 0, OspfHello{}}),
       "10.0.0.2 \u2192 224.0.0.5 OSPF hello"},
      {v4("1.1.1.1", "2.2.2.2", OspfPacket{{}, 0, OspfDbDescription{}}), "1.1.1.1 \u2192 2.2.2.2 OSPF DBD"},
      {v4("1.1.1.1", "2.2.2.2", OspfPacket{{}, 0, OspfLsUpdate{}}), "1.1.1.1 \u2192 2.2.2.2 OSPF LSU"},
      {v4("1.1.1.1", "2.2.2.2", OspfPacket{{}, 0, OspfLsAck{}}), "1.1.1.1 \u2192 2.2.2.2 OSPF LSAck"},
      {v4("1.1.1.1", "224.0.0.10", EigrpPacket{1, EigrpHello{15}}), "1.1.1.1 \u2192 224.0.0.10 EIGRP Hello"},
      {v4("1.1.1.1", "2.2.2.2", EigrpPacket{1, EigrpQuery{}}), "1.1.1.1 \u2192 2.2.2.2 EIGRP Query"},
      {v4_udp(DhcpMessage{.op = DhcpOp::Offer}), "10.0.0.1 \u2192 10.0.0.2 DHCP Offer"},
      {v4_udp(DnsMessage{7, "www.example.com", false, std::nullopt, DnsRcode::NoError}),
       "10.0.0.1 \u2192 10.0.0.2 DNS query www.example.com"},
      {v4_udp(DnsMessage{7, "www.example.com", true, ip("1.2.3.4"), DnsRcode::NoError}),
       "10.0.0.1 \u2192 10.0.0.2 DNS response www.example.com"},
      {v4_udp(RadiusMessage{RadiusCode::AccessReject, 1, "alice", "", "", {}}),
       "10.0.0.1 \u2192 10.0.0.2 RADIUS AccessReject alice"},
      {v4_udp(CapwapMessage{CapwapJoinResponse{"WLC", {}}}), "10.0.0.1 \u2192 10.0.0.2 CAPWAP Join Response"},
      {v4_udp(HsrpMessage{.op = HsrpOp::Coup, .group = 10}), "10.0.0.1 \u2192 10.0.0.2 HSRP Coup group 10"},
      {v4_udp(NtpMessage{NtpMode::Server, 2, {}, -5}), "10.0.0.1 \u2192 10.0.0.2 NTP Server"},
      {v4_udp(SyslogMessage{5, "%LINK-3-UPDOWN: up"}), "10.0.0.1 \u2192 10.0.0.2 Syslog %LINK-3-UPDOWN: up"},
      {v4_udp(TftpMessage{TftpAck{"f"}}), "10.0.0.1 \u2192 10.0.0.2 TFTP Acknowledgement"},
      {v4_udp(TftpMessage{TftpWriteRequest{FileData::sized("f", 1)}}),
       "10.0.0.1 \u2192 10.0.0.2 TFTP Write Request"},
      {v4_udp(Dhcpv6Message{.kind = Dhcpv6Kind::InformationRequest}),
       "10.0.0.1 \u2192 10.0.0.2 DHCPv6 INFORMATION-REQUEST"},
      {v4_udp(RipMessage{false, 1, {}}), "10.0.0.1 \u2192 10.0.0.2 RIP v1 request"},
      {v4_udp(RipMessage{true, 2, {}}), "10.0.0.1 \u2192 10.0.0.2 RIP v2 response, 0 routes"},
      {v4_udp(RipMessage{true, 2, {RipEntry{}, RipEntry{}, RipEntry{}}}),
       "10.0.0.1 \u2192 10.0.0.2 RIP v2 response, 3 routes"},
      {v4_udp(UdpData{64}, 1025, 53), "10.0.0.1 \u2192 10.0.0.2 UDP 1025\u219253"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.frame.summary(), c.text);
}

TEST(FrameSummary, ArpBpduAndIpv6) {
  ArpPacket req{ArpOp::Request, kPcMac, ip("192.168.1.10"), MacAddr{}, ip("192.168.1.1")};
  EXPECT_EQ((Frame{MacAddr{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, kPcMac, std::nullopt, req}).summary(),
            "ARP who has 192.168.1.1? tell 192.168.1.10");
  ArpPacket rep{ArpOp::Reply, kRouterMac, ip("192.168.1.1"), kPcMac, ip("192.168.1.10")};
  EXPECT_EQ((Frame{kPcMac, kRouterMac, std::nullopt, rep}).summary(), "ARP 192.168.1.1 is at 0001.4296.0aff");

  // Root and bridge are given different MACs, so the expected text proves that the root's address
  // is the one shown.
  Bpdu bpdu{.root = {32769, kPcMac}, .bridge = {32769, kRouterMac}, .vlan = 1, .port = 0x8001};
  EXPECT_EQ((Frame{kRouterMac, kRouterMac, std::nullopt, bpdu}).summary(),
            "STP BPDU vlan 1 root 009c.3779.b901");

  // Over IPv6 the summary is mostly the addresses and the kind's display name, with no ports,
  // flags or ICMPv6 message type: TCP to port 80 reads "HTTP", where IPv4 would show the ports.
  // DHCPv6 is the exception below, adding its message type.
  EXPECT_EQ(v6("fe80::1", "ff02::1", RouterAdvertisement{}).summary(), "fe80::1 \u2192 ff02::1 NDP");
  EXPECT_EQ(v6("2001:db8::1", "2001:db8::2", Icmp6EchoRequest{1, 1, 32}).summary(),
            "2001:db8::1 \u2192 2001:db8::2 ICMPv6");
  EXPECT_EQ(v6("fe80::1", "ff02::5", Ospf3Packet{}).summary(), "fe80::1 \u2192 ff02::5 OSPF");
  EXPECT_EQ(v6("2001:db8::1", "2001:db8::2", TcpSegment{1025, 80, 0, 0, {}, TcpNone{}}).summary(),
            "2001:db8::1 \u2192 2001:db8::2 HTTP");
  EXPECT_EQ(v6("2001:db8::1", "2001:db8::2", UdpDatagram{1025, 9, UdpData{1}}).summary(),
            "2001:db8::1 \u2192 2001:db8::2 UDP");
  EXPECT_EQ(
      v6("fe80::1", "ff02::1:2", UdpDatagram{546, 547, Dhcpv6Message{.kind = Dhcpv6Kind::Solicit}}).summary(),
      "fe80::1 \u2192 ff02::1:2 DHCPv6 SOLICIT");
}

TEST(FrameSummary, TagChangesNeitherKindNorSummary) {
  // One frame each for TCP, UDP, ARP and IPv6, since their summaries are built differently.
  const Frame frames[] = {
      v4_tcp(1025, 80, TcpFlags{.syn = true}),
      v4_udp(DhcpMessage{}),
      Frame{kRouterMac, kPcMac, std::nullopt, ArpPacket{}},
      v6("fe80::1", "ff02::1", NeighborSolicitation{}),
  };
  for (const Frame& f : frames) {
    Frame tagged = f;
    tagged.tag = 20;
    // Confirms that the tag takes part in frame equality, so the two checks after it compare
    // frames that really differ.
    EXPECT_NE(tagged, f);
    EXPECT_EQ(tagged.pdu_kind(), f.pdu_kind());
    EXPECT_EQ(tagged.summary(), f.summary());
  }
}

}  // namespace
}  // namespace qmx
