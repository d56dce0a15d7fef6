// IPv4 routes of an IP stack: configured static routes and the entries of
// the routing table with their origin.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"
#include "sim/devices/ifname.h"

namespace qmx {

// "ip route ...". Unlike the table's routes it names its interface by name,
// so it survives interfaces being added or removed.
struct StaticRoute {
  Ipv4Cidr net;
  std::optional<Ipv4Addr> next_hop;
  std::optional<IfName> iface;
  uint8_t ad = 0;
  friend bool operator==(const StaticRoute&, const StaticRoute&) = default;
};

namespace route_source {
struct Connected {
  friend bool operator==(const Connected&, const Connected&) = default;
};
struct Local {
  friend bool operator==(const Local&, const Local&) = default;
};
struct Static {
  friend bool operator==(const Static&, const Static&) = default;
};
struct Ospf {
  bool external = false;
  bool inter_area = false;
  friend bool operator==(const Ospf&, const Ospf&) = default;
};
struct Rip {
  friend bool operator==(const Rip&, const Rip&) = default;
};
struct Eigrp {
  bool external = false;
  friend bool operator==(const Eigrp&, const Eigrp&) = default;
};
// The default route made from the stack's default gateway.
struct Gateway {
  friend bool operator==(const Gateway&, const Gateway&) = default;
};
}  // namespace route_source

// Two sources are equal only when the variant and all its flags are.
using RouteSource =
    std::variant<route_source::Connected, route_source::Local, route_source::Static, route_source::Ospf,
                 route_source::Rip, route_source::Eigrp, route_source::Gateway>;
inline constexpr std::array<std::string_view, 7> kRouteSourceNames{"Connected", "Local", "Static", "Ospf",
                                                                   "Rip",       "Eigrp", "Gateway"};
static_assert(std::variant_size_v<RouteSource> == kRouteSourceNames.size());

// One entry of the routing table.
struct Route {
  RouteSource source;
  Ipv4Cidr net;
  uint8_t ad = 0;
  uint32_t metric = 0;
  std::optional<Ipv4Addr> next_hop;
  // Position in the stack's `ifaces`. A loaded route may name a position past
  // the end; users of the table must skip such a route, not fail on it.
  std::optional<std::size_t> iface;
  uint64_t updated = 0;  // simulated microseconds; the age is the clock minus this
  friend bool operator==(const Route&, const Route&) = default;
};

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<StaticRoute> {
  using T = StaticRoute;
  static constexpr std::string_view name = "StaticRoute";
  static constexpr auto fields =
      std::make_tuple(field("net", &T::net, Required), field("next_hop", &T::next_hop, Optional),
                      field("iface", &T::iface, Optional), field("ad", &T::ad, Required));
};

template <>
struct Schema<route_source::Ospf> {
  using T = route_source::Ospf;
  static constexpr auto fields = std::make_tuple(field("external", &T::external, Required),
                                                 field("inter_area", &T::inter_area, Defaulted));
};

template <>
struct Schema<route_source::Eigrp> {
  static constexpr auto fields = std::make_tuple(field("external", &route_source::Eigrp::external, Required));
};

template <>
struct Schema<RouteSource> {
  static constexpr std::string_view name = "RouteSource";
  static constexpr auto variants =
      std::make_tuple(unit_variant(kRouteSourceNames[0]), unit_variant(kRouteSourceNames[1]),
                      unit_variant(kRouteSourceNames[2]), struct_variant(kRouteSourceNames[3]),
                      unit_variant(kRouteSourceNames[4]), struct_variant(kRouteSourceNames[5]),
                      unit_variant(kRouteSourceNames[6]));
};

template <>
struct Schema<Route> {
  using T = Route;
  static constexpr std::string_view name = "Route";
  static constexpr auto fields = std::make_tuple(
      field("source", &T::source, Required), field("net", &T::net, Required), field("ad", &T::ad, Required),
      field("metric", &T::metric, Required), field("next_hop", &T::next_hop, Optional),
      as_index(field("iface", &T::iface, Optional)), field("updated", &T::updated, Defaulted));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::Route);
QMX_RECORD_EXTERN(qmx::RouteSource);
QMX_RECORD_EXTERN(qmx::StaticRoute);
