// The classful mask filled in when an address is committed without one shows
// in the Subnet Mask field at once, although Tab has just given that field
// the keyboard, and typing replaces it: the IP Configuration page and the
// Config tab's interface page in the real window, driven through the X
// server. Runs under xvfb-run; without a display it is skipped.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <optional>
#include <string>

#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_tabs/config_tab_model.h"
#include "gui/device_window/device_window.h"
#include "gui/driven_window.h"

namespace qmx {
namespace {

using test::widget_at;

// What the field that has the keyboard shows: the toolkit's own copy of its
// text, which is what it draws while it is edited.
std::optional<std::string> focused_field_text() {
  const ImGuiContext& g = *GImGui;
  if (g.ActiveId == 0 || g.InputTextState.ID != g.ActiveId) return std::nullopt;
  std::string out;
  const ImGuiInputTextState& st = g.InputTextState;
  for (int i = 0; i < st.CurLenW; ++i) out.push_back(static_cast<char>(st.TextW[i]));
  return out;
}

test::XScript::Check focused_field_shows(std::string text) {
  return [text] { return focused_field_text() == text; };
}

TEST(WindowSmoke, IpConfigurationShowsTheFilledMaskInTheFocusedField) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const DeviceKey pc = *place_device(d.app, "pc", Point{0, 0});
  open_device_window(d.app, pc);
  auto address = [&]() -> std::string {
    const auto& v4 = d.app.world.device(pc).l3->ifaces.at(0).v4;
    return v4 ? v4->to_text() : std::string("none");
  };
  d.script.wait_for_window()
      .click("the Desktop tab", widget_at("tab:Desktop"))
      .click("IP Configuration", widget_at("app:IP Configuration"))
      .click("the IPv4 Address field", widget_at("ipcfg-field:IPv4 Address"))
      .type("192.168.1.10")
      .key("Tab")
      .until("the address applied", [&] { return address() == "192.168.1.10/24"; }, 30)
      .until("the filled mask in the focused field", focused_field_shows("255.255.255.0"), 6)
      .type("255.255.0.0")
      .until("the typed mask in its place", focused_field_shows("255.255.0.0"), 30)
      .until("the typed mask applied", [&] { return address() == "192.168.1.10/16"; }, 30);
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "") << address();
}

TEST(WindowSmoke, ConfigInterfacePageShowsTheFilledMaskInTheFocusedField) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const DeviceKey router = *place_device(d.app, "router-2g", Point{0, 0});
  open_device_window(d.app, router);
  const IfName first = config_interface_names(d.app.world.device(router)).at(0);
  auto address = [&] {
    const InterfaceTexts t = interface_texts(d.app.world, router, first);
    return t.ipv4 + " " + t.mask;
  };
  d.script.wait_for_window()
      .click("the Config tab", widget_at("tab:Config"))
      .click("the interface page", widget_at("cfg-page:" + first.to_text()))
      .click("the IPv4 Address field", widget_at("cfg-field:IPv4 Address"))
      .type("192.168.1.10")
      .key("Tab")
      .until("the address applied", [&] { return address() == "192.168.1.10 255.255.255.0"; }, 30)
      .until("the filled mask in the focused field", focused_field_shows("255.255.255.0"), 6)
      .type("255.255.0.0")
      .until("the typed mask in its place", focused_field_shows("255.255.0.0"), 30)
      .key("Return")
      .until("the typed mask applied", [&] { return address() == "192.168.1.10 255.255.0.0"; }, 30);
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "") << address();
}

}  // namespace
}  // namespace qmx
