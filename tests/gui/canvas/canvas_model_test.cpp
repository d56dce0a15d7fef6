// The canvas model without a display: view arithmetic, hit tests, placing,
// cabling, the port menu rule and the Workspace List's link texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "gui/app/app.h"
#include "gui/canvas/add_device.h"
#include "gui/canvas/canvas_input.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/painters.h"
#include "gui/canvas/placing.h"
#include "gui/canvas/simple_pdu.h"
#include "gui/canvas/view.h"
#include "gui/canvas/workspace_list.h"

namespace qmx {
namespace {

// The position goes through the 8-point grid of place_device: 13, -12 ends up at 16, -16. Tests
// that compare exact positions therefore use multiples of 8 or expect the snapped value.
DeviceKey place(App& app, const char* id, float x, float y) {
  auto k = place_device(app, id, Point{x, y});
  EXPECT_TRUE(k.has_value()) << id;
  return *k;
}

// Returns the index of the first port of the medium whether or not it is linked, so a caller that
// needs a free port must know that this one is. A device without such a port fails the test and
// yields 0.
std::size_t first_port(const Device& d, Medium m) {
  for (std::size_t i = 0; i < d.ports.size(); ++i)
    if (d.ports[i].medium == m) return i;
  ADD_FAILURE() << "no port of that medium";
  return 0;
}

// The expected factor 1.2840 is e^0.25, for a scroll of 100. Zooming about the pointer has to
// change the pan along with the zoom, which is why both come back together and the pointed canvas
// point is compared before and after.
TEST(CanvasView, ScrollZoomKeepsThePointedCanvasPointAndStaysInRange) {
  CanvasView v{Rect{10, 20, 800, 600}, Point{30, -40}, 1.0f};
  const Point pointer{400, 300};
  const Point before = v.to_canvas(pointer);
  const PanZoom z = scroll_zoom(v, 100.0f, pointer);
  EXPECT_NEAR(z.zoom, 1.2840f, 1e-4);
  CanvasView after{v.rect, z.pan, z.zoom};
  EXPECT_NEAR(after.to_canvas(pointer).x, before.x, 1e-3);
  EXPECT_NEAR(after.to_canvas(pointer).y, before.y, 1e-3);
  // From 1.284 the first step of 400 would already pass 3, so nearly all of the 50 rounds start at
  // the limit and show that repeated scrolling does not creep past it. Each round feeds the
  // returned pan and zoom into the next.
  for (int i = 0; i < 50; ++i) {
    const PanZoom n = scroll_zoom(after, 400.0f, pointer);
    after.pan = n.pan, after.zoom = n.zoom;
  }
  EXPECT_FLOAT_EQ(after.zoom, 3.0f);
  // Going down from 3.0, the lower limit is reached within a few rounds, and the others show that
  // it holds there too.
  for (int i = 0; i < 50; ++i) {
    const PanZoom n = scroll_zoom(after, -400.0f, pointer);
    after.pan = n.pan, after.zoom = n.zoom;
  }
  EXPECT_FLOAT_EQ(after.zoom, 0.3f);
}

TEST(CanvasView, FitCapsAtOneAndAHalfAndCentresTheDrawing) {
  App app;
  app.canvas_rect = Rect{0, 0, 1000, 700};
  fit_network_to_window(app);  // nothing drawn: nothing changes
  EXPECT_EQ(app.zoom, 1.0f);
  // With its labels the device spans 140 to 260 in x and 78 to 170 in y. That box would fit the
  // 1000 x 700 canvas at more than seven times its size, so it is the cap of 1.5 that decides the
  // zoom.
  place(app, "pc", 200, 104);
  fit_network_to_window(app);
  EXPECT_FLOAT_EQ(app.zoom, 1.5f);
  // The device with its labels, 120 x 92 from (-60, -26), is what is centred.
  const Point centre = canvas_view(app).to_screen(Point{200, 104 + 20});
  // Half the canvas, 1000 / 2 and 700 / 2. The point tested lies 20 below the device's own
  // position because the labels reach further down than the tile reaches up.
  EXPECT_FLOAT_EQ(centre.x, 500);
  EXPECT_FLOAT_EQ(centre.y, 350);
}

TEST(CanvasView, BoundsHoldDevicesWithLabelsNoteTextAndShapes) {
  App app;
  EXPECT_FALSE(network_bounds(app));
  struct Case {
    // The height follows 12 + 18 per line: one line gives 30, two give 48. The width is 236 in
    // each case, 246 - 10, whatever the text.
    const char* text;
    float height;
  };
  // One line at least; a final line break opens no new line.
  for (const Case c : {Case{"", 30}, Case{"a", 30}, Case{"a\nb", 48}, Case{"a\nb\n", 48}, Case{"\n\n", 48}}) {
    app.drawings.notes = {Note{c.text, Point{10, 20}}};
    const auto b = network_bounds(app);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->min, (Point{10, 20}));
    EXPECT_EQ(b->max, (Point{246, 20 + c.height})) << c.text;
  }
  app.drawings.notes.clear();
  Shape line;
  // The two points span (-10, -7) to (30, 5), and the bounds add 4 on every side: (-14, -11) to
  // (34, 9).
  line.points = {Point{-10, 5}, Point{30, -7}};
  app.drawings.shapes = {Shape{}, line};
  auto b = network_bounds(app);  // a shape without points adds nothing
  ASSERT_TRUE(b);
  EXPECT_EQ(b->min, (Point{-14, -11}));
  EXPECT_EQ(b->max, (Point{34, 9}));
  // The device's box, labels included, encloses the line drawn above, so the result is the
  // device's box alone, though the shapes are still there.
  place(app, "pc", 0, 0);
  b = network_bounds(app);
  EXPECT_EQ(b->min, (Point{-60, -26}));
  EXPECT_EQ(b->max, (Point{60, 66}));
}

// On a grid of 8, 13 / 8 = 1.625 rounds to 2 and gives 16, while -12 / 8 = -1.5 is a tie and goes
// to -2, giving -16. The tie at 4 / 8 = 0.5 goes up to 8. A small negative value becomes -0.0,
// which compares equal to 0.
TEST(CanvasView, SnapRoundsHalvesAwayFromZero) {
  EXPECT_EQ(snap_to_grid(Point{13, -12}), (Point{16, -16}));
  EXPECT_EQ(snap_to_grid(Point{12, 4}), (Point{16, 8}));
  EXPECT_EQ(snap_to_grid(Point{-3.9f, 3.9f}), (Point{-0.0f, 0}));
}

// A zoom that is zero, negative or not finite says nothing usable and becomes 1, while a finite
// positive one is clamped to 0.3 to 3. Pan and zoom are judged apart, but the two pan coordinates
// together: one bad coordinate resets both, so {nan, 6} gives {0, 0} and not {0, 6}.
TEST(CanvasView, LoadedViewIsMadeUsable) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  struct Case {
    Point pan;
    float zoom;
    Point want_pan;
    float want_zoom;
  } cases[] = {
      {{5, 6}, 0.0f, {5, 6}, 1.0f},   {{5, 6}, -2.0f, {5, 6}, 1.0f},   {{5, 6}, nan, {5, 6}, 1.0f},
      {{5, 6}, inf, {5, 6}, 1.0f},    {{5, 6}, 0.1f, {5, 6}, 0.3f},    {{5, 6}, 9.0f, {5, 6}, 3.0f},
      {{nan, 6}, 2.0f, {0, 0}, 2.0f}, {{5, -inf}, 2.0f, {0, 0}, 2.0f},
  };
  for (const Case& c : cases) {
    const PanZoom v = sanitize_view(c.pan, c.zoom);
    EXPECT_EQ(v.pan, c.want_pan);
    EXPECT_FLOAT_EQ(v.zoom, c.want_zoom);
  }
}

// The view is at its starting pan and zoom on a canvas whose corner is 0, 0, so screen and canvas
// points have the same numbers here. The cable runs along y = 200: a point at 205 is 5 away and
// hits, one at 207 is 7 away and misses.
TEST(CanvasHit, LinkWithinSixPointsAndTheFirstDeviceInSlotOrder) {
  App app;
  app.canvas_rect = Rect{0, 0, 1000, 700};
  const DeviceKey a = place(app, "pc", 96, 200), b = place(app, "pc", 496, 200);
  app.cable_tool = CableTool{};
  device_clicked(app, a, {});
  device_clicked(app, b, {});
  ASSERT_EQ(app.world.links.size(), 1u);
  const CanvasView v = canvas_view(app);
  EXPECT_TRUE(link_at(app, v, Point{300, 205}).has_value());
  EXPECT_FALSE(link_at(app, v, Point{300, 207}).has_value());
  // Two tiles on top of each other: the lower slot is the one hit.
  const DeviceKey c = place(app, "pc", 104, 200);
  EXPECT_EQ(device_at(app, v, Point{100, 200}), a);
  EXPECT_EQ(device_at(app, v, Point{96 + 26, 200 + 26}), a);  // the edge counts
  // A tile reaches 26 from its centre, so the first one ends at x = 122 and the point at 128 lies
  // on the later tile alone.
  EXPECT_EQ(device_at(app, v, Point{104 + 24, 200}), c);
  // The Delete tool: 5 points beside removes it.
  app.tool = Tool::Delete;
  // The click is passed both as a canvas point and as a screen point. At 7 points from the cable
  // it removes nothing, so the same reach holds for the tool as for link_at.
  background_clicked(app, v.to_canvas(Point{300, 207}), Point{300, 207}, false);
  EXPECT_EQ(app.world.links.size(), 1u);
  background_clicked(app, v.to_canvas(Point{300, 205}), Point{300, 205}, false);
  EXPECT_EQ(app.world.links.size(), 0u);
}

TEST(Placing, SnapsRecordsAndFactoryConfiguresOnlyConfiguredKinds) {
  App app;
  const DeviceKey pc = place(app, "pc", 13, -12);
  EXPECT_EQ(app.world.device(pc).canvas, (CanvasPos{16, -16}));
  EXPECT_TRUE(app.dirty);
  // One placement makes one journal entry, which carries the key of the new device. The unknown id
  // below returns no key and leaves the journal as it was.
  ASSERT_EQ(app.history.journal.size(), 1u);
  EXPECT_EQ(app.history.journal[0], (EditChange{change::AddedDevices{{pc}}}));
  EXPECT_FALSE(place_device(app, "no-such-entry", Point{}).has_value());
  EXPECT_EQ(app.history.journal.size(), 1u);
}

// Switching a router on from the Workspace List restarts its software: the
// factory state, then its startup-config.
TEST(Placing, PowerOnFromTheWorkspaceListReplaysTheStartupConfig) {
  App app;
  const DeviceKey r = place(app, "router-2g", 0, 0);
  app.world.device(r).ios.startup_config = "hostname Edge";
  // Stands for a change made while running and not saved. It has to be gone after the power cycle,
  // where the saved configuration sets the name anew.
  app.world.device(r).ios.hostname = "Changed";
  toggle_device_power(app, r);
  EXPECT_FALSE(app.world.device(r).powered);
  toggle_device_power(app, r);
  EXPECT_TRUE(app.world.device(r).powered);
  EXPECT_EQ(app.world.device(r).ios.hostname, "Edge");
}

TEST(Placing, PendingPlacementLastsOneClickUnlessLocked) {
  App app;
  app.pending_place = "switch-24";
  background_clicked(app, Point{100, 100}, Point{}, false);
  EXPECT_EQ(app.world.devices.size(), 1u);
  EXPECT_FALSE(app.pending_place);
  // The entry has to be armed again because the click before used it up. With the lock set, one
  // arming serves both of the clicks that follow, giving 1 + 2 = 3 devices.
  app.pending_place = "pc";
  app.place_locked = true;
  background_clicked(app, Point{200, 100}, Point{}, false);
  background_clicked(app, Point{300, 100}, Point{}, false);
  EXPECT_EQ(app.world.devices.size(), 3u);
  EXPECT_TRUE(app.pending_place);
}

// The first click only stores an end in cable_first, and the second makes the link. End a is the
// device clicked first and end b the second, and the journal holds two placements followed by the
// link, hence index 2.
TEST(Cabling, AutomaticCableJoinsTheFirstFreeCopperPorts) {
  App app;
  const DeviceKey pc = place(app, "pc", 0, 0), sw = place(app, "switch-24", 200, 0);
  app.cable_tool = CableTool{CableChoice::Automatic, false};
  device_clicked(app, pc, {});
  ASSERT_TRUE(app.cable_first);
  device_clicked(app, sw, {});
  ASSERT_EQ(app.world.links.size(), 1u);
  const Link& l = *app.world.links.get(app.world.links.keys()[0]);
  EXPECT_EQ(l.a, (PortRef{pc, first_port(app.world.device(pc), Medium::Copper)}));
  EXPECT_EQ(l.b, (PortRef{sw, first_port(app.world.device(sw), Medium::Copper)}));
  EXPECT_FALSE(app.cable_first);
  EXPECT_FALSE(app.cable_tool);  // a one-off cable disarms
  ASSERT_EQ(app.history.journal.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<change::AddedLink>(app.history.journal[2].v));
}

// The second field of CableTool is the lock. The refused click changes neither the tool nor the
// stored end, so the next click on another device still completes the cable. After that the stored
// end is cleared while the tool stays.
TEST(Cabling, LockedCableStaysArmedAndSecondClickOnSameDeviceIsRefused) {
  App app;
  const DeviceKey a = place(app, "switch-24", 0, 0), b = place(app, "switch-24", 200, 0);
  app.cable_tool = CableTool{CableChoice::Automatic, true};
  device_clicked(app, a, {});
  device_clicked(app, a, {});
  EXPECT_EQ(app.status, "Pick a port on a different device.");
  EXPECT_TRUE(app.cable_first);
  device_clicked(app, b, {});
  EXPECT_EQ(app.world.links.size(), 1u);
  EXPECT_TRUE(app.cable_tool);
  EXPECT_FALSE(app.cable_first);
}

TEST(Cabling, RefusalsKeepTheFirstPort) {
  App app;
  const DeviceKey pc = place(app, "pc", 0, 0), sw = place(app, "switch-24", 200, 0);
  app.cable_tool = CableTool{CableChoice::Fibre, false};
  // The first end is set by hand because a click on a device with a fixed cable kind asks for the
  // port menu instead of picking a port.
  app.cable_first = PortRef{pc, first_port(app.world.device(pc), Medium::Copper)};
  click_port_for_cable(app, PortRef{sw, first_port(app.world.device(sw), Medium::Copper)});
  EXPECT_EQ(app.status, "Cannot connect: cable type does not fit this port.");
  // A refusal leaves the stored end and the tool in place, so another port or cable can be tried
  // without starting over.
  EXPECT_TRUE(app.cable_first);
  EXPECT_TRUE(app.cable_tool);
  EXPECT_EQ(app.world.links.size(), 0u);
}

TEST(Cabling, FixedKindOpensThePortMenuAndFullDevicesAreNamed) {
  App app;
  const DeviceKey pc = place(app, "pc", 0, 0), sw = place(app, "switch-24", 200, 0);
  app.cable_tool = CableTool{CableChoice::Straight, false};
  // With a fixed kind the click makes no choice itself; it leaves a request that holds the device
  // and the point at which the menu is to appear.
  device_clicked(app, pc, Point{40, 50});
  EXPECT_EQ(app.port_menu_request, (PortMenuRequest{pc, Point{40, 50}}));
  EXPECT_TRUE(app.world.devices.contains(sw));

  app.port_menu_request.reset();
  // The lock keeps the tool armed after the first link, so the third click is taken as the start
  // of another cable. The PC still has an RS-232 port, but the automatic choice passes over it and
  // the device counts as full.
  app.cable_tool = CableTool{CableChoice::Automatic, true};
  const DeviceKey other = place(app, "pc", 400, 0);
  device_clicked(app, pc, {});
  device_clicked(app, other, {});
  device_clicked(app, pc, {});  // its one copper port is taken now
  EXPECT_EQ(app.status, app.world.device(pc).name + " has no free compatible port.");
}

TEST(Cabling, DisarmingClearsTheFirstEnd) {
  App app;
  const DeviceKey pc = place(app, "pc", 0, 0);
  app.cable_tool = CableTool{};
  device_clicked(app, pc, {});
  ASSERT_TRUE(app.cable_first);
  // Resetting the tool by itself leaves cable_first standing. settle_canvas_state drops an end
  // that has no tool any more, so the places that disarm the tool need not know about it.
  app.cable_tool.reset();  // a tool button, the palette or Esc
  settle_canvas_state(app);
  EXPECT_FALSE(app.cable_first);
}

TEST(Cabling, AutomaticPortNeverPicksConsoleRs232OrRadioFirst) {
  Device d;
  auto port = [](Medium m, bool linked) {
    Port p;
    p.medium = m;
    // The key refers to no real link; automatic_port is given the device alone and needs to see
    // only that the port is taken.
    if (linked) p.link = LinkKey{1, 1};
    return p;
  };
  d.ports = {port(Medium::Console, false), port(Medium::Rs232, false), port(Medium::Radio, false),
             port(Medium::Copper, true),   port(Medium::Fibre, false), port(Medium::Copper, false)};
  // With no first end, ports 0 to 2 are passed over by medium and port 3 because it is linked,
  // which leaves the fibre port 4. Once the other end is copper, fibre no longer fits and 5 is
  // chosen. A console end asks for RS-232 and the reverse, and a serial end finds nothing here.
  EXPECT_EQ(automatic_port(d, std::nullopt), 4u);
  EXPECT_EQ(automatic_port(d, Medium::Copper), 5u);
  EXPECT_EQ(automatic_port(d, Medium::Console), 1u);
  EXPECT_EQ(automatic_port(d, Medium::Rs232), 0u);
  EXPECT_EQ(automatic_port(d, Medium::Serial), std::nullopt);
}

TEST(PortMenu, RowsFollowTheCableAndTheFirstEnd) {
  App app;
  const DeviceKey r = place(app, "router-2g-serial", 0, 0), pc = place(app, "pc", 200, 0);
  app.cable_tool = CableTool{CableChoice::Automatic, false};
  device_clicked(app, r, {});
  device_clicked(app, pc, {});  // Gi0/0 of the router is taken
  const Device& d = app.world.device(r);
  // The last argument is the medium of the end already picked, or nothing for the first pick.
  // There is one row per port in port order, so a row's index is the port's index, and ports that
  // don't fit are disabled rather than left out.
  const auto rows = port_menu_rows(d, CableChoice::Straight, std::nullopt);
  ASSERT_EQ(rows.size(), d.ports.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const bool free_copper = d.ports[i].medium == Medium::Copper && !d.ports[i].link;
    EXPECT_EQ(rows[i].enabled, free_copper) << rows[i].label;
    if (d.ports[i].link) {
      EXPECT_EQ(rows[i].label, d.ports[i].name.to_text() + "  (connected)");
    }
  }
  const std::size_t con = first_port(d, Medium::Console);
  // A console cable runs between a console port and an RS-232 port. Either may be picked first,
  // but after a console port a second console port is refused.
  EXPECT_TRUE(port_menu_rows(d, CableChoice::Console, std::nullopt)[con].enabled);
  EXPECT_TRUE(port_menu_rows(d, CableChoice::Console, Medium::Rs232)[con].enabled);
  EXPECT_FALSE(port_menu_rows(d, CableChoice::Console, Medium::Console)[con].enabled);
  const Device& host = app.world.device(pc);
  const std::size_t rs = first_port(host, Medium::Rs232);
  EXPECT_TRUE(port_menu_rows(host, CableChoice::Console, Medium::Console)[rs].enabled);
}

TEST(AddDevice, FreeSpotNearTheMiddleOfTheCanvas) {
  App app;
  EXPECT_EQ(find_free_spot(app), (Point{200, 200}));  // no canvas drawn yet
  // The middle is measured from the canvas's own corner, so the 100, 50 of the rectangle drops
  // out: (400 - 100) / 2 = 150 and (300 + 20) / 2 = 160.
  app.canvas_rect = Rect{100, 50, 800, 600};
  app.pan = Point{100, -20};
  app.zoom = 2.0f;
  const Point middle{150, 160};  // ((400, 300) - pan) / zoom
  EXPECT_EQ(find_free_spot(app), middle);
  // The grid moves this device to 112, 200, which is 38 and 40 from the middle. A spot is covered
  // only when both distances are within the limit, and the search then tries 68 further right.
  place(app, "pc", 150 - 40, 160 + 40);  // within 52 on both axes: covered
  EXPECT_EQ(find_free_spot(app), (Point{150 + 68, 160}));
  place(app, "pc", 150 + 68, 160 + 56);  // 56 away in y: the second spot stays free
  EXPECT_EQ(find_free_spot(app), (Point{150 + 68, 160}));

  App full;
  // Fills the 8 x 8 spots, 68 apart, that the search goes through. Snapping shifts a hub by at
  // most 4 on each axis, far less than 52, so each spot remains covered.
  for (int j = 0; j < 64; ++j) place(full, "hub", 200.0f + (j % 8) * 68.0f, 200.0f + (j / 8) * 68.0f);
  EXPECT_EQ(find_free_spot(full), (Point{200, 200}));  // every spot covered: the middle itself
}

TEST(AddDevice, PlacesSnappedSelectsItAloneAndIsOneUndoStep) {
  App app;
  app.canvas_rect = Rect{0, 0, 1003, 701};
  const DeviceKey old = place(app, "pc", 0, 0);
  // Closes the step that holds the first device, so that the undo below takes back the menu's
  // device alone.
  commit_undo_step(app);
  app.selection.devices.insert(old);
  app.selection.notes.insert(0);
  const auto k = add_device_from_menu(app, "switch-24");
  ASSERT_TRUE(k);
  EXPECT_EQ(app.world.device(*k).canvas, (CanvasPos{504, 352}));  // (501.5, 350.5) on the grid
  // The new device replaces the whole selection, the notes included, so a command that follows
  // acts on it and nothing else.
  EXPECT_EQ(app.selection.devices, (std::set<DeviceKey>{*k}));
  EXPECT_TRUE(app.selection.notes.empty());
  commit_undo_step(app);
  undo(app);
  EXPECT_FALSE(app.world.devices.contains(*k));
  EXPECT_FALSE(add_device_from_menu(app, "no-such-entry"));
  std::vector<PaletteCategory> cats(kAddDeviceCategories.begin(), kAddDeviceCategories.end());
  EXPECT_EQ(cats, (std::vector<PaletteCategory>{PaletteCategory::Routers, PaletteCategory::Switches,
                                                PaletteCategory::Hubs, PaletteCategory::EndDevices}));
}

TEST(NewLinkForm, SerialDceNamesTheFromDeviceAndRefusalsKeepTheForm) {
  App app;
  const DeviceKey r1 = place(app, "router-2g-serial", 0, 0), r2 = place(app, "router-2g-serial", 200, 0);
  const std::size_t s1 = first_port(app.world.device(r1), Medium::Serial);
  const std::size_t s2 = first_port(app.world.device(r2), Medium::Serial);
  NewLinkForm f;
  f.from_device = r1;
  f.from_port = PortRef{r1, s1};
  // One end is not enough to connect; the form needs a port on both sides.
  EXPECT_FALSE(new_link_can_connect(f));
  f.to_device = r2;
  f.to_port = PortRef{r2, s2};
  f.cable_choice = CableChoice::SerialDce;
  ASSERT_TRUE(new_link_connect(app, f));
  ASSERT_TRUE(app.selected_link);
  // A successful connect selects the new link, which is how the test finds it. The text names the
  // device on the form's from side as the DCE end.
  const Link& l = *app.world.links.get(*app.selected_link);
  EXPECT_EQ(link_type_text(app.world, l), "Serial (DCE: " + app.world.device(r1).name + ")");

  // The form still holds both ports after the connect, so a copy of it repeats the same request
  // and is refused because the ports are now taken.
  NewLinkForm again = f;
  EXPECT_FALSE(new_link_connect(app, again));
  EXPECT_EQ(again.error_text, "Cannot connect: port is already connected.");

  NewLinkForm dte = f;
  // Both ports are free here, but no cable joins copper to a console port, so the automatic choice
  // has nothing to offer and gives its own message.
  dte.from_port = PortRef{r1, first_port(app.world.device(r1), Medium::Copper)};
  dte.to_port = PortRef{r2, first_port(app.world.device(r2), Medium::Console)};
  dte.cable_choice = CableChoice::Automatic;
  EXPECT_FALSE(new_link_connect(app, dte));
  EXPECT_EQ(dte.error_text, "These ports can't be connected.");
}

// The form stores keys that can go stale when the cable choice or the world changes, so it has to
// be settled after each change. A port that no longer fits is dropped, while a deleted device
// takes both the device and the port with it.
TEST(NewLinkForm, RowsDropPortsThatStopFitting) {
  App app;
  const DeviceKey pc = place(app, "pc", 0, 0);
  NewLinkForm f;
  f.from_device = pc;
  f.from_port = PortRef{pc, first_port(app.world.device(pc), Medium::Copper)};
  settle_new_link_form(app.world, f);
  EXPECT_TRUE(f.from_port);
  f.cable_choice = CableChoice::Fibre;
  settle_new_link_form(app.world, f);
  EXPECT_FALSE(f.from_port);
  f.cable_choice = CableChoice::Console;
  f.from_port = PortRef{pc, first_port(app.world.device(pc), Medium::Rs232)};
  settle_new_link_form(app.world, f);
  EXPECT_TRUE(f.from_port);
  delete_devices(app, {pc});
  settle_new_link_form(app.world, f);
  EXPECT_FALSE(f.from_device);
  EXPECT_FALSE(f.from_port);
}

TEST(WorkspaceList, LinkTextsTableHeightsAndMergedMoves) {
  // The heights are multiples of 26: four devices give 4 x 26 = 104 and six links 6 x 26 = 156. An
  // empty device table still gets 3 x 26 = 78, and twenty devices get no more than 7 x 26 = 182.
  EXPECT_EQ(device_table_height(0), 78);
  EXPECT_EQ(device_table_height(4), 104);
  EXPECT_EQ(device_table_height(20), 182);
  EXPECT_EQ(link_table_height(6), 156);
  App app;
  const DeviceKey pc = place(app, "pc", 8, 8);
  // Drops the entry of the placement, so that what the moves record stands at index 0.
  app.history.journal.clear();
  // Two moves of one device in the same call become one entry from the first position to the last,
  // and the stop at 10 is not recorded. These moves are not snapped: 12.5 is kept as it is.
  apply_workspace_list_actions(app, {wl::Move{pc, 10, 8}, wl::Move{pc, 12.5f, 8}});
  ASSERT_EQ(app.history.journal.size(), 1u);
  EXPECT_EQ(app.history.journal[0], (EditChange{change::MovedDevices{{DeviceMove{pc, {8, 8}, {12.5f, 8}}}}}));
  app.selection.notes.insert(0);
  // Opening a window also makes the device the whole selection, which is why the note selected
  // above has to be gone.
  apply_workspace_list_actions(app, {wl::OpenWindow{pc}});
  EXPECT_EQ(app.selection.devices.size(), 1u);
  EXPECT_TRUE(app.selection.notes.empty());
  ASSERT_EQ(app.device_windows.size(), 1u);
  EXPECT_EQ(app.device_windows[0].device, pc);
}

// Whatever a field reports, a move stays on the canvas's range; what is
// no number leaves that coordinate alone.
TEST(WorkspaceList, MovesStayWithinTheCanvasRange) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float x, y;
    CanvasPos expected;
  };
  // Each coordinate is clamped to -100000 to 100000 by itself, infinities included. NaN has no
  // nearest limit, so x keeps the 8 it was placed at while y still takes the 5.
  const Case cases[] = {
      {100000, -100000, {100000, -100000}},
      {999999999.0f, -999999999.0f, {100000, -100000}},
      {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(), {100000, -100000}},
      {inf, -inf, {100000, -100000}},
      {std::nanf(""), 5, {8, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    // A new App for each case, so every move starts from 8, 8.
    App app;
    const DeviceKey pc = place(app, "pc", 8, 8);
    apply_workspace_list_actions(app, {wl::Move{pc, c.x, c.y}});
    EXPECT_EQ(app.world.device(pc).canvas, c.expected);
  }
}

TEST(SimplePdu, SourceNeedsAnAddressAndTheToolReturnsToSelect) {
  App app;
  const DeviceKey hub = place(app, "hub", 0, 0);
  app.tool = Tool::SimplePdu;
  device_clicked(app, hub, {});
  EXPECT_EQ(app.status, "This device has no IP address to send from.");
  EXPECT_FALSE(app.pdu_source);
  const DeviceKey pc = place(app, "pc", 100, 0);
  app.world.device(pc).l3->ifaces[0].v4 = Ipv4Cidr{Ipv4Addr{0x0A000001}, 24};
  device_clicked(app, pc, {});
  EXPECT_EQ(app.pdu_source, pc);
  EXPECT_EQ(app.status, "Source: " + app.world.device(pc).name + ". Now click the destination.");
  // A refused destination keeps the source, so another device can be clicked without choosing the
  // source again.
  device_clicked(app, hub, {});
  EXPECT_EQ(app.status, "The destination has no IP address.");
  EXPECT_EQ(app.pdu_source, pc);
  // Clicking the source itself a second time is not refused: it clears the source and ends the
  // tool.
  device_clicked(app, pc, {});
  EXPECT_FALSE(app.pdu_source);
  EXPECT_EQ(app.tool, Tool::Select);
}

}  // namespace
}  // namespace qmx

namespace qmx {
namespace {

// The colours are premultiplied, and handed to ImGui, which blends straight
// alpha, divided back by their alpha.
TEST(CanvasPaint, SwitchedOffTilesAndTranslucentColoursArePremultiplied) {
  // The router's 47, 111, 235 at alpha 89 premultiplies to 16, 39, 82, for example 235 x 89 / 255
  // = 82. Dividing back gives 46, 112, 235, since rounding to whole numbers loses a little, so the
  // expected values differ slightly from the full colour.
  EXPECT_EQ(tile_color(DeviceKind::Router, false), from_premultiplied(16, 39, 82, 89));
  EXPECT_EQ(from_premultiplied(16, 39, 82, 89), IM_COL32(46, 112, 235, 89));
  // With alpha 0 there is nothing to divide by, and the result is plain transparent black. In the
  // next case 200 x 255 / 100 = 510 would not fit a byte.
  EXPECT_EQ(from_premultiplied(0, 0, 0, 0), IM_COL32(0, 0, 0, 0));
  EXPECT_EQ(from_premultiplied(200, 0, 0, 100), IM_COL32(255, 0, 0, 100));  // clamped
  EXPECT_EQ(tile_color(DeviceKind::Router, true), IM_COL32(47, 111, 235, 255));
  EXPECT_EQ(col(theme_colors(false).accent_bg, 0.35f), from_premultiplied(77, 81, 89, 89));
  EXPECT_EQ(col(theme_colors(false).accent, 0.8f), from_premultiplied(38, 89, 188, 204));
  EXPECT_EQ(pdu_kind_color(PduKind::Icmp), (Rgb{162, 93, 220}));
  EXPECT_EQ(pdu_kind_color(PduKind::Iot), (Rgb{46, 158, 91}));
}

// The tile's IoT indicator: a choice other than the first lights it, except
// the door's lock; a temperature never does; nor a thing switched off.
TEST(CanvasPaint, IotIndicatorFollowsChoicesOtherThanTheLock) {
  App app;
  const DeviceKey door = place(app, "iot-door", 0, 0);
  const DeviceKey temp = place(app, "iot-temperature", 80, 0);
  Device& d = app.world.device(door);
  struct Case {
    std::vector<int32_t> state;
    bool powered, lit;
  };
  // The door's second value is its lock: {0, 1} stays dark and {1, 0} lights. A state with fewer
  // values than the door has choices is accepted, and an empty one counts as dark.
  for (const Case& c : {Case{{0, 0}, true, false}, Case{{0, 1}, true, false}, Case{{1, 0}, true, true},
                        Case{{1, 1}, false, false}, Case{{1}, true, true}, Case{{}, true, false}}) {
    d.iot->state = c.state;
    d.powered = c.powered;
    EXPECT_EQ(iot_indicator_lit(d), c.lit) << c.state.size() << " " << c.powered;
  }
  Device& t = app.world.device(temp);
  // A value other than zero, which would light a choice, is a reading here and leaves the
  // indicator dark.
  t.iot->state = {45};
  EXPECT_FALSE(iot_indicator_lit(t));
  EXPECT_FALSE(iot_indicator_lit(app.world.device(place(app, "pc", 160, 0))));
}


// A frame's foreground draw list on a headless context, emptied and
// clipped to the 800 × 600 display before each painting.
class CanvasDrawList : public ::testing::Test {
 protected:
  // Holds copies of the buffers, because the next painting empties the draw list they came from.
  struct Drawn {
    std::vector<ImDrawVert> vtx;
    std::vector<ImDrawIdx> idx;
  };
  ImGuiContext* ctx = nullptr;
  // Belongs to the frame that SetUp begins and TearDown ends, so it may be used only between the
  // two.
  ImDrawList* dl = nullptr;
  const ThemeColors& c = theme_colors(false);

  void SetUp() override {
    ctx = ImGui::CreateContext();
    ImGui::GetIO().DisplaySize = ImVec2(800, 600);
    // No renderer backend builds the font atlas here, and ImGui needs it built, and a display size
    // set, before NewFrame.
    ImGui::GetIO().Fonts->Build();
    ImGui::NewFrame();
    dl = ImGui::GetForegroundDrawList();
  }
  void TearDown() override {
    ImGui::EndFrame();
    ImGui::DestroyContext(ctx);
  }
  template <typename Paint>
  Drawn drawn(Paint paint) {
    // The reset also clears the clip stack, so the clip rectangle is pushed anew each time and
    // needs no matching pop. Starting from empty buffers makes the indices of two paintings
    // comparable.
    dl->_ResetForNewFrame();
    dl->PushClipRect(ImVec2(0, 0), ImVec2(800, 600));
    paint();
    return Drawn{{dl->VtxBuffer.begin(), dl->VtxBuffer.end()}, {dl->IdxBuffer.begin(), dl->IdxBuffer.end()}};
  }
  // The same triangles, colours and texture places, the positions within
  // float rounding.
  static void expect_same(const Drawn& got, const Drawn& want) {
    // Ends the comparison when the counts differ, so that the loop below cannot index past the
    // shorter list.
    ASSERT_EQ(got.vtx.size(), want.vtx.size());
    EXPECT_EQ(got.idx, want.idx);
    for (std::size_t i = 0; i < got.vtx.size(); ++i) {
      EXPECT_NEAR(got.vtx[i].pos.x, want.vtx[i].pos.x, 1e-3f) << i;
      EXPECT_NEAR(got.vtx[i].pos.y, want.vtx[i].pos.y, 1e-3f) << i;
      EXPECT_EQ(got.vtx[i].col, want.vtx[i].col) << i;
      EXPECT_EQ(got.vtx[i].uv.x, want.vtx[i].uv.x) << i;
      EXPECT_EQ(got.vtx[i].uv.y, want.vtx[i].uv.y) << i;
    }
  }
};

// Dashed and dotted cables are drawn mark by mark, counted from their first
// end: however far a cable reaches out of the view, a frame draws only the
// marks in view, and one fully in view keeps every mark.
TEST_F(CanvasDrawList, PatternedCablesDrawOnlyTheMarksInView) {
  auto vertices = [&](ImVec2 a, ImVec2 b, const CableKind& cable, float zoom) {
    return drawn([&] { paint_link_line(dl, c, a, b, cable, zoom); }).vtx.size();
  };
  // The distance between -big and big overflows a float to infinity, and such a cable draws
  // nothing at all.
  const float big = std::numeric_limits<float>::max();
  for (const CableKind& cable : {CableKind{cable::Cross{}}, CableKind{cable::Console{}}, CableKind{cable::Wireless{}},
                                 CableKind{cable::Phone{}}}) {
    SCOPED_TRACE(cable.index());
    // A cable of 2e9 points across the view, and ones ending beyond any position.
    EXPECT_LT(vertices(ImVec2(-1e9f, 300), ImVec2(1e9f, 300), cable, 4.0f), 20000u);
    EXPECT_LT(vertices(ImVec2(-1e9f, -1e9f), ImVec2(1e9f, 1e9f), cable, 1.0f), 20000u);
    EXPECT_EQ(vertices(ImVec2(-big, 300), ImVec2(big, 300), cable, 1.0f), 0u);
    EXPECT_EQ(vertices(ImVec2(-1e9f, -50), ImVec2(1e9f, -50), cable, 1.0f), 0u);  // above the view
    // In view: as many marks as the length holds; a cable half out of view
    // draws about half of them.
    const int whole = static_cast<int>(vertices(ImVec2(100, 300), ImVec2(700, 300), cable, 1.0f));
    // The view ends at x = 800, so 300 of this cable's 600 points can be seen.
    const int half = static_cast<int>(vertices(ImVec2(500, 300), ImVec2(1100, 300), cable, 1.0f));
    // A cable 1 point long holds just the mark at its first end, which gives the vertices per
    // mark. 600 / 13 is a little over 46, the least number of marks expected below.
    const int one = static_cast<int>(vertices(ImVec2(100, 300), ImVec2(101, 300), cable, 1.0f));
    ASSERT_GT(one, 0);
    EXPECT_GE(whole / one, 46);  // 600 points at a period of 13 or less
    EXPECT_NEAR(half, whole / 2, whole / 10);
  }
}

// Dash, gap and dot spacing follow the zoom all the way down: a cable 650
// points long on screen holds as many marks as its length has periods
// (13 × zoom for the crossover and phone dashes, 7 × zoom for the wireless
// ones, 6 × zoom for the console dots), the one at the first end included.
TEST_F(CanvasDrawList, PatternSpacingFollowsTheZoom) {
  struct Case {
    CableKind cable;
    float period;
  };
  for (const Case& k : {Case{cable::Cross{}, 13}, Case{cable::Phone{}, 13}, Case{cable::Wireless{}, 7},
                        Case{cable::Console{}, 6}}) {
    for (const float zoom : {0.3f, 0.5f, 1.0f}) {
      SCOPED_TRACE(::testing::Message() << "cable " << k.cable.index() << " zoom " << zoom);
      auto vertices = [&](float length) {
        // The longest cable runs from x = 50 to 700, inside the 800 wide clip, so no mark is lost
        // to the view and the count depends on the spacing alone.
        return drawn([&] { paint_link_line(dl, c, ImVec2(50, 300), ImVec2(50 + length, 300), k.cable, zoom); })
            .vtx.size();
      };
      const std::size_t one = vertices(1);
      ASSERT_GT(one, 0u);
      const std::size_t marks = vertices(650) / one;
      // For the crossover cable at zoom 0.3 the period is 3.9, and 650 / 3.9 = 166.7 gives 166 + 1
      // = 167 marks. One mark of difference is allowed for rounding at the far end.
      const double want = std::floor(650.0 / (k.period * zoom)) + 1;
      EXPECT_NEAR(static_cast<double>(marks), want, 1.0);
    }
  }
}

// Dashes are stroked a batch at a time: every piece gets the vertices,
// colours and triangles that AddLine gives it alone, at widths thin and
// thick, and in any direction.
TEST_F(CanvasDrawList, LinePiecesAreTheLinesAddLineDraws) {
  // Each piece is a start and an end distance from the first end of the line, in points. The
  // shortest line tested is 300 long, so the last piece, ending at 203.5, lies within each of
  // them.
  const std::vector<LinePiece> pieces{{0, 8}, {13, 21}, {26, 34}, {200, 203.5f}};
  const ImU32 colour = IM_COL32(40, 90, 200, 255);
  for (const ImDrawListFlags flags : std::initializer_list<ImDrawListFlags>{
           ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedLinesUseTex,
           ImDrawListFlags_AntiAliasedLines, ImDrawListFlags_None}) {
    dl->Flags = flags;
    for (const float w : {0.5f, 1.0f, 1.3125f, 1.75f, 2.0f, 4.8f}) {
      for (const ImVec2 b : {ImVec2(610, 140), ImVec2(20, 590), ImVec2(100, 400), ImVec2(400, 100)}) {
        SCOPED_TRACE(::testing::Message() << "flags " << flags << " width " << w << " to " << b.x << "," << b.y);
        const ImVec2 a(100, 100);
        const float len = std::hypot(b.x - a.x, b.y - a.y), ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
        const Drawn mine = drawn([&] { add_line_pieces(dl, a, b, pieces, colour, w); });
        const Drawn theirs = drawn([&] {
          // The reference: the same stretches given to AddLine one by one, with their ends found
          // along the line's unit vector. Vertices are compared in order, so the batch has to emit
          // its pieces in the order of the list.
          for (const LinePiece& p : pieces)
            dl->AddLine(ImVec2(a.x + ux * p.from, a.y + uy * p.from), ImVec2(a.x + ux * p.to, a.y + uy * p.to),
                        colour, w);
        });
        expect_same(mine, theirs);
      }
    }
  }
  // Nothing for a clear colour or a line of no length.
  EXPECT_TRUE(drawn([&] { add_line_pieces(dl, ImVec2(0, 0), ImVec2(50, 0), pieces, IM_COL32(1, 2, 3, 0), 2); }).vtx.empty());
  // A line of no length has no direction to lay the pieces along.
  EXPECT_TRUE(drawn([&] { add_line_pieces(dl, ImVec2(5, 5), ImVec2(5, 5), pieces, colour, 2); }).vtx.empty());
}

// A stamped shape is the shape painted at each place: the same triangles,
// the vertices moved, and a shape too big to keep painted anew each time.
TEST_F(CanvasDrawList, StampedShapesAreTheShapesPaintedThere) {
  const std::vector<ImVec2> places{{40, 40}, {300.5f, 120.25f}, {41, 560}, {790, 3}};
  for (const float radius : {1.0f, 4.5f, 300.0f}) {
    for (const uint8_t state : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
      SCOPED_TRACE(::testing::Message() << "radius " << radius << " state " << int(state));
      auto paint = [&](ImVec2 p) {
        // The light is scaled so that a radius of 4.5 is zoom 1. The circle added after it makes
        // the shape grow with the radius, up to the one too big to keep.
        paint_port_light(dl, c, p, state, radius / 4.5f);
        dl->AddCircleFilled(p, radius, IM_COL32(1, 2, 3, 255));
      };
      const Drawn stamped = drawn([&] {
        // A new Stamp for each drawing, since what it keeps is the shape of one radius and state;
        // used across cases it would repeat the wrong one.
        Stamp stamp;
        for (ImVec2 p : places) stamp.at(dl, p, paint);
      });
      expect_same(stamped, drawn([&] {
                    for (ImVec2 p : places) paint(p);
                  }));
    }
  }
}
}  // namespace
}  // namespace qmx

#include "gui/fakes.h"
#include "gui/app/workspace_commands.h"

namespace qmx {
namespace {

TEST(CanvasView, OpeningAFileWithABrokenViewClampsIt) {
  App app;
  test::FakeIo io;
  io.opened_zoom = 0.0f;
  // One coordinate that is no number discards the whole pan, the valid 3 as well, so the view
  // opens at 0, 0.
  io.opened_pan = Point{std::numeric_limits<float>::quiet_NaN(), 3};
  ASSERT_TRUE(open_workspace_file(app, io, "net.qmx").ok());
  EXPECT_EQ(app.zoom, 1.0f);
  EXPECT_EQ(app.pan, (Point{0, 0}));
  io.opened_zoom = -4.0f;
  // A usable pan survives although the zoom beside it is negative and is replaced by 1.
  io.opened_pan = Point{12, 3};
  ASSERT_TRUE(open_workspace_file(app, io, "net.qmx").ok());
  EXPECT_EQ(app.zoom, 1.0f);
  EXPECT_EQ(app.pan, (Point{12, 3}));
}

}  // namespace
}  // namespace qmx
