// The canvas inside the App's whole frame on a headless context: which page
// a device's tooltip shows, what an image export leaves out of the picture,
// and captions that follow every change of what they show.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "gui/app/export_image.h"
#include "gui/app/status.h"
#include "gui/app/widget_probe.h"
#include "gui/app_frame.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/canvas/view.h"
#include "gui/theme/theme_colors.h"
#include "gui/widgets/text_layout.h"
#include "support/scratch_dir.h"

namespace qmx {
namespace {

class CanvasFrame : public test::AppFrameTest {
 protected:
  void SetUp() override {
    AppFrameTest::SetUp();
    enable_widget_probe(true);
  }
  DeviceKey addressed_pc() {
    const auto pc = place_device(app, "pc", Point{200, 200});
    EXPECT_TRUE(pc);
    app.world.device(*pc).l3->ifaces.at(0).v4 = Ipv4Cidr::parse("192.168.1.10/24");
    return *pc;
  }
  void point_at(DeviceKey k) {
    const CanvasPos& c = app.world.device(k).canvas;
    const Point p = canvas_view(app).to_screen(Point{c.x, c.y});
    ImGui::GetIO().MousePos = ImVec2(p.x, p.y);
  }
  // Whether the last frame drew the device information page of `k`.
  bool info_page_of(DeviceKey k) { return widget_rect("info:" + app.world.device(k).name).has_value(); }
  // Vertices of the last frame inside the canvas painted in `colour`.
  int canvas_vertices_of(Rgb colour) {
    const ImU32 want = IM_COL32(colour.r, colour.g, colour.b, 255);
    const Rect& r = *app.canvas_rect;
    int n = 0;
    ImDrawData* dd = ImGui::GetDrawData();
    for (int l = 0; l < dd->CmdListsCount; ++l)
      for (const ImDrawVert& v : dd->CmdLists[l]->VtxBuffer)
        if (v.col == want && v.pos.x > r.x && v.pos.x < r.x + r.w && v.pos.y > r.y && v.pos.y < r.y + r.h)
          ++n;
    return n;
  }
};

// Resting on a device shows its information page, as the Workspace List's
// "Quick info" does.
TEST_F(CanvasFrame, DeviceTooltipAndQuickInfoAreTheInformationPage) {
  const DeviceKey pc = addressed_pc();
  app_frame(0.02, 0.02, true);
  EXPECT_FALSE(info_page_of(pc));
  point_at(pc);
  app_frame(0.02, 0.02, true);
  app_frame(0.02, 0.02, true);
  EXPECT_TRUE(info_page_of(pc));

  ImGui::GetIO().MousePos = ImVec2(2, 400);
  app.show_workspace_list = true;
  app_frame(0.02, 0.02, true);
  app_frame(0.02, 0.02, true);
  EXPECT_FALSE(info_page_of(pc));
  const std::optional<ProbeRect> info = widget_rect("ws-info:" + app.world.device(pc).name);
  ASSERT_TRUE(info);
  ImGui::GetIO().MousePos = ImVec2(info->cx(), info->cy());
  app_frame(0.02, 0.02, true);
  app_frame(0.02, 0.02, true);
  EXPECT_TRUE(info_page_of(pc));
}

// While an export runs, the canvas leaves out the dot grid, the selection
// ring, the status pill and the tooltip.
TEST_F(CanvasFrame, ExportLeavesOutTheInteractiveDecorations) {
  const auto dir = ::test::scratch_dir("canvas-export");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const DeviceKey pc = addressed_pc();
  app.selection.devices.insert(pc);
  app_frame(0.02, 0.02, true);
  const ThemeColors& c = theme_colors();
  point_at(pc);
  show_status(app, app.gui_now, "Saved");
  app_frame(0.02, 0.02, true);
  app_frame(0.02, 0.02, true);
  EXPECT_GT(canvas_vertices_of(c.accent), 0);
  EXPECT_GT(canvas_vertices_of(c.base_alt), 0);
  EXPECT_GT(canvas_vertices_of(c.border), 0);
  EXPECT_TRUE(info_page_of(pc));

  start_export(app, dir / "net");
  ASSERT_TRUE(app.export_job);
  app.selection.devices.insert(pc);  // the canvas itself leaves the ring out
  point_at(pc);
  app_frame(0.02, 0.02, true);
  EXPECT_EQ(canvas_vertices_of(c.accent), 0);
  EXPECT_EQ(canvas_vertices_of(c.base_alt), 0);
  EXPECT_EQ(canvas_vertices_of(c.border), 0);  // the pill's outline
  EXPECT_FALSE(info_page_of(pc));
  EXPECT_TRUE(app.status);  // kept for after the export
  std::filesystem::remove_all(dir);
}

// The captions are laid out again only when something they show or stand
// on changes; each such change shows in the next frame: a rename, a move
// next to a neighbour and away, the zoom, the pan, a device added and
// deleted, and the undo of the delete.
TEST_F(CanvasFrame, CaptionsFollowRenamesMovesZoomPanAddsDeletesAndUndo) {
  const DeviceKey a = *place_device(app, "pc", Point{200, 200});
  const std::string long_name = "Accounting-office-laptop-by-the-window";
  auto caption = [&](const std::string& name) {
    app_frame(0.02, 0.02, true);
    return widget_rect("caption:" + name);
  };
  const std::optional<ProbeRect> alone = caption("PC0");
  ASSERT_TRUE(alone);
  EXPECT_EQ(caption("PC0")->width(), alone->width());

  app.world.device(a).name = long_name;
  EXPECT_FALSE(caption("PC0"));
  const std::optional<ProbeRect> renamed = widget_rect("caption:" + long_name);
  ASSERT_TRUE(renamed);
  EXPECT_GT(renamed->width(), alone->width());

  // A neighbour with a long name close by takes half the room.
  const DeviceKey b = *place_device(app, "pc", Point{300, 200});
  app.world.device(b).name = long_name + "-2";
  const std::optional<ProbeRect> shared = caption(long_name);
  ASSERT_TRUE(shared);
  EXPECT_LT(shared->width(), renamed->width());
  const float placed = app.world.device(b).canvas.x;
  app.world.device(b).canvas.x = placed + 300;
  EXPECT_FLOAT_EQ(caption(long_name)->width(), renamed->width());
  app.world.device(b).canvas.x = placed;
  EXPECT_FLOAT_EQ(caption(long_name)->width(), shared->width());

  app.pan.x += 40;
  EXPECT_FLOAT_EQ(caption(long_name)->cx(), shared->cx() + 40);
  app.pan.x -= 40;
  app.zoom = 2.0f;
  EXPECT_GT(caption(long_name)->height(), shared->height() * 1.5f);
  app.zoom = 1.0f;
  EXPECT_FLOAT_EQ(caption(long_name)->width(), shared->width());

  app.selection.devices = {b};
  delete_selection(app);
  commit_undo_step(app);
  EXPECT_FLOAT_EQ(caption(long_name)->width(), renamed->width());
  undo(app);
  EXPECT_FLOAT_EQ(caption(long_name)->width(), shared->width());
  EXPECT_TRUE(widget_rect("caption:" + long_name + "-2"));
}

// A long note changed in place without a change of length, in its editor and
// by the undo of that change, shows the lines of the text it holds: the bytes
// changed lie where the fingerprint of a long text does not look.
TEST_F(CanvasFrame, ALongNoteChangedInPlaceShowsItsNewLines) {
  std::string text;
  while (text.size() < 100'000) text += "the quick brown fox jumps over the lazy dog ";
  text.resize(100'000);
  app.drawings.notes.push_back(Note{text, Point{40, 40}});
  const ImFont* font = nullptr;
  auto frame = [&] { app_frame(0.02, 0.02, false, [&] { font = ImGui::GetFont(); }); };
  // Whether the layout the canvas drew the note with is the note's own.
  auto drawn_as_it_is = [&] {
    const std::string& t = app.drawings.notes[0].text;
    const float wrap = 220.0f / 13.0f;  // at zoom 1
    const TextLayouts::Found drawn = app.text_layouts.get(*font, t, wrap);
    EXPECT_FALSE(drawn.fresh) << "not the layout the canvas asked for";
    return drawn.layout.starts == lay_out_text(*font, t, wrap).starts;
  };
  frame();
  ASSERT_TRUE(drawn_as_it_is());
  app.editing_note = 0;
  frame();
  commit_undo_step(app);
  // As the editor writes a selection typed over: into the same buffer.
  std::string& edited = app.drawings.notes[0].text;
  const char* buffer = edited.data();
  std::fill_n(edited.begin() + 50'000, 40, '\n');
  ASSERT_EQ(edited.data(), buffer);
  frame();
  EXPECT_TRUE(drawn_as_it_is()) << "while edited";
  app.editing_note.reset();
  app.dirty.note_edit(EditScope::Workspace);
  commit_undo_step(app);
  undo(app);
  ASSERT_EQ(app.drawings.notes[0].text, text);
  ASSERT_EQ(app.drawings.notes[0].text.data(), buffer);
  frame();
  EXPECT_TRUE(drawn_as_it_is()) << "after the undo";
}

}  // namespace
}  // namespace qmx
