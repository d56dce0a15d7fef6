// Name tables of the packet model's enumerations.
//
// Every plain enumeration E of the packet model comes with
//   inline constexpr std::array<std::string_view, N> kENames  (variant names, in order)
//   constexpr const auto& enum_names(E)                       (found by argument lookup)
// and every enumeration with data (a std::variant alias V) with
//   inline constexpr std::array<std::string_view, N> kVNames
//   constexpr const auto& variant_names(const V&)
// so that printers and readers can go from a value to its saved name and
// back without a switch per type.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

namespace qmx {

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  enum_names(e);
};

template <typename V>
concept NamedVariant = requires(const V& v) {
  variant_names(v);
  v.index();
};

// The variant name of a plain enumeration value; empty for a value outside
// the table (which only a cast can make).
template <NamedEnum E>
constexpr std::string_view enum_name(E e) {
  const auto& names = enum_names(e);
  auto i = static_cast<std::size_t>(e);
  return i < names.size() ? names[i] : std::string_view{};
}

// Exact, case-sensitive match of a variant name.
template <NamedEnum E>
constexpr std::optional<E> enum_from_name(std::string_view name) {
  const auto& names = enum_names(E{});
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

// The variant name of the alternative a variant holds.
template <NamedVariant V>
constexpr std::string_view variant_name(const V& v) {
  const auto& names = variant_names(v);
  static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(names)>> == std::variant_size_v<V>,
                "name table and variant disagree");
  return names[v.index()];
}

}  // namespace qmx
