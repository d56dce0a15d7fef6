/*
 * Checks the tables that turn a tool's icon id, or a device kind with its model key, into the name
 * of a picture file. Two tests compare lookups with expected names, fallbacks included. The last
 * reads the icon folder from disk and holds the id list to it in both directions, then checks that
 * sampled lookup answers are in that list.
 */
#include "gui/theme/icon_ids.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace qmx {
namespace {

namespace fs = std::filesystem;

// The build names the source tree: __FILE__ may be relative to the build.
fs::path icon_folder() { return fs::path(QMX_SOURCE_DIR) / "assets" / "icons"; }

TEST(IconFileId, ExactIdsMapToThemselvesAndEverythingElseToMisc) {
  struct Case {
    std::string_view id, file;
  };
  // Matching is exact in case, blanks and length: the last row passes five bytes with an explicit
  // length, so the view runs past the NUL and must not match "pan".
  const Case cases[] = {
      {"pan", "pan"},
      {"cable-serial-dce", "cable-serial-dce"},
      {"firewall", "firewall"},
      {"inspect", "zoom-in"},
      {"Pan", "cat-misc"},
      {"pan ", "cat-misc"},
      {"", "cat-misc"},
      {"Inspect", "cat-misc"},
      {"laptop", "cat-misc"},
      {"cat-misc", "cat-misc"},
      {std::string_view("pan\0x", 5), "cat-misc"},
  };
  for (const auto& c : cases) EXPECT_EQ(icon_file_id(c.id), c.file) << c.id;
  // An alias such as "inspect", which answers "zoom-in", would fail here, so this list can hold
  // only ids that name their own file.
  for (auto id : kUiIconIds) EXPECT_EQ(icon_file_id(id), id);
}

TEST(DeviceIconId, KindsAndIotModelKeys) {
  struct Case {
    DeviceKind kind;
    std::string_view key, file;
  };
  // The key counts only for Iot: a Pc with "iot-fan" stays "pc", while an Iot key that is unknown,
  // empty or in capitals falls back to "iot-lamp".
  const Case cases[] = {
      {DeviceKind::Pc, "pc", "pc"},
      {DeviceKind::Pc, "iot-fan", "pc"},
      {DeviceKind::Laptop, "laptop", "laptop"},
      {DeviceKind::Server, "server", "server"},
      {DeviceKind::Hub, "hub", "hub"},
      {DeviceKind::Switch, "switch-24", "switch"},
      {DeviceKind::L3Switch, "", "l3switch"},
      {DeviceKind::Router, "router-2g", "router"},
      {DeviceKind::Tablet, "", "tablet"},
      {DeviceKind::Smartphone, "", "smartphone"},
      {DeviceKind::AccessPoint, "lap", "ap"},
      {DeviceKind::WirelessRouter, "home-router", "wireless-router"},
      {DeviceKind::WirelessController, "", "wlc"},
      {DeviceKind::Modem, "dsl-modem", "modem"},
      {DeviceKind::Cloud, "", "cloud"},
      {DeviceKind::Firewall, "", "firewall"},
      {DeviceKind::Iot, "iot-lamp", "iot-lamp"},
      {DeviceKind::Iot, "iot-toaster", "iot-lamp"},
      {DeviceKind::Iot, "", "iot-lamp"},
      {DeviceKind::Iot, "IOT-FAN", "iot-lamp"},
      {DeviceKind::Iot, "iot-fan", "iot-fan"},
      {DeviceKind::Iot, "iot-door", "iot-door"},
      {DeviceKind::Iot, "iot-siren", "iot-siren"},
      {DeviceKind::Iot, "iot-smoke", "iot-smoke"},
      {DeviceKind::Iot, "iot-window", "iot-window"},
      {DeviceKind::Iot, "iot-motion", "iot-motion"},
      {DeviceKind::Iot, "iot-sprinkler", "iot-sprinkler"},
      {DeviceKind::Iot, "iot-temperature", "iot-temperature"},
  };
  for (const auto& c : cases) EXPECT_EQ(device_icon_id(c.kind, c.key), c.file) << c.key;
}

// The program embeds exactly the files of this list, so a missing or misnamed
// file, or one the list forgets, is a fault of the build, not of a user's screen.
TEST(IconFiles, ListAndFolderAgree) {
  std::set<std::string> listed;
  // The set would swallow a repeated id and still equal the folder, so duplicates are caught at
  // insertion.
  for (auto id : kIconFileIds) EXPECT_TRUE(listed.insert(std::string(id)).second) << "listed twice: " << id;

  std::set<std::string> on_disk;
  for (const auto& e : fs::directory_iterator(icon_folder())) {
    // The stem drops the extension, so "pan.svg" is compared as "pan"; files of other types are
    // ignored.
    if (e.path().extension() == ".svg") on_disk.insert(e.path().stem().string());
  }
  EXPECT_EQ(listed, on_disk);

  // Every id that a lookup can answer must have a file.
  for (std::size_t k = 0; k < kDeviceKindNames.size(); ++k) {
    // The cast needs the kinds numbered from 0 in step with their names.
    auto kind = static_cast<DeviceKind>(k);
    EXPECT_TRUE(listed.count(std::string(device_icon_id(kind, "")))) << kDeviceKindNames[k];
  }
  EXPECT_TRUE(listed.count(std::string(icon_file_id("inspect"))));
}

}  // namespace
}  // namespace qmx
