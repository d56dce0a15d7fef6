// A rectangle dragged out on the canvas goes into the workspace file in its
// saved form and comes back from it unchanged.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/app/app.h"
#include "gui/app/archive_io.h"
#include "gui/app/workspace_commands.h"
#include "gui/drawing/drawings_record.h"
#include "gui/drawing/shapes.h"
#include "gui/canvas/view.h"
#include "gui/headless_ui.h"

namespace qmx {
namespace {

// Takes one rectangle from the mouse to the disk and back. The fixture gives the test a temporary
// directory inside the headless ImGui setup. The test ends a drag in one frame, compares the saved
// JSON with a literal, then writes the workspace and opens it in a second App.
class ShapeFile : public test::HeadlessUi {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    HeadlessUi::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("qmx_shape_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Clears what an earlier run with the same directory name may have left if it stopped before
    // TearDown.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    HeadlessUi::TearDown();
  }
};

TEST_F(ShapeFile, DraggedRectangleSavesInItsFormAndOpensEqual) {
  App app;
  app.tool = Tool::Rect;
  const CanvasView view{Rect{0, 0, 1280, 800}, Point{0, 0}, 1.0f};
  // The drag is set up as already begun, so one frame with the release is enough to finish it.
  app.shape_drag_start = Point{10, 20};
  BackgroundInput bg;
  bg.hovered = bg.drag_stopped = true;
  ImGui::GetIO().MousePos = ImVec2(110, 80);
  window_frame([&] { shape_tools_ui(app, ImGui::GetWindowDrawList(), view, bg); });
  ASSERT_EQ(app.drawings.shapes.size(), 1u);

  const nlohmann::json saved = write_extras(extras_for_save(app)).value();
  ASSERT_EQ(saved["shapes"].size(), 1u);
  // The texts are compared because JSON values treat 10 and 10.0 as equal, while dump keeps them
  // apart. Object keys are sorted, so their order cannot cause a difference.
  EXPECT_EQ(saved["shapes"][0].dump(),
            nlohmann::json::parse(R"({"closed": false, "color": [47, 111, 235], "fill": true, "kind": "Rect",
                                      "label": "", "points": [[10.0, 20.0], [110.0, 80.0]], "width": 1.5})")
                .dump());

  ArchiveIo io;
  const std::filesystem::path file = dir / "shapes.qmx";
  ASSERT_TRUE(io.save(file, app.world, extras_for_save(app), std::nullopt).ok());
  App other;
  ASSERT_TRUE(open_workspace_file(other, io, file).ok());
  ASSERT_EQ(other.drawings.shapes.size(), 1u);
  // Compares the whole shape, so a field lost on the way through the file fails here.
  EXPECT_EQ(other.drawings.shapes[0], app.drawings.shapes[0]);
}

}  // namespace
}  // namespace qmx
