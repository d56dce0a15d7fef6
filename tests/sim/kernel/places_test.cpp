/*
 * Checks the list of places and the geometry built on it: adding, renaming, moving and removing
 * places, finding room for devices, and measuring distances. A place names its parent by text and
 * stores its position relative to that parent, so renames must reach the children and absolute
 * positions come from summing up the chain. Each test builds its own list and the functions change
 * it in place, so later steps in a test depend on earlier ones. Refused changes report a message
 * and leave the list as it was.
 */
#include "sim/kernel/places.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qmx {
namespace {

// Looks a place up for the tests below. A missing name is recorded as a failure, and an empty
// static Place is returned so that the caller can still read fields without a null dereference.
// The reference may point into the list, so read it before the next call that adds a place.
const Place& place(const Places& places, std::string_view name) {
  const Place* p = find_place(places, name);
  EXPECT_NE(p, nullptr) << name;
  static const Place none;
  return p ? *p : none;
}

TEST(Places, DefaultsAndWhereNewDevicesGo) {
  const Places places = default_places();
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0], (Place{"Home City", PlaceKind::City, std::nullopt, {0, 0}, {3000, 2000}}));
  EXPECT_EQ(places[1], (Place{"Corporate Office", PlaceKind::Building, "Home City", {200, 200}, {100, 60}}));
  EXPECT_EQ(places[2], (Place{"Main Wiring Closet", PlaceKind::Closet, "Corporate Office", {5, 5}, {10, 8}}));
  EXPECT_EQ(default_place_name(places), "Main Wiring Closet");

  // Devices are set down on the closet's 1.5 grid, row by row.
  std::vector<Point> taken;
  // The closet is 10 by 8. After x = 7.5 the next point would be 9, within 10 but not used, so the
  // sixth device starts the second row at y = 3.
  const Point expected[] = {{1.5f, 1.5f}, {3, 1.5f}, {4.5f, 1.5f}, {6, 1.5f}, {7.5f, 1.5f}, {1.5f, 3}};
  for (const Point& e : expected) {
    const Point p = free_place_position(places, "Main Wiring Closet", taken);
    EXPECT_EQ(p, e);
    // The search knows of other devices only through this list, so each result has to be added
    // before the next call.
    taken.push_back(p);
  }
  // A device less than half a cell from a grid point blocks it; the grid
  // point between two nearby devices stays free.
  EXPECT_EQ(free_place_position(places, "Main Wiring Closet", std::vector<Point>{{2.2f, 1.5f}}),
            (Point{3, 1.5f}));
  // 2.25 is exactly 0.75 from both 1.5 and 3, and these values are exact in binary, so this pins
  // the boundary: a gap of just half a cell does not block. At 2.2 above, the gap to 1.5 is 0.7,
  // which does.
  EXPECT_EQ(free_place_position(places, "Main Wiring Closet", std::vector<Point>{{2.25f, 1.5f}}),
            (Point{1.5f, 1.5f}));
  // A full closet (5 x 4 grid points) grows its grid by a row below, then
  // a column to the right, and so on: the next device never lands on
  // another, however many follow, and they stay close together.
  std::vector<Point> full;
  // Fills x = 1.5 to 7.5 and y = 1.5 to 6, the whole grid of 20 points, so the next device must go
  // to the added row at y = 7.5.
  for (int r = 1; r <= 4; ++r) {
    for (int c = 1; c <= 5; ++c) full.push_back({1.5f * c, 1.5f * r});
  }
  EXPECT_EQ(free_place_position(places, "Main Wiring Closet", full), (Point{1.5f, 7.5f}));
  std::vector<Point> fifty;
  // The argument is worked out before push_back changes the vector, so each search sees exactly
  // the devices placed before it.
  for (int i = 0; i < 50; ++i) fifty.push_back(free_place_position(places, "Main Wiring Closet", fifty));
  for (std::size_t i = 0; i < fifty.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) EXPECT_GE(distance(fifty[i], fifty[j]), 1.5f) << i << " " << j;
  // Traced by index: 0 to 19 fill the 5 by 4 grid, 20 to 24 the new row at y = 7.5, and 25 to 29
  // the new column at x = 9. Then come a row of six at y = 9, a column of six at x = 10.5, a row
  // of seven at y = 10.5, and index 49 opens the column at x = 12.
  EXPECT_EQ(fifty[20], (Point{1.5f, 7.5f}));
  EXPECT_EQ(fifty[25], (Point{9, 1.5f}));
  EXPECT_EQ(fifty.back(), (Point{12, 1.5f}));
  for (const Point& p : fifty) EXPECT_TRUE(p.x <= 12 && p.y <= 10.5f) << p.x << " " << p.y;
  // An unknown place has no grid, so the fixed point (1, 1) is returned whatever is taken.
  EXPECT_EQ(free_place_position(places, "Nowhere", full), (Point{1, 1}));
  // The grid depends on the place: a city starts at 50, far from the taken points, which end at
  // (7.5, 6).
  EXPECT_EQ(free_place_position(places, "Home City", full), (Point{50, 50}));
}

TEST(Places, DefaultPlaceNameFallsBack) {
  Places places = default_places();
  // With the usual name gone, the remaining closet is chosen instead.
  places[2].name = "Closet X";
  EXPECT_EQ(default_place_name(places), "Closet X");
  places.pop_back();
  // Without a closet the choice is the city, not the building that is still in the list. An empty
  // list gives the usual name even though no such place exists.
  EXPECT_EQ(default_place_name(places), "Home City");
  EXPECT_EQ(default_place_name({}), "Main Wiring Closet");
}

TEST(Places, AddPlaceRefusals) {
  Places places = default_places();
  struct Case {
    PlaceKind kind;
    const char* name;
    std::optional<std::string_view> parent;
    const char* error;
  };
  // A building needs a city as parent and a closet can't stand in another closet; an unknown
  // parent gets the same message as an unsuitable one. Names are trimmed before they are checked,
  // so "  Home City " clashes with the existing city and " \t " counts as empty. Intercity is
  // refused although no place in the list has that name.
  const Case cases[] = {
      {PlaceKind::Building, "B", std::nullopt, "A Building can't go there."},
      {PlaceKind::Closet, "C", "Main Wiring Closet", "A Wiring Closet can't go there."},
      {PlaceKind::City, "Town", "Home City", "A City can't go there."},
      {PlaceKind::Building, "B", "Corporate Office", "A Building can't go there."},
      {PlaceKind::Closet, "C", "Nowhere", "A Wiring Closet can't go there."},
      {PlaceKind::City, "Intercity", std::nullopt, "A place called Intercity already exists."},
      {PlaceKind::City, "  Home City ", std::nullopt, "A place called Home City already exists."},
      {PlaceKind::City, " \t ", std::nullopt, "Enter a name."},
  };
  for (const Case& c : cases) {
    const Status s = add_place(places, c.kind, c.name, c.parent);
    ASSERT_FALSE(s.ok()) << c.name;
    EXPECT_EQ(s.error(), c.error);
  }
  // The cases share one list, so this shows that none of the refusals changed it.
  EXPECT_EQ(places, default_places());
}

TEST(Places, AddPlaceFindsFreeSpotsAmongSiblings) {
  Places places = default_places();
  ASSERT_TRUE(add_place(places, PlaceKind::Building, " Lab ", "Home City").ok());
  ASSERT_TRUE(add_place(places, PlaceKind::Building, "Annex", "Home City").ok());
  ASSERT_TRUE(add_place(places, PlaceKind::Closet, "IDF", "Corporate Office").ok());
  ASSERT_TRUE(add_place(places, PlaceKind::Closet, "Lab Closet", "Lab").ok());
  // The name is worked out from the list as it stands, so this call yields City 1 and the same
  // call on the next line, with City 1 now present, yields City 2.
  ASSERT_TRUE(add_place(places, PlaceKind::City, new_place_name(places, PlaceKind::City), std::nullopt).ok());
  ASSERT_TRUE(add_place(places, PlaceKind::City, new_place_name(places, PlaceKind::City), std::nullopt).ok());

  EXPECT_EQ(place(places, "Lab"), (Place{"Lab", PlaceKind::Building, "Home City", {50, 50}, {100, 60}}));
  // Lab already holds (50, 50), and the next spot is 150 further on: the building's width of 100
  // plus a gap of 50.
  EXPECT_EQ(place(places, "Annex").pos, (Point{200, 50}));
  // The first spot, (3, 3), would overlap the closet that covers x from 5 to 15, so the newcomer
  // goes to x = 18.
  EXPECT_EQ(place(places, "IDF").pos, (Point{18, 3}));
  EXPECT_EQ(place(places, "Lab Closet").pos, (Point{3, 3}));  // alone in its parent: at the margin
  EXPECT_EQ(place(places, "City 1").pos, (Point{5000, 0}));
  EXPECT_EQ(place(places, "City 2").pos, (Point{10000, 0}));
  // The number is the first one whose name is free, not a count of closets: three exist here, but
  // none is called Wiring Closet 1.
  EXPECT_EQ(new_place_name(places, PlaceKind::Closet), "Wiring Closet 1");

  // A parent with no room left puts the newcomer at the margin.
  Point last;
  for (int i = 0; i < 30; ++i) {
    const std::string name = "C" + std::to_string(i);
    ASSERT_TRUE(add_place(places, PlaceKind::Closet, name, "Corporate Office").ok());
    last = place(places, name).pos;
  }
  // The fallback accepts overlap: a closet at (3, 3) covers part of the one at (5, 5).
  EXPECT_EQ(last, (Point{3, 3}));
}

TEST(Places, EnsurePlaceAddsAMissingCloset) {
  Places places = default_places();
  // A blank name and the name of an existing place, of any kind, leave the list alone.
  ensure_place(places, "  ");
  ensure_place(places, "Home City");
  EXPECT_EQ(places, default_places());
  ensure_place(places, " Lab ");
  ASSERT_EQ(places.size(), 4u);
  EXPECT_EQ(places[3], (Place{"Lab", PlaceKind::Closet, "Corporate Office", {18, 3}, {10, 8}}));

  // Without any place a city is made for it first.
  Places empty;
  ensure_place(empty, "Lab");
  ASSERT_EQ(empty.size(), 2u);
  // The city gets the default name and size, and the closet then stands directly in it, at (5, 5)
  // rather than the (3, 3) used in an empty building.
  EXPECT_EQ(empty[0], (Place{"City 1", PlaceKind::City, std::nullopt, {0, 0}, {3000, 2000}}));
  EXPECT_EQ(empty[1], (Place{"Lab", PlaceKind::Closet, "City 1", {5, 5}, {10, 8}}));

  // Otherwise the first building, then the first city, holds it.
  Places some{{"Town", PlaceKind::City, std::nullopt, {0, 0}, {3000, 2000}},
              {"Shed", PlaceKind::Building, "Town", {0, 0}, {100, 60}}};
  ensure_place(some, "Lab");
  EXPECT_EQ(*some.back().parent, "Shed");
  // Removes the building and the closet just added, leaving the city as the one possible parent.
  some.erase(some.begin() + 1, some.end());
  ensure_place(some, "Lab");
  EXPECT_EQ(*some.back().parent, "Town");
}

// The rule for one location, through the public steps: a name that no place
// has becomes a closet in "Corporate Office", else in the first building,
// else in the first city, else in a new city.
void ensure_by_steps(Places& places, std::string_view name) {
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
  // Checked before a parent is looked for, so that a blank or known name can't cause a city to be
  // made.
  if (name.empty() || find_place(places, name)) return;
  std::optional<std::string> parent;
  // The office is matched by name, whatever its kind. If it is itself a closet, it is still taken
  // as the parent, and add_place then refuses the new closet.
  if (find_place(places, "Corporate Office")) parent = "Corporate Office";
  for (PlaceKind k : {PlaceKind::Building, PlaceKind::City})
    for (const Place& p : places)
      if (!parent && p.kind == k) parent = p.name;
  // Reached when the list has no building, no city and nothing called Corporate Office. The city
  // has to be added first, because add_place refuses a parent that doesn't exist.
  if (!parent) {
    parent = new_place_name(places, PlaceKind::City);
    if (!add_place(places, PlaceKind::City, *parent, std::nullopt)) return;
  }
  (void)add_place(places, PlaceKind::Closet, name, *parent);
}

// Many locations at once are placed exactly as one at a time would place
// them: each grid spot in turn, the places already there kept clear, the
// corner once the building is full, and the names no place may take left out.
TEST(Places, EnsurePlacesMatchesOneAtATime) {
  std::vector<std::string> names;
  // The remainder makes Closet 0 to Closet 4 appear twice, so the batch must also notice names
  // that it added itself.
  for (int i = 0; i < 40; ++i) names.push_back("Closet " + std::to_string(i % 35));
  for (const char* odd : {"  ", "Intercity", " Home City ", "Main Wiring Closet", "\tLab\n"}) names.push_back(odd);
  Places crowded = default_places();
  // Rack stands right on a spot of the closet grid (x = 3, 18, 33), while Loose lies off it, so
  // both kinds of obstacle are tried.
  crowded.push_back({"Rack", PlaceKind::Closet, "Corporate Office", {33, 3}, {10, 8}});
  crowded.push_back({"Loose", PlaceKind::Closet, "Corporate Office", {1, 40}, {10, 8}});
  Places no_office{{"Town", PlaceKind::City, std::nullopt, {0, 0}, {3000, 2000}}};
  // A goes into Town, then Corporate Office is made as a closet there. From then on it is the
  // preferred parent by name, so B is refused and left out. The batch must notice this change
  // halfway through.
  std::vector<std::string> office_first = {"A", "Corporate Office", "B"};
  const struct {
    const char* name;
    Places places;
    std::vector<std::string> names;
  } cases[] = {
      {"the default places", default_places(), names},
      {"places already in the building", crowded, names},
      {"no place at all", Places{}, names},
      {"a city alone", no_office, names},
      {"a location named as the office", no_office, office_first},
  };
  for (const auto& c : cases) {
    Places batch = c.places, steps = c.places;
    ensure_places(batch, c.names);
    for (const std::string& n : c.names) ensure_by_steps(steps, n);
    EXPECT_EQ(batch, steps) << c.name;
    // Guards against both ways agreeing merely because neither added anything.
    EXPECT_GT(batch.size(), c.places.size()) << c.name;
  }
}

TEST(Places, RenameCarriesChildrenAlong) {
  Places places = default_places();
  auto same = rename_place(places, "Corporate Office", "  Corporate Office ");
  ASSERT_TRUE(same.ok());
  // A name that is unchanged after trimming succeeds with no rename to report, instead of clashing
  // with itself.
  EXPECT_EQ(*same, std::nullopt);
  EXPECT_EQ(places, default_places());

  auto done = rename_place(places, "Corporate Office", " HQ ");
  ASSERT_TRUE(done.ok());
  EXPECT_EQ(*done, (PlaceRename{"Corporate Office", "HQ"}));
  EXPECT_EQ(places[1].name, "HQ");
  // Children find their parent by name, so the closet's link must be rewritten too or it would be
  // left without a parent.
  EXPECT_EQ(*places[2].parent, "HQ");

  struct Case {
    const char* from;
    const char* to;
    const char* error;
  };
  const Case cases[] = {
      {"Nowhere", "Elsewhere", "No such place."},
      {"HQ", "Home City", "A place called Home City already exists."},
      {"HQ", "Intercity", "A place called Intercity already exists."},
      {"HQ", "", "Enter a name."},
  };
  for (const Case& c : cases) {
    auto r = rename_place(places, c.from, c.to);
    ASSERT_FALSE(r.ok()) << c.to;
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST(Places, RemoveRefusesOccupiedOrLastPlaces) {
  Places places = default_places();
  struct Case {
    const char* name;
    PlaceHasDevices devices;
    const char* error;
  };
  // A place record holds no devices, so the caller passes that fact in. The office is refused with
  // No because a closet still stands in it.
  const Case cases[] = {
      {"Nowhere", PlaceHasDevices::No, "No such place."},
      {"Corporate Office", PlaceHasDevices::No, "Move everything out of Corporate Office first."},
      {"Main Wiring Closet", PlaceHasDevices::Yes, "Move everything out of Main Wiring Closet first."},
  };
  for (const Case& c : cases) {
    const Status s = remove_place(places, c.name, c.devices);
    ASSERT_FALSE(s.ok()) << c.name;
    EXPECT_EQ(s.error(), c.error);
  }
  // Removal has to go from the inside out: the closet first, then the office it stood in. The city
  // is then empty as well, but it is the last place and stays.
  EXPECT_TRUE(remove_place(places, "Main Wiring Closet", PlaceHasDevices::No).ok());
  EXPECT_TRUE(remove_place(places, "Corporate Office", PlaceHasDevices::No).ok());
  const Status last = remove_place(places, "Home City", PlaceHasDevices::No);
  ASSERT_FALSE(last.ok());
  EXPECT_EQ(last.error(), "The workspace needs at least one place.");
  EXPECT_EQ(places.size(), 1u);
}

TEST(Places, MovingAndClamping) {
  Places places = default_places();
  EXPECT_TRUE(move_place(places, "Main Wiring Closet", -5, 100));
  // The closet is kept whole inside its 100 by 60 parent: x = -5 becomes 0, and y = 100 becomes 60
  // - 8 = 52. The city below has no parent, so its position is taken as given.
  EXPECT_EQ(places[2].pos, (Point{0, 52}));
  EXPECT_TRUE(move_place(places, "Home City", -7, 90000));
  EXPECT_EQ(places[0].pos, (Point{-7, 90000}));
  EXPECT_FALSE(move_place(places, "Nowhere", 1, 1));
  // A child larger than its parent stays at the parent's corner.
  places[2].size = {500, 500};
  // The largest x that would fit is 100 - 500, a negative number, so the lower bound of 0 must
  // win.
  EXPECT_TRUE(move_place(places, "Main Wiring Closet", 30, 30));
  EXPECT_EQ(places[2].pos, (Point{0, 0}));

  // Starts afresh because the closet was enlarged to 500 by 500 above, and device positions are
  // clamped to the size of the place itself, here 10 by 8.
  places = default_places();
  EXPECT_EQ(clamp_position(places, "Main Wiring Closet", {50, -3}), (Point{10, 0}));
  EXPECT_EQ(clamp_position(places, "Nowhere", {50, -3}), (Point{50, -3}));

  // A wanted position is clamped into the place; without one, the first free grid point is used.
  auto outside = place_device_position(places, "Main Wiring Closet", Point{12, 4}, {});
  ASSERT_TRUE(outside.ok());
  EXPECT_EQ(*outside, (Point{10, 4}));
  auto free =
      place_device_position(places, "Main Wiring Closet", std::nullopt, std::vector<Point>{{1.5f, 1.5f}});
  ASSERT_TRUE(free.ok());
  EXPECT_EQ(*free, (Point{3, 1.5f}));
  auto missing = place_device_position(places, "Nowhere", std::nullopt, {});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "There is no place called Nowhere.");
}

TEST(Places, NestingAndOrigins) {
  Places places = default_places();
  // Pushed directly because add_place refuses a missing parent, so neither an orphan nor a loop
  // could be made through it.
  places.push_back({"Orphan", PlaceKind::Closet, "Ghost", {7, 8}, {10, 8}});
  places.push_back({"Loop A", PlaceKind::Closet, "Loop B", {1, 0}, {10, 8}});
  places.push_back({"Loop B", PlaceKind::Closet, "Loop A", {0, 2}, {10, 8}});

  EXPECT_EQ(place_ancestry(places, "Main Wiring Closet"),
            (std::vector<std::string>{"Home City", "Corporate Office", "Main Wiring Closet"}));
  EXPECT_EQ(place_ancestry(places, "Orphan"), (std::vector<std::string>{"Orphan"}));
  // The walk goes up from Loop A to Loop B and ends when it would meet Loop A again. The result is
  // listed from the outside in, so Loop B comes first.
  EXPECT_EQ(place_ancestry(places, "Loop A"), (std::vector<std::string>{"Loop B", "Loop A"}));
  // The sum of the chain: 0 for the city, 200 for the office and 5 for the closet, on both axes.
  EXPECT_EQ(place_origin(places, "Main Wiring Closet"), (Point{205, 205}));
  EXPECT_EQ(place_origin(places, "Orphan"), (Point{7, 8}));
  // Each place in the loop is added once: (1, 0) plus (0, 2).
  EXPECT_EQ(place_origin(places, "Loop A"), (Point{1, 2}));
  EXPECT_EQ(place_origin(places, "Nowhere"), (Point{0, 0}));

  EXPECT_TRUE(place_within(places, "Main Wiring Closet", "Home City"));
  EXPECT_TRUE(place_within(places, "Main Wiring Closet", "Main Wiring Closet"));
  EXPECT_FALSE(place_within(places, "Home City", "Main Wiring Closet"));
  // Naming Ghost as a parent is not enough: no such place exists.
  EXPECT_FALSE(place_within(places, "Orphan", "Ghost"));

  // Only places without a parent count as top level, so the orphan, whose parent is named but
  // missing, is not listed.
  EXPECT_EQ(child_places(places, std::nullopt), (std::vector<std::size_t>{0}));
  EXPECT_EQ(child_places(places, "Home City"), (std::vector<std::size_t>{1}));
  EXPECT_EQ(child_places(places, "Loop A"), (std::vector<std::size_t>{5}));
}

TEST(Places, DistancesDecideCablesAndRadioRange) {
  Places places = default_places();
  ASSERT_TRUE(add_place(places, PlaceKind::Closet, "Far", "Home City").ok());
  ASSERT_TRUE(move_place(places, "Far", 355, 205));

  const Point a = device_position(places, "Main Wiring Closet", std::nullopt);  // (1, 1) when unplaced
  const Point b = device_position(places, "Far", Point{1, 1});
  // The origin (205, 205) plus the stand-by offset (1, 1). Far adds (1, 1) to (355, 205), so the
  // two devices are 150 apart along x alone.
  EXPECT_EQ(a, (Point{206, 206}));
  EXPECT_EQ(b, (Point{356, 206}));
  const float length = distance(a, b);
  EXPECT_EQ(length, 150);

  // The result carries the length and the limit it broke. A cable without a limit can't be too
  // long.
  EXPECT_EQ(cable_too_long(length, kCopperCableLimit), (CableTooLong{150, 100}));
  EXPECT_EQ(cable_too_long(length, kFibreCableLimit), std::nullopt);
  EXPECT_EQ(cable_too_long(length, std::nullopt), std::nullopt);
  EXPECT_EQ(cable_too_long(100, kCopperCableLimit), std::nullopt);  // at the limit still works
  EXPECT_EQ(cable_too_long(16, kConsoleCableLimit), (CableTooLong{16, 15}));

  // A 3-4-5 triangle gives a distance of exactly 50, so a device right at the edge of the range is
  // still reached, while 49.9 falls short.
  EXPECT_EQ(in_radio_range({0, 0}, {30, 40}, 50), (InRange{50, 50}));
  EXPECT_EQ(in_radio_range({0, 0}, {30, 40}, 49.9f), std::nullopt);
}

}  // namespace
}  // namespace qmx
