// The personal firewall of an end device at work: the summary of an
// arriving packet it judges, the reply check against what the device sent,
// the first matching rule, the trace lines, and the text forms of rules and
// port ranges the desktop's firewall settings share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "base/result.h"
#include "pdu/ipv4.h"
#include "pdu/ipv6.h"
#include "sim/firewall/host_firewall_records.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

enum class IpFamily : uint8_t { V4, V6 };

// What an arriving packet would have to match among the device's recent
// outgoing traffic to count as a reply.
struct FwReplyKey {
  uint8_t protocol = 0;
  SentRemote remote;  // the address the device sent to
  uint16_t local_value = 0;
  uint16_t remote_value = 0;
};

// An arriving packet as the firewall sees it.
struct FwPacket {
  FwProto cls = FwProto::Ip;  // Ip for payloads only an Ip rule matches
  std::variant<Ipv4Addr, Ipv6Addr> src;
  std::optional<std::pair<uint16_t, uint16_t>> ports;  // (source, destination), TCP and UDP only
  std::optional<FwReplyKey> reply;
};

FwPacket fw_packet_of(const Ipv4Packet& packet);
FwPacket fw_packet_of(const Ipv6Packet& packet);

// The inbound check of one family: true lets the packet on to local
// delivery; false means it was dropped (the caller sends nothing back).
// Writes its layer-3 notes under "Firewall" or "IPv6 firewall".
bool host_firewall_allows(World& world, DeviceKey dev, const FwPacket& packet, IpFamily family);

// What a host remembers of an IPv6 packet it sends (TCP, UDP, echo
// requests), for record_sent_traffic; the IPv4 form is beside forwarding.
std::optional<SentTraffic> sent_traffic_of(const Ipv6Packet& packet, uint64_t now);

// "Any", "80" or "1024-65535".
std::string format_port_range(const std::optional<PortRange>& range);
// Empty or "any" (any case) is any port; "80"; "1024-65535". An error names
// the text: Invalid port "90-80" (use a number, ...).
Result<std::optional<PortRange>> parse_port_range(std::string_view text);

}  // namespace qmx
