// The GUI's own part of a workspace, kept as "gui.json": canvas notes and
// drawings, the view, the scenario PDUs and the lab activity. The records
// travel as JSON value trees (members in key order); the activity, and the
// starting network inside it, stay raw JSON until the activity panel needs
// them, so a save writes them back as they were read. The activity is kept
// as a document's nodes (record/kept_value.h), a fraction of its tree.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/in.h"
#include "record/kept_value.h"
#include "record/out.h"
#include "record/schema.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

using GuiPoint = std::array<float, 2>;  // x, y
using ShapeColor = std::array<uint8_t, 3>;

// The saved forms of the canvas's notes and shapes ("Note", "Shape" in gui.json).
// The canvas edits its own types (gui/drawing/drawings.h); opening and saving
// convert between the two.
struct SavedNote {
  GuiPoint pos{0, 0};
  std::string text;
  friend bool operator==(const SavedNote&, const SavedNote&) = default;
};

// Only in files of older versions: opening turns each into a Rect shape.
struct DrawRect {
  GuiPoint min{0, 0};
  GuiPoint max{0, 0};
  friend bool operator==(const DrawRect&, const DrawRect&) = default;
};

enum class SavedShapeKind : uint8_t { Line, Rect, Ellipse, Freeform };
inline constexpr std::array<std::string_view, 4> kSavedShapeKindNames{"Line", "Rect", "Ellipse", "Freeform"};

inline constexpr float kDefaultStrokeWidth = 1.5f;
inline constexpr ShapeColor kDefaultRectColor{47, 111, 235};

struct SavedShape {
  SavedShapeKind kind = SavedShapeKind::Line;
  // Line, Rect and Ellipse: the two ends of the drag; Freeform: the stroke.
  std::vector<GuiPoint> points;
  bool closed = false;
  ShapeColor color{0, 0, 0};
  bool fill = false;
  float width = kDefaultStrokeWidth;
  std::string label;
  friend bool operator==(const SavedShape&, const SavedShape&) = default;
};

// How a scenario PDU's last sending went.
enum class PduState : uint8_t { Waiting, InProgress, Successful, Failed };
inline constexpr std::array<std::string_view, 4> kPduStateLabels{"Waiting", "In Progress", "Successful", "Failed"};

struct UserPdu {
  uint32_t id = 0;
  DeviceKey src;
  Ipv4Addr dst;
  std::string dst_label;
  uint16_t size = 0;
  uint8_t ttl = 0;
  uint32_t count = 0;
  // runtime, not saved: the ping job of the last sending (none once
  // collected), the echo replies it brought, the state shown
  std::optional<JobKey> job;
  uint32_t replies = 0;
  PduState state = PduState::Waiting;
  friend bool operator==(const UserPdu&, const UserPdu&) = default;
};

namespace check {
struct Hostname {
  std::string device, expect;
  friend bool operator==(const Hostname&, const Hostname&) = default;
};
struct ConfigLine {
  std::string device, line;
  friend bool operator==(const ConfigLine&, const ConfigLine&) = default;
};
struct InterfaceIp {
  std::string device, iface, cidr;
  friend bool operator==(const InterfaceIp&, const InterfaceIp&) = default;
};
struct InterfaceUp {
  std::string device, iface;
  friend bool operator==(const InterfaceUp&, const InterfaceUp&) = default;
};
struct Link {
  std::string a, a_port, b, b_port;
  friend bool operator==(const Link&, const Link&) = default;
};
struct Ping {
  std::string from, to;
  friend bool operator==(const Ping&, const Ping&) = default;
};
struct Saved {
  std::string device;
  friend bool operator==(const Saved&, const Saved&) = default;
};
}  // namespace check

using Check = std::variant<check::Hostname, check::ConfigLine, check::InterfaceIp, check::InterfaceUp, check::Link,
                           check::Ping, check::Saved>;
inline constexpr std::array<std::string_view, 7> kCheckNames{"Hostname", "ConfigLine", "InterfaceIp", "InterfaceUp",
                                                             "Link",     "Ping",       "Saved"};

struct Item {
  Check check;
  uint32_t points = 0;
  friend bool operator==(const Item&, const Item&) = default;
};

struct Activity {
  std::string title;
  std::string instructions;
  std::vector<Item> items;
  std::optional<nlohmann::json> initial;  // a World's value tree, read only on reset
  friend bool operator==(const Activity&, const Activity&) = default;
};

struct Extras {
  std::vector<SavedNote> notes;
  std::vector<DrawRect> rects;  // read, never written
  std::vector<SavedShape> shapes;
  GuiPoint pan{0, 0};
  float zoom = 1.0f;
  std::vector<UserPdu> pdus;
  std::optional<rec::KeptValue> activity;
  std::vector<std::string> locations;  // read, never written

  friend bool operator==(const Extras&, const Extras&) = default;
};

// The value of "gui.json".
Result<nlohmann::json> write_extras(const Extras& extras);
// The text of "gui.json": print_tree(write_extras(extras)) to the byte, made
// one note, shape and PDU at a time rather than from a tree of the whole,
// and what it holds.
Result<std::string> print_extras(const Extras& extras, rec::TextShape* shape = nullptr);
// The same text into `out`, a file-form writer (one that hands its text on
// as it grows, for a save).
Status print_extras(const Extras& extras, rec::Out& out);
// Never fails: a "gui.json" that does not read as a whole gives the defaults
// (opening a workspace reads strictly, to say so). Nothing of a partly read
// record is kept, so a save never writes back a value that did not fit.
Extras read_extras(const nlohmann::json& gui);
// The strict readers, for the activity panel and the tests.
Result<Extras> read_extras_strict(const nlohmann::json& gui);
// The same from "gui.json" as the open reads it.
Result<Extras> read_extras_strict(rec::In& gui);
Result<Activity> read_activity(const rec::KeptValue& value);
Result<nlohmann::json> write_activity(const Activity& activity);

// What opening does with the read-only members and the view: rectangles
// become Rect shapes, location names become places of the world, a zoom of
// 0 or less (or not finite) becomes 1, and the canvas positions of notes,
// shapes and the pan come into the range positions keep (NaN to 0), so that
// what was read saves back as it reads.
void settle_opened_extras(Extras& extras, World& world);

// The number the next new PDU takes: one more than the largest in use, 1 when
// there are none; never one already in use.
uint32_t next_pdu_id(const Extras& extras);

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<qmx::SavedNote> {
  using T = qmx::SavedNote;
  static constexpr std::string_view name = "Note";
  static constexpr auto fields =
      std::make_tuple(field("pos", &T::pos, Required), field("text", &T::text, Required));
};

template <>
struct Schema<qmx::DrawRect> {
  using T = qmx::DrawRect;
  static constexpr std::string_view name = "DrawRect";
  static constexpr auto fields = std::make_tuple(field("min", &T::min, Required), field("max", &T::max, Required));
};

template <>
struct Schema<qmx::SavedShapeKind> {
  static constexpr std::string_view name = "ShapeKind";
  static constexpr const auto& names = qmx::kSavedShapeKindNames;
};

template <>
struct Schema<qmx::SavedShape> {
  using T = qmx::SavedShape;
  static constexpr std::string_view name = "Shape";
  static constexpr auto fields = std::make_tuple(
      field("kind", &T::kind, Required), field("points", &T::points, Required),
      field("closed", &T::closed, Defaulted), field("color", &T::color, Required), field("fill", &T::fill, Defaulted),
      field("width", &T::width, Defaulted), field("label", &T::label, Defaulted));
};

template <>
struct Schema<qmx::UserPdu> {
  using T = qmx::UserPdu;
  static constexpr std::string_view name = "UserPdu";
  static constexpr auto fields = std::make_tuple(
      field("id", &T::id, Required), field("src", &T::src, Required), field("dst", &T::dst, Required),
      field("dst_label", &T::dst_label, Required), field("size", &T::size, Required), field("ttl", &T::ttl, Required),
      field("count", &T::count, Required));
};

template <>
struct Schema<qmx::check::Hostname> {
  using T = qmx::check::Hostname;
  static constexpr auto fields =
      std::make_tuple(field("device", &T::device, Required), field("expect", &T::expect, Required));
};
template <>
struct Schema<qmx::check::ConfigLine> {
  using T = qmx::check::ConfigLine;
  static constexpr auto fields =
      std::make_tuple(field("device", &T::device, Required), field("line", &T::line, Required));
};
template <>
struct Schema<qmx::check::InterfaceIp> {
  using T = qmx::check::InterfaceIp;
  static constexpr auto fields = std::make_tuple(field("device", &T::device, Required),
                                                 field("iface", &T::iface, Required), field("cidr", &T::cidr, Required));
};
template <>
struct Schema<qmx::check::InterfaceUp> {
  using T = qmx::check::InterfaceUp;
  static constexpr auto fields =
      std::make_tuple(field("device", &T::device, Required), field("iface", &T::iface, Required));
};
template <>
struct Schema<qmx::check::Link> {
  using T = qmx::check::Link;
  static constexpr auto fields = std::make_tuple(field("a", &T::a, Required), field("a_port", &T::a_port, Required),
                                                 field("b", &T::b, Required), field("b_port", &T::b_port, Required));
};
template <>
struct Schema<qmx::check::Ping> {
  using T = qmx::check::Ping;
  static constexpr auto fields = std::make_tuple(field("from", &T::from, Required), field("to", &T::to, Required));
};
template <>
struct Schema<qmx::check::Saved> {
  using T = qmx::check::Saved;
  static constexpr auto fields = std::make_tuple(field("device", &T::device, Required));
};

template <>
struct Schema<qmx::Check> {
  static constexpr std::string_view name = "Check";
  static constexpr auto variants = std::make_tuple(
      struct_variant(qmx::kCheckNames[0]), struct_variant(qmx::kCheckNames[1]), struct_variant(qmx::kCheckNames[2]),
      struct_variant(qmx::kCheckNames[3]), struct_variant(qmx::kCheckNames[4]), struct_variant(qmx::kCheckNames[5]),
      struct_variant(qmx::kCheckNames[6]));
};

template <>
struct Schema<qmx::Item> {
  using T = qmx::Item;
  static constexpr std::string_view name = "Item";
  static constexpr auto fields =
      std::make_tuple(field("check", &T::check, Required), field("points", &T::points, Required));
};

template <>
struct Schema<qmx::Activity> {
  using T = qmx::Activity;
  static constexpr std::string_view name = "Activity";
  static constexpr auto fields =
      std::make_tuple(field("title", &T::title, Required), field("instructions", &T::instructions, Required),
                      field("items", &T::items, Required), field("initial", &T::initial, Defaulted));
};

template <>
struct Schema<qmx::Extras> {
  using T = qmx::Extras;
  static constexpr std::string_view name = "Extras";
  static constexpr auto fields = std::make_tuple(
      field("notes", &T::notes, Defaulted), read_only(field("rects", &T::rects, Defaulted)),
      field("shapes", &T::shapes, Defaulted), field("pan", &T::pan, Defaulted), field("zoom", &T::zoom, Defaulted),
      field("pdus", &T::pdus, Defaulted), field("activity", &T::activity, Defaulted),
      read_only(field("locations", &T::locations, Defaulted)));
};

}  // namespace qmx::rec
