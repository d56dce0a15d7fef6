// Damaged workspace files, each made here from a small saved lab: every one
// is either refused with one readable line, or opens into a world that runs,
// saves and opens again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "record/record.h"
#include "sim/kernel/world.h"
#include "workspace/archive.h"
#include "workspace/lab_fixture.h"
#include "workspace/workspace_file.h"
#include "workspace/workspace_fixture.h"

namespace qmx {
namespace {

using nlohmann::json;

// The meta entry of every damaged lab here.
const std::string kDamagedMeta = R"({"format_version": 1, "app_version": "1.2.0", "created": 5, "modified": 6})";
constexpr uint64_t kTenSeconds = 10'000'000;
constexpr uint64_t kEndOfTime = std::numeric_limits<uint64_t>::max();
// Where simulated time ends, and how far from 0 a position may lie.
constexpr uint64_t kLastMicrosecond = uint64_t{1} << 62;
constexpr float kFarthest = 100000;
// The farthest word position a saved generator may stand at.
constexpr uint64_t kLastWord = uint64_t{1} << 63;

// The world's saved form as a tree to damage; devices by slot.
json tree_of(const World& w) { return rec::write_value(w).value(); }
json& device_at(json& tree, DeviceKey key) { return tree["devices"][key.idx]["value"]; }

std::string archive(const json& world, const std::string& gui = "null") {
  return test::make_zip(
      {{"meta.json", kDamagedMeta}, {"world.json", rec::print_tree(world).value()}, {"gui.json", gui}});
}

std::string open_error(const std::string& bytes) {
  WorkspaceResult<OpenedFile> r = open_workspace_bytes(bytes);
  return r.ok() ? std::string("(opened)") : r.error().text();
}

std::string damaged(const std::string& detail) { return "the file contents are damaged: " + detail; }

// What a learner does with a file that opened: run it, save it, open the
// save. The second open must give the world that preparing the first one
// again gives (opening moves every device's power epoch on).
void run_save_reopen(OpenedFile& opened) {
  const AdvanceResult ran = opened.world.advance(kTenSeconds, 2'000'000);
  ASSERT_TRUE(ran.finished) << "ten seconds did not pass within two million events";
  WorkspaceResult<std::string> saved =
      encode_workspace(opened.world, write_extras(opened.extras).value(), opened.meta.created, 7);
  ASSERT_TRUE(saved.ok()) << saved.error().text();
  WorkspaceResult<OpenedFile> again = open_workspace_bytes(saved.value());
  ASSERT_TRUE(again.ok()) << again.error().text();
  World prepared = opened.world;
  ASSERT_TRUE(prepared.after_load().ok());
  EXPECT_EQ(rec::write_file(again->world).value(), rec::write_file(prepared).value());
  EXPECT_EQ(again->extras, opened.extras);
}

// One damage done to the saved lab, and the refusal it must get.
struct Refusal {
  const char* name;
  std::function<void(json&)> damage;
  std::string expected;
};

void expect_refused(const World& w, const std::vector<Refusal>& cases) {
  for (const Refusal& c : cases) {
    json tree = tree_of(w);
    c.damage(tree);
    EXPECT_EQ(open_error(archive(tree)), damaged(c.expected)) << c.name;
  }
}

struct Lab : test::TwoPcs {
  std::string sw_name = w.device(sw).name;
  std::string pc0_name = w.device(pc0).name;
  LinkKey first_link = w.links.keys()[0];
};

// A position beyond what a float holds opens as an infinity, which used to
// make every later save fail; such positions now come into the range edits
// allow (the nearer end, NaN to 0), a null reads as NaN, and the lab saves.
TEST(DamagedFiles, HugeAndNonFinitePositionsOpenInRangeAndSave) {
  Lab lab;
  json tree = tree_of(lab.w);
  device_at(tree, lab.sw)["canvas"]["x"] = 1e39;
  device_at(tree, lab.pc0)["canvas"]["y"] = nullptr;
  device_at(tree, lab.pc1)["canvas"]["x"] = -999999999.0;
  device_at(tree, lab.pc1)["phys_pos"] = json{{"x", 999999999.0}, {"y", -1e39}};
  tree["places"][0]["pos"]["x"] = 340282366920938463463374607431768211456.0;  // 2^128
  tree["places"][1]["size"]["y"] = nullptr;

  WorkspaceResult<OpenedFile> opened = open_workspace_bytes(archive(tree));
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  const World& w = opened->world;
  EXPECT_EQ(w.device(lab.sw).canvas, (CanvasPos{100000, lab.w.device(lab.sw).canvas.y}));
  EXPECT_EQ(w.device(lab.pc0).canvas.y, 0.0f);
  EXPECT_EQ(w.device(lab.pc1).canvas.x, -100000.0f);
  EXPECT_EQ(w.device(lab.pc1).phys_pos, (Point{100000, -100000}));
  EXPECT_EQ(w.places[0].pos.x, 100000.0f);
  EXPECT_EQ(w.places[1].size.y, 0.0f);
  // The far PC's cable is too long for copper now, and nothing else follows.
  EXPECT_FALSE(w.port_link_up(lab.pc1, *w.device(lab.pc1).first_network_port()));
  run_save_reopen(opened.value());
}

// The largest and the smallest positions edits allow: a cabled switch at the
// canvas's and the physical view's far corners runs, saves and opens again.
TEST(DamagedFiles, CabledDevicesAtTheEndsOfTheRangeRun) {
  for (float at : {kFarthest, -kFarthest}) {
    Lab lab;
    for (DeviceKey k : {lab.sw, lab.pc0, lab.pc1}) {
      lab.w.device(k).canvas = {at, -at};
      lab.w.device(k).phys_pos = Point{at, at};
    }
    lab.w.places[0].pos = {at, -at};
    lab.w.places[0].size = {kFarthest, kFarthest};
    lab.w.update_links();
    WorkspaceResult<OpenedFile> opened = open_workspace_bytes(archive(tree_of(lab.w)));
    ASSERT_TRUE(opened.ok()) << opened.error().text();
    const World& w = opened->world;
    EXPECT_EQ(w.device(lab.sw).canvas, (CanvasPos{at, -at}));
    EXPECT_TRUE(std::isfinite(w.link_length(*w.links.get(lab.first_link))));
    run_save_reopen(opened.value());
  }
}

// A GUI value nested as deep as the reader allows used to be kept and
// written back one level deeper, so the save itself could not be opened.
TEST(DamagedFiles, OverDeepGuiValueIsDroppedAndTheSaveOpens) {
  Lab lab;
  // "gui.json" 128 deep: its object, the notes' object and 126 arrays.
  const std::string deep = "{\"x\": " + std::string(126, '[') + std::string(126, ']') + "}";
  WorkspaceResult<OpenedFile> opened =
      open_workspace_bytes(archive(tree_of(lab.w), "{\"notes\": " + deep + "}"));
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  ASSERT_TRUE(opened->warning);
  EXPECT_TRUE(
      opened->warning->starts_with("the notes, drawings, scenario PDUs and activity could not be read"))
      << *opened->warning;
  EXPECT_EQ(opened->extras, Extras{});
  run_save_reopen(opened.value());
}

// Cabling that disagrees with itself used to open and then spin the
// switching engine for good on the first frame; each way it can disagree is
// refused, naming the port and the link.
TEST(DamagedFiles, CablingThatDisagreesWithItselfIsRefused) {
  Lab lab;
  const std::string S = "\"" + lab.sw_name + "\"";
  const std::string P = "\"" + lab.pc0_name + "\"";
  const json first = {{"idx", lab.first_link.idx}, {"version", lab.first_link.version}};
  const std::size_t pc_port = *lab.w.device(lab.pc0).first_network_port();
  const std::string at_pc = "port " + std::to_string(pc_port) + " of device " + P;
  expect_refused(lab.w,
                 {
                     {"every cabled switch port names link 1",
                      [&](json& t) {
                        for (int p : {0, 1}) device_at(t, lab.sw)["ports"][p]["link"] = first;
                      },
                      "port 1 of device " + S + " names link 1, which does not end there"},
                     {"a port names a link that does not exist",
                      [&](json& t) {
                        device_at(t, lab.sw)["ports"][5]["link"] = {{"idx", 7}, {"version", 1}};
                      },
                      "port 5 of device " + S + " names link 7, which does not exist"},
                     {"a port names the null link",
                      [&](json& t) {
                        device_at(t, lab.sw)["ports"][5]["link"] = {{"idx", 4294967295u}, {"version", 1}};
                      },
                      "port 5 of device " + S + " names link 4294967295, which does not exist"},
                     {"a link's port has no link",
                      [&](json& t) { device_at(t, lab.pc0)["ports"][pc_port]["link"] = nullptr; },
                      "link 1 end a names " + at_pc + ", which has no link"},
                     {"two links on one port",
                      [&](json& t) {
                        json second = t["links"][1];
                        second["value"]["b"]["port"] = 9;
                        t["links"].push_back(second);
                      },
                      "link 3 end a names " + at_pc + ", which names link 1"},
                     {"a link with one port at both ends",
                      [&](json& t) {
                        t["links"][1]["value"]["b"] = t["links"][1]["value"]["a"];
                        device_at(t, lab.sw)["ports"][0]["link"] = nullptr;
                      },
                      "link 1 end b names " + at_pc + ", as end a does"},
                 });
}

// A clock at the end of the 64-bit range used to open and then never get
// through its first second, the timers wrapping round to the past.
TEST(DamagedFiles, ClockTooLateForTheTimersIsRefused) {
  Lab lab;
  for (uint64_t clock : {kEndOfTime, kEndOfTime - kTenSeconds, kLastMicrosecond + 1}) {
    json tree = tree_of(lab.w);
    tree["clock"] = clock;
    EXPECT_EQ(
        open_error(archive(tree)),
        damaged("the world's clock " + std::to_string(clock) +
                " µs is too late for its timers to run (simulated time ends at 4611686018427387904 µs)"));
  }
  json latest = tree_of(lab.w);
  latest["clock"] = kLastMicrosecond;
  WorkspaceResult<OpenedFile> opened = open_workspace_bytes(archive(latest));
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  run_save_reopen(opened.value());

  // At the end of simulated time nothing wraps: events that would fall due
  // past it are dropped, the clock stops there, and the lab still saves as a
  // file that opens.
  World end = lab.w;
  end.clock = kLastMicrosecond - kTenSeconds / 2;
  ASSERT_TRUE(end.after_load().ok());
  const AdvanceResult ran = end.advance(kTenSeconds, 1'000'000);
  EXPECT_TRUE(ran.finished);
  EXPECT_EQ(ran.clock, kLastMicrosecond);
  EXPECT_TRUE(end.events.empty());
  WorkspaceResult<OpenedFile> reopened = open_workspace_bytes(encode_workspace(end, nullptr, 5, 7).value());
  ASSERT_TRUE(reopened.ok()) << reopened.error().text();
  EXPECT_EQ(reopened->world.clock, kLastMicrosecond);
}

// A generator at the end of the 64-bit range used to open, draw past what a
// file can hold, and save a lab that no longer opened. A position beyond
// 2^63 is refused; one at it opens and saves as it was read, and draws from
// it start the stream over, so the lab runs, saves and opens again.
TEST(DamagedFiles, GeneratorTooFarOnIsRefused) {
  Lab lab;
  for (uint64_t pos : {kEndOfTime, kEndOfTime - 8, kLastWord + 1}) {
    json tree = tree_of(lab.w);
    tree["rng"]["word_pos"] = pos;
    EXPECT_EQ(open_error(archive(tree)),
              damaged("the world's random generator word position " + std::to_string(pos) +
                      " is too far on for its draws to be saved (word positions end at 9223372036854775808)"));
  }
  json latest = tree_of(lab.w);
  latest["rng"]["word_pos"] = kLastWord;
  WorkspaceResult<OpenedFile> opened = open_workspace_bytes(archive(latest));
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  EXPECT_EQ(opened->world.rng.word_pos(), U128{kLastWord});
  WorkspaceResult<OpenedFile> unchanged =
      open_workspace_bytes(encode_workspace(opened->world, nullptr, 5, 7).value());
  ASSERT_TRUE(unchanged.ok()) << unchanged.error().text();
  EXPECT_EQ(unchanged->world.rng.word_pos(), U128{kLastWord});
  // Draws from the limit on (a ping's identifiers, a DHCP client's
  // transaction) start the stream over, and the save opens.
  for (int i = 0; i < 5; ++i) (void)opened->world.rand_u32();
  EXPECT_EQ(opened->world.rng.word_pos(), U128{5});
  run_save_reopen(opened.value());
}

// A port-channel naming thousands of ports that do not exist used to give
// one warning per port, all joined into a status line of 760,000
// characters. Each channel's warning names its first few ports and counts
// the rest, and the line names the first few warnings and counts the rest.
TEST(DamagedFiles, LongListsOfMissingPortsMakeAShortWarning) {
  Lab lab;
  std::map<uint16_t, PortChannel>& channels = lab.w.device(lab.sw).l2->channels;
  PortChannel& long_list = channels[1];
  for (std::size_t port = 0; port < 5000; ++port) long_list.bundled.push_back(5099 - port);
  long_list.rep = 5000;
  for (uint16_t number = 2; number <= 6; ++number) channels[number].rep = 99;
  channels[3].bundled = {40, 30};

  WorkspaceResult<OpenedFile> opened = open_workspace_bytes(archive(tree_of(lab.w)));
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  ASSERT_TRUE(opened->warning);
  const std::string S = "device \"" + lab.sw_name + "\": port-channel ";
  EXPECT_EQ(*opened->warning, S + "1 names ports 100, 101, 102, and 4,997 more, which do not exist; ignored; " + S +
                                  "2 names port 99, which does not exist; ignored; " + S +
                                  "3 names ports 30, 40, 99, which do not exist; ignored; and 3 more");
  EXPECT_LT(opened->warning->size(), 300u);
  // The stale entries are kept as they were read.
  EXPECT_EQ(opened->world.device(lab.sw).l2->channels.at(1).bundled.size(), 5000u);
  run_save_reopen(opened.value());
}

// An archive that holds "world.json" twice used to be refused in the zip
// library's words ("File already exists"); the refusal says what is wrong.
TEST(DamagedFiles, ArchiveHoldingAnEntryTwiceIsRefused) {
  Lab lab;
  const std::string world = rec::print_tree(tree_of(lab.w)).value();
  // libzip writes no name twice: the second entry is renamed afterwards, in
  // its local header and in the central directory alike.
  for (const char* twice : {"world.json", "meta.json"}) {
    std::string other = twice;
    other.back() = '_';
    std::string bytes = test::make_zip(
        {{"meta.json", kDamagedMeta}, {"world.json", world}, {other, twice == std::string("meta.json") ? kDamagedMeta : world}});
    for (std::size_t at = bytes.find(other); at != std::string::npos; at = bytes.find(other, at))
      bytes.replace(at, other.size(), twice);
    EXPECT_EQ(open_error(bytes), std::string("the file is not a valid archive: it holds ") + twice + " twice");
  }
}

// What an open gives: its refusal, or the warning of a file that opened
// ("(opened)" when there is none).
std::string open_outcome(const std::string& bytes) {
  WorkspaceResult<OpenedFile> r = open_workspace_bytes(bytes);
  if (!r.ok()) return r.error().text();
  return r->warning ? "(opened) " + *r->warning : std::string("(opened)");
}

// A NUL byte after an entry's value used to end the entry there, so that the
// junk after it opened without a word, and a NUL between two tokens was read
// as the entry ending early. It is a stray byte like any other: the file
// fares as it does with "@" in the NUL's place.
TEST(DamagedFiles, ANulByteIsReadAsAnyOtherStrayByte) {
  Lab lab;
  const std::string world = rec::write_file(lab.w).value();
  const std::string gui = print_extras(Extras{}).value();
  const std::string meta = rec::write_file(Meta{1, "1.2.0", 5, 6}).value();
  // Each entry with `damage` done to it, the others as saved.
  auto lab_with = [&](const std::string& entry, const std::function<std::string(std::string)>& damage) {
    return test::make_zip({{"meta.json", entry == "meta.json" ? damage(meta) : meta},
                           {"world.json", entry == "world.json" ? damage(world) : world},
                           {"gui.json", entry == "gui.json" ? damage(gui) : gui}});
  };
  auto trailing = [](char stray) {
    return [stray](std::string t) { return t + stray + "garbage"; };
  };
  // Between the first member and the second.
  auto between = [](char stray) {
    return [stray](std::string t) { return t.insert(t.find(",\n") + 1, 1, stray); };
  };
  for (const std::string entry : {"meta.json", "world.json", "gui.json"}) {
    const std::string after_nul = open_outcome(lab_with(entry, trailing('\0')));
    EXPECT_EQ(after_nul, open_outcome(lab_with(entry, trailing('@')))) << entry;
    EXPECT_NE(after_nul.find("trailing characters at line "), std::string::npos) << entry << ": " << after_nul;
    const std::string nul_between = open_outcome(lab_with(entry, between('\0')));
    EXPECT_EQ(nul_between, open_outcome(lab_with(entry, between('@')))) << entry;
    EXPECT_NE(nul_between.find("key must be a string at line "), std::string::npos) << entry << ": " << nul_between;
  }
  EXPECT_EQ(open_outcome(lab_with("meta.json", between('\0'))), damaged("key must be a string at line 2 column 23"));
  EXPECT_EQ(open_outcome(lab_with("world.json", trailing('\0'))),
            damaged("trailing characters at line " + std::to_string(std::count(world.begin(), world.end(), '\n') + 1) +
                    " column 2"));
}

// A size field of all ones stands, in the zip format, for a ZIP64 field that
// holds the real size. An entry that has none was refused in the zip
// library's words, "No such file"; the refusal says which entry and field.
TEST(DamagedFiles, ASizeOfAllOnesWithoutAZip64FieldIsNamed) {
  Lab lab;
  const std::string good = test::make_zip(
      {{"meta.json", kDamagedMeta}, {"world.json", rec::write_file(lab.w).value()}, {"gui.json", "null"}});
  // The offsets of the fields in the central directory's and the local
  // header of "world.json".
  const std::size_t central = good.rfind(std::string("PK\x01\x02", 4), good.rfind("world.json"));
  const std::size_t local = good.find("world.json") - 30;
  ASSERT_EQ(good.compare(local, 4, std::string("PK\x03\x04", 4)), 0);
  struct Case {
    const char* name;
    std::size_t at;
    const char* field;
  } cases[] = {
      {"the central directory's size", central + 24, "its size"},
      {"the central directory's compressed size", central + 20, "its compressed size"},
      {"the local header's size", local + 22, "its size"},
      {"the local header's compressed size", local + 18, "its compressed size"},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    bytes.replace(c.at, 4, "\xFF\xFF\xFF\xFF");
    EXPECT_EQ(open_error(bytes), std::string("the file is not a valid archive: the entry \"world.json\" declares ") +
                                     c.field + " as 0xFFFFFFFF, which stands for a ZIP64 field that the entry does "
                                               "not have")
        << c.name;
  }
}

enum class Routing { Ospf, Rip };

// A router running OSPF or RIP whose first interface the file repeats
// `extra` times, cabled to a PC.
std::string router_with_copied_interfaces(std::size_t extra, Routing routing) {
  World w = World::create(kWorldSeed);
  const DeviceKey r = test::lab_device(w, "router-2g", 0);
  const DeviceKey pc = test::lab_device(w, "pc", 100);
  w.device(r).ports[0].admin_up = true;
  test::set_address(w, r, 0, "10.0.0.1/24");
  test::set_address(w, pc, 0, "10.0.0.2/24");
  test::cable(w, r, 0, pc, *w.device(pc).first_network_port());
  IpStack& ip = *w.device(r).l3;
  ip.ip_routing = true;
  if (routing == Routing::Ospf) {
    ip.ospf.emplace();
    ip.ospf->pid = 1;
    ip.ospf->networks.emplace_back(Ipv4Addr{}, Ipv4Addr{0xFFFF'FFFFu}, 0);
  } else {
    ip.rip.emplace();
    ip.rip->version = 2;
    ip.rip->networks.push_back(Ipv4Addr::parse("10.0.0.0").value());
  }
  json tree = tree_of(w);
  json& ifaces = device_at(tree, r)["l3"]["ifaces"];
  for (std::size_t i = 0; i < extra; ++i) ifaces.push_back(ifaces[0]);
  return archive(tree);
}

// Seconds to open a file and run its first simulated second, the best of
// three tries, so that a busy machine disturbs the figure less.
double open_and_run_seconds(const std::string& bytes) {
  double best = 1e9;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const auto start = std::chrono::steady_clock::now();
    WorkspaceResult<OpenedFile> opened = open_workspace_bytes(bytes);
    EXPECT_TRUE(opened.ok()) << opened.error().text();
    if (!opened.ok()) return best;
    EXPECT_TRUE(opened->world.advance(1'000'000, 10'000'000).finished);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// OSPF used to rebuild its LSAs and run SPF once for each interface whose
// election changed, and every interface's does in the first second; RIP
// gathered every interface's network and the route table again for each
// interface's update. 5,000 interfaces took 25 to 40 times as long as 1,000.
// The time now grows with the interfaces, checked as a ratio, which a loaded
// machine upsets less than a bound in seconds.
TEST(DamagedFiles, ThousandsOfInterfacesOpenAndRunInTimeProportionalToThem) {
  for (Routing routing : {Routing::Ospf, Routing::Rip}) {
    const char* name = routing == Routing::Ospf ? "OSPF" : "RIP";
    const double thousand = open_and_run_seconds(router_with_copied_interfaces(1000, routing));
    const double five_thousand = open_and_run_seconds(router_with_copied_interfaces(5000, routing));
    std::printf("%s: 1,000 interfaces %.3f s, 5,000 interfaces %.3f s\n", name, thousand, five_thousand);
    EXPECT_LT(five_thousand, 12 * thousand + 0.05) << name;
  }
}

// A device that contradicts its model would be run as something it is not.
TEST(DamagedFiles, DeviceThatContradictsItsModelIsRefused) {
  Lab lab;
  const std::string& S = lab.sw_name;
  const std::string& P = lab.pc0_name;
  expect_refused(
      lab.w,
      {
          {"a Switch of model pc", [&](json& t) { device_at(t, lab.pc0)["kind"] = "Switch"; },
           "The device " + P + " is of kind Switch, but its model \"pc\" is of kind Pc."},
          {"a switch without its switching part", [&](json& t) { device_at(t, lab.sw)["l2"] = nullptr; },
           "The device " + S + " is of kind Switch but has no switching part."},
          {"a PC with a switching part",
           [&](json& t) { device_at(t, lab.pc0)["l2"] = device_at(t, lab.sw)["l2"]; },
           "The device " + P + " is of kind Pc but has a switching part."},
          {"an unknown module", [&](json& t) { device_at(t, lab.pc0)["modules"][0] = "warp-9"; },
           "The device " + P + " holds the unknown module \"warp-9\" in slot 0."},
          {"an unknown model", [&](json& t) { device_at(t, lab.sw)["model"] = "switch-2x"; },
           "The device " + S + " uses the unknown model \"switch-2x\"."},
      });
}

// What a file holds is shown escaped and cut short, so that a refusal stays
// one readable line however the file was damaged.
TEST(DamagedFiles, ErrorTextsShowTheDamageEscapedAndCut) {
  Lab lab;
  const std::string raw = std::string("R\0\x1b[2J", 6) + std::string(5000, '\n');
  const std::string shown = "R\\0\\u{1b}[2J" + [] {
    std::string n;
    for (int i = 0; i < 54; ++i) n += "\\n";
    return n;
  }() + "…";
  json unknown_model = tree_of(lab.w);
  device_at(unknown_model, lab.sw)["name"] = raw;
  device_at(unknown_model, lab.sw)["model"] = raw;
  json bad_duplex = tree_of(lab.w);
  device_at(bad_duplex, lab.sw)["ports"][0]["duplex"] = raw;
  json bad_cabling = tree_of(lab.w);
  device_at(bad_cabling, lab.sw)["name"] = raw;
  device_at(bad_cabling, lab.sw)["ports"][5]["link"] = {{"idx", 9}, {"version", 1}};
  const std::pair<json, std::string> cases[] = {
      {unknown_model, "The device " + shown + " uses the unknown model \"" + shown + "\"."},
      {bad_duplex, "unknown variant `" + shown + "`, expected one of `Auto`, `Full`, `Half`"},
      {bad_cabling, "port 5 of device \"" + shown + "\" names link 9, which does not exist"},
  };
  for (const auto& [tree, expected] : cases) {
    const std::string text = open_error(archive(tree));
    EXPECT_EQ(text, damaged(expected));
    EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20; })) << text;
  }
}

}  // namespace
}  // namespace qmx
