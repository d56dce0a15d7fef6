// The IoT pages of the device windows: the forms and texts on real worlds,
// then a thing's Config and Thing tabs and a server's IoT page through the
// App's real frame on a headless ImGui context, clicked and typed into where
// the widgets were drawn, with the world stepped in between.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/app/widget_probe.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_tabs/iot_forms.h"
#include "gui/device_window/device_window.h"
#include "gui/app_frame.h"
#include "gui/fakes.h"
#include "sim/iot/iot.h"
#include "sim/iot/iot_server.h"

namespace qmx {
namespace {

// The first tests call the form and text functions directly on an App that draws nothing. The
// later ones use IotPagesFrame, which draws the pages, looks up where each widget landed and feeds
// mouse and keyboard input to that spot. Both kinds check the result in the world itself, through
// the references that iot and iot_service return. Simulated time is moved by run_seconds, so what
// a server has learned from a thing is checked after such a call, while a change made on the
// thing's own page is checked at once.
const Ipv4Addr kServerIp = *Ipv4Addr::parse("10.0.0.5");

// Dereferenced without a check, so d must be a device that is a thing, such as a lamp. The result
// refers into the world, and writing through it changes the device.
IotThing& iot(App& app, DeviceKey d) { return *app.world.device(d).iot; }
IotService& iot_service(App& app, DeviceKey d) { return app.world.device(d).services.iot; }

// Sets the first interface directly, without going through a page. The links are updated last, so
// that they are worked out with the interface already up.
void address(App& app, DeviceKey dev, const char* cidr) {
  L3If& i = app.world.device(dev).l3->ifaces.at(0);
  i.v4 = Ipv4Cidr::parse(cidr);
  i.admin_up = true;
  app.world.update_links();
}

// Searches for an exact text in the records numbered from_seq or later. A test reads
// trace.next_seq before it acts and passes it here, so the same note from an earlier step cannot
// satisfy the check.
bool noted(const World& w, std::string_view text, uint64_t from_seq) {
  for (const TraceRecord& r : w.trace.records) {
    if (r.seq < from_seq) continue;
    for (const TraceNote& n : r.in_notes)
      if (n.text == text) return true;
    for (const TraceNote& n : r.out_notes)
      if (n.text == text) return true;
  }
  return false;
}

// --- The forms and texts ---

TEST(IotServerForm, AddressesAreCheckedAndOnlyAGoodSettingReachesTheThing) {
  App app;
  const DeviceKey lamp = *app.world.add_device("iot-lamp", 0, 0);
  struct Case {
    const char* address;
    std::optional<Ipv4Addr> stored;  // none with `error` set: refused
    bool error;
  };
  // Spaces around the address are dropped, and an empty field is accepted as "no address yet". A
  // number above 255, a missing fourth part and a name are refused.
  for (const Case& c : {Case{" 10.0.0.5 ", kServerIp, false}, Case{"", std::nullopt, false},
                        Case{"10.0.0.300", std::nullopt, true}, Case{"10.0.0", std::nullopt, true},
                        Case{"server", std::nullopt, true}}) {
    // Stored anew for each case, so that a refused form can be shown to leave the old setting
    // whole. Its address occurs in no case and cannot be mistaken for a newly stored one.
    const IotServerSetting before{true, *Ipv4Addr::parse("10.9.9.9"), "old", "x"};
    set_iot_server_setting(app.world, lamp, before);
    IotServerForm f;
    f.mode = IotServerMode::RemoteServer;
    f.address_text = c.address;
    f.user_text = " alice ";
    // The user name is trimmed but the password is not: " alice " is stored as "alice", while "
    // pw1 " keeps both spaces.
    f.password_text = " pw1 ";
    EXPECT_EQ(f.apply(app.world, lamp), !c.error) << c.address;
    if (c.error) {
      EXPECT_EQ(f.message, std::string(kIotAddressError)) << c.address;
      EXPECT_EQ(iot(app, lamp).server, before) << c.address;
      continue;
    }
    EXPECT_EQ(f.message, std::nullopt);
    EXPECT_EQ(iot(app, lamp).server, (IotServerSetting{true, c.stored, "alice", " pw1 "})) << c.address;
  }

  // None keeps the account with the switch off and no address.
  IotServerForm f;
  // A message left by an earlier refusal, which an accepted form must clear. The mode stays at its
  // default, None.
  f.message = "old";
  f.address_text = "10.0.0.300";  // not read without a server
  f.user_text = "bob";
  f.password_text = "pw";
  EXPECT_TRUE(f.apply(app.world, lamp));
  EXPECT_EQ(f.message, std::nullopt);
  EXPECT_EQ(iot(app, lamp).server, (IotServerSetting{false, std::nullopt, "bob", "pw"}));
}

TEST(IotServerForm, FilledOnceAndAnUnchangedConnectKeepsTheRegistration) {
  App app;
  const DeviceKey lamp = *app.world.add_device("iot-lamp", 0, 0);
  set_iot_server_setting(app.world, lamp, IotServerSetting{true, kServerIp, "alice", "pw1"});
  IotServerForm f;
  f.load(app.world, lamp);
  EXPECT_TRUE(f.loaded);
  EXPECT_EQ(f.mode, IotServerMode::RemoteServer);
  EXPECT_EQ(f.address_text, "10.0.0.5");
  EXPECT_EQ(f.user_text, "alice");
  EXPECT_EQ(f.password_text, "pw1");

  // A change made elsewhere does not overwrite what the learner has.
  f.user_text = "typed";
  set_iot_server_setting(app.world, lamp, IotServerSetting{false, std::nullopt, "x", "y"});
  f.load(app.world, lamp);
  EXPECT_EQ(f.user_text, "typed");
  EXPECT_EQ(f.mode, IotServerMode::RemoteServer);

  // The lamp gets back the setting the form was loaded from, and the user name goes back from
  // "typed" to "alice", so form and thing agree in every part. The status is written by hand, as
  // no server takes part here.
  set_iot_server_setting(app.world, lamp, IotServerSetting{true, kServerIp, "alice", "pw1"});
  iot(app, lamp).status = iot_status::Registered{};
  f.user_text = "alice";
  EXPECT_TRUE(f.apply(app.world, lamp));  // the workspace counts as changed ...
  EXPECT_EQ(iot(app, lamp).status, IotThingStatus{iot_status::Registered{}});  // ... the thing does not

  // A device that is no thing fills an empty None form.
  const DeviceKey pc = *app.world.add_device("pc", 0, 0);
  IotServerForm g;
  g.address_text = "stale";
  g.load(app.world, pc);
  // The whole form is compared: the stale address must be gone, and the form counts as loaded even
  // though the device had nothing to load.
  EXPECT_EQ(g, (IotServerForm{true, IotServerMode::None, "", "", "", std::nullopt}));
  EXPECT_EQ(thing_status_line(app.world, pc), "");
}

TEST(ThingPage, HelpTextsAndValuesOfShortOrLongStates) {
  EXPECT_EQ(thing_help_text(ThingType::Door), "Change it here as if by hand; the registration server can change it too.");
  for (ThingType sensor : {ThingType::MotionSensor, ThingType::TemperatureSensor, ThingType::SmokeDetector})
    EXPECT_EQ(thing_help_text(sensor), "A sensor. Set its reading here to try out what happens when it senses something.");

  IotThing lamp;
  lamp.thing = ThingType::Lamp;
  EXPECT_EQ(thing_shown_value(lamp, 0), 0);  // a state of [] shows Off
  // Only the value at the asked index counts, so the 2 and 3 are ignored.
  lamp.state = {1, 2, 3};
  EXPECT_EQ(thing_shown_value(lamp, 0), 1);
  IotThing temp;
  temp.thing = ThingType::TemperatureSensor;
  // Without a state the sensor shows 22, a default of its own and not zero. An index with no
  // property behind it gives 0.
  EXPECT_EQ(thing_shown_value(temp, 0), 22);
  EXPECT_EQ(thing_shown_value(temp, 5), 0);
}

TEST(IotServicePage, AccountsAreAddedOnlyWhenTheNameIsNewAndThePasswordSet) {
  IotService s;
  s.accounts = {IotAccount{"alice", "pw1"}};
  struct Case {
    const char *user, *password;
    bool addable;
  };
  // The name is compared after trimming, so " alice " clashes with "alice", but letter case counts
  // and "Alice" is new. The password is taken as typed: a single space is enough, an empty one is
  // not.
  for (const Case& c : {Case{"   ", "x", false}, Case{"bob", "", false}, Case{"alice", "x", false},
                        Case{" alice ", "x", false}, Case{"Alice", "x", true}, Case{" bob ", " ", true}}) {
    EXPECT_EQ(iot_account_addable(s, c.user, c.password), c.addable) << c.user << "/" << c.password;
    IotService copy = s;
    // Adding works on the caller's own strings and empties both on success, ready for the next
    // account. After a refusal the name stays as typed, so it can be corrected.
    std::string user = c.user, password = c.password;
    EXPECT_EQ(add_iot_account(copy, user, password), c.addable);
    if (!c.addable) {
      EXPECT_EQ(copy, s);
      EXPECT_EQ(user, c.user);
      continue;
    }
    EXPECT_EQ(copy.accounts.back(), (IotAccount{trim(c.user), c.password}));
    EXPECT_EQ(user, "");
    EXPECT_EQ(password, "");
  }
}

TEST(IotServicePage, ValuesOnlineAndTheServersAddress) {
  struct Case {
    ThingType type;
    std::vector<int32_t> state;
    const char* text;
  };
  // A value picks its choice by position, so a fan's 2 is High, while 7 and -1 match no choice of
  // a lamp and show "?". Properties without a value are left out, as the lock is for a door with
  // {1}, and surplus values such as the fan's 9 are ignored.
  for (const Case& c : {Case{ThingType::TemperatureSensor, {22}, "Temperature: 22 °C"},
                        Case{ThingType::Lamp, {7}, "Status: ?"}, Case{ThingType::Lamp, {-1}, "Status: ?"},
                        Case{ThingType::Door, {1, 1}, "Door: Open, Lock: Locked"},
                        Case{ThingType::Door, {1}, "Door: Open"}, Case{ThingType::Lamp, {}, ""},
                        Case{ThingType::Fan, {2, 9}, "Speed: High"}}) {
    RegisteredThing t;
    t.thing = c.type;
    t.state = c.state;
    EXPECT_EQ(registered_thing_values(t), c.text);
  }

  RegisteredThing t;
  EXPECT_FALSE(iot_thing_online(t, 0));  // never heard since the workspace opened
  // Times are in microseconds. With an endpoint and a last message at 1 s, the thing is still
  // online 15.9 s later and offline at exactly 16 s.
  t.endpoint = std::pair{kServerIp, uint16_t{49152}};
  t.last_heard = 1'000'000;
  EXPECT_TRUE(iot_thing_online(t, 1'000'000 + 15'900'000));
  EXPECT_FALSE(iot_thing_online(t, 1'000'000 + 16'000'000));

  App app;
  const DeviceKey server = *app.world.add_device("server", 0, 0);
  // Without an address the text falls back to a phrase; with one, the prefix length is dropped.
  EXPECT_EQ(iot_server_address_text(app.world, server), "this server's address");
  address(app, server, "10.0.0.5/24");
  EXPECT_EQ(iot_server_address_text(app.world, server), "10.0.0.5");
}

// --- Through the App's frame ---

// GLFW's key codes, as the back end reports them.
constexpr int kEnter = 257, kKeyA = 65;

// ImGui reacts to input while a frame is drawn, so click, press and type each change its input
// state and then draw. Their effect can be checked as soon as they return.
class IotPagesFrame : public test::AppFrameTest {
 protected:
  void SetUp() override {
    AppFrameTest::SetUp();
    ImGuiIO& gio = ImGui::GetIO();
    // ImGui finds these keys through the map, and press sets KeysDown at the same codes. Without
    // the entries, Ctrl+A in fill and the Enter that ends a number entry would not be recognised.
    gio.KeyMap[ImGuiKey_Enter] = kEnter;
    gio.KeyMap[ImGuiKey_A] = kKeyA;
    app.paused = true;
    // The tests wait three seconds after cabling to a switch, far less than the default spanning
    // tree timers need before a port forwards.
    app.world.settings.fast_stp = true;
    enable_widget_probe(true);
  }
  void frame() { app_frame(0.02, 0.02); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // A press and release of the left button on the widget drawn as `name`.
  void click(const std::string& name, bool ctrl = false) {
    const std::optional<ProbeRect> r = widget_rect(name);
    // A failed ASSERT leaves this helper only, and the calling test runs on. The widget must have
    // been drawn already, so the right tab or page has to be open before the call.
    ASSERT_TRUE(r.has_value()) << name;
    ImGuiIO& gio = ImGui::GetIO();
    // The pointer gets a frame of its own, so the widget is hovered before the button goes down.
    // Press and release need separate frames as well, because an ImGui button acts on the release.
    // Ctrl is held until after the release, since a slider looks at it when it is pressed.
    gio.MousePos = ImVec2(r->cx(), r->cy());
    gio.KeyCtrl = ctrl;
    frame();
    gio.MouseDown[0] = true;
    frame();
    gio.MouseDown[0] = false;
    frame();
    gio.KeyCtrl = false;
    frame();
  }
  void press(int key, bool ctrl = false) {
    ImGuiIO& gio = ImGui::GetIO();
    gio.KeyCtrl = ctrl;
    gio.KeysDown[key] = true;
    frame();
    gio.KeysDown[key] = false;
    gio.KeyCtrl = false;
    frame();
  }
  // The characters go to whichever field has the keyboard, so a field must be clicked first.
  void type(const char* text) {
    ImGui::GetIO().AddInputCharactersUTF8(text);
    frame();
  }
  // Into the field drawn as `name`, replacing what it holds.
  void fill(const std::string& name, const char* text) {
    // The order matters: the click gives the field the keyboard, Ctrl+A selects its text, and the
    // typed characters then replace the selection.
    click(name);
    press(kKeyA, true);
    type(text);
  }
  void open(DeviceKey dev) {
    // Windows marked closed need a frame to go away, after which window() finds the new one at
    // index 0. The probe is cleared before opening, because an old position under a shared name
    // such as tab:Config would send a click to the wrong place.
    for (DeviceWindow& w : app.device_windows) w.open = false;
    frame();
    clear_widget_probe();
    open_device_window(app, dev);
    frames(3);
  }
  DeviceWindow& window() { return app.device_windows.at(0); }
  void run_seconds(uint64_t s) {
    // The world counts in microseconds, so 3 becomes 3,000,000. The frame afterwards lets the open
    // window draw the new state.
    app.world.advance(s * 1'000'000);
    frame();
  }
  DeviceKey place(const char* id, float x) { return *place_device(app, id, Point{x, 0}); }
  void cable(DeviceKey a, std::size_t pa, DeviceKey b, std::size_t pb) {
    ASSERT_TRUE(std::holds_alternative<LinkKey>(connect_ports(app, PortRef{a, pa}, PortRef{b, pb}, cable::Straight{})));
  }
  // A switch with an IoT server at 10.0.0.5 (service on, account alice/pw1).
  DeviceKey server_on_switch(DeviceKey& sw) {
    // The switch is handed back through sw. Its port 0 is taken by the server, so callers cable
    // their things from port 1 on.
    sw = place("switch-24", 0);
    const DeviceKey server = place("server", 200);
    cable(server, 0, sw, 0);
    address(app, server, "10.0.0.5/24");
    IotService& s = iot_service(app, server);
    s.on = true;
    s.accounts = {IotAccount{"alice", "pw1"}};
    return server;
  }
  // Matches by serial, not by name, and gives null while the thing is not registered. The pointer
  // leads into the server's list, which may change as time runs, so call this again instead of
  // keeping the result.
  const RegisteredThing* registered(DeviceKey server, DeviceKey thing) {
    for (const RegisteredThing& t : iot_service(app, server).things)
      if (t.serial == app.world.device(thing).serial) return &t;
    return nullptr;
  }
};

TEST_F(IotPagesFrame, TheConfigTabConnectsTheLampAndItsThingTabTurnsItOn) {
  DeviceKey sw;
  const DeviceKey server = server_on_switch(sw);
  const DeviceKey lamp = place("iot-lamp", 400);
  cable(lamp, 0, sw, 1);
  address(app, lamp, "10.0.0.10/24");
  run_seconds(3);
  open(lamp);
  EXPECT_EQ(window().tab, DeviceTab::Thing);
  click("tab:Config");
  // Clears the changed mark, so that the check below proves that this one click set it.
  app.dirty.note_saved();

  // Remote Server applies at once, before Connect: no address yet.
  click("iot-mode:Remote Server");
  EXPECT_EQ(iot(app, lamp).server, (IotServerSetting{true, std::nullopt, "", ""}));
  EXPECT_TRUE(app.dirty);

  fill("iot-field:Server Address", "10.0.0.300");
  click("iot:Connect");
  EXPECT_EQ(window().iot_server.message, std::string(kIotAddressError));
  EXPECT_EQ(iot(app, lamp).server.address, std::nullopt);

  fill("iot-field:Server Address", "10.0.0.5");
  fill("iot-field:User Name", " alice ");
  fill("iot-field:Password", "pw1");
  click("iot:Connect");
  EXPECT_EQ(window().iot_server.message, std::nullopt);
  EXPECT_EQ(iot(app, lamp).server, (IotServerSetting{true, kServerIp, "alice", "pw1"}));
  // Connect only stores the setting on the lamp; the registration itself is traffic between lamp
  // and server and needs simulated time.
  run_seconds(4);
  EXPECT_EQ(thing_status_line(app.world, lamp), "Registered with 10.0.0.5.");
  ASSERT_NE(registered(server, lamp), nullptr);
  EXPECT_EQ(registered(server, lamp)->state, std::vector<int32_t>{0});

  click("tab:Thing");
  app.dirty.note_saved();
  click("thing-choice:Status/Dim");
  EXPECT_EQ(iot(app, lamp).state, std::vector<int32_t>{1});
  EXPECT_TRUE(app.dirty);
  // The lamp has its new state at once, but the server's copy follows only after the message has
  // crossed the network.
  run_seconds(2);
  EXPECT_EQ(registered(server, lamp)->state, std::vector<int32_t>{1});

  // None keeps the account and ends the registration.
  click("tab:Config");
  click("iot-mode:None");
  EXPECT_EQ(iot(app, lamp).server, (IotServerSetting{false, std::nullopt, "alice", "pw1"}));
  EXPECT_EQ(thing_status_line(app.world, lamp), "Not registered (no IoT server set).");
}

TEST_F(IotPagesFrame, TheSensorsSliderSetByHandFiresACondition) {
  DeviceKey sw;
  const DeviceKey server = server_on_switch(sw);
  const DeviceKey temp = place("iot-temperature", 400);
  const DeviceKey fan = place("iot-fan", 600);
  cable(temp, 0, sw, 1);
  cable(fan, 0, sw, 2);
  address(app, temp, "10.0.0.10/24");
  address(app, fan, "10.0.0.11/24");
  run_seconds(3);
  for (DeviceKey t : {temp, fan}) set_iot_server_setting(app.world, t, IotServerSetting{true, kServerIp, "alice", "pw1"});
  run_seconds(4);
  ASSERT_TRUE(registered(server, temp) && registered(server, fan));
  // When Temperature is below 20, the fan's Speed goes to High, which is value 2. The limit is
  // strict: a reading of 20 must leave the fan at 0, and 19 must set it to 2.
  iot_service(app, server).rules.push_back(IotRule{"alice", "Cool", app.world.device(temp).serial, "Temperature",
                                                   IotOp::Below, "20", app.world.device(fan).serial, "Speed", "High"});
  open(temp);
  ASSERT_EQ(window().tab, DeviceTab::Thing);

  // Ctrl+click turns the slider into a number field.
  uint64_t from = app.world.trace.next_seq;
  click("thing-slider:Temperature", true);
  press(kKeyA, true);
  type("20");
  press(kEnter);
  EXPECT_EQ(iot(app, temp).state, std::vector<int32_t>{20});
  run_seconds(2);
  EXPECT_FALSE(noted(app.world, "IoT: condition \"Cool\" applies.", from));
  EXPECT_EQ(iot(app, fan).state, std::vector<int32_t>{0});

  // Taken again, so that the notes found below can only come from the change to 19.
  from = app.world.trace.next_seq;
  click("thing-slider:Temperature", true);
  press(kKeyA, true);
  type("19");
  press(kEnter);
  run_seconds(2);
  EXPECT_TRUE(noted(app.world, "IoT: condition \"Cool\" applies.", from));
  EXPECT_TRUE(noted(app.world, "IoT: tell Fan0 to set Speed to High.", from));
  EXPECT_EQ(iot(app, fan).state, std::vector<int32_t>{2});

  // Out of range is held at the end of the scale.
  click("thing-slider:Temperature", true);
  press(kKeyA, true);
  type("60");
  press(kEnter);
  EXPECT_EQ(iot(app, temp).state, std::vector<int32_t>{50});
}

// Each property has its own row: a door's lock is set apart from the door,
// a sensor's reading by hand, and a switched-off thing still takes clicks.
TEST_F(IotPagesFrame, EveryRowOfTheThingTabSetsItsOwnProperty) {
  struct Case {
    const char* model;
    const char* choice;
    std::vector<int32_t> state;
  };
  // A door's state is {door, lock}, and each case places a fresh thing. Locking therefore gives
  // {0, 1} and opening gives {1, 0}, with the other value untouched.
  for (const Case& c : {Case{"iot-door", "thing-choice:Lock/Locked", {0, 1}},
                        Case{"iot-door", "thing-choice:Door/Open", {1, 0}},
                        Case{"iot-motion", "thing-choice:Motion/Yes", {1}},
                        Case{"iot-smoke", "thing-choice:Alarm/On", {1}}}) {
    const DeviceKey thing = place(c.model, 0);
    app.world.set_power(thing, false);
    open(thing);
    app.dirty.note_saved();
    click(c.choice);
    EXPECT_EQ(iot(app, thing).state, c.state) << c.choice;
    // The thing carries a changed mark of its own, apart from the workspace's, and a click must
    // set both.
    EXPECT_TRUE(iot(app, thing).dirty) << c.choice;
    EXPECT_TRUE(app.dirty) << c.choice;
  }
}

TEST_F(IotPagesFrame, TheServersIotPageAddsAccountsAndRemovesThingsAndConditions) {
  const DeviceKey server = place("server", 0);
  const DeviceKey lamp = place("iot-lamp", 200);
  IotService& s = iot_service(app, server);
  // The registration and the condition are written straight into the service, so no cable, address
  // or simulated time is needed to fill the page.
  s.things = {RegisteredThing{app.world.device(lamp).serial, "Lamp0", ThingType::Lamp, "alice", {7}, {}, 0}};
  s.rules = {IotRule{"alice", "Night", app.world.device(lamp).serial, "Status", IotOp::Is, "On", 99, "Status", "Off"}};
  open(server);
  click("tab:Services");
  click("svc-page:IoT");
  click("svc-check:Service on");
  EXPECT_TRUE(iot_service(app, server).on);

  // Returns a copy read at the moment of the call, so it is called again after each click.
  auto accounts = [&] { return iot_service(app, server).accounts; };
  fill("iot-field:username", "   ");
  fill("iot-field:password", "x");
  click("iot:Add");
  EXPECT_TRUE(accounts().empty());
  // Only the name is filled in again: the refused Add left the "x" in the password field, and it
  // becomes alice's password.
  fill("iot-field:username", " alice ");
  click("iot:Add");
  ASSERT_EQ(accounts(), (std::vector<IotAccount>{{"alice", "x"}}));
  EXPECT_EQ(window().services.iot_user, "");
  EXPECT_EQ(window().services.iot_password, "");
  // The same name again stays disabled; another letter case does not.
  fill("iot-field:username", "alice");
  fill("iot-field:password", "y");
  click("iot:Add");
  EXPECT_EQ(accounts().size(), 1u);
  // The "y" is likewise still in its field after the refused second alice, which is why Alice ends
  // up with it in the last check.
  fill("iot-field:username", "Alice");
  click("iot:Add");
  EXPECT_EQ(accounts().size(), 2u);
  EXPECT_EQ(accounts().back().name, "Alice");

  app.dirty.note_saved();
  click("iot-thing-remove:Lamp0");
  EXPECT_TRUE(iot_service(app, server).things.empty());
  // Removing a thing here drops its registration on the server, while the lamp stays in the world.
  EXPECT_TRUE(app.world.devices.contains(lamp));
  EXPECT_TRUE(app.dirty);
  click("iot-rule-delete:Night");
  EXPECT_TRUE(iot_service(app, server).rules.empty());
  click("iot-account-delete:alice");
  EXPECT_EQ(accounts(), (std::vector<IotAccount>{{"Alice", "y"}}));
}

}  // namespace
}  // namespace qmx
