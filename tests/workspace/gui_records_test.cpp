// The GUI's records of "gui.json": their reading rules, their written form,
// what opening does with them, and damaged GUI data kept instead of dropped.
#include "workspace/gui_records.h"

#include <gtest/gtest.h>

#include <functional>

#include "record/record.h"
#include "sim/kernel/world.h"
#include "workspace/workspace_file.h"
#include "workspace/workspace_fixture.h"

namespace qmx {
namespace {

using nlohmann::json;

json parse(std::string_view text) { return rec::parse_json(text).value(); }

template <typename T>
std::string read_error(std::string_view text) {
  Result<T> r = rec::read_tree<T>(parse(text));
  return r.ok() ? std::string("(read)") : r.error();
}

std::string gui_text(const Extras& e) { return rec::print_tree(write_extras(e).value()).value(); }

TEST(GuiRecords, ReadingRules) {
  struct Case {
    std::function<std::string()> read;
    std::string expected;
  };
  const Case cases[] = {
      {[] { return read_error<SavedShape>(R"(["Line", [[0, 0], [10, 10]]])"); },
       "invalid length 3, expected struct Shape with 7 elements"},
      {[] { return read_error<SavedShape>(R"(["Line", [[0, 0], [10, 10]], false, [0, 0, 0]])"); }, "(read)"},
      {[] { return read_error<SavedShape>(R"({"kind": "Line", "points": []})"); }, "missing field `color`"},
      {[] { return read_error<SavedShape>(R"({"kind": "Line", "points": [], "color": [0, 0, 256]})"); },
       "invalid value: integer `256`, expected u8"},
      {[] { return read_error<SavedShape>(R"({"kind": "Line", "points": [], "color": [0, 0]})"); },
       "invalid length 2, expected an array of length 3"},
      {[] { return read_error<SavedShape>(R"({"kind": "Line", "points": [[1, 2, 3]], "color": [0, 0, 0]})"); },
       "invalid length 3, expected fewer elements in array"},
      {[] { return read_error<SavedShape>(R"({"kind": {"Rect": null}, "points": [], "color": [0, 0, 0]})"); }, "(read)"},
      {[] { return read_error<SavedShape>(R"({"kind": {"Rect": 1}, "points": [], "color": [0, 0, 0]})"); },
       "invalid type: integer `1`, expected unit"},
      {[] { return read_error<SavedShape>(R"({"kind": "rect", "points": [], "color": [0, 0, 0]})"); },
       "unknown variant `rect`, expected one of `Line`, `Rect`, `Ellipse`, `Freeform`"},
      {[] { return read_error<Item>(R"({"check": {"Saved": {"device": "R1", "note": "x"}}, "points": 1})"); },
       "(read)"},
      {[] { return read_error<Item>(R"({"check": "Saved", "points": 1})"); },
       "invalid type: unit variant, expected struct variant"},
      {[] { return read_error<Item>(R"({"check": {"Saved": ["R1"]}, "points": 1})"); },
       "invalid type: sequence, expected struct variant"},
      {[] { return read_error<Item>(R"({"check": {"Hostname": {"device": "R1"}}, "points": 1})"); },
       "missing field `expect`"},
      {[] { return read_error<Item>(R"({"check": {"Pong": {}}, "points": 1})"); },
       "unknown variant `Pong`, expected one of `Hostname`, `ConfigLine`, `InterfaceIp`, `InterfaceUp`, `Link`, "
       "`Ping`, `Saved`"},
      {[] {
         return read_error<UserPdu>(
             R"({"id": 1, "src": {"idx": 1, "version": 1}, "dst": "10.0.0.256", "dst_label": "", "size": 1, "ttl": 1, "count": 1})");
       },
       "invalid IPv4 address syntax"},
      {[] {
         return read_error<UserPdu>(
             R"({"id": 1, "src": {"idx": 1, "version": 1}, "dst": "10.0.0.1", "dst_label": "", "size": 1, "ttl": 256, "count": 1})");
       },
       "invalid value: integer `256`, expected u8"},
      {[] { return read_error<Activity>(R"(["T", "I", []])"); }, "(read)"},
      {[] { return read_error<Activity>(R"(["T", "I"])"); },
       "invalid length 2, expected struct Activity with 4 elements"},
      {[] { return read_error<Extras>(R"([[], [], [], [0, 0], 1, [], null, [], 9])"); },
       "invalid length 9, expected fewer elements in array"},
      {[] { return read_error<Extras>(R"(7)"); }, "invalid type: integer `7`, expected struct Extras"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected);

  Extras e = read_extras_strict(parse(R"({"zoom": 2, "notes": [{"text": "a", "pos": [1, 2]}], "shapes": [)"
                                      R"({"kind": "Line", "points": [[0, 0], [1, 1]], "color": [1, 2, 3]}]})"))
                 .value();
  EXPECT_EQ(e.zoom, 2.0f);
  EXPECT_EQ(e.shapes[0].width, 1.5f);
  EXPECT_FALSE(e.shapes[0].fill);
  EXPECT_EQ(e.shapes[0].label, "");
  EXPECT_EQ(read_extras_strict(json::object()).value(), Extras{});
}

TEST(GuiRecords, OneNoteWritesTheNineteenLineFile) {
  Extras e;
  e.notes.push_back({{120, 80}, "Core"});
  EXPECT_EQ(gui_text(e),
            "{\n"
            "  \"activity\": null,\n"
            "  \"notes\": [\n"
            "    {\n"
            "      \"pos\": [\n"
            "        120.0,\n"
            "        80.0\n"
            "      ],\n"
            "      \"text\": \"Core\"\n"
            "    }\n"
            "  ],\n"
            "  \"pan\": [\n"
            "    0.0,\n"
            "    0.0\n"
            "  ],\n"
            "  \"pdus\": [],\n"
            "  \"shapes\": [],\n"
            "  \"zoom\": 1.0\n"
            "}");

  Extras f;
  f.notes.push_back({{0.1f, 0.2f}, "n"});
  f.zoom = 0.8f;
  f.pdus.push_back({1, DeviceKey{3, 1}, Ipv4Addr::parse("192.168.1.2").value(), "PC1", 32, 32, 1, {}, 0, {}});
  const std::string text = gui_text(f);
  EXPECT_NE(text.find("0.10000000149011612,\n        0.20000000298023224"), std::string::npos) << text;
  EXPECT_NE(text.find("\"zoom\": 0.800000011920929"), std::string::npos);
  EXPECT_EQ(write_extras(f).value()["pdus"][0],
            parse(R"({"count": 1, "dst": "192.168.1.2", "dst_label": "PC1", "id": 1, "size": 32,
                      "src": {"idx": 3, "version": 1}, "ttl": 32})"));
  EXPECT_EQ(read_extras_strict(parse(text)).value(), f);
}

TEST(GuiRecords, OpeningSettlesRectanglesLocationsAndZoom) {
  World w = World::create();
  ExtrasRead read = read_extras(parse(R"({"zoom": 0, "rects": [{"min": [1, 2], "max": [3, 4]}],
      "shapes": [{"kind": "Line", "points": [], "color": [0, 0, 0]}], "locations": ["Lab 7", "  ", "Main Wiring Closet"],
      "pdus": [{"id": 3, "src": [1, 1], "dst": "1.1.1.1", "dst_label": "", "size": 1, "ttl": 1, "count": 1},
               {"id": 7, "src": [1, 1], "dst": "1.1.1.1", "dst_label": "", "size": 1, "ttl": 1, "count": 1}]})"));
  ASSERT_FALSE(read.warning);
  Extras& e = read.extras;
  const std::size_t places = w.places.size();
  settle_opened_extras(e, w);
  EXPECT_EQ(e.zoom, 1.0f);
  ASSERT_EQ(e.shapes.size(), 2u);
  const SavedShape& r = e.shapes[1];
  EXPECT_EQ(r.kind, SavedShapeKind::Rect);
  EXPECT_EQ(r.points, (std::vector<GuiPoint>{{1, 2}, {3, 4}}));
  EXPECT_TRUE(r.fill);
  EXPECT_EQ(r.color, (ShapeColor{47, 111, 235}));
  EXPECT_EQ(r.width, 1.5f);
  EXPECT_EQ(w.places.size(), places + 1);
  EXPECT_NE(find_place(w.places, "Lab 7"), nullptr);
  EXPECT_EQ(next_pdu_id(e), 8u);
  EXPECT_EQ(next_pdu_id(Extras{}), 1u);
  const json written = write_extras(e).value();
  EXPECT_FALSE(written.contains("rects"));
  EXPECT_FALSE(written.contains("locations"));
  EXPECT_EQ(written.size(), 6u);
}

TEST(GuiRecords, DamagedGuiDataIsKeptAndReported) {
  const json gui = parse(R"({"notes": [{"pos": [1, 2], "text": "good"}, {"pos": [1, 2]}],
                            "shapes": "scribble", "activity": "not an activity", "zoom": 1.5})");
  ExtrasRead read = read_extras(gui);
  ASSERT_TRUE(read.warning);
  EXPECT_EQ(*read.warning, "notes: missing field `text`");
  EXPECT_EQ(read.extras.notes, (std::vector<SavedNote>{{{1, 2}, "good"}}));
  EXPECT_EQ(read.extras.zoom, 1.5f);
  // The next save writes the unreadable parts back as they were.
  read.extras.notes.push_back({{5, 5}, "new"});
  const json written = write_extras(read.extras).value();
  EXPECT_EQ(written["notes"], parse(R"([{"pos": [1.0, 2.0], "text": "good"}, {"pos": [5.0, 5.0], "text": "new"},
                                         {"pos": [1, 2]}])"));
  EXPECT_EQ(written["shapes"], parse(R"(["scribble"])"));
  EXPECT_EQ(written["activity"], "not an activity");

  ExtrasRead activity_only = read_extras(parse(R"({"activity": {"title": "T"}})"));
  EXPECT_EQ(activity_only.warning, "activity: missing field `instructions`");
  EXPECT_EQ(write_extras(activity_only.extras).value()["activity"], parse(R"({"title": "T"})"));

  EXPECT_FALSE(read_extras(nullptr).warning);
  EXPECT_EQ(read_extras(json("junk")).warning, "invalid type: string \"junk\", expected struct Extras");
}

TEST(GuiRecords, OpenThroughTheArchiveReportsDamagedGuiData) {
  const std::string world = rec::write_file(World::create()).value();
  const std::string meta = R"({"format_version": 1, "app_version": "1.2.0", "created": 5, "modified": 6})";
  WorkspaceResult<OpenedFile> opened = open_workspace_bytes(test::make_zip(
      {{"meta.json", meta}, {"world.json", world}, {"gui.json", R"({"shapes": [{"kind": "Blob"}], "zoom": -2})"}}));
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  EXPECT_EQ(opened->warning, "Opened; some canvas data could not be read and is kept unchanged: shapes: unknown "
                             "variant `Blob`, expected one of `Line`, `Rect`, `Ellipse`, `Freeform`");
  EXPECT_EQ(opened->extras.zoom, 1.0f);
  EXPECT_EQ(opened->extras.unread.at("shapes").size(), 1u);

  WorkspaceResult<OpenedFile> clean =
      open_workspace_bytes(test::make_zip({{"meta.json", meta}, {"world.json", world}, {"gui.json", "{}"}}));
  ASSERT_TRUE(clean.ok());
  EXPECT_FALSE(clean->warning);
  EXPECT_EQ(clean->extras, Extras{});
}

}  // namespace
}  // namespace qmx
