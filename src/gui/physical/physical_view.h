// The physical workspace apart from drawing: distances as the learner reads
// them, cable limits and their warning, the tints of places, the transform
// from metres to the screen, and every text the view, its navigation bar and
// its side panel show. All of it is computed from the world each frame.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/chrome/panel_layout.h"
#include "gui/theme/theme_colors.h"
#include "sim/kernel/keys.h"
#include "sim/kernel/links.h"
#include "sim/kernel/places.h"

namespace qmx {

struct Device;
struct World;

// "2.0 km" from 1000 m, "120 m" from 100 m, "12.5 m" below.
std::string format_distance(float metres);
// "Copper Straight-Through", "Console", "Serial DCE", ...
std::string_view cable_kind_label(const CableKind& cable);
// Copper 100 m, fibre 2 km, console 15 m; the other kinds have none.
std::optional<float> cable_length_limit(const CableKind& cable);
// "Cable too long: 120 m (Copper Straight-Through limit 100 m). The link stays down."
std::string cable_too_long_text(const CableKind& cable, float length, float limit);

// A colour with its own opacity, as the painters take it (premultiplied).
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};
// Every channel and the alpha scaled by `opacity`, rounded and clamped.
Rgba with_opacity(Rgb c, float opacity);
Rgb place_kind_base_tint(PlaceKind kind);
// The tint of a place's area: stronger on a dark background so it still shows.
Rgba place_kind_tint(PlaceKind kind, const ThemeColors& palette);

// The kinds the navigation bar offers to add inside the shown place (none:
// the top level), left to right.
std::vector<PlaceKind> offered_place_kinds(const World& world, const std::optional<std::string>& current);

// Every place below `parent` (none: the top), depth first in list order,
// each with its depth counted from `depth`.
std::vector<std::pair<std::size_t, std::string>> collect_place_tree(const World& world,
                                                                    std::optional<std::string_view> parent,
                                                                    std::size_t depth = 0);
// The cabled ports of the device with their links, in port order.
std::vector<std::pair<std::size_t, LinkKey>> collect_port_labels(const Device& device);
// The devices located right in the place (not in places inside it).
std::vector<DeviceKey> devices_in_place(const World& world, std::string_view place);
// Devices in the place or in any place inside it.
std::size_t devices_within(const World& world, std::string_view place);

// The place paths of one frame, each walked up the places table once: every
// device and both ends of every cable ask where they are, and a frame draws
// hundreds. Answers as device_position, place_within and devices_within do;
// valid while the world's places and devices stay as they were.
class PlaceFrame {
 public:
  // `inside`: the place within() asks about.
  PlaceFrame(const World& world, std::optional<std::string_view> inside);
  Point position(DeviceKey dev) const;
  Point position(const Device& d) const;
  // Whether the device's place is `inside` or within it.
  bool within(const Device& d) const;
  std::size_t devices_within(std::string_view place) const;

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t index_of(std::string_view name) const;

  const World& world_;
  std::optional<std::string_view> inside_;
  std::vector<Point> origins_;          // by place, as in the table
  std::vector<char> within_;            // by place
  std::vector<std::size_t> devices_;    // located right there, by place
  std::vector<std::string_view> lost_;  // the places of devices whose place is gone
  mutable std::size_t last_ = kNone;    // devices of a place come in runs
};

// How metres of the shown place map to the view's points:
// screen = (absolute − origin) · scale + offset.
struct PhysTransform {
  float scale = 1;
  Point offset;
  Point origin;
  Point extent_min, extent_max;
  Point to_screen(Point absolute) const {
    return Point{(absolute.x - origin.x) * scale + offset.x, (absolute.y - origin.y) * scale + offset.y};
  }
};
// The extent of the shown place (or of all top-level places, with a margin)
// centred in the area with 28 points to spare on each side.
PhysTransform physical_transform(const World& world, const std::optional<std::string>& current, const Rect& area);
// The scale bar's length in metres: 1, 2 or 5 times a power of ten, the one
// nearest to what 100 points show.
float scale_bar_length(float scale);

// "Building · 3 devices".
std::string place_box_caption(PlaceKind kind, std::size_t devices);
std::string place_box_hover(const Place& place);

// The hover text of a cable in the view.
std::string cable_tip_text(const World& world, const Link& link);

// A line of the side panel's cable list.
struct CableLine {
  std::string text;
  std::optional<std::string> too_long;  // the warning, when over its limit
  // Where the far device's name stands in the text: the part a narrow
  // panel cuts first.
  std::size_t peer_at = 0, peer_size = 0;
};
CableLine side_cable_line(const World& world, DeviceKey dev, std::size_t port, const Link& link);

// The side panel's texts.
std::string place_size_line(const Place& place);                // "Wiring Closet, 10.0 m × 8.0 m"
std::string selected_place_line(const World& world, const Place& place);  // ... ", 2 devices"
std::string top_level_line(std::size_t cities);                 // "1 city. Double-click one to go inside."
std::string device_where_line(const World& world, const Device& device);  // ancestry, then "across, down"
std::optional<std::string> coverage_line(const Device& device);
std::optional<std::string> joined_line(const World& world, DeviceKey dev);

}  // namespace qmx
