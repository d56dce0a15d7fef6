// One entry of a device's IPv6 routing table. The table is computed on
// demand and never stored; the OSPFv3 engine hands its routes over in this
// form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "pdu/addr.h"

namespace qmx {

namespace route6 {
struct Connected {
  friend bool operator==(const Connected&, const Connected&) = default;
};
struct Local {
  friend bool operator==(const Local&, const Local&) = default;
};
struct Static {
  friend bool operator==(const Static&, const Static&) = default;
};
// A host's default route, through its configured gateway or learned router.
struct Gateway {
  friend bool operator==(const Gateway&, const Gateway&) = default;
};
struct Ospf {
  bool inter_area = false;
  bool external = false;
  friend bool operator==(const Ospf&, const Ospf&) = default;
};
}  // namespace route6

using Route6Source = std::variant<route6::Connected, route6::Local, route6::Static, route6::Gateway, route6::Ospf>;
inline constexpr std::array<std::string_view, 5> kRoute6SourceNames{"Connected", "Local", "Static", "Gateway",
                                                                    "Ospf"};
constexpr const auto& variant_names(const Route6Source&) { return kRoute6SourceNames; }

struct Route6 {
  // Position in IpStack::ifaces; none for a discard route or a route that is
  // resolved through its next hop.
  std::optional<std::size_t> iface;
  uint32_t metric = 0;
  Route6Source source;
  std::optional<Ipv6Addr> next_hop;
  // Masked to `len`, except for a Local route, which holds the full address.
  Ipv6Addr prefix;
  uint8_t len = 0;
  uint8_t ad = 0;

  friend bool operator==(const Route6&, const Route6&) = default;
};

}  // namespace qmx
