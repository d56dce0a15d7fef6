// The desktop firewall settings: the rule form's checks and messages, the
// buttons on the rule list, the table texts, and the page drawn on a
// headless ImGui context.
#include <gtest/gtest.h>
#include <imgui.h>

#include "gui/app/app.h"
#include "gui/device_window/device_window.h"
#include "gui/device_window/firewall_app.h"
#include "sim/firewall/host_firewall.h"

namespace qmx {
namespace {

// Fills FwRuleEditor forms and passes them to the code behind the firewall page, at three levels.
// Bad input goes straight to rule_from_editor and rule6_from_editor, which return either a rule or
// the message to show. Button presses then go through press_firewall_button, which changes the
// HostFirewall list and keeps the selection and the message in the same editor, so each press
// depends on the ones before it. Last, the whole page is drawn for IPv4 and IPv6 without a
// display.
TEST(FirewallApp, FormErrorsNameTheField) {
  struct Case {
    FwProto proto;
    std::string remote, wildcard, remote_port, local_port;
    std::string error;
  };
  const Case cases[] = {
      {FwProto::Ip, "10.0.0.300", "", "", "", "Invalid remote IP address"},
      {FwProto::Ip, "10.0.0.1", "0.0.0.x", "", "", "Invalid remote wildcard mask"},
      {FwProto::Tcp, "", "", "", "90-80",
       "Invalid port \"90-80\" (use a number, a range like 1024-65535, or leave empty for any)"},
      {FwProto::Udp, "", "", "http", "", "Invalid port \"http\" (use a number, a range like 1024-65535, or leave empty for any)"},
  };
  for (const Case& c : cases) {
    FwRuleEditor e;
    e.proto = c.proto;
    e.remote = c.remote;
    e.wildcard = c.wildcard;
    e.remote_port = c.remote_port;
    e.local_port = c.local_port;
    const auto rule = rule_from_editor(e);
    ASSERT_FALSE(rule.ok()) << c.error;
    EXPECT_EQ(rule.error(), c.error);
  }
  FwRuleEditor e6;
  // The slash decides the wording: with one, a bad length is reported as a bad prefix; without
  // one, the text is reported as a bad address.
  e6.remote = "2001:db8::/zz";
  EXPECT_EQ(rule6_from_editor(e6).error(), "Invalid remote IPv6 prefix");
  e6.remote = "not-an-address";
  EXPECT_EQ(rule6_from_editor(e6).error(), "Invalid remote IPv6 address");
  e6.remote = "2001:db8::1";
  // An address without a length means that single host, so all 128 bits must match.
  EXPECT_EQ(rule6_from_editor(e6)->remote.len, 128);
}

TEST(FirewallApp, ButtonsEditTheListAndTheTableReadsIt) {
  HostFirewall fw;
  FwRuleEditor e;
  e.wildcard = "0.0.0.255";  // ignored: an empty remote is any source
  EXPECT_TRUE(press_firewall_button(fw, e, false, FwButton::Add));
  e.remote = "10.0.0.1";
  e.wildcard = "";
  e.proto = FwProto::Icmp;
  e.local_port = "80";  // dropped for ICMP
  e.action = FwAction::Deny;
  EXPECT_TRUE(press_firewall_button(fw, e, false, FwButton::Add));
  e.proto = FwProto::Tcp;
  // The "80" typed for ICMP is still in the form and would count for TCP, so it is cleared to get
  // "Any" in the row below.
  e.local_port = "";
  EXPECT_TRUE(press_firewall_button(fw, e, false, FwButton::Add));
  using Rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ(rule_row_texts(fw.rules), (Rows{{"1", "Allow", "IP", "Any", "", "", ""},
                                            {"2", "Deny", "ICMP", "10.0.0.1", "0.0.0.0", "", ""},
                                            {"3", "Deny", "TCP", "10.0.0.1", "0.0.0.0", "Any", "Any"}}));
  // Select the ICMP rule: its port fields come back empty.
  load_rule(e, fw.rules[1], 1);
  EXPECT_EQ(e.local_port, "");
  EXPECT_TRUE(press_firewall_button(fw, e, false, FwButton::MoveDown));
  // The selection follows the moved rule from index 1 to 2. That is the last place, so the next
  // press changes nothing and returns false.
  EXPECT_EQ(e.selection, 2u);
  EXPECT_FALSE(press_firewall_button(fw, e, false, FwButton::MoveDown));
  // A failed Save keeps the rule and shows the message until a success.
  e.remote = "10.0.0.300";
  EXPECT_FALSE(press_firewall_button(fw, e, false, FwButton::Save));
  EXPECT_EQ(e.error, "Invalid remote IP address");
  EXPECT_EQ(fw.rules[2].proto, FwProto::Icmp);
  e.remote = "";
  EXPECT_TRUE(press_firewall_button(fw, e, false, FwButton::Add));
  EXPECT_FALSE(e.error.has_value());
  EXPECT_TRUE(press_firewall_button(fw, e, false, FwButton::Remove));
  EXPECT_FALSE(e.selection.has_value());
  // Three rules, plus the one added, minus the one removed.
  EXPECT_EQ(fw.rules.size(), 3u);
}

TEST(FirewallApp, ThePageDrawsHeadlessForBothFamilies) {
  ImGuiContext* ctx = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(1280, 800);
  io.DeltaTime = 1.0f / 60.0f;
  unsigned char* px = nullptr;
  int w = 0, h = 0;
  // Asking for the pixels builds the font atlas, which must happen before the first NewFrame when
  // no rendering back end does it.
  io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
  App app;
  const DeviceKey pc = *app.world.add_device("pc", 0, 0);
  DeviceWindow win = DeviceWindow::create(app.world, pc);
  app.world.device(pc).services.firewall.rules.push_back(FwRule{});
  for (bool v6 : {false, true}) {
    ImGui::NewFrame();
    ImGui::Begin("fw");
    host_firewall_app(app, win, v6);
    ImGui::End();
    ImGui::Render();
  }
  // Drawing without any click must not mark the workspace as changed.
  EXPECT_FALSE(app.dirty);
  ImGui::DestroyContext(ctx);
}

}  // namespace
}  // namespace qmx
