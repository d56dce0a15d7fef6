// The frame on a headless ImGui context: no window, the font atlas built in
// memory and the draw data left unrendered.
#include "support/scratch_dir.h"
#include "gui/app/frame.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <string_view>
#include <vector>

#include "gui/app_frame.h"
#include "gui/fakes.h"
#include "gui/app/app.h"
#include "gui/app/export_image.h"
#include "gui/drawing/drawings.h"
#include "gui/theme/theme.h"
#include "gui/theme/theme_colors.h"

namespace qmx {
namespace {

class HeadlessFrame : public test::AppFrameTest {
 protected:
  // One frame; `inside` runs after the App's frame, before Render.
  template <typename F>
  FrameRequests frame(double dt, F inside) {
    return app_frame(dt, dt, false, inside);
  }
  FrameRequests frame(double dt = 0.02) {
    return frame(dt, [] {});
  }
};

TEST_F(HeadlessFrame, FirstFrameInstallsFontsAndTheme) {
  app.dark_theme = true;
  frame();
  EXPECT_TRUE(app.first_frame_done);
  EXPECT_TRUE(is_dark_theme());
  const TextStyles& t = text_styles();
  ASSERT_NE(t.body, nullptr);
  EXPECT_EQ(ImGui::GetFont(), t.body);
  EXPECT_EQ(t.body->FontSize, 14.0f);
  EXPECT_EQ(t.small->FontSize, 12.0f);
  EXPECT_EQ(t.mono->FontSize, 13.0f);
  EXPECT_EQ(t.heading->FontSize, 18.0f);
  // Every symbol the texts use has a glyph of its own in the proportional
  // faces (Inter, or JetBrains Mono behind it).
  for (ImFont* f : {t.body, t.small, t.heading})
    for (ImWchar c :
         {0x00D7, 0x00B0, 0x00B5, 0x2014, 0x2013, 0x2026, 0x2022, 0x203A, 0x2192, 0x2194, 0x2B06, 0xFFFD})
      EXPECT_NE(f->FindGlyphNoFallback(c), nullptr) << std::hex << c;
  const ThemeColors& dark = theme_colors(true);
  const ImVec4 bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
  EXPECT_EQ(static_cast<int>(bg.x * 255.0f + 0.5f), dark.surface.r);
  EXPECT_EQ(ImGui::GetStyle().ItemSpacing.x, 8.0f);
  EXPECT_EQ(ImGui::GetFrameHeight(), 26.0f);
}

// A note's ideographs and Hangul outside the start-up set are baked for the
// frame after the one that first drew them, which follows at once; one that
// no installed font has is asked for once, so the atlas is not filled anew
// frame after frame.
TEST_F(HeadlessFrame, CharactersANoteNeedsAreBakedForTheNextFrame) {
  // 글, 国, 龍, one Droid Sans Fallback lacks, and the block's last two, which only Unifont has
  const ImWchar wanted[] = {0xAE00, 0x56FD, 0x9F8D, 0x9FB0, 0x9FC4, 0x9FFF};
  frame();
  for (ImWchar c : wanted) EXPECT_EQ(text_styles().body->FindGlyphNoFallback(c), nullptr) << std::hex << c;
  app.drawings.notes.push_back(Note{"\uAE00\u56FD\u9F8D\u9FB0 \u9FC4\u9FFF", Point{40, 40}});
  EXPECT_EQ(frame().repaint_within, 0.0);
  EXPECT_TRUE(glyphs_wanted());
  frame();
  EXPECT_FALSE(glyphs_wanted());
  const TextStyles& t = text_styles();
  for (ImFont* f : {t.body, t.small, t.mono, t.heading})
    for (ImWchar c : wanted) EXPECT_NE(f->FindGlyphNoFallback(c), nullptr) << std::hex << c;
  frame();
  EXPECT_FALSE(glyphs_wanted());
}

TEST_F(HeadlessFrame, TitleSentOnlyWhenItChanges) {
  EXPECT_EQ(frame().title, "Untitled \u2014 Quillmesh");
  EXPECT_EQ(frame().title, std::nullopt);
  app.dirty.note_edit();
  EXPECT_EQ(frame().title, "Untitled \u2022 \u2014 Quillmesh");
}

TEST_F(HeadlessFrame, RealtimeAsksForRepaintAndClampsTheFrameTime) {
  FrameRequests r = frame(3.0);
  EXPECT_EQ(r.repaint_within, 0.033);
  EXPECT_EQ(app.world.clock, 100000u);
  app.paused = true;
  EXPECT_EQ(frame().repaint_within, std::nullopt);
}

TEST_F(HeadlessFrame, CtrlSSavesAndIsTakenOutOfTheInput) {
  frame();
  dialog.answer = "/labs/net";
  ImGuiIO& gio = ImGui::GetIO();
  gio.KeyCtrl = true;
  gio.KeysDown['S'] = true;
  bool seen_after = true;
  frame(0.02, [&] { seen_after = ImGui::IsKeyDown('S'); });
  EXPECT_FALSE(seen_after);
  ASSERT_EQ(io.saved.size(), 1u);
  EXPECT_EQ(io.saved[0], std::filesystem::path("/labs/net.qmx"));
  frame();  // still held: saved once only
  EXPECT_EQ(io.saved.size(), 1u);

  gio.KeysDown['S'] = false;
  gio.KeysDown['O'] = true;
  dialog.answer.reset();  // the open dialog is cancelled: nothing happens
  frame();
  EXPECT_EQ(dialog.opens, 1);
  // With unsaved changes Ctrl+O asks first; the dialog waits for the answer.
  gio.KeysDown['O'] = false;
  frame();
  gio.KeysDown['O'] = true;
  app.dirty.note_edit();
  frame();
  EXPECT_EQ(dialog.opens, 1);
  EXPECT_EQ(app.unsaved_question, UnsavedGoal::Open);
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(app.file_path, std::filesystem::path("/labs/net.qmx"));
}

TEST_F(HeadlessFrame, NewQuestionShowsWhileDirtyAndIsDroppedWhenClean) {
  app.confirm_new = true;
  bool open = true;
  frame(0.02, [&] { open = ImGui::IsPopupOpen("confirm-new"); });
  EXPECT_FALSE(open);
  EXPECT_FALSE(app.confirm_new);

  app.dirty.note_edit();
  app.confirm_new = true;
  for (int i = 0; i < 3; ++i) frame(0.02, [&] { open = ImGui::IsPopupOpen("confirm-new"); });
  EXPECT_TRUE(open);
  EXPECT_TRUE(app.confirm_new);  // only a button ends it
}

// While an export runs no floating window covers the canvas, a New request
// waits, and the frame asks for the screenshot on the export's second frame.
TEST_F(HeadlessFrame, ExportHidesTheFloatingWindowsAndAsksForTheScreenshot) {
  const auto dir = ::test::scratch_dir("export-frame");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(app.world.add_device("pc", 0, 0).ok());
  app.show_about = true;
  frame();
  ASSERT_TRUE(app.canvas_rect);
  start_export(app, dir / "net");
  app.confirm_new = true;
  bool about_drawn = true, question = true;
  auto look = [&] {
    const ImGuiWindow* w = ImGui::FindWindowByName("About");
    about_drawn = w != nullptr && w->Active;
    question = ImGui::IsPopupOpen("confirm-new");
  };
  FrameRequests r = frame(0.02, look);
  EXPECT_FALSE(about_drawn || question);
  EXPECT_EQ(r.screenshot, nullptr);
  EXPECT_TRUE(r.repaint_within.has_value());
  r = frame(0.02, look);
  ASSERT_NE(r.screenshot, nullptr);
  EXPECT_FALSE(about_drawn);
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  screenshot_callback(*r.screenshot, RgbaImage{int(size.x), int(size.y),
                                               std::vector<uint8_t>(std::size_t(size.x * size.y * 4), 90)});
  frame(0.02, look);
  EXPECT_FALSE(app.export_job);
  EXPECT_TRUE(std::filesystem::exists(dir / "net.png"));
  EXPECT_TRUE(app.confirm_new);  // answered now that the export is over
  frame(0.02, look);
  EXPECT_TRUE(about_drawn);
  EXPECT_TRUE(question);
  std::filesystem::remove_all(dir);
}

TEST_F(HeadlessFrame, ThemeSwitchAppliesAtOnceAndWritesTheFile) {
  const auto dir = ::test::scratch_dir("theme-switch");
  std::filesystem::remove_all(dir);
  app.settings_path = dir / "settings.json";
  frame();
  apply_theme(app, true, true);
  EXPECT_TRUE(app.dark_theme);
  EXPECT_TRUE(is_dark_theme());
  const ImVec4 bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
  EXPECT_EQ(static_cast<int>(bg.x * 255.0f + 0.5f), theme_colors(true).surface.r);
  EXPECT_TRUE(read_settings_file(*app.settings_path).theme == ThemeMode::Dark);
  apply_theme(app, false, false);  // not saved: the file still says Dark
  EXPECT_TRUE(read_settings_file(*app.settings_path).theme == ThemeMode::Dark);
  std::filesystem::remove_all(dir);
}

TEST(ThemeColorTables, EverySlotDiffersButMist) {
  const ThemeColors& l = theme_colors(false);
  const ThemeColors& d = theme_colors(true);
  const Rgb* a = &l.base;
  const Rgb* b = &d.base;
  constexpr int kSlots = sizeof(ThemeColors) / sizeof(Rgb);
  static_assert(kSlots == 19);
  for (int i = 0; i < kSlots - 1; ++i) EXPECT_NE(a[i], b[i]) << i;
  EXPECT_EQ(l.mist, d.mist);
  EXPECT_EQ(l.base, (Rgb{244, 246, 248}));
  EXPECT_EQ(d.base, (Rgb{21, 23, 28}));
  EXPECT_EQ(d.accent, (Rgb{0x5b, 0x8d, 0xef}));
  set_dark_theme(true);
  EXPECT_EQ(&theme_colors(), &d);
  set_dark_theme(false);
  EXPECT_EQ(&theme_colors(), &l);
}

}  // namespace
}  // namespace qmx

namespace qmx {
namespace {

// Two hubs joined three times: one broadcast multiplies for ever. Every frame
// must still come back within its event budget, the clock moving on.
TEST_F(HeadlessFrame, FramesKeepComingDuringABroadcastStorm) {
  World& w = app.world;
  std::vector<DeviceKey> hubs, pcs;
  for (const char* id : {"hub", "hub", "pc"}) {
    auto key = w.add_device(id, 0, 0);
    ASSERT_TRUE(key.ok());
    w.device(*key).phys_pos = Point{10, 10};
    (std::string_view(id) == "pc" ? pcs : hubs).push_back(*key);
  }
  for (std::size_t p = 0; p < 3; ++p)
    ASSERT_TRUE(std::holds_alternative<LinkKey>(w.connect({hubs[0], p}, {hubs[1], p}, cable::Cross{})));
  ASSERT_TRUE(std::holds_alternative<LinkKey>(w.connect({pcs[0], 0}, {hubs[0], 3}, cable::Straight{})));
  Frame f;
  f.dst = MacAddr{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
  f.src = w.device(pcs[0]).ports[0].mac;
  f.payload = ArpPacket{};
  w.transmit(pcs[0], 0, std::move(f));

  uint64_t last_clock = w.clock;
  for (int i = 0; i < 30; ++i) {
    const auto started = std::chrono::steady_clock::now();
    frame(0.05);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(ms, 1000.0) << "frame " << i << " stalled";
    EXPECT_GE(app.world.clock, last_clock);
    last_clock = app.world.clock;
  }
  EXPECT_GT(app.world.clock, 0u);
  EXPECT_GT(app.world.events.frame_arrivals(), 0u) << "the storm ended";
}

}  // namespace
}  // namespace qmx
