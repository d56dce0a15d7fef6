// qmx-workspace-fuzz: damages saved labs at random and checks the one rule
// that matters for a learner's files. Each damaged file is either refused
// with one readable line (no control character, at most 2000 bytes: every
// value shown is cut after 60 characters), or it opens, runs ten simulated
// seconds with pings under way, saves, and opens again as the same world. Not
// part of the product.
//
//   qmx-workspace-fuzz [COUNT [SEED]]     COUNT damaged files (default 1000)
//   qmx-workspace-fuzz --only N [SEED]    just damaged file N, described
//
// File N of a seed is always damaged the same way, so a failure is repeated
// with --only. Exit status 0 when every file kept the rule.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "record/record.h"
#include "sim/kernel/world.h"
#include "workspace/archive.h"
#include "workspace/gui_records.h"
#include "workspace/lab_fixture.h"
#include "workspace/workspace_file.h"
#include "workspace/workspace_fixture.h"

namespace qmx {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr uint64_t kTenSeconds = 10'000'000;
constexpr std::size_t kLongestLine = 2000;
// Wall time one damaged file may take to run its ten seconds.
constexpr auto kRunLimit = std::chrono::seconds(20);

const std::string kMeta = R"({"format_version": 1, "app_version": "1.2.0", "created": 5, "modified": 6})";

// A lab as its three entries' value trees.
struct Sample {
  std::string name;
  json meta, world, gui;
};

json gui_of(const World& world) {
  Extras e;
  e.notes.push_back({{120, 80}, "Core"});
  e.shapes.push_back({SavedShapeKind::Rect, {{10, 20}, {110, 80}}, false, {47, 111, 235}, true, 1.5f, "lab"});
  e.pan = {-30, 12.5f};
  e.zoom = 1.25f;
  const DeviceKey first = world.devices.keys().front();
  e.pdus.push_back(
      {1, first, Ipv4Addr::parse("10.0.0.2").value(), "PC1", 32, 32, 1, {}, 0, PduState::Waiting});
  Activity a;
  a.title = "Lab";
  a.instructions = "Cable it.";
  a.items.push_back({check::Hostname{"PC0", "PC0"}, 1});
  a.initial = rec::write_value(world).value();
  e.activity = write_activity(a).value();
  return write_extras(e).value();
}

std::vector<Sample> samples() {
  std::vector<Sample> out;
  test::TwoPcs small;
  out.push_back(
      {"two PCs on a switch", json::parse(kMeta), rec::write_value(small.w).value(), gui_of(small.w)});
  const World every = test::every_kind_world();
  out.push_back({"every kind of device", json::parse(kMeta), rec::write_value(every).value(), json(nullptr)});
  return out;
}

// ---- damage ----

class Damage {
 public:
  explicit Damage(uint64_t seed) : rng_(seed) {}

  uint64_t below(uint64_t n) { return n == 0 ? 0 : std::uniform_int_distribution<uint64_t>(0, n - 1)(rng_); }
  bool one_in(uint64_t n) { return below(n) == 0; }

  // One change somewhere in the tree; returns what was done.
  std::string apply(json& root) {
    std::vector<Node> nodes;
    collect(root, nullptr, {}, {}, nodes);
    const Node& n = nodes[below(nodes.size())];
    json& v = *n.value;
    // Half the changes keep the value's kind, so that many damaged files
    // still read and go on to run.
    const uint64_t op = below(16);
    switch (op < 8 ? op : 4) {
      case 0:
        v = scalar();
        return "replaced " + n.path + " by " + short_dump(v);
      case 1: {
        const Node& from = nodes[below(nodes.size())];
        json copy = *from.value;
        v = std::move(copy);
        return "grafted " + from.path + " onto " + n.path;
      }
      case 2:
        if (!n.parent) return "kept the root";
        if (n.parent->is_object())
          n.parent->erase(n.key);
        else
          n.parent->erase(std::stoul(n.key));
        return "removed " + n.path;
      case 3:
        if (n.parent && n.parent->is_array()) {
          json copy = v;
          n.parent->insert(n.parent->begin() + static_cast<long>(std::stoul(n.key)), std::move(copy));
          return "doubled " + n.path;
        }
        v = json::array({v});
        return "wrapped " + n.path + " in an array";
      case 4:
      case 5:
        if (v.is_number()) {
          v = number_near(v);
          return "set " + n.path + " to " + short_dump(v);
        }
        if (v.is_string()) {
          v = text_near(v.get<std::string>());
          return "set " + n.path + " to " + short_dump(v);
        }
        if (v.is_boolean()) {
          v = !v.get<bool>();
          return "flipped " + n.path;
        }
        [[fallthrough]];
      case 6:
        if (v.is_array() && v.size() >= 2) {
          const std::size_t i = below(v.size()), j = below(v.size());
          std::swap(v[i], v[j]);
          return "swapped two elements of " + n.path;
        }
        if (v.is_array() || v.is_object()) {
          v = v.is_array() ? json::array() : json::object();
          return "emptied " + n.path;
        }
        v = nullptr;
        return "nulled " + n.path;
      case 7:
        if (v.is_object()) {
          v[key_pool()] = scalar();
          return "added a key to " + n.path;
        }
        v = json::object({{"value", v}, {"version", 1}});
        return "wrapped " + n.path + " in an object";
    }
    return "kept " + n.path;
  }

  // A byte-level change of a text.
  std::string apply_text(std::string& text) {
    if (text.empty()) return "kept an empty text";
    const std::size_t at = below(text.size());
    switch (below(4)) {
      case 0:
        text[at] = static_cast<char>(text[at] ^ (1 << below(8)));
        return "flipped a bit at " + std::to_string(at);
      case 1:
        text.erase(at, below(64) + 1);
        return "cut bytes at " + std::to_string(at);
      case 2:
        text.insert(at, std::string(1 + below(8), "[{\"0:,-e9]}"[below(11)]));
        return "inserted bytes at " + std::to_string(at);
      default:
        text.resize(at);
        return "truncated at " + std::to_string(at);
    }
  }

 private:
  struct Node {
    json* value;
    json* parent;
    std::string key;
    std::string path;
  };

  static void collect(json& v, json* parent, const std::string& key, const std::string& path,
                      std::vector<Node>& out) {
    out.push_back({&v, parent, key, path.empty() ? "/" : path});
    if (v.is_object()) {
      for (auto it = v.begin(); it != v.end(); ++it)
        collect(it.value(), &v, it.key(), path + "/" + it.key(), out);
    } else if (v.is_array()) {
      for (std::size_t i = 0; i < v.size(); ++i)
        collect(v[i], &v, std::to_string(i), path + "/" + std::to_string(i), out);
    }
  }

  static std::string short_dump(const json& v) {
    std::string d = v.dump(-1, ' ', true, json::error_handler_t::replace);
    return d.size() > 60 ? d.substr(0, 60) + "..." : d;
  }

  json scalar() {
    switch (below(12)) {
      case 0:
        return nullptr;
      case 1:
        return one_in(2);
      case 2:
        return json::array();
      case 3:
        return json::object();
      case 4:
        return text_near("");
      case 5:
        return -1;
      case 6:
        return 1e39;
      case 7:
        return std::numeric_limits<uint64_t>::max();
      default:
        return small_int_near(json(0));
    }
  }

  json small_int_near(const json& v) {
    static const int64_t picks[] = {0, 1, 2, 3, 4, 5, 7, 9, 24, 26, 27, 100, 255, 4095, 4096};
    if (v.is_number_unsigned() && one_in(2)) return v.get<uint64_t>() + below(3);
    return picks[below(std::size(picks))];
  }

  json number_near(const json& v) {
    static const double floats[] = {0.5,   -0.0,        1e-45,        3.4e38,   1e39,
                                    -1e39, 999999999.0, -999999999.0, 100000.5, 1e300};
    static const uint64_t ints[] = {0,
                                    1,
                                    255,
                                    256,
                                    65535,
                                    65536,
                                    4294967295,
                                    4294967296,
                                    1ull << 62,
                                    (1ull << 62) + 1,
                                    1ull << 63,
                                    ~0ull,
                                    ~0ull - 10'000'000};
    switch (below(5)) {
      case 0:
        return floats[below(std::size(floats))];
      case 1:
        return ints[below(std::size(ints))];
      case 2:
        return -v.get<double>();
      case 3:
        if (v.is_number_unsigned()) return v.get<uint64_t>() + 1;
        if (v.is_number_integer()) return v.get<int64_t>() - 1;
        return v.get<double>() * 2;
      default:
        return small_int_near(v);
    }
  }

  json text_near(const std::string& s) {
    static const char* const names[] = {
        "Switch",    "Pc",           "Router",  "Hub",      "pc",         "switch-24",
        "router-2g", "Full",         "Copper",  "Access",   "Trunk",      "Main Wiring Closet",
        "Home City", "Line",         "Rect",    "10.0.0.1", "10.0.0.256", "::1",
        "Closet",    "FastEthernet", "host-fe", "warp-9",   "Serial",     "Straight"};
    switch (below(6)) {
      case 0:
        return "";
      case 1:
        return std::string(1000 + below(20000), static_cast<char>("\n\r\t\x1b\x01 a"[below(7)]));
      case 2:
        return std::string("\0\x1b[31m\xff\xfe", 7) + s;
      case 3: {
        std::string t = s;
        if (!t.empty()) t[below(t.size())] = static_cast<char>('A' + below(26));
        return t;
      }
      default:
        return names[below(std::size(names))];
    }
  }

  std::string key_pool() {
    static const char* const keys[] = {"link", "l2",    "l3",   "kind",  "model", "x",
                                       "y",    "notes", "zoom", "clock", "extra"};
    return keys[below(std::size(keys))];
  }

  std::mt19937_64 rng_;
};

// ---- the rule ----

struct Tally {
  uint64_t files = 0, refused = 0, opened = 0, failed = 0;
  std::size_t longest = 0;
  std::string longest_text;
  std::map<std::string, uint64_t> refusals;  // by the message's first words
  double run_seconds = 0;
};

std::string message_kind(const std::string& text) {
  std::string k;
  int words = 0;
  for (char c : text) {
    if (c == ' ' && ++words == 8) break;
    if ((c >= '0' && c <= '9')) c = '#';
    k += c;
  }
  return k;
}

bool readable_line(const std::string& text) {
  if (text.empty() || text.size() > kLongestLine) return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

// Empty when the file kept the rule; otherwise what broke it.
std::string check(const std::string& bytes, Tally& tally) {
  WorkspaceResult<OpenedFile> opened = open_workspace_bytes(bytes);
  if (!opened) {
    const std::string text = opened.error().text();
    tally.refused += 1;
    tally.refusals[message_kind(text)] += 1;
    if (text.size() > tally.longest) {
      tally.longest = text.size();
      tally.longest_text = text;
    }
    if (!readable_line(text)) return "refused with a text that is no readable line: " + text.substr(0, 200);
    return {};
  }
  tally.opened += 1;
  if (opened->warning && !readable_line(*opened->warning)) return "opened with an unreadable warning";
  World& w = opened->world;
  // Traffic across the lab, as a learner's first ping: frames walk the
  // cabling and the switching engines, which the damage may have reached.
  std::size_t pings = 0;
  for (DeviceKey k : w.devices.keys()) {
    const Device& d = w.device(k);
    if (!d.powered || !d.l3 || pings == 4) continue;
    (void)w.start_ping(k, Ipv4Addr::parse(pings % 2 ? "10.0.0.1" : "10.0.0.2").value(), PingParams{});
    pings += 1;
  }
  const Clock::time_point start = Clock::now();
  const uint64_t until = std::min(w.clock + kTenSeconds, kLatestClock);
  while (w.clock < until) {
    (void)w.advance(std::min<uint64_t>(10'000, until - w.clock), 200'000);
    if (Clock::now() - start > kRunLimit)
      return "ten simulated seconds took longer than 20 s (clock " + std::to_string(w.clock) + ")";
  }
  tally.run_seconds += std::chrono::duration<double>(Clock::now() - start).count();
  Result<json> gui = write_extras(opened->extras);
  if (!gui) return "the GUI data could not be written: " + gui.error();
  WorkspaceResult<std::string> saved = encode_workspace(w, gui.value(), opened->meta.created, 7);
  if (!saved) return "the save failed: " + saved.error().text();
  WorkspaceResult<OpenedFile> again = open_workspace_bytes(saved.value());
  if (!again) return "the saved file does not open: " + again.error().text();
  World prepared = w;
  if (!prepared.after_load()) return "the run world cannot be prepared again";
  if (rec::write_file(again->world).value() != rec::write_file(prepared).value())
    return "the saved file opens as another world";
  if (!(again->extras == opened->extras)) return "the saved file opens with other GUI data";
  return {};
}

std::string damaged_file(const Sample& s, Damage& d, std::string& what) {
  json meta = s.meta, world = s.world, gui = s.gui;
  const uint64_t changes = 1 + d.below(4);
  for (uint64_t i = 0; i < changes; ++i) {
    const uint64_t where = d.below(20);
    json& target = where == 0 ? meta : where < 4 ? gui : world;
    what += (where == 0 ? "meta: " : where < 4 ? "gui: " : "world: ") + d.apply(target) + "; ";
  }
  std::string world_text = rec::print_tree(world).value();
  std::string gui_text = rec::print_tree(gui).value();
  if (d.one_in(10)) what += "world text: " + d.apply_text(world_text) + "; ";
  if (d.one_in(20)) what += "gui text: " + d.apply_text(gui_text) + "; ";
  std::string bytes = test::make_zip(
      {{"meta.json", rec::print_tree(meta).value()}, {"world.json", world_text}, {"gui.json", gui_text}});
  if (d.one_in(50)) what += "archive: " + d.apply_text(bytes) + "; ";
  return bytes;
}

int run(uint64_t first, uint64_t count, uint64_t seed, bool describe) {
  const std::vector<Sample> labs = samples();
  Tally tally;
  const Clock::time_point start = Clock::now();
  for (uint64_t n = first; n < first + count; ++n) {
    Damage d(seed * 0x9E3779B97F4A7C15ull + n);
    const Sample& lab = labs[d.one_in(4) ? 1 : 0];
    std::string what;
    std::string failure;
    try {
      const std::string bytes = damaged_file(lab, d, what);
      tally.files += 1;
      failure = check(bytes, tally);
    } catch (const std::exception& e) {
      failure = std::string("exception: ") + e.what();
    }
    if (describe)
      std::printf("file %llu (%s): %s\n", static_cast<unsigned long long>(n), lab.name.c_str(), what.c_str());
    if (!failure.empty()) {
      tally.failed += 1;
      std::printf("FAIL file %llu (%s): %s\n  damage: %s\n", static_cast<unsigned long long>(n),
                  lab.name.c_str(), failure.c_str(), what.c_str());
    }
    if (!describe && (n + 1 - first) % 1000 == 0)
      std::fprintf(stderr, "%llu files\n", static_cast<unsigned long long>(n + 1 - first));
  }
  const double secs = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf(
      "%llu damaged files in %.1f s: %llu refused, %llu opened and ran ten seconds (%.1f s of it), %llu "
      "broke "
      "the rule\n",
      static_cast<unsigned long long>(tally.files), secs, static_cast<unsigned long long>(tally.refused),
      static_cast<unsigned long long>(tally.opened), tally.run_seconds,
      static_cast<unsigned long long>(tally.failed));
  std::printf("longest refusal: %zu bytes: %s\n", tally.longest, tally.longest_text.c_str());
  if (describe || count >= 100) {
    std::vector<std::pair<uint64_t, std::string>> kinds;
    for (const auto& [k, n] : tally.refusals) kinds.emplace_back(n, k);
    std::sort(kinds.rbegin(), kinds.rend());
    for (std::size_t i = 0; i < kinds.size() && i < 25; ++i)
      std::printf("  %6llu  %s\n", static_cast<unsigned long long>(kinds[i].first), kinds[i].second.c_str());
  }
  return tally.failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace qmx

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--only") {
    if (args.size() < 2) return 2;
    const uint64_t n = std::strtoull(argv[2], nullptr, 10);
    const uint64_t seed = args.size() > 2 ? std::strtoull(argv[3], nullptr, 10) : 1;
    return qmx::run(n, 1, seed, true);
  }
  const uint64_t count = args.size() > 0 ? std::strtoull(argv[1], nullptr, 10) : 1000;
  const uint64_t seed = args.size() > 1 ? std::strtoull(argv[2], nullptr, 10) : 1;
  return qmx::run(0, count, seed, false);
}
