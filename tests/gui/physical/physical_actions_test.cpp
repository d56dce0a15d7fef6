// The physical view's requests applied to the App: navigation, place
// editing with its error line, device moves, and what survives New.
#include <gtest/gtest.h>

#include "gui/app/app.h"
#include "gui/physical/physical_actions.h"
#include "gui/canvas/placing.h"
#include "sim/kernel/world_places.h"

namespace qmx {
namespace {

TEST(PhysicalView, FirstShowingLandsInTheDefaultClosetAndNewKeepsThePlace) {
  App app;
  settle_physical_view(app);
  EXPECT_TRUE(app.physical_ready);
  EXPECT_EQ(app.current_place, "Main Wiring Closet");
  physical_view_actions(app, {act::GoTo{"Corporate Office"}});
  reset_app(app);
  settle_physical_view(app);
  EXPECT_EQ(app.current_place, "Corporate Office") << "kept over New";

  // A shown place the network no longer has falls back to the top level.
  ASSERT_TRUE(rename_place(app.world, "Corporate Office", "HQ").ok());
  settle_physical_view(app);
  EXPECT_EQ(app.current_place, std::nullopt);
  EXPECT_FALSE(app.dirty) << "navigating changes no network";
}

TEST(PhysicalView, PlaceEditsFollowTheShownPlaceAndReportRefusals) {
  App app;
  settle_physical_view(app);
  physical_view_actions(app, {act::GoTo{"Corporate Office"}, act::AddPlace{PlaceKind::Closet}});
  ASSERT_EQ(app.physical_selection, (PhysicalSelection{phys::Place{"Wiring Closet 1"}}));
  EXPECT_TRUE(app.dirty);
  const Place* added = find_place(app.world.places, "Wiring Closet 1");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->parent, "Corporate Office");

  physical_view_actions(app, {act::GoTo{"Wiring Closet 1"}, act::RenamePlace{"Wiring Closet 1", "Intercity"}});
  EXPECT_EQ(app.place_error, "A place called Intercity already exists.");
  physical_view_actions(app, {act::Select{phys::None{}}});
  EXPECT_TRUE(app.place_error) << "kept until the next navigation or success";
  physical_view_actions(app, {act::RenamePlace{"Wiring Closet 1", " Lab "}});
  EXPECT_EQ(app.current_place, "Lab");
  EXPECT_FALSE(app.place_error);

  // A closet takes no places, and a full place is not removed.
  physical_view_actions(app, {act::AddPlace{PlaceKind::Closet}});
  ASSERT_TRUE(app.place_error);
  EXPECT_NE(app.place_error->find("can't go there."), std::string::npos) << *app.place_error;
  const DeviceKey pc = *place_device(app, "pc", Point{0, 0});
  physical_view_actions(app, {act::MoveDeviceTo{pc, "Lab"}, act::RemovePlace{"Lab"}});
  EXPECT_EQ(app.world.device(pc).location, "Lab");
  EXPECT_EQ(app.place_error, "Move everything out of Lab first.");

  // Dropped on a place box: moved there, clamped; a refused drop says nothing.
  physical_view_actions(app, {act::DropDeviceInPlace{pc, "Main Wiring Closet", Point{50, 3}}});
  EXPECT_EQ(app.world.device(pc).location, "Main Wiring Closet");
  EXPECT_EQ(app.world.device(pc).phys_pos, (Point{10, 3}));
  physical_view_actions(app, {act::GoTo{"Lab"}, act::DropDeviceInPlace{pc, "Nowhere", Point{1, 1}}});
  EXPECT_FALSE(app.place_error);
  EXPECT_EQ(app.world.device(pc).location, "Main Wiring Closet");

  // Removing the shown place goes to its parent.
  physical_view_actions(app, {act::RemovePlace{"Lab"}});
  EXPECT_EQ(app.current_place, "Corporate Office");
  EXPECT_EQ(find_place(app.world.places, "Lab"), nullptr);
}

}  // namespace
}  // namespace qmx
