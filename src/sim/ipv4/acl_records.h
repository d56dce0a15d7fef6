// IPv4 access lists: the table of lists by identifier, each list's entries
// in list order, and the address and port tests of one entry.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.h"
#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "pdu/ipv4.h"
#include "record/schema.h"
#include "sim/ipv4/acl_index.h"

namespace qmx {

// The protocol an entry matches; `Ip` matches every IPv4 packet.
enum class Proto { Ip, Icmp, Tcp, Udp };
inline constexpr std::array<std::string_view, 4> kProtoNames{"Ip", "Icmp", "Tcp", "Udp"};

namespace addr_match {
struct Any {
  friend bool operator==(const Any&, const Any&) = default;
};
struct Host {
  Ipv4Addr addr;
  friend bool operator==(const Host&, const Host&) = default;
};
// Bits set in `wildcard` are not compared.
struct Wild {
  Ipv4Addr addr;
  Ipv4Addr wildcard;
  friend bool operator==(const Wild&, const Wild&) = default;
};
}  // namespace addr_match

using AddrMatch = std::variant<addr_match::Any, addr_match::Host, addr_match::Wild>;
inline constexpr std::array<std::string_view, 3> kAddrMatchNames{"Any", "Host", "Wild"};
static_assert(std::variant_size_v<AddrMatch> == kAddrMatchNames.size());

namespace port_match {
struct Any {
  friend bool operator==(const Any&, const Any&) = default;
};
struct Eq {
  uint16_t port = 0;
  friend bool operator==(const Eq&, const Eq&) = default;
};
struct Neq {
  uint16_t port = 0;
  friend bool operator==(const Neq&, const Neq&) = default;
};
struct Gt {
  uint16_t port = 0;
  friend bool operator==(const Gt&, const Gt&) = default;
};
struct Lt {
  uint16_t port = 0;
  friend bool operator==(const Lt&, const Lt&) = default;
};
// Both ends included.
struct Range {
  uint16_t first = 0;
  uint16_t last = 0;
  friend bool operator==(const Range&, const Range&) = default;
};
}  // namespace port_match

using PortMatch = std::variant<port_match::Any, port_match::Eq, port_match::Neq, port_match::Gt,
                               port_match::Lt, port_match::Range>;
inline constexpr std::array<std::string_view, 6> kPortMatchNames{"Any", "Eq", "Neq", "Gt", "Lt", "Range"};
static_assert(std::variant_size_v<PortMatch> == kPortMatchNames.size());

// One line of an access list.
struct AclEntry {
  uint32_t seq = 0;
  bool permit = false;
  Proto proto = Proto::Ip;
  AddrMatch src;
  PortMatch src_port;
  AddrMatch dst;
  PortMatch dst_port;
  bool established = false;           // only TCP segments carrying ACK or RST
  std::optional<std::string> icmp;    // the ICMP keyword ("echo", "echo-reply")
  std::optional<std::string> remark;  // a remark line, which never matches
  uint64_t hits = 0;                  // saved, and counting goes on after a load
  // The text as typed on a firewall appliance; removing an entry by its text
  // compares against this first.
  std::optional<std::string> source;

  // One typed entry line (lower-cased word by word, a remark keeps its
  // case), or the console's error text: "% Invalid input detected at '^'
  // marker." or "% Incomplete command.".
  static Result<AclEntry> parse(std::string_view line, bool extended);
  // The running-configuration form; also what removal by text compares.
  std::string to_text(bool extended) const;
  // The access-list listing's form: a standard wildcard source reads
  // "permit 10.0.0.0, wildcard bits 0.0.0.255".
  std::string show_text(bool extended) const;
  // Whether the entry matches the packet; a remark matches nothing.
  bool matches(const Ipv4Packet& packet) const;

  friend bool operator==(const AclEntry&, const AclEntry&) = default;
};



struct Acl {
  Acl() = default;
  Acl(bool extended_list, bool numbered_list, std::vector<AclEntry> list_entries = {})
      : extended(extended_list), numbered(numbered_list), entries(std::move(list_entries)) {}

  bool extended = false;
  bool numbered = false;          // numbered lines, else a named section
  std::vector<AclEntry> entries;  // list order; a load keeps repeats of `seq`
  // Runtime only: the lookup structure of first_match, rebuilt on demand.
  // Code that edits `entries` in place (same count, same storage) rather
  // than through insert_entry or remove_entries calls entries_changed().
  AclMatchIndex index;

  // Numbers the entry (`seq`, else 10 above the highest non-remark number),
  // replaces a non-remark entry of that number and keeps the list sorted,
  // remarks first among equal numbers.
  void insert_entry(AclEntry entry, std::optional<uint32_t> seq = std::nullopt);
  // Removes every entry the predicate holds for; the others keep their order.
  template <class Pred>
  void remove_entries(Pred pred) {
    std::erase_if(entries, pred);
    entries_changed();
  }
  // The index of the first entry matching the packet, skipping remarks; none
  // is the implicit deny.
  std::optional<std::size_t> first_match(const Ipv4Packet& packet) const;
  void entries_changed() const { index.invalidate(); }

  friend bool operator==(const Acl&, const Acl&) = default;
};

// Every list of a device by identifier: a numbered list under its number in
// decimal ("10", "101"), a named list under its name; iterated in byte order.
struct AclTable {
  std::map<std::string, Acl> acls;
  friend bool operator==(const AclTable&, const AclTable&) = default;
};

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<Proto> {
  static constexpr std::string_view name = "Proto";
  static constexpr const auto& names = kProtoNames;
};

template <>
struct Schema<AddrMatch> {
  static constexpr std::string_view name = "AddrMatch";
  static constexpr auto variants = std::make_tuple(
      unit_variant(kAddrMatchNames[0]), newtype_variant(kAddrMatchNames[1], &addr_match::Host::addr),
      tuple_variant(kAddrMatchNames[2], &addr_match::Wild::addr, &addr_match::Wild::wildcard));
};

template <>
struct Schema<PortMatch> {
  static constexpr std::string_view name = "PortMatch";
  static constexpr auto variants = std::make_tuple(
      unit_variant(kPortMatchNames[0]), newtype_variant(kPortMatchNames[1], &port_match::Eq::port),
      newtype_variant(kPortMatchNames[2], &port_match::Neq::port),
      newtype_variant(kPortMatchNames[3], &port_match::Gt::port),
      newtype_variant(kPortMatchNames[4], &port_match::Lt::port),
      tuple_variant(kPortMatchNames[5], &port_match::Range::first, &port_match::Range::last));
};

// `hits` and `source` may be left off the end of the array form.
template <>
struct Schema<AclEntry> {
  using T = AclEntry;
  static constexpr std::string_view name = "AclEntry";
  static constexpr auto fields = std::make_tuple(
      field("seq", &T::seq, Required), field("permit", &T::permit, Required),
      field("proto", &T::proto, Required), field("src", &T::src, Required),
      field("src_port", &T::src_port, Required), field("dst", &T::dst, Required),
      field("dst_port", &T::dst_port, Required), field("established", &T::established, Required),
      field("icmp", &T::icmp, Optional), field("remark", &T::remark, Optional),
      field("hits", &T::hits, Defaulted), field("source", &T::source, Defaulted));
};

template <>
struct Schema<Acl> {
  using T = Acl;
  static constexpr std::string_view name = "Acl";
  static constexpr auto fields =
      std::make_tuple(field("extended", &T::extended, Required), field("numbered", &T::numbered, Required),
                      field("entries", &T::entries, Required));
};

template <>
struct Schema<AclTable> {
  static constexpr std::string_view name = "AclTable";
  static constexpr auto fields = std::make_tuple(field("acls", &AclTable::acls, Required));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::AclTable);
QMX_RECORD_EXTERN(qmx::AclEntry);
