// Saved forms of the world and its top-level records: the world itself,
// settings, links, port references, slot tables, the generator state, and
// the device and port records.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "record/record.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

using nlohmann::json;

// Both outcomes become one string, so a table row can expect either "(read)" or the exact error
// text. A value that reads never shows its contents here, only that it was accepted.
template <typename T>
std::string read_error(const json& v) {
  Result<T> r = rec::read_tree<T>(v);
  return r.ok() ? std::string("(read)") : r.error();
}

json port_json() { return rec::write_value(Port{}).value(); }

// The device comes from a throwaway world, so its record is one that add_device really produces.
// The returned JSON stands on its own, and cases copy it before changing it.
json device_json() {
  World w = World::create();
  DeviceKey k = w.add_device("router-2g", 5, 5).value();
  return rec::write_value(w.device(k)).value();
}

// Uses at(), which throws for a key that the written record lacks, so a misspelt or renamed field
// stops the test instead of quietly giving a smaller object.
json only(const json& full, std::initializer_list<const char*> keys) {
  json out = json::object();
  for (const char* k : keys) out[k] = full.at(k);
  return out;
}

// Builds the positional form of a record: the first n fields in the given order, without their
// names. Past the end of the order it pads with null, so n = 13 with the twelve port names gives
// twelve real values and one surplus element.
json as_array(const json& full, const std::vector<const char*>& order, std::size_t n) {
  json out = json::array();
  for (std::size_t i = 0; i < n; ++i) out.push_back(i < order.size() ? full.at(order[i]) : json(nullptr));
  return out;
}

// The order is part of the saved format, because a positional record is matched by index alone.
// Here `link` is at index 3, `l2` at 10 and `lldp` at 11, and the lengths in the expected port
// errors depend on these places.
const std::vector<const char*> kPortOrder{"name",        "medium", "mac",  "link",   "admin_up", "description",
                                          "clock_rate",  "ppp",    "duplex", "speed", "l2",      "lldp"};
// Twenty-three names, with `notes` at index 14 and `location` at 15. That is why fifteen elements
// are enough for a device to read and fourteen are not.
const std::vector<const char*> kDeviceOrder{
    "name",     "kind",  "model", "powered",  "epoch",    "base_mac", "serial", "ports",
    "modules",  "l2",    "l3",    "services", "ios",      "canvas",   "notes",  "location",
    "phys_pos", "wireless", "firewall", "cloud", "clock", "flash",    "iot"};

TEST(WorldRecords, DefaultRecordsRoundTrip) {
  // One device is added so that the table holds an occupied slot and not just the vacant first
  // one.
  World w = World::create();
  (void)w.add_device("switch-24", 1, 2);
  const std::string text = rec::write_file(w).value();
  Result<World> back = rec::read_document<World>(text);
  ASSERT_TRUE(back.ok()) << back.error();
  // Writing the world that was read must give the same text again, character for character, which
  // also catches changes in key order or number formatting.
  EXPECT_EQ(rec::write_file(back.value()).value(), text);
  EXPECT_TRUE(back->devices == w.devices);

  Result<Port> port = rec::read_tree<Port>(port_json());
  ASSERT_TRUE(port.ok()) << port.error();
  EXPECT_EQ(port.value(), Port{});
}

// Each row reads one edited record and compares the whole error text, so both the rule and its
// wording are fixed. The rows cover absent keys, null values, positional forms that are too short
// or too long, and values out of range.
TEST(WorldRecords, ReadingRules) {
  World empty = World::create();
  const json world = rec::write_value(empty).value();
  // Hands every case its own copy of the written world, so an edit made for one row can't leak
  // into the next.
  auto edited = [&](std::function<void(json&)> f) {
    json v = world;
    f(v);
    return v;
  };
  // The positional world without its seventh element, `places`, which may be absent. Cutting it to
  // five also loses `next_serial` at index 5, which has no default, so the error reports length 5.
  json six = json::array({world["devices"], world["links"], world["clock"], world["rng"], world["settings"],
                          world["next_serial"]});
  json five = six;
  five.erase(5);

  const json port = port_json();
  const json device = device_json();
  // The thirteen keys a device can't do without. `l2` and `l3` are left out even though they stand
  // between required fields in the positional order.
  const json device_required = only(device, {"name", "kind", "model", "powered", "epoch", "base_mac", "serial",
                                             "ports", "modules", "services", "ios", "canvas", "notes"});

  // The read is kept as a function and runs only in the loop at the end, where a mismatch can be
  // reported under the name of its row.
  struct Case {
    std::string name;
    std::function<std::string()> read;
    std::string expected;
  };
  const Case cases[] = {
      // World
      {"world without places", [&] { return read_error<World>(edited([](json& v) { v.erase("places"); })); },
       "(read)"},
      {"world without next_serial",
       [&] { return read_error<World>(edited([](json& v) { v.erase("next_serial"); })); },
       "missing field `next_serial`"},
      {"world of six", [&] { return read_error<World>(six); }, "(read)"},
      {"world of five", [&] { return read_error<World>(five); },
       "invalid length 5, expected struct World with 7 elements"},
      {"world as text", [&] { return read_error<World>(json("w")); },
       "invalid type: string \"w\", expected struct World"},
      // Slot tables
      {"empty device table", [&] { return read_error<World>(edited([](json& v) { v["devices"] = json::array(); })); },
       "first slot not empty"},
      {"odd version without value",
       [&] {
         // An odd version marks an occupied slot, so version 3 without a value contradicts itself.
         // The even version 2 in the next row is simply a vacant slot and reads.
         return read_error<World>(edited([](json& v) { v["devices"].push_back(json{{"version", 3}}); }));
       },
       "inconsistent occupation in Slot"},
      {"even version without value",
       [&] {
         return read_error<World>(edited([](json& v) { v["devices"].push_back(json{{"version", 2}}); }));
       },
       "(read)"},
      {"occupied sentinel",
       [&] {
         // Slot 0 is a sentinel that must exist and stay vacant. Holding a device there gives the
         // same error as a table with no slots at all.
         return read_error<World>(edited([&](json& v) { v["devices"][0] = json{{"value", device}, {"version", 1}}; }));
       },
       "first slot not empty"},
      {"slot of one element",
       [&] { return read_error<World>(edited([](json& v) { v["devices"][0] = json::array({nullptr}); })); },
       "invalid length 1, expected struct Slot with 2 elements"},
      // Generator state
      {"seed of 31",
       [&] { return read_error<World>(edited([](json& v) { v["rng"]["seed"].erase(30); })); },
       "invalid length 31, expected an array of length 32"},
      {"word_pos beyond u64",
       [&] { return read_error<World>(edited([](json& v) { v["rng"]["word_pos"] = 1e20; })); },
       "invalid type: floating point `1e+20`, expected u128"},
      {"word_pos past the last position",
       [&] {
         // One past the highest position that may be saved: 2^63 is 9223372036854775808 and still
         // reads, 2^63 + 1 does not. The shift has to be done on an unsigned 64-bit value, since
         // 2^63 doesn't fit a signed one.
         return read_error<World>(edited([](json& v) { v["rng"]["word_pos"] = (uint64_t{1} << 63) + 1; }));
       },
       "the world's random generator word position 9223372036854775809 is too far on for its draws to be saved "
       "(word positions end at 9223372036854775808)"},
      {"word_pos at the last position",
       [&] { return read_error<World>(edited([](json& v) { v["rng"]["word_pos"] = uint64_t{1} << 63; })); },
       "(read)"},
      // Settings, links, port references
      {"settings of one", [&] { return read_error<Settings>(json::array({false})); },
       "invalid length 1, expected struct Settings with 2 elements"},
      {"fast_stp as number", [&] { return read_error<Settings>(json{{"fast_stp", 1}, {"trace_cap", 5}}); },
       "invalid type: integer `1`, expected a boolean"},
      {"link of three", [&] { return read_error<Link>(json::array({json::array({json::array({1, 1}), 0}),
                                                                  json::array({json::array({2, 1}), 0}), "Straight"})); },
       "invalid length 3, expected struct Link with 4 elements"},
      {"serial cable",
       [&] {
         // A cable with data is an object with the variant name as its single key, while a plain
         // one such as Straight is just a string. The port references are given here as objects,
         // in the row above as arrays.
         return read_error<Link>(json{{"a", {{"dev", {{"idx", 1}, {"version", 1}}}, {"port", 0}}},
                                      {"b", {{"dev", {{"idx", 2}, {"version", 1}}}, {"port", 3}}},
                                      {"cable", {{"Serial", {{"dce_is_a", true}}}}},
                                      {"up", false}});
       },
       "(read)"},
      {"unknown cable", [&] { return read_error<CableKind>(json("Copper")); },
       "unknown variant `Copper`, expected one of `Straight`, `Cross`, `Fibre`, `Console`, `Serial`, `Wireless`, "
       "`Phone`, `Coaxial`"},
      {"port ref of one", [&] { return read_error<PortRef>(json::array({json{{"idx", 1}, {"version", 1}}})); },
       "invalid length 1, expected struct PortRef with 2 elements"},
      // Port
      {"port of six required keys",
       [&] { return read_error<Port>(only(port, {"name", "medium", "mac", "admin_up", "description", "l2"})); },
       "(read)"},
      {"port lldp null",
       [&] {
         // Null is not the same as absent. Without the key `lldp` takes its default, as the row of
         // six required keys shows, but a null that is present must be a valid record and fails.
         json p = port;
         p["lldp"] = nullptr;
         return read_error<Port>(p);
       },
       "invalid type: null, expected struct LldpPort"},
      {"duplex full",
       [&] {
         // Variant names are matched with their case, so `full` is unknown although `Full` exists.
         json p = port;
         p["duplex"] = "full";
         return read_error<Port>(p);
       },
       "unknown variant `full`, expected one of `Auto`, `Full`, `Half`"},
      {"duplex Full object",
       [&] {
         // A variant without data may also be written as an object whose value is null, so this
         // reads just like the plain string.
         json p = port;
         p["duplex"] = json{{"Full", nullptr}};
         return read_error<Port>(p);
       },
       "(read)"},
      {"port of 11", [&] { return read_error<Port>(as_array(port, kPortOrder, 11)); }, "(read)"},
      {"port of 8", [&] { return read_error<Port>(as_array(port, kPortOrder, 8)); },
       "invalid length 10, expected struct Port with 12 elements"},
      {"port of 3", [&] { return read_error<Port>(as_array(port, kPortOrder, 3)); },
       "invalid length 3, expected struct Port with 12 elements"},
      {"port of 13", [&] { return read_error<Port>(as_array(port, kPortOrder, 13)); },
       "invalid length 13, expected fewer elements in array"},
      // Device
      {"device of 13 required keys", [&] { return read_error<Device>(device_required); }, "(read)"},
      {"device without name and serial",
       [&] {
         // With two required keys gone the error names only `name`, the earlier one in field
         // order.
         json d = device_required;
         d.erase("name");
         d.erase("serial");
         return read_error<Device>(d);
       },
       "missing field `name`"},
      {"device location null",
       [&] {
         // The default place is used only when the key is missing; an explicit null is a type
         // error.
         json d = device;
         d["location"] = nullptr;
         return read_error<Device>(d);
       },
       "invalid type: null, expected a string"},
      {"device of 15", [&] { return read_error<Device>(as_array(device, kDeviceOrder, 15)); }, "(read)"},
      {"device of 14", [&] { return read_error<Device>(as_array(device, kDeviceOrder, 14)); },
       "invalid length 14, expected struct Device with 23 elements"},
      {"device of 24", [&] { return read_error<Device>(as_array(device, kDeviceOrder, 24)); },
       "invalid length 24, expected fewer elements in array"},
      {"serial too big",
       [&] {
         // 4294967296 is 2^32, one more than the largest u32, 4294967295. It is refused and not
         // wrapped round to 0.
         json d = device;
         d["serial"] = 4294967296ull;
         return read_error<Device>(d);
       },
       "invalid value: integer `4294967296`, expected u32"},
  };
  // EXPECT and not ASSERT, so one failing row doesn't hide the results of the rows after it.
  for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.name;
}

// Complements the row that only checks that thirteen keys read: here the values filled in for the
// other ten fields are compared, so changing a default changes what older saves mean.
TEST(WorldRecords, AbsentDeviceKeysTakeTheirDefaults) {
  const json d = only(device_json(), {"name", "kind", "model", "powered", "epoch", "base_mac", "serial", "ports",
                                      "modules", "services", "ios", "canvas", "notes"});
  Device dev = rec::read_tree<Device>(d).value();
  EXPECT_FALSE(dev.l2);
  EXPECT_FALSE(dev.l3);
  EXPECT_FALSE(dev.phys_pos);
  EXPECT_FALSE(dev.iot);
  EXPECT_EQ(dev.location, "Main Wiring Closet");
  EXPECT_EQ(dev.wireless, Wireless{});
  EXPECT_EQ(dev.firewall, FirewallConfig{});
  EXPECT_EQ(dev.cloud, CloudConfig{});
  EXPECT_EQ(dev.clock, DeviceClock{});
  EXPECT_TRUE(dev.flash.empty());
}

// Pins how a table read from a save rebuilds its order of vacant slots, which the save itself does
// not store. The keys given to later devices depend on it.
TEST(WorldRecords, VacantSlotsAreReusedFromTheHighestIndexAndKeysReadOdd) {
  World w = World::create();
  json v = rec::write_value(w).value();
  const json dev = device_json();
  // The sentinel slot that every table must begin with: vacant, at version 0.
  json slots = json::array({json{{"value", nullptr}, {"version", 0}}});
  for (int i = 1; i <= 5; ++i) {
    // Slots 2 and 5 are vacant at version 2, as if used and freed once. Slots 1, 3 and 4 hold the
    // same device, which gives the size of 3 checked below.
    if (i == 2 || i == 5)
      slots.push_back(json{{"value", nullptr}, {"version", 2}});
    else
      slots.push_back(json{{"value", dev}, {"version", 1}});
  }
  v["devices"] = slots;
  World back = rec::read_tree<World>(v).value();
  EXPECT_EQ(back.devices.size(), 3u);
  // Filling a vacant slot raises its version by one, so slot 5 goes from 2 to 3, and slot 2
  // follows. With no vacancy left, the third insert appends slot 6 at version 1.
  EXPECT_EQ(back.devices.insert(Device{}), (DeviceKey{5, 3}));
  EXPECT_EQ(back.devices.insert(Device{}), (DeviceKey{2, 3}));
  EXPECT_EQ(back.devices.insert(Device{}), (DeviceKey{6, 1}));

  // A key only ever refers to an occupied slot, so an even version is made odd on reading: 2
  // becomes 3.
  PortRef ref = rec::read_tree<PortRef>(json{{"dev", {{"idx", 1}, {"version", 2}}}, {"port", 4}}).value();
  EXPECT_EQ(ref.dev, (DeviceKey{1, 3}));
  EXPECT_EQ(ref.port, 4u);
}

TEST(WorldRecords, GeneratorContinuesItsStream) {
  World w = World::create(99);
  for (int i = 0; i < 77; ++i) (void)w.rand_u32();  // mid-buffer: words generated ahead must not count
  // Changing the stream must leave the position alone: the saved text below still shows 77 next to
  // stream 5.
  w.rng.set_stream(5);
  const std::string text = rec::write_file(w).value();
  World back = rec::read_document<World>(text).value();
  // ChaCha makes 16 words per block, so 300 draws cross many block borders and not just the rest
  // of the current one.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(back.rand_u32(), w.rand_u32()) << i;
  EXPECT_NE(text.find("\"stream\": 5,\n    \"word_pos\": 77\n"), std::string::npos);
}

// At the last word position a saved world may hold the stream starts over,
// so a world that draws on from there still saves a position that reads.
TEST(WorldRecords, GeneratorAtItsLastPositionStartsItsStreamOver) {
  World w = World::create(99);
  // Copied before any draw, so it holds the same seed at the very start of the stream.
  const World fresh = w;
  // One word short of the limit, so that the single draw below lands exactly on it.
  w.rng.set_word_pos(kLatestWordPos - 1);
  (void)w.rand_u32();
  EXPECT_EQ(w.rng.word_pos(), kLatestWordPos);
  World back = rec::read_document<World>(rec::write_file(w).value()).value();
  World again = fresh;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(back.rand_u32(), again.rand_u32()) << i;
  // The count restarted as well: 100 draws give position 100, not the limit plus 100.
  EXPECT_EQ(back.rng.word_pos(), U128{100});
}

}  // namespace
}  // namespace qmx
