// A saved table may list any number of vacant slots, and a damaged file can
// list a great many in a few kilobytes: each must cost the opened world its
// version alone, not the room of a whole device or cable. The open is
// measured in a child process of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "record/record.h"
#include "sim/kernel/world.h"
#include "workspace/archive.h"
#include "workspace/lab_fixture.h"
#include "workspace/measured_open.h"
#include "workspace/workspace_file.h"
#include "workspace/workspace_fixture.h"

namespace qmx {
namespace {

using test::kMeasured;
using test::open_measured;
using test::OpenCost;

const std::string kMeta = R"({"format_version": 1, "app_version": "1.2.0", "created": 5, "modified": 6})";
constexpr char kMarker[] = "\"@vacant@\"";

// `count` vacant slots in the saved form, their versions even and varied.
std::string vacant_slots(std::size_t count) {
  std::string out;
  out.reserve(count * 32);
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += ",\n    ";
    out += "{\"value\": null, \"version\": " + std::to_string(2 * (i % 5 + 1)) + "}";
  }
  return out;
}

// The two-PC lab saved with `devices` vacant device slots and `links` vacant
// link slots after its own.
std::string lab_with_vacant_slots(const World& w, std::size_t devices, std::size_t links) {
  nlohmann::json tree = rec::write_value(w).value();
  if (devices) tree["devices"].push_back("@vacant@");
  if (links) tree["links"].push_back("@vacant@");
  std::string text = rec::print_tree(tree).value();
  std::size_t at = 0;
  for (std::size_t count : {devices, links}) {
    if (!count) continue;
    at = text.find(kMarker, at);
    text.replace(at, sizeof kMarker - 1, vacant_slots(count));
  }
  return test::make_zip({{"meta.json", kMeta}, {"world.json", text}, {"gui.json", "null"}});
}

// A hundred thousand vacant device slots and as many vacant link slots in a
// file of some kilobytes used to take a gigabyte and seconds to open.
TEST(VacantSlots, ManyOpenInLittleMemoryAndKeepTheirForm) {
  test::TwoPcs lab;
  const std::string bytes = lab_with_vacant_slots(lab.w, 100'000, 100'000);
  EXPECT_LT(bytes.size(), 100'000u);

  const OpenCost cost = open_measured(bytes);
  ASSERT_TRUE(cost.measured) << "the child process did not report";
  std::printf("100000 vacant device and link slots: peak resident +%.1f MB, %.3f s\n", cost.peak_kb / 1024.0,
              cost.seconds);
  ASSERT_TRUE(cost.opened) << cost.error;
  EXPECT_EQ(cost.devices, 3u);
  EXPECT_EQ(cost.device_slots, 4u + 100'000u);
  EXPECT_EQ(cost.link_slots, 3u + 100'000u);
  if (kMeasured) {
    EXPECT_LT(cost.peak_kb, 100u * 1024u);
    // The open takes well under a tenth of a second on an idle machine; the
    // bound leaves room for a busy one.
    EXPECT_LT(cost.seconds, 1.0);
  }

  // The vacant slots are reused from the highest index down, and a save
  // writes every one of them back as it was read (opening moves every
  // device's power epoch on, as preparing the world again does).
  WorkspaceResult<OpenedFile> opened = open_workspace_bytes(bytes);
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  World& w = opened->world;
  Result<DeviceKey> added = w.add_device("pc", 200, 0);
  ASSERT_TRUE(added.ok());
  EXPECT_EQ(added->idx, 3u + 100'000u);
  EXPECT_EQ(added->version, 2u * ((100'000 - 1) % 5 + 1) + 1);
  w.remove_device(*added);
  WorkspaceResult<std::string> saved = encode_workspace(w, nullptr, 5, 7);
  ASSERT_TRUE(saved.ok()) << saved.error().text();
  WorkspaceResult<OpenedFile> again = open_workspace_bytes(saved.value());
  ASSERT_TRUE(again.ok()) << again.error().text();
  World prepared = w;
  ASSERT_TRUE(prepared.after_load().ok());
  EXPECT_TRUE(again->world.devices == prepared.devices);
  EXPECT_TRUE(again->world.links == prepared.links);
  EXPECT_TRUE(rec::write_file(again->world).value() == rec::write_file(prepared).value());
}

TEST(VacantSlots, AMillionOpenInUnderFourHundredMegabytes) {
  test::TwoPcs lab;
  const OpenCost cost = open_measured(lab_with_vacant_slots(lab.w, 1'000'000, 0));
  ASSERT_TRUE(cost.measured) << "the child process did not report";
  std::printf("1000000 vacant device slots: peak resident +%.1f MB, %.3f s\n", cost.peak_kb / 1024.0,
              cost.seconds);
  ASSERT_TRUE(cost.opened) << cost.error;
  EXPECT_EQ(cost.device_slots, 4u + 1'000'000u);
  if (kMeasured) {
    EXPECT_LT(cost.peak_kb, 400u * 1024u);
  }
}

}  // namespace
}  // namespace qmx
