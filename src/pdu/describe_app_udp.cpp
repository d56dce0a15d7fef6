// The application layers a UDP datagram carries: DHCP, DNS, RADIUS, CAPWAP,
// HSRP, NTP, syslog, TFTP, DHCPv6, RIP and plain data. Secrets the messages
// hold (RADIUS passwords and shared secrets, WLAN passphrases) and the DHCP
// lease time are not shown.
#include <bit>
#include <utility>

#include "base/text.h"
#include "pdu/describe_detail.h"
#include "pdu/names.h"

namespace qmx {

using namespace describe_detail;

namespace {

using Rows = std::vector<PduField>;

// Rows show in the order of these calls, so moving a call moves the row on screen.
void add(Rows& rows, std::string_view label, std::string value) {
  PduLayer::push_field(rows, label, std::move(value));
}

// A missing address becomes empty text, not a missing row, so the DHCP layer keeps the same eight
// rows for each message.
std::string optional_addr(const std::optional<Ipv4Addr>& a) { return a ? a->to_text() : std::string(); }

PduLayer dhcp_layer(const DhcpMessage& m) {
  Rows rows;
  add(rows, "MESSAGE", std::string(enum_name(m.op)));
  add(rows, "XID", "0x" + hex_digits(m.xid, 8, HexCase::Lower));
  add(rows, "CLIENT MAC", format_mac(m.client_mac));
  add(rows, "YOUR IP", m.yiaddr.to_text());
  add(rows, "RELAY (GIADDR)", m.giaddr.to_text());
  add(rows, "SUBNET MASK", optional_addr(m.mask));
  add(rows, "ROUTER", optional_addr(m.router));
  add(rows, "DNS", optional_addr(m.dns));
  return PduLayer::make(7, "DHCP", std::move(rows));
}

PduLayer dns_layer(const DnsMessage& m) {
  Rows rows;
  add(rows, "ID", std::to_string(m.id));
  add(rows, "TYPE", m.response ? "Response" : "Query");
  add(rows, "NAME", m.name);
  // "-" stands for no address, which covers queries as well as responses that found nothing.
  add(rows, "ANSWER", m.answer ? m.answer->to_text() : "-");
  return PduLayer::make(7, "DNS", std::move(rows));
}

// Only the code, identifier, user name and calling station are read. A row for any other member
// has to respect the rule that passwords and shared secrets stay hidden.
PduLayer radius_layer(const RadiusMessage& m) {
  Rows rows;
  add(rows, "CODE", std::string(enum_name(m.code)));
  add(rows, "ID", std::to_string(m.id));
  add(rows, "USER-NAME", m.user);
  add(rows, "CALLING-STATION-ID", format_mac(m.calling_station));
  return PduLayer::make(7, "RADIUS", std::move(rows));
}

PduLayer capwap_layer(const CapwapMessage& m) {
  Rows rows;
  // The title is looked up by the variant's index, so the table must list its titles in the order
  // of the variant's alternatives. Reordering one without the other compiles but mislabels
  // messages.
  add(rows, "MESSAGE", std::string(kCapwapMessageTitles[m.index()]));
  // The two requests with empty handlers add nothing beyond the title row, but std::visit still
  // requires a handler for them.
  std::visit(Overloaded{
                 [](const CapwapDiscoveryRequest&) {},
                 [&rows](const CapwapDiscoveryResponse& r) { add(rows, "AC NAME", r.name); },
                 [&rows](const CapwapJoinRequest& r) {
                   add(rows, "WTP NAME", r.ap_name);
                   add(rows, "WTP MAC", format_mac(r.mac));
                 },
                 [&rows](const CapwapJoinResponse& r) {
                   add(rows, "AC NAME", r.name);
                   add(rows, "WLANS", wlan_list_text(r.wlans));
                 },
                 [](const CapwapEchoRequest&) {},
                 [&rows](const CapwapEchoResponse& r) { add(rows, "WLANS", wlan_list_text(r.wlans)); },
             },
             m);
  return PduLayer::make(7, "CAPWAP", std::move(rows));
}

PduLayer hsrp_layer(const HsrpMessage& m) {
  Rows rows;
  add(rows, "VERSION", std::to_string(m.version));
  add(rows, "OP CODE", std::string(enum_name(m.op)));
  add(rows, "STATE", std::string(enum_name(m.state)));
  add(rows, "HELLO TIME", std::to_string(m.hello) + " s");
  add(rows, "HOLD TIME", std::to_string(m.hold) + " s");
  add(rows, "PRIORITY", std::to_string(m.priority));
  add(rows, "GROUP", std::to_string(m.group));
  add(rows, "VIRTUAL IP", m.vip.to_text());
  return PduLayer::make(7, "HSRP", std::move(rows));
}

PduLayer ntp_layer(const NtpMessage& m) {
  Rows rows;
  add(rows, "MODE", std::string(enum_name(m.mode)));
  add(rows, "STRATUM", std::to_string(m.stratum));
  add(rows, "REFERENCE ID", m.reference.to_text());
  add(rows, "TRANSMIT TIME (UNIX MS)", std::to_string(m.transmit_ms));
  return PduLayer::make(7, "NTP", std::move(rows));
}

PduLayer syslog_layer(const SyslogMessage& m) {
  Rows rows;
  add(rows, "SEVERITY", std::to_string(m.severity));
  add(rows, "MESSAGE", m.text);
  return PduLayer::make(7, "Syslog", std::move(rows));
}

// Shared by the two TFTP messages that carry a file, the write request and the data message. The
// size stands in for the contents.
void file_rows(Rows& rows, const FileData& file) {
  add(rows, "FILENAME", file.name);
  add(rows, "BYTES", std::to_string(file.size));
}

PduLayer tftp_layer(const TftpMessage& m) {
  Rows rows;
  // As with CAPWAP, the title table must follow the order of the variant's alternatives.
  add(rows, "OPCODE", std::string(kTftpMessageTitles[m.index()]));
  std::visit(Overloaded{
                 [&rows](const TftpReadRequest& r) { add(rows, "FILENAME", r.name); },
                 [&rows](const TftpWriteRequest& w) { file_rows(rows, w.file); },
                 [&rows](const TftpData& d) { file_rows(rows, d.file); },
                 [&rows](const TftpAck& a) { add(rows, "FILENAME", a.name); },
                 [&rows](const TftpError& e) { add(rows, "ERROR", e.message); },
             },
             m);
  return PduLayer::make(7, "TFTP", std::move(rows));
}

PduLayer dhcpv6_layer(const Dhcpv6Message& m) {
  Rows rows;
  // The kind is used as a table index, so it is checked against the table size first. A value past
  // the end keeps its row but with empty text.
  auto kind = static_cast<size_t>(m.kind);
  add(rows, "MSG TYPE",
      kind < kDhcpv6KindTitles.size() ? std::string(kDhcpv6KindTitles[kind]) : std::string());
  // A DHCPv6 transaction ID is 24 bits wide, so higher bits of the stored number are dropped:
  // 0x12ABCDEF shows as ABCDEF.
  add(rows, "TRANSACTION ID", hex_digits(m.xid & 0xFFFFFF, 6, HexCase::Upper));
  add(rows, "CLIENT DUID", format_mac(m.client));
  if (m.server) add(rows, "SERVER DUID", format_mac(*m.server));
  // An assigned address takes precedence over the wish for one. With neither, there is no IA_NA
  // row at all; unlike DHCP above, this layer leaves out what the message lacks.
  if (m.address) {
    add(rows, "IA_NA", to_upper_ascii(m.address->to_text()));
  } else if (m.wants_address) {
    add(rows, "IA_NA", "(requested)");
  }
  if (!m.dns.empty()) {
    std::vector<std::string> servers;
    for (const Ipv6Addr& a : m.dns) servers.push_back(to_upper_ascii(a.to_text()));
    add(rows, "DNS SERVERS", join_texts(servers));
  }
  if (m.domain) add(rows, "DOMAIN LIST", *m.domain);
  if (m.status) add(rows, "STATUS", *m.status);
  return PduLayer::make(7, "DHCPv6", std::move(rows));
}

// A mask whose one bits are not contiguous has no prefix length of its own;
// it is shown as a host route.
int mask_prefix_len(Ipv4Addr mask) {
  int ones = std::countl_one(mask.value);
  return ones == std::popcount(mask.value) ? ones : 32;
}

std::string rip_entry_text(const RipEntry& e) {
  std::string out = e.net.to_text();
  if (e.mask) {
    out += '/';
    out += std::to_string(mask_prefix_len(*e.mask));
  }
  out += " metric ";
  // RIP uses 16 as infinity, so larger metrics are also shown as 16: a metric of 20 reads "16
  // (unreachable)".
  out += e.metric < 16 ? std::to_string(e.metric) : std::string("16 (unreachable)");
  return out;
}

PduLayer rip_layer(const RipMessage& m) {
  Rows rows;
  add(rows, "COMMAND", m.response ? "Response" : "Request");
  add(rows, "VERSION", std::to_string(m.version));
  // One row per entry, all labelled ROUTE, in message order; a message without entries ends after
  // VERSION.
  for (const RipEntry& e : m.entries) add(rows, "ROUTE", rip_entry_text(e));
  return PduLayer::make(7, "RIP", std::move(rows));
}

PduLayer data_layer(const UdpData& d) {
  Rows rows;
  add(rows, "LENGTH", std::to_string(d.len));
  return PduLayer::make(7, "Data", std::move(rows));
}

// Indexed by the numeric value of a WLAN's security setting, so the order here must match that
// enum.
constexpr std::array<std::string_view, 3> kWlanSecurityTitles{"Open (no security)", "WPA2-Personal",
                                                              "WPA2-Enterprise"};
// Catches a title missing after a new security kind is added; it compares counts only, not order.
static_assert(kWlanSecurityTitles.size() == kWlanSecurityNames.size());

}  // namespace

std::string wlan_list_text(const std::vector<Wlan>& wlans) {
  if (wlans.empty()) return "none";
  std::vector<std::string> parts;
  for (const Wlan& w : wlans) {
    auto i = static_cast<size_t>(w.security);
    // A value outside the table gives empty text instead of reading past its end, so the entry
    // would end in "()". An SSID "Lab" with index 1 gives "Lab (WPA2-Personal)".
    std::string_view security = i < kWlanSecurityTitles.size() ? kWlanSecurityTitles[i] : std::string_view{};
    parts.push_back(w.ssid + " (" + std::string(security) + ")");
  }
  return join_texts(parts);
}

namespace describe_detail {

// Chooses the layer by the payload's type alone. Each handler returns a PduLayer, so unlike its
// TCP counterpart this function always yields a layer, even for plain data.
PduLayer udp_app_layer(const UdpPayload& payload) {
  return std::visit(Overloaded{
                        [](const DhcpMessage& m) { return dhcp_layer(m); },
                        [](const DnsMessage& m) { return dns_layer(m); },
                        [](const RadiusMessage& m) { return radius_layer(m); },
                        [](const CapwapMessage& m) { return capwap_layer(m); },
                        [](const HsrpMessage& m) { return hsrp_layer(m); },
                        [](const NtpMessage& m) { return ntp_layer(m); },
                        [](const SyslogMessage& m) { return syslog_layer(m); },
                        [](const TftpMessage& m) { return tftp_layer(m); },
                        [](const Dhcpv6Message& m) { return dhcpv6_layer(m); },
                        [](const RipMessage& m) { return rip_layer(m); },
                        [](const UdpData& d) { return data_layer(d); },
                    },
                    payload);
}

}  // namespace describe_detail
}  // namespace qmx
