// The declaration form the record layers use: a Schema specialised from
// another namespace, next to the type, exactly as record/schema.h shows.
#include <gtest/gtest.h>

#include "record/record.h"

namespace qmx::sample {
// The defaulted == on each of these types is what lets the round trip below compare whole Settings
// values, down to the variants in binds.
struct BindPort {
  std::uint64_t port = 0;
  bool operator==(const BindPort&) const = default;
};
struct BindSub {
  std::uint64_t port = 0;
  std::optional<std::uint16_t> vlan;
  bool native = false;
  bool operator==(const BindSub&) const = default;
};
struct PortRange {
  std::uint16_t lo = 0, hi = 0;
  bool operator==(const PortRange&) const = default;
};
struct BindLoopback {
  bool operator==(const BindLoopback&) const = default;
};
using Bind = std::variant<BindPort, BindSub, PortRange, BindLoopback>;
enum class Duplex { Auto, Full, Half };
struct Settings {
  bool fast_stp = false;
  std::uint64_t trace_cap = 1000;
  std::optional<std::string> note;
  Duplex duplex = Duplex::Auto;
  std::vector<Bind> binds;
  bool operator==(const Settings&) const = default;
};
}  // namespace qmx::sample

template <>
struct qmx::rec::Schema<qmx::sample::BindSub> {
  using T = qmx::sample::BindSub;
  // The variant entry "Sub" names no members, so its keys come from this list.
  static constexpr auto fields = std::make_tuple(rec::field("port", &T::port, rec::Required),
                                                 rec::field("vlan", &T::vlan, rec::Optional),
                                                 rec::field("native", &T::native, rec::Defaulted));
};

template <>
struct qmx::rec::Schema<qmx::sample::Bind> {
  static constexpr std::string_view name = "Bind";
  // The entries follow the order of the alternatives in Bind, which must be kept: "Sub" and
  // "Loopback" name no type or member, so only their position ties them to one. The kind sets the
  // JSON form, so Port is a bare 5 and Range is [1,9].
  static constexpr auto variants =
      std::make_tuple(rec::newtype_variant("Port", &sample::BindPort::port), rec::struct_variant("Sub"),
                      rec::tuple_variant("Range", &sample::PortRange::lo, &sample::PortRange::hi),
                      rec::unit_variant("Loopback"));
};

template <>
struct qmx::rec::Schema<qmx::sample::Duplex> {
  static constexpr std::string_view name = "Duplex";
  // The names stand in the order of the enumerators, Auto first, as nothing else links a name to
  // its value.
  static constexpr std::array<std::string_view, 3> names{"Auto", "Full", "Half"};
};

template <>
struct qmx::rec::Schema<qmx::sample::Settings> {
  using T = qmx::sample::Settings;
  static constexpr std::string_view name = "Settings";
  // The order here is also the order of the array form. The default for duplex is Full and wins
  // over the Auto in the struct when the key is missing.
  static constexpr auto fields = std::make_tuple(
      rec::field("fast_stp", &T::fast_stp, rec::Required),
      rec::field("trace_cap", &T::trace_cap, rec::Defaulted), rec::field("note", &T::note, rec::Optional),
      rec::field("duplex", &T::duplex, rec::default_to(sample::Duplex::Full)),
      rec::field("binds", &T::binds, rec::Defaulted));
};

namespace qmx::sample {
namespace {

TEST(RecordSchema, DeclaredNextToTheTypeFromAnotherNamespace) {
  // trace_cap, note and duplex are left out to bring in their defaults, and binds uses all four
  // variant forms.
  Result<Settings> s = rec::read_document<Settings>(
      R"({"fast_stp":true,"binds":[{"Port":5},{"Sub":{"port":2,"vlan":10}},{"Range":[1,9]},"Loopback"]})");
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(s->trace_cap, 1000u);
  EXPECT_EQ(s->duplex, Duplex::Full);
  ASSERT_EQ(s->binds.size(), 4u);
  // Variant equality compares the alternative as well as its content; native was not in the text
  // and is false.
  EXPECT_EQ(s->binds[1], Bind(BindSub{2, 10, false}));
  Result<std::string> text = rec::write_file(s.value());
  ASSERT_TRUE(text.ok());
  Result<Settings> back = rec::read_document<Settings>(text.value());
  ASSERT_TRUE(back.ok()) << back.error();
  // Writing and reading again must lose nothing, including the defaults filled in by the first
  // read.
  EXPECT_EQ(back.value(), s.value());
  // The required fast_stp is missing too, but present values are read first, so the fault in binds
  // is reported. An empty list for a tuple variant is described as null.
  EXPECT_EQ(rec::read_document<Settings>(R"({"binds":[{"Range":[]}]})").error(),
            "invalid type: null, expected tuple variant Bind::Range");
  EXPECT_EQ(rec::read_document<Settings>("[]").error(),
            "invalid length 0, expected struct Settings with 5 elements");
}

}  // namespace
}  // namespace qmx::sample
