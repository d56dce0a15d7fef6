// How the UDP application messages are saved: field tables of the DHCP, DNS,
// RADIUS, wireless LAN, HSRP, NTP, syslog, DHCPv6 and RIP records, and the
// variants of the CAPWAP and TFTP messages.
#pragma once

#include "pdu/addr_record.h"
#include "pdu/file.h"
#include "pdu/udp_messages.h"
#include "record/schema.h"

namespace qmx::rec {

// ---- DHCP and DNS ----

template <>
struct Schema<DhcpOp> {
  static constexpr std::string_view name = "DhcpOp";
  // A reference to the header's array, not a second list: renaming an operation there also changes
  // its saved name.
  static constexpr const auto& names = kDhcpOpNames;
};

// The array form may stop after `lease_secs`; `wlc` then stays none.
template <>
struct Schema<DhcpMessage> {
  using T = DhcpMessage;
  static constexpr std::string_view name = "DhcpMessage";
  // The order of the table is the position in the array form, so an entry put in the middle would
  // shift all that follow it. The wlc field is the only Defaulted one and must stay last for a
  // shorter array to be readable. The other std::optional members are Optional: they may be none
  // but keep their place.
  static constexpr auto fields = std::make_tuple(
      field("op", &T::op, Required), field("xid", &T::xid, Required),
      field("client_mac", &T::client_mac, Required), field("ciaddr", &T::ciaddr, Required),
      field("yiaddr", &T::yiaddr, Required), field("giaddr", &T::giaddr, Required),
      field("server_id", &T::server_id, Optional), field("requested_ip", &T::requested_ip, Optional),
      field("mask", &T::mask, Optional), field("router", &T::router, Optional),
      field("dns", &T::dns, Optional), field("domain", &T::domain, Optional),
      field("lease_secs", &T::lease_secs, Optional), field("wlc", &T::wlc, Defaulted));
};

template <>
struct Schema<DnsRcode> {
  static constexpr std::string_view name = "DnsRcode";
  // Positions must match the enumerators: NoError is 0 and NameError is 1.
  static constexpr const auto& names = kDnsRcodeNames;
};

template <>
struct Schema<DnsMessage> {
  using T = DnsMessage;
  static constexpr std::string_view name = "DnsMessage";
  // The rcode is Required in queries too, where it holds NoError. The answer is the only field
  // that may be none.
  static constexpr auto fields =
      std::make_tuple(field("id", &T::id, Required), field("name", &T::name, Required),
                      field("response", &T::response, Required), field("answer", &T::answer, Optional),
                      field("rcode", &T::rcode, Required));
};

// ---- RADIUS, wireless LANs and CAPWAP ----

template <>
struct Schema<RadiusCode> {
  static constexpr std::string_view name = "RadiusCode";
  static constexpr const auto& names = kRadiusCodeNames;
};

template <>
struct Schema<RadiusMessage> {
  using T = RadiusMessage;
  static constexpr std::string_view name = "RadiusMessage";
  // All six fields are Required for every code. An accept or reject that has no use for the
  // password still has the field, as an empty string.
  static constexpr auto fields = std::make_tuple(
      field("code", &T::code, Required), field("id", &T::id, Required), field("user", &T::user, Required),
      field("password", &T::password, Required), field("secret", &T::secret, Required),
      field("calling_station", &T::calling_station, Required));
};

template <>
struct Schema<WlanSecurity> {
  static constexpr std::string_view name = "WlanSecurity";
  // Wlan records save their security through these names, so a renamed entry affects saved
  // networks as well as messages that carry them.
  static constexpr const auto& names = kWlanSecurityNames;
};

template <>
struct Schema<Wlan> {
  using T = Wlan;
  static constexpr std::string_view name = "Wlan";
  // The server address may be none while its secret is Required: a network without RADIUS has an
  // empty string for the secret.
  static constexpr auto fields =
      std::make_tuple(field("ssid", &T::ssid, Required), field("security", &T::security, Required),
                      field("passphrase", &T::passphrase, Required), field("radius", &T::radius, Optional),
                      field("radius_secret", &T::radius_secret, Required));
};

// No name here, because the tag "DiscoveryResponse" in the CapwapMessage table identifies it. The
// join and echo records below follow the same pattern.
template <>
struct Schema<CapwapDiscoveryResponse> {
  static constexpr auto fields = std::make_tuple(field("name", &CapwapDiscoveryResponse::name, Required));
};

template <>
struct Schema<CapwapJoinRequest> {
  static constexpr auto fields = std::make_tuple(field("ap_name", &CapwapJoinRequest::ap_name, Required),
                                                 field("mac", &CapwapJoinRequest::mac, Required));
};

template <>
struct Schema<CapwapJoinResponse> {
  // Each element of wlans is a full Wlan record and goes through the table above, so a field added
  // to Wlan shows up here and in the echo response too.
  static constexpr auto fields = std::make_tuple(field("name", &CapwapJoinResponse::name, Required),
                                                 field("wlans", &CapwapJoinResponse::wlans, Required));
};

template <>
struct Schema<CapwapEchoResponse> {
  static constexpr auto fields = std::make_tuple(field("wlans", &CapwapEchoResponse::wlans, Required));
};

template <>
struct Schema<CapwapMessage> {
  static constexpr std::string_view name = "CapwapMessage";
  // Must list the alternatives in the order of CapwapMessage. The discovery and echo requests are
  // empty structs, hence unit variants without field tables; giving one of them a member means
  // adding a table and changing its entry to a struct variant.
  static constexpr auto variants = std::make_tuple(
      unit_variant("DiscoveryRequest"), struct_variant("DiscoveryResponse"), struct_variant("JoinRequest"),
      struct_variant("JoinResponse"), unit_variant("EchoRequest"), struct_variant("EchoResponse"));
};

// ---- HSRP ----

template <>
struct Schema<HsrpOp> {
  static constexpr std::string_view name = "HsrpOp";
  static constexpr const auto& names = kHsrpOpNames;
};

template <>
struct Schema<HsrpState> {
  static constexpr std::string_view name = "HsrpState";
  // States are saved by name, so the numeric values of the enumerators do not reach a saved file;
  // the order of names and enumerators must still agree.
  static constexpr const auto& names = kHsrpStateNames;
};

template <>
struct Schema<HsrpMessage> {
  using T = HsrpMessage;
  static constexpr std::string_view name = "HsrpMessage";
  // Every field is Required, so the member defaults such as version 0 do not stand in for an entry
  // that was left out.
  static constexpr auto fields =
      std::make_tuple(field("version", &T::version, Required), field("op", &T::op, Required),
                      field("state", &T::state, Required), field("hello", &T::hello, Required),
                      field("hold", &T::hold, Required), field("priority", &T::priority, Required),
                      field("group", &T::group, Required), field("vip", &T::vip, Required));
};

// ---- NTP and syslog ----

template <>
struct Schema<NtpMode> {
  static constexpr std::string_view name = "NtpMode";
  static constexpr const auto& names = kNtpModeNames;
};

template <>
struct Schema<NtpMessage> {
  using T = NtpMessage;
  static constexpr std::string_view name = "NtpMessage";
  // The time is saved as the raw millisecond count, so 1500 is one and a half seconds after the
  // start of 1970.
  static constexpr auto fields = std::make_tuple(
      field("mode", &T::mode, Required), field("stratum", &T::stratum, Required),
      field("reference", &T::reference, Required), field("transmit_ms", &T::transmit_ms, Required));
};

template <>
struct Schema<SyslogMessage> {
  static constexpr std::string_view name = "SyslogMessage";
  // Severity is saved as a number, not a name, because it is a plain integer with no enum behind
  // it.
  static constexpr auto fields = std::make_tuple(field("severity", &SyslogMessage::severity, Required),
                                                 field("text", &SyslogMessage::text, Required));
};

// ---- TFTP ----

template <>
struct Schema<TftpReadRequest> {
  static constexpr auto fields = std::make_tuple(field("name", &TftpReadRequest::name, Required));
};

template <>
struct Schema<TftpWriteRequest> {
  // Has the same shape as TftpData below; only the variant's tag tells a write request from data
  // once saved.
  static constexpr auto fields = std::make_tuple(field("file", &TftpWriteRequest::file, Required));
};

template <>
struct Schema<TftpData> {
  static constexpr auto fields = std::make_tuple(field("file", &TftpData::file, Required));
};

template <>
struct Schema<TftpAck> {
  static constexpr auto fields = std::make_tuple(field("name", &TftpAck::name, Required));
};

template <>
struct Schema<TftpError> {
  static constexpr auto fields = std::make_tuple(field("message", &TftpError::message, Required));
};

template <>
struct Schema<TftpMessage> {
  static constexpr std::string_view name = "TftpMessage";
  // All five are struct variants, even though each has just one member, so each goes through its
  // own field table. The FTP commands differ: there the single member is bound directly to the
  // tag. Changing the kind of an entry would change the saved form.
  static constexpr auto variants =
      std::make_tuple(struct_variant("ReadRequest"), struct_variant("WriteRequest"), struct_variant("Data"),
                      struct_variant("Ack"), struct_variant("Error"));
};

// ---- DHCPv6 ----

template <>
struct Schema<Dhcpv6Kind> {
  static constexpr std::string_view name = "Dhcpv6Kind";
  static constexpr const auto& names = kDhcpv6KindNames;
};

template <>
struct Schema<Dhcpv6Message> {
  using T = Dhcpv6Message;
  static constexpr std::string_view name = "Dhcpv6Message";
  // Absence takes two forms here. The server, address, domain and status are std::optional and may
  // be none, while dns is a list and Required, so "no servers" is an empty list.
  static constexpr auto fields =
      std::make_tuple(field("kind", &T::kind, Required), field("xid", &T::xid, Required),
                      field("client", &T::client, Required), field("server", &T::server, Optional),
                      field("wants_address", &T::wants_address, Required),
                      field("address", &T::address, Optional), field("dns", &T::dns, Required),
                      field("domain", &T::domain, Optional), field("status", &T::status, Optional));
};

// ---- RIP ----

template <>
struct Schema<RipEntry> {
  using T = RipEntry;
  static constexpr std::string_view name = "RipEntry";
  // A version 1 route has no mask, which is saved as none and not as an all-zero mask, so the two
  // remain distinct when read back.
  static constexpr auto fields =
      std::make_tuple(field("net", &T::net, Required), field("mask", &T::mask, Optional),
                      field("next_hop", &T::next_hop, Required), field("metric", &T::metric, Required));
};

template <>
struct Schema<RipMessage> {
  using T = RipMessage;
  static constexpr std::string_view name = "RipMessage";
  // The entries are saved in list order, each through the RipEntry table; a message without routes
  // has an empty list, as the field is Required.
  static constexpr auto fields =
      std::make_tuple(field("response", &T::response, Required), field("version", &T::version, Required),
                      field("entries", &T::entries, Required));
};

}  // namespace qmx::rec
