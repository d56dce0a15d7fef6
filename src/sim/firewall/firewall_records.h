// What the firewall appliance's command line configures: network objects
// with their NAT rules, access-list bindings, the DHCP server's ranges and
// the inspection switches, plus the connection table its forwarding keeps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"
#include "sim/firewall/fw_conn_index.h"

namespace qmx {

// "nat (<real>,<mapped>) dynamic interface".
struct ObjNatDynamicInterface {
  friend bool operator==(const ObjNatDynamicInterface&, const ObjNatDynamicInterface&) = default;
};
// "nat (<real>,<mapped>) static <ip>".
struct ObjNatStatic {
  Ipv4Addr addr;

  friend bool operator==(const ObjNatStatic&, const ObjNatStatic&) = default;
};

// The kind of a network object's NAT rule.
using ObjNat = std::variant<ObjNatDynamicInterface, ObjNatStatic>;
inline constexpr std::array<std::string_view, 2> kObjNatNames{"DynamicInterface", "Static"};
constexpr const auto& variant_names(const ObjNat&) { return kObjNatNames; }

// An object's NAT rule as saved: the interface written before the comma,
// the one written after it (each a `nameif` or "any"), and the kind.
using ObjectNatRule = std::tuple<std::string, std::string, ObjNat>;

// "object network <name>". Prefix length 32 in `net` is a host object, any
// other length a subnet object.
struct NetObject {
  std::string name;
  std::optional<Ipv4Cidr> net;
  std::optional<ObjectNatRule> nat;

  friend bool operator==(const NetObject&, const NetObject&) = default;
};

// "access-group <acl> in interface <nameif>".
struct AccessGroup {
  std::string acl;
  std::string nameif;

  friend bool operator==(const AccessGroup&, const AccessGroup&) = default;
};

// The DHCP server's range on one interface; `end` is inclusive.
struct Dhcpd {
  std::string nameif;
  Ipv4Addr start;
  Ipv4Addr end;
  bool enabled = false;

  friend bool operator==(const Dhcpd&, const Dhcpd&) = default;
};

// The transport a tracked connection belongs to.
enum class FwProtocol : uint8_t { Icmp, Tcp, Udp };

// One connection the appliance has let through, so that its replies pass.
// For an ICMP echo both ports hold the echo identifier.
struct FwConnection {
  std::string ingress;
  std::string egress;
  // Simulated time in microseconds the connection was last seen.
  uint64_t last_seen = 0;
  Ipv4Addr src;
  uint16_t src_port = 0;
  Ipv4Addr dst;
  uint16_t dst_port = 0;
  FwProtocol protocol = FwProtocol::Icmp;

  friend bool operator==(const FwConnection&, const FwConnection&) = default;
};

// A device's firewall-appliance configuration (`Device.firewall`). A new
// device, and one saved without it, holds this record's default: empty.
struct FirewallConfig {
  std::vector<NetObject> objects;
  std::vector<AccessGroup> access_groups;
  bool inspect_icmp = false;
  bool same_security = false;
  std::vector<Dhcpd> dhcpd;
  std::optional<Ipv4Addr> dhcpd_dns;

  // runtime, not saved
  std::vector<FwConnection> connections;
  FwConnIndex conn_index;  // lookups into `connections`

  friend bool operator==(const FirewallConfig&, const FirewallConfig&) = default;
};

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::ObjNat> {
  static constexpr std::string_view name = "ObjNat";
  static constexpr auto variants = std::make_tuple(
      rec::unit_variant(kObjNatNames[0]), rec::newtype_variant(kObjNatNames[1], &ObjNatStatic::addr));
};

template <>
struct qmx::rec::Schema<qmx::NetObject> {
  using T = qmx::NetObject;
  static constexpr std::string_view name = "NetObject";
  static constexpr auto fields =
      std::make_tuple(rec::field("name", &T::name, rec::Required), rec::field("net", &T::net, rec::Optional),
                      rec::field("nat", &T::nat, rec::Optional));
};

template <>
struct qmx::rec::Schema<qmx::AccessGroup> {
  using T = qmx::AccessGroup;
  static constexpr std::string_view name = "AccessGroup";
  static constexpr auto fields = std::make_tuple(rec::field("acl", &T::acl, rec::Required),
                                                 rec::field("nameif", &T::nameif, rec::Required));
};

template <>
struct qmx::rec::Schema<qmx::Dhcpd> {
  using T = qmx::Dhcpd;
  static constexpr std::string_view name = "Dhcpd";
  static constexpr auto fields = std::make_tuple(
      rec::field("nameif", &T::nameif, rec::Required), rec::field("start", &T::start, rec::Required),
      rec::field("end", &T::end, rec::Required), rec::field("enabled", &T::enabled, rec::Required));
};

// The connection table is the forwarding code's own: never saved, empty after a read.
template <>
struct qmx::rec::Schema<qmx::FirewallConfig> {
  using T = qmx::FirewallConfig;
  static constexpr std::string_view name = "FirewallConfig";
  static constexpr auto fields = std::make_tuple(
      rec::field("objects", &T::objects, rec::Required),
      rec::field("access_groups", &T::access_groups, rec::Required),
      rec::field("inspect_icmp", &T::inspect_icmp, rec::Required),
      rec::field("same_security", &T::same_security, rec::Required),
      rec::field("dhcpd", &T::dhcpd, rec::Required), rec::field("dhcpd_dns", &T::dhcpd_dns, rec::Optional));
};

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::FirewallConfig);
