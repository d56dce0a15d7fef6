// Schema<T>: the one declarative description of how a record, a plain
// enumeration or a variant enumeration is saved. Declare it next to the type;
// every reader, writer and message then comes from this engine.
//
// Records: the fields in declaration order, each with its key and presence.
//
//   struct Settings { bool fast_stp = false; std::uint64_t trace_cap = 1000;
//                     std::optional<std::string> note; bool operator==(const Settings&) const = default; };
//   template <> struct qmx::rec::Schema<Settings> {
//     static constexpr std::string_view name = "Settings";   // "struct Settings"
//     static constexpr auto fields = std::make_tuple(
//         rec::field("fast_stp", &Settings::fast_stp, rec::Required),
//         rec::field("trace_cap", &Settings::trace_cap, rec::Defaulted),   // absent: 1000
//         rec::field("note", &Settings::note, rec::Optional));             // absent or null: none
//   };
//
// Presence classes:
//   Required       absent key: "missing field `k`"; short array: "invalid length p, expected struct N with M
//   elements" Optional       member is a std::optional; absent key: none; in the array form its element must
//   be there Defaulted      absent key, or left off the end of the array: the member's value in a
//   value-initialised
//                  record, i.e. its default member initialiser (so "defaults to SrcDstMac" is written
//                  `LoadBalance load_balance = LoadBalance::SrcDstMac;`)
//   default_to(v)  as Defaulted, taking v;  default_by(&make) as Defaulted, taking make() afresh each time
// A present null is a value: only Optional members (std::optional) take it.
//
// Optional Schema members:
//   static constexpr bool record_default = true;   the whole record has a default value: every field
//                                                 behaves as defaulted and takes its value from
//                                                 default_value() if declared, else from T{}
//   static T default_value();
//   static Status validate(const T&);              run after every successful read of a T; its error
//                                                 ends the read (out-of-table indexes and the like)
// rec::read_only(field(...)) marks a field that is read but never written.
// rec::null_as_nan(field(...)) marks a float field that reads null as NaN.
//
// Plain enums (enum class with values 0..N-1 in declaration order):
//   template <> struct qmx::rec::Schema<Duplex> {
//     static constexpr std::string_view name = "Duplex";
//     static constexpr std::array<std::string_view, 3> names{"Auto", "Full", "Half"};
//   };
//
// Variant enums (std::variant of small structs, alternatives in declaration
// order, one descriptor per alternative in the same order):
//   struct BindPort { std::uint64_t port = 0; };            // one value
//   struct BindSub { std::uint64_t port = 0; std::optional<std::uint16_t> vlan; bool native = false; };
//   struct PortRange { std::uint16_t lo = 0, hi = 0; };
//   struct BindLoopback {};
//   using Bind = std::variant<BindPort, BindSub, PortRange, BindLoopback>;
//   template <> struct qmx::rec::Schema<Bind> {
//     static constexpr std::string_view name = "Bind";         // in "tuple variant Bind::Range"
//     static constexpr auto variants = std::make_tuple(
//         rec::newtype_variant("Port", &BindPort::port),       // {"Port": 5}
//         rec::struct_variant("Sub"),                          // {"Sub": {...}}; BindSub has its own Schema
//         rec::tuple_variant("Range", &PortRange::lo, &PortRange::hi),   // {"Range": [1, 2]}
//         rec::unit_variant("Loopback"));                      // "Loopback"
//   };
// newtype_variant("Udp") without a member makes the alternative itself the
// payload (a record or another enumeration). The Schema of a struct variant's
// alternative needs only `fields` (its name is never printed).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "record/codec.h"

namespace qmx::rec {

template <typename T>
struct Schema;

// ---- presence classes ----

struct RequiredT {};
struct OptionalT {};
struct DefaultedT {};
template <typename V>
struct DefaultTo {
  V value;
};
template <typename F>
struct DefaultBy {
  F make;
};

inline constexpr RequiredT Required{};
inline constexpr OptionalT Optional{};
inline constexpr DefaultedT Defaulted{};
template <typename V>
constexpr DefaultTo<V> default_to(V v) {
  return {v};
}
template <typename F>
constexpr DefaultBy<F> default_by(F make) {
  return {make};
}

template <typename P>
struct is_defaulted : std::false_type {};
template <>
struct is_defaulted<DefaultedT> : std::true_type {};
template <typename V>
struct is_defaulted<DefaultTo<V>> : std::true_type {};
template <typename F>
struct is_defaulted<DefaultBy<F>> : std::true_type {};

template <typename T>
struct is_optional : std::false_type {};
template <typename T>
struct is_optional<std::optional<T>> : std::true_type {};

template <typename T, typename M, typename P>
struct Field {
  std::string_view key;
  M T::*member;
  P presence;
  bool written = true;
  bool index = false;     // a list position: read as "usize"
  bool null_nan = false;  // a float that reads null (the writer's non-finite value) as NaN
};

template <typename T, typename M, typename P>
constexpr Field<T, M, P> field(std::string_view key, M T::*member, P presence) {
  static_assert(!std::is_same_v<P, OptionalT> || is_optional<M>::value,
                "an Optional field must be a std::optional member");
  return {key, member, presence, true, false, false};
}

// Marks a field that holds a position in a list (see read_as_index).
template <typename T, typename M, typename P>
constexpr Field<T, M, P> as_index(Field<T, M, P> f) {
  static_assert(IndexField<M>, "an index field holds std::size_t, optionally in an optional or a vector");
  f.index = true;
  return f;
}

// Marks a float field whose null reads as NaN: the writer puts a value that is
// not finite as null, and the holder's fix-up makes it sound again.
template <typename T, typename M, typename P>
constexpr Field<T, M, P> null_as_nan(Field<T, M, P> f) {
  static_assert(std::is_floating_point_v<M>, "only a float field reads null as NaN");
  f.null_nan = true;
  return f;
}

template <typename T, typename M, typename P>
constexpr Field<T, M, P> read_only(Field<T, M, P> f) {
  f.written = false;
  return f;
}

// ---- schema kinds ----

template <typename T>
concept Record = requires {
  Schema<T>::fields;
};

template <typename T>
concept NamedRecord = Record<T> && requires {
  { Schema<T>::name } -> std::convertible_to<std::string_view>;
};

template <typename T>
concept PlainEnum = std::is_enum_v<T> && requires {
  Schema<T>::names;
};

template <typename T>
concept VariantEnum = requires {
  Schema<T>::variants;
  std::variant_size<T>::value;
};

// ---- records ----

namespace detail {

template <typename T>
constexpr std::size_t field_count() {
  return std::tuple_size_v<std::remove_cvref_t<decltype(Schema<T>::fields)>>;
}

template <typename T>
constexpr bool record_default() {
  if constexpr (requires { Schema<T>::record_default; })
    return Schema<T>::record_default;
  else
    return false;
}

template <typename T>
T initial_record() {
  if constexpr (requires { Schema<T>::default_value(); })
    return Schema<T>::default_value();
  else
    return T{};
}

// The field keys in declaration order, for a look-up that starts where the
// last one matched: a writer's own text lists them in that order. Keys are
// matched whole: same length, same bytes.
template <typename T, std::size_t... I>
constexpr std::array<std::string_view, sizeof...(I)> field_keys(std::index_sequence<I...>) {
  return {std::get<I>(Schema<T>::fields).key...};
}

template <typename T, std::size_t M>
std::size_t field_index_from(std::string_view key, std::size_t hint) {
  static constexpr std::array<std::string_view, M> keys = field_keys<T>(std::make_index_sequence<M>{});
  for (std::size_t k = hint; k < M; ++k)
    if (same_text(keys[k], key)) return k;
  for (std::size_t k = 0; k < hint && k < M; ++k)
    if (same_text(keys[k], key)) return k;
  return M;
}

template <typename T, std::size_t I>
Status read_field(In& v, T& rec) {
  const auto& f = std::get<I>(Schema<T>::fields);
  auto& member = rec.*(f.member);
  using M = std::remove_cvref_t<decltype(member)>;
  if constexpr (IndexField<M>) {
    if (f.index) return read_as_index(v, member);
  }
  if constexpr (std::is_floating_point_v<M>) {
    if (f.null_nan && v.kind() == Kind::Null) {
      member = std::numeric_limits<M>::quiet_NaN();
      return {};
    }
  }
  return read_into(v, member);
}

template <typename T, std::size_t... I>
Status read_field_at(std::size_t idx, In& v, T& rec, std::index_sequence<I...>) {
  Status st;
  (void)((idx == I ? (st = read_field<T, I>(v, rec), true) : false) || ...);
  return st;
}

// An absent field: true when it may be absent (and then takes its value).
template <typename T, std::size_t I>
bool fill_absent(T& rec, bool array_form) {
  const auto& f = std::get<I>(Schema<T>::fields);
  using P = std::remove_cvref_t<decltype(f.presence)>;
  if constexpr (record_default<T>()) {
    return true;  // keeps the record default's value
  } else if constexpr (std::is_same_v<P, DefaultedT>) {
    return true;  // keeps the member initialiser's value
  } else if constexpr (is_defaulted<P>::value) {
    if constexpr (requires { f.presence.value; })
      rec.*(f.member) = f.presence.value;
    else
      rec.*(f.member) = f.presence.make();
    return true;
  } else if constexpr (std::is_same_v<P, OptionalT>) {
    if (array_form) return false;
    (rec.*(f.member)).reset();
    return true;
  } else {
    return false;
  }
}

template <typename T, std::size_t... I>
Status fill_missing(In& in, T& rec, const std::array<bool, sizeof...(I)>& seen, std::index_sequence<I...>) {
  Status st;
  (void)((seen[I] || fill_absent<T, I>(rec, false)
              ? false
              : (st = in.fail_end("missing field `" + std::string(std::get<I>(Schema<T>::fields).key) + "`"),
                 true)) ||
         ...);
  return st;
}

template <typename T>
Status validate(const T& rec) {
  if constexpr (requires { Schema<T>::validate(rec); })
    return Schema<T>::validate(rec);
  else
    return {};
}

// The object form: members in the input's order, unknown keys dropped unread,
// then absent fields in declaration order.
template <typename T>
Status read_object(In& in, T& out) {
  constexpr std::size_t M = field_count<T>();
  using Seq = std::make_index_sequence<M>;
  T rec = initial_record<T>();
  std::array<bool, M> seen{};
  std::size_t next = 0;
  Status st = in.each_member([&](std::string_view key, In v, const KeyWhere&) -> Status {
    const std::size_t idx = field_index_from<T, M>(key, next);
    if (idx == M) return {};
    next = idx + 1;
    if (seen[idx]) return v.fail("duplicate field `" + shown_text(key) + "`");
    seen[idx] = true;
    return read_field_at(idx, v, rec, Seq{});
  });
  if (!st) return st;
  st = fill_missing(in, rec, seen, Seq{});
  if (!st) return st;
  st = validate(rec);
  if (!st) return st;
  out = std::move(rec);
  return {};
}

template <typename T>
std::string with_elements() {
  constexpr std::size_t M = field_count<T>();
  return "struct " + std::string(Schema<T>::name) + " with " + std::to_string(M) +
         (M == 1 ? " element" : " elements");
}

template <typename T, std::size_t... I>
Status read_array_fields(In& in, T& rec, std::index_sequence<I...>) {
  const std::size_t len = in.size();
  Status st;
  auto one = [&](auto ic) -> bool {  // false stops
    constexpr std::size_t K = decltype(ic)::value;
    if (K < len) {
      In e = in.element(K);
      st = read_field<T, K>(e, rec);
      return bool(st);
    }
    if (fill_absent<T, K>(rec, true)) return true;
    st = invalid_length_at_end(in, K, with_elements<T>());
    return false;
  };
  (void)(one(std::integral_constant<std::size_t, I>{}) && ...);
  return st;
}

// The array form: elements are the fields in declaration order.
template <typename T>
Status read_array(In& in, T& out) {
  constexpr std::size_t M = field_count<T>();
  T rec = initial_record<T>();
  Status st = read_array_fields(in, rec, std::make_index_sequence<M>{});
  if (!st) return st;
  if (in.size() > M) return invalid_length_at_end(in, in.size(), "fewer elements in array");
  st = validate(rec);
  if (!st) return st;
  out = std::move(rec);
  return {};
}

template <typename T, std::size_t... I>
Status write_fields(Out& out, const T& rec, std::index_sequence<I...>) {
  out.begin_object();
  Status st;
  auto one = [&](const auto& f) -> bool {
    if (!f.written) return true;
    out.key(f.key);
    st = write_one(out, rec.*(f.member));
    return bool(st);
  };
  (void)(one(std::get<I>(Schema<T>::fields)) && ...);
  if (!st) return st;
  out.end_object();
  return {};
}

template <typename T>
Status write_record(Out& out, const T& rec) {
  return write_fields(out, rec, std::make_index_sequence<field_count<T>()>{});
}

}  // namespace detail

template <NamedRecord T>
struct Codec<T> {
  static Status read(In& in, T& out) {
    if (in.kind() == Kind::Object) return detail::read_object(in, out);
    if (in.kind() == Kind::Array) return detail::read_array(in, out);
    return invalid_type(in, "struct " + std::string(Schema<T>::name));
  }
  static Status write(Out& out, const T& v) { return detail::write_record(out, v); }
};

// ---- enumerations: the externally tagged form ----

namespace detail {

// Splits an enumeration value into its variant name and payload: a string is
// a name without payload; an object must hold exactly one key.

template <typename F>
Status split_tagged(In& in, F&& then) {
  if (in.kind() == Kind::String) {
    const std::string_view name = in.str();
    return then(name, static_cast<In*>(nullptr));
  }
  if (in.kind() != Kind::Object) return invalid_type(in, "string or map");
  if (in.size() != 1) return invalid_value(in, "map with a single key");
  return in.each_member([&](std::string_view key, In v, const KeyWhere&) -> Status { return then(key, &v); });
}

inline Error unknown_variant(const In& at, std::string_view name, const std::string_view* names,
                             std::size_t n) {
  return at.fail("unknown variant `" + shown_text(name) + "`, expected " + one_of(names, n));
}

inline Status read_unit_payload(In* payload) {
  if (payload && payload->kind() != Kind::Null) return invalid_type(*payload, "unit");
  return {};
}

}  // namespace detail

template <PlainEnum E>
struct Codec<E> {
  static constexpr auto& names = Schema<E>::names;
  static Status read(In& in, E& out) {
    return detail::split_tagged(in, [&](std::string_view name, In* payload) -> Status {
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (!same_text(names[i], name)) continue;
        Status st = detail::read_unit_payload(payload);
        if (!st) return st;
        out = static_cast<E>(i);
        return {};
      }
      return detail::unknown_variant(in, name, names.data(), names.size());
    });
  }
  static Status write(Out& out, E v) {
    const auto i = static_cast<std::size_t>(v);
    if (i >= names.size()) return Error{"enumeration value out of range"};
    out.string(names[i]);
    return {};
  }
};

// Variant descriptors.
struct UnitVariant {
  std::string_view name;
};
template <typename MP>
struct NewtypeVariant {
  std::string_view name;
  MP member;  // std::nullptr_t: the alternative itself is the payload
  bool index = false;  // the payload is a list position, read as "usize"
};
template <typename... MP>
struct TupleVariant {
  std::string_view name;
  std::tuple<MP...> members;
};
struct StructVariant {
  std::string_view name;
};

constexpr UnitVariant unit_variant(std::string_view name) { return {name}; }
constexpr NewtypeVariant<std::nullptr_t> newtype_variant(std::string_view name) { return {name, nullptr, false}; }
template <typename A, typename M>
constexpr NewtypeVariant<M A::*> newtype_variant(std::string_view name, M A::*member) {
  return {name, member, false};
}
template <typename A>
constexpr NewtypeVariant<std::size_t A::*> index_newtype_variant(std::string_view name, std::size_t A::*member) {
  return {name, member, true};
}
template <typename... MP>
constexpr TupleVariant<MP...> tuple_variant(std::string_view name, MP... members) {
  return {name, std::tuple<MP...>(members...)};
}
constexpr StructVariant struct_variant(std::string_view name) { return {name}; }

namespace detail {

template <typename V>
constexpr std::size_t variant_count() {
  return std::tuple_size_v<std::remove_cvref_t<decltype(Schema<V>::variants)>>;
}

template <typename V, std::size_t... I>
constexpr std::array<std::string_view, sizeof...(I)> variant_names(std::index_sequence<I...>) {
  return {std::get<I>(Schema<V>::variants).name...};
}

template <typename V>
std::string tuple_variant_text(std::string_view variant) {
  return "tuple variant " + std::string(Schema<V>::name) + "::" + std::string(variant);
}

template <typename V, typename A, typename D>
Status read_variant_payload(const D& d, In& at, In* payload, A& alt) {
  if constexpr (std::is_same_v<D, UnitVariant>) {
    return read_unit_payload(payload);
  } else if constexpr (std::is_same_v<D, StructVariant>) {
    if (!payload) return at.fail("invalid type: unit variant, expected struct variant");
    if (payload->kind() != Kind::Object) return invalid_type(*payload, "struct variant");
    return read_object(*payload, alt);
  } else if constexpr (requires { d.members; }) {
    constexpr std::size_t N = std::tuple_size_v<decltype(d.members)>;
    if (!payload) return at.fail("invalid type: unit variant, expected tuple variant");
    if (payload->kind() != Kind::Array) return invalid_type(*payload, "tuple variant");
    // An empty array reaches the variant as no value at all.
    if (payload->size() == 0)
      return payload->fail("invalid type: null, expected " + tuple_variant_text<V>(d.name));
    const std::string short_text =
        tuple_variant_text<V>(d.name) + " with " + std::to_string(N) + (N == 1 ? " element" : " elements");
    Status st;
    std::size_t i = 0;
    auto one = [&](auto mp) -> bool {
      if (i >= payload->size()) {
        st = invalid_length_at_end(*payload, i, short_text);
        return false;
      }
      In e = payload->element(i++);
      st = read_into(e, alt.*mp);
      return bool(st);
    };
    std::apply([&](auto... mp) { (void)(one(mp) && ...); }, d.members);
    if (!st) return st;
    if (payload->size() > N)
      return invalid_length_at_end(*payload, payload->size(), "fewer elements in array");
    return {};
  } else {
    if (!payload) return at.fail("invalid type: unit variant, expected newtype variant");
    if constexpr (std::is_same_v<decltype(d.member), std::nullptr_t>) {
      return read_into(*payload, alt);
    } else {
      auto& member = alt.*(d.member);
      if constexpr (IndexField<std::remove_cvref_t<decltype(member)>>) {
        if (d.index) return read_as_index(*payload, member);
      }
      return read_into(*payload, member);
    }
  }
}

template <typename V, std::size_t... I>
Status read_variant_at(std::size_t idx, In& at, In* payload, V& out, std::index_sequence<I...>) {
  Status st;
  auto one = [&](auto ic) {
    constexpr std::size_t K = decltype(ic)::value;
    using A = std::variant_alternative_t<K, V>;
    A alt{};
    st = read_variant_payload<V>(std::get<K>(Schema<V>::variants), at, payload, alt);
    if (st) out.template emplace<K>(std::move(alt));
  };
  (void)((idx == I ? (one(std::integral_constant<std::size_t, I>{}), true) : false) || ...);
  return st;
}

template <typename V, typename A, typename D>
Status write_variant(Out& out, const D& d, const A& alt) {
  if constexpr (std::is_same_v<D, UnitVariant>) {
    out.string(d.name);
    return {};
  } else {
    out.begin_object();
    out.key(d.name);
    Status st;
    if constexpr (std::is_same_v<D, StructVariant>) {
      st = write_record(out, alt);
    } else if constexpr (requires { d.members; }) {
      out.begin_array();
      std::apply([&](auto... mp) { (void)((st = write_one(out, alt.*mp), bool(st)) && ...); }, d.members);
      if (!st) return st;
      out.end_array();
    } else if constexpr (std::is_same_v<decltype(d.member), std::nullptr_t>) {
      st = write_one(out, alt);
    } else {
      st = write_one(out, alt.*(d.member));
    }
    if (!st) return st;
    out.end_object();
    return {};
  }
}

}  // namespace detail

template <VariantEnum V>
struct Codec<V> {
  static constexpr std::size_t N = detail::variant_count<V>();
  static_assert(N == std::variant_size_v<V>, "one variant descriptor per alternative, in order");
  static constexpr std::array<std::string_view, N> names =
      detail::variant_names<V>(std::make_index_sequence<N>{});

  static Status read(In& in, V& out) {
    return detail::split_tagged(in, [&](std::string_view name, In* payload) -> Status {
      for (std::size_t i = 0; i < N; ++i)
        if (same_text(names[i], name))
          return detail::read_variant_at(i, in, payload, out, std::make_index_sequence<N>{});
      return detail::unknown_variant(in, name, names.data(), N);
    });
  }
  static Status write(Out& out, const V& v) { return write_at(out, v, std::make_index_sequence<N>{}); }

 private:
  template <std::size_t... I>
  static Status write_at(Out& out, const V& v, std::index_sequence<I...>) {
    Status st;
    (void)((v.index() == I
                ? (st = detail::write_variant<V>(out, std::get<I>(Schema<V>::variants), std::get<I>(v)), true)
                : false) ||
           ...);
    return st;
  }
};

}  // namespace qmx::rec
