// The setup of a home wireless router: how its Internet port gets an address,
// its own LAN address, and its DHCP server for the LAN.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"

namespace qmx {

namespace wan_mode {
// "Automatic (DHCP)": the provider gives the address.
struct Dhcp {
  friend bool operator==(const Dhcp&, const Dhcp&) = default;
};
// "Static IP".
struct Static {
  Ipv4Cidr ip;
  Ipv4Addr gateway;
  std::optional<Ipv4Addr> dns;
  friend bool operator==(const Static&, const Static&) = default;
};
}  // namespace wan_mode

using WanMode = std::variant<wan_mode::Dhcp, wan_mode::Static>;
inline constexpr std::array<std::string_view, 2> kWanModeNames{"Dhcp", "Static"};
static_assert(std::variant_size_v<WanMode> == kWanModeNames.size());

// A new record holds the factory settings a new wireless router gets. The
// values are not checked against each other here: applying them to the
// router does that.
struct HomeSettings {
  WanMode wan = wan_mode::Dhcp{};
  Ipv4Cidr lan{Ipv4Addr::from_octets(192, 168, 0, 1), 24};
  bool dhcp_on = true;
  Ipv4Addr dhcp_start = Ipv4Addr::from_octets(192, 168, 0, 100);
  uint32_t dhcp_max = 50;
  friend bool operator==(const HomeSettings&, const HomeSettings&) = default;
};

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<wan_mode::Static> {
  using T = wan_mode::Static;
  static constexpr auto fields =
      std::make_tuple(field("ip", &T::ip, Required), field("gateway", &T::gateway, Required),
                      field("dns", &T::dns, Optional));
};

template <>
struct Schema<WanMode> {
  static constexpr std::string_view name = "WanMode";
  static constexpr auto variants =
      std::make_tuple(unit_variant(kWanModeNames[0]), struct_variant(kWanModeNames[1]));
};

template <>
struct Schema<HomeSettings> {
  using T = HomeSettings;
  static constexpr std::string_view name = "HomeSettings";
  static constexpr auto fields =
      std::make_tuple(field("wan", &T::wan, Required), field("lan", &T::lan, Required),
                      field("dhcp_on", &T::dhcp_on, Required), field("dhcp_start", &T::dhcp_start, Required),
                      field("dhcp_max", &T::dhcp_max, Required));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::HomeSettings);
