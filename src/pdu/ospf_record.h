// How OSPF packets and their link-state advertisements are saved: every field
// required, every variant a struct variant but the plain LSA types.
#pragma once

#include "pdu/addr_record.h"
#include "pdu/ospf.h"
#include "record/schema.h"

namespace qmx::rec {

template <>
struct Schema<LsaType> {
  static constexpr std::string_view name = "LsaType";
  // A reference to the table that enum_name reads, so the saved names and the printed names cannot
  // drift apart. Renaming an entry changes both.
  static constexpr const auto& names = kLsaTypeNames;
};

template <>
struct Schema<LsaKey> {
  static constexpr std::string_view name = "LsaKey";
  // The string is the saved name and the member pointer says where the value lives. Renaming the
  // C++ member leaves saved data alone; changing the string changes the saved form.
  static constexpr auto fields = std::make_tuple(field("kind", &LsaKey::kind, Required),
                                                 field("link_state_id", &LsaKey::link_state_id, Required),
                                                 field("adv_router", &LsaKey::adv_router, Required));
};

template <>
struct Schema<LsaHeader> {
  static constexpr std::string_view name = "LsaHeader";
  static constexpr auto fields =
      std::make_tuple(field("key", &LsaHeader::key, Required), field("seq", &LsaHeader::seq, Required));
};

// The structs that serve as variant alternatives, such as this one, declare no name of their own;
// the enclosing variant's schema supplies it, here PointToPoint.
template <>
struct Schema<PointToPointLink> {
  using T = PointToPointLink;
  static constexpr auto fields =
      std::make_tuple(field("neighbor", &T::neighbor, Required), field("iface_ip", &T::iface_ip, Required),
                      field("cost", &T::cost, Required));
};

template <>
struct Schema<TransitLink> {
  using T = TransitLink;
  static constexpr auto fields =
      std::make_tuple(field("dr_ip", &T::dr_ip, Required), field("iface_ip", &T::iface_ip, Required),
                      field("cost", &T::cost, Required));
};

template <>
struct Schema<StubLink> {
  using T = StubLink;
  static constexpr auto fields = std::make_tuple(
      field("net", &T::net, Required), field("mask", &T::mask, Required), field("cost", &T::cost, Required));
};

template <>
struct Schema<RouterLink> {
  static constexpr std::string_view name = "RouterLink";
  // struct_variant is given a name and no type, so the entries have to stand in the order of
  // RouterLink's alternatives, the same order as kRouterLinkNames.
  static constexpr auto variants =
      std::make_tuple(struct_variant("PointToPoint"), struct_variant("Transit"), struct_variant("Stub"));
};

template <>
struct Schema<RouterLsa> {
  static constexpr auto fields = std::make_tuple(field("links", &RouterLsa::links, Required));
};

template <>
struct Schema<NetworkLsa> {
  static constexpr auto fields = std::make_tuple(field("mask", &NetworkLsa::mask, Required),
                                                 field("attached", &NetworkLsa::attached, Required));
};

template <>
struct Schema<ExternalLsa> {
  static constexpr auto fields = std::make_tuple(field("mask", &ExternalLsa::mask, Required),
                                                 field("metric", &ExternalLsa::metric, Required));
};

// Identical in fields to the ExternalLsa schema, so the variant name is what separates the two in
// saved form.
template <>
struct Schema<SummaryLsa> {
  static constexpr auto fields = std::make_tuple(field("mask", &SummaryLsa::mask, Required),
                                                 field("metric", &SummaryLsa::metric, Required));
};

template <>
struct Schema<LsaBody> {
  static constexpr std::string_view name = "LsaBody";
  // Follows LsaBody, with External before Summary; LsaType has them the other way round.
  static constexpr auto variants = std::make_tuple(struct_variant("Router"), struct_variant("Network"),
                                                   struct_variant("External"), struct_variant("Summary"));
};

template <>
struct Schema<Lsa> {
  static constexpr std::string_view name = "Lsa";
  // The header is saved as a nested record, so the key sits two levels down, at header, key. The
  // field for body points at the SharedValue wrapper itself, not at the LsaBody inside it.
  static constexpr auto fields =
      std::make_tuple(field("header", &Lsa::header, Required), field("withdrawn", &Lsa::withdrawn, Required),
                      field("body", &Lsa::body, Required));
};

template <>
struct Schema<OspfHello> {
  using T = OspfHello;
  // This list is kept by hand, while OspfHello's equality is defaulted and covers new members by
  // itself. A member added there but not here would be compared yet not saved, so a reloaded hello
  // could differ from the one written.
  static constexpr auto fields = std::make_tuple(
      field("mask", &T::mask, Required), field("hello_interval", &T::hello_interval, Required),
      field("dead_interval", &T::dead_interval, Required), field("priority", &T::priority, Required),
      field("dr", &T::dr, Required), field("bdr", &T::bdr, Required),
      field("neighbors", &T::neighbors, Required));
};

template <>
struct Schema<OspfDbDescription> {
  static constexpr auto fields = std::make_tuple(field("headers", &OspfDbDescription::headers, Required));
};

template <>
struct Schema<OspfLsUpdate> {
  // Points at the SharedList member as a whole; the elements are described by the Lsa schema
  // above.
  static constexpr auto fields = std::make_tuple(field("lsas", &OspfLsUpdate::lsas, Required));
};

// Same single field as OspfDbDescription; the variant names DbDescription and LsAck tell them
// apart.
template <>
struct Schema<OspfLsAck> {
  static constexpr auto fields = std::make_tuple(field("headers", &OspfLsAck::headers, Required));
};

template <>
struct Schema<OspfBody> {
  static constexpr std::string_view name = "OspfBody";
  // A new OspfBody alternative needs an entry here at the same position, besides one in
  // kOspfBodyNames.
  static constexpr auto variants = std::make_tuple(struct_variant("Hello"), struct_variant("DbDescription"),
                                                   struct_variant("LsUpdate"), struct_variant("LsAck"));
};

template <>
struct Schema<OspfPacket> {
  static constexpr std::string_view name = "OspfPacket";
  // The outermost record of this family: body leads through OspfBody to the packet kinds, and from
  // LsUpdate on to the advertisements. The area is saved from a plain uint32_t, unlike router_id,
  // which is an address.
  static constexpr auto fields =
      std::make_tuple(field("router_id", &OspfPacket::router_id, Required),
                      field("area", &OspfPacket::area, Required), field("body", &OspfPacket::body, Required));
};

}  // namespace qmx::rec
