// Keys as a learner's fast typing and a busy window give them: taps of
// about 1 ms, several keys between two frames, and frames made slow on
// purpose. No press, release or character may be lost or reordered, in
// form fields, terminals and canvas shortcuts alike; Escape ends the note
// editor and the shape menu keeping what was typed.
#include <gtest/gtest.h>

#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_window/device_window.h"
#include "gui/driven_window.h"

namespace qmx {
namespace {

using test::canvas_at;
using test::empty_canvas;
using test::widget_at;
using test::XPoint;

// Frames of 50 ms more than they need, and every key a 1 ms tap.
TEST(WindowSmoke, QuickTapsOnASlowFrameLoseNoKey) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  d.slow_frame_ms = 50;
  const auto router = place_device(d.app, "router-2g", Point{0, 0});
  ASSERT_TRUE(router.has_value());
  open_device_window(d.app, *router);
  auto hostname = [&] { return d.app.world.device(*router).ios.hostname; };
  auto prompt = [&]() -> std::string {
    if (d.app.device_windows.empty() || !d.app.device_windows[0].cli_terminal) return {};
    return d.app.device_windows[0].cli_terminal->session->prompt(d.app.world);
  };
  d.script.wait_for_window()
      .click("the Config tab", widget_at("tab:Config"))
      .click("the Hostname field", widget_at("cfg-field:Hostname"))
      // Select all, a new name and Return, all between two frames.
      .xdo("Ctrl+A, r1 and Return", {"key", "--delay", "2", "ctrl+a", "r", "1", "Return"})
      .until("the name r1", [&] { return hostname() == "r1"; })
      .click("the Hostname field", widget_at("cfg-field:Hostname"))
      .xdo("End, x, Backspace, yz and Return",
           {"key", "--delay", "2", "End", "x", "BackSpace", "y", "z", "Return"})
      .until("the name r1yz", [&] { return hostname() == "r1yz"; })
      .click("the CLI tab", widget_at("tab:CLI"))
      .tap("Return")
      .until("the user prompt", [&] { return prompt() == "r1yz>"; })
      .xdo("en and Return", {"key", "--delay", "2", "e", "n", "Return"})
      .until("the privileged prompt", [&] { return prompt() == "r1yz#"; })
      .click("the empty canvas", empty_canvas(d.app))
      .tap("ctrl+a")
      .until("every device selected", [&] { return d.app.selection.devices.size() == 1; })
      .tap("Delete")
      .until("the router deleted", [&] { return d.app.world.devices.size() == 0; });
  Status s = d.run(900);
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "") << "hostname "
                                    << (d.app.world.devices.contains(*router) ? hostname() : "");
}

// Escape ends the note's editing and the shape menu; both keep the text,
// also when a character and the Escape come between the same two frames.
TEST(WindowSmoke, EscapeKeepsTheTypedNoteAndShapeName) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& a = d.app;
  auto note_text = [&](const char* text) {
    return [&a, text] { return a.drawings.notes.size() == 1 && a.drawings.notes[0].text == text; };
  };
  auto note_corner = [&]() -> std::optional<XPoint> {
    if (!a.canvas_rect || a.drawings.notes.empty()) return std::nullopt;
    const Point p = canvas_view(a).to_screen(a.drawings.notes[0].pos);
    return XPoint{p.x + 6, p.y + 6};
  };
  d.script.wait_for_window()
      .click("the Note tool", widget_at("tool:note"))
      .click("the empty canvas", empty_canvas(a))
      .until("the note editor", [&] { return a.editing_note && widget_rect("note:Done"); })
      .type("xyz")
      .key("Escape")
      .until("editing ended", [&] { return !a.editing_note; })
      .expect("the text kept", note_text("xyz"))
      .click("the Select tool", widget_at("tool:select"))
      .click("the note", note_corner)
      .until("the note edited again", [&] { return a.editing_note.has_value(); })
      .tap("End")
      .xdo("w and Escape at once", {"key", "--delay", "2", "w", "Escape"})
      .until("editing ended again", [&] { return !a.editing_note; })
      .expect("the w kept too", note_text("xyzw"))
      .click("the Rectangle tool", widget_at("tool:rectangle"))
      .drag("a rectangle", canvas_at(a, 100, 100), canvas_at(a, 300, 200))
      .until("a rectangle", [&] { return a.drawings.shapes.size() == 1; })
      .click("the rectangle's outline", canvas_at(a, 200, 100), 3)
      .until("the shape menu", [&] { return a.shape_menu && widget_rect("shape-menu:Done"); })
      .type(" Core ")
      .key("Escape")
      .until("the menu closed", [&] { return !a.shape_menu; })
      .expect("the name kept, trimmed", [&] { return a.drawings.shapes[0].label == "Core"; });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
  if (!a.drawings.notes.empty()) {
    EXPECT_EQ(a.drawings.notes[0].text, "xyzw");
  }
  if (!a.drawings.shapes.empty()) {
    EXPECT_EQ(a.drawings.shapes[0].label, "Core");
  }
}

}  // namespace
}  // namespace qmx
