// Files at the edges of what a workspace may hold: every file the program
// saves opens again, a file past a bound is refused before it is read, and
// no open or save takes more than a gigabyte. Each case runs in a child
// process of its own, which measures every step from its own start.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "record/record.h"
#include "sim/devices/device_defaults.h"
#include "sim/kernel/world.h"
#include "workspace/archive.h"
#include "workspace/lab_fixture.h"
#include "workspace/measured_open.h"
#include "workspace/replace_file.h"
#include "workspace/workspace_file.h"
#include "workspace/workspace_fixture.h"

namespace qmx {
namespace large_files {
namespace {

namespace fs = std::filesystem;
using test::kMeasured;
using test::StepCost;
using test::Steps;

const std::string kMeta = R"({"format_version": 1, "app_version": "1.2.0", "created": 5, "modified": 6})";
constexpr uint64_t kGigabyteKb = 1'000'000'000 / 1024;

// A folder of its own for the files of one test, removed at the end.
struct TempDir {
  fs::path path;
  explicit TempDir(const char* name) : path(fs::temp_directory_path() / (std::string("qmx-large-") + name)) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

std::string file_bytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void print_step(const char* what, const StepCost& s) {
  std::printf("%s: %s, peak resident +%.1f MB, %.2f s%s%s\n", what, s.ok ? "done" : "refused",
              s.peak_kb / 1024.0, s.seconds, s.ok ? "" : ": ", s.error);
}

// Opens the file at `path`; the step's count is the shapes it opened with.
std::string open_step(const fs::path& path, uint64_t& shapes, std::string* warning = nullptr) {
  WorkspaceResult<OpenedFile> opened = open_workspace_file(path);
  if (!opened) return opened.error().text();
  shapes = opened->extras.shapes.size();
  if (warning && opened->warning) *warning = *opened->warning;
  return {};
}

// An archive of stored (not deflated) entries written straight to `path`:
// each entry's head followed by spaces up to `size` bytes, so that a file
// of hundreds of megabytes is made without holding it.
struct StoredEntry {
  std::string name, head;
  std::size_t size;
};

void write_stored_zip(const fs::path& path, const std::vector<StoredEntry>& entries) {
  std::ofstream f(path, std::ios::binary);
  std::string central;
  uint64_t offset = 0;
  const std::string spaces(1 << 20, ' ');
  auto put16 = [](std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  auto put32 = [&](std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
  };
  for (const StoredEntry& e : entries) {
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(e.head.data()), static_cast<uInt>(e.head.size()));
    for (std::size_t left = e.size - e.head.size(); left;) {
      const std::size_t n = std::min(left, spaces.size());
      crc = crc32(crc, reinterpret_cast<const Bytef*>(spaces.data()), static_cast<uInt>(n));
      left -= n;
    }
    auto common = [&](std::string& out) {
      put16(out, 10);  // version needed
      put16(out, 0);   // flags
      put16(out, 0);   // stored
      put16(out, 0);
      put16(out, 0x21);
      put32(out, static_cast<uint32_t>(crc));
      put32(out, static_cast<uint32_t>(e.size));
      put32(out, static_cast<uint32_t>(e.size));
      put16(out, static_cast<uint32_t>(e.name.size()));
      put16(out, 0);
    };
    std::string local;
    put32(local, 0x04034b50);
    common(local);
    local += e.name;
    f.write(local.data(), static_cast<std::streamsize>(local.size()));
    f.write(e.head.data(), static_cast<std::streamsize>(e.head.size()));
    for (std::size_t left = e.size - e.head.size(); left;) {
      const std::size_t n = std::min(left, spaces.size());
      f.write(spaces.data(), static_cast<std::streamsize>(n));
      left -= n;
    }
    put32(central, 0x02014b50);
    put16(central, 20);
    common(central);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, static_cast<uint32_t>(offset));
    central += e.name;
    offset += local.size() + e.size;
  }
  std::string end;
  put32(end, 0x06054b50);
  put16(end, 0);
  put16(end, 0);
  put16(end, static_cast<uint32_t>(entries.size()));
  put16(end, static_cast<uint32_t>(entries.size()));
  put32(end, static_cast<uint32_t>(central.size()));
  put32(end, static_cast<uint32_t>(offset));
  put16(end, 0);
  f.write(central.data(), static_cast<std::streamsize>(central.size()));
  f.write(end.data(), static_cast<std::streamsize>(end.size()));
}

// `count` rectangles in the old "rects" form, which opening turns into
// shapes of seventeen values each.
std::string old_rects_gui(std::size_t count) {
  std::string out = "{\"rects\": [";
  out.reserve(count * 40);
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += ",";
    out += "{\"min\": [0, 0], \"max\": [10, 10]}";
  }
  return out + "]}";
}

// A file of 300,000 rectangles in the old form is some 28 KB; its save
// writes them as shapes, more values than gui.json used to be allowed, and
// the saved file must open again with every one of them.
TEST(LargeFiles, OldRectanglesOpenSaveAndOpenAgain) {
  TempDir dir("rects");
  test::TwoPcs lab;
  const fs::path original = dir.path / "rects.qmx";
  write_bytes(original, test::make_zip({{"meta.json", kMeta},
                                        {"world.json", rec::write_file(lab.w).value()},
                                        {"gui.json", old_rects_gui(300'000)}}));
  EXPECT_LT(fs::file_size(original), 50'000u);
  const fs::path saved = dir.path / "saved.qmx";
  const test::StepsCost cost = test::measure_steps([&](Steps& steps) {
    std::optional<OpenedFile> held;
    if (!steps.step([&](uint64_t& shapes) -> std::string {
          WorkspaceResult<OpenedFile> opened = open_workspace_file(original);
          if (!opened) return opened.error().text();
          shapes = opened->extras.shapes.size();
          held.emplace(std::move(opened.value()));
          return {};
        }))
      return;
    if (!steps.step([&](uint64_t& bytes) -> std::string {
          WorkspaceStatus st = save_workspace_file(saved, held->world, held->extras, held->meta.created, 7);
          if (!st) return st.error().text();
          bytes = fs::file_size(saved);
          return {};
        }))
      return;
    held.reset();
    (void)steps.step([&](uint64_t& shapes) { return open_step(saved, shapes); });
  });
  ASSERT_TRUE(cost.measured) << "the child process did not report";
  const char* names[] = {"300000 old rectangles: open", "save", "open the saved file"};
  for (int i = 0; i < 3; ++i) {
    const StepCost& s = cost.steps[i];
    ASSERT_TRUE(s.done) << names[i];
    print_step(names[i], s);
    EXPECT_TRUE(s.ok) << names[i] << ": " << s.error;
    if (kMeasured) {
      EXPECT_LT(s.peak_kb, kGigabyteKb) << names[i];
    }
  }
  EXPECT_EQ(cost.steps[0].count, 300'000u);
  EXPECT_EQ(cost.steps[2].count, 300'000u);
}

// `switches` 24-port switches on a grid: one placed from the palette, the
// others pasted from it, as a learner copies a device.
World switch_lab(std::size_t switches) {
  World w = World::create(kWorldSeed);
  const Device first = w.device(w.add_device("switch-24", 0, 0).value());
  for (std::size_t i = 1; i < switches; ++i) {
    Device d = first;
    d.name = "Switch" + std::to_string(i);
    d.serial = w.next_serial++;
    d.base_mac = base_mac_for_serial(d.serial);
    d.canvas = CanvasPos{static_cast<float>(i % 100) * 80, static_cast<float>(i / 100) * 80};
    (void)w.insert_device(std::move(d));
  }
  return w;
}

// The values of a tree as its readers count them: the root, every element
// and every member's value.
std::size_t values_of(const nlohmann::json& v) {
  std::size_t n = 1;
  if (v.is_structured())
    for (const nlohmann::json& e : v) n += values_of(e);
  return n;
}

// An activity of exactly as many values as a workspace keeps: a smaller lab
// of the same switches as its starting network, and a list under a key of
// its own to make up the rest.
nlohmann::json full_activity(const World& lab) {
  const std::size_t per_switch = values_of(rec::write_value(lab).value()) / lab.devices.size() + 1;
  nlohmann::json activity = {{"title", "A full activity"},
                             {"instructions", "Keep every switch."},
                             {"items", nlohmann::json::array()},
                             {"initial", rec::write_value(switch_lab(rec::kMaxKeptValues / per_switch - 20)).value()}};
  const std::size_t held = values_of(activity);
  EXPECT_LT(held + 1, rec::kMaxKeptValues);
  activity["filler"] = nlohmann::json::array();
  for (std::size_t n = held + 1; n < rec::kMaxKeptValues; ++n) activity["filler"].push_back(0);
  EXPECT_EQ(values_of(activity), rec::kMaxKeptValues);
  return activity;
}

// The world's text with its indentation taken out: every line feed and the
// spaces after it (a text holds no line feed of its own, only "\n").
std::string compact(const std::string& text) {
  std::string out;
  out.reserve(text.size() / 2);
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '\n') {
      out.push_back(text[k]);
      continue;
    }
    while (k + 1 < text.size() && text[k + 1] == ' ') ++k;
  }
  return out;
}

// A lab as large as a workspace holds, saved by the program itself with an
// activity of as many values as are kept, opens and saves again within a
// gigabyte of the whole process, the opened network and its activity held
// throughout; it used to save at 1.3 GB. A lab too large for its file says
// so within a gigabyte too.
TEST(LargeFiles, TheLargestLabsOpenAndSaveWithinAGigabyte) {
  if (!kMeasured) GTEST_SKIP() << "measures the memory of a Release build";
  TempDir dir("largest");
  const fs::path file = dir.path / "lab.qmx";
  const fs::path saved = dir.path / "saved.qmx";
  const test::StepsCost made = test::measure_steps([&](Steps& steps) {
    (void)steps.step([&](uint64_t& bytes) -> std::string {
      const World lab = switch_lab(2'800);
      Extras extras;
      extras.activity = full_activity(lab);
      WorkspaceStatus st = save_workspace_file(file, lab, extras, 5, 6);
      if (!st) return st.error().text();
      bytes = fs::file_size(file);
      return {};
    });
  });
  ASSERT_TRUE(made.measured && made.steps[0].ok) << made.steps[0].error;
  std::printf("2800 switches and a full activity, a file of %.1f MB\n", made.steps[0].count / 1e6);

  const test::StepsCost cost = test::measure_steps([&](Steps& steps) {
    std::optional<OpenedFile> held;
    if (!steps.step([&](uint64_t& devices) -> std::string {
          WorkspaceResult<OpenedFile> opened = open_workspace_file(file);
          if (!opened) return opened.error().text();
          devices = opened->world.devices.size();
          held.emplace(std::move(opened.value()));
          return {};
        }))
      return;
    if (!steps.step([&](uint64_t&) -> std::string {
          WorkspaceStatus st = save_workspace_file(saved, held->world, held->extras, held->meta.created, 7);
          return st ? std::string() : st.error().text();
        }))
      return;
    held.reset();
    (void)steps.step([&](uint64_t& devices) -> std::string {
      WorkspaceResult<OpenedFile> opened = open_workspace_file(saved);
      if (!opened) return opened.error().text();
      devices = opened->world.devices.size();
      return opened->extras.activity ? std::string() : "the activity was lost";
    });
  });
  ASSERT_TRUE(cost.measured) << "the child process did not report";
  const char* names[] = {"open", "save with the lab open", "open the saved file"};
  for (int i = 0; i < 3; ++i) {
    const StepCost& s = cost.steps[i];
    ASSERT_TRUE(s.done) << names[i];
    print_step(names[i], s);
    std::printf("  the process at most %.1f MB\n", (s.hwm_kb - cost.start_kb) / 1024.0);
    EXPECT_TRUE(s.ok) << names[i] << ": " << s.error;
    EXPECT_LT(s.hwm_kb - cost.start_kb, kGigabyteKb) << names[i];
  }
  EXPECT_EQ(cost.steps[0].count, 2'800u);
  EXPECT_EQ(cost.steps[2].count, 2'800u);

  // 4,290 switches and a full activity are more than a file may unpack to:
  // the save is refused within a gigabyte too. The same lab in a compact
  // file of its own opens the network without its activity, and says why:
  // no save of it all could be kept.
  const fs::path compact_file = dir.path / "compact.qmx";
  const test::StepsCost larger = test::measure_steps([&](Steps& steps) {
    std::optional<World> lab;
    Extras extras;
    (void)steps.step([&](uint64_t& devices) -> std::string {
      lab.emplace(switch_lab(4'290));
      extras.activity = full_activity(*lab);
      devices = lab->devices.size();
      return {};
    });
    (void)steps.step([&](uint64_t&) -> std::string {
      WorkspaceStatus st = save_workspace_file(saved, *lab, extras, 5, 8);
      return st ? std::string() : st.error().text();
    });
    {
      std::ofstream(compact_file, std::ios::binary)
          << test::make_zip({{"meta.json", kMeta},
                             {"world.json", compact(rec::write_file(*lab).value())},
                             {"gui.json", compact(print_extras(extras).value())}});
    }
    lab.reset();
    extras = Extras{};
    (void)steps.step([&](uint64_t& activities) -> std::string {
      WorkspaceResult<OpenedFile> opened = open_workspace_file(compact_file);
      if (!opened) return opened.error().text();
      activities = opened->extras.activity ? 1 : 0;
      if (!opened->warning) return {};
      WorkspaceStatus st = save_workspace_file(saved, opened->world, opened->extras, 5, 9);
      return st ? *opened->warning : "the save failed: " + st.error().text();
    });
  });
  ASSERT_TRUE(larger.measured) << "the child process did not report";
  const char* larger_names[] = {"4290 switches and a full activity: build", "save",
                                "open the same lab from a compact file, and save it"};
  for (int i = 0; i < 3; ++i) {
    const StepCost& s = larger.steps[i];
    ASSERT_TRUE(s.done) << larger_names[i];
    print_step(larger_names[i], s);
    std::printf("  the process at most %.1f MB\n", (s.hwm_kb - larger.start_kb) / 1024.0);
    if (i > 0) {
      EXPECT_LT(s.hwm_kb - larger.start_kb, kGigabyteKb) << larger_names[i];
    }
  }
  EXPECT_EQ(larger.steps[0].count, 4'290u);
  const std::string why = "its entries would unpack to more than 384 MiB";
  EXPECT_EQ(std::string(larger.steps[1].error), "could not read or write the file: nothing was saved: " + why);
  EXPECT_EQ(std::string(larger.steps[2].error),
            std::string(kGuiUnreadWarning) + "with them the workspace could not be saved again: " + why);
  EXPECT_EQ(larger.steps[2].count, 0u);
}

// What opening builds of the old read-only members can hold more than a
// save may write: 500,000 rectangles become shapes of seventeen values each,
// 1,000,000 location names places of ten. Such a file used to open without a
// word and then refuse every save; it now opens the network without the
// GUI's data and says why, and what it opened saves and opens again.
TEST(LargeFiles, OldMembersThatWouldNotSaveAgainOpenTheNetworkWithAWarning) {
  test::TwoPcs lab;
  const std::string world = rec::write_file(lab.w).value();
  std::string locations = "{\"locations\": [";
  for (int i = 0; i < 1'000'000; ++i) locations += (i ? ",\"Closet " : "\"Closet ") + std::to_string(i) + "\"";
  locations += "], \"notes\": [{\"pos\": [1, 2], \"text\": \"kept?\"}]}";
  const std::string warning = std::string(kGuiUnreadWarning) + "with them the workspace could not be saved again: ";
  struct Case {
    const char* name;
    std::string gui;
    std::string why;
  } cases[] = {
      {"500000 old rectangles", old_rects_gui(500'000), "\"gui.json\" would hold more than 8388608 values"},
      {"1000000 old locations", locations, "\"world.json\" would hold more than 8388608 values"},
  };
  WorkspaceResult<OpenedFile> without_gui = open_workspace_bytes(test::make_zip({{"meta.json", kMeta}, {"world.json", world}}));
  ASSERT_TRUE(without_gui.ok()) << without_gui.error().text();
  for (const Case& c : cases) {
#if defined(__SANITIZE_ADDRESS__)
    // A million places take minutes under the sanitizers, and test the scale of it only.
    if (&c != &cases[0]) continue;
#endif
    const std::string bytes = test::make_zip({{"meta.json", kMeta}, {"world.json", world}, {"gui.json", c.gui}});
    std::printf("%s, a file of %zu KB\n", c.name, bytes.size() / 1000);
    WorkspaceResult<OpenedFile> opened = open_workspace_bytes(bytes);
    ASSERT_TRUE(opened.ok()) << c.name << ": " << opened.error().text();
    ASSERT_TRUE(opened->warning) << c.name;
    EXPECT_EQ(*opened->warning, warning + c.why) << c.name;
    EXPECT_EQ(opened->extras, Extras{}) << c.name;
    EXPECT_EQ(opened->world.places, without_gui->world.places) << c.name;
    EXPECT_EQ(opened->world.devices.size(), 3u) << c.name;
    WorkspaceResult<std::string> saved =
        encode_workspace(opened->world, write_extras(opened->extras).value(), opened->meta.created, 7);
    ASSERT_TRUE(saved.ok()) << c.name << ": " << saved.error().text();
    WorkspaceResult<OpenedFile> again = open_workspace_bytes(saved.value());
    ASSERT_TRUE(again.ok()) << c.name << ": " << again.error().text();
    EXPECT_FALSE(again->warning) << c.name << ": " << *again->warning;
    EXPECT_EQ(again->extras, opened->extras) << c.name;
    World prepared = opened->world;
    ASSERT_TRUE(prepared.after_load().ok());
    EXPECT_EQ(rec::write_file(again->world).value(), rec::write_file(prepared).value()) << c.name;
  }
}

// A save that would write what an open refuses says so and writes nothing:
// the old file stays as it was and no temporary file is left.
TEST(LargeFiles, ASavePastABoundIsRefusedAndKeepsTheOldFile) {
  TempDir dir("refused");
  test::TwoPcs lab;
  const fs::path target = dir.path / "lab.qmx";
  ASSERT_TRUE(save_workspace_file(target, lab.w, Extras{}, 5, 6).ok());
  const std::string before = file_bytes(target);

  struct Case {
    const char* name;
    std::function<void(World&, Extras&)> grow;
    const char* refusal;
  } cases[] = {
      {"shapes of more values than an entry may hold",
       [](World&, Extras& e) {
         SavedShape s{SavedShapeKind::Rect, {{1, 2}, {3, 4}}, false, {1, 2, 3}, true, 1.5f, ""};
         e.shapes.assign(500'000, s);
       },
       "could not read or write the file: nothing was saved: \"gui.json\" would hold more than 8388608 values"},
      {"a note longer than a text may be",
       [](World&, Extras& e) { e.notes.push_back({{0, 0}, std::string(rec::kMaxStringBytes + 1, 'n')}); },
       "could not read or write the file: nothing was saved: \"gui.json\" would hold a text longer than"},
      {"a device name longer than a text may be",
       [](World& w, Extras&) { w.device(w.devices.keys().front()).name = std::string(rec::kMaxStringBytes + 1, 'A'); },
       "could not read or write the file: nothing was saved: \"world.json\" would hold a text longer than"},
  };
  for (const Case& c : cases) {
    World w = lab.w;
    Extras e;
    c.grow(w, e);
    WorkspaceStatus st = save_workspace_file(target, w, e, 5, 7);
    ASSERT_FALSE(st.ok()) << c.name;
    EXPECT_EQ(st.error().text().rfind(c.refusal, 0), 0u) << c.name << ": " << st.error().text();
    EXPECT_EQ(st.error().text().find('\n'), std::string::npos) << c.name;
    EXPECT_EQ(file_bytes(target), before) << c.name;
    EXPECT_FALSE(fs::exists(temp_path_for(target))) << c.name;
  }
}

// The files of a few hundred kilobytes that unpack to far more, and the
// files near or past the largest a workspace may be: each opens or is
// refused, and what opens is saved, within a gigabyte.
TEST(LargeFiles, FilesAtTheBoundsOpenOrAreRefusedAndSaveWithinAGigabyte) {
  TempDir dir("bounds");
  test::TwoPcs lab;
  const std::string world = rec::write_file(lab.w).value();
  auto padded = [](std::string text, std::size_t size) {
    text.resize(size, ' ');
    return text;
  };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* refusal;  // none: the file opens
  } cases[] = {
      {"every entry padded to 256 MiB",
       [&](const fs::path& p) {
         write_bytes(p, test::make_zip({{"meta.json", padded(kMeta, kMaxEntryBytes)},
                                        {"world.json", padded(world, kMaxEntryBytes)},
                                        {"gui.json", padded("{}", kMaxEntryBytes)}}));
       },
       "the file contents are damaged: its entries unpack to more than"},
      {"three stored entries of 250 MiB",
       [&](const fs::path& p) {
         const std::size_t n = std::size_t{250} << 20;
         write_stored_zip(p, {{"meta.json", kMeta, n}, {"world.json", world, n}, {"gui.json", "{}", n}});
       },
       "the file contents are damaged: the file is larger than"},
      {"stored entries just within the largest file",
       [&](const fs::path& p) {
         const std::size_t n = kMaxFileBytes / 2 - 1000;
         write_stored_zip(p, {{"meta.json", kMeta, 1000}, {"world.json", world, n}, {"gui.json", "{}", n}});
       },
       nullptr},
      {"a truncated world followed by 200 MiB of spaces",
       [&](const fs::path& p) {
         // Cut at the end of a line, outside any text.
         const std::string cut = world.substr(0, world.rfind('\n', world.size() / 2)) +
                                 std::string(std::size_t{200} << 20, ' ');
         write_bytes(p, test::make_zip({{"meta.json", kMeta}, {"world.json", cut}}));
       },
       "the file contents are damaged: EOF while parsing"},
      {"a file of 1 GiB and a byte",
       [&](const fs::path& p) {
         write_bytes(p, test::make_zip({{"meta.json", kMeta}, {"world.json", world}}));
         fs::resize_file(p, (std::size_t{1} << 30) + 1);
       },
       "the file contents are damaged: the file is larger than"},
      {"a router whose name is 200 MiB of A",
       [&](const fs::path& p) {
         World w = lab.w;
         const DeviceKey r = test::lab_device(w, "router-2g", 200);
         w.device(r).name.assign(std::size_t{200} << 20, 'A');
         write_bytes(p, test::make_zip({{"meta.json", kMeta}, {"world.json", rec::write_file(w).value()}}));
       },
       "the file contents are damaged: a text of more than 16777216 bytes at line "},
  };
  for (const Case& c : cases) {
    const fs::path path = dir.path / "case.qmx";
    const fs::path saved = dir.path / "saved.qmx";
    c.make(path);
    std::printf("%s, a file of %ju KB\n", c.name, static_cast<uintmax_t>(fs::file_size(path) / 1000));
    const test::StepsCost cost = test::measure_steps([&](Steps& steps) {
      std::optional<OpenedFile> held;
      if (!steps.step([&](uint64_t&) -> std::string {
            WorkspaceResult<OpenedFile> opened = open_workspace_file(path);
            if (!opened) return opened.error().text();
            held.emplace(std::move(opened.value()));
            return {};
          }))
        return;
      (void)steps.step([&](uint64_t&) -> std::string {
        WorkspaceStatus st = save_workspace_file(saved, held->world, held->extras, held->meta.created, 7);
        return st ? std::string() : st.error().text();
      });
    });
    fs::remove(path);
    fs::remove(saved);
    ASSERT_TRUE(cost.measured) << c.name << ": the child process did not report";
    const StepCost& open = cost.steps[0];
    print_step("  open", open);
    if (cost.steps[1].done) print_step("  save", cost.steps[1]);
    if (c.refusal) {
      EXPECT_FALSE(open.ok) << c.name;
      EXPECT_EQ(std::string(open.error).rfind(c.refusal, 0), 0u) << c.name << ": " << open.error;
      EXPECT_EQ(std::string(open.error).find('\n'), std::string::npos) << c.name;
    } else {
      EXPECT_TRUE(open.ok) << c.name << ": " << open.error;
      const StepCost& save = cost.steps[1];
      EXPECT_TRUE(save.ok) << c.name << ": " << save.error;
      if (kMeasured) {
        EXPECT_LT(save.peak_kb, kGigabyteKb) << c.name;
      }
    }
    if (kMeasured) {
      EXPECT_LT(open.peak_kb, kGigabyteKb) << c.name;
    }
  }
}

// A "gui.json" past a bound costs the learner its notes and drawings, not the
// network: the world opens with the default extras and the one warning a
// "gui.json" that does not read gives.
TEST(LargeFiles, AGuiEntryPastABoundOpensTheNetworkWithAWarning) {
  test::TwoPcs lab;
  const std::string world = rec::write_file(lab.w).value();
  auto zeros = [](std::size_t n) {
    std::string out = "[0";
    out.reserve(2 * n + 2);
    for (std::size_t i = 1; i < n; ++i) out += ",0";
    return out + "]";
  };
  const std::string warning(kGuiUnreadWarning);
  struct Case {
    const char* name;
    std::string gui;
    std::string detail;  // what follows the warning's start
    std::size_t world_size = 0;  // the world padded to this size
  } cases[] = {
      {"a note longer than a text may be",
       "{\"notes\": [{\"pos\": [0, 0], \"text\": \"" + std::string(rec::kMaxStringBytes + 1, 'n') + "\"}]}",
       "the entry \"gui.json\" holds a text of more than 16777216 bytes at line 1 column 36"},
      {"more values than an entry may hold", "{\"x\": " + zeros(rec::kMaxValues) + "}",
       "the entry \"gui.json\" holds more than 8388608 values at line 1 column "},
      {"an activity of more values than are kept", "{\"activity\": " + zeros(rec::kMaxKeptValues) + "}",
       "a value kept as it is holds more than 4718592 values"},
      {"an entry larger than an entry may be", "{}" + std::string(kMaxEntryBytes - 1, ' '),
       "the entry \"gui.json\" is larger than 256 MiB"},
      {"entries that unpack to more than they may together", "{}" + std::string(kMaxUnpackedBytes / 2, ' '),
       "its entries unpack to more than 384 MiB", kMaxUnpackedBytes / 2},
  };
  for (const Case& c : cases) {
    std::string padded = world;
    if (c.world_size > padded.size()) padded.resize(c.world_size, ' ');
    WorkspaceResult<OpenedFile> opened = open_workspace_bytes(
        test::make_zip({{"meta.json", kMeta}, {"world.json", padded}, {"gui.json", c.gui}}));
    ASSERT_TRUE(opened.ok()) << c.name << ": " << opened.error().text();
    EXPECT_EQ(opened->world.devices.size(), 3u) << c.name;
    EXPECT_EQ(opened->extras, Extras{}) << c.name;
    ASSERT_TRUE(opened->warning) << c.name;
    EXPECT_EQ(opened->warning->rfind(warning + c.detail, 0), 0u) << c.name << ": " << *opened->warning;
  }
}

// `bytes` random letters, which deflate to some three quarters of their size.
std::string random_letters(std::size_t bytes, uint64_t seed) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string out(bytes, ' ');
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (char& c : out) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    c = kLetters[(x >> 32) % 52];
  }
  return out;
}

// Fifteen texts as long as a text may be, of random letters: the notes of
// the canvas or the names of routers, saved by the program itself, and the
// same notes in a stored (not deflated) file of 252 MB.
// Each opens and saves again within a gigabyte of the whole process, the
// opened texts held throughout; a save used to hold the whole deflated
// archive beside its pieces and peaked at 1.3 GB.
TEST(LargeFiles, IncompressibleTextsOpenAndSaveWithinAGigabyte) {
  if (!kMeasured) GTEST_SKIP() << "measures the memory of a Release build";
  TempDir dir("letters");
  const fs::path file = dir.path / "letters.qmx";
  const fs::path saved = dir.path / "saved.qmx";
  constexpr std::size_t kTexts = 15;
  struct Case {
    const char* name;
    std::size_t in_world;  // the rest are notes
    bool stored;
  } cases[] = {
      {"15 notes of 16 MiB of random letters", 0, false},
      {"15 router names of 16 MiB of random letters", kTexts, false},
      {"15 notes of 16 MiB of random letters, stored", 0, true},
  };
  for (const Case& c : cases) {
    const test::StepsCost made = test::measure_steps([&](Steps& steps) {
      (void)steps.step([&](uint64_t& bytes) -> std::string {
        test::TwoPcs lab;
        Extras extras;
        for (std::size_t i = 0; i < kTexts; ++i) {
          std::string text = random_letters(rec::kMaxStringBytes, i + 1);
          if (i < c.in_world)
            lab.w.device(test::lab_device(lab.w, "router-2g", 200 + 100 * static_cast<float>(i))).name =
                std::move(text);
          else
            extras.notes.push_back({{static_cast<float>(i), 0}, std::move(text)});
        }
        if (c.stored) {
          write_bytes(file, test::make_zip({{"meta.json", kMeta},
                                            {"world.json", rec::write_file(lab.w).value()},
                                            {"gui.json", print_extras(extras).value()}},
                                           ZIP_CM_STORE));
        } else if (WorkspaceStatus st = save_workspace_file(file, lab.w, extras, 5, 6); !st) {
          return st.error().text();
        }
        bytes = fs::file_size(file);
        return {};
      });
    });
    ASSERT_TRUE(made.measured && made.steps[0].ok) << c.name << ": " << made.steps[0].error;
    std::printf("%s, a file of %.1f MB\n", c.name, made.steps[0].count / 1e6);

    const test::StepsCost cost = test::measure_steps([&](Steps& steps) {
      std::optional<OpenedFile> held;
      if (!steps.step([&](uint64_t&) -> std::string {
            WorkspaceResult<OpenedFile> opened = open_workspace_file(file);
            if (!opened) return opened.error().text();
            held.emplace(std::move(opened.value()));
            return {};
          }))
        return;
      if (!steps.step([&](uint64_t& bytes) -> std::string {
            WorkspaceStatus st = save_workspace_file(saved, held->world, held->extras, held->meta.created, 7);
            if (!st) return st.error().text();
            bytes = fs::file_size(saved);
            return {};
          }))
        return;
      held.reset();
      (void)steps.step([&](uint64_t& texts) -> std::string {
        WorkspaceResult<OpenedFile> opened = open_workspace_file(saved);
        if (!opened) return opened.error().text();
        texts = opened->extras.notes.size();
        for (DeviceKey k : opened->world.devices.keys())
          if (opened->world.device(k).name.size() == rec::kMaxStringBytes) ++texts;
        return {};
      });
    });
    ASSERT_TRUE(cost.measured) << c.name << ": the child process did not report";
    const char* names[] = {"  open", "  save with the texts open", "  open the saved file"};
    for (int i = 0; i < 3; ++i) {
      const StepCost& s = cost.steps[i];
      ASSERT_TRUE(s.done) << c.name << names[i];
      print_step(names[i], s);
      std::printf("    the process at most %.1f MB\n", (s.hwm_kb - cost.start_kb) / 1024.0);
      EXPECT_TRUE(s.ok) << c.name << names[i] << ": " << s.error;
      EXPECT_LT(s.hwm_kb - cost.start_kb, kGigabyteKb) << c.name << names[i];
    }
    EXPECT_EQ(cost.steps[2].count, kTexts) << c.name;
  }
}

// An activity of 2.36 million small objects, as many values as are kept
// but one, in a file of 1.6 MB: it opens, saves, and its saved copy opens
// beside it, each within a gigabyte of the whole process. Its value tree
// alone took 1.2 GB.
TEST(LargeFiles, AnActivityOfSmallObjectsOpensAndSavesWithinAGigabyte) {
  if (!kMeasured) GTEST_SKIP() << "measures the memory of a Release build";
  TempDir dir("objects");
  const fs::path file = dir.path / "objects.qmx";
  const fs::path saved = dir.path / "saved.qmx";
  const std::size_t objects = (rec::kMaxKeptValues - 2) / 2;  // the list, and each object and its member
  {
    std::string gui = "{\"activity\": [";
    gui.reserve(objects * 64);
    for (std::size_t i = 0; i < objects; ++i) {
      if (i) gui += ",";
      gui += "{\"a key longer than a short text\": \"the value of item " + std::to_string(i) + "\"}";
    }
    gui += "]}";
    test::TwoPcs lab;
    write_bytes(file, test::make_zip({{"meta.json", kMeta}, {"world.json", rec::write_file(lab.w).value()},
                                      {"gui.json", gui}}));
  }
  std::printf("an activity of %zu objects, %zu values, a file of %.1f MB\n", objects, 2 * objects + 1,
              fs::file_size(file) / 1e6);
  EXPECT_EQ(2 * objects + 1, rec::kMaxKeptValues - 1);

  const test::StepsCost cost = test::measure_steps([&](Steps& steps) {
    std::optional<OpenedFile> held;
    if (!steps.step([&](uint64_t&) -> std::string {
          WorkspaceResult<OpenedFile> opened = open_workspace_file(file);
          if (!opened) return opened.error().text();
          if (opened->warning) return *opened->warning;
          if (!opened->extras.activity || opened->extras.activity->is_null()) return "the activity was lost";
          held.emplace(std::move(opened.value()));
          return {};
        }))
      return;
    if (!steps.step([&](uint64_t&) -> std::string {
          WorkspaceStatus st = save_workspace_file(saved, held->world, held->extras, held->meta.created, 7);
          return st ? std::string() : st.error().text();
        }))
      return;
    (void)steps.step([&](uint64_t& same) -> std::string {
      WorkspaceResult<OpenedFile> opened = open_workspace_file(saved);
      if (!opened) return opened.error().text();
      same = opened->extras == held->extras;
      return {};
    });
  });
  ASSERT_TRUE(cost.measured) << "the child process did not report";
  const char* names[] = {"open", "save with the activity open", "open the saved file beside it"};
  for (int i = 0; i < 3; ++i) {
    const StepCost& s = cost.steps[i];
    ASSERT_TRUE(s.done) << names[i];
    print_step(names[i], s);
    std::printf("  the process at most %.1f MB\n", (s.hwm_kb - cost.start_kb) / 1024.0);
    EXPECT_TRUE(s.ok) << names[i] << ": " << s.error;
    EXPECT_LT(s.hwm_kb - cost.start_kb, kGigabyteKb) << names[i];
  }
  EXPECT_EQ(cost.steps[2].count, 1u);
}

// The old "locations" list becomes places one by one; 200,000 of them used
// to take minutes, each name looked for among all the places before it.
TEST(LargeFiles, TwoHundredThousandLocationsOpenInUnderASecond) {
  std::string gui = "{\"locations\": [";
  for (int i = 0; i < 200'000; ++i) gui += (i ? ",\"Closet " : "\"Closet ") + std::to_string(i) + "\"";
  gui += ", \"Closet 7\", \"  \"]}";
  const std::string bytes =
      test::make_zip({{"meta.json", kMeta}, {"world.json", rec::write_file(World::create()).value()}, {"gui.json", gui}});
  const auto start = std::chrono::steady_clock::now();
  WorkspaceResult<OpenedFile> opened = open_workspace_bytes(bytes);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("200000 locations, a file of %zu KB: %.3f s\n", bytes.size() / 1000, seconds);
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  EXPECT_EQ(opened->world.places.size(), 3u + 200'000u);
  EXPECT_TRUE(opened->extras.locations.empty());
  if (kMeasured) {
    EXPECT_LT(seconds, 1.0);
  }
}

}  // namespace
}  // namespace large_files
}  // namespace qmx
