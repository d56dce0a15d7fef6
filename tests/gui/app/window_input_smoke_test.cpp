// The real window driven through the X server as a learner drives it: the
// pointer, held keys, typed text and the window manager's close request
// (see gui/x_script.h). Runs under xvfb-run; without a display it is skipped.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_tabs/config_tab_model.h"
#include "gui/device_window/device_window.h"
#include "gui/driven_window.h"

namespace qmx {
namespace {

using test::child_named;
using test::empty_canvas;
using test::tile;
using test::widget_at;
using test::XPoint;

// ImGui keeps a window's record after the window stops being drawn, so a found name does not prove
// that it is on screen. WasActive narrows the answer to windows submitted in the previous frame.
// For names with "###" ImGui identifies the window by the part from there on, so a changing
// visible title does not matter.
ImGuiWindow* window_named(const char* name) {
  ImGuiWindow* w = ImGui::FindWindowByName(name);
  return w != nullptr && w->WasActive ? w : nullptr;
}

// Compares whole lines, prompt included: "Router>enable" matches, but "enable" alone does not.
bool has_line(const TerminalView& t, std::string_view line) {
  return std::find(t.lines.begin(), t.lines.end(), line) != t.lines.end();
}

// Gives an empty string while there is no device window or no CLI terminal in it, so a polled
// condition just stays false until both exist. It looks at window 0 only; a test that uses it must
// have its device's window first in the list.
std::string cli_prompt(App& app) {
  if (app.device_windows.empty() || !app.device_windows[0].cli_terminal) return {};
  return app.device_windows[0].cli_terminal->session->prompt(app.world);
}

// --- Unsaved work ---

// A close request and File > Quit on a changed network ask first; Escape
// and a click beside the question leave it; Cancel keeps the program and
// the network; Save writes the file and ends the program.
TEST(WindowSmoke, QuitWithUnsavedChangesAsksFirst) {
  // Two ways out are tried on one network: a close request answered with Cancel, then File > Quit
  // answered with Save. The checks between them show that Cancel left the device, the mark and the
  // disk alone, so the second question starts from the same state as the first.
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const auto router = place_device(d.app, "router-2g", Point{0, 0});
  ASSERT_TRUE(router.has_value());
  // Placing a device is what marks the network here. Without the mark neither way out would ask,
  // and the script would stall at its first wait.
  ASSERT_TRUE(d.app.dirty);
  d.dialog.answer = std::filesystem::path("/tmp/quillmesh-quit-test.qmx");
  // Needs both the state and the drawn Cancel button: the state alone could be set a frame before
  // there is anything to click.
  auto asked = [&] { return d.app.unsaved_question == UnsavedGoal::Quit && widget_rect("unsaved:Cancel"); };
  // These calls only queue steps; they are played in order while d.run() drives the window. The
  // lambdas hold references to locals, so whatever they capture must live until run() returns.
  d.script.wait_for_window()
      .close_request()
      .until("the question after the close request", asked)
      .key("Escape")
      .click("a spot beside the question",
             [] {
               return std::optional<XPoint>(XPoint{30, 300});
             })
      .frames(3)
      .expect("the question still showing", asked)
      .click("Cancel", widget_at("unsaved:Cancel"))
      .until("the question gone", [&] { return !d.app.unsaved_question; })
      .frames(5)
      .expect("the network as it was", [&] { return d.app.world.devices.size() == 1 && d.app.dirty; })
      .expect("nothing saved", [&] { return d.io.saved.empty() && d.dialog.saves == 0; })
      .click("the File menu", widget_at("menu:File"))
      .click("Quit", widget_at("menu-entry:Quit"))
      .until("the question after File > Quit", asked)
      .click("Save", widget_at("unsaved:Save"))
      .until(
          "the window to close", [] { return false; }, 100);
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  // The window closed on the answer, before the script ran out.
  EXPECT_EQ(d.script.failure(), "");
  EXPECT_TRUE(d.app.quit_requested);
  // The last step waits for a condition that is false by construction, so the script cannot finish
  // by itself. No failure together with an unfinished script therefore means that the window
  // closed during that wait.
  EXPECT_FALSE(d.script.finished());
  // Exactly one file: Cancel wrote none and Save wrote one.
  ASSERT_EQ(d.io.saved.size(), 1u);
  EXPECT_EQ(d.io.saved[0], "/tmp/quillmesh-quit-test.qmx");
}

// Open with unsaved changes asks too (Ctrl+O here); Discard goes on to the
// dialog. A clean network opens and closes without a question.
TEST(WindowSmoke, OpenWithUnsavedChangesAsksAndACleanOneDoesNot) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  // The placed PC does two jobs: it marks the network unsaved so that Ctrl+O asks, and it tells
  // the old network from the opened one, as the device count goes from 1 to 0.
  ASSERT_TRUE(place_device(d.app, "pc", Point{0, 0}).has_value());
  // The same answer serves both openings. After the first one the network is clean, so the second
  // reaches the dialog directly and the count of opens becomes 2.
  d.dialog.answer = std::filesystem::path("/tmp/lab.qmx");
  d.script.wait_for_window()
      .key("ctrl+o")
      .until("the question after Ctrl+O",
             [&] { return d.app.unsaved_question == UnsavedGoal::Open && widget_rect("unsaved:Discard"); })
      .expect("no dialog yet", [&] { return d.dialog.opens == 0; })
      .click("Discard", widget_at("unsaved:Discard"))
      .until("the opened file", [&] { return d.app.file_path == std::filesystem::path("/tmp/lab.qmx"); })
      .expect("the file's network", [&] { return d.app.world.devices.size() == 0 && !d.app.dirty; })
      .click("the toolbar's Open", widget_at("bar:open"))
      .until("a second dialog without a question", [&] { return d.dialog.opens == 2; })
      .expect("no question", [&] { return !d.app.unsaved_question; })
      .close_request()
      .until(
          "the window to close", [] { return false; }, 100);
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
  EXPECT_TRUE(d.app.quit_requested);
  EXPECT_FALSE(d.script.finished());
  // Discard must drop the changes without writing them, and the later close has nothing to write.
  EXPECT_TRUE(d.io.saved.empty());
}

// --- Device windows ---

// The CLI keeps the keyboard across a trip to the Config tab and after a
// click on its black screen; the half-typed line stays.
TEST(WindowSmoke, TerminalTakesTheKeyboardBack) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const auto router = place_device(d.app, "router-2g", Point{0, 0});
  ASSERT_TRUE(router.has_value());
  open_device_window(d.app, *router);
  // The id is taken before the script is built, because the steps find the terminal's screen by
  // this widget name.
  const std::string term = "terminal:" + cli_terminal(d.app.device_windows[0]).id;
  // Worked out when the click is due, not here, since the rectangle exists only once the terminal
  // has been drawn. The point is a little inside the upper left corner of the screen, and no point
  // is given while the widget is missing.
  auto screen_spot = [term]() -> std::optional<XPoint> {
    auto r = widget_rect(term);
    if (!r) return std::nullopt;
    return XPoint{r->x0 + 60.0f, r->y0 + 14.0f};
  };
  // "en" and "able" are typed on either side of the trip to Config, with no click in the terminal
  // between them. The prompt turns into "Router#" only if the first half survived and the second
  // half reached the same line. "disable" then repeats the check after a click on the screen
  // itself.
  d.script.wait_for_window()
      .until("the CLI", [&] { return widget_rect(term).has_value(); })
      .key("Return")
      .until("the user prompt", [&] { return cli_prompt(d.app) == "Router>"; })
      .type("en")
      .click("the Config tab", widget_at("tab:Config"))
      .frames(3)
      .click("the CLI tab", widget_at("tab:CLI"))
      .frames(3)
      .type("able")
      .key("Return")
      .until("the privileged prompt", [&] { return cli_prompt(d.app) == "Router#"; })
      .click("the terminal's screen", screen_spot)
      .frames(3)
      .type("disable")
      .key("Return")
      .until("the user prompt again", [&] { return cli_prompt(d.app) == "Router>"; });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
  ASSERT_EQ(d.app.device_windows.size(), 1u);
  // The echoed line holds the two halves joined, which shows that they were entered as one
  // command.
  EXPECT_TRUE(has_line(*d.app.device_windows[0].cli_terminal, "Router>enable"));
}

// The same for the Terminal app over a console cable: its tab shown again
// gives it the keyboard back.
TEST(WindowSmoke, TerminalAppTakesTheKeyboardBack) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const auto router = place_device(d.app, "router-2g", Point{0, 0});
  const auto pc = place_device(d.app, "pc", Point{200, 0});
  ASSERT_TRUE(router && pc);
  // Finds the first port of a medium. With no such port the result is ports.size(), one past the
  // last valid index, so it is no usable port number.
  auto port_of = [&](DeviceKey k, Medium m) {
    const auto& ports = d.app.world.device(k).ports;
    for (std::size_t i = 0; i < ports.size(); ++i)
      if (ports[i].medium == m) return i;
    return ports.size();
  };
  // connect_ports returns a variant, and only the LinkKey alternative means that a cable was made.
  // Stopping here keeps a refused cable from showing up later as a terminal that does not answer.
  ASSERT_TRUE(std::holds_alternative<LinkKey>(
      connect_ports(d.app, PortRef{*router, port_of(*router, Medium::Console)},
                    PortRef{*pc, port_of(*pc, Medium::Rs232)}, cable::Console{})));
  open_device_window(d.app, *pc);
  // Reads the router's prompt through the PC's window. The window list and the optional terminal
  // are looked up on each call, because the terminal appears only after the Terminal app has been
  // clicked.
  auto prompt = [&]() -> std::string {
    if (d.app.device_windows.empty() || !d.app.device_windows[0].console_terminal) return {};
    return d.app.device_windows[0].console_terminal->session->prompt(d.app.world);
  };
  // Return comes first to bring up the router's prompt. The half-typed word then spans a trip to
  // the Physical tab, and as nothing in the terminal is clicked afterwards, "able" arrives only if
  // showing the Desktop tab restored the keyboard.
  d.script.wait_for_window()
      .click("the Terminal app", widget_at("app:Terminal"))
      .until("the console",
             [&] { return !d.app.device_windows.empty() && d.app.device_windows[0].console_terminal; })
      .frames(3)
      .key("Return")
      .until("the user prompt", [&] { return prompt() == "Router>"; })
      .type("en")
      .click("the Physical tab", widget_at("tab:Physical"))
      .frames(3)
      .click("the Desktop tab", widget_at("tab:Desktop"))
      .frames(3)
      .type("able")
      .key("Return")
      .until("the privileged prompt", [&] { return prompt() == "Router#"; });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

// The Config tab's interface page: Tab commits the typed address as Return
// would.
TEST(WindowSmoke, ConfigInterfacePageCommitsOnTab) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const auto router = place_device(d.app, "router-2g", Point{0, 0});
  ASSERT_TRUE(router.has_value());
  open_device_window(d.app, *router);
  // The page's widget name is built from this interface's text, so the test follows whatever the
  // model calls its first interface. at(0) throws if the router has none.
  const IfName first = config_interface_names(d.app.world.device(*router)).at(0);
  // Reads address and mask from the world, not from the fields on the page, so the waits below
  // pass only once a value has been applied.
  auto address = [&] {
    const InterfaceTexts t = interface_texts(d.app.world, *router, first);
    return t.ipv4 + " " + t.mask;
  };
  d.script.wait_for_window()
      .click("the Config tab", widget_at("tab:Config"))
      .click("the interface page", widget_at("cfg-page:" + first.to_text()))
      .click("the IPv4 field", widget_at("cfg-field:IPv4 Address"))
      .type("10.0.0.1")
      .key("Tab")
      .until("the address applied", [&] { return address() == "10.0.0.1 255.0.0.0"; })
      .type("255.255.255.0")
      .key("Tab")
      .until("the mask applied", [&] { return address() == "10.0.0.1 255.255.255.0"; });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "") << address();
  // Looks through the commands the page echoed. Committing the two fields must not pass through a
  // step that removes the address, which the end state alone would not reveal.
  const auto& echo = d.app.device_windows.at(0).config.echo_lines;
  EXPECT_EQ(std::find_if(echo.begin(), echo.end(),
                         [](const std::string& l) { return l.find("no ip address") != std::string::npos; }),
            echo.end());
}

// --- Canvas ---

// Delete and Ctrl+A reach the canvas only while it has the focus: not while
// the device window a click opened has it, nor the Workspace List.
TEST(WindowSmoke, CanvasShortcutsOnlyWhileTheCanvasHasTheFocus) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const auto a = place_device(d.app, "pc", Point{120, 120});
  const auto b = place_device(d.app, "pc", Point{320, 120});
  ASSERT_TRUE(a && b);
  // The click opens the PC's window, which takes the focus. One device is then selected by hand so
  // that a stray Delete would have something to remove: the device count would fall from 2 to 1,
  // and a stray Ctrl+A would raise the selection from 1 to 2. After a click on the empty canvas
  // the same keys must work, selecting 2 and leaving 0.
  d.script.wait_for_window()
      .click("the first PC", tile(d.app, *a))
      .until("its window", [&] { return d.app.device_windows.size() == 1 && GImGui->NavWindow; })
      .run([&] { d.app.selection.devices = {*a}; })
      .key("Delete")
      .key("ctrl+a")
      .frames(3)
      .expect("the device and its window kept",
              [&] { return d.app.world.devices.size() == 2 && d.app.device_windows.size() == 1; })
      .expect("the selection kept", [&] { return d.app.selection.devices.size() == 1; })
      .click("the View menu", widget_at("menu:View"))
      .click("Workspace list", widget_at("menu-entry:Workspace list"))
      .until("the Workspace List", [] { return window_named("###workspace-list") != nullptr; })
      .click("its title bar",
             []() -> std::optional<XPoint> {
               // A point on the title bar gives the list the focus without pressing anything in
               // its rows. It is computed from the window's present position and size, so it holds
               // wherever the list opens.
               ImGuiWindow* w = window_named("###workspace-list");
               if (w == nullptr) return std::nullopt;
               return XPoint{w->Pos.x + w->Size.x - 60.0f, w->Pos.y + w->TitleBarHeight() * 0.5f};
             })
      .until("the Workspace List focused",
             [] {
               // The focus may sit in a child of the list, so the root of the focused window is
               // compared. The first test also keeps a null NavWindow from being followed.
               return GImGui->NavWindow && GImGui->NavWindow->RootWindow == window_named("###workspace-list");
             })
      .key("Delete")
      .frames(3)
      .expect("the device kept", [&] { return d.app.world.devices.size() == 2; })
      .click("the empty canvas", empty_canvas(d.app))
      .key("ctrl+a")
      .until("every device selected", [&] { return d.app.selection.devices.size() == 2; })
      .key("Delete")
      .until("the devices deleted", [&] { return d.app.world.devices.size() == 0; });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

// A note placed with the Note tool, typed, and ended with "Done".
TEST(WindowSmoke, NoteEditorDoneEndsEditing) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  // The text is typed straight after the editor appears, with no click into it, so the editor has
  // to take the keyboard by itself. editing_note is an optional index: it counts as set even for
  // note 0, the first one.
  d.script.wait_for_window()
      .click("the Note tool", widget_at("tool:note"))
      .click("the empty canvas", empty_canvas(d.app))
      .until("the note editor", [&] { return d.app.editing_note && widget_rect("note:Done"); })
      .type("hello")
      .click("Done", widget_at("note:Done"))
      .until("editing ended", [&] { return !d.app.editing_note; })
      .expect("the text kept",
              [&] { return d.app.drawings.notes.size() == 1 && d.app.drawings.notes[0].text == "hello"; });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

// On a small window the tool strip scrolls: its last tool is reached by its
// scrollbar and chosen with a click.
TEST(WindowSmoke, ToolStripScrollsOnSmallWindows) {
  QMX_REQUIRE_X();
  struct Size {
    int w, h;
  };
  // Each size gets a fresh window and app, so a scroll position or chosen tool from the first
  // round cannot make the second one pass.
  for (Size size : {Size{800, 600}, Size{480, 360}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    test::DrivenWindow d;
    auto panel = [] { return window_named("tools"); };
    // Gives a point on the strip's vertical scrollbar, or none while the strip has no scrollbar.
    // On a track that starts at y 100 and is 400 high, the press lands at y 480.
    auto track_end = [&]() -> std::optional<XPoint> {
      ImGuiWindow* strip = child_named("strip");
      if (strip == nullptr || !strip->ScrollbarY) return std::nullopt;
      const ImRect r = ImGui::GetWindowScrollbarRect(strip, ImGuiAxis_Y);
      // Near its lower end: a press on the track moves the grab there.
      return XPoint{r.GetCenter().x, r.Min.y + 0.95f * r.GetHeight()};
    };
    // A recorded rectangle does not prove that the tool can be seen, so its top and bottom must
    // both lie within the panel. The script first expects this to be false; otherwise the later
    // success would say nothing about scrolling.
    auto last_tool_shown = [&] {
      auto r = widget_rect("tool:pdu-complex");
      ImGuiWindow* p = panel();
      return r && p && r->y0 >= p->Pos.y && r->y1 <= p->Pos.y + p->Size.y;
    };
    d.script.wait_for_window()
        .resize(size.w, size.h)
        .until("the smaller window",
               [&] {
                 // The resize goes through the X server and reaches ImGui some frames later, so
                 // the script waits for the new display size. Whole pixel counts of this size
                 // convert to float exactly, which makes the plain comparison sound.
                 return ImGui::GetIO().DisplaySize.x == float(size.w) &&
                        ImGui::GetIO().DisplaySize.y == float(size.h);
               })
        .frames(3)
        .expect("the last tool below the strip's end", [&] { return !last_tool_shown(); })
        .click("the end of the strip's scrollbar", track_end)
        .click("the end of the strip's scrollbar", track_end)
        .until("the last tool in view", last_tool_shown)
        .click("Add Complex PDU", widget_at("tool:pdu-complex"))
        .until("the tool chosen", [&] { return d.app.tool == Tool::ComplexPdu; });
    Status s = d.run();
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(d.script.failure(), "");
  }
}

// The Inspect window opens tall enough to show the router's tables.
TEST(WindowSmoke, InspectWindowShowsItsTables) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const auto router = place_device(d.app, "router-2g", Point{200, 160});
  ASSERT_TRUE(router.has_value());
  // A window that exists may still be too small to read. The outer height, both sides of the inner
  // body and a content height above zero are checked together, so neither a squeezed body nor an
  // empty one passes.
  auto body_shown = [&] {
    ImGuiWindow* w = window_named("###inspect");
    ImGuiWindow* body = child_named("inspect-body");
    return w && body && w->Size.y >= 240.0f && body->Size.x >= 64.0f && body->Size.y >= 64.0f &&
           body->ContentSize.y > 0.0f;
  };
  d.script.wait_for_window()
      .click("the Inspect tool", widget_at("tool:inspect"))
      .click("the router", tile(d.app, *router))
      .until("the inspect window", [&] { return window_named("###inspect") != nullptr; })
      .frames(3)
      .until("its tables in view", body_shown, 10);
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

// --- Layout ---

// The simulation panel and the activity panel are resized by dragging their
// inner edges, never below 96 wide, and the canvas takes what they leave.
TEST(WindowSmoke, SidePanelsResizeByTheirInnerEdges) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  // Both panels are switched on before the first frame, so the canvas width noted later already
  // leaves room for the two of them.
  d.app.sim_mode = true;
  d.app.show_activity = true;
  // Where the drag begins, taken when it starts: the edge moves with it.
  auto grip = std::make_shared<XPoint>();
  // Builds a position that is read from the shared grip only when the drag runs. Both ends of a
  // drag are measured from that one stored point, so the distance stays dx even while the edge
  // follows the pointer. Negative values go left.
  auto from_grip = [grip](float dx) -> test::XScript::Where {
    return [grip, dx]() -> std::optional<XPoint> { return XPoint{grip->x + dx, grip->y}; };
  };
  // Must run just before each drag, because the previous one moved the edge. The shared pointer
  // lets this step write the point that from_grip's closures read later. A missing edge leaves a
  // default point instead of reading an empty optional.
  auto take_grip = [grip](const char* edge) {
    return [grip, edge] {
      const std::optional<ProbeRect> r = widget_rect(edge);
      *grip = r ? XPoint{r->cx(), r->cy()} : XPoint{};
    };
  };
  // Allows one unit of difference: the pointer moves in whole pixels, while the centre of an edge
  // can fall between two.
  auto near = [](float a, float b) { return std::abs(a - b) <= 1.0f; };
  float canvas_w = 0;
  // The simulation panel starts at 360: 100 to the left makes it 460, and 600 to the right would
  // give -140, so it stops at 96. The activity panel grows from 320 to 400. The canvas width is
  // noted before the first drag as the base for the later sums.
  d.script.wait_for_window()
      .until("both side panels", [] { return widget_rect("edge:simpanel") && widget_rect("edge:activity"); })
      .frames(2)
      .expect("the edges add nothing to scroll",
              [] {
                ImGuiWindow* sim = window_named("simpanel");
                ImGuiWindow* act = window_named("activity");
                return sim && act && !sim->ScrollbarY && !act->ScrollbarY;
              })
      .run([&] { canvas_w = d.app.canvas_rect->w; })
      .run(take_grip("edge:simpanel"))
      .drag("the simulation panel's edge", from_grip(0), from_grip(-100))
      .until("the simulation panel 100 wider", [&] { return near(d.app.side_widths.simpanel, 460); })
      .frames(2)
      .expect("the canvas narrower by as much", [&] { return near(d.app.canvas_rect->w, canvas_w - 100); })
      .run(take_grip("edge:simpanel"))
      .drag("the simulation panel's edge far right", from_grip(0), from_grip(600))
      .until("the simulation panel at its least", [&] { return d.app.side_widths.simpanel == 96.0f; })
      .run(take_grip("edge:activity"))
      .drag("the activity panel's edge", from_grip(0), from_grip(80))
      .until("the activity panel 80 wider", [&] { return near(d.app.side_widths.activity, 400); })
      .frames(2)
      .expect("the canvas between the two panels",
              [&] {
                // The canvas begins where the activity panel ends, at 400. Against its first width
                // it gained 360 - 96 = 264 from the simulation panel and lost 80 to the activity
                // panel, 184 more in all.
                const Rect& c = *d.app.canvas_rect;
                return near(c.x, 400) && near(c.w, canvas_w + 360 - 96 - 80);
              })
      .run([&] { reset_app(d.app); })
      .frames(2)
      .expect("the widths kept by New",
              [&] { return d.app.side_widths.simpanel == 96.0f && near(d.app.side_widths.activity, 400); });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

// In the Workspace List a device row's fields are 22 high, its name is a
// link that opens its window, and "Quick info" shows its information page.
TEST(WindowSmoke, WorkspaceListRowsNameLinkAndQuickInfo) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const auto router = place_device(d.app, "router-2g", Point{160, 160});
  ASSERT_TRUE(router.has_value());
  // The row's widgets are named after the device, so the name is read from the world instead of
  // being assumed.
  const std::string name = d.app.world.device(*router).name;
  d.app.show_workspace_list = true;
  // Checks where a widget lies, not just that it was drawn: its rectangle must be wholly inside
  // the tooltip. "##Tooltip_00" is the name ImGui itself gives to its first tooltip window.
  auto inside_tooltip = [](const char* widget) {
    ImGuiWindow* tip = window_named("##Tooltip_00");
    const std::optional<ProbeRect> r = widget_rect(widget);
    return tip && r && r->x0 >= tip->Pos.x && r->x1 <= tip->Pos.x + tip->Size.x && r->y0 >= tip->Pos.y &&
           r->y1 <= tip->Pos.y + tip->Size.y;
  };
  d.script.wait_for_window()
      .until("the device's row", [&] { return widget_rect("ws-power:" + name).has_value(); })
      .expect("its fields 22 high", [&] { return widget_rect("ws-power:" + name)->height() == 22.0f; })
      .move("Quick info", widget_at("ws-info:" + name))
      .until("the device's information page in the hover box",
             [&] { return inside_tooltip("info:Device Name") && inside_tooltip("info:Device Model"); })
      .move("the device's name", widget_at("ws-name:" + name))
      .until("a pointing hand over the link", [] { return GImGui->MouseCursor == ImGuiMouseCursor_Hand; })
      .click("the device's name", widget_at("ws-name:" + name))
      .until("its window open and the device selected alone", [&] {
        // A size of 1 and the router's presence are both needed: the first alone could be another
        // device, the second alone could be one of several.
        return d.app.device_windows.size() == 1 && d.app.selection.devices.size() == 1 &&
               d.app.selection.devices.count(*router) == 1;
      });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

// The hover box holds its three lines; the port chooser its whole labels.
TEST(WindowSmoke, HoverBoxAndPortChooserHoldTheirText) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const auto a = place_device(d.app, "router-2g", Point{160, 160});
  const auto b = place_device(d.app, "router-2g", Point{400, 160});
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(
      std::holds_alternative<LinkKey>(connect_ports(d.app, PortRef{*a, 0}, PortRef{*b, 0}, cable::Cross{})));
  // The theme's padding on both sides of the widest line.
  auto holds_its_content = [](ImGuiWindow* w) {
    // With a padding of 8, content 200 wide needs a window of 216; the extra half unit absorbs
    // rounding.
    return w && w->ContentSize.x + ImGui::GetStyle().WindowPadding.x * 2.0f <= w->Size.x + 0.5f;
  };
  d.script.wait_for_window()
      .move("the first router", tile(d.app, *a))
      .until("the hover box", [] { return window_named("##Tooltip_00") != nullptr; })
      .frames(2)
      .expect("the hover box as wide as its lines",
              [&] { return holds_its_content(window_named("##Tooltip_00")); })
      .run([&] {
        // Arms the cable tool directly, without the palette. With it armed, a click on the router
        // brings up the port chooser.
        d.app.cable_tool = CableTool{CableChoice::Straight, false};
      })
      .click("the first router", tile(d.app, *a))
      .until("the port chooser", [] { return child_named("ports") != nullptr; })
      .frames(2)
      .expect("the port list as wide as its labels", [] {
        // ContentSizeIdeal is the width the content asks for, so labels cut off at the list's edge
        // still count in full. The list's own padding is used here, since a child window's padding
        // can differ from the style's.
        ImGuiWindow* ports = child_named("ports");
        return ports && ports->ContentSizeIdeal.x <= ports->Size.x - ports->WindowPadding.x * 2.0f + 0.5f;
      });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

// A terminal line longer than the screen wraps instead of running off it.
TEST(WindowSmoke, LongTerminalLinesWrap) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const auto router = place_device(d.app, "router-2g", Point{0, 0});
  ASSERT_TRUE(router.has_value());
  open_device_window(d.app, *router);
  // One word without blanks, so there is no space at which to break it and the wrap has to cut
  // inside the word. The terminal still stores the echo as a single entry of 157 characters,
  // prompt included, which is what has_line looks for; only the drawing is split.
  const std::string long_word(150, 'x');
  d.script.wait_for_window()
      .key("Return")
      .until("the user prompt", [&] { return cli_prompt(d.app) == "Router>"; })
      .type(long_word)
      .key("Return")
      .until("the echo",
             [&] { return has_line(*d.app.device_windows[0].cli_terminal, "Router>" + long_word); })
      .frames(3)
      .expect("no line past the screen's right edge", [] {
        // Both signs of an overlong line are checked: a horizontal scrollbar, and content wider
        // than the visible area. With 600 visible, content up to 660 passes.
        ImGuiWindow* screen = child_named("screen");
        // The blanks before a wrap may run a few points on; a cut line runs
        // on by the most of its length.
        return screen && !screen->ScrollbarX && screen->ContentSize.x <= screen->InnerRect.GetWidth() * 1.1f;
      });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

}  // namespace
}  // namespace qmx
