// File > Export image through its model: the job's frames, the crop, the
// PNG written and read back, and the texts of every failure.
#include "gui/app/export_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "gui/fakes.h"
#include "gui/app/app.h"
#include "gui/canvas/placing.h"
#include "gui/app/frame.h"
#include "gui/chrome/menu_model.h"
#include "gui/app/status.h"
#include "support/scratch_dir.h"

namespace qmx {
namespace {

// Width and height from a PNG file's header chunk.
std::pair<int, int> png_size(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {-1, -1};
  auto be32 = [&](std::size_t at) {
    int v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

RgbaImage window_image(int w, int h) {
  RgbaImage img{w, h, std::vector<uint8_t>(std::size_t(w) * std::size_t(h) * 4, 200)};
  return img;
}

class ExportImage : public ::testing::Test {
 protected:
  std::filesystem::path dir = ::test::scratch_dir("export");
  App app;
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    app.canvas_rect = Rect{0, 0, 1000, 700};
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(ExportImage, NamesGetPngOnlyWithoutAnExtension) {
  ASSERT_TRUE(place_device(app, "pc", Point{0, 0}));
  struct Case {
    const char* given;
    const char* used;
  };
  for (const Case c : {Case{"diagram", "diagram.png"}, Case{"diagram.PNG", "diagram.PNG"},
                       Case{".hidden", ".hidden.png"}, Case{"net.work", "net.work"}}) {
    app.export_job.reset();
    start_export(app, dir / c.given);
    ASSERT_TRUE(app.export_job) << c.given;
    EXPECT_EQ(app.export_job->path, dir / c.used);
  }
  // One export at a time: a second start changes nothing.
  start_export(app, dir / "other");
  EXPECT_EQ(app.export_job->path, dir / "net.work");

  EXPECT_EQ(export_file_name(app), "network.png");
  app.file_path = "/labs/lab1.qmx";
  EXPECT_EQ(export_file_name(app), "lab1.png");
}

TEST_F(ExportImage, EmptyCanvasShowsAMessageThatStays) {
  start_export(app, dir / "x");
  EXPECT_FALSE(app.export_job);
  EXPECT_EQ(app.status, "There's nothing on the canvas to export.");
  EXPECT_TRUE(update_status(app, 1e9));  // no expiry
}

// One device at (0, 0): framed at zoom 1 (never more), the picture is the
// device with its labels, 120 x 92, and 24 points on each side; the view and
// the selection come back as they were.
TEST_F(ExportImage, OneDeviceGivesItsBoxWithMarginsAndTheViewComesBack) {
  const DeviceKey pc = *place_device(app, "pc", Point{0, 0});
  app.pan = Point{7, 9};
  app.zoom = 2.5f;
  app.selection.devices.insert(pc);
  app.drawings.notes.clear();
  app.editing_note = 0;
  start_export(app, dir / "one");
  ASSERT_TRUE(app.export_job);
  EXPECT_TRUE(app.selection.empty());  // no highlight in the picture
  EXPECT_FALSE(app.editing_note);
  EXPECT_EQ(app.zoom, 1.0f);

  EXPECT_EQ(export_step(app, 1.0, 2.0f), nullptr);  // frame 1: let the fitted view draw
  auto slot = export_step(app, 1.0, 2.0f);          // frame 2: the screenshot is asked for
  ASSERT_NE(slot, nullptr);
  screenshot_callback(*slot, window_image(2000, 1400));
  EXPECT_EQ(export_step(app, 2.0, 2.0f), nullptr);
  EXPECT_FALSE(app.export_job);
  EXPECT_EQ(app.status, "Saved " + (dir / "one.png").string());
  EXPECT_EQ(png_size(dir / "one.png"), (std::pair<int, int>{(120 + 48) * 2, (92 + 48) * 2}));
  EXPECT_EQ(app.pan, (Point{7, 9}));
  EXPECT_EQ(app.zoom, 2.5f);
  EXPECT_EQ(app.selection.devices, (std::set<DeviceKey>{pc}));
}

TEST_F(ExportImage, FailuresEachSayWhyAndRestoreTheView) {
  ASSERT_TRUE(place_device(app, "pc", Point{0, 0}));
  app.zoom = 2.0f;
  start_export(app, dir / "never");
  for (uint32_t i = 0; i < kExportMaxFrames; ++i) (void)export_step(app, 0.0, 1.0f);
  EXPECT_TRUE(app.export_job);  // 120 frames may pass without an image
  (void)export_step(app, 0.0, 1.0f);
  EXPECT_FALSE(app.export_job);
  EXPECT_EQ(app.status, "Could not export the image: no screenshot was taken.");
  EXPECT_EQ(app.zoom, 2.0f);
  EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));

  start_export(app, dir / "net.work");
  (void)export_step(app, 0.0, 1.0f);
  screenshot_callback(*export_step(app, 0.0, 1.0f), window_image(1000, 700));
  (void)export_step(app, 0.0, 1.0f);
  EXPECT_EQ(app.status,
            "Could not export the image: the image format could not be determined from the file name");
  EXPECT_FALSE(std::filesystem::exists(dir / "net.work"));
}

TEST(SaveCroppedPng, ClipsToTheImageAndRefusesWhatIsOutside) {
  const auto dir = ::test::scratch_dir("png");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const RgbaImage img = window_image(300, 200);  // 150 x 100 points at 2 pixels per point
  ASSERT_TRUE(save_cropped_png(img, Rect{-10, 50, 100, 100}, 2.0f, dir / "a.png").ok());
  EXPECT_EQ(png_size(dir / "a.png"), (std::pair<int, int>{180, 100}));  // (0, 50) to (90, 100)
  ASSERT_TRUE(save_cropped_png(img, Rect{10.7f, 0, 20, 20}, 1.0f, dir / "b.PNG").ok());
  EXPECT_EQ(png_size(dir / "b.PNG"), (std::pair<int, int>{20, 20}));
  for (const Rect r : {Rect{200, 0, 50, 50}, Rect{0, 99.5f, 50, 50}, Rect{0, 0, 0.5f, 50}}) {
    const Status s = save_cropped_png(img, r, 2.0f, dir / "c.png");
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), "the network is outside the window");
  }
  const Status s = save_cropped_png(img, Rect{0, 0, 50, 50}, 1.0f, dir / "missing" / "d.png");
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().find("d.png"), std::string::npos);
  // A damaged image never reads past its pixels.
  RgbaImage short_img = img;
  short_img.pixels.resize(10);
  EXPECT_FALSE(save_cropped_png(short_img, Rect{0, 0, 50, 50}, 1.0f, dir / "e.png").ok());
  std::filesystem::remove_all(dir);
}

TEST(ExportMenu, TheEntryOffersTheWorkspaceNameAndCancelDoesNothing) {
  App app;
  test::FakeIo io;
  test::FakeDialog dialog;
  FrameServices services{io, dialog};
  FrameRequests req;
  ASSERT_TRUE(place_device(app, "pc", Point{0, 0}));
  app.file_path = "/labs/ring.qmx";
  ASSERT_TRUE(menu_entry_enabled(app, MenuEntry::ExportImage));
  activate_menu_entry(app, MenuEntry::ExportImage, services, 0.0, req);
  EXPECT_EQ(dialog.image_saves, 1);
  EXPECT_EQ(dialog.proposed, "ring.png");
  EXPECT_FALSE(app.export_job);
  dialog.answer = "/tmp/ring";
  activate_menu_entry(app, MenuEntry::ExportImage, services, 0.0, req);
  ASSERT_TRUE(app.export_job);
  EXPECT_EQ(app.export_job->path, std::filesystem::path("/tmp/ring.png"));
}

}  // namespace
}  // namespace qmx
