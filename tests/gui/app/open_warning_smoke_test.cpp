// A workspace whose own GUI data does not read, opened from the toolbar in
// the real window as a learner does: the network is there, and the status
// line says in plain words what is missing and what a save would do, whole
// inside the canvas however long the reader's detail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "gui/app/archive_io.h"
#include "gui/driven_window.h"
#include "gui/screenshot.h"
#include "record/record.h"
#include "workspace/workspace_fixture.h"

namespace qmx {
namespace {

using test::widget_at;

TEST(WindowSmoke, UnreadableGuiDataIsExplainedInTheStatusLine) {
  QMX_REQUIRE_X();
  World w = World::create(kWorldSeed);
  (void)w.add_device("pc", 10, 20);
  const std::string meta = R"({"format_version": 1, "app_version": "1.2.0", "created": 5, "modified": 6})";
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("quillmesh-gui-unread-" + std::to_string(getpid()) + ".qmx");
  std::ofstream(file, std::ios::binary) << test::make_zip(
      {{"meta.json", meta}, {"world.json", rec::write_file(w).value()}, {"gui.json", "5"}});
  App app;
  ArchiveIo io;
  test::FakeDialog dialog;
  dialog.answer = file;
  FrameServices services{io, dialog};
  test::XScript script;
  // A window narrower than the message: it wraps rather than runs off.
  script.wait_for_window()
      .resize(960, 720)
      .frames(4)
      .click("the toolbar's Open", widget_at("bar:open"))
      .until("the network opened", [&] { return app.world.devices.size() == 1 && app.status.has_value(); })
      .expect("the warning in a learner's words",
              [&] {
                return app.status->starts_with(
                           "The notes, drawings, scenario PDUs and activity saved in this file could not be read, "
                           "so they are not shown; the network itself opened. Saving now replaces them. Detail: ") &&
                       app.status->find("struct Extras") != std::string::npos;
              })
      .frames(3)
      .expect("all of it inside the canvas",
              [&] {
                const std::optional<ProbeRect> pill = widget_rect("canvas:status");
                if (!pill || !app.canvas_rect) return false;
                const Rect& r = *app.canvas_rect;
                return pill->x0 >= r.x && pill->x1 <= r.x + r.w && pill->y0 >= r.y && pill->y1 <= r.y + r.h;
              })
      .run([] { test::save_frame_png("open-warning"); });
  Status st = test::run_scripted(app, services, script);
  std::filesystem::remove(file);
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(script.failure(), "");
}

// A "gui.json" that is no longer JSON, that fails its CRC, or that nests
// past the reader's depth used to refuse the whole file although its
// network was intact. Each opens from the toolbar: the network is there and
// the status line gives the same warning, with the reader's detail.
TEST(WindowSmoke, GuiDataThatIsNotJsonOrDoesNotUnpackStillOpensTheNetwork) {
  QMX_REQUIRE_X();
  World w = World::create(kWorldSeed);
  (void)w.add_device("pc", 10, 20);
  (void)w.add_device("switch-24", 200, 20);
  const std::string meta = R"({"format_version": 1, "app_version": "1.2.0", "created": 5, "modified": 6})";
  const std::string world = rec::write_file(w).value();
  auto zip_with = [&](const std::string& gui) {
    return test::make_zip({{"meta.json", meta}, {"world.json", world}, {"gui.json", gui}});
  };
  struct Damage {
    std::string name;
    std::string bytes;
    std::string detail;
  };
  const Damage damages[] = {
      {"not JSON", zip_with(R"({"notes": [], "shapes": [], x: 1})"),
       "key must be a string at line 1 column 29"},
      {"CRC", test::with_wrong_crc(zip_with(R"({"notes": []})"), "gui.json"), "CRC error"},
      {"129 deep", zip_with(std::string(129, '[') + std::string(129, ']')), "recursion limit exceeded"},
  };
  App app;
  ArchiveIo io;
  test::FakeDialog dialog;
  FrameServices services{io, dialog};
  test::XScript script;
  script.wait_for_window().frames(4);
  std::vector<std::filesystem::path> files;
  for (const Damage& d : damages) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("quillmesh-gui-" + std::to_string(files.size()) + "-" + std::to_string(getpid()) + ".qmx");
    std::ofstream(file, std::ios::binary) << d.bytes;
    files.push_back(file);
    script
        .run([&dialog, &app, file] {
          dialog.answer = file;
          app.status.reset();
        })
        .click("the toolbar's Open for " + d.name, widget_at("bar:open"))
        .until("the network of " + d.name + " opened",
               [&app, file] { return app.file_path == file && app.world.devices.size() == 2 && app.status; })
        .expect("the learner's warning for " + d.name, [&app, detail = d.detail] {
          return app.status->starts_with(kGuiUnreadForLearner) &&
                 app.status->find(detail) != std::string::npos;
        });
  }
  script.frames(3).run([] { test::save_frame_png("open-warning-unparsed"); });
  Status st = test::run_scripted(app, services, script);
  for (const std::filesystem::path& f : files) std::filesystem::remove(f);
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(script.failure(), "") << (app.status ? *app.status : std::string());
}

}  // namespace
}  // namespace qmx
