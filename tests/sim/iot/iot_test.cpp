// IoT things and the IoT server over the simulated TCP: registration and its
// refusals, reports, commands, conditions and the value texts, each through
// a world with things, a switch and a server stepped in time.
#include <gtest/gtest.h>

#include "record/record.h"
#include "sim/iot/iot.h"
#include "sim/iot/iot_server.h"
#include "sim/services/tcp_fixture.h"

namespace qmx::test {
namespace {

struct ThingNet : IpWorld {
  DeviceKey sw, server;
  Ipv4Addr server_ip = ip("10.0.0.5");
  // Switch port 0 belongs to the server, so things take ports from 1 upwards in the order they are
  // added.
  std::size_t next_port = 1;

  ThingNet() : IpWorld(true) {
    sw = add("switch-24");
    server = add("server");
    link(server, 0, sw, 0);
    address(server, 0, "10.0.0.5/24");
    IotService& s = service();
    s.on = true;
    s.accounts = {IotAccount{"alice", "pw1"}};
  }

  // Looked up on every call and not kept, so it still leads to the right service after a test has
  // replaced w.
  IotService& service() { return w.device(server).services.iot; }

  DeviceKey thing(std::string_view model, std::string_view addr, std::string user = "alice",
                  std::string password = "pw1") {
    const DeviceKey d = add(model);
    link(d, 0, sw, next_port++);
    address(d, 0, addr);
    // Spanning tree lets the new switch port forward first.
    run_seconds(3);
    // Set only after the port forwards, so the first attempt to connect can reach the server.
    set_iot_server_setting(w, d, IotServerSetting{true, server_ip, std::move(user), std::move(password)});
    return d;
  }
  // Only for devices that are things; the switch and the server have nothing to dereference here.
  IotThing& iot(DeviceKey d) { return *w.device(d).iot; }
  std::string status(DeviceKey d) { return iot_status_text(iot(d).status, iot(d).server.address); }
  // Matches by serial number and gives null for a thing the server doesn't know. The pointer leads
  // into the server's list, so it is fetched anew after each step and not held.
  const RegisteredThing* registered(DeviceKey d) {
    for (const RegisteredThing& t : service().things)
      if (t.serial == w.device(d).serial) return &t;
    return nullptr;
  }
};

TEST(IotThing, RegistersWithItsServerAndReportsEveryFiveSeconds) {
  ThingNet net;
  const DeviceKey lamp = net.thing("iot-lamp", "10.0.0.10/24");
  // The notes below quote this name, so a different one stops the test here and not in a row of
  // confusing failures.
  ASSERT_EQ(net.w.device(lamp).name, "Lamp0");
  net.run_seconds(4);
  EXPECT_TRUE(net.noted("IoT: register with the server as \"alice\"."));
  EXPECT_TRUE(net.noted("IoT: Lamp0 registers to account \"alice\"."));
  EXPECT_TRUE(net.noted("IoT: answer with Registration reply."));
  EXPECT_TRUE(net.noted("IoT: registration accepted."));
  EXPECT_EQ(net.status(lamp), "Registered with 10.0.0.5.");
  const RegisteredThing* r = net.registered(lamp);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->owner, "alice");
  EXPECT_EQ(r->thing, ThingType::Lamp);
  // A lamp has one property, Status, with the values Off, Dim and On numbered from 0.
  EXPECT_EQ(r->state, std::vector<int32_t>{0});
  ASSERT_TRUE(r->endpoint.has_value());
  EXPECT_EQ(r->endpoint->first, ip("10.0.0.10"));

  const uint64_t from = net.w.trace.next_seq;
  net.run_seconds(11);
  // Eleven seconds hold at least two reports five seconds apart, wherever the first one falls.
  EXPECT_GE(net.count("IoT: state update from Lamp0.", from), 2u);
  EXPECT_GE(net.count("IoT: the server has the update.", from), 2u);
  EXPECT_TRUE(iot_thing_online(*net.registered(lamp), net.w.clock));
  // Reports update the record made at registration and add no further ones.
  EXPECT_EQ(net.service().things.size(), 1u);

  // A change on the device is reported on the next tick.
  set_thing_property(net.w, lamp, 0, 2);
  net.run_seconds(2);
  EXPECT_EQ(net.registered(lamp)->state, std::vector<int32_t>{2});
}

TEST(IotThing, RefusalsAndUnreachableServersAreShownAndRetried) {
  struct Case {
    std::string user, password;
    bool service_on;
    std::string status;
    uint64_t retry_s;
  };
  // The server's two refusals, a wrong password and an unknown account, wait 10 s before the next
  // attempt; a server that can't be reached is tried again after 5 s.
  for (const Case& c : {Case{"alice", "pw2", true, "10.0.0.5 refused the registration: wrong password.", 10},
                        Case{"bob", "pw1", true, "10.0.0.5 refused the registration: no such account.", 10},
                        Case{"alice", "pw1", false, "Can't reach 10.0.0.5 (connection refused); trying again.", 5}}) {
    ThingNet net;
    net.service().on = c.service_on;
    const DeviceKey lamp = net.thing("iot-lamp", "10.0.0.10/24", c.user, c.password);
    net.run_seconds(3);
    EXPECT_EQ(net.status(lamp), c.status) << c.user;
    if (c.password == "pw2") {
      EXPECT_TRUE(net.noted("IoT: Lamp0 can't register as \"alice\": wrong password."));
    }
    EXPECT_TRUE(net.service().things.empty());
    // The next attempt waits the retry delay from the failure.
    const uint64_t retry = net.iot(lamp).retry_at;
    // The exact moment of failure isn't known, only that it lies within the 3 s just run, and
    // another second is allowed as slack. For a delay of 10 s the next attempt must lie between 6
    // and 10 s from now, for 5 s between 1 and 5 s.
    EXPECT_GE(retry, net.w.clock - 3'000'000 + c.retry_s * 1'000'000 - 1'000'000) << c.user;
    EXPECT_LE(retry, net.w.clock + c.retry_s * 1'000'000) << c.user;
    // Checked for the wrong password only: after that refusal the connection must be gone and not
    // kept until the retry.
    EXPECT_FALSE(net.iot(lamp).connection.has_value() && c.password == "pw2");
  }

  // Once the account is right the thing registers by itself.
  ThingNet net;
  const DeviceKey lamp = net.thing("iot-lamp", "10.0.0.10/24", "alice", "pw2");
  net.run_seconds(3);
  // The account on the server is changed, not the thing's setting, so success must come from the
  // thing's own retry. The 12 s below cover the delay of 10 s and the exchange itself.
  net.service().accounts[0].password = "pw2";
  net.run_seconds(12);
  EXPECT_EQ(net.status(lamp), "Registered with 10.0.0.5.");
}

TEST(IotThing, WaitsForAnAddressAndSettingNoneStopsEverything) {
  ThingNet net;
  const DeviceKey lamp = net.thing("iot-lamp", "169.254.3.4/16");
  net.run_seconds(3);
  EXPECT_EQ(net.status(lamp), "Waiting for an IPv4 address.");
  EXPECT_FALSE(net.iot(lamp).connection.has_value());

  const DeviceKey fan = net.thing("iot-fan", "10.0.0.11/24");
  net.run_seconds(3);
  ASSERT_TRUE(net.iot(fan).connection.has_value());
  // Works on a copy with only the switch changed, which is how the user name survives being turned
  // off.
  IotServerSetting off = net.iot(fan).server;
  off.on = false;
  set_iot_server_setting(net.w, fan, off);
  // Already true before time moves on: the setting itself drops the connection, not the next tick.
  EXPECT_FALSE(net.iot(fan).connection.has_value());
  net.run_seconds(2);
  EXPECT_EQ(net.status(fan), "Not registered (no IoT server set).");
  EXPECT_EQ(net.iot(fan).server.user, "alice");
}

TEST(IotServer, CommandsReachTheThingAndAreChecked) {
  ThingNet net;
  const DeviceKey lamp = net.thing("iot-lamp", "10.0.0.10/24");
  const DeviceKey door = net.thing("iot-door", "10.0.0.11/24");
  const DeviceKey motion = net.thing("iot-motion", "10.0.0.12/24");
  net.run_seconds(4);
  const uint32_t ls = net.w.device(lamp).serial;

  uint64_t from = net.w.trace.next_seq;
  // Property and value are matched without regard to case; the notes show them in their proper
  // spelling, "Status" and "Dim".
  ASSERT_TRUE(iot_command_thing(net.w, net.server, ls, "status", "dim").ok());
  // Long enough for the command and the answer to cross the network, yet far shorter than the five
  // seconds between regular reports.
  net.run_us(200'000);
  EXPECT_TRUE(net.noted("IoT: tell Lamp0 to set Status to Dim.", from));
  EXPECT_TRUE(net.noted("IoT: set Status to Dim.", from));
  EXPECT_EQ(net.iot(lamp).state, std::vector<int32_t>{1});
  EXPECT_TRUE(net.noted("IoT: report the thing's state to the server.", from));

  struct Bad {
    uint32_t serial;
    std::string prop, value, error;
  };
  const uint32_t ms = net.w.device(motion).serial;
  // In order: a value the property doesn't have, an unknown property, an unknown serial, and a
  // sensor's reading, which is known but can't be set.
  for (const Bad& b : {Bad{ls, "Status", "Bright", "Status can be Off, Dim, On"},
                       Bad{ls, "Colour", "Red", "no such property"}, Bad{12345, "Status", "On", "no such thing"},
                       Bad{ms, "Motion", "Yes", "Motion is a reading and can't be set"}}) {
    const Status s = iot_command_thing(net.w, net.server, b.serial, b.prop, b.value);
    // The error may be read only from a failed status, so success is turned into a text of its
    // own.
    EXPECT_EQ(s.ok() ? "ok" : s.error(), b.error) << b.prop;
  }

  // A locked door refuses to open but still reports; closing is obeyed.
  set_thing_property(net.w, door, 1, 1);
  // Lets the server hear of the lock before the command is sent.
  net.run_seconds(2);
  from = net.w.trace.next_seq;
  const uint32_t ds = net.w.device(door).serial;
  // Success means only that the command was sent. The door itself refuses it, and the server
  // learns that from the report that follows.
  ASSERT_TRUE(iot_command_thing(net.w, net.server, ds, "Door", "Open").ok());
  net.run_us(200'000);
  EXPECT_TRUE(net.noted("IoT: asked to open, but the door is locked.", from));
  EXPECT_TRUE(net.noted("IoT: report the thing's state to the server.", from));
  // Door still closed (0), Lock still locked (1).
  EXPECT_EQ(net.iot(door).state, (std::vector<int32_t>{0, 1}));

  // Silence for 16 s: offline.
  net.w.set_power(lamp, false);
  net.run_seconds(17);
  const Status s = iot_command_thing(net.w, net.server, ls, "Status", "On");
  EXPECT_EQ(s.ok() ? "ok" : s.error(), "Lamp0 is offline");
}

TEST(IotServer, ConditionsActOnTheStateBeforeTheRun) {
  ThingNet net;
  const DeviceKey temp = net.thing("iot-temperature", "10.0.0.10/24");
  const DeviceKey fan = net.thing("iot-fan", "10.0.0.11/24");
  net.run_seconds(4);
  const uint32_t ts = net.w.device(temp).serial, fs = net.w.device(fan).serial;
  // The rule names things by serial number but properties and values by text, so "20" and "High"
  // are read when the rule is applied.
  IotRule cool{"alice", "Cool", ts, "Temperature", IotOp::Below, "20", fs, "Speed", "High"};
  net.service().rules.push_back(cool);
  EXPECT_EQ(iot_rule_text(net.service(), cool),
            "If TempSensor0 Temperature is below 20, set Fan0 Speed to High");
  IotRule ghost = cool;
  // No thing has this serial, so the text shows the number where the name would be.
  ghost.then_thing = 99;
  EXPECT_EQ(iot_rule_text(net.service(), ghost),
            "If TempSensor0 Temperature is below 20, set (thing 99) Speed to High");

  uint64_t from = net.w.trace.next_seq;
  // The limit itself: 20 is not below 20, so the fan must stay off. The 19 further down is the
  // first value that applies.
  set_thing_property(net.w, temp, 0, 20);
  net.run_seconds(2);
  EXPECT_FALSE(net.noted("IoT: condition \"Cool\" applies.", from));
  EXPECT_EQ(net.iot(fan).state, std::vector<int32_t>{0});

  from = net.w.trace.next_seq;
  set_thing_property(net.w, temp, 0, 19);
  net.run_seconds(2);
  // At least one, since the count depends on how many reports arrive before the fan's new speed is
  // known.
  EXPECT_GE(net.count("IoT: condition \"Cool\" applies.", from), 1u);
  EXPECT_TRUE(net.noted("IoT: tell Fan0 to set Speed to High.", from));
  EXPECT_EQ(net.iot(fan).state, std::vector<int32_t>{2});
  // The fan already runs High: later reports send nothing more.
  from = net.w.trace.next_seq;
  // Six seconds contain at least one regular report that still says 19, so silence here means the
  // rule was checked and found already fulfilled.
  net.run_seconds(6);
  EXPECT_FALSE(net.noted("IoT: condition \"Cool\" applies.", from));
}

TEST(IotServer, StrayMessagesAreRefused) {
  ThingNet net;
  const DeviceKey lamp = net.thing("iot-lamp", "10.0.0.10/24");
  net.run_seconds(4);
  ASSERT_TRUE(net.registered(lamp));
  // The server forgets where the thing is: its next update is refused and
  // the thing registers again.
  const uint64_t from = net.w.trace.next_seq;
  // Only the endpoint is cleared. The record itself stays, which is why registering again must
  // reuse it and leave a single entry at the end.
  net.service().things[0].endpoint.reset();
  net.run_seconds(6);
  EXPECT_TRUE(net.noted("IoT: update from a thing that hasn't registered.", from));
  EXPECT_TRUE(net.noted("IoT: registration refused (not registered); close.", from));
  // Covers the wait of 10 s after a refusal and the new registration.
  net.run_seconds(12);
  EXPECT_EQ(net.status(lamp), "Registered with 10.0.0.5.");
  EXPECT_EQ(net.service().things.size(), 1u);
}

TEST(IotValues, TextsAndParsing) {
  const ThingProperty& temp = thing_type_info(ThingType::TemperatureSensor).properties[0];
  const ThingProperty& status = thing_type_info(ThingType::Lamp).properties[0];
  struct Case {
    const ThingProperty* prop;
    std::string_view text;
    std::optional<int32_t> value;
  };
  // The range runs from -20 to 50, so -20 passes while -21 and 51 fail. The unit is optional, with
  // or without a space, and one sign must be followed by digits. 99999999999 doesn't fit 32 bits
  // and must be refused, not wrapped into range. Named values give their position, so "dim" is 1.
  for (const Case& c : {Case{&temp, "22 °C", 22}, Case{&temp, "+22", 22}, Case{&temp, "22°C", 22},
                        Case{&temp, " -20 ", -20}, Case{&temp, "-21", std::nullopt}, Case{&temp, "51", std::nullopt},
                        Case{&temp, "-", std::nullopt}, Case{&temp, "+", std::nullopt},
                        Case{&temp, "+-5", std::nullopt}, Case{&temp, "--5", std::nullopt},
                        Case{&temp, "99999999999", std::nullopt}, Case{&status, "dim", 1},
                        Case{&status, " ON ", 2}, Case{&status, "Bright", std::nullopt}})
    EXPECT_EQ(parse_value(*c.prop, c.text), c.value) << c.text;
  // Numbers outside the three names give a placeholder and never index past the list, on either
  // side.
  EXPECT_EQ(value_text(status, 7), "?");
  EXPECT_EQ(value_text(status, -1), "?");
  EXPECT_EQ(value_text(temp, -5), "-5");
  EXPECT_EQ(range_text(temp), "a number from -20 to 50 (°C)");
  EXPECT_EQ(range_text(status), "Off, Dim, On");
  // Names and values ignore case. "ajar" is no value of Door, which keeps its 0, and the unknown
  // property "x" is skipped; the result follows the kind's own order, Door and then Lock.
  EXPECT_EQ(state_from_pairs(ThingType::Door, {{"lock", "locked"}, {"Door", "ajar"}, {"x", "1"}}),
            (std::vector<int32_t>{0, 1}));
}

TEST(IotValues, LoadedStatesAreFittedToTheKind) {
  // A lamp holds exactly one value: an empty state is filled with 0, and a state of three is cut
  // to its first.
  for (const auto& [state, fitted] :
       {std::pair{std::vector<int32_t>{}, std::vector<int32_t>{0}}, std::pair{std::vector<int32_t>{1, 2, 3},
                                                                               std::vector<int32_t>{1}}}) {
    IotThing t;
    t.thing = ThingType::Lamp;
    t.state = state;
    fit_thing_state(t);
    EXPECT_EQ(t.state, fitted);
  }
  // A server's copy with no values: a command writes nothing past its end.
  ThingNet net;
  const DeviceKey lamp = net.thing("iot-lamp", "10.0.0.10/24");
  net.run_seconds(4);
  net.service().things[0].state.clear();
  EXPECT_TRUE(iot_command_thing(net.w, net.server, net.w.device(lamp).serial, "Status", "On").ok());
  // Checked before time moves on, because the lamp's next report changes this copy. The command
  // still reaches the lamp, as the last line shows.
  EXPECT_TRUE(net.service().things[0].state.empty());
  net.run_us(200'000);
  EXPECT_EQ(net.iot(lamp).state, std::vector<int32_t>{2});
}

TEST(IotServer, AReopenedWorldStartsOfflineAndRegistersAgain) {
  ThingNet net;
  const DeviceKey lamp = net.thing("iot-lamp", "10.0.0.10/24");
  net.run_seconds(4);
  ASSERT_TRUE(iot_thing_online(*net.registered(lamp), net.w.clock));
  net.service().sessions.emplace_back("0123456789abcdef", "alice");
  // Two values too many for a lamp; after reopening only the first may be left.
  net.iot(lamp).state = {1, 2, 3};

  Result<World> back = rec::read_document<World>(rec::write_file(net.w).value());
  ASSERT_TRUE(back.ok()) << back.error();
  // This replaces the whole world, so references taken earlier are no longer good, while the
  // device key still finds the lamp. after_load must run before any time is stepped.
  net.w = std::move(back.value());
  ASSERT_TRUE(net.w.after_load().ok());
  // Being online, sessions and open connections do not survive the file; the registration record
  // and the thing's settings do, which is what lets the lamp come back by itself.
  EXPECT_FALSE(iot_thing_online(*net.registered(lamp), net.w.clock));
  EXPECT_TRUE(net.service().sessions.empty());
  EXPECT_EQ(net.iot(lamp).state, std::vector<int32_t>{1});
  EXPECT_FALSE(net.iot(lamp).connection.has_value());

  net.run_seconds(8);
  EXPECT_EQ(net.status(lamp), "Registered with 10.0.0.5.");
  EXPECT_TRUE(iot_thing_online(*net.registered(lamp), net.w.clock));
  // The fitted state is what the lamp reports after registering again, so both sides agree.
  EXPECT_EQ(net.registered(lamp)->state, std::vector<int32_t>{1});
}

}  // namespace
}  // namespace qmx::test
