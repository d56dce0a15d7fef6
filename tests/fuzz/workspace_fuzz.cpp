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
// Besides changes anywhere in the tree, some files get damage aimed at what
// a small file can make large: a run of vacant slots, a counter at the edge
// of its range, a port-channel naming thousands of ports that do not exist,
// thousands of layer-3 interfaces on one device. Each stays a small file and
// must open or be refused in bounded time (kOpenLimit). Others get a key no
// reader knows, in any object of any entry, holding what unpacks to a long
// text: a long list, a long string, a wide object or deep nesting, up to the
// size of the largest entry a file may hold. Some hold rectangles in the old
// "rects" form, up to the 300,000 whose save writes more values than a file
// of them holds; some are padded in every entry at once, to each entry's
// bound or just within what the three may unpack to; some are stored
// archives within a few bytes of the largest file. Every open must also
// stay within kOpenMemory of memory (counted by this program's operator new).
//
// File N of a seed is always damaged the same way, so a failure is repeated
// with --only. Exit status 0 when every file kept the rule.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "record/record.h"
#include "shell/ios/ios_session.h"
#include "sim/kernel/world.h"
#include "support/sanitizers.h"
#include "workspace/archive.h"
#include "workspace/gui_records.h"
#include "workspace/lab_fixture.h"
#include "workspace/workspace_file.h"
#include "workspace/workspace_fixture.h"

// What the program holds from operator new, and the most it held since the
// last reset.
namespace {
std::size_t g_live = 0;
std::size_t g_peak = 0;

void* allocate(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  g_live += malloc_usable_size(p);
  g_peak = std::max(g_peak, g_live);
  return p;
}

void release(void* p) {
  if (!p) return;
  g_live -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
// The forms that do not throw too, so that every block is counted and freed
// as it was taken.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

namespace qmx {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr uint64_t kTenSeconds = 10'000'000;
constexpr std::size_t kLongestLine = 2000;
// Wall time one damaged file may take to run its ten seconds. The labs
// run theirs in a few hundredths of a second; a file that makes a device's
// work grow faster than its size (thousands of interfaces each rebuilding
// what all of them share) takes far longer.
constexpr auto kRunLimit = std::chrono::seconds(3);
// Wall time one damaged file may take to open or be refused (the
// sanitizers' instrumented code runs some thirty times slower; the open of
// 300,000 old rectangles, which checks that what it built can be saved
// again, takes about 1 s in Release).
constexpr auto kOpenLimit = std::chrono::seconds(::test::kUnderSanitizers ? 30 : 5);
// Memory an open may take beyond what the program held before it.
constexpr std::size_t kOpenMemory = 1'000'000'000;
// Stands in the printed text of an entry for the long value that a key no
// reader knows is to hold.
constexpr std::string_view kBulkMarker = "\"@bulk@\"";
// Stands in the tree for a number too large for it (above 2^64 - 1), put in
// by text once the tree is printed.
constexpr std::string_view kHugeMarker = "\"@huge-number@\"";
// Stands in the printed text of "gui.json" for its list of old rectangles.
constexpr std::string_view kRectsMarker = "\"@rects@\"";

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

// Types configuration lines into a console of `dev`.
void configure(World& w, DeviceKey dev, const std::vector<std::string>& lines) {
  std::unique_ptr<IosSession> s = IosSession::create(dev, AccessKind::CliTab);
  (void)s->start(w);
  for (const char* line : {"", "enable", "configure terminal"}) (void)s->execute(w, line);
  for (const std::string& line : lines) (void)s->execute(w, line);
  (void)s->execute(w, "end");
}

// Two routers on a switch, each with a loopback and a sub-interface, running
// OSPF and EIGRP on every interface and RIP on the 10.0.0.0 network: the lab
// where many interfaces elect, flood and send updates. (RIP is kept off the
// addresses the damage gives added interfaces: an update on each of n
// interfaces names all n networks, work that grows as n squared by the
// protocol's own rule.)
// Saved just after it was configured, so that every interface, a copied
// one too, elects in the first simulated second after opening.
World routing_lab() {
  World w = World::create(kWorldSeed);
  w.settings.fast_stp = true;
  const DeviceKey sw = test::lab_device(w, "switch-24", 50);
  for (int r = 1; r <= 2; ++r) {
    const DeviceKey dev = test::lab_device(w, "router-2g", r == 1 ? 0.0f : 100.0f);
    test::cable(w, dev, *w.device(dev).first_network_port(), sw, static_cast<std::size_t>(r));
    const std::string n = std::to_string(r);
    configure(w, dev,
              {"hostname R" + n, "interface GigabitEthernet0/0", "ip address 10.0.0." + n + " 255.255.255.0",
               "no shutdown", "interface GigabitEthernet0/0.20", "encapsulation dot1Q 20",
               "ip address 10.0.20." + n + " 255.255.255.0", "interface Loopback0",
               "ip address " + n + "." + n + "." + n + "." + n + " 255.255.255.255", "router ospf 1",
               "network 0.0.0.0 255.255.255.255 area 0", "router rip", "version 2", "network 10.0.0.0",
               "router eigrp 1", "network 0.0.0.0"});
  }
  (void)w.advance(500'000);
  return w;
}

std::vector<Sample> samples() {
  std::vector<Sample> out;
  test::TwoPcs small;
  out.push_back(
      {"two PCs on a switch", json::parse(kMeta), rec::write_value(small.w).value(), gui_of(small.w)});
  const World every = test::every_kind_world();
  out.push_back({"every kind of device", json::parse(kMeta), rec::write_value(every).value(), json(nullptr)});
  const World routing = routing_lab();
  out.push_back({"two routers running OSPF, RIP and EIGRP", json::parse(kMeta),
                 rec::write_value(routing).value(), json(nullptr)});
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

  // One change aimed at what a small file can make large or push to a
  // limit; returns what was done. `huge` receives the digits that are to
  // replace kHugeMarker in the printed text, if the change put it there.
  std::string apply_aimed(json& world, std::string& huge) {
    switch (below(4)) {
      case 0:
        return vacant_run(world);
      case 1:
        return counter_at_limit(world, huge);
      case 2:
        return missing_channel_ports(world);
      default:
        return many_interfaces(world);
    }
  }

  // A key no reader knows, put into any object of `entry` (the entry made
  // an object if it is none), holding the marker that bulk_value is to
  // replace in the printed text.
  std::string place_bulk(json& entry) {
    std::vector<Node> objects;
    if (entry.is_object()) {
      std::vector<Node> all;
      collect(entry, nullptr, {}, {}, all);
      for (const Node& n : all)
        if (n.value->is_object()) objects.push_back(n);
    } else {
      entry = json::object();
      objects.push_back({&entry, nullptr, {}, "/"});
    }
    const Node& at = objects[below(objects.size())];
    static const char* const keys[] = {"x", "extra", "padding", "notes_v2", "z"};
    const std::string key = keys[below(std::size(keys))];
    (*at.value)[key] = std::string(kBulkMarker.substr(1, kBulkMarker.size() - 2));
    return "a key \"" + key + "\" in " + at.path;
  }

  // The long value for place_bulk's key, of `room` bytes at most: sizes
  // spread evenly over the powers of two up to the room, and sometimes the
  // whole of it.
  std::string bulk_value(std::size_t room, std::string& bulk) {
    std::size_t bytes = std::size_t{1} << (4 + below(25));
    if (bytes > room || one_in(8)) bytes = room;
    static const char* const kinds[] = {"zeros",       "empty lists", "small objects", "a wide object",
                                        "ASCII text",  "UTF-8 text",  "escaped text",  "nested lists",
                                        "nested maps", "short texts"};
    const uint64_t kind = below(std::size(kinds));
    bulk = long_value(kind, bytes);
    return "holding " + std::to_string(bulk.size()) + " bytes of " + kinds[kind];
  }

  // Old rectangles in place of kRectsMarker: their count, and the text of
  // the list.
  std::string old_rects(std::string& list) {
    static const std::size_t counts[] = {1, 2'000, 100'000, 300'000};
    const std::size_t n = counts[below(std::size(counts))];
    list = "[";
    list.reserve(n * 48);
    for (std::size_t i = 0; i < n; ++i) {
      if (i) list += ",\n";
      const std::string x = std::to_string(below(2000)), y = std::to_string(below(2000));
      list += "{\"max\": [" + x + ".5, " + y + "], \"min\": [" + y + ", " + x + "]}";
    }
    list += "]";
    return std::to_string(n) + " old rectangles";
  }

  // Spaces after the value of every entry at once: each to its entry's
  // bound (together far past what they may unpack to), or the three just
  // within that.
  std::string pad_every_entry(std::string& meta, std::string& world, std::string& gui) {
    const bool each_to_bound = one_in(2);
    const std::size_t target = each_to_bound ? kMaxEntryBytes : kMaxUnpackedBytes / 3 - below(2);
    for (std::string* t : {&meta, &world, &gui})
      if (t->size() < target) t->append(target - t->size(), ' ');
    return "every entry padded to " + std::to_string(target) + " bytes";
  }

  // How far from the largest file a stored archive is made.
  int64_t near_the_file_bound() {
    static const int64_t offsets[] = {-1000, -1, 0, 1, 1000};
    return offsets[below(std::size(offsets))];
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

  // A run of vacant slots in the device or the link table: mostly after the
  // last slot, where the saved keys stay valid and the lab opens; sometimes
  // within the table, which moves every later entry off its key.
  std::string vacant_run(json& world) {
    const char* table = one_in(3) ? "links" : "devices";
    json* slots = world.is_object() && world.contains(table) ? &world[table] : nullptr;
    if (!slots || !slots->is_array()) return "kept a table that is no list";
    static const uint64_t lengths[] = {1, 100, 5'000, 50'000, 200'000};
    const uint64_t n = lengths[below(std::size(lengths))];
    static const uint64_t versions[] = {0, 2, 4294967294ull};
    const bool within = one_in(4) && slots->size() > 1;
    const std::size_t at = within ? 1 + below(slots->size() - 1) : slots->size();
    const bool arrays = one_in(4);  // the slot record's array form, value then version
    json run = json::array();
    for (uint64_t i = 0; i < n; ++i) {
      const uint64_t v = one_in(2) ? versions[below(std::size(versions))] : 2 * below(1000);
      run.push_back(arrays ? json::array({nullptr, v}) : json::object({{"value", nullptr}, {"version", v}}));
    }
    slots->insert(slots->begin() + static_cast<long>(at), run.begin(), run.end());
    return "put " + std::to_string(n) + " vacant slots at " + table + "/" + std::to_string(at);
  }

  // A counter at or next to the end of its range: the clock, the generator's
  // position and stream, the next serial number, a slot's or a key's version,
  // or any other unsigned number in the world (epochs, sequence numbers,
  // revisions, statistics).
  std::string counter_at_limit(json& world, std::string& huge) {
    static const uint64_t limits[] = {255,
                                      65535,
                                      2147483647,
                                      2147483648,
                                      4294967294,
                                      4294967295,
                                      4294967296,
                                      (1ull << 53) + 1,
                                      1ull << 62,
                                      (1ull << 62) + 1,
                                      (1ull << 63) - 1,
                                      1ull << 63,
                                      (1ull << 63) + 1,
                                      ~0ull - 1,
                                      ~0ull};
    static const char* const hugs[] = {"18446744073709551616", "340282366920938463463374607431768211455",
                                       "340282366920938463463374607431768211456"};
    std::vector<Node> counters;
    if (world.is_object()) {
      for (const char* key : {"clock", "next_serial"})
        if (world.contains(key)) counters.push_back({&world[key], &world, key, std::string("/") + key});
      if (world.contains("rng") && world["rng"].is_object())
        for (const char* key : {"word_pos", "stream"})
          if (world["rng"].contains(key))
            counters.push_back({&world["rng"][key], &world["rng"], key, std::string("/rng/") + key});
    }
    // Half the time a named counter; otherwise any unsigned number, slots'
    // and keys' versions among them.
    if (counters.empty() || one_in(2)) {
      std::vector<Node> all;
      collect(world, nullptr, {}, {}, all);
      counters.clear();
      for (const Node& n : all)
        if (n.value->is_number_unsigned()) counters.push_back(n);
      if (counters.empty()) return "found no counter";
    }
    const Node& c = counters[below(counters.size())];
    if (one_in(8)) {
      *c.value = std::string(kHugeMarker.substr(1, kHugeMarker.size() - 2));
      huge = hugs[below(std::size(hugs))];
      return "set " + c.path + " to " + huge;
    }
    *c.value = limits[below(std::size(limits))];
    return "set " + c.path + " to " + short_dump(*c.value);
  }

  // A port-channel on a switch that names ports the switch does not have,
  // as its members and as its representative; each is ignored with a
  // warning, and all of them must still make one short status line.
  std::string missing_channel_ports(json& world) {
    std::vector<json*> switches;
    for_each_device(world, [&](json& d) {
      if (d.contains("l2") && d["l2"].is_object()) switches.push_back(&d);
    });
    if (switches.empty()) return "found no switch";
    json& device = *switches[below(switches.size())];
    json& channels = device["l2"]["channels"];
    if (!channels.is_object()) channels = json::object();
    static const uint64_t counts[] = {3, 50, 1'000, 5'000};
    const uint64_t n = counts[below(std::size(counts))];
    const uint64_t first = one_in(2) ? 1'000 : std::numeric_limits<uint32_t>::max() - n;
    json bundled = json::array();
    for (uint64_t i = 0; i < n; ++i) bundled.push_back(first + i);
    const std::string number = std::to_string(1 + below(one_in(2) ? 4 : 65535));
    json channel = channels.empty() || one_in(2) ? json::object() : channels.begin().value();
    if (!channel.contains("l2")) {
      // A channel's switch-port settings, taken from a port of the switch.
      for (const json& p : device.value("ports", json::array()))
        if (p.is_object() && p.contains("l2")) channel["l2"] = p["l2"];
      if (!channel.contains("l2")) return "found no port settings for a channel";
    }
    channel["bundled"] = std::move(bundled);
    if (one_in(2)) channel["rep"] = first + n;
    channels[number] = std::move(channel);
    return "made port-channel " + number + " name " + std::to_string(n) + " missing ports";
  }

  // Thousands of layer-3 interfaces on one device: loopbacks, sub-interfaces
  // of a routed port, or copies of one interface as it stands.
  std::string many_interfaces(json& world) {
    // Half the time on a device that runs a routing protocol, where every
    // interface elects, floods and enters the route computation.
    std::vector<json*> lists, routing;
    for_each_device(world, [&](json& d) {
      if (d.contains("l3") && d["l3"].is_object() && d["l3"].contains("ifaces") &&
          d["l3"]["ifaces"].is_array() && !d["l3"]["ifaces"].empty()) {
        lists.push_back(&d["l3"]["ifaces"]);
        if (!d["l3"].value("ospf", json()).is_null() || !d["l3"].value("eigrp", json()).is_null() ||
            !d["l3"].value("rip", json()).is_null())
          routing.push_back(&d["l3"]["ifaces"]);
      }
    });
    if (lists.empty()) return "found no layer-3 interface";
    if (!routing.empty() && one_in(2)) lists = routing;
    json& ifaces = *lists[below(lists.size())];
    static const uint64_t counts[] = {10, 300, 1'000, 3'000, 5'000};
    const uint64_t n = counts[below(std::size(counts))];
    uint64_t how = below(3);
    // Sub-interfaces hang from a routed port: the first interface bound to one.
    json model = ifaces[one_in(2) ? 0 : below(ifaces.size())];
    const auto routed_port = [](const json& f) {
      return f.is_object() && f.contains("bind") && f["bind"].is_object() && f["bind"].contains("Port") &&
             f.contains("name") && f["name"].is_object();
    };
    if (how == 1) {
      for (const json& f : ifaces)
        if (routed_port(f)) {
          model = f;
          break;
        }
      if (!routed_port(model)) how = 2;
    }
    const bool addressed = !one_in(3), up = !one_in(3);
    for (uint64_t i = 0; i < n; ++i) {
      json f = model;
      if (how == 0) {
        f["name"] = json::object({{"kind", "Loopback"}, {"path", json::array({i})}, {"sub", nullptr}});
        f["bind"] = "Loopback";
      } else if (how == 1) {
        f["name"]["sub"] = i + 1;
        f["bind"] = json::object(
            {{"Sub",
              json::object({{"port", model["bind"]["Port"]}, {"vlan", 1 + i % 4094}, {"native", false}})}});
      }
      if (!f.is_object()) {
        ifaces.push_back(std::move(f));
        continue;
      }
      // Mostly an address of its own (each its connected route), and up.
      if (addressed) {
        const uint64_t a = 4 * i + 1;
        f["v4"] = json::object({{"addr", "172." + std::to_string(16 + (a >> 16) % 16) + "." +
                                             std::to_string((a >> 8) & 255) + "." + std::to_string(a & 255)},
                                {"len", 30}});
      }
      if (up) f["admin_up"] = true;
      ifaces.push_back(std::move(f));
    }
    static const char* const kinds[] = {"loopbacks", "sub-interfaces", "copies"};
    return "added " + std::to_string(n) + " interfaces (" + kinds[how] + " of " +
           short_dump(model.is_object() ? model.value("name", json()) : model) + ")";
  }

  // A JSON text of about `bytes` bytes (at least one value) of the kind.
  static std::string long_value(uint64_t kind, std::size_t bytes) {
    std::string out;
    out.reserve(bytes + 16);
    const auto list_of = [&](std::string_view item) {
      out = "[";
      out += item;
      while (out.size() + item.size() + 2 <= bytes) {
        out += ',';
        out += item;
      }
      out += ']';
    };
    const auto text_of = [&](std::string_view unit) {
      out = "\"";
      while (out.size() + unit.size() + 1 <= bytes) out += unit;
      out += '"';
    };
    const auto nested = [&](std::string_view open, char close) {
      const std::size_t depth = std::max<std::size_t>(1, bytes / (open.size() + 1));
      for (std::size_t k = 0; k < depth; ++k) out += open;
      out += "0";
      out.append(depth, close);
    };
    switch (kind) {
      case 0:
        list_of("0");
        break;
      case 1:
        list_of("[]");
        break;
      case 2:
        list_of(R"({"a":0})");
        break;
      case 3:
        out = "{";
        for (std::size_t k = 0; out.size() + 16 <= bytes || k == 0; ++k)
          out += (k ? ",\"" : "\"") + std::to_string(k) + "\":0";
        out += '}';
        break;
      case 4:
        text_of("a");
        break;
      case 5:
        text_of("\xC3\xA9");
        break;
      case 6:
        text_of("\\n");
        break;
      case 7:
        nested("[", ']');
        break;
      case 8:
        nested(R"({"a":)", '}');
        break;
      default:
        list_of(R"("abc")");
        break;
    }
    return out;
  }

  template <typename F>
  static void for_each_device(json& world, F&& visit) {
    if (!world.is_object() || !world.contains("devices") || !world["devices"].is_array()) return;
    for (json& slot : world["devices"])
      if (slot.is_object() && slot.contains("value") && slot["value"].is_object()) visit(slot["value"]);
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
  uint64_t files = 0, refused = 0, opened = 0, failed = 0, saves_refused = 0;
  std::size_t longest = 0;
  std::string longest_text;
  std::map<std::string, uint64_t> refusals;  // by the message's first words
  double run_seconds = 0;
  double open_seconds = 0;  // the longest open
  std::size_t open_memory = 0;  // the most memory one open took
  uint64_t open_memory_file = 0;  // and the file it opened
  double longest_run = 0;   // the longest ten seconds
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
  const Clock::time_point opening = Clock::now();
  const std::size_t held = g_live;
  g_peak = g_live;
  WorkspaceResult<OpenedFile> opened = open_workspace_bytes(bytes);
  const std::size_t used = g_peak - held;
  const double open_seconds = std::chrono::duration<double>(Clock::now() - opening).count();
  tally.open_seconds = std::max(tally.open_seconds, open_seconds);
  tally.open_memory = std::max(tally.open_memory, used);
  if (used > kOpenMemory)
    return "the open took " + std::to_string(used >> 20) + " MiB (" + std::to_string(bytes.size()) + " bytes)";
  if (Clock::now() - opening > kOpenLimit)
    return "the open took " + std::to_string(open_seconds) + " s (" + std::to_string(bytes.size()) +
           " bytes)";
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
      return "ten simulated seconds took longer than " + std::to_string(kRunLimit.count()) + " s (clock " +
             std::to_string(w.clock) + ")";
  }
  const double ran = std::chrono::duration<double>(Clock::now() - start).count();
  tally.run_seconds += ran;
  tally.longest_run = std::max(tally.longest_run, ran);
  // Saved as the program saves, "gui.json" printed straight from the extras.
  const GuiPrinter gui{[&](rec::Out& out) { return print_extras(opened->extras, out); }};
  WorkspaceResult<std::string> saved = encode_workspace(w, gui, opened->meta.created, 7);
  if (!saved) {
    // A save past a bound is refused in one line and writes nothing.
    const std::string text = saved.error().text();
    if (text.rfind("could not read or write the file: nothing was saved: ", 0) == 0 && readable_line(text)) {
      tally.saves_refused += 1;
      return {};
    }
    return "the save failed: " + text;
  }
  const Clock::time_point reopening = Clock::now();
  WorkspaceResult<OpenedFile> again = open_workspace_bytes(saved.value());
  if (!again) return "the saved file does not open: " + again.error().text();
  if (Clock::now() - reopening > kOpenLimit)
    return "the saved file took longer than " + std::to_string(kOpenLimit.count()) + " s to open";
  World prepared = w;
  if (!prepared.after_load()) return "the run world cannot be prepared again";
  if (rec::write_file(again->world).value() != rec::write_file(prepared).value())
    return "the saved file opens as another world";
  if (!(again->extras == opened->extras)) return "the saved file opens with other GUI data";
  return {};
}

std::string damaged_file(const Sample& s, Damage& d, std::string& what) {
  json meta = s.meta, world = s.world, gui = s.gui;
  std::string huge;
  // A quarter of the files get one aimed change, mostly on its own so that
  // the lab goes on to open and run with it.
  const bool aimed = d.one_in(4);
  if (aimed) what += "world: " + d.apply_aimed(world, huge) + "; ";
  // One file in six gets a long value under a key no reader knows, in one
  // of its three entries, which grows to the largest a file may hold at
  // most.
  static const char* const names[] = {"meta", "world", "gui"};
  const int bulk_in = d.one_in(6) ? static_cast<int>(d.below(3)) : -1;
  std::string bulk_what;
  if (bulk_in >= 0)
    bulk_what = std::string(names[bulk_in]) + ": " + d.place_bulk(bulk_in == 0 ? meta : bulk_in == 1 ? world : gui);
  const bool rects = d.one_in(12);
  if (rects) {
    if (!gui.is_object()) gui = json::object();
    gui["rects"] = std::string(kRectsMarker.substr(1, kRectsMarker.size() - 2));
  }
  const uint64_t changes = aimed ? (d.one_in(3) ? 1 : 0) : 1 + d.below(4);
  for (uint64_t i = 0; i < changes; ++i) {
    const uint64_t where = d.below(20);
    json& target = where == 0 ? meta : where < 4 ? gui : world;
    what += (where == 0 ? "meta: " : where < 4 ? "gui: " : "world: ") + d.apply(target) + "; ";
  }
  std::string world_text = rec::print_tree(world).value();
  if (!huge.empty()) {
    const std::size_t at = world_text.find(kHugeMarker);
    if (at != std::string::npos) world_text.replace(at, kHugeMarker.size(), huge);
  }
  std::string gui_text = rec::print_tree(gui).value();
  std::string meta_text = rec::print_tree(meta).value();
  if (rects) {
    const std::size_t at = gui_text.find(kRectsMarker);
    if (at != std::string::npos) {
      std::string list;
      what += "gui: " + d.old_rects(list) + "; ";
      gui_text.replace(at, kRectsMarker.size(), list);
    }
  }
  if (d.one_in(10)) what += "world text: " + d.apply_text(world_text) + "; ";
  if (d.one_in(20)) what += "gui text: " + d.apply_text(gui_text) + "; ";
  if (bulk_in >= 0) {
    std::string& text = bulk_in == 0 ? meta_text : bulk_in == 1 ? world_text : gui_text;
    const std::size_t at = text.find(kBulkMarker);
    if (at != std::string::npos) {
      std::string bulk;
      bulk_what += " " + d.bulk_value(kMaxEntryBytes - (text.size() - kBulkMarker.size()), bulk);
      text.replace(at, kBulkMarker.size(), bulk);
    }
    what += bulk_what + "; ";
  }
  if (d.one_in(40)) what += d.pad_every_entry(meta_text, world_text, gui_text) + "; ";
  if (d.one_in(40)) {
    // Stored as they are, the world padded so that the archive is within a
    // few bytes of the largest file.
    const std::string bare = test::make_zip(
        {{"meta.json", meta_text}, {"world.json", world_text}, {"gui.json", gui_text}}, ZIP_CM_STORE);
    const int64_t off = d.near_the_file_bound();
    const int64_t want = static_cast<int64_t>(kMaxFileBytes) + off - static_cast<int64_t>(bare.size());
    if (want > 0) world_text.append(static_cast<std::size_t>(want), ' ');
    what += "stored, " + std::to_string(off) + " bytes from the largest file; ";
    std::string bytes = test::make_zip(
        {{"meta.json", meta_text}, {"world.json", world_text}, {"gui.json", gui_text}}, ZIP_CM_STORE);
    if (d.one_in(50)) what += "archive: " + d.apply_text(bytes) + "; ";
    return bytes;
  }
  std::string bytes =
      test::make_zip({{"meta.json", meta_text}, {"world.json", world_text}, {"gui.json", gui_text}});
  if (d.one_in(50)) what += "archive: " + d.apply_text(bytes) + "; ";
  return bytes;
}

int run(uint64_t first, uint64_t count, uint64_t seed, bool describe) {
  const std::vector<Sample> labs = samples();
  Tally tally;
  const Clock::time_point start = Clock::now();
  for (uint64_t n = first; n < first + count; ++n) {
    Damage d(seed * 0x9E3779B97F4A7C15ull + n);
    const uint64_t pick = d.below(4);
    const Sample& lab = labs[pick < 2 ? 0 : pick - 1];
    std::string what;
    std::string failure;
    try {
      const std::string bytes = damaged_file(lab, d, what);
      tally.files += 1;
      const std::size_t most = tally.open_memory;
      failure = check(bytes, tally);
      if (tally.open_memory > most) tally.open_memory_file = n;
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
  if (tally.saves_refused)
    std::printf("saves refused past a bound: %llu\n", static_cast<unsigned long long>(tally.saves_refused));
  std::printf("longest open: %.3f s, most memory of one open: %.1f MB (file %llu), longest run of ten "
              "seconds: %.3f s\n",
              tally.open_seconds, static_cast<double>(tally.open_memory) / 1e6,
              static_cast<unsigned long long>(tally.open_memory_file), tally.longest_run);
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
