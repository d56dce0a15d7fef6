/*
 * Checks how describe_pdu_layers turns a Frame into an ordered list of layers, each with a title,
 * an OSI number and label/value rows. Small builders wrap one payload in a fixed IPv4 or IPv6
 * frame, so a case spells out little more than what it varies. The tests, apart from the DHCP
 * discover one, pass a table to check(), which compares the joined layer titles and then one
 * chosen layer in full. Expected rows repeat the addresses, ports and numbers fixed in the
 * builders, so changing a builder's constant means changing those rows as well.
 */
#include "pdu/describe.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qmx {
namespace {

// The parse result is unwrapped with no fallback, so the text must be a well-formed IPv4 address.
Ipv4Addr ip(const char* t) { return Ipv4Addr::parse(t).value(); }
Ipv6Addr ip6(const char* t) { return Ipv6Addr::parse(t).value(); }
// Takes the address and prefix length as one text, such as "2001:db8:1::/64", again with no
// fallback for text that does not parse.
Ipv6Cidr cidr6(const char* t) { return Ipv6Cidr::parse(t).value(); }

const MacAddr kPcMac{{0x00, 0x9C, 0x37, 0x79, 0xB9, 0x01}};      // 009c.3779.b901
const MacAddr kRouterMac{{0x00, 0x01, 0x42, 0x96, 0x0A, 0xFF}};  // 0001.4296.0aff

// Builds a variant holding alternative Alt made from `arg`; nested variants
// are built in place so no converting constructor has to guess.
template <typename Alt, typename V, typename Arg>
V hold(Arg&& arg) {
  // Alt and V are named by the caller and Arg is deduced. For example, hold<IcmpMessage,
  // L4Payload>(IcmpEchoRequest{7, 3, 32}) selects the IcmpMessage alternative of L4Payload and
  // constructs it from the echo request, so both levels are settled in one step.
  return V{std::in_place_type<Alt>, std::forward<Arg>(arg)};
}

// The destination MAC comes first in Frame, so these frames run from the PC to the router and are
// untagged. The id default of 1 is what the IPv4 rows show as "0x0001", and 128 is their TTL row.
Frame v4(L4Payload payload, uint16_t id = 1) {
  return Frame{kRouterMac, kPcMac, std::nullopt,
               Ipv4Packet{ip("192.168.1.10"), ip("192.168.1.1"), 128, id, std::move(payload)}};
}
// For payloads that are variants themselves: the caller names the middle type and passes the
// innermost message, as in v4_as<IcmpMessage>(IcmpEchoReply{7, 4, 0}).
template <typename Alt, typename Arg>
Frame v4_as(Arg&& arg) {
  return v4(hold<Alt, L4Payload>(std::forward<Arg>(arg)));
}
// The ports stay at 1025 and 9 whatever the payload is. A DHCP or DNS message sent through here
// must still be titled by its own protocol, which shows that the application layer follows the
// payload type and not the port.
Frame udp(UdpPayload payload) { return v4(UdpDatagram{1025, 9, std::move(payload)}); }
template <typename Alt, typename Arg>
Frame udp_as(Arg&& arg) {
  return udp(hold<Alt, UdpPayload>(std::forward<Arg>(arg)));
}
// Sequence 100, acknowledgement 200 and destination port 80 reappear in the expected TCP rows.
// Passing {} for flags is not the same as leaving the argument out: {} clears every flag, while
// the default sets ACK and PSH.
Frame tcp(TcpPayload payload, TcpFlags flags = {.ack = true, .psh = true}) {
  return v4(TcpSegment{1025, 80, 100, 200, flags, std::move(payload)});
}
// The port remains 80 for every payload built this way, so an FTP, SSH or POP3 title in the result
// can come from the payload alone.
template <typename Alt, typename Arg>
Frame tcp_as(Arg&& arg) {
  return tcp(hold<Alt, TcpPayload>(std::forward<Arg>(arg)));
}
// The hop limit of 255 and the two addresses are the rows expected of the IPv6 layer. The payload
// may be an ICMPv6 message, an OSPFv3 packet or a TCP or UDP segment.
Frame v6(Ipv6Payload payload) {
  return Frame{kRouterMac, kPcMac, std::nullopt,
               Ipv6Packet{ip6("fe80::1"), ip6("ff02::1"), 255, std::move(payload)}};
}
template <typename Alt, typename Arg>
Frame v6_as(Arg&& arg) {
  return v6(hold<Alt, Ipv6Payload>(std::forward<Arg>(arg)));
}

// The layer titles of a description joined by "|".
std::string chain(const std::vector<PduLayer>& layers) {
  std::string out;
  // The separator goes before each title except the first, giving "Ethernet II|IPv4|ICMP" with no
  // stray bar at either end. The parentheses matter: without them "|" + l.name would belong to the
  // else branch, the first title would be dropped, and out would stay empty for the whole loop.
  for (const PduLayer& l : layers) out += (out.empty() ? "" : "|") + l.name;
  return out;
}

// Renders a layer as text, one row per line, so that a mismatch in check() prints readably. Title,
// OSI number, row order and repeated labels all take part in the comparison.
std::string show(const PduLayer& l) {
  std::string out = l.name + " (OSI " + std::to_string(l.osi) + ")\n";
  // The brackets make an empty value or a trailing space visible: a TCP segment with no flags
  // gives "FLAGS = []".
  for (const auto& [label, value] : l.fields) out += "  " + label + " = [" + value + "]\n";
  return out;
}

// Returns the first layer with this title, or nullptr when there is none. The pointer refers into
// the caller's vector, so it must not be used after that vector is changed or destroyed.
const PduLayer* find_layer(const std::vector<PduLayer>& layers, const std::string& name) {
  for (const PduLayer& l : layers) {
    if (l.name == name) return &l;
  }
  return nullptr;
}

// One table row for check(). Only the layer given here is compared with its rows; the other layers
// of the frame are covered by their titles in chain, so a case about two layers has to be written
// twice, as the tagged ARP frame is.
struct Case {
  const char* what;
  Frame frame;
  std::string chain;  // every layer's title, lowest first
  PduLayer layer;     // the one layer of that title the case is about, in full
};

// Runs the cases in order. Wrong titles or rows are reported and the loop goes on, but a missing
// layer ends it early.
void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Attaches the case's name to any failure reported in this round of the loop; without it the
    // failures of a long table would all point at the same lines below.
    SCOPED_TRACE(c.what);
    auto layers = describe_pdu_layers(c.frame);
    EXPECT_EQ(chain(layers), c.chain);
    const PduLayer* got = find_layer(layers, c.layer.name);
    // ASSERT rather than EXPECT, because the next line dereferences got. A failure returns from
    // check(), so the later cases of the same table do not run. ASSERT macros also require the
    // enclosing function to return void.
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(show(*got), show(c.layer));
  }
}

// Shared by the ICMP cases, and also by an IPv4 case that carries an echo request.
const char* const kIcmp = "Ethernet II|IPv4|ICMP";

// Compares the whole vector with ==, so every row of all four layers is pinned, along with their
// order from the link layer upwards.
TEST(Describe, DhcpDiscoverEveryLayerAndRow) {
  DhcpMessage discover{.op = DhcpOp::Discover, .xid = 0x3903F326, .client_mac = kPcMac};
  Frame f{MacAddr{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, kPcMac, std::nullopt,
          Ipv4Packet{ip("0.0.0.0"), ip("255.255.255.255"), 128, 167, UdpDatagram{68, 67, discover}}};
  std::vector<PduLayer> want{
      {"Ethernet II", 2, {{"DEST MAC", "ffff.ffff.ffff"}, {"SRC MAC", "009c.3779.b901"}}},
      {"IPv4",
       3,
       {{"SRC IP", "0.0.0.0"},
        {"DST IP", "255.255.255.255"},
        {"TTL", "128"},
        {"ID", "0x00a7"},
        {"PROTOCOL", "17"}}},
      {"UDP", 4, {{"SRC PORT", "68"}, {"DST PORT", "67"}}},
      {"DHCP",
       7,
       {{"MESSAGE", "Discover"},
        {"XID", "0x3903f326"},
        {"CLIENT MAC", "009c.3779.b901"},
        {"YOUR IP", "0.0.0.0"},
        {"RELAY (GIADDR)", "0.0.0.0"},
        {"SUBNET MASK", ""},
        {"ROUTER", ""},
        {"DNS", ""}}},
  };
  EXPECT_EQ(describe_pdu_layers(f), want);
}

TEST(Describe, LinkLayer) {
  // The target MAC is not known yet in a request, so it is left as MacAddr{}, and the row is still
  // shown, as 0000.0000.0000.
  ArpPacket request{ArpOp::Request, kPcMac, ip("192.168.1.10"), MacAddr{}, ip("192.168.1.1")};
  // Tag 10 adds a third row, "802.1Q VLAN", after the two MAC rows. The title stays "Ethernet II"
  // and the tag does not become a layer of its own.
  Frame tagged{kRouterMac, kPcMac, 10, request};
  // The port value 0x8003 prints as "128.3": 0x80 is 128, the priority, and 3 is the port number.
  // The bridge priority 32778 is 32768 plus VLAN 10 and is printed whole, not split. The maximum
  // age, hello time and forward delay are filled in, yet the expected layer has no rows for them.
  Bpdu bpdu{.root = {32769, kRouterMac},
            .cost = 19,
            .bridge = {32778, kPcMac},
            .vlan = 10,
            .port = 0x8003,
            .message_age = 1,
            .max_age = 20,
            .hello = 2,
            .forward_delay = 15,
            .tc = true};
  // Differs from bpdu in two fields. Port 0x2003 has 0x20, or 32, on top and must print as "32.3",
  // which a description with a fixed default priority would get wrong; the TC row changes to
  // "false".
  Bpdu low = bpdu;
  low.port = 0x2003;
  low.tc = false;
  check({
      {"tagged frame",
       tagged,
       "Ethernet II|ARP",
       {"Ethernet II",
        2,
        {{"DEST MAC", "0001.4296.0aff"}, {"SRC MAC", "009c.3779.b901"}, {"802.1Q VLAN", "10"}}}},
      {"ARP request",
       tagged,
       "Ethernet II|ARP",
       {"ARP",
        2,
        {{"OPCODE", "Request"},
         {"SRC MAC", "009c.3779.b901"},
         {"SRC IP", "192.168.1.10"},
         {"TARGET MAC", "0000.0000.0000"},
         {"TARGET IP", "192.168.1.1"}}}},
      {"ARP reply",
       Frame{kPcMac, kRouterMac, std::nullopt,
             ArpPacket{ArpOp::Reply, kRouterMac, ip("192.168.1.1"), kPcMac, ip("192.168.1.10")}},
       "Ethernet II|ARP",
       {"ARP",
        2,
        {{"OPCODE", "Reply"},
         {"SRC MAC", "0001.4296.0aff"},
         {"SRC IP", "192.168.1.1"},
         {"TARGET MAC", "009c.3779.b901"},
         {"TARGET IP", "192.168.1.10"}}}},
      {"BPDU at the default port priority",
       Frame{kRouterMac, kPcMac, std::nullopt, bpdu},
       "Ethernet II|STP BPDU (PVST+)",
       {"STP BPDU (PVST+)",
        2,
        {{"VLAN", "10"},
         {"ROOT ID", "32769 0001.4296.0aff"},
         {"ROOT PATH COST", "19"},
         {"BRIDGE ID", "32778 009c.3779.b901"},
         {"PORT ID", "128.3"},
         {"MESSAGE AGE", "1"},
         {"TC", "true"}}}},
      {"BPDU at port priority 32",
       Frame{kRouterMac, kPcMac, std::nullopt, low},
       "Ethernet II|STP BPDU (PVST+)",
       {"STP BPDU (PVST+)",
        2,
        {{"VLAN", "10"},
         {"ROOT ID", "32769 0001.4296.0aff"},
         {"ROOT PATH COST", "19"},
         {"BRIDGE ID", "32778 009c.3779.b901"},
         {"PORT ID", "32.3"},
         {"MESSAGE AGE", "1"},
         {"TC", "false"}}}},
  });
}

// Works on its own copy, so the frame passed in by the caller stays usable for other cases. The
// frame must hold an IPv4 packet: std::get throws std::bad_variant_access for any other payload.
Frame with_id(Frame f, uint16_t id) {
  std::get<Ipv4Packet>(f.payload).id = id;
  return f;
}

TEST(Describe, NetworkLayers) {
  OrigInfo orig{ip("192.168.1.10"), ip("10.9.9.9"), 17, std::nullopt,
                std::pair<uint16_t, uint16_t>{1025, 53}};
  // Expected IPv4 layer for a frame from v4(), with the two values that vary left open. The ID is
  // four hex digits, so 255 gives "0x00ff" and 4660 gives "0x1234". The protocol number follows
  // from the payload type: 1 for ICMP, 6 for TCP, 88 for EIGRP and 89 for OSPF.
  auto ipv4 = [](const char* id, const char* proto) {
    return PduLayer{"IPv4",
                    3,
                    {{"SRC IP", "192.168.1.10"},
                     {"DST IP", "192.168.1.1"},
                     {"TTL", "128"},
                     {"ID", id},
                     {"PROTOCOL", proto}}};
  };
  // Identifier 7, sequence 3 and 32 bytes of data. The frame serves two cases, once for its IPv4
  // layer with a changed identification and once for its ICMP layer.
  auto echo = v4_as<IcmpMessage>(IcmpEchoRequest{7, 3, 32});
  check({
      {"IPv4, identification 255", with_id(echo, 255), kIcmp, ipv4("0x00ff", "1")},
      {"IPv4, identification 4660, OSPF", with_id(v4(OspfPacket{ip("1.1.1.1"), 0, OspfLsAck{}}), 4660),
       "Ethernet II|IPv4|OSPF", ipv4("0x1234", "89")},
      {"IPv4 EIGRP", v4(EigrpPacket{1, EigrpHello{15}}), "Ethernet II|IPv4|EIGRP", ipv4("0x0001", "88")},
      {"IPv4 TCP", tcp(TcpNone{}), "Ethernet II|IPv4|TCP", ipv4("0x0001", "6")},
      {"IPv6",
       v6_as<Icmp6Message>(RouterSolicitation{}),
       "Ethernet II|IPv6|ICMPv6",
       {"IPv6", 3, {{"SRC IP", "fe80::1"}, {"DST IP", "ff02::1"}, {"HOP LIMIT", "255"}}}},
      {"ICMP echo request",
       echo,
       kIcmp,
       {"ICMP", 3, {{"TYPE", "8 (Echo Request)"}, {"ID", "7"}, {"SEQ", "3"}, {"DATA", "32 bytes"}}}},
      {"ICMP echo reply",
       v4_as<IcmpMessage>(IcmpEchoReply{7, 4, 0}),
       kIcmp,
       {"ICMP", 3, {{"TYPE", "0 (Echo Reply)"}, {"ID", "7"}, {"SEQ", "4"}, {"DATA", "0 bytes"}}}},
      {"ICMP unreachable",
       v4_as<IcmpMessage>(IcmpDestUnreachable{UnreachCode::AdminProhibited, orig}),
       kIcmp,
       {"ICMP",
        3,
        {{"TYPE", "3 (Destination Unreachable)"},
         {"CODE", "AdminProhibited"},
         {"ORIGINAL DST", "10.9.9.9"}}}},
      {"ICMP time exceeded",
       v4_as<IcmpMessage>(IcmpTimeExceeded{orig}),
       kIcmp,
       {"ICMP", 3, {{"TYPE", "11 (Time Exceeded)"}, {"ORIGINAL DST", "10.9.9.9"}}}},
  });
}

// Type numbers are the ICMPv6 ones, so an echo request is 128 here and 8 over IPv4. The rows are
// also leaner than for ICMP: no DATA row for an echo, and no ORIGINAL DST row for the errors.
TEST(Describe, Icmpv6) {
  const char* const kChain = "Ethernet II|IPv6|ICMPv6";
  // The A flag is the inverse of no_autoconfig, so these three booleans print as "M=1 O=0 A=1".
  // Prefixes share one row, joined by a comma and a space.
  RouterAdvertisement ra{.managed = true,
                         .other = false,
                         .no_autoconfig = false,
                         .lifetime = 1800,
                         .prefixes = {cidr6("2001:db8:1::/64"), cidr6("2001:db8:2::/64")}};
  // Inverts each flag of ra, giving "M=0 O=1 A=0", so a swapped or un-negated flag shows up. With
  // no prefixes the PREFIXES row stays, with an empty value, and lifetime 0 is printed as a plain
  // number.
  RouterAdvertisement bare{.managed = false, .other = true, .no_autoconfig = true, .lifetime = 0};
  check({
      {"echo request has no data row",
       v6_as<Icmp6Message>(Icmp6EchoRequest{5, 1, 64}),
       kChain,
       {"ICMPv6", 3, {{"TYPE", "128 (Echo Request)"}, {"ID", "5"}, {"SEQ", "1"}}}},
      {"echo reply",
       v6_as<Icmp6Message>(Icmp6EchoReply{5, 2, 64}),
       kChain,
       {"ICMPv6", 3, {{"TYPE", "129 (Echo Reply)"}, {"ID", "5"}, {"SEQ", "2"}}}},
      {"unreachable",
       v6_as<Icmp6Message>(Icmp6DestUnreachable{UnreachCode::Port, {}}),
       kChain,
       {"ICMPv6", 3, {{"TYPE", "1 (Destination Unreachable)"}, {"CODE", "Port"}}}},
      {"time exceeded",
       v6_as<Icmp6Message>(Icmp6TimeExceeded{}),
       kChain,
       {"ICMPv6", 3, {{"TYPE", "3 (Time Exceeded)"}}}},
      {"router solicitation",
       v6_as<Icmp6Message>(RouterSolicitation{}),
       kChain,
       {"ICMPv6", 3, {{"TYPE", "133 (Router Solicitation)"}}}},
      {"router advertisement",
       v6_as<Icmp6Message>(ra),
       kChain,
       {"ICMPv6",
        3,
        {{"TYPE", "134 (Router Advertisement)"},
         {"PREFIXES", "2001:db8:1::/64, 2001:db8:2::/64"},
         {"LIFETIME", "1800"},
         {"FLAGS", "M=1 O=0 A=1"}}}},
      {"router advertisement without prefixes, not for autoconfiguration",
       v6_as<Icmp6Message>(bare),
       kChain,
       {"ICMPv6",
        3,
        {{"TYPE", "134 (Router Advertisement)"},
         {"PREFIXES", ""},
         {"LIFETIME", "0"},
         {"FLAGS", "M=0 O=1 A=0"}}}},
      {"neighbour solicitation",
       v6_as<Icmp6Message>(NeighborSolicitation{ip6("2001:db8::1"), kPcMac}),
       kChain,
       {"ICMPv6",
        3,
        {{"TYPE", "135 (Neighbor Solicitation)"},
         {"TARGET", "2001:db8::1"},
         {"SRC LL ADDR", "009c.3779.b901"}}}},
      {"neighbour advertisement",
       v6_as<Icmp6Message>(NeighborAdvertisement{ip6("2001:db8::1"), kRouterMac, true, true}),
       kChain,
       {"ICMPv6",
        3,
        {{"TYPE", "136 (Neighbor Advertisement)"},
         {"TARGET", "2001:db8::1"},
         {"TGT LL ADDR", "0001.4296.0aff"}}}},
  });
}

TEST(Describe, RoutingProtocols) {
  const char* const kOspf = "Ethernet II|IPv4|OSPF";
  const char* const kOspf3 = "Ethernet II|IPv6|OSPFv3";
  const char* const kEigrp = "Ethernet II|IPv4|EIGRP";
  auto ospf = [](OspfBody body) { return v4(OspfPacket{ip("2.2.2.2"), 1, std::move(body)}); };
  auto ospf3 = [](Ospf3Body body) { return v6(Ospf3Packet{ip("3.3.3.3"), 0, std::move(body)}); };
  // The autonomous system number 100 appears as the first row, "AS", of each EIGRP case.
  auto eigrp = [](EigrpOp op) { return v4(EigrpPacket{100, std::move(op)}); };
  // The mask, the hello interval of 10 and the dead interval of 40 have no rows in the expected
  // layer, whereas priority, DR, BDR and neighbours do. An empty neighbour list leaves an empty
  // NEIGHBORS row.
  OspfHello hello{ip("255.255.255.0"), 10, 40, 1, ip("10.0.0.1"), ip("10.0.0.2"), {}};
  OspfHello full = hello;
  full.neighbors = {ip("1.1.1.1"), ip("4.4.4.4")};
  // Used twice in the DBD case and once in the LSU case. OSPFv2 layers give just the number of
  // headers or LSAs, so the contents of the header do not show.
  LsaHeader header{{LsaType::Router, ip("1.1.1.1"), ip("1.1.1.1")}, 1};
  Ospf3Lsa router3{.adv_router = ip("1.1.1.1"), .kind = Ospf3LsaType::Router};
  // Withdrawn LSAs are still listed, with "(withdrawn)" added after the router's address.
  Ospf3Lsa gone{.adv_router = ip("5.5.5.5"), .kind = Ospf3LsaType::InterAreaPrefix, .withdrawn = true};
  EigrpRoute internal{ip("10.1.0.0"), 16, 100000, 10, false};
  // A bandwidth of 0 must not cause a division by zero. The expected metric, 2560000000, is 256 *
  // 10000000, the same as for a bandwidth of 1 kbit/s, while the row still prints the bandwidth as
  // 0.
  EigrpRoute external{ip("172.16.0.0"), 24, 0, 0, true};
  // A delay equal to kEigrpUnreachableDelay marks the route as unreachable, and the row then drops
  // bandwidth, delay and metric. The update, query and reply cases all use it.
  EigrpRoute dead{ip("10.2.0.0"), 16, 100000, kEigrpUnreachableDelay, false};
  // A delay just short of the unreachable mark must not wrap round in the
  // microseconds or in the metric.
  EigrpRoute huge{ip("10.3.0.0"), 16, 0, kEigrpUnreachableDelay - 1, false};
  // Puts the rows common to every OSPF packet in front of those of one message type, since show()
  // compares rows in order. The rows are taken by value, so they can be extended and moved into
  // the layer.
  auto common = [](std::vector<PduField> rows) {
    rows.insert(rows.begin(), {{"ROUTER ID", "2.2.2.2"}, {"AREA", "1"}});
    return PduLayer{"OSPF", 3, std::move(rows)};
  };
  // OSPFv3 layers open with a VERSION row that the OSPFv2 ones lack, hence a second helper.
  auto common3 = [](std::vector<PduField> rows) {
    rows.insert(rows.begin(), {{"VERSION", "3"}, {"ROUTER ID", "3.3.3.3"}, {"AREA", "0"}});
    return PduLayer{"OSPFv3", 3, std::move(rows)};
  };
  check({
      {"OSPF hello without neighbours", ospf(hello), kOspf,
       common({{"TYPE", "1 (Hello)"},
               {"PRIORITY", "1"},
               {"DR", "10.0.0.1"},
               {"BDR", "10.0.0.2"},
               {"NEIGHBORS", ""}})},
      {"OSPF hello with neighbours", ospf(full), kOspf,
       common({{"TYPE", "1 (Hello)"},
               {"PRIORITY", "1"},
               {"DR", "10.0.0.1"},
               {"BDR", "10.0.0.2"},
               {"NEIGHBORS", "1.1.1.1, 4.4.4.4"}})},
      {"OSPF DBD", ospf(OspfDbDescription{{header, header}}), kOspf,
       common({{"TYPE", "2 (DB Description)"}, {"LSA HEADERS", "2"}})},
      {"OSPF LSU", ospf(OspfLsUpdate{{Lsa{header, false, RouterLsa{}}}}), kOspf,
       common({{"TYPE", "4 (LS Update)"}, {"LSAS", "1"}})},
      {"OSPF LSAck", ospf(OspfLsAck{}), kOspf, common({{"TYPE", "5 (LS Ack)"}, {"LSA HEADERS", "0"}})},
      {"OSPFv3 hello", ospf3(Ospf3Hello{4, 1, ip("3.3.3.3"), ip("0.0.0.0"), {ip("1.1.1.1")}, 10, 40}), kOspf3,
       common3({{"TYPE", "1 (Hello)"},
                {"INTERFACE ID", "4"},
                {"PRIORITY", "1"},
                {"DR", "3.3.3.3"},
                {"BDR", "0.0.0.0"},
                {"NEIGHBORS", "1.1.1.1"}})},
      {"OSPFv3 DBD", ospf3(Ospf3DbDescription{{Ospf3LsaHeader{}}}), kOspf3,
       common3({{"TYPE", "2 (Database Description)"}, {"LSA HEADERS", "1"}})},
      {"OSPFv3 LSU", ospf3(Ospf3LsUpdate{{router3, gone}}), kOspf3,
       common3({{"TYPE", "4 (Link State Update)"},
                {"LSA", "Router from 1.1.1.1"},
                {"LSA", "InterAreaPrefix from 5.5.5.5 (withdrawn)"}})},
      {"OSPFv3 LSU without LSAs", ospf3(Ospf3LsUpdate{}), kOspf3,
       common3({{"TYPE", "4 (Link State Update)"}})},
      {"EIGRP hello",
       eigrp(EigrpHello{15}),
       kEigrp,
       {"EIGRP", 3, {{"AS", "100"}, {"OPCODE", "Hello"}, {"HOLD TIME", "15 s"}}}},
      {"EIGRP goodbye",
       eigrp(EigrpHello{0}),
       kEigrp,
       {"EIGRP", 3, {{"AS", "100"}, {"OPCODE", "Hello"}, {"HOLD TIME", "0 s (goodbye)"}}}},
      {"EIGRP update",
       eigrp(EigrpUpdate{{internal, external, dead, huge}}),
       kEigrp,
       {"EIGRP",
        3,
        {{"AS", "100"},
         {"OPCODE", "Update"},
         {"ROUTE", "10.1.0.0/16 bandwidth 100000 kbit/s, delay 100 \u00b5s, metric 28160"},
         {"ROUTE", "172.16.0.0/24 bandwidth 0 kbit/s, delay 0 \u00b5s, metric 2560000000 (external)"},
         {"ROUTE", "10.2.0.0/16 unreachable"},
         {"ROUTE",
          "10.3.0.0/16 bandwidth 0 kbit/s, delay 184467440737095516140 \u00b5s, metric "
          "4722366482872205213184"}}}},
      {"EIGRP update without routes",
       eigrp(EigrpUpdate{}),
       kEigrp,
       {"EIGRP", 3, {{"AS", "100"}, {"OPCODE", "Update"}}}},
      {"EIGRP query",
       eigrp(EigrpQuery{{dead}}),
       kEigrp,
       {"EIGRP", 3, {{"AS", "100"}, {"OPCODE", "Query"}, {"ROUTE", "10.2.0.0/16 unreachable"}}}},
      {"EIGRP reply",
       eigrp(EigrpReply{{dead}}),
       kEigrp,
       {"EIGRP", 3, {{"AS", "100"}, {"OPCODE", "Reply"}, {"ROUTE", "10.2.0.0/16 unreachable"}}}},
  });
}

TEST(Describe, TransportLayers) {
  // Flags not named stay false, so the row reads "SYN" alone. The ACK row still shows 200, because
  // the number is printed whether or not the ACK flag is set.
  TcpFlags syn{.syn = true};
  // Covers TCP carried directly by IPv6. A default TermEcho is plain terminal output and gives a
  // Telnet layer, while the TCP application tests expect SSH from TermEcho{true}.
  Frame six = v6_as<TcpSegment>(TcpSegment{1026, 23, 5, 6, TcpFlags{.ack = true}, TermEcho{}});
  // TcpNone and UdpData differ in the titles they lead to: a segment with TcpNone ends at TCP, but
  // a datagram with UdpData still gets a "Data" layer on top.
  check({
      {"UDP",
       udp_as<UdpData>(UdpData{512}),
       "Ethernet II|IPv4|UDP|Data",
       {"UDP", 4, {{"SRC PORT", "1025"}, {"DST PORT", "9"}}}},
      {"a SYN to the web port ends at TCP",
       tcp(TcpNone{}, syn),
       "Ethernet II|IPv4|TCP",
       {"TCP",
        4,
        {{"SRC PORT", "1025"}, {"DST PORT", "80"}, {"SEQ", "100"}, {"ACK", "200"}, {"FLAGS", "SYN"}}}},
      {"no flag set",
       tcp(TcpNone{}, {}),
       "Ethernet II|IPv4|TCP",
       {"TCP", 4, {{"SRC PORT", "1025"}, {"DST PORT", "80"}, {"SEQ", "100"}, {"ACK", "200"}, {"FLAGS", ""}}}},
      {"TCP over IPv6",
       six,
       "Ethernet II|IPv6|TCP|Telnet",
       {"TCP", 4, {{"SRC PORT", "1026"}, {"DST PORT", "23"}, {"SEQ", "5"}, {"ACK", "6"}, {"FLAGS", "ACK"}}}},
      {"UDP over IPv6",
       v6_as<UdpDatagram>(UdpDatagram{546, 547, Dhcpv6Message{}}),
       "Ethernet II|IPv6|UDP|DHCPv6",
       {"UDP", 4, {{"SRC PORT", "546"}, {"DST PORT", "547"}}}},
  });
}

TEST(Describe, UdpApplications) {
  // Prefixes the titles of the lower layers, which are the same for each case in this table.
  auto app = [](const char* name) { return std::string("Ethernet II|IPv4|UDP|") + name; };
  // The counterpart of the discover message, with the optional fields filled in. The server
  // identifier, domain and lease time still get no rows. The transaction id 0xA is padded to eight
  // hex digits, "0x0000000a".
  DhcpMessage offer{.op = DhcpOp::Offer,
                    .xid = 0xA,
                    .client_mac = kPcMac,
                    .ciaddr = ip("0.0.0.0"),
                    .yiaddr = ip("192.168.1.100"),
                    .giaddr = ip("192.168.2.1"),
                    .server_id = ip("192.168.1.1"),
                    .mask = ip("255.255.255.0"),
                    .router = ip("192.168.1.1"),
                    .dns = ip("8.8.8.8"),
                    .domain = "lab.test",
                    .lease_secs = 86400};
  Wlan open{.ssid = "Guest", .security = WlanSecurity::Open};
  // The passphrase is set so that the case would fail if it reached the WLANS row, where each
  // network is given as its SSID and security name, here "Office (WPA2-Personal)".
  Wlan psk{.ssid = "Office", .security = WlanSecurity::Wpa2Psk, .passphrase = "never shown"};
  Wlan eap{.ssid = "Staff", .security = WlanSecurity::Wpa2Enterprise};
  // DHCPv6 transaction ids have 24 bits, so the top byte is dropped and 0xFF12AB3C prints as
  // "12AB3C". An address that is wanted but not yet given appears as "(requested)" in the IA_NA
  // row.
  Dhcpv6Message solicit{
      .kind = Dhcpv6Kind::Solicit, .xid = 0xFF12AB3C, .client = kPcMac, .wants_address = true};
  // With address set, IA_NA shows the address instead of "(requested)", though wants_address is
  // true here too. Addresses in this layer are in upper case, "2001:DB8::10/64", unlike those in
  // the IPv6 and ICMPv6 layers. The id 0x1 is padded to six digits, "000001".
  Dhcpv6Message reply{.kind = Dhcpv6Kind::Reply,
                      .xid = 0x1,
                      .client = kPcMac,
                      .server = kRouterMac,
                      .wants_address = true,
                      .address = cidr6("2001:db8::10/64"),
                      .dns = {ip6("2001:db8::53"), ip6("fe80::abcd")},
                      .domain = "lab.test",
                      .status = "Success"};
  // Asks for no address, so there is no IA_NA row; the unset server, DNS, domain and status rows
  // are left out as well.
  Dhcpv6Message info{.kind = Dhcpv6Kind::InformationRequest, .xid = 0x00ABCDEF, .client = kPcMac};
  RipMessage response{true,
                      2,
                      {{ip("192.168.2.0"), ip("255.255.255.0"), ip("0.0.0.0"), 1},
                       {ip("10.0.0.0"), std::nullopt, ip("0.0.0.0"), 16},
                       {ip("172.16.0.0"), ip("255.0.255.0"), ip("0.0.0.0"), 255},
                       {ip("0.0.0.0"), ip("0.0.0.0"), ip("0.0.0.0"), 15}}};
  // Empty values differ by protocol: an unanswered DNS query shows "-", a join response without
  // WLANs shows "none", and a RIP request has no route rows. NTP time is signed, so -1500 stays
  // negative. The TFTP data length comes from the text: "hostname R1" and its newline make 12
  // bytes.
  check({
      {"DHCP offer",
       udp_as<DhcpMessage>(offer),
       app("DHCP"),
       {"DHCP",
        7,
        {{"MESSAGE", "Offer"},
         {"XID", "0x0000000a"},
         {"CLIENT MAC", "009c.3779.b901"},
         {"YOUR IP", "192.168.1.100"},
         {"RELAY (GIADDR)", "192.168.2.1"},
         {"SUBNET MASK", "255.255.255.0"},
         {"ROUTER", "192.168.1.1"},
         {"DNS", "8.8.8.8"}}}},
      {"DNS query",
       udp_as<DnsMessage>(DnsMessage{7, "www.lab.test", false, std::nullopt, DnsRcode::NoError}),
       app("DNS"),
       {"DNS", 7, {{"ID", "7"}, {"TYPE", "Query"}, {"NAME", "www.lab.test"}, {"ANSWER", "-"}}}},
      {"DNS response",
       udp_as<DnsMessage>(DnsMessage{7, "www.lab.test", true, ip("10.0.0.80"), DnsRcode::NoError}),
       app("DNS"),
       {"DNS", 7, {{"ID", "7"}, {"TYPE", "Response"}, {"NAME", "www.lab.test"}, {"ANSWER", "10.0.0.80"}}}},
      {"RADIUS request never shows the password or the secret",
       udp_as<RadiusMessage>(RadiusMessage{RadiusCode::AccessRequest, 9, "alice", "pw", "key", kPcMac}),
       app("RADIUS"),
       {"RADIUS",
        7,
        {{"CODE", "AccessRequest"},
         {"ID", "9"},
         {"USER-NAME", "alice"},
         {"CALLING-STATION-ID", "009c.3779.b901"}}}},
      {"CAPWAP discovery request",
       udp_as<CapwapMessage>(CapwapDiscoveryRequest{}),
       app("CAPWAP"),
       {"CAPWAP", 7, {{"MESSAGE", "Discovery Request"}}}},
      {"CAPWAP discovery response",
       udp_as<CapwapMessage>(CapwapDiscoveryResponse{"WLC1"}),
       app("CAPWAP"),
       {"CAPWAP", 7, {{"MESSAGE", "Discovery Response"}, {"AC NAME", "WLC1"}}}},
      {"CAPWAP join request",
       udp_as<CapwapMessage>(CapwapJoinRequest{"AP1", kPcMac}),
       app("CAPWAP"),
       {"CAPWAP", 7, {{"MESSAGE", "Join Request"}, {"WTP NAME", "AP1"}, {"WTP MAC", "009c.3779.b901"}}}},
      {"CAPWAP join response without WLANs",
       udp_as<CapwapMessage>(CapwapJoinResponse{"WLC1", {}}),
       app("CAPWAP"),
       {"CAPWAP", 7, {{"MESSAGE", "Join Response"}, {"AC NAME", "WLC1"}, {"WLANS", "none"}}}},
      {"CAPWAP echo request",
       udp_as<CapwapMessage>(CapwapEchoRequest{}),
       app("CAPWAP"),
       {"CAPWAP", 7, {{"MESSAGE", "Echo Request"}}}},
      {"CAPWAP echo response",
       udp_as<CapwapMessage>(CapwapEchoResponse{{open, psk, eap}}),
       app("CAPWAP"),
       {"CAPWAP",
        7,
        {{"MESSAGE", "Echo Response"},
         {"WLANS", "Guest (Open (no security)), Office (WPA2-Personal), Staff (WPA2-Enterprise)"}}}},
      {"HSRP",
       udp_as<HsrpMessage>(HsrpMessage{2, HsrpOp::Coup, HsrpState::Active, 3, 10, 110, 1, ip("10.0.0.254")}),
       app("HSRP"),
       {"HSRP",
        7,
        {{"VERSION", "2"},
         {"OP CODE", "Coup"},
         {"STATE", "Active"},
         {"HELLO TIME", "3 s"},
         {"HOLD TIME", "10 s"},
         {"PRIORITY", "110"},
         {"GROUP", "1"},
         {"VIRTUAL IP", "10.0.0.254"}}}},
      {"NTP before 1970",
       udp_as<NtpMessage>(NtpMessage{NtpMode::Server, 2, ip("127.127.1.1"), -1500}),
       app("NTP"),
       {"NTP",
        7,
        {{"MODE", "Server"},
         {"STRATUM", "2"},
         {"REFERENCE ID", "127.127.1.1"},
         {"TRANSMIT TIME (UNIX MS)", "-1500"}}}},
      {"Syslog",
       udp_as<SyslogMessage>(SyslogMessage{5, "%SYS-5-CONFIG_I: Configured from console"}),
       app("Syslog"),
       {"Syslog", 7, {{"SEVERITY", "5"}, {"MESSAGE", "%SYS-5-CONFIG_I: Configured from console"}}}},
      {"TFTP read request",
       udp_as<TftpMessage>(TftpReadRequest{"r1-confg"}),
       app("TFTP"),
       {"TFTP", 7, {{"OPCODE", "Read Request"}, {"FILENAME", "r1-confg"}}}},
      {"TFTP write request",
       udp_as<TftpMessage>(TftpWriteRequest{FileData::sized("c2900.bin", 70000000)}),
       app("TFTP"),
       {"TFTP", 7, {{"OPCODE", "Write Request"}, {"FILENAME", "c2900.bin"}, {"BYTES", "70000000"}}}},
      {"TFTP data",
       udp_as<TftpMessage>(TftpData{FileData::text_file("r1-confg", "hostname R1\n")}),
       app("TFTP"),
       {"TFTP", 7, {{"OPCODE", "Data"}, {"FILENAME", "r1-confg"}, {"BYTES", "12"}}}},
      {"TFTP acknowledgement",
       udp_as<TftpMessage>(TftpAck{"r1-confg"}),
       app("TFTP"),
       {"TFTP", 7, {{"OPCODE", "Acknowledgement"}, {"FILENAME", "r1-confg"}}}},
      {"TFTP error",
       udp_as<TftpMessage>(TftpError{"File not found"}),
       app("TFTP"),
       {"TFTP", 7, {{"OPCODE", "Error"}, {"ERROR", "File not found"}}}},
      {"DHCPv6 solicit asking for an address",
       udp_as<Dhcpv6Message>(solicit),
       app("DHCPv6"),
       {"DHCPv6",
        7,
        {{"MSG TYPE", "SOLICIT"},
         {"TRANSACTION ID", "12AB3C"},
         {"CLIENT DUID", "009c.3779.b901"},
         {"IA_NA", "(requested)"}}}},
      {"DHCPv6 reply with every option",
       udp_as<Dhcpv6Message>(reply),
       app("DHCPv6"),
       {"DHCPv6",
        7,
        {{"MSG TYPE", "REPLY"},
         {"TRANSACTION ID", "000001"},
         {"CLIENT DUID", "009c.3779.b901"},
         {"SERVER DUID", "0001.4296.0aff"},
         {"IA_NA", "2001:DB8::10/64"},
         {"DNS SERVERS", "2001:DB8::53, FE80::ABCD"},
         {"DOMAIN LIST", "lab.test"},
         {"STATUS", "Success"}}}},
      {"DHCPv6 information request",
       udp_as<Dhcpv6Message>(info),
       app("DHCPv6"),
       {"DHCPv6",
        7,
        {{"MSG TYPE", "INFORMATION-REQUEST"},
         {"TRANSACTION ID", "ABCDEF"},
         {"CLIENT DUID", "009c.3779.b901"}}}},
      {"RIP request",
       udp_as<RipMessage>(RipMessage{false, 1, {}}),
       app("RIP"),
       {"RIP", 7, {{"COMMAND", "Request"}, {"VERSION", "1"}}}},
      {"RIP response",
       udp_as<RipMessage>(response),
       app("RIP"),
       {"RIP",
        7,
        {{"COMMAND", "Response"},
         {"VERSION", "2"},
         {"ROUTE", "192.168.2.0/24 metric 1"},
         {"ROUTE", "10.0.0.0 metric 16 (unreachable)"},
         {"ROUTE", "172.16.0.0/32 metric 16 (unreachable)"},
         {"ROUTE", "0.0.0.0/0 metric 15"}}}},
      {"data", udp_as<UdpData>(UdpData{512}), app("Data"), {"Data", 7, {{"LENGTH", "512"}}}},
  });
}

TEST(Describe, TcpApplications) {
  auto app = [](const char* name) { return std::string("Ethernet II|IPv4|TCP|") + name; };
  // The third member is the form body and the fourth the cookie. No body means a GET, and an
  // absent member leaves out its row.
  HttpRequest get{"www.lab.test", "/index.html", std::nullopt, "sid=42"};
  // A body turns the request into a POST. It is split at each "&", and the empty piece between the
  // two is kept, giving "a=1, , b=2".
  HttpRequest post{"www.lab.test", "/login", "a=1&&b=2", std::nullopt};
  // The body text has no row in the SMTP layer, and POP3 replies just count their messages, so two
  // copies of this mail give "2".
  Mail mail{"alice@lab.test", "bob@lab.test", "Hello", "body text"};
  // The state is expected as "On = true, Dim = 40", in the order given here and not sorted by
  // name. The account is shown, but the password row reads "(hidden)".
  IotRegister reg{"Lamp1", "Lamp", 1234, "admin", "secret", {{"On", "true"}, {"Dim", "40"}}};
  // Terminal input is titled by its flag: false gives Telnet with the text, true gives SSH with
  // "(encrypted)". HTTP bodies are reported by size, so "<html></html>" is 13 bytes and an empty
  // body "0 bytes". An FTP reply gets a FILE row for an attached file, but a directory listing
  // adds no row.
  check({
      {"HTTP GET with a cookie",
       tcp_as<HttpRequest>(get),
       app("HTTP"),
       {"HTTP", 7, {{"REQUEST", "GET /index.html"}, {"HOST", "www.lab.test"}, {"COOKIE", "sid=42"}}}},
      {"HTTP POST keeps empty form fields",
       tcp_as<HttpRequest>(post),
       app("HTTP"),
       {"HTTP", 7, {{"REQUEST", "POST /login"}, {"HOST", "www.lab.test"}, {"FORM FIELDS", "a=1, , b=2"}}}},
      {"HTTP response",
       tcp_as<HttpResponse>(HttpResponse{200, "<html></html>", "sid=42"}),
       app("HTTP"),
       {"HTTP", 7, {{"STATUS", "200"}, {"BODY", "13 bytes"}, {"SET-COOKIE", "sid=42"}}}},
      {"HTTP response without a cookie",
       tcp_as<HttpResponse>(HttpResponse{404, "", std::nullopt}),
       app("HTTP"),
       {"HTTP", 7, {{"STATUS", "404"}, {"BODY", "0 bytes"}}}},
      {"telnet line",
       tcp_as<TermInput>(TermInput{"show version", false}),
       app("Telnet"),
       {"Telnet", 7, {{"DATA", "show version"}}}},
      {"an SSH keystroke never shows the typed text",
       tcp_as<TermInput>(TermInput{"enable secret x", true}),
       app("SSH"),
       {"SSH", 7, {{"DATA", "(encrypted)"}}}},
      {"SSH output",
       tcp_as<TermEcho>(TermEcho{true}),
       app("SSH"),
       {"SSH", 7, {{"DATA", "(terminal output)"}}}},
      {"TACACS+ start",
       tcp_as<TacacsMessage>(TacacsStart{"alice", "pw", "key"}),
       app("TACACS+"),
       {"TACACS+",
        7,
        {{"TYPE", "Authentication START"}, {"USER", "alice"}, {"DATA", "(encrypted with the shared key)"}}}},
      {"TACACS+ reply",
       tcp_as<TacacsMessage>(TacacsReply{TacacsStatus::Fail}),
       app("TACACS+"),
       {"TACACS+", 7, {{"TYPE", "Authentication REPLY"}, {"STATUS", "FAIL"}}}},
      {"FTP USER",
       tcp_as<FtpCommand>(FtpUserCommand{"student"}),
       app("FTP"),
       {"FTP", 7, {{"COMMAND", "USER"}, {"ARGUMENT", "student"}}}},
      {"FTP PASS",
       tcp_as<FtpCommand>(FtpPass{"hunter2"}),
       app("FTP"),
       {"FTP", 7, {{"COMMAND", "PASS"}, {"ARGUMENT", "(password)"}}}},
      {"FTP STOR",
       tcp_as<FtpCommand>(FtpPut{FileData::sized("a.txt", 99)}),
       app("FTP"),
       {"FTP", 7, {{"COMMAND", "STOR"}, {"ARGUMENT", "a.txt"}, {"BYTES", "99"}}}},
      {"FTP RETR",
       tcp_as<FtpCommand>(FtpGet{"a.txt"}),
       app("FTP"),
       {"FTP", 7, {{"COMMAND", "RETR"}, {"ARGUMENT", "a.txt"}}}},
      {"FTP LIST", tcp_as<FtpCommand>(FtpList{}), app("FTP"), {"FTP", 7, {{"COMMAND", "LIST"}}}},
      {"FTP DELE",
       tcp_as<FtpCommand>(FtpDelete{"a.txt"}),
       app("FTP"),
       {"FTP", 7, {{"COMMAND", "DELE"}, {"ARGUMENT", "a.txt"}}}},
      {"FTP rename",
       tcp_as<FtpCommand>(FtpRename{"a.txt", "b.txt"}),
       app("FTP"),
       {"FTP", 7, {{"COMMAND", "RNFR/RNTO"}, {"ARGUMENT", "a.txt \u2192 b.txt"}}}},
      {"FTP QUIT", tcp_as<FtpCommand>(FtpQuit{}), app("FTP"), {"FTP", 7, {{"COMMAND", "QUIT"}}}},
      {"FTP reply with a file",
       tcp_as<FtpReply>(FtpReply{226, "Transfer complete", FileData::sized("a.txt", 99), {}}),
       app("FTP"),
       {"FTP", 7, {{"REPLY", "226 Transfer complete"}, {"FILE", "a.txt (99 bytes)"}}}},
      {"FTP reply",
       tcp_as<FtpReply>(FtpReply{230, "Logged in", std::nullopt, {{"a.txt", 99}}}),
       app("FTP"),
       {"FTP", 7, {{"REPLY", "230 Logged in"}}}},
      {"SMTP send",
       tcp_as<SmtpSend>(SmtpSend{mail}),
       app("SMTP"),
       {"SMTP", 7, {{"MAIL FROM", "alice@lab.test"}, {"RCPT TO", "bob@lab.test"}, {"SUBJECT", "Hello"}}}},
      {"SMTP reply",
       tcp_as<SmtpReply>(SmtpReply{250, "OK"}),
       app("SMTP"),
       {"SMTP", 7, {{"REPLY", "250 OK"}}}},
      {"POP3 request",
       tcp_as<Pop3Request>(Pop3Request{"bob", "pw"}),
       app("POP3"),
       {"POP3", 7, {{"USER", "bob"}, {"COMMAND", "RETR (all messages)"}}}},
      {"POP3 reply",
       tcp_as<Pop3Reply>(Pop3Reply{true, "2 messages", {mail, mail}}),
       app("POP3"),
       {"POP3", 7, {{"STATUS", "+OK"}, {"TEXT", "2 messages"}, {"MESSAGES", "2"}}}},
      {"POP3 refusal",
       tcp_as<Pop3Reply>(Pop3Reply{false, "Bad login", {}}),
       app("POP3"),
       {"POP3", 7, {{"STATUS", "-ERR"}, {"TEXT", "Bad login"}, {"MESSAGES", "0"}}}},
      {"IoT register",
       tcp_as<IotMessage>(reg),
       app("IoT"),
       {"IoT",
        7,
        {{"MESSAGE", "Register"},
         {"THING", "Lamp1 (Lamp, serial 1234)"},
         {"ACCOUNT", "admin"},
         {"PASSWORD", "(hidden)"},
         {"STATE", "On = true, Dim = 40"}}}},
      {"IoT registration refused",
       tcp_as<IotMessage>(IotRegistered{false, "Bad account"}),
       app("IoT"),
       {"IoT", 7, {{"MESSAGE", "Registration reply"}, {"RESULT", "refused"}, {"TEXT", "Bad account"}}}},
      {"IoT registration accepted",
       tcp_as<IotMessage>(IotRegistered{true, "OK"}),
       app("IoT"),
       {"IoT", 7, {{"MESSAGE", "Registration reply"}, {"RESULT", "accepted"}, {"TEXT", "OK"}}}},
      {"IoT update with an empty state",
       tcp_as<IotMessage>(IotUpdate{}),
       app("IoT"),
       {"IoT", 7, {{"MESSAGE", "State update"}, {"STATE", ""}}}},
      {"IoT acknowledgement",
       tcp_as<IotMessage>(IotAck{}),
       app("IoT"),
       {"IoT", 7, {{"MESSAGE", "Acknowledgement"}}}},
      {"IoT command",
       tcp_as<IotMessage>(IotCommand{"On", "false"}),
       app("IoT"),
       {"IoT", 7, {{"MESSAGE", "Command"}, {"SET", "On = false"}}}},
  });
}

}  // namespace
}  // namespace qmx
