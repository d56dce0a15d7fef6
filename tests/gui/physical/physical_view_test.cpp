// The physical view: its distances, limits and texts as plain values, then
// whole application frames on a headless toolkit with the pointer moved and
// pressed as a learner does.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/app/widget_probe.h"
#include "gui/physical/physical_view.h"
#include "gui/canvas/placing.h"
#include "gui/canvas/view.h"
#include "gui/app_frame.h"
#include "gui/fakes.h"
#include "gui/theme/theme_colors.h"
#include "sim/kernel/world_places.h"

namespace qmx {
namespace {

// Returns the index of the nth port (counted from 0) of that medium. When there is none,
// ADD_FAILURE marks the test failed without stopping it, and the caller goes on with port 0.
std::size_t port_of(const World& w, DeviceKey d, Medium m, std::size_t nth = 0) {
  const Device& dev = w.device(d);
  // The medium is compared first, so nth counts down only on matching ports. With nth = 1 the
  // first copper port lowers it to 0 and the second one is returned.
  for (std::size_t i = 0; i < dev.ports.size(); ++i)
    if (dev.ports[i].medium == m && nth-- == 0) return i;
  ADD_FAILURE() << dev.name << " has no such port";
  return 0;
}

TEST(PhysicalViewText, DistancesLimitsAndTheTooLongWarning) {
  // The values sit at the changes of format: 99.5 still has a decimal, 100 has none, and 1000 is
  // already written in kilometres.
  const std::vector<std::pair<float, std::string>> cases = {
      {2000, "2.0 km"}, {1000, "1.0 km"}, {120, "120 m"}, {100, "100 m"},
      {99.5f, "99.5 m"}, {15, "15.0 m"},  {12.5f, "12.5 m"}, {0, "0.0 m"}};
  for (const auto& [m, text] : cases) EXPECT_EQ(format_distance(m), text) << m;
  EXPECT_EQ(cable_too_long_text(cable::Straight{}, 120, 100),
            "Cable too long: 120 m (Copper Straight-Through limit 100 m). The link stays down.");
  // The length and the limit are formatted separately, each with its own unit, so a 2000 m limit
  // reads 2.0 km here while the copper one above stays in metres.
  EXPECT_EQ(cable_too_long_text(cable::Fibre{}, 2500, 2000),
            "Cable too long: 2.5 km (Fiber limit 2.0 km). The link stays down.");
  EXPECT_EQ(cable_length_limit(cable::Console{}), 15.0f);
  // No value means no limit at all, which is different from a limit of 0; a serial cable can
  // therefore never be too long.
  EXPECT_EQ(cable_length_limit(cable::Serial{true}), std::nullopt);
  EXPECT_EQ(cable_kind_label(cable::Serial{false}), "Serial DCE");

  // The tints: alpha 46 on the light background, 71 on the dark one.
  EXPECT_EQ(place_kind_tint(PlaceKind::Closet, theme_colors(false)).a, 46);
  EXPECT_EQ(place_kind_tint(PlaceKind::Closet, theme_colors(true)).a, 71);
  EXPECT_EQ(place_kind_tint(PlaceKind::City, theme_colors(false)), (Rgba{11, 28, 16, 46}));
}

TEST(PhysicalViewText, ScaleBarPicksOneTwoOrFiveTimesAPowerOfTen) {
  // u = 100 / s metres: the bar nearest to it among w, 2w, 5w, 10w.
  const std::vector<std::pair<float, float>> cases = {
      {1.0f, 100}, {100.0f / 3, 2}, {25.0f, 5}, {12.5f, 10}, {0.25f, 500}, {0.0f, 1e8f}};
  // At s = 12.5, u is 8 and the choices are 1, 2, 5 and 10: 10 is 2 away and 5 is 3 away, so 10
  // wins. At s = 0.25, u is 400 and 500 is nearest. A scale of 0 must still give a finite bar, not
  // a division by zero.
  for (const auto& [s, bar] : cases) EXPECT_FLOAT_EQ(scale_bar_length(s), bar) << s;
}

TEST(PhysicalViewText, ExtentFillsTheAreaInsideItsMargins) {
  World w = World::create();
  // Left, top, width and height. The margins take 56 off each dimension, 28 a side, which leaves
  // the 944 by 544 used below.
  const Rect area{100, 50, 1000, 600};
  PhysTransform t = physical_transform(w, std::string("Main Wiring Closet"), area);
  // The smaller ratio wins so that the whole place fits: 94.4 across against 68 down for a closet
  // of 10 by 8 m.
  EXPECT_FLOAT_EQ(t.scale, 68.0f);  // min(944 / 10, 544 / 8)
  // The closet's middle, 5 m across and 4 m down from its origin, must land in the middle of the
  // area: 100 + 1000 / 2 and 50 + 600 / 2.
  const Point c = t.to_screen(Point{t.origin.x + 5, t.origin.y + 4});
  EXPECT_FLOAT_EQ(c.x, 600);
  EXPECT_FLOAT_EQ(c.y, 350);
  // The origin is in top-level metres, with the offsets of the enclosing places added up, not the
  // closet's offset within its building.
  EXPECT_EQ(t.origin, (Point{205, 205}));

  // The top level: the cities with 8 % of the larger side around them.
  t = physical_transform(w, std::nullopt, area);
  // The larger side is 3000 m, so 240 m goes on every side and the height becomes 2000 + 2 * 240 =
  // 2480. The width would allow 944 / 3480, about 0.27, but the height allows only about 0.22.
  EXPECT_FLOAT_EQ(t.scale, 544.0f / 2480);
  // With no city to measure, the view falls back to an extent of 3000 by 2000 m with nothing added
  // around it, so the scale stays finite.
  w.places.clear();
  t = physical_transform(w, std::nullopt, area);
  EXPECT_FLOAT_EQ(t.scale, std::min(944.0f / 3000, 544.0f / 2000));
}

TEST(PhysicalViewText, PlaceTreeCountsAndPanelLines) {
  App app;
  World& w = app.world;
  // The number in each pair is the depth below the place asked about, starting at 0 for its direct
  // children.
  EXPECT_EQ(collect_place_tree(w, std::nullopt),
            (std::vector<std::pair<std::size_t, std::string>>{
                {0, "Home City"}, {1, "Corporate Office"}, {2, "Main Wiring Closet"}}));
  EXPECT_TRUE(collect_place_tree(w, "Main Wiring Closet").empty());
  const DeviceKey a = *place_device(app, "pc", Point{0, 0});
  const Place& office = *find_place(w.places, "Corporate Office");
  // The PC stands in the closet, not directly in the office: devices_within also counts what the
  // places inside hold.
  EXPECT_EQ(place_box_caption(office.kind, devices_within(w, office.name)), "Building \u00b7 1 device");
  ASSERT_TRUE(move_device_to_place(w, *place_device(app, "pc", Point{}), "Corporate Office", Point{2, 3}).ok());
  EXPECT_EQ(selected_place_line(w, office), "Building, 100 m \u00d7 60.0 m, 2 devices");
  EXPECT_EQ(place_box_caption(PlaceKind::City, 0), "City \u00b7 0 devices");
  // Two devices are within the office, but devices_in_place lists only those standing directly in
  // it, so the PC in the closet is left out.
  EXPECT_EQ(devices_in_place(w, "Corporate Office").size(), 1u);
  EXPECT_EQ(top_level_line(1), "1 city. Double-click one to go inside.");
  EXPECT_EQ(top_level_line(3), "3 cities. Double-click one to go inside.");
  // Set directly so that the line below has known numbers; they are metres within the closet, not
  // from the top level.
  w.device(a).phys_pos = Point{2.5f, 7};
  EXPECT_EQ(device_where_line(w, w.device(a)),
            "Home City \u203a Corporate Office \u203a Main Wiring Closet\n2.5 m across, 7.0 m down");
  // What may be added depends on the shown place: only a city at the top level, a building or a
  // closet in a city, and nothing in a closet.
  EXPECT_EQ(offered_place_kinds(w, std::nullopt), std::vector<PlaceKind>{PlaceKind::City});
  EXPECT_EQ(offered_place_kinds(w, std::string("Home City")),
            (std::vector<PlaceKind>{PlaceKind::Building, PlaceKind::Closet}));
  EXPECT_TRUE(offered_place_kinds(w, std::string("Main Wiring Closet")).empty());
}

// The frame's place index answers as the walks up the places table do, also
// for what only a damaged file holds: a device whose place is gone, two
// places of one name, parents in a loop.
TEST(PhysicalViewText, PlaceFrameAnswersAsThePlacePathsDo) {
  App app;
  World& w = app.world;
  ASSERT_TRUE(add_place(w, PlaceKind::Building, "Annex", "Home City").ok());
  ASSERT_TRUE(add_place(w, PlaceKind::Closet, "Annex Closet", "Annex").ok());
  // Written straight into the table, since these entries stand for what a damaged file holds. A
  // second Annex of another kind and parent makes a lookup by name ambiguous, and the index has to
  // settle on the same one as the walk does.
  w.places.push_back(Place{"Annex", PlaceKind::Closet, "Corporate Office", {7, 7}, {5, 5}});
  // Loop A and Loop B are each other's parent, so a walk upwards that only stops at a missing
  // parent would never end.
  w.places.push_back(Place{"Loop A", PlaceKind::Closet, "Loop B", {1, 2}, {5, 5}});
  w.places.push_back(Place{"Loop B", PlaceKind::Closet, "Loop A", {3, 4}, {5, 5}});
  const std::vector<std::string> locations = {"Main Wiring Closet", "Annex Closet", "Annex", "Corporate Office",
                                              "Home City", "Gone", "Loop A", "Main Wiring Closet"};
  for (std::size_t i = 0; i < locations.size(); ++i) {
    const DeviceKey k = *place_device(app, i % 2 ? "pc" : "switch-24", Point{});
    // The location is assigned without move_device_to_place, so that a device can name a place
    // that does not exist, such as Gone.
    w.device(k).location = locations[i];
    // Device 3 gets no position of its own, which covers the case where one has to be worked out.
    // The others get distinct x values, so a mix-up between devices shows.
    w.device(k).phys_pos = i == 3 ? std::nullopt : std::optional<Point>(Point{float(i) * 1.5f, 2.25f});
  }
  // Besides every place in the table, the frame is built for the top level and for a name that is
  // not in the table.
  std::vector<std::optional<std::string_view>> insides = {std::nullopt, std::string_view("Gone")};
  // The views point into the names held by w.places, so the table must not change while insides is
  // in use.
  for (const Place& p : w.places) insides.emplace_back(p.name);
  for (const auto& inside : insides) {
    const PlaceFrame frame(w, inside);
    w.devices.for_each([&](DeviceKey k, const Device& d) {
      EXPECT_EQ(frame.position(k), w.device_position(k)) << d.location;
      // At the top level inside is empty, and the frame is expected to answer false for every
      // device there.
      EXPECT_EQ(frame.within(d), inside && place_within(w.places, d.location, *inside)) << d.location;
    });
    for (const std::string_view place : {"Gone", "Loop B", "Annex", "Home City", "Annex Closet"})
      EXPECT_EQ(frame.devices_within(place), devices_within(w, place)) << place;
  }
}

TEST(PhysicalViewText, CableTipsAndListLinesByKind) {
  App app;
  World& w = app.world;
  const DeviceKey pc = *place_device(app, "pc", Point{});
  const DeviceKey r = *place_device(app, "router-2g", Point{});
  const DeviceKey sw = *place_device(app, "switch-24", Point{});
  // All three share y = 10, so each distance is just the difference in x: 42.5 - 30 = 12.5 m to
  // the router and 70 - 30 = 40 m to the switch.
  for (auto [d, x] : {std::pair{pc, 30.0f}, {r, 42.5f}, {sw, 70.0f}})
    ASSERT_TRUE(move_device_to_place(w, d, "Corporate Office", Point{x, 10}).ok());
  // connect returns a variant; std::get throws if it holds something other than a link, so a
  // refused cable ends the test here.
  const auto console = std::get<LinkKey>(
      w.connect(PortRef{pc, port_of(w, pc, Medium::Rs232)}, PortRef{r, port_of(w, r, Medium::Console)},
                cable::Console{}));
  const auto copper = std::get<LinkKey>(w.connect(PortRef{pc, port_of(w, pc, Medium::Copper)},
                                                  PortRef{sw, port_of(w, sw, Medium::Copper)}, cable::Straight{}));
  EXPECT_EQ(cable_tip_text(w, *w.links.get(console)), "PC0 RS232 \u2013 Router0 Con\nConsole, 12.5 m (limit 15.0 m)");
  const CableLine line = side_cable_line(w, pc, port_of(w, pc, Medium::Copper), *w.links.get(copper));
  EXPECT_EQ(line.text, "Fa0 \u2192 Switch0 Fa0/1: 40.0 m of 100 m");
  EXPECT_FALSE(line.too_long);

  // 120 m of copper: the tip and the list carry the warning.
  ASSERT_TRUE(move_device_to_place(w, sw, "Home City", Point{350, 210}).ok());
  // The office starts at (200, 200), so the PC is at (230, 210) in the city and the switch, moved
  // to (350, 210), is 120 m away. The distance is taken across places, from top-level positions.
  EXPECT_EQ(cable_tip_text(w, *w.links.get(copper)),
            "PC0 Fa0 \u2013 Switch0 Fa0/1\nCopper Straight-Through, 120 m\n"
            "Cable too long: 120 m (Copper Straight-Through limit 100 m). The link stays down.");
  const CableLine far = side_cable_line(w, sw, port_of(w, sw, Medium::Copper), *w.links.get(copper));
  // Seen from the switch, the line starts with the switch's own port and names the PC as the peer.
  // Once over the limit, the "of 100 m" part is dropped.
  EXPECT_EQ(far.text, "Fa0/1 \u2192 PC0 Fa0: 120 m");
  EXPECT_TRUE(far.too_long);
  EXPECT_FALSE(w.links.get(copper)->up) << "a cable over its limit stays down";
}

// Whole frames of the application with the physical view chosen.
class PhysicalFrame : public test::AppFrameTest {
 protected:
  void SetUp() override {
    AppFrameTest::SetUp();
    ImGuiIO& gio = ImGui::GetIO();
    // Outside the window, so that nothing is hovered until a test moves the pointer.
    gio.MousePos = ImVec2(-1, -1);
    // shown() and at() find widgets through the probe's records, so it must be on before the first
    // frame is drawn.
    enable_widget_probe(true);
    app.physical_mode = true;
  }
  void frame() { app_frame(0.0, 1.0 / 60, true); }
  bool shown(const std::string& name) const { return widget_rect(name).has_value(); }
  // A widget that was not drawn fails the test but does not stop it; the point returned lies
  // outside the window, so a click there presses nothing.
  ImVec2 at(const std::string& name) {
    const auto r = widget_rect(name);
    EXPECT_TRUE(r) << name;
    return r ? ImVec2(r->cx(), r->cy()) : ImVec2(-1, -1);
  }
  // Dear ImGui works out what is under the pointer partly from the previous frame's windows, so
  // the pointer rests for a second frame before anything is checked.
  void hover(ImVec2 p) {
    ImGui::GetIO().MousePos = p;
    frame();
    frame();
  }
  // The pointer arrives first, then press and release each get a frame of their own. Dear ImGui
  // samples the button once a frame, so setting it down and up between two frames would go
  // unnoticed.
  void click(ImVec2 p) {
    ImGuiIO& gio = ImGui::GetIO();
    gio.MousePos = p;
    frame();
    gio.MouseDown[0] = true;
    frame();
    gio.MouseDown[0] = false;
    frame();
    frame();  // the frame that shows what the click did
  }
  // The position comes from frames already drawn, so a widget that a change in the test has just
  // brought up needs a frame() before it can be clicked by name.
  void click(const std::string& name) { click(at(name)); }
  // The second press follows four frames after the first at the same point, which Dear ImGui
  // counts as a double-click. The point is fixed beforehand, so the target must not move on the
  // first click.
  void double_click(ImVec2 p) {
    click(p);
    click(p);
  }
  void drag(ImVec2 from, ImVec2 to) {
    ImGuiIO& gio = ImGui::GetIO();
    gio.MousePos = from;
    frame();
    gio.MouseDown[0] = true;
    frame();
    // The pointer travels in eight equal steps with a frame after each, so the drag is seen as
    // movement under a held button; the last step lands exactly on the target before the release.
    for (int i = 1; i <= 8; ++i) {
      gio.MousePos = ImVec2(from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8);
      frame();
    }
    gio.MouseDown[0] = false;
    frame();
    frame();
  }
  // Vertices of the last frame painted in `c` inside the rectangle.
  static int painted_in(ImU32 c, ImVec2 min, ImVec2 max) {
    int n = 0;
    // The draw data belongs to the last rendered frame. It holds vertices, not pixels: a long
    // plain line adds only a few, while dashes or text add many. The colour must match exactly,
    // alpha included, so the transparent fringe of smoothed edges is not counted.
    const ImDrawData* dd = ImGui::GetDrawData();
    for (int l = 0; l < dd->CmdListsCount; ++l)
      for (const ImDrawVert& v : dd->CmdLists[l]->VtxBuffer)
        if (v.col == c && v.pos.x >= min.x && v.pos.x <= max.x && v.pos.y >= min.y && v.pos.y <= max.y) ++n;
    return n;
  }
  // Taken from the light theme, so it matches what is painted only while the application uses that
  // theme.
  static ImU32 red() {
    const Rgb r = theme_colors(false).red;
    return IM_COL32(r.r, r.g, r.b, 255);
  }
};

TEST_F(PhysicalFrame, FirstShowingThenUpAndTheTopLevel) {
  frame();
  EXPECT_EQ(app.current_place, "Main Wiring Closet");
  EXPECT_TRUE(shown("phys-trail:Intercity \u203a Home City \u203a Corporate Office \u203a Main Wiring Closet"));
  EXPECT_TRUE(shown("phys-text:Main Wiring Closet"));
  EXPECT_TRUE(shown("phys-text:Wiring Closet, 10.0 m \u00d7 8.0 m"));
  for (const char* kind : {"City", "Building", "Wiring Closet"})
    EXPECT_FALSE(shown(std::string("phys:New ") + kind)) << "a closet holds no places";

  // The shown place changes during the click; the last frame inside click() then draws the office,
  // which the checks below read.
  click("phys:\u2b06 Up");
  EXPECT_EQ(app.current_place, "Corporate Office");
  EXPECT_TRUE(shown("phys:New Wiring Closet"));
  EXPECT_FALSE(shown("phys:New Building"));
  EXPECT_TRUE(shown("phys-place:Main Wiring Closet"));
  EXPECT_TRUE(shown("phys-text:Devices here"));

  click("phys:Intercity");
  // Intercity is the trail's name for the top level, held as no current place. It is not an entry
  // in the places table.
  EXPECT_EQ(app.current_place, std::nullopt);
  EXPECT_TRUE(shown("phys:New City"));
  EXPECT_FALSE(shown("phys:\u2b06 Up"));
  EXPECT_FALSE(shown("phys:New Building"));
  EXPECT_TRUE(shown("phys-text:1 city. Double-click one to go inside."));

  // Adding a place selects it; the panel offers to go inside; a
  // double-click on its box does so.
  click("phys:New City");
  ASSERT_TRUE(find_place(app.world.places, "City 1"));
  EXPECT_TRUE(app.dirty);
  frame();
  EXPECT_TRUE(shown("phys-text:2 cities. Double-click one to go inside."));
  EXPECT_TRUE(shown("phys:Go inside"));
  // The box is looked up only now, because the top level is scaled to fit its cities and the new
  // one may have changed that.
  double_click(at("phys-place:Home City"));
  EXPECT_EQ(app.current_place, "Home City");
  EXPECT_TRUE(shown("phys:New Building"));
  EXPECT_TRUE(shown("phys:New Wiring Closet"));
}

TEST_F(PhysicalFrame, CableTipsTooLongCablesAndTheSidePanelsCables) {
  World& w = app.world;
  const DeviceKey pc = *place_device(app, "pc", Point{});
  const DeviceKey r = *place_device(app, "router-2g", Point{});
  const DeviceKey sw = *place_device(app, "switch-24", Point{});
  const DeviceKey far = *place_device(app, "switch-24", Point{});
  // The PC and the router share a height, so the cable between them is level and 12.5 m long;
  // Switch0 is 40 m below the PC.
  for (auto [d, x, y] : {std::tuple{pc, 30.0f, 10.0f}, {r, 42.5f, 10.0f}, {sw, 30.0f, 50.0f}})
    ASSERT_TRUE(move_device_to_place(w, d, "Corporate Office", Point{x, y}).ok());
  ASSERT_TRUE(move_device_to_place(w, far, "Home City", Point{350, 250}).ok());
  w.connect(PortRef{pc, port_of(w, pc, Medium::Rs232)}, PortRef{r, port_of(w, r, Medium::Console)},
            cable::Console{});
  w.connect(PortRef{pc, port_of(w, pc, Medium::Copper)}, PortRef{sw, port_of(w, sw, Medium::Copper)},
            cable::Straight{});
  // Port 1 is the switch's second copper port, as the first already carries the PC's cable; hence
  // Fa0/2 in the tip checked further down.
  w.connect(PortRef{sw, port_of(w, sw, Medium::Copper, 1)}, PortRef{far, port_of(w, far, Medium::Copper)},
            cable::Straight{});
  // Marking the view as ready by hand keeps the first frame from going to the default closet in
  // place of the office set here.
  app.physical_ready = true;
  app.current_place = "Corporate Office";
  // Placing and cabling count as changes, so the mark is cleared here; the check after the
  // selection then concerns only hovering and clicking.
  app.dirty.note_saved();
  frame();
  const ImVec2 a = at("phys-dev:PC0"), b = at("phys-dev:Router0");
  hover(ImVec2((a.x + b.x) / 2, a.y));
  EXPECT_TRUE(shown("phys-tip:PC0 RS232 \u2013 Router0 Con\nConsole, 12.5 m (limit 15.0 m)"));
  EXPECT_EQ(painted_in(red(), a, b), 0) << "a cable within its limit is not red";

  // The too-long cable to the far switch runs dashed to the view's edge.
  const ImVec2 s0 = at("phys-dev:Switch0");
  const auto view = widget_rect("phys:area");
  ASSERT_TRUE(view);
  // A band 4 pixels high along the cable, starting 20 pixels right of the switch's centre. A
  // single solid line would not bring more than 20 vertices, so the count also shows the dashes.
  EXPECT_GT(painted_in(red(), ImVec2(s0.x + 20, s0.y - 2), ImVec2(view->x1, s0.y + 2)), 20);

  // Selecting the PC lists its cables.
  click(a);
  EXPECT_EQ(app.physical_selection, (PhysicalSelection{phys::Device{pc}}));
  frame();
  EXPECT_TRUE(shown("phys-text:Fa0 \u2192 Switch0 Fa0/1: 40.0 m of 100 m"));
  EXPECT_TRUE(shown("phys-text:RS232 \u2192 Router0 Con: 12.5 m of 15.0 m"));
  EXPECT_FALSE(app.dirty) << "looking changes nothing";

  // Switch0 (230, 250) to Switch1 (350, 250): 120 m, seen from the top level.
  app.current_place.reset();
  frame();
  const Point p_sw = w.device_position(sw), p_far = w.device_position(far);
  ASSERT_FLOAT_EQ(p_far.x - p_sw.x, 120.0f);
  const auto area = widget_rect("phys-place:Home City");
  ASSERT_TRUE(area);
  // The city box is the city's extent on the screen, so metres map from it.
  const float sx = area->width() / 3000, x0 = area->x0, y0 = area->y0;
  const ImVec2 p0(x0 + p_sw.x * sx, y0 + p_sw.y * sx), p1(x0 + p_far.x * sx, y0 + p_far.y * sx);
  hover(ImVec2((p0.x + p1.x) / 2, p0.y));
  EXPECT_TRUE(shown("phys-tip:Switch0 Fa0/2 \u2013 Switch1 Fa0/1\nCopper Straight-Through, 120 m\n"
                    "Cable too long: 120 m (Copper Straight-Through limit 100 m). The link stays down."));
  EXPECT_GT(painted_in(red(), ImVec2(p0.x + 2, p0.y - 2), ImVec2(p1.x - 2, p1.y + 2)), 0) << "drawn red";
}

TEST_F(PhysicalFrame, RenameRefusalsDeletingAndDroppingOnAPlace) {
  frame();
  // The refusal stays in red until the next navigation.
  app.rename_buffer = "Intercity";
  click("phys:Rename");
  EXPECT_EQ(app.place_error, "A place called Intercity already exists.");
  frame();
  const auto error = widget_rect("phys-text:A place called Intercity already exists.");
  ASSERT_TRUE(error);
  // Each letter is drawn as vertices in the text's colour, so any red inside the rectangle means
  // that the message itself is red.
  EXPECT_GT(painted_in(red(), ImVec2(error->x0, error->y0), ImVec2(error->x1, error->y1)), 0);
  frame();
  EXPECT_TRUE(shown("phys-text:A place called Intercity already exists."));
  click("phys:Corporate Office");
  EXPECT_FALSE(app.place_error);
  EXPECT_FALSE(shown("phys-text:A place called Intercity already exists."));

  // A place holding others cannot go; the disabled button says why.
  EXPECT_TRUE(shown("phys:Delete Building"));
  // The office still holds the closet, so the click must have no effect.
  click("phys:Delete Building");
  EXPECT_TRUE(find_place(app.world.places, "Corporate Office"));
  hover(at("phys:Delete Building"));
  EXPECT_TRUE(shown("phys-text:Move its devices and places out first."));

  // A new closet, renamed with blanks around, then deleted from inside.
  click("phys:New Wiring Closet");
  // The new closet is already selected, which is why the side panel has Go inside at this point.
  click("phys:Go inside");
  EXPECT_EQ(app.current_place, "Wiring Closet 1");
  EXPECT_EQ(app.rename_buffer, "Wiring Closet 1");
  app.rename_buffer = " Lab ";
  click("phys:Rename");
  EXPECT_EQ(app.current_place, "Lab");
  EXPECT_TRUE(shown("phys-trail:Intercity \u203a Home City \u203a Corporate Office \u203a Lab"));
  // The buffer takes the stored name, without the blanks typed around it.
  EXPECT_EQ(app.rename_buffer, "Lab");
  EXPECT_TRUE(shown("phys-text:Rack"));
  EXPECT_TRUE(shown("phys-text:No devices here."));
  click("phys:Delete Wiring Closet");
  EXPECT_EQ(app.current_place, "Corporate Office");
  EXPECT_FALSE(find_place(app.world.places, "Lab"));

  // A device dragged onto the closet's box moves there, kept inside it.
  const DeviceKey pc = *place_device(app, "pc", Point{});
  ASSERT_TRUE(move_device_to_place(app.world, pc, "Corporate Office", Point{40, 30}).ok());
  app.dirty.note_saved();
  frame();
  const auto closet = widget_rect("phys-place:Main Wiring Closet");
  ASSERT_TRUE(closet);
  // One pixel inside the lower right corner, so the drop lands close to (10, 8) in the closet's
  // own metres, at the edge of what is allowed.
  drag(at("phys-dev:PC0"), ImVec2(closet->x1 - 1, closet->y1 - 1));
  const Device& d = app.world.device(pc);
  EXPECT_EQ(d.location, "Main Wiring Closet");
  ASSERT_TRUE(d.phys_pos);
  EXPECT_GE(d.phys_pos->x, 9.0f);
  EXPECT_LE(d.phys_pos->x, 10.0f);
  EXPECT_LE(d.phys_pos->y, 8.0f);
  EXPECT_TRUE(app.dirty);

  // Released over no box: it stays where the drag left it.
  double_click(at("phys-place:Main Wiring Closet"));
  ASSERT_EQ(app.current_place, "Main Wiring Closet");
  // A copy, since the drag changes the stored position.
  const auto before = *app.world.device(pc).phys_pos;
  const ImVec2 from = at("phys-dev:PC0");
  drag(from, ImVec2(from.x - 40, from.y));
  EXPECT_EQ(app.world.device(pc).location, "Main Wiring Closet");
  EXPECT_LT(app.world.device(pc).phys_pos->x, before.x - 0.2f);
  // The pointer moved only sideways, so y has to stay exactly as it was.
  EXPECT_EQ(app.world.device(pc).phys_pos->y, before.y);
}

TEST_F(PhysicalFrame, PowerFromTheRackReplaysARoutersStartupOnly) {
  const DeviceKey r = *place_device(app, "router-2g", Point{});
  const DeviceKey pc = *place_device(app, "pc", Point{100, 0});
  // The running name differs from the startup one, so the name after the restart tells which of
  // the two was used.
  app.world.device(r).ios.startup_config = "hostname Edge\n";
  app.world.device(r).ios.hostname = "Typed";
  app.world.device(pc).l3->default_gateway = Ipv4Addr::parse("10.0.0.1");
  frame();
  EXPECT_TRUE(shown("phys-text:Rack"));
  EXPECT_FALSE(shown("phys-text:No devices here."));
  for (const char* name : {"Router0", "PC0"}) {
    // The first click switches the device off and the second on again. The strip is looked up anew
    // each time, and the click goes 18 pixels in from its top left corner, onto the power switch.
    for (int i = 0; i < 2; ++i) {
      const auto strip = widget_rect(std::string("phys-strip:") + name);
      ASSERT_TRUE(strip) << name;
      click(ImVec2(strip->x0 + 18, strip->y0 + 18));
    }
  }
  EXPECT_TRUE(app.world.device(r).powered);
  EXPECT_EQ(app.world.device(r).ios.hostname, "Edge");
  EXPECT_TRUE(app.world.device(pc).powered);
  // The PC's settings are not replayed from anything, so the gateway has to survive the power
  // cycle as it stands.
  EXPECT_EQ(app.world.device(pc).l3->default_gateway, Ipv4Addr::parse("10.0.0.1"));
  EXPECT_TRUE(app.dirty);
}

TEST_F(PhysicalFrame, SelectedDeviceMovesThroughItsMenuAndShowsItsRadio) {
  const DeviceKey ap = *place_device(app, "ap", Point{});
  const DeviceKey laptop = *place_device(app, "laptop-wifi", Point{100, 0});
  app.world.device(ap).wireless.ap->enabled = false;
  frame();
  click(at("phys-dev:AccessPoint0"));
  EXPECT_TRUE(shown("phys-text:Wi-Fi coverage: 50.0 m")) << "shown with the radio off too";
  click(at("phys-dev:Laptop0"));
  EXPECT_TRUE(shown("phys-text:Not joined to a wireless network"));
  EXPECT_FALSE(shown("phys-text:Cables"));

  // The device's own place is ticked and choosing it does nothing.
  click("phys:Move to");
  ASSERT_TRUE(shown("phys-move:Main Wiring Closet"));
  // Cleared right before the choice, so that only choosing the ticked place could set it again.
  app.dirty.note_saved();
  click("phys-move:Main Wiring Closet");
  EXPECT_FALSE(app.dirty);
  // The choice closed the menu, so it has to be opened again for the second one.
  click("phys:Move to");
  click("phys-move:Corporate Office");
  EXPECT_EQ(app.world.device(laptop).location, "Corporate Office");
  EXPECT_TRUE(app.dirty);
  EXPECT_FALSE(shown("phys-dev:Laptop0")) << "gone from the closet shown";
}

// The logical canvas tells why a hovered cable is down when it is too long
// where the devices stand.
TEST_F(PhysicalFrame, CanvasHoverOfATooLongCableWarns) {
  app.physical_mode = false;
  World& w = app.world;
  const DeviceKey pc = *place_device(app, "pc", Point{100, 100});
  const DeviceKey sw = *place_device(app, "switch-24", Point{400, 100});
  w.connect(PortRef{pc, port_of(w, pc, Medium::Copper)}, PortRef{sw, port_of(w, sw, Medium::Copper)},
            cable::Straight{});
  frame();
  // The middle of the cable on the canvas, between x = 100 and x = 400. Moving the devices to
  // other places leaves their canvas positions alone, so the same point serves for both hovers.
  const Point mid = canvas_view(app).to_screen(Point{250, 100});
  const std::string warning =
      "canvas-cable-warning:Cable too long: 120 m (Copper Straight-Through limit 100 m). The link stays down.";
  hover(ImVec2(mid.x, mid.y));
  EXPECT_FALSE(shown(warning)) << "side by side in the closet: within the limit";
  // From 205 to 325 across at the same height makes 120 m, over the copper limit of 100 m.
  ASSERT_TRUE(move_device_to_place(w, pc, "Home City", Point{205, 205}).ok());
  ASSERT_TRUE(move_device_to_place(w, sw, "Home City", Point{325, 205}).ok());
  hover(ImVec2(mid.x, mid.y));
  EXPECT_TRUE(shown(warning));
}

}  // namespace
}  // namespace qmx
