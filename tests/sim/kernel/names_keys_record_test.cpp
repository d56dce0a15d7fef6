// The small saved forms that many records hold: interface names, canvas and
// physical-view positions, places, device clocks and table keys.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "record/record.h"
#include "sim/kernel/canvas_pos.h"
#include "sim/kernel/clock.h"
#include "sim/devices/ifname.h"
#include "sim/kernel/keys.h"
#include "sim/kernel/places.h"

namespace qmx {
namespace {

// A holder so that keys are read the way records hold them: one key as a
// plain member, one as an optional member.
struct KeyHolder {
  // The schema below marks key as Required and link as Optional: rows that leave link out still
  // read, and write it back as null.
  LinkKey key;
  std::optional<LinkKey> link;
  bool operator==(const KeyHolder&) const = default;
};

}  // namespace
}  // namespace qmx

// A specialization of a template from qmx::rec has to be declared in an enclosing namespace, so
// both qmx blocks are closed before this and reopened after it. It must also come before the first
// rec call on a KeyHolder, which would otherwise instantiate the primary template.
template <>
struct qmx::rec::Schema<qmx::KeyHolder> {
  using T = qmx::KeyHolder;
  static constexpr std::string_view name = "KeyHolder";
  static constexpr auto fields =
      std::make_tuple(rec::field("key", &T::key, rec::Required), rec::field("link", &T::link, rec::Optional));
};

namespace qmx {
namespace {

// Takes one value through both saved forms, file text and value tree, and compares what comes
// back. The ASSERT macros return from this helper alone, so a failing value does not stop the
// caller from checking the next one. Since operator== decides, a value holding NaN can't be
// passed: NaN is not equal to itself.
template <typename T>
void expect_round_trip(const T& v) {
  Result<std::string> text = rec::write_file(v);
  ASSERT_TRUE(text.ok()) << text.error();
  Result<T> back = rec::read_document<T>(text.value());
  ASSERT_TRUE(back.ok()) << back.error() << "\n" << text.value();
  EXPECT_EQ(back.value(), v) << text.value();
  // Writing the value that was read must give the same text again, so saving a loaded file without
  // changes leaves it as it was.
  Result<std::string> again = rec::write_file(back.value());
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value(), text.value());
  // The tree skips the text step and holds floats widened to double, so it needs its own check:
  // 0.1f is 0.10000000149011612 here but 0.1 in the file, and both must read back as the same
  // float.
  Result<nlohmann::json> tree = rec::write_value(v);
  ASSERT_TRUE(tree.ok());
  Result<T> from_tree = rec::read_tree<T>(tree.value());
  ASSERT_TRUE(from_tree.ok()) << from_tree.error();
  EXPECT_EQ(from_tree.value(), v);
}

TEST(NamesKeysRecords, DefaultAndFilledRecordsRoundTrip) {
  expect_round_trip(IfName{});
  expect_round_trip(IfName{IfKind::PortChannel, {0, 1}, 10});
  expect_round_trip(CanvasPos{});
  expect_round_trip(CanvasPos{0.1f, -250.75f});
  expect_round_trip(Point{});
  expect_round_trip(Place{});
  for (const Place& p : default_places()) expect_round_trip(p);
  expect_round_trip(DeviceClock{});
  expect_round_trip(DeviceClock{-3'600'000});
  expect_round_trip(KeyHolder{});
  // A link that holds the null key is not the same as an empty link. It is saved as a key object
  // with idx 4294967295, not as null, so it must come back as a filled optional.
  expect_round_trip(KeyHolder{LinkKey{3, 7}, LinkKey::null()});
}

// The saved names are the ones the interface-name and place code print.
TEST(NamesKeysRecords, NameTablesAgreeWithTheTextFunctions) {
  // Both tables are indexed by the enumerator's value, so their entries must stay in the order of
  // the enumerators.
  for (int i = 0; i < kIfKindCount; ++i) EXPECT_EQ(kIfKindNames[i], if_kind_name(static_cast<IfKind>(i)));
  for (std::size_t i = 0; i < kPlaceKindNames.size(); ++i)
    EXPECT_EQ(kPlaceKindNames[i], place_kind_name(static_cast<PlaceKind>(i)));
}

// Reads `json` as a T and shows the outcome: the value re-written as a
// compact value tree, or the reading error.
template <typename T>
std::string outcome(const char* json) {
  // A reading error is returned as plain text, so one expected string per row can stand for either
  // a value or a refusal.
  Result<T> r = rec::read_document<T>(json);
  if (!r.ok()) return r.error();
  Result<nlohmann::json> tree = rec::write_value(r.value());
  // The prefix keeps a write failure from being taken for a reading error that a row expects.
  if (!tree.ok()) return "write failed: " + tree.error();
  return tree.value().dump();
}

struct ReadRow {
  const char* what;
  // Points to one instantiation of outcome, which lets rows for different record types share a
  // table.
  std::string (*read)(const char*);
  const char* json;
  std::string expected;
};

TEST(NamesKeysRecords, ReadingRules) {
  // Inputs may be objects or arrays. Arrays follow the field order of the record, as in name,
  // kind, parent, pos, size for a Place, while the expected objects list their keys alphabetically
  // because nlohmann::json sorts them. Key versions come back odd: 2 becomes 3, 4 becomes 5, and 5
  // stays. An idx of 4294967295 is the null key, whose version becomes 1 whether 8 or 0 was saved.
  const ReadRow rows[] = {
      // IfName
      {"ifname object without sub", outcome<IfName>, R"({"kind":"FastEthernet","path":[0,1]})",
       R"({"kind":"FastEthernet","path":[0,1],"sub":null})"},
      {"ifname array of three", outcome<IfName>, R"(["Serial",[0,0,0],5])",
       R"({"kind":"Serial","path":[0,0,0],"sub":5})"},
      {"ifname kind as one-key object", outcome<IfName>, R"({"kind":{"Vlan":null},"path":[10]})",
       R"({"kind":"Vlan","path":[10],"sub":null})"},
      {"ifname array of two", outcome<IfName>, R"(["Serial",[0]])",
       "invalid length 2, expected struct IfName with 3 elements"},
      {"ifname without path", outcome<IfName>, R"({"kind":"Vlan"})", "missing field `path`"},
      {"ifname kind letter case", outcome<IfName>, R"({"kind":"fastEthernet","path":[]})",
       "unknown variant `fastEthernet`, expected one of `Ethernet`, `FastEthernet`, `GigabitEthernet`, "
       "`Serial`, `Vlan`, `Loopback`, `Port`, `Console`, `Rs232`, `PortChannel`, `Wireless`, `Internet`, "
       "`Modem`, `Coaxial`, `Null`"},
      {"ifname path number too large", outcome<IfName>, R"({"kind":"Port","path":[65536]})",
       "invalid value: integer `65536`, expected u16"},
      {"ifname as a string", outcome<IfName>, R"("Fa0/1")",
       "invalid type: string \"Fa0/1\", expected struct IfName"},
      {"ifname unknown key skipped", outcome<IfName>, R"({"kind":"Null","path":[0],"Sub":"x"})",
       R"({"kind":"Null","path":[0],"sub":null})"},
      // CanvasPos and Point
      {"canvas integer and float", outcome<CanvasPos>, R"({"x":10,"y":20.5})", R"({"x":10.0,"y":20.5})"},
      {"canvas x as string", outcome<CanvasPos>, R"({"x":"10","y":0})",
       "invalid type: string \"10\", expected f32"},
      {"canvas array of one", outcome<CanvasPos>, "[1]",
       "invalid length 1, expected struct CanvasPos with 2 elements"},
      // null is what a position that was not finite is saved as: it reads as
      // NaN, which writes back as null
      {"canvas null coordinate", outcome<CanvasPos>, R"({"x":null,"y":0})", R"({"x":null,"y":0.0})"},
      {"point array", outcome<Point>, "[10, 20.5]", R"({"x":10.0,"y":20.5})"},
      {"point too long", outcome<Point>, "[1,2,3]", "invalid length 3, expected fewer elements in array"},
      {"point missing y", outcome<Point>, R"({"x":1})", "missing field `y`"},
      // Place
      {"place without parent", outcome<Place>,
       R"({"name":"Lab","kind":"City","pos":{"x":0,"y":0},"size":[3,2]})",
       R"({"kind":"City","name":"Lab","parent":null,"pos":{"x":0.0,"y":0.0},"size":{"x":3.0,"y":2.0}})"},
      {"place array of four", outcome<Place>, R"(["Lab","City",null,[0,0]])",
       "invalid length 4, expected struct Place with 5 elements"},
      {"place unknown kind", outcome<Place>, R"(["Lab","Room",null,[0,0],[1,1]])",
       "unknown variant `Room`, expected one of `City`, `Building`, `Closet`"},
      // DeviceClock
      {"clock one hour behind", outcome<DeviceClock>, R"({"offset_ms":-3600000})",
       R"({"offset_ms":-3600000})"},
      {"clock array", outcome<DeviceClock>, "[0]", R"({"offset_ms":0})"},
      {"clock empty array", outcome<DeviceClock>, "[]",
       "invalid length 0, expected struct DeviceClock with 1 element"},
      {"clock missing offset", outcome<DeviceClock>, "{}", "missing field `offset_ms`"},
      {"clock fraction", outcome<DeviceClock>, R"({"offset_ms":1.5})",
       "invalid type: floating point `1.5`, expected i64"},
      {"clock string", outcome<DeviceClock>, R"({"offset_ms":"0"})",
       "invalid type: string \"0\", expected i64"},
      {"clock too large", outcome<DeviceClock>, R"({"offset_ms":9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      // Keys
      {"key version made odd", outcome<KeyHolder>, R"({"key":{"idx":1,"version":2}})",
       R"({"key":{"idx":1,"version":3},"link":null})"},
      {"odd version kept", outcome<KeyHolder>, R"({"key":[4,5],"link":[2,4]})",
       R"({"key":{"idx":4,"version":5},"link":{"idx":2,"version":5}})"},
      {"null key whatever its version", outcome<KeyHolder>,
       R"({"key":{"idx":4294967295,"version":8},"link":{"version":0,"idx":4294967295}})",
       R"({"key":{"idx":4294967295,"version":1},"link":{"idx":4294967295,"version":1}})"},
      {"key missing version", outcome<KeyHolder>, R"({"key":{"idx":1}})", "missing field `version`"},
      {"key array of one", outcome<KeyHolder>, R"({"key":[1]})",
       "invalid length 1, expected struct Key with 2 elements"},
      {"key idx beyond u32", outcome<KeyHolder>, R"({"key":{"idx":4294967296,"version":1}})",
       "invalid value: integer `4294967296`, expected u32"},
      {"key as a number", outcome<KeyHolder>, R"({"key":7})",
       "invalid type: integer `7`, expected struct Key"},
  };
  // EXPECT lets the remaining rows run after a mismatch, and what tells which row it was.
  for (const ReadRow& row : rows) EXPECT_EQ(row.read(row.json), row.expected) << row.what;
}

// A position that is not finite is saved as null, and null reads back as NaN
// (which the load fix-up brings into range); no other kind takes its place.
TEST(NamesKeysRecords, FloatsAreWrittenShortestAndNonFiniteAsNull) {
  // 0.1f has no exact binary form. The tree shows the float widened to double, digits and all,
  // while the file writer below uses the shortest text that still gives the same float.
  const CanvasPos p{0.1f, 100.0f};
  EXPECT_EQ(rec::write_value(p).value().dump(), R"({"x":0.10000000149011612,"y":100.0})");
  Result<std::string> file = rec::write_file(Point{0.1f, 100.0f});
  ASSERT_TRUE(file.ok());
  // The comma is part of the search so that the number has to end after 0.1; the long double form
  // would not match.
  EXPECT_NE(file.value().find("\"x\": 0.1,"), std::string::npos) << file.value();
  EXPECT_NE(file.value().find("\"y\": 100.0"), std::string::npos) << file.value();

  const CanvasPos inf{std::numeric_limits<float>::infinity(), 0};
  EXPECT_EQ(rec::write_value(inf).value().dump(), R"({"x":null,"y":0.0})");
  // Infinity does not survive saving: it goes out as null and comes back as NaN, so the shared
  // round-trip helper can't be used here.
  Result<CanvasPos> back = rec::read_document<CanvasPos>(rec::write_file(inf).value());
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_TRUE(std::isnan(back->x));
  EXPECT_EQ(back->y, 0.0f);
  // The NaN sits in a nested Point and goes through the tree instead of the text, so the null rule
  // is checked at depth and on the other path too.
  const Place nan_size{"Lab", PlaceKind::City, {}, {}, {std::nanf(""), 1}};
  Result<Place> place = rec::read_tree<Place>(rec::write_value(nan_size).value());
  ASSERT_TRUE(place.ok()) << place.error();
  EXPECT_TRUE(std::isnan(place->size.x));
  // Accepting null for a coordinate does not loosen the rest: a string is refused even when it
  // spells a number.
  EXPECT_EQ(rec::read_tree<CanvasPos>(nlohmann::json::parse(R"({"x":"1","y":null})")).error(),
            "invalid type: string \"1\", expected f32");
}

}  // namespace
}  // namespace qmx
