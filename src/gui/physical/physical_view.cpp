/*
 * Turns world data into the texts, tints, positions and scale of the physical view, without
 * changing the world. The lines for cables, places and devices share the same small formatting
 * helpers, so a distance reads alike in all of them. PlaceFrame works out place origins and device
 * counts once and answers repeated lookups from them. The transform fits either the shown place or
 * the whole top level into a screen area.
 */
#include "gui/physical/physical_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sim/kernel/world.h"
#include "sim/kernel/world_places.h"
#include "sim/wireless/wireless.h"

namespace qmx {

namespace {

std::string one_decimal(float v, const char* unit) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.1f %s", static_cast<double>(v), unit);
  return buf;
}

// Clamping comes before narrowing: 300 becomes 255 instead of wrapping round to 44.
uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

const char* plural(std::size_t n) { return n == 1 ? "" : "s"; }

// Texts are joined by appending: GCC 12 at -O3 misreads a literal put in
// front of a temporary string as an overlapping copy.
std::string cat(std::initializer_list<std::string_view> parts) {
  // The parts may view temporary strings of the call; those live until the caller's full
  // expression ends, by which time their text has been copied here.
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

}  // namespace

// Whole metres are used from 100 m up to 1 km, and one decimal outside that range: 42.5 gives
// "42.5 m", 250.4 gives "250 m" and 1500 gives "1.5 km".
std::string format_distance(float m) {
  if (m >= 1000.0f) return one_decimal(m / 1000.0f, "km");
  if (m >= 100.0f) return std::to_string(std::lround(m)) + " m";
  return one_decimal(m, "m");
}

std::string_view cable_kind_label(const CableKind& cable) {
  // The numbers are positions in the CableKind variant, so reordering its alternatives would
  // change the labels without a compile error.
  switch (cable.index()) {
    case 0:
      return "Copper Straight-Through";
    case 1:
      return "Copper Cross-Over";
    case 2:
      return "Fiber";
    case 3:
      return "Console";
    case 4:
      return "Serial DCE";
    case 5:
      return "Wireless";
    case 6:
      return "Phone";
    default:
      return "Coaxial";
  }
}

std::optional<float> cable_length_limit(const CableKind& cable) { return cable_max_length(cable); }

std::string cable_too_long_text(const CableKind& cable, float length, float limit) {
  return cat({"Cable too long: ", format_distance(length), " (", cable_kind_label(cable), " limit ",
              format_distance(limit), "). The link stays down."});
}

// The colour channels are scaled along with the alpha, which gives a premultiplied colour: {200,
// 100, 40} at 0.5 becomes {100, 50, 20} with alpha 128.
Rgba with_opacity(Rgb c, float o) {
  return Rgba{channel(c.r * o), channel(c.g * o), channel(c.b * o), channel(255.0f * o)};
}

Rgb place_kind_base_tint(PlaceKind kind) {
  switch (kind) {
    case PlaceKind::City:
      return Rgb{63, 154, 91};
    case PlaceKind::Building:
      return Rgb{74, 111, 181};
    case PlaceKind::Closet:
      break;
  }
  return Rgb{181, 122, 58};
}

Rgba place_kind_tint(PlaceKind kind, const ThemeColors& palette) {
  // The red channel of the base colour stands for its brightness: a light theme gets the fainter
  // tint, a dark one the stronger.
  return with_opacity(place_kind_base_tint(kind), palette.base.r >= 128 ? 0.18f : 0.28f);
}

// Sets which kinds may go inside which: cities at the top level, buildings and closets in a city,
// closets in a building, and nothing in a closet. A current name that matches no place counts as
// the top level.
std::vector<PlaceKind> offered_place_kinds(const World& world, const std::optional<std::string>& current) {
  if (!current) return {PlaceKind::City};
  const Place* p = find_place(world.places, *current);
  if (!p) return {PlaceKind::City};
  switch (p->kind) {
    case PlaceKind::City:
      return {PlaceKind::Building, PlaceKind::Closet};
    case PlaceKind::Building:
      return {PlaceKind::Closet};
    case PlaceKind::Closet:
      break;
  }
  return {};
}

namespace {
// Walks depth first and writes a place before its children, so the flat list reads as an indented
// tree with the depth as the indent.
void place_tree(const Places& places, std::optional<std::string_view> parent, std::size_t depth,
                std::vector<std::pair<std::size_t, std::string>>& out) {
  // A damaged file could make a place its own ancestor; the depth bound keeps
  // the walk finite.
  if (depth > places.size()) return;
  for (std::size_t i : child_places(places, parent)) {
    out.emplace_back(depth, places[i].name);
    place_tree(places, places[i].name, depth + 1, out);
  }
}
}  // namespace

std::vector<std::pair<std::size_t, std::string>> collect_place_tree(const World& world,
                                                                    std::optional<std::string_view> parent,
                                                                    std::size_t depth) {
  std::vector<std::pair<std::size_t, std::string>> out;
  place_tree(world.places, parent, depth, out);
  return out;
}

// The number in a pair is the port's index in device.ports, with unlinked ports skipped: links on
// ports 0 and 3 give 0 and 3.
std::vector<std::pair<std::size_t, LinkKey>> collect_port_labels(const Device& device) {
  std::vector<std::pair<std::size_t, LinkKey>> out;
  for (std::size_t i = 0; i < device.ports.size(); ++i)
    if (device.ports[i].link) out.emplace_back(i, *device.ports[i].link);
  return out;
}

std::vector<DeviceKey> devices_in_place(const World& world, std::string_view place) {
  std::vector<DeviceKey> out;
  world.devices.for_each([&](DeviceKey k, const Device& d) {
    // Only a device located directly in the place matches; one in a nested place does not.
    if (d.location == place) out.push_back(k);
  });
  return out;
}

// Goes through place_within, so devices in nested places count too, unlike in devices_in_place.
std::size_t devices_within(const World& world, std::string_view place) {
  std::size_t n = 0;
  world.devices.for_each([&](DeviceKey, const Device& d) {
    if (place_within(world.places, d.location, place)) ++n;
  });
  return n;
}

// The origins, the within flags and the counts run parallel to world.places and are computed here
// once, so a frame is out of date as soon as a place is added, removed, renamed or moved.
PlaceFrame::PlaceFrame(const World& world, std::optional<std::string_view> inside)
    : world_(world), inside_(inside) {
  const Places& places = world.places;
  origins_.reserve(places.size());
  within_.reserve(places.size());
  for (const Place& p : places) {
    origins_.push_back(place_origin(places, p.name));
    within_.push_back(inside && place_within(places, p.name, *inside) ? 1 : 0);
  }
  devices_.assign(places.size(), 0);
  // A device is counted at its own place alone; nested sums are made in devices_within. A location
  // that names no place is kept in lost_ by name.
  world.devices.for_each([&](DeviceKey, const Device& d) {
    if (const std::size_t i = index_of(d.location); i != kNone)
      ++devices_[i];
    else
      lost_.push_back(d.location);
  });
}

// The first place of that name, as find_place finds it.
std::size_t PlaceFrame::index_of(std::string_view name) const {
  const Places& places = world_.places;
  // Devices looked up in a row often share a place, so the last hit is tried first. It came from a
  // scan from the front, so with duplicate names it is still the first one.
  if (last_ != kNone && places[last_].name == name) return last_;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (places[i].name == name) return last_ = i;
  }
  return kNone;
}

Point PlaceFrame::position(DeviceKey dev) const { return position(world_.device(dev)); }

Point PlaceFrame::position(const Device& d) const {
  const std::size_t i = index_of(d.location);
  if (i == kNone) return device_position(world_.places, d.location, d.phys_pos);
  // The stored position is relative to the place: an origin of {100, 50} and a position of {3, 4}
  // give {103, 54}. A device without one is put at {1, 1} from the origin.
  const Point at = d.phys_pos.value_or(Point{1, 1});
  return {origins_[i].x + at.x, origins_[i].y + at.y};
}

bool PlaceFrame::within(const Device& d) const {
  // A frame built without an inside place answers false for any device.
  if (!inside_) return false;
  const std::size_t i = index_of(d.location);
  return i == kNone ? place_within(world_.places, d.location, *inside_) : within_[i] != 0;
}

std::size_t PlaceFrame::devices_within(std::string_view place) const {
  const Places& places = world_.places;
  // Sums the direct counts of the places within this one: a building with 2 devices and a closet
  // in it with 3 gives 5. Places without devices skip the ancestry check.
  std::size_t n = 0;
  for (std::size_t i = 0; i < places.size(); ++i)
    if (devices_[i] && place_within(places, places[i].name, place)) n += devices_[i];
  // A device whose place is gone is within nothing but a place of its name.
  return n + static_cast<std::size_t>(std::count(lost_.begin(), lost_.end(), place));
}

// How far past a place's floor a device still widens the view: well past
// any grid a free-spot search grows, short of a damaged file's far corner.
constexpr float kFarthestShown = 10000.0f;

PhysTransform physical_transform(const World& world, const std::optional<std::string>& current, const Rect& area) {
  PhysTransform t;
  // A name that matches no place leaves this null, and the top level is shown instead.
  const Place* shown = current ? find_place(world.places, *current) : nullptr;
  if (shown) {
    t.extent_max = shown->size;
    t.origin = place_origin(world.places, shown->name);
    // A place whose grid filled up sets further devices down in rows below
    // its floor: the view takes them in, with a cell to spare. Devices on
    // the floor leave it as it is, so a drag to its edge never rescales it.
    const float cell = place_kind_grid_cell(shown->kind);
    world.devices.for_each([&](DeviceKey, const Device& d) {
      if (!d.phys_pos || d.location != shown->name) return;
      const Point p = *d.phys_pos;
      // On a floor 20 wide with a cell of 2, a device at 25 widens the view to 27. The two axes
      // are tested separately.
      if (p.x > shown->size.x && p.x <= kFarthestShown) t.extent_max.x = std::max(t.extent_max.x, p.x + cell);
      if (p.y > shown->size.y && p.y <= kFarthestShown) t.extent_max.y = std::max(t.extent_max.y, p.y + cell);
    });
  } else {
    const std::vector<std::size_t> top = child_places(world.places, std::nullopt);
    if (top.empty()) {
      // Without any place there is nothing to measure, so a fixed extent is used.
      t.extent_max = Point{3000, 2000};
    } else {
      // The corners start inverted at infinity, so the first place sets both.
      Point mn{INFINITY, INFINITY}, mx{-INFINITY, -INFINITY};
      for (std::size_t i : top) {
        const Place& p = world.places[i];
        mn = Point{std::min(mn.x, p.pos.x), std::min(mn.y, p.pos.y)};
        mx = Point{std::max(mx.x, p.pos.x + p.size.x), std::max(mx.y, p.pos.y + p.size.y)};
      }
      // The margin is 8% of the longer side and is added on all four sides: places spanning 1000
      // by 500 get 80 at each edge.
      const float grow = 0.08f * std::max(mx.x - mn.x, mx.y - mn.y);
      t.extent_min = Point{mn.x - grow, mn.y - grow};
      t.extent_max = Point{mx.x + grow, mx.y + grow};
    }
  }
  // At least 1 on each axis, so that the divisions below cannot be by zero.
  const Point e{std::max(t.extent_max.x - t.extent_min.x, 1.0f), std::max(t.extent_max.y - t.extent_min.y, 1.0f)};
  // A window squeezed below the margins would flip the picture; it shrinks
  // to nothing instead.
  t.scale = std::max(std::min((area.w - 56) / e.x, (area.h - 56) / e.y), 1e-6f);
  // Puts the middle of the extent at the middle of the area. For an extent of 1000 by 500 from
  // zero and an area of 856 by 456 at zero, the scale is 0.8 and the offset {28, 28}, half of the
  // 56 taken off each side.
  t.offset = Point{area.x + area.w / 2 - (t.extent_min.x + e.x / 2) * t.scale,
                   area.y + area.h / 2 - (t.extent_min.y + e.y / 2) * t.scale};
  return t;
}

// Finds the round length, 1, 2, 5 or 10 times a power of ten, nearest to what 100 screen units
// cover. At a scale of 0.3 they cover about 333, so w is 100 and 200 wins over 500. The lower
// bound on s avoids a division by zero.
float scale_bar_length(float s) {
  const double u = 100.0 / std::max(static_cast<double>(s), 0.000001);
  const double w = std::pow(10.0, std::floor(std::log10(u)));
  double best = w;
  for (double c : {2 * w, 5 * w, 10 * w})
    if (std::fabs(c - u) < std::fabs(best - u)) best = c;
  return static_cast<float>(best);
}

std::string place_box_caption(PlaceKind kind, std::size_t devices) {
  return cat({place_kind_label(kind), " \u00b7 ", std::to_string(devices), " device", plural(devices)});
}

std::string place_box_hover(const Place& place) {
  return cat({place_kind_label(place.kind), " ", place.name, ": double-click to go inside, drag to move."});
}

std::string cable_tip_text(const World& world, const Link& link) {
  const Device& a = world.device(link.a.dev);
  const Device& b = world.device(link.b.dev);
  const float len = world.link_length(link);
  std::string t = cat({a.name, " ", a.ports[link.a.port].name.short_text(), " \u2013 ", b.name, " ",
                       b.ports[link.b.port].name.short_text(), "\n", cable_kind_label(link.cable), ", ",
                       format_distance(len)});
  if (const std::optional<float> limit = cable_length_limit(link.cable)) {
    // A cable of exactly the limit still counts as within it. Without a limit the text ends at the
    // length.
    if (len > *limit)
      t += cat({"\n", cable_too_long_text(link.cable, len, *limit)});
    else
      t += cat({" (limit ", format_distance(*limit), ")"});
  }
  return t;
}

CableLine side_cable_line(const World& world, DeviceKey dev, std::size_t port, const Link& link) {
  // The cable's ends have no fixed order. Device and port are both compared, so a cable between
  // two ports of one device still finds its other end.
  const PortRef peer = (link.a.dev == dev && link.a.port == port) ? link.b : link.a;
  const Device& own = world.device(dev);
  const Device& other = world.device(peer.dev);
  const float len = world.link_length(link);
  CableLine line;
  line.text = cat({own.ports[port].name.short_text(), " \u2192 "});
  // Offset and size mark the peer's name within the text, in bytes and not characters. They are
  // taken before the name is appended: with UTF-8, a port text of "p1" gives 7, as the arrow takes
  // three bytes and has a space on each side.
  line.peer_at = line.text.size();
  line.peer_size = other.name.size();
  line.text += cat({other.name, " ", other.ports[peer.port].name.short_text(), ": ", format_distance(len)});
  // A cable over its limit keeps the plain length here and puts the warning in too_long; otherwise
  // the limit is added to the line.
  if (const std::optional<float> limit = cable_length_limit(link.cable)) {
    if (len > *limit)
      line.too_long = cable_too_long_text(link.cable, len, *limit);
    else
      line.text += cat({" of ", format_distance(*limit)});
  }
  return line;
}

std::string place_size_line(const Place& place) {
  return cat({place_kind_label(place.kind), ", ", format_distance(place.size.x), " \u00d7 ",
              format_distance(place.size.y)});
}

std::string selected_place_line(const World& world, const Place& place) {
  const std::size_t n = devices_within(world, place.name);
  return cat({place_size_line(place), ", ", std::to_string(n), " device", plural(n)});
}

std::string top_level_line(std::size_t cities) {
  return cat({std::to_string(cities), cities == 1 ? " city" : " cities", ". Double-click one to go inside."});
}

std::string device_where_line(const World& world, const Device& device) {
  std::string path;
  for (const std::string& name : place_ancestry(world.places, device.location)) {
    if (!path.empty()) path += " \u203a ";
    path += name;
  }
  const Point p = device.phys_pos.value_or(Point{0, 0});
  return cat({path, "\n", format_distance(p.x), " across, ", format_distance(p.y), " down"});
}

std::optional<std::string> coverage_line(const Device& device) {
  // No value means that the device is no access point, as opposed to one with a range of zero.
  if (!device.wireless.ap) return std::nullopt;
  return cat({"Wi-Fi coverage: ", format_distance(device.wireless.ap->range_m)});
}

// A device that is no wireless station gives no value, while a station that has not joined still
// gets a text saying so.
std::optional<std::string> joined_line(const World& world, DeviceKey dev) {
  if (!world.device(dev).wireless.station) return std::nullopt;
  const auto ap = associated_access_point(world, dev);
  if (!ap) return std::string("Not joined to a wireless network");
  return cat({"Joined ", ap->second, " on ", world.device(ap->first).name, ", ",
              format_distance(device_distance(world, dev, ap->first)), " away"});
}

}  // namespace qmx
