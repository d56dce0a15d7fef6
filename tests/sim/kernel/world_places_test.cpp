// Place changes seen from the world: devices follow renames and block
// removals, moves are clamped into places, and every move re-decides
// whether a cable is too long to carry a link.
#include "sim/kernel/world_places.h"

#include <gtest/gtest.h>

#include "sim/world_fixture.h"

namespace qmx {
namespace {

using namespace test;

TEST(WorldPlaces, RenameCarriesDevicesAndRemoveWaitsForThem) {
  World w = World::create();
  ASSERT_TRUE(add_place(w, PlaceKind::Closet, "Lab", std::string_view("Corporate Office")).ok());
  DeviceKey pc = add_pc(w, "PC0");
  ASSERT_TRUE(move_device_to_place(w, pc, "Lab", std::nullopt).ok());

  ASSERT_TRUE(rename_place(w, "Lab", " Lab 2 ").ok());
  EXPECT_EQ(w.device(pc).location, "Lab 2");
  const Status taken = rename_place(w, "Lab 2", "Intercity");
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.error(), "A place called Intercity already exists.");
  EXPECT_EQ(w.device(pc).location, "Lab 2");

  const Status full = remove_place(w, "Lab 2");
  ASSERT_FALSE(full.ok());
  EXPECT_EQ(full.error(), "Move everything out of Lab 2 first.");
  ASSERT_TRUE(move_device_to_place(w, pc, "Main Wiring Closet", std::nullopt).ok());
  EXPECT_TRUE(remove_place(w, "Lab 2").ok());
  EXPECT_EQ(find_place(w.places, "Lab 2"), nullptr);
}

TEST(WorldPlaces, DevicePositionsAreClampedAndFreeSpotsSkipTheDeviceItself) {
  World w = World::create();
  DeviceKey a = add_pc(w, "PC0");
  DeviceKey b = add_pc(w, "PC1");
  ASSERT_TRUE(move_device_to_place(w, a, "Main Wiring Closet", std::nullopt).ok());
  EXPECT_EQ(w.device(a).phys_pos, (Point{1.5f, 1.5f}));
  // Moving a device into the place it stands in may keep its own spot.
  ASSERT_TRUE(move_device_to_place(w, a, "Main Wiring Closet", std::nullopt).ok());
  EXPECT_EQ(w.device(a).phys_pos, (Point{1.5f, 1.5f}));
  ASSERT_TRUE(move_device_to_place(w, b, "Main Wiring Closet", std::nullopt).ok());
  EXPECT_EQ(w.device(b).phys_pos, (Point{3, 1.5f}));

  ASSERT_TRUE(move_device_to_place(w, b, "Corporate Office", Point{500, -3}).ok());
  EXPECT_EQ(w.device(b).location, "Corporate Office");
  EXPECT_EQ(w.device(b).phys_pos, (Point{100, 0}));
  set_device_position(w, a, Point{-4, 9});
  EXPECT_EQ(w.device(a).phys_pos, (Point{0, 8}));

  const Status none = move_device_to_place(w, a, "Atlantis", Point{1, 1});
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), "There is no place called Atlantis.");
  EXPECT_EQ(w.device(a).location, "Main Wiring Closet");
}

TEST(WorldPlaces, MovesDecideWhetherACableIsTooLong) {
  World w = World::create();
  DeviceKey pc = add_pc(w, "PC0");
  DeviceKey sw = add_switch(w, "Switch0");
  ASSERT_TRUE(move_device_to_place(w, pc, "Corporate Office", Point{0, 0}).ok());
  ASSERT_TRUE(move_device_to_place(w, sw, "Corporate Office", Point{60, 0}).ok());
  auto k = std::get<LinkKey>(w.connect({pc, 0}, {sw, 0}, cable::Straight{}));
  EXPECT_TRUE(w.links.get(k)->up);
  EXPECT_FLOAT_EQ(device_distance(w, pc, sw), 60.0f);

  // Into a second building 120 m further east: past copper's 100 m.
  ASSERT_TRUE(add_place(w, PlaceKind::Building, "Annex", std::string_view("Home City")).ok());
  move_place(w, "Annex", Point{320, 200});
  EXPECT_EQ(find_place(w.places, "Annex")->pos, (Point{320, 200}));
  ASSERT_TRUE(move_device_to_place(w, sw, "Annex", Point{0, 0}).ok());
  EXPECT_FLOAT_EQ(device_distance(w, pc, sw), 120.0f);
  EXPECT_FALSE(w.links.get(k)->up);

  // The building itself moved back west brings the link up again.
  move_place(w, "Annex", Point{250, 200});
  EXPECT_FLOAT_EQ(device_distance(w, pc, sw), 50.0f);
  EXPECT_TRUE(w.links.get(k)->up);
  // A device moved within its place, and a building kept inside its city.
  set_device_position(w, pc, Point{0, 0});
  move_place(w, "Annex", Point{99999, -5});
  EXPECT_EQ(find_place(w.places, "Annex")->pos, (Point{2900, 0}));
  EXPECT_FALSE(w.links.get(k)->up);
}

}  // namespace
}  // namespace qmx
