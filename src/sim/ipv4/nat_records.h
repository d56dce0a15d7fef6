// Network address translation of one IP stack: static address and port
// translations, address pools and dynamic source rules, with the running
// translation table beside them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"
#include "sim/devices/ifname.h"
#include "sim/ipv4/nat_index.h"

namespace qmx {

// The NAT role of a layer-3 interface ("ip nat inside" / "ip nat outside").
enum class NatRole { None, Inside, Outside };
inline constexpr std::array<std::string_view, 3> kNatRoleNames{"None", "Inside", "Outside"};

// The protocol of a static port translation or a translation row; `None`
// marks an address-only translation, which matches every protocol and port.
enum class NatProto { Icmp, Tcp, Udp, None };
inline constexpr std::array<std::string_view, 4> kNatProtoNames{"Icmp", "Tcp", "Udp", "None"};

namespace nat_target {
struct Pool {
  std::string name;
  friend bool operator==(const Pool&, const Pool&) = default;
};
struct Interface {
  IfName iface;
  friend bool operator==(const Interface&, const Interface&) = default;
};
}  // namespace nat_target

// Where a dynamic rule takes its global addresses from.
using NatTarget = std::variant<nat_target::Pool, nat_target::Interface>;
inline constexpr std::array<std::string_view, 2> kNatTargetNames{"Pool", "Interface"};
static_assert(std::variant_size_v<NatTarget> == kNatTargetNames.size());

// "ip nat inside source list <acl> pool <name> [overload]" or
// "... interface <if> overload".
struct NatRule {
  std::string acl;  // list name or number, as text
  NatTarget target;
  bool overload = false;
  friend bool operator==(const NatRule&, const NatRule&) = default;
};

using AddrPort = std::pair<Ipv4Addr, uint16_t>;

// "ip nat inside source static tcp|udp <ip> <port> <ip> <port>".
struct StaticPort {
  NatProto proto = NatProto::Icmp;
  AddrPort local;   // inside local
  AddrPort global;  // inside global
  friend bool operator==(const StaticPort&, const StaticPort&) = default;
};

// "ip nat pool <name> <start> <end> netmask <mask>"; the mask is shown, not
// used to allocate.
struct NatPool {
  std::string name;
  Ipv4Addr start;
  Ipv4Addr end;
  Ipv4Addr mask;
  friend bool operator==(const NatPool&, const NatPool&) = default;
};

// One row of the translation table ("show ip nat translations").
struct NatTranslation {
  Ipv4Addr inside_local;
  uint16_t inside_local_port = 0;
  Ipv4Addr inside_global;
  uint16_t inside_global_port = 0;
  Ipv4Addr outside;  // outside local and global are the same
  uint16_t outside_port = 0;
  NatProto proto = NatProto::None;
  bool configured = false;  // a row made from the static configuration
  friend bool operator==(const NatTranslation&, const NatTranslation&) = default;
};

struct NatConfig {
  std::vector<std::pair<Ipv4Addr, Ipv4Addr>> statics;  // (inside local, inside global)
  std::vector<StaticPort> static_ports;
  std::vector<NatPool> pools;
  std::vector<NatRule> rules;  // configuration order
  // runtime, not saved: dynamic translations and the hit and miss counts of
  // "show ip nat statistics"; a loaded config starts empty with both at 0.
  std::vector<NatTranslation> translations;
  uint64_t hit_count = 0;
  uint64_t miss_count = 0;
  NatIndex index;  // runtime: lookups into `translations`
  friend bool operator==(const NatConfig&, const NatConfig&) = default;
};

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<NatRole> {
  static constexpr std::string_view name = "NatRole";
  static constexpr const auto& names = kNatRoleNames;
};

template <>
struct Schema<NatProto> {
  static constexpr std::string_view name = "NatProto";
  static constexpr const auto& names = kNatProtoNames;
};

template <>
struct Schema<NatTarget> {
  static constexpr std::string_view name = "NatTarget";
  static constexpr auto variants =
      std::make_tuple(newtype_variant(kNatTargetNames[0], &nat_target::Pool::name),
                      newtype_variant(kNatTargetNames[1], &nat_target::Interface::iface));
};

template <>
struct Schema<NatRule> {
  using T = NatRule;
  static constexpr std::string_view name = "NatRule";
  static constexpr auto fields =
      std::make_tuple(field("acl", &T::acl, Required), field("target", &T::target, Required),
                      field("overload", &T::overload, Required));
};

template <>
struct Schema<StaticPort> {
  using T = StaticPort;
  static constexpr std::string_view name = "StaticPort";
  static constexpr auto fields =
      std::make_tuple(field("proto", &T::proto, Required), field("local", &T::local, Required),
                      field("global", &T::global, Required));
};

template <>
struct Schema<NatPool> {
  using T = NatPool;
  static constexpr std::string_view name = "NatPool";
  static constexpr auto fields =
      std::make_tuple(field("name", &T::name, Required), field("start", &T::start, Required),
                      field("end", &T::end, Required), field("mask", &T::mask, Required));
};

// The translation table and its counters are not saved: a load starts them
// empty.
template <>
struct Schema<NatConfig> {
  using T = NatConfig;
  static constexpr std::string_view name = "NatConfig";
  static constexpr auto fields = std::make_tuple(
      field("statics", &T::statics, Required), field("static_ports", &T::static_ports, Defaulted),
      field("pools", &T::pools, Required), field("rules", &T::rules, Required));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::NatConfig);
QMX_RECORD_EXTERN(qmx::NatRule);
QMX_RECORD_EXTERN(qmx::StaticPort);
