// The network layer and the protocols filed under it: IPv4, IPv6, ICMP,
// ICMPv6, OSPF, OSPFv3 and EIGRP.
#include <algorithm>
#include <utility>

#include "base/u128.h"
#include "pdu/describe_detail.h"
#include "pdu/names.h"

namespace qmx::describe_detail {
namespace {

using Rows = std::vector<PduField>;

void add(Rows& rows, std::string_view label, std::string value) {
  PduLayer::push_field(rows, label, std::move(value));
}

// An empty list gives an empty text, so a hello without neighbours still shows its NEIGHBORS row,
// with nothing in it.
std::string addr_list(const std::vector<Ipv4Addr>& addrs) {
  std::vector<std::string> parts;
  for (Ipv4Addr a : addrs) parts.push_back(a.to_text());
  return join_texts(parts);
}

// A template because the echo request and reply of ICMP and of ICMPv6 are four separate types;
// each needs just an `id` and a `seq`.
template <typename Echo>
void echo_rows(Rows& rows, const Echo& e) {
  add(rows, "ID", std::to_string(e.id));
  add(rows, "SEQ", std::to_string(e.seq));
}

// The type numbers are written by hand beside each handler and are the protocol's own, not
// positions in the variant, so reordering the alternatives leaves them right.
PduLayer icmp_layer(const IcmpMessage& m) {
  Rows rows;
  std::visit(Overloaded{
                 [&rows](const IcmpEchoRequest& e) {
                   add(rows, "TYPE", "8 (Echo Request)");
                   echo_rows(rows, e);
                   // The message holds a data size, and that count is what is shown, not the bytes
                   // themselves.
                   add(rows, "DATA", std::to_string(e.size) + " bytes");
                 },
                 [&rows](const IcmpEchoReply& e) {
                   add(rows, "TYPE", "0 (Echo Reply)");
                   echo_rows(rows, e);
                   add(rows, "DATA", std::to_string(e.size) + " bytes");
                 },
                 [&rows](const IcmpDestUnreachable& u) {
                   add(rows, "TYPE", "3 (Destination Unreachable)");
                   add(rows, "CODE", std::string(enum_name(u.code)));
                   // This is the destination of the packet that caused the error, taken from the
                   // part quoted in the message. The error's own destination is in the IPv4 layer
                   // above.
                   add(rows, "ORIGINAL DST", u.orig.dst.to_text());
                 },
                 [&rows](const IcmpTimeExceeded& t) {
                   add(rows, "TYPE", "11 (Time Exceeded)");
                   add(rows, "ORIGINAL DST", t.orig.dst.to_text());
                 },
             },
             m);
  return PduLayer::make(3, "ICMP", std::move(rows));
}

std::string flag_bit(bool set) { return set ? "1" : "0"; }

// Works like icmp_layer with ICMPv6's own type numbers; the echo messages share echo_rows but get
// no DATA row here.
PduLayer icmp6_layer(const Icmp6Message& m) {
  Rows rows;
  std::visit(Overloaded{
                 [&rows](const Icmp6EchoRequest& e) {
                   add(rows, "TYPE", "128 (Echo Request)");
                   echo_rows(rows, e);
                 },
                 [&rows](const Icmp6EchoReply& e) {
                   add(rows, "TYPE", "129 (Echo Reply)");
                   echo_rows(rows, e);
                 },
                 [&rows](const Icmp6DestUnreachable& u) {
                   add(rows, "TYPE", "1 (Destination Unreachable)");
                   add(rows, "CODE", std::string(enum_name(u.code)));
                 },
                 [&rows](const Icmp6TimeExceeded&) { add(rows, "TYPE", "3 (Time Exceeded)"); },
                 [&rows](const RouterSolicitation&) { add(rows, "TYPE", "133 (Router Solicitation)"); },
                 [&rows](const RouterAdvertisement& ra) {
                   add(rows, "TYPE", "134 (Router Advertisement)");
                   std::vector<std::string> prefixes;
                   for (const Ipv6Cidr& p : ra.prefixes) prefixes.push_back(p.to_text());
                   // All prefixes go into one row separated by commas; an advertisement without
                   // prefixes keeps the row with an empty value.
                   add(rows, "PREFIXES", join_texts(prefixes));
                   add(rows, "LIFETIME", std::to_string(ra.lifetime));
                   // The third flag is stored as its negative, hence the `!`. With `managed`
                   // false, `other` true and `no_autoconfig` false the row reads "M=0 O=1 A=1".
                   add(rows, "FLAGS",
                       "M=" + flag_bit(ra.managed) + " O=" + flag_bit(ra.other) +
                           " A=" + flag_bit(!ra.no_autoconfig));
                 },
                 [&rows](const NeighborSolicitation& ns) {
                   add(rows, "TYPE", "135 (Neighbor Solicitation)");
                   add(rows, "TARGET", ns.target.to_text());
                   add(rows, "SRC LL ADDR", format_mac(ns.source_mac));
                 },
                 [&rows](const NeighborAdvertisement& na) {
                   add(rows, "TYPE", "136 (Neighbor Advertisement)");
                   add(rows, "TARGET", na.target.to_text());
                   add(rows, "TGT LL ADDR", format_mac(na.target_mac));
                 },
             },
             m);
  return PduLayer::make(3, "ICMPv6", std::move(rows));
}

// The router ID and area are common to every OSPF packet and come first; the visit then adds the
// type and the rows special to that body.
PduLayer ospf_layer(const OspfPacket& p) {
  Rows rows;
  add(rows, "ROUTER ID", p.router_id.to_text());
  add(rows, "AREA", std::to_string(p.area));
  std::visit(Overloaded{
                 [&rows](const OspfHello& h) {
                   add(rows, "TYPE", "1 (Hello)");
                   add(rows, "PRIORITY", std::to_string(h.priority));
                   add(rows, "DR", h.dr.to_text());
                   add(rows, "BDR", h.bdr.to_text());
                   add(rows, "NEIGHBORS", addr_list(h.neighbors));
                 },
                 [&rows](const OspfDbDescription& d) {
                   add(rows, "TYPE", "2 (DB Description)");
                   // Headers are counted, not listed, so the table stays the same length however
                   // large the database is.
                   add(rows, "LSA HEADERS", std::to_string(d.headers.size()));
                 },
                 [&rows](const OspfLsUpdate& u) {
                   // The shown number is the protocol's type: an update is 4 because type 3, the
                   // link state request, has no handler here.
                   add(rows, "TYPE", "4 (LS Update)");
                   add(rows, "LSAS", std::to_string(u.lsas.size()));
                 },
                 [&rows](const OspfLsAck& a) {
                   add(rows, "TYPE", "5 (LS Ack)");
                   add(rows, "LSA HEADERS", std::to_string(a.headers.size()));
                 },
             },
             p.body);
  return PduLayer::make(3, "OSPF", std::move(rows));
}

// Router ID, DR, BDR and neighbours are 32-bit identifiers in OSPFv3 too, which is why the
// neighbours go through the same addr_list as those of ospf_layer.
PduLayer ospf3_layer(const Ospf3Packet& p) {
  Rows rows;
  add(rows, "VERSION", "3");
  add(rows, "ROUTER ID", p.router_id.to_text());
  add(rows, "AREA", std::to_string(p.area));
  std::visit(Overloaded{
                 [&rows](const Ospf3Hello& h) {
                   add(rows, "TYPE", "1 (Hello)");
                   add(rows, "INTERFACE ID", std::to_string(h.interface_id));
                   add(rows, "PRIORITY", std::to_string(h.priority));
                   add(rows, "DR", h.dr.to_text());
                   add(rows, "BDR", h.bdr.to_text());
                   add(rows, "NEIGHBORS", addr_list(h.neighbors));
                 },
                 [&rows](const Ospf3DbDescription& d) {
                   add(rows, "TYPE", "2 (Database Description)");
                   add(rows, "LSA HEADERS", std::to_string(d.headers.size()));
                 },
                 [&rows](const Ospf3LsUpdate& u) {
                   add(rows, "TYPE", "4 (Link State Update)");
                   // Unlike ospf_layer, which gives a count, this adds one row per LSA under the
                   // same label. An update with no LSAs therefore ends at its TYPE row.
                   for (const Ospf3Lsa& lsa : u.lsas) {
                     add(rows, "LSA",
                         std::string(enum_name(lsa.kind)) + " from " + lsa.adv_router.to_text() +
                             (lsa.withdrawn ? " (withdrawn)" : ""));
                   }
                 },
             },
             p.body);
  return PduLayer::make(3, "OSPFv3", std::move(rows));
}

// The delay is counted in tens of microseconds and may be any 64-bit value,
// so the shown delay and the composite metric are worked out in 128 bits:
// the display never wraps round to a small, plausible-looking number.
std::string eigrp_route_text(const EigrpRoute& r) {
  std::string out = r.net.to_text() + "/" + std::to_string(r.len) + " ";
  // This test has to come before the arithmetic: the marker is the largest 64-bit value and would
  // otherwise be printed as a real, enormous delay.
  if (r.unreachable()) {
    out += "unreachable";
  } else {
    // Integer division drops the remainder: 1544 kbit/s gives 6476. A bandwidth of 0 is raised to
    // 1 to avoid dividing by zero, and one above 10,000,000 kbit/s gives 0, leaving the delay
    // alone to decide the metric.
    uint32_t scaled_bw = uint32_t{10'000'000} / std::max<uint32_t>(r.bw_kbps, 1);
    // Both terms are widened before they are added, since a sum taken in 64 bits could already
    // have wrapped. For 100000 kbit/s and a delay of 10 the scaled bandwidth is 100, so the metric
    // is 256 * (10 + 100) = 28160, and the delay is shown as 100 µs.
    U128 metric = U128{256} * (U128{r.delay} + U128{scaled_bw});
    out += "bandwidth " + std::to_string(r.bw_kbps) + " kbit/s, delay " + (U128{r.delay} * 10).to_string() +
           " \u00b5s, metric " + metric.to_string();
  }
  if (r.external) out += " (external)";
  return out;
}

PduLayer eigrp_layer(const EigrpPacket& p) {
  Rows rows;
  add(rows, "AS", std::to_string(p.asn));
  // The opcode text is derived from the active alternative of `op`, so it cannot disagree with the
  // rows the visit adds below.
  add(rows, "OPCODE", std::string(variant_name(p.op)));
  // Update, query and reply are separate types holding the same kind of route list, so they share
  // this helper. Each route gets a row of its own, and an empty list adds none.
  auto route_rows = [&rows](const std::vector<EigrpRoute>& routes) {
    for (const EigrpRoute& r : routes) add(rows, "ROUTE", eigrp_route_text(r));
  };
  std::visit(Overloaded{
                 [&rows](const EigrpHello& h) {
                   // A hold time of 15 reads "15 s"; 0 reads "0 s (goodbye)", so a neighbour
                   // shutting down is not taken for a very short timer.
                   add(rows, "HOLD TIME", std::to_string(h.hold) + (h.goodbye() ? " s (goodbye)" : " s"));
                 },
                 [&](const EigrpUpdate& u) { route_rows(u.routes); },
                 [&](const EigrpQuery& q) { route_rows(q.routes); },
                 [&](const EigrpReply& r) { route_rows(r.routes); },
             },
             p.op);
  return PduLayer::make(3, "EIGRP", std::move(rows));
}

}  // namespace

// Appends to `layers` without clearing it, so the link layer already there stays in front.
void append_ipv4_layers(const Ipv4Packet& packet, std::vector<PduLayer>& layers) {
  Rows rows;
  add(rows, "SRC IP", packet.src.to_text());
  add(rows, "DST IP", packet.dst.to_text());
  add(rows, "TTL", std::to_string(packet.ttl));
  // Padded to four digits, the full width of the 16-bit identification field: 26 is shown as
  // "0x001a".
  add(rows, "ID", "0x" + hex_digits(packet.id, 4, HexCase::Lower));
  // The number is worked out from the payload held, not read from a stored field, so it follows
  // the payload handled below.
  add(rows, "PROTOCOL", std::to_string(ip_protocol(packet.payload)));
  // The header goes in before the payload is visited; the other way round, the transport or ICMP
  // table would come ahead of the IP one.
  layers.push_back(PduLayer::make(3, "IPv4", std::move(rows)));
  // ICMP, OSPF and EIGRP each add a single layer and end the list. UDP and TCP get the vector
  // itself, because they may add an application layer after their own.
  std::visit(Overloaded{
                 [&layers](const IcmpMessage& m) { layers.push_back(icmp_layer(m)); },
                 [&layers](const UdpDatagram& d) { describe_udp_layers(d, layers); },
                 [&layers](const TcpSegment& s) { describe_tcp_layers(s, layers); },
                 [&layers](const OspfPacket& o) { layers.push_back(ospf_layer(o)); },
                 [&layers](const EigrpPacket& e) { layers.push_back(eigrp_layer(e)); },
             },
             packet.payload);
}

// The IPv6 counterpart of append_ipv4_layers, with the same rule of header first and payload
// after. It has a hop limit in place of the TTL and no identification or protocol row.
void append_ipv6_layers(const Ipv6Packet& packet, std::vector<PduLayer>& layers) {
  Rows rows;
  add(rows, "SRC IP", packet.src.to_text());
  add(rows, "DST IP", packet.dst.to_text());
  add(rows, "HOP LIMIT", std::to_string(packet.hop_limit));
  layers.push_back(PduLayer::make(3, "IPv6", std::move(rows)));
  // UDP and TCP go to the same functions as under IPv4, so a change to those tables shows in both
  // families.
  std::visit(Overloaded{
                 [&layers](const Icmp6Message& m) { layers.push_back(icmp6_layer(m)); },
                 [&layers](const UdpDatagram& d) { describe_udp_layers(d, layers); },
                 [&layers](const TcpSegment& s) { describe_tcp_layers(s, layers); },
                 [&layers](const Ospf3Packet& o) { layers.push_back(ospf3_layer(o)); },
             },
             packet.payload);
}

}  // namespace qmx::describe_detail
