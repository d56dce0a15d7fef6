// The host firewall of an end device: an IPv4 and an IPv6 switch, each with
// its ordered rules, and the memory of recently sent traffic whose replies
// are let in whatever the rules say.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"

namespace qmx {

// An inclusive port range; a single port has `hi` == `lo`. A loaded range may
// have `lo` above `hi`, which matches no port.
struct PortRange {
  uint16_t lo = 0;
  uint16_t hi = 0;
  friend bool operator==(const PortRange&, const PortRange&) = default;
};

struct FwPacket;

enum class FwAction { Allow, Deny };
inline constexpr std::array<std::string_view, 2> kFwActionNames{"Allow", "Deny"};

enum class FwProto { Ip, Icmp, Tcp, Udp };
inline constexpr std::array<std::string_view, 4> kFwProtoNames{"Ip", "Icmp", "Tcp", "Udp"};

// One IPv4 rule. Only `Tcp` and `Udp` rules test the ports; none means any.
struct FwRule {
  FwAction action = FwAction::Allow;
  FwProto proto = FwProto::Ip;
  Ipv4Addr remote;    // the source of an arriving packet
  Ipv4Addr wildcard;  // bits set here are not compared
  std::optional<PortRange> remote_port;
  std::optional<PortRange> local_port;

  bool matches(const FwPacket& packet) const;
  // "Allow TCP from 192.168.1.0 0.0.0.255, remote port Any, local port 80".
  std::string to_text() const;
  friend bool operator==(const FwRule&, const FwRule&) = default;
};

struct Fw6Rule {
  FwAction action = FwAction::Allow;
  FwProto proto = FwProto::Ip;
  Ipv6Cidr remote;  // the prefix the source must fall in
  std::optional<PortRange> remote_port;
  std::optional<PortRange> local_port;

  bool matches(const FwPacket& packet) const;
  // "Deny ICMPv6 from ::/0".
  std::string to_text() const;
  friend bool operator==(const Fw6Rule&, const Fw6Rule&) = default;
};

// The far end of a sent packet: none for a broadcast or multicast
// destination, whose replies come from anywhere.
using SentRemote = std::variant<std::monostate, Ipv4Addr, Ipv6Addr>;

// One packet this host sent: TCP and UDP with their ports, ICMP echo requests
// with the echo identifier as `local_port` and 0 as `remote_port`.
struct SentTraffic {
  uint64_t time = 0;  // simulated microseconds
  uint16_t local_port = 0;
  uint16_t remote_port = 0;
  SentRemote remote;
  uint8_t protocol = 0;  // IP protocol number
  friend bool operator==(const SentTraffic&, const SentTraffic&) = default;
};

struct HostFirewall {
  bool on = false;
  std::vector<FwRule> rules;  // first match decides
  bool v6_on = false;
  std::vector<Fw6Rule> v6_rules;
  // runtime, not saved: the last 60 seconds of sent traffic; a loaded
  // firewall starts with none, so no reply gets in for traffic sent before.
  std::vector<SentTraffic> sent_traffic;
  friend bool operator==(const HostFirewall&, const HostFirewall&) = default;
};

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<PortRange> {
  static constexpr std::string_view name = "PortRange";
  static constexpr auto fields =
      std::make_tuple(field("lo", &PortRange::lo, Required), field("hi", &PortRange::hi, Required));
};

template <>
struct Schema<FwAction> {
  static constexpr std::string_view name = "FwAction";
  static constexpr const auto& names = kFwActionNames;
};

template <>
struct Schema<FwProto> {
  static constexpr std::string_view name = "FwProto";
  static constexpr const auto& names = kFwProtoNames;
};

template <>
struct Schema<FwRule> {
  using T = FwRule;
  static constexpr std::string_view name = "FwRule";
  static constexpr auto fields = std::make_tuple(
      field("action", &T::action, Required), field("proto", &T::proto, Required),
      field("remote", &T::remote, Required), field("wildcard", &T::wildcard, Required),
      field("remote_port", &T::remote_port, Optional), field("local_port", &T::local_port, Optional));
};

template <>
struct Schema<Fw6Rule> {
  using T = Fw6Rule;
  static constexpr std::string_view name = "Fw6Rule";
  static constexpr auto fields =
      std::make_tuple(field("action", &T::action, Required), field("proto", &T::proto, Required),
                      field("remote", &T::remote, Required), field("remote_port", &T::remote_port, Optional),
                      field("local_port", &T::local_port, Optional));
};

// The IPv6 switch and rules may be left off; they default to off and empty.
template <>
struct Schema<HostFirewall> {
  using T = HostFirewall;
  static constexpr std::string_view name = "HostFirewall";
  static constexpr auto fields =
      std::make_tuple(field("on", &T::on, Required), field("rules", &T::rules, Required),
                      field("v6_on", &T::v6_on, Defaulted), field("v6_rules", &T::v6_rules, Defaulted));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::HostFirewall);
QMX_RECORD_EXTERN(qmx::FwRule);
QMX_RECORD_EXTERN(qmx::PortRange);
