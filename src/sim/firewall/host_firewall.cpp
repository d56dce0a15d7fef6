/*
 * Filters packets addressed to a host: those that answer traffic it sent pass, and the others go
 * through an ordered rule list that drops whatever no rule matches. The fw_packet_of overloads
 * reduce IPv4 and IPv6 packets to one FwPacket, including the key of the sent traffic a packet
 * would answer. sent_traffic_of builds such a record for an outgoing IPv6 packet, so both must
 * agree on which value is local and which is remote. host_firewall_allows compares key and records
 * first, then tries the rules of the packet's family. The remaining functions write rules and port
 * ranges as text and parse port ranges.
 */
#include "sim/firewall/host_firewall.h"
#include "sim/hooks.h"

#include <string>

#include "sim/kernel/world.h"

namespace qmx {
namespace {

constexpr uint64_t kReplyWindowUs = 60'000'000;

// No range means any port; both ends of a range belong to it.
bool port_in(const std::optional<PortRange>& range, uint16_t port) {
  return !range || (range->lo <= port && port <= range->hi);
}

// The packet is an arriving one, so its source port is the remote port and its destination port
// the local one. Rules for IP or ICMP ignore port ranges, and a packet without ports can match a
// TCP or UDP rule only if that rule has no ranges.
bool ports_match(FwProto proto, const std::optional<PortRange>& remote, const std::optional<PortRange>& local,
                 const FwPacket& p) {
  if (proto != FwProto::Tcp && proto != FwProto::Udp) return true;
  if (!p.ports) return !remote && !local;
  return port_in(remote, p.ports->first) && port_in(local, p.ports->second);
}

SentRemote remote_of(const Ipv6Addr& dst) {
  // A first byte of 0xff marks an IPv6 multicast address. Answers to multicast come from the
  // responder's own address, so the remote is left open, which host_firewall_allows accepts as any
  // sender.
  if (dst.bytes[0] == 0xff) return std::monostate{};
  return dst;
}

std::string port_suffix(FwProto proto, const std::optional<PortRange>& remote, const std::optional<PortRange>& local) {
  if (proto != FwProto::Tcp && proto != FwProto::Udp) return "";
  return ", remote port " + format_port_range(remote) + ", local port " + format_port_range(local);
}

// These tables are indexed by the numeric value of the action or protocol, so their order must
// follow the enumerators.
constexpr std::string_view kActionText[] = {"Allow", "Deny"};
constexpr std::string_view kProtoText[] = {"IP", "ICMP", "TCP", "UDP"};
constexpr std::string_view kProto6Text[] = {"IPv6", "ICMPv6", "TCP", "UDP"};

std::optional<uint16_t> decimal_u16(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  // Five digits at most keep n at or below 99999, so the sum cannot overflow. "70000" passes here
  // and fails the range test below, while "+80" gives 80.
  if (s.empty() || s.size() > 5) return std::nullopt;
  uint32_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<uint32_t>(c - '0');
  }
  if (n > 65535) return std::nullopt;
  return static_cast<uint16_t>(n);
}

std::string_view trim_ws(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

FwPacket fw_packet_of(const Ipv4Packet& packet) {
  FwPacket p;
  p.src = packet.src;
  if (const auto* udp = std::get_if<UdpDatagram>(&packet.payload)) {
    p.cls = FwProto::Udp;
    p.ports = std::pair{udp->src_port, udp->dst_port};
    // The key is written from the host's side, with the packet's ports swapped: a datagram from
    // port 53 to port 5000 answers one sent from local port 5000 to remote port 53.
    p.reply = FwReplyKey{kProtoUdp, packet.src, udp->dst_port, udp->src_port};
  } else if (const auto* tcp = std::get_if<TcpSegment>(&packet.payload)) {
    p.cls = FwProto::Tcp;
    p.ports = std::pair{tcp->src_port, tcp->dst_port};
    p.reply = FwReplyKey{kProtoTcp, packet.src, tcp->dst_port, tcp->src_port};
  } else if (const auto* icmp = std::get_if<IcmpMessage>(&packet.payload)) {
    p.cls = FwProto::Icmp;
    const OrigInfo* orig = nullptr;
    if (const auto* reply = std::get_if<IcmpEchoReply>(icmp)) {
      // An echo has one identifier, kept as the local value with 0 as the remote one. An echo
      // request gets no key, so it is left to the rules.
      p.reply = FwReplyKey{kProtoIcmp, packet.src, reply->id, 0};
    } else if (const auto* u = std::get_if<IcmpDestUnreachable>(icmp)) {
      orig = &u->orig;
    } else if (const auto* t = std::get_if<IcmpTimeExceeded>(icmp)) {
      orig = &t->orig;
    }
    // An error answers what it quotes: the device's own echo request or
    // segment, sent to the quoted destination.
    if (orig && orig->echo) {
      p.reply = FwReplyKey{kProtoIcmp, orig->dst, orig->echo->first, 0};
    } else if (orig && orig->ports) {
      // The quoted ports are not swapped, because the quoted packet is one the host sent: its
      // source port is already the local one.
      p.reply = FwReplyKey{orig->protocol, orig->dst, orig->ports->first, orig->ports->second};
    }
  }
  return p;
}

FwPacket fw_packet_of(const Ipv6Packet& packet) {
  FwPacket p;
  p.src = packet.src;
  if (const auto* udp = std::get_if<UdpDatagram>(&packet.payload)) {
    p.cls = FwProto::Udp;
    p.ports = std::pair{udp->src_port, udp->dst_port};
    p.reply = FwReplyKey{kProtoUdp, packet.src, udp->dst_port, udp->src_port};
  } else if (const auto* tcp = std::get_if<TcpSegment>(&packet.payload)) {
    p.cls = FwProto::Tcp;
    p.ports = std::pair{tcp->src_port, tcp->dst_port};
    p.reply = FwReplyKey{kProtoTcp, packet.src, tcp->dst_port, tcp->src_port};
  } else if (const auto* icmp = std::get_if<Icmp6Message>(&packet.payload)) {
    p.cls = FwProto::Icmp;
    const Orig6Info* orig = nullptr;
    if (const auto* reply = std::get_if<Icmp6EchoReply>(icmp)) {
      p.reply = FwReplyKey{kProtoIcmpv6, packet.src, reply->id, 0};
    } else if (const auto* u = std::get_if<Icmp6DestUnreachable>(icmp)) {
      orig = &u->orig;
    } else if (const auto* t = std::get_if<Icmp6TimeExceeded>(icmp)) {
      orig = &t->orig;
    }
    if (orig && orig->echo) p.reply = FwReplyKey{kProtoIcmpv6, orig->dst, orig->echo->first, 0};
  }
  return p;
}

// Only packets that expect an answer are described: UDP, TCP and echo requests. Others, echo
// replies among them, give none.
std::optional<SentTraffic> sent_traffic_of(const Ipv6Packet& packet, uint64_t now) {
  SentTraffic e;
  e.time = now;
  e.remote = remote_of(packet.dst);
  if (const auto* udp = std::get_if<UdpDatagram>(&packet.payload)) {
    e.protocol = kProtoUdp;
    e.local_port = udp->src_port;
    e.remote_port = udp->dst_port;
    return e;
  }
  if (const auto* tcp = std::get_if<TcpSegment>(&packet.payload)) {
    e.protocol = kProtoTcp;
    e.local_port = tcp->src_port;
    e.remote_port = tcp->dst_port;
    return e;
  }
  if (const auto* icmp = std::get_if<Icmp6Message>(&packet.payload)) {
    if (const auto* echo = std::get_if<Icmp6EchoRequest>(icmp)) {
      e.protocol = kProtoIcmpv6;
      e.local_port = echo->id;
      return e;
    }
  }
  return std::nullopt;
}

bool FwRule::matches(const FwPacket& p) const {
  if (proto != FwProto::Ip && proto != p.cls) return false;
  const auto* src = std::get_if<Ipv4Addr>(&p.src);
  // Bits set in the wildcard are ignored. Remote 0xC0A80100 with wildcard 0x000000FF matches
  // source 0xC0A8014D: they differ by 0x4D, which the inverted wildcard clears. An IPv6 source
  // never matches.
  if (!src || ((remote.value ^ src->value) & ~wildcard.value) != 0) return false;
  return ports_match(proto, remote_port, local_port, p);
}

bool Fw6Rule::matches(const FwPacket& p) const {
  if (proto != FwProto::Ip && proto != p.cls) return false;
  const auto* src = std::get_if<Ipv6Addr>(&p.src);
  if (!src) return false;
  const unsigned len = remote.effective_len();
  // Compares the prefix byte by byte, with a partial mask for the last one. For length 20, two
  // bytes are compared whole, then take is 4 and 0xFF00 >> 4 cut to eight bits is 0xF0. Length 0
  // compares nothing and matches every IPv6 source.
  for (unsigned bit = 0; bit < len; bit += 8) {
    const unsigned take = len - bit >= 8 ? 8 : len - bit;
    const auto mask = static_cast<uint8_t>(0xFF00u >> take);
    if (((src->bytes[bit / 8] ^ remote.addr.bytes[bit / 8]) & mask) != 0) return false;
  }
  return ports_match(proto, remote_port, local_port, p);
}

std::string FwRule::to_text() const {
  return std::string(kActionText[static_cast<std::size_t>(action)]) + " " +
         std::string(kProtoText[static_cast<std::size_t>(proto)]) + " from " + remote.to_text() + " " +
         wildcard.to_text() + port_suffix(proto, remote_port, local_port);
}

std::string Fw6Rule::to_text() const {
  return std::string(kActionText[static_cast<std::size_t>(action)]) + " " +
         std::string(kProto6Text[static_cast<std::size_t>(proto)]) + " from " + remote.addr.to_text() + "/" +
         std::to_string(remote.len) + port_suffix(proto, remote_port, local_port);
}

bool host_firewall_allows(World& world, DeviceKey dev, const FwPacket& packet, IpFamily family) {
  const std::string label = family == IpFamily::V4 ? "Firewall" : "IPv6 firewall";
  const Device* d = world.devices.get(dev);
  if (!d) return true;
  const HostFirewall& fw = d->services.firewall;
  // Runs before the rules, so a deny rule does not stop the answer to something the host sent.
  if (packet.reply) {
    const FwReplyKey& k = *packet.reply;
    for (const SentTraffic& s : fw.sent_traffic) {
      if (s.protocol != k.protocol || s.local_port != k.local_value || s.remote_port != k.remote_value) continue;
      if (!std::holds_alternative<std::monostate>(s.remote) && s.remote != k.remote) continue;
      // Moves on instead of giving up, as another record of the same traffic may be more recent. A
      // packet sent at 10 s admits answers until just before 70 s.
      if (world.clock >= s.time + kReplyWindowUs) continue;
      world.note_in_owned(3, label + ": reply to traffic this computer sent; allowed.");
      return true;
    }
  }
  std::optional<std::size_t> rule;
  std::string text;
  bool allow = false;
  if (family == IpFamily::V4) {
    // The first matching rule decides and ends the search, so an earlier deny wins over a later
    // allow.
    for (std::size_t i = 0; i < fw.rules.size() && !rule; ++i)
      if (fw.rules[i].matches(packet)) {
        rule = i;
        text = fw.rules[i].to_text();
        allow = fw.rules[i].action == FwAction::Allow;
      }
  } else {
    for (std::size_t i = 0; i < fw.v6_rules.size() && !rule; ++i)
      if (fw.v6_rules[i].matches(packet)) {
        rule = i;
        text = fw.v6_rules[i].to_text();
        allow = fw.v6_rules[i].action == FwAction::Allow;
      }
  }
  if (!rule) {
    world.note_in_outcome_owned(3, label + ": no rule allows the packet; dropped.");
    return false;
  }
  // Rules are numbered from 1 within their family's own list.
  const std::string head = label + ": rule " + std::to_string(*rule + 1) + " (" + text + ") ";
  if (allow) {
    world.note_in_owned(3, head + "allows the packet.");
    return true;
  }
  world.note_in_outcome_owned(3, head + "denies the packet.");
  return false;
}

// parse_port_range reads this text back to the same range, including "Any".
std::string format_port_range(const std::optional<PortRange>& range) {
  if (!range) return "Any";
  if (range->lo == range->hi) return std::to_string(range->lo);
  return std::to_string(range->lo) + "-" + std::to_string(range->hi);
}

// No range is a successful result meaning any port, distinct from an error. A single number such
// as "80" becomes the range 80 to 80.
Result<std::optional<PortRange>> parse_port_range(std::string_view text) {
  using R = Result<std::optional<PortRange>>;
  const std::string_view t = trim_ws(text);
  const auto error = [&] {
    return R::err("Invalid port \"" + std::string(t) +
                  "\" (use a number, a range like 1024-65535, or leave empty for any)");
  };
  if (t.empty()) return std::optional<PortRange>{};
  if (t.size() == 3) {
    std::string lower(t);
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower == "any") return std::optional<PortRange>{};
  }
  // Splits at the first dash and needs a number on both sides, so "80-", "-80" and "1-2-3" are
  // errors, as is a descending range such as "90-80". Spaces around the dash are accepted.
  if (const auto dash = t.find('-'); dash != std::string_view::npos) {
    const auto lo = decimal_u16(trim_ws(t.substr(0, dash)));
    const auto hi = decimal_u16(trim_ws(t.substr(dash + 1)));
    if (!lo || !hi || *hi < *lo) return error();
    return std::optional<PortRange>{PortRange{*lo, *hi}};
  }
  const auto n = decimal_u16(t);
  if (!n) return error();
  return std::optional<PortRange>{PortRange{*n, *n}};
}

}  // namespace qmx

namespace qmx {

// The IPv6 receive path's check: the same rules engine, IPv6 family.
bool host_firewall6_allows(World& world, DeviceKey dev, const Ipv6Packet& packet, std::string_view) {
  return host_firewall_allows(world, dev, fw_packet_of(packet), IpFamily::V6);
}

}  // namespace qmx
