// Structured interface names: the key by which ports, layer-3 interfaces,
// routes and bindings name an interface, with the long and short text forms
// and the parser for what a user types (abbreviations and ranges included).
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record/schema.h"
#include "sim/devices/if_kind.h"

namespace qmx {


inline constexpr int kIfKindCount = 15;

// The saved variant names, in declaration order (if_kind_name gives the same).
inline constexpr std::array<std::string_view, kIfKindCount> kIfKindNames{
    "Ethernet", "FastEthernet", "GigabitEthernet", "Serial",   "Vlan",     "Loopback", "Port", "Console",
    "Rs232",    "PortChannel",  "Wireless",        "Internet", "Modem",    "Coaxial",  "Null"};

// The variant name, as saved ("PortChannel", "Rs232").
std::string_view if_kind_name(IfKind kind);
// Exact, case-sensitive inverse of if_kind_name.
std::optional<IfKind> if_kind_from_name(std::string_view name);
// "Port-channel", "RS232", ...
std::string_view if_kind_long_text(IfKind kind);
// "Po", "Con", ...
std::string_view if_kind_short_text(IfKind kind);
// The kind a typed (possibly abbreviated) kind word names; none when the
// word is empty, unknown or ambiguous.
std::optional<IfKind> if_kind_from_prefix(std::string_view text);

struct IfName {
  IfKind kind = IfKind::Ethernet;
  std::vector<uint16_t> path;
  std::optional<uint32_t> sub;

  static IfName make(IfKind kind, std::vector<uint16_t> path) { return IfName{kind, std::move(path), {}}; }

  // The parent of a sub-interface (the name itself without its sub number).
  IfName base() const { return IfName{kind, path, {}}; }
  // "0/1.10"; empty for an empty path.
  std::string path_text() const;
  // "GigabitEthernet0/1.10", "Console".
  std::string to_text() const;
  // "Gi0/1.10", "Con".
  std::string short_text() const;

  static std::optional<IfName> parse(std::string_view text);

  auto operator<=>(const IfName&) const = default;
  bool operator==(const IfName&) const = default;
};

// The names of an "interface range" argument such as "fa0/1 - 4, gi0/1".
std::optional<std::vector<IfName>> parse_interface_range(std::string_view text);

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::IfKind> {
  static constexpr std::string_view name = "IfKind";
  static constexpr const auto& names = qmx::kIfKindNames;
};

// The array form needs all three elements: "sub" is there as null or a number.
template <>
struct qmx::rec::Schema<qmx::IfName> {
  using T = qmx::IfName;
  static constexpr std::string_view name = "IfName";
  static constexpr auto fields = std::make_tuple(rec::field("kind", &T::kind, rec::Required),
                                                 rec::field("path", &T::path, rec::Required),
                                                 rec::field("sub", &T::sub, rec::Optional));
};
