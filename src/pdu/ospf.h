// OSPF (version 2) packets and link-state advertisements.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "base/shared_list.h"
#include "base/shared_value.h"
#include "pdu/addr.h"

namespace qmx {

// The order counts twice: enum_name uses the value as an index into kLsaTypeNames, and LsaKey
// sorts by it first. It is not the order of LsaBody: External is 4 here but alternative 2 there,
// so a body index must not be cast to this type.
enum class LsaType : uint8_t { Router, Network, Summary, AsbrSummary, External };
inline constexpr std::array<std::string_view, 5> kLsaTypeNames{"Router", "Network", "Summary", "AsbrSummary",
                                                               "External"};
constexpr const auto& enum_names(LsaType) { return kLsaTypeNames; }

// The identity of one advertisement.
struct LsaKey {
  LsaType kind = LsaType::Router;
  Ipv4Addr link_state_id{};
  Ipv4Addr adv_router{};

  // Compares members in declaration order: kind, then link_state_id, then adv_router. Moving a
  // member changes the order of sorted keys.
  auto operator<=>(const LsaKey&) const = default;
  bool operator==(const LsaKey&) const = default;
};

// Has equality but no ordering, unlike the key; two instances of one advertisement with different
// seq are unequal headers with equal keys.
struct LsaHeader {
  LsaKey key{};
  uint32_t seq = 0;

  bool operator==(const LsaHeader&) const = default;
};

struct PointToPointLink {
  Ipv4Addr neighbor{};
  Ipv4Addr iface_ip{};
  uint32_t cost = 0;
  bool operator==(const PointToPointLink&) const = default;
};
struct TransitLink {
  Ipv4Addr dr_ip{};
  Ipv4Addr iface_ip{};
  uint32_t cost = 0;
  bool operator==(const TransitLink&) const = default;
};
// The one link kind that carries its own mask; for a transit network the mask is in the
// NetworkLsa.
struct StubLink {
  Ipv4Addr net{};
  Ipv4Addr mask{};
  uint32_t cost = 0;
  bool operator==(const StubLink&) const = default;
};

using RouterLink = std::variant<PointToPointLink, TransitLink, StubLink>;
// These are the alternatives' names without the Link suffix. variant_name checks at compile time
// that the count matches the variant, but not the order, so a swapped pair would build and
// mislabel links.
inline constexpr std::array<std::string_view, 3> kRouterLinkNames{"PointToPoint", "Transit", "Stub"};
constexpr const auto& variant_names(const RouterLink&) { return kRouterLinkNames; }

struct RouterLsa {
  std::vector<RouterLink> links{};
  bool operator==(const RouterLsa&) const = default;
};
struct NetworkLsa {
  Ipv4Addr mask{};
  // Vector equality depends on order, so the same addresses listed differently make an unequal
  // body and a different debug text.
  std::vector<Ipv4Addr> attached{};
  bool operator==(const NetworkLsa&) const = default;
};
struct ExternalLsa {
  Ipv4Addr mask{};
  uint32_t metric = 0;
  bool operator==(const ExternalLsa&) const = default;
};
// Same members as ExternalLsa, yet a separate type, so that a visitor can tell the two apart by
// type.
struct SummaryLsa {
  Ipv4Addr mask{};
  uint32_t metric = 0;
  bool operator==(const SummaryLsa&) const = default;
};

using LsaBody = std::variant<RouterLsa, NetworkLsa, ExternalLsa, SummaryLsa>;
// Four bodies serve five LsaType values and there is no AsbrSummary here, so the exact type comes
// from the key's kind, not from the body.
inline constexpr std::array<std::string_view, 4> kLsaBodyNames{"Router", "Network", "External", "Summary"};
constexpr const auto& variant_names(const LsaBody&) { return kLsaBodyNames; }

// The body is shared between copies: an advertisement is copied into every
// update and database that carries it, and never changed in place.
struct Lsa {
  LsaHeader header{};
  bool withdrawn = false;
  SharedValue<LsaBody> body{};

  bool operator==(const Lsa&) const = default;
};

struct OspfHello {
  Ipv4Addr mask{};  // of the sending interface
  uint16_t hello_interval = 0;
  uint16_t dead_interval = 0;
  uint8_t priority = 0;
  Ipv4Addr dr{};
  Ipv4Addr bdr{};
  std::vector<Ipv4Addr> neighbors{};  // router IDs
  bool operator==(const OspfHello&) const = default;
};
struct OspfDbDescription {
  // Headers hold neither the body nor the withdrawn flag; both travel only in an Lsa, within
  // OspfLsUpdate.
  std::vector<LsaHeader> headers{};
  bool operator==(const OspfDbDescription&) const = default;
};
// The list is shared between copies: one update goes to every neighbour and
// into the trace without copying the advertisements.
struct OspfLsUpdate {
  SharedList<Lsa> lsas{};
  bool operator==(const OspfLsUpdate&) const = default;
};
struct OspfLsAck {
  // Whole headers, so an acknowledgement names the seq as well as the key.
  std::vector<LsaHeader> headers{};
  bool operator==(const OspfLsAck&) const = default;
};

using OspfBody = std::variant<OspfHello, OspfDbDescription, OspfLsUpdate, OspfLsAck>;
inline constexpr std::array<std::string_view, 4> kOspfBodyNames{"Hello", "DbDescription", "LsUpdate",
                                                                "LsAck"};
constexpr const auto& variant_names(const OspfBody&) { return kOspfBodyNames; }

struct OspfPacket {
  Ipv4Addr router_id{};
  uint32_t area = 0;
  // A default-made packet holds an OspfHello, the first alternative.
  OspfBody body{};

  bool operator==(const OspfPacket&) const = default;
};

}  // namespace qmx

// The saved form of these records.
#include "pdu/ospf_record.h"
