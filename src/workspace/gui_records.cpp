#include "workspace/gui_records.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <set>
#include <utility>

#include "record/record.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// The field keys in their array-form order, for reading an array "gui.json"
// member by member.
constexpr std::array<std::string_view, 8> kExtrasKeys{"notes", "rects", "shapes", "pan",
                                                      "zoom",  "pdus",  "activity", "locations"};

template <typename T>
Status read_list(const std::string& key, const nlohmann::json& value, std::vector<T>& into,
                 std::map<std::string, std::vector<nlohmann::json>>& unread) {
  if (!value.is_array()) {
    // Not a list at all: the whole value is kept as one unreadable element.
    Result<std::vector<T>> whole = rec::read_tree<std::vector<T>>(value);
    unread[key].push_back(value);
    return whole ? Status{} : Status::err(whole.error());
  }
  Status first;
  for (const nlohmann::json& element : value) {
    Result<T> one = rec::read_tree<T>(element);
    if (one) {
      into.push_back(std::move(one.value()));
      continue;
    }
    unread[key].push_back(element);
    if (first) first = Status::err(one.error());
  }
  return first;
}

// One member of the view ("pan", "zoom", "activity") on its own.
Status read_member(const std::string& key, const nlohmann::json& value, Extras& into) {
  nlohmann::json alone = nlohmann::json::object();
  alone[key] = value;
  Result<Extras> one = read_extras_strict(alone);
  if (!one) return Status::err(one.error());
  if (key == "pan") into.pan = one->pan;
  if (key == "zoom") into.zoom = one->zoom;
  if (key == "activity") into.activity = std::move(one->activity);
  return {};
}

Status read_by_member(const nlohmann::json& object, Extras& out) {
  Status first;
  auto note = [&](const std::string& key, Status st) {
    if (!st && first) first = Status::err(key + ": " + st.error());
  };
  for (const auto& [key, value] : object.items()) {
    if (key == "notes") note(key, read_list(key, value, out.notes, out.unread));
    else if (key == "rects") note(key, read_list(key, value, out.rects, out.unread));
    else if (key == "shapes") note(key, read_list(key, value, out.shapes, out.unread));
    else if (key == "pdus") note(key, read_list(key, value, out.pdus, out.unread));
    else if (key == "locations") note(key, read_list(key, value, out.locations, out.unread));
    else if (key == "pan" || key == "zoom" || key == "activity") note(key, read_member(key, value, out));
  }
  return first;
}

}  // namespace

Result<nlohmann::json> write_extras(const Extras& extras) {
  Result<nlohmann::json> value = rec::write_value(extras);
  if (!value) return value;
  for (const auto& [key, items] : extras.unread) {
    nlohmann::json& list = (*value)[key];
    if (!list.is_array()) list = nlohmann::json::array();
    for (const nlohmann::json& item : items) list.push_back(item);
  }
  return value;
}

Result<Extras> read_extras_strict(const nlohmann::json& gui) { return rec::read_tree<Extras>(gui); }

Result<Activity> read_activity(const nlohmann::json& value) { return rec::read_tree<Activity>(value); }

Result<nlohmann::json> write_activity(const Activity& activity) { return rec::write_value(activity); }

ExtrasRead read_extras(const nlohmann::json& gui) {
  ExtrasRead out;
  if (gui.is_null()) return out;  // a workspace saved without GUI data
  Result<Extras> strict = read_extras_strict(gui);
  if (strict) {
    out.extras = std::move(strict.value());
  } else {
    nlohmann::json object;
    if (gui.is_object()) {
      object = gui;
    } else if (gui.is_array() && gui.size() <= kExtrasKeys.size()) {
      object = nlohmann::json::object();
      for (std::size_t i = 0; i < gui.size(); ++i) object[std::string(kExtrasKeys[i])] = gui[i];
    } else {
      // Nothing to take apart: the defaults, and the user is told.
      out.warning = strict.error();
      return out;
    }
    Status st = read_by_member(object, out.extras);
    out.warning = st ? strict.error() : st.error();
  }
  // The activity stays raw JSON either way, so an unreadable one is written
  // back as it was; say so instead of showing an empty activity silently.
  if (!out.warning && out.extras.activity) {
    Result<Activity> activity = read_activity(*out.extras.activity);
    if (!activity) out.warning = "activity: " + activity.error();
  }
  return out;
}

void settle_opened_extras(Extras& extras, World& world) {
  for (const DrawRect& r : extras.rects) {
    SavedShape s;
    s.kind = SavedShapeKind::Rect;
    s.points = {r.min, r.max};
    s.closed = false;
    s.fill = true;
    s.width = kDefaultStrokeWidth;
    s.color = kDefaultRectColor;
    extras.shapes.push_back(std::move(s));
  }
  extras.rects.clear();
  for (const std::string& name : extras.locations) {
    const bool blank = std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); });
    if (!blank) world.ensure_place(name);
  }
  extras.locations.clear();
  if (!(extras.zoom > 0)) extras.zoom = 1.0f;
}

uint32_t next_pdu_id(const Extras& extras) {
  uint32_t top = 0;
  for (const UserPdu& p : extras.pdus) top = std::max(top, p.id);
  if (top < std::numeric_limits<uint32_t>::max()) return top + 1;
  std::set<uint32_t> used;
  for (const UserPdu& p : extras.pdus) used.insert(p.id);
  uint32_t id = 1;
  while (used.count(id)) ++id;
  return id;
}

std::string gui_warning_status(std::string_view warning) {
  return "Opened; some canvas data could not be read and is kept unchanged: " + std::string(warning);
}

}  // namespace qmx
