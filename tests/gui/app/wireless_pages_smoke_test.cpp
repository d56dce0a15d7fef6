// The wireless pages in the real window, driven through the X server as a
// learner drives them (see gui/x_script.h): the home router's setup refused
// and then saved, and a laptop choosing a network, typing its passphrase and
// connecting. Runs under xvfb-run; without a display it is skipped.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_window/device_window.h"
#include "gui/driven_window.h"
#include "sim/wireless/wireless.h"

namespace qmx {
namespace {

using test::widget_at;
using test::XPoint;

// The window with a look at the first device window's wireless forms.
struct Driven : test::DrivenWindow {
  // Looked up afresh on each call rather than kept, because the controller test clears
  // device_windows and opens another in the middle of its script. It is null while no device
  // window is open.
  const WirelessForms* forms() const {
    return app.device_windows.empty() ? nullptr : &app.device_windows[0].wireless;
  }
  // False without a window, without an error and with a different error alike, so a script step
  // can ask at any moment.
  bool error_is(std::string_view text) const { return forms() && forms()->wireless_error == text; }
};

// A widget's centre once it is in view inside the scrolled page.
test::XScript::Where shown_in(std::string page, std::string name) {
  // The lambda outlives this call, so it captures copies of both strings. An empty result means
  // there is no point to click in this frame.
  return [page, name]() -> std::optional<XPoint> {
    auto r = widget_rect(name);
    ImGuiWindow* w = test::child_starting(page);
    // The widget's whole height has to lie inside the page's inner rectangle. With a page from 100
    // to 700, a widget from 690 to 710 is turned down although its centre, 700, is still on the
    // edge: the probe also knows widgets that are scrolled out or cut off.
    if (!r || !w || r->y0 < w->InnerRect.Min.y || r->y1 > w->InnerRect.Max.y) return std::nullopt;
    return XPoint{r->cx(), r->cy()};
  };
}

// The refused value goes first, so the error and the untouched pool are seen before the good value
// has to clear the one and change the other.
TEST(WindowSmoke, HomeRouterSetupRefusesThenSaves) {
  QMX_REQUIRE_X();
  Driven d;
  const auto hr = place_device(d.app, "home-router", Point{0, 0});
  ASSERT_TRUE(hr.has_value());
  open_device_window(d.app, *hr);
  // Reads the world and not the form, which tells a value that was merely typed from one that was
  // saved.
  auto max_users = [&] { return d.app.world.device(*hr).services.dhcp_pools.at(0).max_users; };
  // Ctrl+A selects the old text so that typing replaces it; without it the digits would join those
  // already in the field. The wheel step brings Save settings into view, and shown_in holds the
  // click back until the button is fully visible. The pool still at 50 after the refusal shows
  // that the 0 was not stored, and 40 shows that the second save was.
  d.script.wait_for_window()
      .click("the GUI tab", widget_at("tab:GUI"))
      .click("the Maximum users field", widget_at("wl-field:Maximum users"))
      .key("ctrl+a")
      .type("0")
      .wheel("the page", widget_at("wl-field:Maximum users"), 5, 10)
      .click("Save settings", shown_in("home", "wl:Save settings"))
      .until("the refusal", [&] { return d.error_is("The DHCP server needs at least one address."); })
      .expect("the pool as it was", [&] { return max_users() == 50u; })
      .click("the Maximum users field", shown_in("home", "wl-field:Maximum users"))
      .key("ctrl+a")
      .type("40")
      .click("Save settings", shown_in("home", "wl:Save settings"))
      .until("the notice", [&] { return d.forms() && d.forms()->wireless_notice == "Settings saved."; })
      .expect("the error gone", [&] { return !d.forms()->wireless_error; })
      .expect("the pool resized", [&] { return max_users() == 40u; });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  // On a failure the message adds what the form held: the text of the field, then the error and
  // the notice, with "-" for one that is not set. The check on forms() keeps the message from
  // reading a window that is gone.
  EXPECT_EQ(d.script.failure(), "") << (d.forms() ? d.forms()->home.dhcp_max_text + " | " +
                                                        d.forms()->wireless_error.value_or("-") + " | " +
                                                        d.forms()->wireless_notice.value_or("-")
                                                  : std::string("no window"));
  // Saving the page changes the network in memory and not its file, so the workspace now has
  // unsaved changes.
  EXPECT_TRUE(d.app.dirty);
}

TEST(WindowSmoke, LaptopChoosesANetworkAndConnects) {
  QMX_REQUIRE_X();
  Driven d;
  const auto ap = place_device(d.app, "ap", Point{0, 0});
  const auto laptop = place_device(d.app, "laptop-wifi", Point{200, 0});
  ASSERT_TRUE(ap && laptop);
  World& w = d.app.world;
  // The physical positions are separate from the canvas points given to place_device: here the two
  // stand 25 units apart, on the canvas 200.
  w.device(*ap).phys_pos = Point{10, 10};
  w.device(*laptop).phys_pos = Point{35, 10};
  ApRadio r;
  // The passphrase is the one the script types later. With WPA2-PSK both sides need the same one,
  // so a difference here would leave the laptop unconnected.
  r.wlan = Wlan{"Lab", WlanSecurity::Wpa2Psk, "correct horse", std::nullopt, ""};
  set_ap_radio(w, *ap, r);
  open_device_window(d.app, *laptop);
  // Asks the simulation whether the laptop is associated, not the page what it displays. The
  // script waits for it to become true after Connect and false after Disconnect.
  auto connected = [&] { return associated_access_point(d.app.world, *laptop).has_value(); };
  d.script.wait_for_window()
      .click("the Desktop tab", widget_at("tab:Desktop"))
      .click("PC Wireless", widget_at("app:PC Wireless"))
      .click("Choose on Lab", widget_at("wl-choose:Lab"))
      .until("the passphrase row", [] { return widget_rect("wl-field:Passphrase").has_value(); })
      .click("the passphrase field", widget_at("wl-field:Passphrase"))
      .type("correct horse")
      .click("Connect", widget_at("wl:Connect"))
      .until("the laptop on AP1", connected)
      .expect("the notice",
              [&] {
                // Joining and saving the profile are separate outcomes: the step before waited for
                // the association, this one checks what the learner is told.
                return d.forms()->wireless_notice == "Profile saved. The computer joins when the network accepts it.";
              })
      .click("Disconnect", widget_at("wl:Disconnect"))
      .until("the laptop off the air", [&] { return !connected(); });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
  // Read after Disconnect: leaving the network ends the association but keeps the passphrase in
  // the laptop's profile.
  EXPECT_EQ(d.app.world.device(*laptop).wireless.station->passphrase, "correct horse");
}

TEST(WindowSmoke, CloudPairsChosenFromTheListsAndRemoved) {
  QMX_REQUIRE_X();
  Driven d;
  const auto cloud = place_device(d.app, "cloud", Point{0, 0});
  ASSERT_TRUE(cloud.has_value());
  open_device_window(d.app, *cloud);
  // Counts the pairs stored in the cloud device, so the page's own list cannot make a step pass.
  auto pairs = [&] { return d.app.world.device(*cloud).cloud.pairs.size(); };
  // Add is tried first with a line port alone. After the refusal the script picks just the
  // Ethernet port, so the pair can come about only if the page kept Modem0 chosen through the
  // error.
  d.script.wait_for_window()
      .click("the Config tab", widget_at("tab:Config"))
      .click("the line port list", widget_at("wl-combo:line"))
      .click("Modem0", widget_at("wl-choice:Modem0"))
      .frames(3)
      .click("Add", widget_at("wl:Add"))
      .until("the missing port", [&] { return d.error_is("Choose a line port and an Ethernet port."); })
      .click("the Ethernet port list", widget_at("wl-combo:eth"))
      .click("Ethernet0", widget_at("wl-choice:Ethernet0"))
      .frames(3)
      .click("Add", widget_at("wl:Add"))
      .until("the pair", [&] { return pairs() == 1u; })
      .expect("the error gone", [&] { return !d.forms()->wireless_error; })
      .click("Remove", widget_at("wl-remove:Modem0"))
      .until("no pair", [&] { return pairs() == 0u; });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

TEST(WindowSmoke, LightweightApAndControllerPagesSave) {
  QMX_REQUIRE_X();
  Driven d;
  const auto lap = place_device(d.app, "lap", Point{0, 0});
  const auto wlc = place_device(d.app, "wlc", Point{200, 0});
  ASSERT_TRUE(lap && wlc);
  open_device_window(d.app, *lap);
  // The address is optional and empty until a save succeeds, which the "nothing stored" step
  // relies on.
  auto controller = [&] { return d.app.world.device(*lap).wireless.lap->controller; };
  d.script.wait_for_window()
      .click("the Config tab", widget_at("tab:Config"))
      .click("the controller field", widget_at("wl-field:Controller address"))
      .type("10.0.0.300")
      .click("Save", widget_at("wl:Save"))
      .until("the refusal", [&] { return d.error_is("Invalid controller address."); })
      .expect("nothing stored", [&] { return !controller(); })
      .click("the controller field", widget_at("wl-field:Controller address"))
      .key("ctrl+a")
      .type("10.0.0.5")
      .click("Save", widget_at("wl:Save"))
      .until("the controller stored", [&] { return controller() == Ipv4Addr::parse("10.0.0.5"); })
      .run([&] {
        // The old window goes first so that the controller's becomes device_windows[0], the one
        // forms() looks at. Both windows also have a tab named Config, and with one window left
        // the name means one widget.
        d.app.device_windows.clear();
        open_device_window(d.app, *wlc);
      })
      .until("the controller's window", [] { return widget_rect("tab:Config").has_value(); })
      .click("the Config tab", widget_at("tab:Config"))
      .click("the SSID field", widget_at("wl-field:SSID"))
      .type("Corp")
      .click("Add / save WLAN", widget_at("wl:Add / save WLAN"))
      .until("the WLAN listed", [&] { return d.app.world.device(*wlc).wireless.controller->wlans.size() == 1u; })
      .expect("the notice", [&] {
        // Checked after the WLAN is in the controller's list, so the notice is compared once the
        // save has taken effect.
        return d.forms() && d.forms()->wireless_notice == "WLAN saved. Joined APs pick it up within a few seconds.";
      })
      .click("Remove", widget_at("wl-remove:Corp"))
      .until("the list empty", [&] { return d.app.world.device(*wlc).wireless.controller->wlans.empty(); });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

}  // namespace
}  // namespace qmx
