// The workspace archive end to end: save, open, the exact texts of its
// entries and every way a file can fail to open.
#include "workspace/archive.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "record/record.h"
#include "sim/l2/etherchannel.h"
#include "workspace/entry_deflate.h"
#include "workspace/replace_file.h"
#include "workspace/workspace_file.h"
#include "workspace/workspace_fixture.h"

namespace qmx {
namespace {

using test::entry_text;
using test::every_kind_world;
using test::make_zip;
using test::zip_entries;

constexpr uint64_t kCreated = 1'700'000'000;
constexpr uint64_t kNow = 1'700'000'123;

std::string encode_ok(const World& w, const nlohmann::json& gui = nullptr,
                      std::optional<uint64_t> created = kCreated) {
  WorkspaceResult<std::string> bytes = encode_workspace(w, gui, created, kNow);
  EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? "" : bytes.error().text());
  return bytes.ok() ? bytes.value() : std::string();
}

std::string open_error(std::string_view bytes) {
  WorkspaceResult<DecodedWorkspace> r = decode_workspace(bytes);
  return r.ok() ? std::string("(opened)") : r.error().text();
}

const std::string kMeta = R"({"format_version": 1, "app_version": "1.2.0", "created": 5, "modified": 6})";

std::string world_text(const World& w) { return rec::write_file(w).value(); }

// The saved parts of two worlds, field by field, so a failure names the part.
void expect_saved_parts_equal(const World& a, const World& b) {
  EXPECT_TRUE(a.devices == b.devices);
  EXPECT_TRUE(a.links == b.links);
  EXPECT_EQ(a.clock, b.clock);
  EXPECT_TRUE(a.rng == b.rng);
  EXPECT_EQ(a.settings, b.settings);
  EXPECT_EQ(a.next_serial, b.next_serial);
  EXPECT_EQ(a.places, b.places);
}

// The network above with a change log in one device's notes long enough that
// "world.json" is deflated in several pieces.
World long_notes_world() {
  World w = every_kind_world();
  std::string notes;
  for (unsigned i = 0; notes.size() < 3 * kDeflatePiece + 4321; ++i)
    notes += "change " + std::to_string(i) + ": port " + std::to_string(i * 7919 % 48) + " moved to VLAN " +
             std::to_string(i * 104729 % 4094 + 1) + "\n";
  w.device(w.devices.keys().front()).notes = notes;
  return w;
}

// Every byte of an entry read through libzip to its end, so libzip checks
// the size and the CRC; an empty text for an entry it refuses.
std::string libzip_read(const std::string& bytes, const char* name) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
  zip_error_fini(&err);
  if (!za) return {};
  std::string text;
  if (zip_file_t* f = zip_fopen(za, name, 0)) {
    char buf[1 << 16];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    if (n < 0) text.clear();
    zip_fclose(f);
  }
  zip_discard(za);
  return text;
}

TEST(WorkspaceArchive, EveryKindOfDeviceSavesOpensAndSavesAgainIdentically) {
  const World w = every_kind_world();
  ASSERT_GE(w.devices.size(), 16u);
  ASSERT_GE(w.links.size(), 5u);
  const std::string first = encode_ok(w);
  EXPECT_EQ(encode_ok(w), first) << "two saves of one world with one clock differ";

  WorkspaceResult<DecodedWorkspace> opened = decode_workspace(first);
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  // Opening prepares the world as after_load does: the same world, prepared
  // here without the file, is what must come back.
  World prepared = w;
  ASSERT_TRUE(prepared.after_load().ok());
  expect_saved_parts_equal(opened->world, prepared);
  EXPECT_EQ(opened->meta.created, kCreated);
  EXPECT_EQ(opened->meta.modified, kNow);

  // The generator goes on where the saved world stopped.
  World unsaved = w;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(opened->world.rand_u32(), unsaved.rand_u32()) << "draw " << i;

  // Saving the opened world again gives the bytes of the prepared one, and
  // opening those gives the same world once more.
  WorkspaceResult<DecodedWorkspace> reopened = decode_workspace(first);
  const std::string second = encode_ok(reopened->world, reopened->gui, reopened->meta.created);
  EXPECT_EQ(second, encode_ok(prepared));
  WorkspaceResult<DecodedWorkspace> third = decode_workspace(second);
  ASSERT_TRUE(third.ok()) << third.error().text();
  World twice = prepared;
  ASSERT_TRUE(twice.after_load().ok());
  expect_saved_parts_equal(third->world, twice);
  EXPECT_EQ(world_text(third->world), world_text(twice));
}

// A world whose text takes several deflate pieces: the same bytes on every
// save and whatever the cores, readable by libzip and by the program, and a
// damaged piece is still refused.
TEST(WorkspaceArchive, LargeWorldSavesTheSameBytesOnAnyNumberOfCores) {
  const World w = long_notes_world();
  const std::string text = world_text(w);
  ASSERT_GT(text.size(), 3 * kDeflatePiece);
  const std::string first = encode_ok(w);
  EXPECT_EQ(encode_ok(w), first) << "two saves of one world with one clock differ";

  cpu_set_t all, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const std::string single = encode_ok(w);
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(single, first) << "a save on one core differs";

  EXPECT_TRUE(libzip_read(first, "world.json") == text);
  WorkspaceResult<DecodedWorkspace> opened = decode_workspace(first);
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  World prepared = w;
  ASSERT_TRUE(prepared.after_load().ok());
  expect_saved_parts_equal(opened->world, prepared);

  // A byte flipped in the last piece of the world's data.
  const std::size_t central = first.rfind("world.json");
  const std::size_t gui_local = first.find("gui.json");
  ASSERT_LT(gui_local, central);
  std::string corrupt = first;
  corrupt[gui_local - 30 - 200] ^= 0x55;
  const std::string err = open_error(corrupt);
  EXPECT_EQ(err.rfind("could not read or write the file: ", 0), 0u) << err;
  EXPECT_TRUE(libzip_read(corrupt, "world.json").empty());
}

TEST(WorkspaceArchive, LayoutEntriesAndMetaText) {
  const std::string bytes = encode_ok(World::create(), nullptr, std::nullopt);
  std::vector<test::ZipEntry> entries = zip_entries(bytes);
  ASSERT_EQ(entries.size(), 3u);
  const char* names[] = {"meta.json", "world.json", "gui.json"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(entries[i].name, names[i]);
    EXPECT_EQ(entries[i].dos_time, 0x0000);  // 00:00:00
    EXPECT_EQ(entries[i].dos_date, 0x0021);  // 1980-01-01
    EXPECT_EQ(entries[i].method, 8);         // deflate
    EXPECT_EQ(entries[i].extra_len, 0);      // no ZIP64 or extended-time fields
  }
  // Local headers carry the same date.
  EXPECT_EQ(test::le32(bytes, 0), 0x04034b50u);
  EXPECT_EQ(test::le16(bytes, 10), 0x0000);
  EXPECT_EQ(test::le16(bytes, 12), 0x0021);

  // Without a creation time the save's own time is both.
  EXPECT_EQ(entries[0].text,
            "{\n  \"format_version\": 1,\n  \"app_version\": \"1.2.0\",\n  \"created\": 1700000123,\n"
            "  \"modified\": 1700000123\n}");
  EXPECT_EQ(entries[2].text, "null");
  EXPECT_EQ(entries[1].text.substr(0, 63),
            "{\n  \"devices\": [\n    {\n      \"value\": null,\n      \"version\": 0\n");

  const std::string kept = encode_ok(World::create(), nlohmann::json::object(), 42);
  EXPECT_NE(entry_text(kept, "meta.json").find("\"created\": 42,\n  \"modified\": 1700000123\n}"),
            std::string::npos);
  EXPECT_EQ(entry_text(kept, "gui.json"), "{}");
}

TEST(WorkspaceArchive, MetaVersionsAndForms) {
  const std::string world = world_text(World::create());
  struct Case {
    std::string meta;
    std::string expected;  // "(opened)" or the error text
  };
  const Case cases[] = {
      {kMeta, "(opened)"},
      {R"({"format_version": 0, "app_version": "0.1", "created": 0, "modified": 0, "extra": [1]})", "(opened)"},
      {R"([1, "1.2.0", 0, 0])", "(opened)"},
      {R"({"format_version": 2, "app_version": "9", "created": 0, "modified": 0})",
       "this file was made by a newer version (format 2); please update the app"},
      {R"({"format_version": 4294967295, "app_version": "9", "created": 0, "modified": 0})",
       "this file was made by a newer version (format 4294967295); please update the app"},
      {R"({"format_version": 1, "app_version": "1.2.0", "modified": 0})",
       "the file contents are damaged: missing field `created`"},
      {R"([1, "1.2.0", 0])", "the file contents are damaged: invalid length 3, expected struct Meta with 4 elements"},
      {R"("meta")", "the file contents are damaged: invalid type: string \"meta\", expected struct Meta"},
      {R"({"format_version": -1, "app_version": "1.2.0", "created": 0, "modified": 0})",
       "the file contents are damaged: invalid value: integer `-1`, expected u32"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(open_error(make_zip({{"meta.json", c.meta}, {"world.json", world}})), c.expected) << c.meta;

  // The version check comes before the world is looked at.
  EXPECT_EQ(open_error(make_zip({{"meta.json", R"([3, "", 0, 0])"}, {"world.json", "not json"}})),
            "this file was made by a newer version (format 3); please update the app");
}

// A world.json text with one change made by hand.
std::string edited_world(const World& w, const std::string& from, const std::string& to) {
  std::string text = world_text(w);
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(WorkspaceArchive, DamagedAndInvalidFilesGiveTheirTexts) {
  const World small = [] {
    World w = World::create();
    DeviceKey pc = w.add_device("pc", 10, 10).value();
    DeviceKey sw = w.add_device("switch-24", 100, 10).value();
    (void)w.connect({pc, 0}, {sw, 0}, cable::Straight{});
    return w;
  }();
  const std::string good_world = world_text(small);
  const std::string good = make_zip({{"meta.json", kMeta}, {"world.json", good_world}});
  ASSERT_EQ(open_error(good), "(opened)");

  // A device given as an array that is too short.
  nlohmann::json tree = rec::write_value(small).value();
  nlohmann::json dev = tree["devices"][1]["value"];
  nlohmann::json as_array = nlohmann::json::array();
  for (const char* k : {"name", "kind", "model", "powered", "epoch", "base_mac", "serial", "ports", "modules", "l2",
                        "l3", "services", "ios", "canvas"})
    as_array.push_back(dev[k]);
  tree["devices"][1]["value"] = as_array;
  const std::string short_device = rec::print_tree(tree).value();

  struct Case {
    std::string name;
    std::string bytes;
    std::string expected;
  };
  const std::string bytes_good = encode_ok(small);
  const Case cases[] = {
      {"garbage", "this is not a zip archive at all, just text",
       "the file is not a valid archive: Not a zip archive"},
      {"empty file", "", "the file is not a valid archive: Not a zip archive"},
      {"truncated", bytes_good.substr(0, bytes_good.size() / 2),
       "the file is not a valid archive: Not a zip archive"},
      {"no world", make_zip({{"meta.json", kMeta}}),
       "the file is not a valid archive: specified file not found in archive"},
      {"no meta", make_zip({{"world.json", good_world}}),
       "the file is not a valid archive: specified file not found in archive"},
      {"meta in other case", make_zip({{"META.JSON", kMeta}, {"world.json", good_world}}),
       "the file is not a valid archive: specified file not found in archive"},
      {"bad json", make_zip({{"meta.json", kMeta}, {"world.json", "{\n  \"devices\": [,\n}"}}),
       "the file contents are damaged: expected value at line 2 column 15"},
      {"duplex full",
       make_zip({{"meta.json", kMeta},
                 {"world.json", edited_world(small, "\"duplex\": \"Auto\"", "\"duplex\": \"full\"")}}),
       "the file contents are damaged: unknown variant `full`, expected one of `Auto`, `Full`, `Half`"},
      {"device array too short", make_zip({{"meta.json", kMeta}, {"world.json", short_device}}),
       "the file contents are damaged: invalid length 14, expected struct Device with 23 elements"},
      {"missing ifaces",
       make_zip(
           {{"meta.json", kMeta}, {"world.json", edited_world(small, "\"ifaces\":", "\"ifaces_gone\":")}}),
       "the file contents are damaged: missing field `ifaces`"},
      {"unknown model",
       make_zip({{"meta.json", kMeta},
                 {"world.json", edited_world(small, "\"model\": \"pc\"", "\"model\": \"pc-9000\"")}}),
       "the file contents are damaged: The device PC0 uses the unknown model \"pc-9000\"."},
      {"deep nesting",
       make_zip({{"meta.json", kMeta}, {"world.json", std::string(200, '[') + std::string(200, ']')}}),
       "the file contents are damaged: recursion limit exceeded at line 1 column 129"},
  };
  for (const Case& c : cases) EXPECT_EQ(open_error(c.bytes), c.expected) << c.name;
}

// A "gui.json" that does not inflate, is not JSON or nests past the reader's
// depth holds only the window's extras: the network beside it opens, and
// why the extras are missing is kept for the warning. The same damage to
// "world.json" or "meta.json" still refuses the file.
TEST(WorkspaceArchive, UnreadableGuiEntryIsPassedOverAndTheWorldOpens) {
  World small = World::create();
  ASSERT_TRUE(small.add_device("pc", 10, 20).ok());
  const std::string world = world_text(small);
  const std::string deep = std::string(129, '[') + std::string(129, ']');
  struct Case {
    std::string name;
    std::string bytes;
    std::string passed_over;
  };
  const Case cases[] = {
      {"not JSON", make_zip({{"meta.json", kMeta}, {"world.json", world}, {"gui.json", "{]"}}),
       "the entry \"gui.json\" is not JSON: key must be a string at line 1 column 2"},
      {"a key without quotes",
       make_zip({{"meta.json", kMeta},
                 {"world.json", world},
                 {"gui.json", "{\"notes\": [], \"shapes\": [], x: 1}"}}),
       "the entry \"gui.json\" is not JSON: key must be a string at line 1 column 29"},
      {"129 deep", make_zip({{"meta.json", kMeta}, {"world.json", world}, {"gui.json", deep}}),
       "the entry \"gui.json\" is not JSON: recursion limit exceeded at line 1 column 129"},
      {"wrong CRC",
       test::with_wrong_crc(make_zip({{"meta.json", kMeta}, {"world.json", world}, {"gui.json", "{}"}}),
                            "gui.json"),
       "the entry \"gui.json\" does not unpack: CRC error"},
  };
  for (const Case& c : cases) {
    WorkspaceResult<DecodedWorkspace> r = decode_workspace(c.bytes);
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().text();
    EXPECT_EQ(r->world.devices.size(), 1u) << c.name;
    EXPECT_EQ(r->gui_passed_over, c.passed_over) << c.name;
  }

  const Case refused[] = {
      {"world not JSON", make_zip({{"meta.json", kMeta}, {"world.json", "{]"}}),
       "the file contents are damaged: key must be a string at line 1 column 2"},
      {"world 129 deep", make_zip({{"meta.json", kMeta}, {"world.json", deep}}),
       "the file contents are damaged: recursion limit exceeded at line 1 column 129"},
      {"meta not JSON", make_zip({{"meta.json", "{]"}, {"world.json", world}}),
       "the file contents are damaged: key must be a string at line 1 column 2"},
  };
  for (const Case& c : refused) EXPECT_EQ(open_error(c.bytes), c.passed_over) << c.name;
  for (const char* entry : {"meta.json", "world.json"}) {
    const std::string bad =
        test::with_wrong_crc(make_zip({{"meta.json", kMeta}, {"world.json", world}}), entry);
    EXPECT_EQ(open_error(bad), "could not read or write the file: CRC error") << entry;
  }
}

TEST(WorkspaceArchive, OutOfTableIndexesAreRefusedAsDamaged) {
  World w = World::create();
  DeviceKey r = w.add_device("router-2g", 10, 10).value();
  DeviceKey sw = w.add_device("switch-24", 100, 10).value();
  const std::size_t rports = w.device(r).ports.size();
  ASSERT_TRUE(std::holds_alternative<LinkKey>(w.connect({r, 0}, {sw, 0}, cable::Straight{})));
  const std::string R = "device \"" + w.device(r).name + "\"";
  const std::string S = "device \"" + w.device(sw).name + "\"";

  struct Case {
    std::string name;
    std::function<void(World&)> damage;
    std::string expected;
  };
  const Case cases[] = {
      {"link end port", [&](World& x) { x.links.get(x.links.keys()[0])->b.port = 999; },
       "link 1 end b names port 999 of " + S + ", which has " + std::to_string(w.device(sw).ports.size()) + " ports"},
      {"link end device", [&](World& x) { x.links.get(x.links.keys()[0])->a.dev = DeviceKey{7, 1}; },
       "link 1 end a names device 7, which does not exist"},
      {"bind port",
       [&](World& x) { x.device(r).l3->ifaces[0].bind = bind::Port{rports}; },
       R + ": interface GigabitEthernet0/0 is bound to port " + std::to_string(rports) +
           ", but the device has " + std::to_string(rports) + " ports"},
      {"bind sub", [&](World& x) { x.device(r).l3->ifaces[0].bind = bind::Sub{5000, 10, false}; },
       R + ": interface GigabitEthernet0/0 is bound to port 5000, but the device has " + std::to_string(rports) +
           " ports"},
      {"dhcp client", [&](World& x) { x.device(r).l3->dhcp_client.iface = 40; },
       R + ": the DHCP client names interface 40, but the device has " +
           std::to_string(w.device(r).l3->ifaces.size()) + " interfaces"},
  };
  for (const Case& c : cases) {
    World bad = w;
    c.damage(bad);
    EXPECT_EQ(open_error(make_zip({{"meta.json", kMeta}, {"world.json", world_text(bad)}})),
              "the file contents are damaged: " + c.expected)
        << c.name;
  }
}

// A saved trace cap beyond what memory holds opens as the most the trace
// keeps, with one warning that names it; the next save writes that number,
// which opens without a word.
TEST(WorkspaceArchive, TraceCapBeyondTheBoundOpensLoweredWithAWarning) {
  World w = World::create();
  (void)w.add_device("pc", 10, 10);
  w.settings.trace_cap = 18446744073709551615u;
  WorkspaceResult<OpenedFile> opened = open_workspace_bytes(encode_ok(w));
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  EXPECT_EQ(opened->world.settings.trace_cap, 200'000u);
  EXPECT_EQ(opened->warning, "\"trace_cap\" asks for 18,446,744,073,709,551,615 trace records, more than "
                             "memory holds; the trace keeps the newest 200,000");
  EXPECT_NE(rec::write_file(opened->world).value().find("\"trace_cap\": 200000"), std::string::npos);
  WorkspaceResult<OpenedFile> again = open_workspace_bytes(encode_ok(opened->world));
  ASSERT_TRUE(again.ok()) << again.error().text();
  EXPECT_EQ(again->world.settings.trace_cap, 200'000u);
  EXPECT_FALSE(again->warning) << *again->warning;
  // At the bound and below, the file's own number stays.
  for (uint64_t cap : {uint64_t{0}, uint64_t{20'000}, uint64_t{200'000}}) {
    w.settings.trace_cap = cap;
    WorkspaceResult<OpenedFile> kept = open_workspace_bytes(encode_ok(w));
    ASSERT_TRUE(kept.ok()) << kept.error().text();
    EXPECT_EQ(kept->world.settings.trace_cap, cap);
    EXPECT_FALSE(kept->warning) << *kept->warning;
  }
}

// A port-channel's members and representative are the last recompute's
// record: a stale one is ignored with a warning, never refused, and kept so
// the file saves back as it was read.
TEST(WorkspaceArchive, StalePortChannelEntriesOpenWithAWarning) {
  World w = World::create();
  DeviceKey s1 = w.add_device("switch-24", 10, 10).value();
  DeviceKey s2 = w.add_device("switch-24", 100, 10).value();
  w.device(s1).name = "S1";
  for (DeviceKey s : {s1, s2}) {
    w.device(s).l2->channels[1] = PortChannel{};
    for (std::size_t p = 0; p < 2; ++p) w.device(s).ports[p].l2.channel = ChannelGroup{1, ChannelMode::On};
  }
  for (std::size_t p = 0; p < 2; ++p)
    ASSERT_TRUE(std::holds_alternative<LinkKey>(w.connect({s1, p}, {s2, p}, cable::Cross{})));
  ASSERT_EQ(w.device(s1).l2->channels.at(1).bundled, (std::vector<std::size_t>{0, 1}));
  ASSERT_EQ(w.device(s1).ports.size(), 27u);
  w.device(s1).l2->channels.at(1).bundled.push_back(99);

  WorkspaceResult<OpenedFile> opened = open_workspace_bytes(encode_ok(w));
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  ASSERT_TRUE(opened->warning.has_value());
  EXPECT_EQ(*opened->warning, "device \"S1\": port-channel 1 names port 99, which does not exist; ignored");
  const DeviceKey k1 = opened->world.devices.keys()[0];
  EXPECT_EQ(channel_aggregated_members(opened->world, k1, 1), (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(channel_representative_port(opened->world, k1, 1), 0u);
  EXPECT_EQ(opened->world.device(k1).l2->channels.at(1).bundled, (std::vector<std::size_t>{0, 1, 99}));

  // Traffic still crosses the channel; the stale member is never used.
  opened->world.advance(5'000'000);

  // Saving keeps the stale entry, and opening that file once more gives the
  // same world as preparing the opened one again (opening moves the power
  // epoch on), so the bytes repeat.
  const std::string saved = encode_ok(opened->world);
  WorkspaceResult<OpenedFile> again = open_workspace_bytes(saved);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->world.device(k1).l2->channels.at(1).bundled, (std::vector<std::size_t>{0, 1, 99}));
  World prepared = opened->world;
  ASSERT_TRUE(prepared.after_load().ok());
  EXPECT_TRUE(encode_ok(again->world) == encode_ok(prepared)) << "the second save differs";

  // A real change of members replaces the record; the stale entry is never
  // looked up on the way.
  World& x = again->world;
  x.disconnect(*x.device(k1).ports[1].link);
  x.advance(1'000'000);
  EXPECT_EQ(x.device(k1).l2->channels.at(1).bundled, (std::vector<std::size_t>{0}));
}

TEST(WorkspaceArchive, CorruptOrOversizedEntries) {
  const std::string bytes = encode_ok(World::create());
  // Flip a byte inside the compressed data of "world.json".
  std::vector<test::ZipEntry> entries = zip_entries(bytes);
  const std::size_t world_local = bytes.find("world.json");
  ASSERT_NE(world_local, std::string::npos);
  std::string corrupt = bytes;
  corrupt[world_local + 10 + 20] ^= 0x55;
  const std::string err = open_error(corrupt);
  EXPECT_EQ(err.rfind("could not read or write the file: ", 0), 0u) << err;

  // Announce an unpacked "world.json" of 300 MiB in both headers.
  std::string huge = bytes;
  const uint32_t size = 300u << 20;
  auto put32 = [&](std::size_t at) {
    for (int i = 0; i < 4; ++i) huge[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  };
  for (std::size_t at = 0; at + 4 <= huge.size(); ++at) {
    const uint32_t sig = test::le32(huge, at);
    if (sig == 0x04034b50u && huge.compare(at + 30, 10, "world.json") == 0) put32(at + 22);
    if (sig == 0x02014b50u && huge.compare(at + 46, 10, "world.json") == 0) put32(at + 24);
  }
  EXPECT_EQ(open_error(huge), "the file contents are damaged: the entry \"world.json\" is larger than 256 MiB");
}

// Archives as libzip writes them (the writer of earlier saves), deflated at
// level 6 or stored, open to the same world as the program's own archive.
TEST(WorkspaceArchive, ArchivesOfOtherWritersOpenToTheSameWorld) {
  for (const World& w : {every_kind_world(), long_notes_world()}) {
    const std::string own = encode_ok(w);
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"meta.json", entry_text(own, "meta.json")},
        {"world.json", entry_text(own, "world.json")},
        {"gui.json", entry_text(own, "gui.json")}};
    WorkspaceResult<DecodedWorkspace> mine = decode_workspace(own);
    ASSERT_TRUE(mine.ok()) << mine.error().text();
    for (const zip_int32_t method : {ZIP_CM_DEFLATE, ZIP_CM_STORE}) {
      WorkspaceResult<DecodedWorkspace> theirs = decode_workspace(make_zip(entries, method, 6));
      ASSERT_TRUE(theirs.ok()) << theirs.error().text();
      expect_saved_parts_equal(theirs->world, mine->world);
      // Saved again, the world gives the program's own bytes.
      EXPECT_EQ(encode_ok(theirs->world), encode_ok(mine->world)) << method;
    }
  }
}

// A deflated entry whose declared size is smaller or larger than what its
// data unpacks to is refused, whichever header says so.
TEST(WorkspaceArchive, DeclaredSizesThatDisagreeWithTheData) {
  const std::string bytes = encode_ok(World::create());
  const uint32_t real = static_cast<uint32_t>(entry_text(bytes, "world.json").size());
  const auto with_size = [&](uint32_t size) {
    std::string out = bytes;
    auto put32 = [&](std::size_t at) {
      for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    for (std::size_t at = 0; at + 4 <= out.size(); ++at) {
      const uint32_t sig = test::le32(out, at);
      if (sig == 0x04034b50u && out.compare(at + 30, 10, "world.json") == 0) put32(at + 22);
      if (sig == 0x02014b50u && out.compare(at + 46, 10, "world.json") == 0) put32(at + 24);
    }
    return out;
  };
  EXPECT_EQ(open_error(with_size(real - 1)),
            "could not read or write the file: the entry \"world.json\" is longer than its declared size");
  EXPECT_EQ(open_error(with_size(real + 1)),
            "could not read or write the file: unexpected end of the entry \"world.json\"");
}

TEST(WorkspaceArchive, ExtraEntriesAndAbsentGuiOpen) {
  const std::string world = world_text(World::create());
  WorkspaceResult<DecodedWorkspace> r =
      decode_workspace(make_zip({{"meta.json", kMeta}, {"world.json", world}, {"notes.txt", "hello"}}));
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r->gui.is_null());
}

TEST(WorkspaceArchive, TemporaryPathNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"network.qmx", "network.qmx.tmp"}, {"lab.final.qmx", "lab.final.qmx.tmp"}, {"notes.txt", "notes.qmx.tmp"},
      {"lab", "lab.qmx.tmp"},             {".qmx", ".qmx.qmx.tmp"},               {"a.b.c", "a.b.qmx.tmp"},
      {"dir.d/lab", "dir.d/lab.qmx.tmp"},
  };
  for (const auto& [target, tmp] : cases) EXPECT_EQ(temp_path_for(target), std::filesystem::path(tmp)) << target;

  // A name that would pass 255 bytes loses the end of its stem, never part
  // of a letter.
  std::string accented;
  for (int i = 0; i < 125; ++i) accented += "\xC3\xA9";
  const std::pair<std::string, std::string> long_cases[] = {
      {std::string(251, 'a') + ".qmx", std::string(247, 'a') + ".qmx.tmp"},
      {std::string(247, 'b') + ".qmx", std::string(247, 'b') + ".qmx.tmp"},
      {accented + ".qmx", accented.substr(0, 246) + ".qmx.tmp"},
  };
  for (const auto& [target, tmp] : long_cases)
    EXPECT_EQ(temp_path_for("dir/" + target), std::filesystem::path("dir/" + tmp)) << target.size();
}

class SaveFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("qmx_ws_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  static std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path dir;
};

TEST_F(SaveFiles, SaveReplacesTheTargetThroughTheTemporaryFile) {
  const std::filesystem::path target = dir / "network.qmx";
  World w = World::create();
  ASSERT_TRUE(save_workspace(target, w, nullptr, std::nullopt, kNow).ok());
  (void)w.add_device("pc", 1, 1);
  ASSERT_TRUE(save_workspace(target, w, nullptr, kCreated, kNow).ok());
  EXPECT_FALSE(std::filesystem::exists(dir / "network.qmx.tmp"));
  EXPECT_EQ(slurp(target), encode_ok(w));
  WorkspaceResult<DecodedWorkspace> back = load_workspace(target);
  ASSERT_TRUE(back.ok()) << back.error().text();
  EXPECT_EQ(back->world.devices.size(), 1u);

  const std::string missing = (dir / "nope.qmx").string();
  EXPECT_EQ(load_workspace(dir / "nope.qmx").error().text(),
            "could not read or write the file: " + missing + ": No such file or directory");
}

// Whatever stands at the first temporary name is left alone: the save
// takes another name beside it.
TEST_F(SaveFiles, SomethingAtTheTemporaryNameIsPassedOver) {
  const std::filesystem::path target = dir / "network.qmx";
  ASSERT_TRUE(save_workspace(target, World::create(), nullptr, std::nullopt, kNow).ok());
  World w = World::create();
  (void)w.add_device("pc", 1, 1);

  std::filesystem::create_directories(dir / "network.qmx.tmp" / "inside");
  ASSERT_TRUE(save_workspace(target, w, nullptr, std::nullopt, kNow).ok());
  EXPECT_EQ(slurp(target), encode_ok(w, nullptr, std::nullopt));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "network.qmx.tmp" / "inside"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
}

}  // namespace
}  // namespace qmx
