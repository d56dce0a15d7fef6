// The IoT pages in the real window, driven through the X server as a learner
// drives them (see gui/x_script.h): an account added on the server's IoT
// page, a lamp pointed at the server from its Config tab, a wrong address
// refused, the registration shown, and the lamp switched on from its Thing
// tab until the server has the new state. Runs under xvfb-run; without a
// display it is skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_window/device_window.h"
#include "gui/driven_window.h"
#include "sim/iot/iot.h"

namespace qmx {
namespace {

using test::set_address;
using test::widget_at;

TEST(WindowSmoke, IotAccountLampRegistrationAndThingTab) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& app = d.app;
  app.speed = 4.0f;
  const DeviceKey server = *place_device(app, "server", Point{0, 0});
  const DeviceKey lamp = *place_device(app, "iot-lamp", Point{200, 0});
  ASSERT_TRUE(std::holds_alternative<LinkKey>(connect_ports(app, PortRef{lamp, 0}, PortRef{server, 0}, cable::Cross{})));
  set_address(app, server, "10.0.0.5/24");
  set_address(app, lamp, "10.0.0.10/24");
  app.world.device(server).services.iot.on = true;
  open_device_window(app, server);

  auto iot = [&]() -> IotThing& { return *app.world.device(lamp).iot; };
  auto server_state = [&]() -> std::vector<int32_t> {
    const auto& things = app.world.device(server).services.iot.things;
    return things.empty() ? std::vector<int32_t>{} : things[0].state;
  };
  auto message = [&]() -> std::optional<std::string> {
    return app.device_windows.empty() ? std::nullopt : app.device_windows[0].iot_server.message;
  };
  d.script.wait_for_window()
      .click("the Services tab", widget_at("tab:Services"))
      .click("the IoT page", widget_at("svc-page:IoT"))
      .click("the username field", widget_at("iot-field:username"))
      .type("alice")
      .click("the password field", widget_at("iot-field:password"))
      .type("pw1")
      .click("Add", widget_at("iot:Add"))
      .until("the account",
             [&] { return app.world.device(server).services.iot.accounts == std::vector<IotAccount>{{"alice", "pw1"}}; })
      .run([&] {
        app.device_windows.clear();
        clear_widget_probe();
        open_device_window(app, lamp);
      })
      .until("the lamp's window", [] { return widget_rect("tab:Config").has_value(); })
      .click("the Config tab", widget_at("tab:Config"))
      .click("Remote Server", widget_at("iot-mode:Remote Server"))
      .click("the address field", widget_at("iot-field:Server Address"))
      .type("10.0.0.300")
      .click("Connect", widget_at("iot:Connect"))
      .until("the refusal", [&] { return message() == "Enter the server's IPv4 address, like 192.168.1.10."; })
      .expect("no address stored", [&] { return !iot().server.address; })
      .click("the address field", widget_at("iot-field:Server Address"))
      .key("ctrl+a")
      .type("10.0.0.5")
      .click("the user field", widget_at("iot-field:User Name"))
      .type("alice")
      .click("the password field", widget_at("iot-field:Password"))
      .type("pw1")
      .click("Connect", widget_at("iot:Connect"))
      .until("the registration",
             [&] { return std::holds_alternative<iot_status::Registered>(iot().status); }, 900)
      .expect("the error gone", [&] { return !message(); })
      .click("the Thing tab", widget_at("tab:Thing"))
      .click("On", widget_at("thing-choice:Status/On"))
      .until("the lamp on", [&] { return iot().state == std::vector<int32_t>{2}; })
      .until("the server told", [&] { return server_state() == std::vector<int32_t>{2}; }, 900);
  Status s = d.run(3000);
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "") << iot_status_text(iot().status, iot().server.address);
  EXPECT_EQ(iot().server, (IotServerSetting{true, Ipv4Addr::parse("10.0.0.5"), "alice", "pw1"}));
  EXPECT_TRUE(app.dirty);
}

}  // namespace
}  // namespace qmx
