// OSPFv3 (OSPF for IPv6) packets and link-state advertisements.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "base/shared_list.h"
#include "base/shared_value.h"
#include "pdu/addr.h"

namespace qmx {

// In key order: Router first, IntraAreaPrefix last.
enum class Ospf3LsaType : uint8_t {
  Router,
  Network,
  InterAreaPrefix,
  InterAreaRouter,
  External,
  IntraAreaPrefix
};
inline constexpr std::array<std::string_view, 6> kOspf3LsaTypeNames{
    "Router", "Network", "InterAreaPrefix", "InterAreaRouter", "External", "IntraAreaPrefix"};
constexpr const auto& enum_names(Ospf3LsaType) { return kOspf3LsaTypeNames; }

struct Ospf3PointToPointLink {
  Ipv4Addr neighbor{};  // router ID
  uint32_t cost = 0;
  bool operator==(const Ospf3PointToPointLink&) const = default;
};
struct Ospf3TransitLink {
  Ipv4Addr dr{};  // router ID of the DR
  uint32_t dr_intf_id = 0;
  uint32_t cost = 0;
  bool operator==(const Ospf3TransitLink&) const = default;
};

using Ospf3RouterLink = std::variant<Ospf3PointToPointLink, Ospf3TransitLink>;
inline constexpr std::array<std::string_view, 2> kOspf3RouterLinkNames{"PointToPoint", "Transit"};
constexpr const auto& variant_names(const Ospf3RouterLink&) { return kOspf3RouterLinkNames; }

struct Ospf3Prefix {
  Ipv6Addr prefix{};
  uint8_t len = 0;
  uint32_t metric = 0;
  bool operator==(const Ospf3Prefix&) const = default;
};

struct Ospf3RouterLsa {
  std::vector<Ospf3RouterLink> links{};
  bool operator==(const Ospf3RouterLsa&) const = default;
};
struct Ospf3NetworkLsa {
  std::vector<Ipv4Addr> attached{};  // router IDs
  bool operator==(const Ospf3NetworkLsa&) const = default;
};
struct Ospf3IntraAreaPrefixLsa {
  std::vector<Ospf3Prefix> prefixes{};
  bool operator==(const Ospf3IntraAreaPrefixLsa&) const = default;
};
struct Ospf3InterAreaPrefixLsa {
  uint8_t len = 0;
  uint32_t metric = 0;
  Ipv6Addr prefix{};
  bool operator==(const Ospf3InterAreaPrefixLsa&) const = default;
};
struct Ospf3InterAreaRouterLsa {
  Ipv4Addr router{};
  uint32_t metric = 0;
  bool operator==(const Ospf3InterAreaRouterLsa&) const = default;
};
struct Ospf3ExternalLsa {
  uint8_t len = 0;
  uint32_t metric = 0;
  Ipv6Addr prefix{};
  bool operator==(const Ospf3ExternalLsa&) const = default;
};

using Ospf3LsaBody = std::variant<Ospf3RouterLsa, Ospf3NetworkLsa, Ospf3IntraAreaPrefixLsa,
                                  Ospf3InterAreaPrefixLsa, Ospf3InterAreaRouterLsa, Ospf3ExternalLsa>;
inline constexpr std::array<std::string_view, 6> kOspf3LsaBodyNames{
    "Router", "Network", "IntraAreaPrefix", "InterAreaPrefix", "InterAreaRouter", "External"};
constexpr const auto& variant_names(const Ospf3LsaBody&) { return kOspf3LsaBodyNames; }

// The header a database description lists.
struct Ospf3LsaHeader {
  uint32_t seq = 0;
  uint32_t link_state_id = 0;
  Ipv4Addr adv_router{};
  Ospf3LsaType kind = Ospf3LsaType::Router;
  bool operator==(const Ospf3LsaHeader&) const = default;
};

// One advertisement; its area is that of the interface it travels on (the AS
// scope for External). The body is shared between copies: an advertisement
// is copied into every update and database that carries it, and never
// changed in place.
struct Ospf3Lsa {
  SharedValue<Ospf3LsaBody> body{};
  uint32_t seq = 0;
  uint32_t link_state_id = 0;
  Ipv4Addr adv_router{};
  Ospf3LsaType kind = Ospf3LsaType::Router;
  bool withdrawn = false;
  bool operator==(const Ospf3Lsa&) const = default;
};

struct Ospf3Hello {
  uint32_t interface_id = 0;
  uint8_t priority = 0;
  Ipv4Addr dr{};
  Ipv4Addr bdr{};
  std::vector<Ipv4Addr> neighbors{};  // router IDs
  uint16_t hello = 0;                 // hello interval, seconds
  uint16_t dead = 0;                  // dead interval, seconds
  bool operator==(const Ospf3Hello&) const = default;
};
struct Ospf3DbDescription {
  std::vector<Ospf3LsaHeader> headers{};
  bool operator==(const Ospf3DbDescription&) const = default;
};
// The list is shared between copies: one update goes to every neighbour and
// into the trace without copying the advertisements.
struct Ospf3LsUpdate {
  SharedList<Ospf3Lsa> lsas{};
  bool operator==(const Ospf3LsUpdate&) const = default;
};

using Ospf3Body = std::variant<Ospf3Hello, Ospf3DbDescription, Ospf3LsUpdate>;
inline constexpr std::array<std::string_view, 3> kOspf3BodyNames{"Hello", "DbDescription", "LsUpdate"};
constexpr const auto& variant_names(const Ospf3Body&) { return kOspf3BodyNames; }

struct Ospf3Packet {
  Ipv4Addr router_id{};
  uint32_t area = 0;
  Ospf3Body body{};
  bool operator==(const Ospf3Packet&) const = default;
};

}  // namespace qmx
