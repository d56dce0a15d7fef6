// One layer-3 interface of an IP stack. Routes, ARP entries and waiting
// packets name an interface by its position in the stack's `ifaces`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"
#include "sim/routing/eigrp/eigrp_records.h"
#include "sim/routing/hsrp/hsrp_records.h"
#include "sim/devices/ifname.h"
#include "sim/ipv6/ipv6_records.h"
#include "sim/ipv4/nat_records.h"
#include "sim/routing/ospf6/ospf6_records.h"
#include "sim/routing/ospf/ospf_records.h"

namespace qmx {

namespace bind {
// A routed physical port: the port's state is the interface's state.
struct Port {
  std::size_t port = 0;  // position in the device's ports
  friend bool operator==(const Port&, const Port&) = default;
};
// A sub-interface of a port. Its frames carry an 802.1Q tag with `vlan`
// unless `native` is set; without a `vlan` ("encapsulation") it never comes up.
struct Sub {
  std::size_t port = 0;
  std::optional<uint16_t> vlan;
  bool native = false;
  friend bool operator==(const Sub&, const Sub&) = default;
};
// A VLAN interface of a switch.
struct Svi {
  uint16_t vlan = 0;
  friend bool operator==(const Svi&, const Svi&) = default;
};
struct Loopback {
  friend bool operator==(const Loopback&, const Loopback&) = default;
};
}  // namespace bind

// What carries a layer-3 interface.
using Bind = std::variant<bind::Port, bind::Sub, bind::Svi, bind::Loopback>;
inline constexpr std::array<std::string_view, 4> kBindNames{"Port", "Sub", "Svi", "Loopback"};
static_assert(std::variant_size_v<Bind> == kBindNames.size());

struct L3If {
  IfName name;
  Bind bind;
  MacAddr mac;  // source of its frames and the unicast destination it accepts
  std::optional<Ipv4Cidr> v4;
  bool dhcp = false;  // the address comes from the DHCP client
  // The interface's own state. For a routed port the port's state rules and
  // this one is not consulted.
  bool admin_up = false;
  std::string description;
  std::vector<Ipv4Addr> helpers;  // DHCP relay destinations, in order
  std::optional<std::string> acl_in;
  std::optional<std::string> acl_out;
  NatRole nat = NatRole::None;
  V6If v6;
  OspfIf ospf;
  EigrpIf eigrp;  // its optional `delay` is in tens of microseconds
  Ospf6If ospf6;
  std::optional<uint32_t> bandwidth_kbps;  // none: derived from what carries it
  std::optional<std::string> nameif;       // firewall appliance interface name
  uint8_t security_level = 0;              // firewall appliance security level
  HsrpIf hsrp;
  friend bool operator==(const L3If&, const L3If&) = default;
};

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<bind::Sub> {
  using T = bind::Sub;
  static constexpr auto fields =
      std::make_tuple(as_index(field("port", &T::port, Required)), field("vlan", &T::vlan, Optional),
                      field("native", &T::native, Required));
};

template <>
struct Schema<Bind> {
  static constexpr std::string_view name = "Bind";
  static constexpr auto variants =
      std::make_tuple(index_newtype_variant(kBindNames[0], &bind::Port::port), struct_variant(kBindNames[1]),
                      newtype_variant(kBindNames[2], &bind::Svi::vlan), unit_variant(kBindNames[3]));
};

// EIGRP, OSPFv3, the firewall fields and HSRP may be absent and take their
// defaults; `bandwidth_kbps` between them may not, so an array form needs at
// least 16 elements.
template <>
struct Schema<L3If> {
  using T = L3If;
  static constexpr std::string_view name = "L3If";
  static constexpr auto fields = std::make_tuple(
      field("name", &T::name, Required), field("bind", &T::bind, Required), field("mac", &T::mac, Required),
      field("v4", &T::v4, Optional), field("dhcp", &T::dhcp, Required),
      field("admin_up", &T::admin_up, Required), field("description", &T::description, Required),
      field("helpers", &T::helpers, Required), field("acl_in", &T::acl_in, Optional),
      field("acl_out", &T::acl_out, Optional), field("nat", &T::nat, Required), field("v6", &T::v6, Required),
      field("ospf", &T::ospf, Required), field("eigrp", &T::eigrp, Defaulted),
      field("ospf6", &T::ospf6, Defaulted), field("bandwidth_kbps", &T::bandwidth_kbps, Optional),
      field("nameif", &T::nameif, Defaulted), field("security_level", &T::security_level, Defaulted),
      field("hsrp", &T::hsrp, Defaulted));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::L3If);
QMX_RECORD_EXTERN(qmx::Bind);
