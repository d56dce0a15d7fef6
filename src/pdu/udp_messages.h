// The application messages a UDP datagram carries: DHCP, DNS, RADIUS,
// CAPWAP, HSRP, NTP, syslog, TFTP, DHCPv6 and RIP. Field order is the saved
// declaration order of each record.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pdu/addr.h"
#include "pdu/file.h"

namespace qmx {

// ---- DHCP ----------------------------------------------------------------

enum class DhcpOp : uint8_t { Discover, Offer, Request, Ack, Nak, Release };
// Names are found by position: the enumerators have no explicit values, so Discover is 0 and
// Release is 5. Insert a new operation at the same place in both lists and raise the array size.
// Too many names fail to compile, but too few leave empty names at the end without an error.
inline constexpr std::array<std::string_view, 6> kDhcpOpNames{"Discover", "Offer", "Request",
                                                              "Ack",      "Nak",   "Release"};
// The argument's value is ignored; its type alone selects the overload, so generic code can ask
// for the names of any enum that has one. It returns a reference to the constant array, not a
// copy.
constexpr const auto& enum_names(DhcpOp) { return kDhcpOpNames; }

// One record serves all six operations, so which fields mean something depends on op. A
// default-constructed message is a Discover with every option absent.
struct DhcpMessage {
  DhcpOp op = DhcpOp::Discover;
  // Transaction number by which a DHCP client matches replies to its own request.
  uint32_t xid = 0;
  MacAddr client_mac{};
  // This address and the two below are plain values and cannot be absent, unlike the optional ones
  // further down; left alone they hold a default-constructed address.
  Ipv4Addr ciaddr{};
  Ipv4Addr yiaddr{};  // the address given to the client
  Ipv4Addr giaddr{};  // the relay address
  std::optional<Ipv4Addr> server_id{};
  std::optional<Ipv4Addr> requested_ip{};
  std::optional<Ipv4Addr> mask{};
  std::optional<Ipv4Addr> router{};
  // Holds a single server, so a lease can hand out one DNS address at most; Dhcpv6Message has a
  // list instead.
  std::optional<Ipv4Addr> dns{};
  std::optional<std::string> domain{};
  std::optional<uint32_t> lease_secs{};
  std::optional<Ipv4Addr> wlc{};  // wireless LAN controller handed out with the lease

  bool operator==(const DhcpMessage&) const = default;
};

// ---- DNS -----------------------------------------------------------------

enum class DnsRcode : uint8_t { NoError, NameError };
inline constexpr std::array<std::string_view, 2> kDnsRcodeNames{"NoError", "NameError"};
constexpr const auto& enum_names(DnsRcode) { return kDnsRcodeNames; }

// Query and reply share this record, and response tells them apart. A failed lookup is expressed
// by NameError in rcode; a query carries the default NoError, which says nothing about the name
// yet.
struct DnsMessage {
  uint16_t id = 0;
  std::string name{};
  bool response = false;
  // At most one IPv4 address; none in a message that brings no address.
  std::optional<Ipv4Addr> answer{};
  DnsRcode rcode = DnsRcode::NoError;

  bool operator==(const DnsMessage&) const = default;
};

// ---- RADIUS --------------------------------------------------------------

enum class RadiusCode : uint8_t { AccessRequest, AccessAccept, AccessReject };
inline constexpr std::array<std::string_view, 3> kRadiusCodeNames{"AccessRequest", "AccessAccept",
                                                                  "AccessReject"};
constexpr const auto& enum_names(RadiusCode) { return kRadiusCodeNames; }

// Requests and both kinds of answer use the same record, told apart by code.
struct RadiusMessage {
  RadiusCode code = RadiusCode::AccessRequest;
  // Eight bits, as in the protocol, so the numbers repeat after 256 requests.
  uint8_t id = 0;
  std::string user{};
  std::string password{};
  std::string secret{};  // the shared secret of the client that sent the request
  MacAddr calling_station{};

  bool operator==(const RadiusMessage&) const = default;
};

// ---- Wireless LANs and CAPWAP ----------------------------------------------

enum class WlanSecurity : uint8_t { Open, Wpa2Psk, Wpa2Enterprise };
inline constexpr std::array<std::string_view, 3> kWlanSecurityNames{"Open", "Wpa2Psk", "Wpa2Enterprise"};
constexpr const auto& enum_names(WlanSecurity) { return kWlanSecurityNames; }

// All fields exist whatever the security setting, and the type does not tie them together: the
// passphrase matters to Wpa2Psk, the RADIUS address and secret to Wpa2Enterprise. The defaults
// describe an open network.
struct Wlan {
  std::string ssid{};
  WlanSecurity security = WlanSecurity::Open;
  std::string passphrase{};
  std::optional<Ipv4Addr> radius{};
  std::string radius_secret{};

  bool operator==(const Wlan&) const = default;
};

// Carries nothing but its type. The comparison is still needed, because comparing two
// CapwapMessage values requires one for every alternative; two of these are always equal.
struct CapwapDiscoveryRequest {
  bool operator==(const CapwapDiscoveryRequest&) const = default;
};
struct CapwapDiscoveryResponse {
  std::string name{};
  bool operator==(const CapwapDiscoveryResponse&) const = default;
};
struct CapwapJoinRequest {
  std::string ap_name{};
  MacAddr mac{};
  bool operator==(const CapwapJoinRequest&) const = default;
};
struct CapwapJoinResponse {
  std::string name{};
  // Compared element by element, so the same networks in another order make a different message.
  std::vector<Wlan> wlans{};
  bool operator==(const CapwapJoinResponse&) const = default;
};
struct CapwapEchoRequest {
  bool operator==(const CapwapEchoRequest&) const = default;
};
struct CapwapEchoResponse {
  // The same list as in the join response, so an echo can bring an access point the current
  // networks without a new join.
  std::vector<Wlan> wlans{};
  bool operator==(const CapwapEchoResponse&) const = default;
};

using CapwapMessage = std::variant<CapwapDiscoveryRequest, CapwapDiscoveryResponse, CapwapJoinRequest,
                                   CapwapJoinResponse, CapwapEchoRequest, CapwapEchoResponse>;
// Follows the order of the alternatives in CapwapMessage, as the titles below do: index 2 is
// JoinRequest in all three.
inline constexpr std::array<std::string_view, 6> kCapwapMessageNames{
    "DiscoveryRequest", "DiscoveryResponse", "JoinRequest", "JoinResponse", "EchoRequest", "EchoResponse"};
constexpr const auto& variant_names(const CapwapMessage&) { return kCapwapMessageNames; }
// The message names shown in event summaries and the inspector.
inline constexpr std::array<std::string_view, 6> kCapwapMessageTitles{
    "Discovery Request", "Discovery Response", "Join Request",
    "Join Response",     "Echo Request",       "Echo Response"};

// ---- HSRP ----------------------------------------------------------------

enum class HsrpOp : uint8_t { Hello, Coup, Resign };
inline constexpr std::array<std::string_view, 3> kHsrpOpNames{"Hello", "Coup", "Resign"};
constexpr const auto& enum_names(HsrpOp) { return kHsrpOpNames; }

// The values 0 to 4 are only positions in the name table. They are not the HSRP wire codes, in
// which Active is 16.
enum class HsrpState : uint8_t { Init, Listen, Speak, Standby, Active };
inline constexpr std::array<std::string_view, 5> kHsrpStateNames{"Init", "Listen", "Speak", "Standby",
                                                                 "Active"};
constexpr const auto& enum_names(HsrpState) { return kHsrpStateNames; }

// Version starts at 0, which is no HSRP version, so a sender has to fill it in, as it does the
// timers and the priority.
struct HsrpMessage {
  uint8_t version = 0;
  HsrpOp op = HsrpOp::Hello;
  HsrpState state = HsrpState::Init;
  uint16_t hello = 0;  // seconds
  uint16_t hold = 0;   // seconds
  uint8_t priority = 0;
  // Sixteen bits because version 2 groups go up to 4095; version 1 groups would fit in eight.
  uint16_t group = 0;
  Ipv4Addr vip{};

  bool operator==(const HsrpMessage&) const = default;
};

// ---- NTP and syslog ------------------------------------------------------

enum class NtpMode : uint8_t { Client, Server };
inline constexpr std::array<std::string_view, 2> kNtpModeNames{"Client", "Server"};
constexpr const auto& enum_names(NtpMode) { return kNtpModeNames; }

struct NtpMessage {
  NtpMode mode = NtpMode::Client;
  // Distance from the reference clock; a server that follows a stratum 2 source is itself stratum
  // 3.
  uint8_t stratum = 0;
  Ipv4Addr reference{};
  // Signed 64 bits: 32 bits of milliseconds would overflow in under fifty days. The default 0 is
  // the start of 1970, not "unset".
  int64_t transmit_ms = 0;  // the sender's clock, Unix time in milliseconds

  bool operator==(const NtpMessage&) const = default;
};

struct SyslogMessage {
  // In syslog a lower number is more severe: 0 is an emergency and 7 is debugging. The default is
  // therefore the most severe level, so set it explicitly.
  uint8_t severity = 0;
  std::string text{};

  bool operator==(const SyslogMessage&) const = default;
};

// ---- TFTP ----------------------------------------------------------------

struct TftpReadRequest {
  std::string name{};
  bool operator==(const TftpReadRequest&) const = default;
};
// The request already holds the file record, and neither it nor TftpData has a block number: a
// transfer is modelled as whole files, not as numbered blocks.
struct TftpWriteRequest {
  FileData file{};
  bool operator==(const TftpWriteRequest&) const = default;
};
struct TftpData {
  FileData file{};
  bool operator==(const TftpData&) const = default;
};
// Acknowledges by file name, since there is no block number to refer to.
struct TftpAck {
  std::string name{};
  bool operator==(const TftpAck&) const = default;
};
struct TftpError {
  std::string message{};
  bool operator==(const TftpError&) const = default;
};

using TftpMessage = std::variant<TftpReadRequest, TftpWriteRequest, TftpData, TftpAck, TftpError>;
inline constexpr std::array<std::string_view, 5> kTftpMessageNames{"ReadRequest", "WriteRequest", "Data",
                                                                   "Ack", "Error"};
constexpr const auto& variant_names(const TftpMessage&) { return kTftpMessageNames; }
// The operation names shown in event summaries and the inspector.
inline constexpr std::array<std::string_view, 5> kTftpMessageTitles{"Read Request", "Write Request", "Data",
                                                                    "Acknowledgement", "Error"};

// ---- DHCPv6 --------------------------------------------------------------

enum class Dhcpv6Kind : uint8_t { Solicit, Advertise, Request, Reply, InformationRequest };
inline constexpr std::array<std::string_view, 5> kDhcpv6KindNames{"Solicit", "Advertise", "Request", "Reply",
                                                                  "InformationRequest"};
constexpr const auto& enum_names(Dhcpv6Kind) { return kDhcpv6KindNames; }
// The message type names shown in event summaries and the inspector.
inline constexpr std::array<std::string_view, 5> kDhcpv6KindTitles{"SOLICIT", "ADVERTISE", "REQUEST", "REPLY",
                                                                   "INFORMATION-REQUEST"};

// Serves all five kinds, with kind selecting which fields matter. The server and the address are
// optional, so a message can leave them open.
struct Dhcpv6Message {
  Dhcpv6Kind kind = Dhcpv6Kind::Solicit;
  uint32_t xid = 0;  // only the low 24 bits are used
  MacAddr client{};  // the client's DUID, six bytes
  std::optional<MacAddr> server{};
  bool wants_address = false;
  std::optional<Ipv6Cidr> address{};
  // An empty list means that no server is given; there is no separate absent state.
  std::vector<Ipv6Addr> dns{};
  std::optional<std::string> domain{};
  std::optional<std::string> status{};

  bool operator==(const Dhcpv6Message&) const = default;
};

// ---- RIP -----------------------------------------------------------------

struct RipEntry {
  Ipv4Addr net{};
  std::optional<Ipv4Addr> mask{};  // none in version 1 entries
  Ipv4Addr next_hop{};
  uint8_t metric = 0;  // hop count; 16 means unreachable

  bool operator==(const RipEntry&) const = default;
};

// Requests and responses share the record. The entries compare in order, so the same routes listed
// differently are not equal.
struct RipMessage {
  bool response = false;
  uint8_t version = 0;
  std::vector<RipEntry> entries{};

  bool operator==(const RipMessage&) const = default;
};

}  // namespace qmx

// The saved form of these messages.
#include "pdu/udp_messages_record.h"
