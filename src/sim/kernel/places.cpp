#include "sim/kernel/places.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <unordered_map>

namespace qmx {
namespace {

struct KindRow {
  PlaceKind kind;
  std::string_view name;
  std::string_view label;
  Point size;
  float cell;
};

constexpr std::array<KindRow, 3> kKinds = {{
    {PlaceKind::City, "City", "City", {3000, 2000}, 50},
    {PlaceKind::Building, "Building", "Building", {100, 60}, 4},
    {PlaceKind::Closet, "Closet", "Wiring Closet", {10, 8}, 1.5f},
}};

const KindRow& row(PlaceKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

constexpr std::string_view kDefaultPlace = "Main Wiring Closet";
constexpr std::string_view kReservedName = "Intercity";

// Bounds on the candidate grids: places read from a file can be any size, and
// a count taken from a huge or non-finite float must neither overflow the
// conversion nor make the search endless.
constexpr uint64_t kMaxColumns = 4096;
constexpr uint64_t kMaxGridPoints = uint64_t{1} << 40;

uint64_t grid_count(float v, uint64_t cap) {
  if (!(v >= 1)) return 1;  // also catches NaN
  if (v >= static_cast<float>(cap)) return cap;
  return static_cast<uint64_t>(v);
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// Clamping that tolerates a negative size from a loaded file (the range then
// collapses to its lower end) instead of breaking std::clamp's precondition.
float clamp_to(float v, float lo, float hi) {
  if (hi < lo) hi = lo;
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

bool accepts(PlaceKind parent, PlaceKind child) {
  switch (parent) {
    case PlaceKind::City:
      return child == PlaceKind::Building || child == PlaceKind::Closet;
    case PlaceKind::Building:
      return child == PlaceKind::Closet;
    case PlaceKind::Closet:
      return false;
  }
  return false;
}

Result<std::string> check_name(const Places& places, std::string_view name) {
  const std::string_view trimmed = trim(name);
  if (trimmed.empty()) return Error{"Enter a name."};
  if (trimmed == kReservedName || find_place(places, trimmed)) {
    return Error{"A place called " + std::string(trimmed) + " already exists."};
  }
  return std::string(trimmed);
}

bool same_parent(const Place& p, std::optional<std::string_view> parent) {
  if (!p.parent || !parent) return !p.parent && !parent;
  return *p.parent == *parent;
}

struct Rect {
  float x, y, w, h;
};

bool overlaps_any(const std::vector<Rect>& others, float x, float y, float w, float h, float clearance) {
  for (const Rect& s : others) {
    if (s.x - clearance < x + w && s.x + s.w + clearance > x && s.y - clearance < y + h &&
        s.y + s.h + clearance > y) {
      return true;
    }
  }
  return false;
}

// The spots a new place of `size` may take inside `parent`, in the order
// they are tried: a grid of rows and columns from the top left, rows
// beyond the first ending at the first spot that does not fit.
class GridSpots {
 public:
  GridSpots(const Place& parent, Point size)
      : w_(size.x), h_(size.y), pw_(parent.size.x), ph_(parent.size.y),
        m_(std::min(w_ / 2, 0.05f * std::min(pw_, ph_))), pitch_x_(1.5f * w_), pitch_y_(h_ + w_ / 2),
        columns_(grid_count(std::floor((pw_ - m_ + w_ / 2) / pitch_x_), kMaxColumns)) {}

  // The margin, where a place goes when no spot is free.
  Point corner() const { return {m_, m_}; }

  std::optional<Point> next() {
    for (; r_ < 50; ++r_, c_ = 0) {
      for (; c_ < columns_; ++c_) {
        const float x = static_cast<float>(c_) * pitch_x_ + m_;
        const float y = static_cast<float>(r_) * pitch_y_ + m_;
        if (!(x + w_ <= pw_ && y + h_ <= ph_)) {
          if (r_ > 0) {
            r_ = 50;
            return std::nullopt;
          }
          continue;
        }
        ++c_;
        return Point{x, y};
      }
    }
    return std::nullopt;
  }

 private:
  float w_, h_, pw_, ph_, m_, pitch_x_, pitch_y_;
  uint64_t columns_;
  uint64_t r_ = 0, c_ = 0;
};

bool overlaps_spot(const std::vector<Rect>& others, Point at, Point size) {
  return overlaps_any(others, at.x, at.y, size.x, size.y, size.x / 4);
}

Point position_in_parent(const Place& parent, const std::vector<Rect>& siblings, Point size) {
  GridSpots spots(parent, size);
  if (siblings.empty()) return spots.corner();
  while (std::optional<Point> at = spots.next())
    if (!overlaps_spot(siblings, *at, size)) return *at;
  return spots.corner();
}

Point position_at_top(const std::vector<Rect>& others, Point size) {
  if (others.empty()) return {0, 0};
  for (int i = 0; i < 200; ++i) {
    const float x = static_cast<float>(i % 4) * 5000;
    const float y = static_cast<float>(i / 4) * 4000;
    if (!overlaps_any(others, x, y, size.x, size.y, 1000)) return {x, y};
  }
  return {0, 0};
}

}  // namespace

std::string_view place_kind_name(PlaceKind kind) { return row(kind).name; }

std::optional<PlaceKind> place_kind_from_name(std::string_view name) {
  for (const KindRow& k : kKinds) {
    if (k.name == name) return k.kind;
  }
  return std::nullopt;
}

std::string_view place_kind_label(PlaceKind kind) { return row(kind).label; }
Point place_kind_default_size(PlaceKind kind) { return row(kind).size; }
float place_kind_grid_cell(PlaceKind kind) { return row(kind).cell; }

Places default_places() {
  return {
      Place{"Home City", PlaceKind::City, std::nullopt, {0, 0}, {3000, 2000}},
      Place{"Corporate Office", PlaceKind::Building, "Home City", {200, 200}, {100, 60}},
      Place{std::string(kDefaultPlace), PlaceKind::Closet, "Corporate Office", {5, 5}, {10, 8}},
  };
}

const Place* find_place(const Places& places, std::string_view name) {
  for (const Place& p : places) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

std::string default_place_name(const Places& places) {
  if (find_place(places, kDefaultPlace)) return std::string(kDefaultPlace);
  for (const Place& p : places) {
    if (p.kind == PlaceKind::Closet) return p.name;
  }
  if (!places.empty()) return places.front().name;
  return std::string(kDefaultPlace);
}

std::string new_place_name(const Places& places, PlaceKind kind) {
  for (uint64_t n = 1;; ++n) {
    std::string name = std::string(place_kind_label(kind)) + " " + std::to_string(n);
    if (!find_place(places, name)) return name;
  }
}

Status add_place(Places& places, PlaceKind kind, std::string_view name,
                 std::optional<std::string_view> parent) {
  auto checked = check_name(places, name);
  if (!checked) return Error{checked.error()};

  const Place* parent_place = parent ? find_place(places, *parent) : nullptr;
  const bool allowed = parent ? parent_place && accepts(parent_place->kind, kind) : kind == PlaceKind::City;
  if (!allowed) return Error{"A " + std::string(place_kind_label(kind)) + " can't go there."};

  const Point size = place_kind_default_size(kind);
  std::vector<Rect> siblings;
  for (const Place& p : places) {
    if (same_parent(p, parent)) siblings.push_back({p.pos.x, p.pos.y, p.size.x, p.size.y});
  }
  const Point pos =
      parent_place ? position_in_parent(*parent_place, siblings, size) : position_at_top(siblings, size);

  Place place{std::move(*checked), kind, std::nullopt, pos, size};
  if (parent) place.parent = std::string(*parent);
  places.push_back(std::move(place));
  return {};
}

void ensure_place(Places& places, std::string_view name) {
  const std::string one(name);
  ensure_places(places, std::span<const std::string>(&one, 1));
}

namespace {

constexpr std::string_view kOfficeName = "Corporate Office";

// Where the closets of one batch go inside their parent: the spots of its
// grid from the first that neither a place already there nor a closet of
// the batch has taken. A closet of the batch takes exactly the spot it
// stands on (the grid leaves room between spots), so the spots behind the
// cursor stay taken and each is tried against the places already there
// once.
class ClosetSpots {
 public:
  ClosetSpots(const Places& places, std::size_t parent)
      : parent_(parent), spots_(places[parent], place_kind_default_size(PlaceKind::Closet)) {
    for (const Place& p : places)
      if (p.parent && *p.parent == places[parent].name) before_.push_back({p.pos.x, p.pos.y, p.size.x, p.size.y});
  }
  std::size_t parent() const { return parent_; }

  Point take() {
    const Point size = place_kind_default_size(PlaceKind::Closet);
    if (before_.empty() && taken_++ == 0) {
      // The first closet of an empty parent goes to the corner, which is
      // also the grid's first spot.
      (void)spots_.next();
      return spots_.corner();
    }
    while (std::optional<Point> at = spots_.next())
      if (!overlaps_spot(before_, *at, size)) return *at;
    return spots_.corner();
  }

 private:
  std::size_t parent_;
  GridSpots spots_;
  std::vector<Rect> before_;
  std::size_t taken_ = 0;
};

}  // namespace

// The names are looked up in an index of the places rather than among them
// all, and each closet's spot found from where the last one's was, so that
// a file of hundreds of thousands of locations opens in time linear in them.
void ensure_places(Places& places, std::span<const std::string> names) {
  std::unordered_map<std::string, std::size_t> index;
  index.reserve(places.size() + names.size());
  for (std::size_t i = 0; i < places.size(); ++i) index.try_emplace(places[i].name, i);
  const auto first_of = [&](PlaceKind kind) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < places.size(); ++i)
      if (places[i].kind == kind) return i;
    return std::nullopt;
  };
  // No building is added here, and a city only when there is none.
  const std::optional<std::size_t> building = first_of(PlaceKind::Building);
  std::optional<std::size_t> city = first_of(PlaceKind::City);
  std::unique_ptr<ClosetSpots> spots;
  for (const std::string& name : names) {
    const std::string_view trimmed = trim(name);
    if (trimmed.empty() || index.count(std::string(trimmed)) || trimmed == kReservedName) continue;
    std::optional<std::size_t> parent;
    // The parent is named, as a place is found: the first place of its name.
    if (auto office = index.find(std::string(kOfficeName)); office != index.end())
      parent = office->second;
    else if (building || city)
      parent = index.find(places[building ? *building : *city].name)->second;
    if (!parent) {
      std::string name_of_city = new_place_name(places, PlaceKind::City);
      if (!add_place(places, PlaceKind::City, name_of_city, std::nullopt)) continue;
      city = places.size() - 1;
      index.try_emplace(std::move(name_of_city), *city);
      parent = city;
    }
    // A closet that took the office's name is no parent; such a location
    // stays without a place.
    if (!accepts(places[*parent].kind, PlaceKind::Closet)) continue;
    if (!spots || spots->parent() != *parent) spots = std::make_unique<ClosetSpots>(places, *parent);
    const Point pos = spots->take();
    places.push_back(Place{std::string(trimmed), PlaceKind::Closet, places[*parent].name, pos,
                           place_kind_default_size(PlaceKind::Closet)});
    index.try_emplace(places.back().name, places.size() - 1);
  }
}

Result<std::optional<PlaceRename>> rename_place(Places& places, std::string_view old_name,
                                                std::string_view new_name) {
  if (trim(old_name) == trim(new_name)) return std::optional<PlaceRename>{};
  auto checked = check_name(places, new_name);
  if (!checked) return Error{checked.error()};
  auto it = std::find_if(places.begin(), places.end(), [&](const Place& p) { return p.name == old_name; });
  if (it == places.end()) return Error{"No such place."};

  PlaceRename rename{std::string(old_name), std::move(*checked)};
  it->name = rename.to;
  for (Place& p : places) {
    if (p.parent && *p.parent == rename.from) p.parent = rename.to;
  }
  return std::optional<PlaceRename>{std::move(rename)};
}

Status remove_place(Places& places, std::string_view name, PlaceHasDevices has_devices) {
  if (!find_place(places, name)) return Error{"No such place."};
  const bool has_children = std::any_of(places.begin(), places.end(),
                                        [&](const Place& p) { return p.parent && *p.parent == name; });
  if (has_children || has_devices == PlaceHasDevices::Yes) {
    return Error{"Move everything out of " + std::string(name) + " first."};
  }
  if (std::all_of(places.begin(), places.end(), [&](const Place& p) { return p.name == name; })) {
    return Error{"The workspace needs at least one place."};
  }
  std::erase_if(places, [&](const Place& p) { return p.name == name; });
  return {};
}

bool move_place(Places& places, std::string_view name, float x, float y) {
  auto it = std::find_if(places.begin(), places.end(), [&](const Place& p) { return p.name == name; });
  if (it == places.end()) return false;
  Point pos{x, y};
  if (it->parent) {
    if (const Place* parent = find_place(places, *it->parent)) {
      pos.x = clamp_to(x, 0, std::max(0.0f, parent->size.x - it->size.x));
      pos.y = clamp_to(y, 0, std::max(0.0f, parent->size.y - it->size.y));
    }
  }
  it->pos = pos;
  return true;
}

Point clamp_position(const Places& places, std::string_view place, Point p) {
  const Place* found = find_place(places, place);
  if (!found) return p;
  return {clamp_to(p.x, 0, found->size.x), clamp_to(p.y, 0, found->size.y)};
}

Point free_place_position(const Places& places, std::string_view place, std::span<const Point> taken) {
  const Place* found = find_place(places, place);
  if (!found) return {1, 1};
  const float c = place_kind_grid_cell(found->kind);
  if (taken.empty()) return {c, c};

  const uint64_t columns = grid_count(std::floor((found->size.x - c) / c), kMaxGridPoints);
  const uint64_t rows = grid_count(std::floor((found->size.y - c) / c), kMaxGridPoints);
  // Each taken position blocks at most one grid point (the points are c apart
  // and a block reaches less than c/2), so the search ends within
  // taken.size() + 1 candidates however large the place.
  const uint64_t most = taken.size() + 1;
  uint64_t tried = 0;
  Point last{c, c};
  auto free_at = [&](uint64_t column, uint64_t row) {
    ++tried;
    last = Point{static_cast<float>(column) * c + c, static_cast<float>(row) * c + c};
    return std::none_of(taken.begin(), taken.end(), [&](Point t) { return distance(last, t) < c / 2; });
  };
  for (uint64_t row = 0; row < rows && tried < most; ++row)
    for (uint64_t column = 0; column < columns && tried < most; ++column)
      if (free_at(column, row)) return last;
  // A full grid grows by a row below and a column to its right at a time,
  // so that a device set down there never lands on another and stays in
  // reach of the pointer, while the place's devices stay close together
  // (their cables' lengths count).
  for (uint64_t n = 1; tried < most; ++n) {
    const uint64_t grown_columns = columns + n, grown_rows = rows + n;
    for (uint64_t column = 0; column + 1 < grown_columns && tried < most; ++column)
      if (free_at(column, grown_rows - 1)) return last;
    for (uint64_t row = 0; row < grown_rows && tried < most; ++row)
      if (free_at(grown_columns - 1, row)) return last;
  }
  return last;
}

Result<Point> place_device_position(const Places& places, std::string_view place, std::optional<Point> pos,
                                    std::span<const Point> taken) {
  if (!find_place(places, place)) return Error{"There is no place called " + std::string(place) + "."};
  if (pos) return clamp_position(places, place, *pos);
  return free_place_position(places, place, taken);
}

std::vector<std::string> place_ancestry(const Places& places, std::string_view name) {
  std::vector<std::string> chain{std::string(name)};
  const Place* at = find_place(places, name);
  while (at && at->parent) {
    const std::string& up = *at->parent;
    if (std::find(chain.begin(), chain.end(), up) != chain.end()) break;
    at = find_place(places, up);
    if (!at) break;
    chain.push_back(up);
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

Point place_origin(const Places& places, std::string_view name) {
  Point origin;
  for (const std::string& n : place_ancestry(places, name)) {
    if (const Place* p = find_place(places, n)) {
      origin.x += p->pos.x;
      origin.y += p->pos.y;
    }
  }
  return origin;
}

bool place_within(const Places& places, std::string_view name, std::string_view other) {
  const auto chain = place_ancestry(places, name);
  return std::find(chain.begin(), chain.end(), other) != chain.end();
}

std::vector<std::size_t> child_places(const Places& places, std::optional<std::string_view> parent) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (same_parent(places[i], parent)) out.push_back(i);
  }
  return out;
}

Point device_position(const Places& places, std::string_view location, std::optional<Point> phys_pos) {
  const Point origin = place_origin(places, location);
  const Point at = phys_pos.value_or(Point{1, 1});
  return {origin.x + at.x, origin.y + at.y};
}

float distance(Point a, Point b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

std::optional<CableTooLong> cable_too_long(float length, std::optional<float> limit) {
  if (!limit || !(length > *limit)) return std::nullopt;
  return CableTooLong{length, *limit};
}

std::optional<InRange> in_radio_range(Point from, Point ap, float range_m) {
  const float d = distance(from, ap);
  if (!(range_m >= d)) return std::nullopt;
  return InRange{d, range_m};
}

}  // namespace qmx
