// The IoT server's web pages through the HTTP service: requests from a PC's
// HTTP jobs, answered by the server on the simulated TCP.
#include <gtest/gtest.h>

#include "sim/iot/iot.h"
#include "sim/iot/iot_server.h"
#include "sim/iot/iot_web.h"
#include "sim/services/tcp_fixture.h"

namespace qmx::test {
namespace {

// Drives the server's pages from the PC and checks two things: the reply's body and cookie, and
// then the server's own accounts, sessions, things and rules, which carry over between requests
// within one test. The set-up turns the service on with a single account, alice with password pw1.
// No cookie is remembered here, so a test acts as a signed-in user only by passing on the string
// that sign_in gave it. Things are placed straight into the server's list instead of registering
// over the network.
struct WebNet : PcAndServer {
  WebNet() {
    services().iot.on = true;
    services().iot.accounts = {IotAccount{"alice", "pw1"}};
  }
  IotService& iot() { return services().iot; }

  // Leaving out the form asks for a page; giving one submits it as url-encoded fields, so in these
  // strings a plus sign means a space.
  notice::HttpResponse get(std::string path, std::optional<std::string> form = std::nullopt,
                           std::optional<std::string> cookie = std::nullopt) {
    const std::vector<JobNotice> got = collect(
        start_http_request(w, pc, server_ip, "iot", std::move(path), std::move(form), std::move(cookie)));
    const auto* r = find_notice<notice::HttpResponse>(got);
    EXPECT_NE(r, nullptr);
    // A missing reply fails the check above but still gives an empty response, so the test goes on
    // without reading through a null pointer.
    return r ? *r : notice::HttpResponse{};
  }
  // Gives the whole "session=..." pair, ready to be passed back as the cookie, or an empty string
  // when the reply sets none.
  std::string sign_in(std::string user = "alice", std::string pw = "pw1") {
    const auto r = get("/login", "user=" + user + "&password=" + pw);
    return r.set_cookie.value_or("");
  }
  // A registered lamp of `owner`, heard just now from a made-up endpoint.
  uint32_t lamp(std::string owner, std::string name = "Lamp0", uint32_t serial = 77) {
    // The state {0} is what the devices page shows as Off. The thing has no endpoint yet, so a
    // test that wants it online fills in endpoint and last_heard itself.
    iot().things.push_back(RegisteredThing{serial, name, ThingType::Lamp, std::move(owner), {0}, std::nullopt, 0});
    return serial;
  }
};

bool has(std::string_view body, std::string_view part) { return body.find(part) != std::string_view::npos; }

TEST(IotWeb, SignInSignUpAndSessions) {
  WebNet net;
  uint64_t from = net.w.trace.next_seq;
  // A redirect is an ordinary page with status 200 that refreshes to the new address, so the tests
  // recognise one by its body and not by its status.
  auto r = net.get("/home");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body,
            "<html><head><meta http-equiv=\"refresh\" content=\"0; url=/login\"></head><body><p>Continue to <a "
            "href=\"/login\">/login</a>.</p></body></html>");
  EXPECT_TRUE(net.noted("IoT web: /home answered with a redirect.", from));

  // Trailing slashes and the lone slash.
  EXPECT_TRUE(has(net.get("/home//").body, "url=/login"));
  r = net.get("/");
  EXPECT_TRUE(has(r.body, "<title>IoT Server - Sign in</title>"));

  r = net.get("/login", "user=alice&password=nope");
  EXPECT_TRUE(has(r.body, "<p><b>Wrong username or password.</b></p>"));
  EXPECT_FALSE(r.set_cookie.has_value());

  // The name arrives as " bob " and is trimmed before it is stored. Signing up also signs in, so
  // the reply carries a session.
  r = net.get("/signup", "user=+bob+&password=x");
  ASSERT_TRUE(r.set_cookie.has_value());
  // Eight characters of "session=" and then sixteen lower-case hex digits.
  ASSERT_EQ(r.set_cookie->size(), 8u + 16u);
  EXPECT_TRUE(r.set_cookie->starts_with("session="));
  EXPECT_EQ(r.set_cookie->find_first_not_of("0123456789abcdef", 8), std::string::npos);
  ASSERT_EQ(net.iot().accounts.size(), 2u);
  EXPECT_EQ(net.iot().accounts[1].name, "bob");
  EXPECT_TRUE(has(net.get("/signup", "user=bob&password=y").body, "That username is taken."));
  // A single space trims to nothing, so it counts as an empty name.
  EXPECT_TRUE(has(net.get("/signup", "user=+&password=y").body, "Enter a username and a password."));
  // At sign-in the name is taken as typed.
  EXPECT_TRUE(has(net.get("/login", "user=+bob&password=x").body, "Wrong username or password."));

  // Signed in: the devices page; posting to "/" signs in too.
  const std::string cookie = net.get("/", "user=alice&password=pw1").set_cookie.value_or("");
  ASSERT_FALSE(cookie.empty());
  // The session has to be found among several cookies, here after an unrelated one.
  r = net.get("/home", std::nullopt, "theme=dark; " + cookie);
  EXPECT_TRUE(has(r.body, "<title>IoT Server - Devices</title><meta http-equiv=\"refresh\" content=\"5\">"));
  EXPECT_TRUE(has(r.body, "Signed in as <b>alice</b>"));
  EXPECT_TRUE(has(r.body, "No devices yet."));
  EXPECT_TRUE(has(net.get("/login", std::nullopt, cookie).body, "url=/home"));

  // Signing out forgets the session.
  r = net.get("/logout", std::nullopt, cookie);
  EXPECT_EQ(r.set_cookie, std::optional<std::string>("session="));
  // The old cookie is sent again on purpose: the server itself must have dropped the session,
  // since clearing the browser's copy would not stop this request.
  EXPECT_TRUE(has(net.get("/home", std::nullopt, cookie).body, "url=/login"));

  // The 33rd sign-in after this one drops it.
  const std::string first = net.sign_in();
  // With these 32 newer sign-ins the list stands at its limit, and the older session has made way
  // for them.
  for (int i = 0; i < 32; ++i) net.sign_in();
  EXPECT_EQ(net.iot().sessions.size(), kIotMaxSessions);
  EXPECT_TRUE(has(net.get("/home", std::nullopt, first).body, "url=/login"));

  // Anything else is left to the ordinary pages.
  EXPECT_EQ(net.get("/nothing-here").status, 404);
}

TEST(IotWeb, DevicesPageAndSettings) {
  WebNet net;
  const std::string cookie = net.sign_in();
  const uint32_t mine = net.lamp("alice", "<Lamp&>");
  // The serial differs from the first lamp's because /set finds a thing by its serial.
  const uint32_t theirs = net.lamp("bob", "BobLamp", 78);
  net.iot().things[0].endpoint = std::make_pair(ip("10.0.0.10"), uint16_t{4000});
  net.iot().things[0].last_heard = net.w.clock;
  auto r = net.get("/home", std::nullopt, cookie);
  // The current value is plain bold text and only the other values are links. The name shows that
  // markup characters are escaped.
  EXPECT_TRUE(has(r.body,
                  "<p><b>&lt;Lamp&amp;&gt;</b> (Smart Lamp, online)</p><ul><li>Status: <b>Off</b> <a "
                  "href=\"/set?thing=77&property=Status&value=Dim\">[Dim]</a> <a "
                  "href=\"/set?thing=77&property=Status&value=On\">[On]</a></li></ul>"));
  EXPECT_FALSE(has(r.body, "BobLamp"));

  // Bob's lamp exists, yet alice is told there is no such thing, so a guessed serial does not
  // reveal it.
  r = net.get("/set?thing=" + std::to_string(theirs) + "&property=Status&value=On", std::nullopt, cookie);
  EXPECT_TRUE(has(r.body, "<p><b>no such thing</b></p>"));
  r = net.get("/set?thing=" + std::to_string(mine) + "&property=Status&value=Bright", std::nullopt, cookie);
  EXPECT_TRUE(has(r.body, "<p><b>Status can be Off, Dim, On</b></p>"));
  // No thing connection on that endpoint: the value is kept, the thing is offline.
  r = net.get("/set?thing=" + std::to_string(mine) + "&property=Status&value=On", std::nullopt, cookie);
  EXPECT_TRUE(has(r.body, "is offline"));
  // A value is kept as its position in the list Off, Dim, On, so On is 2.
  EXPECT_EQ(net.iot().things[0].state, std::vector<int32_t>{2});

  // A thing whose saved copy holds no values lists no property.
  net.iot().things[0].state.clear();
  r = net.get("/home", std::nullopt, cookie);
  EXPECT_TRUE(has(r.body, "(Smart Lamp, online)</p><ul></ul>"));
}

TEST(IotWeb, ConditionsPage) {
  WebNet net;
  const std::string cookie = net.sign_in();
  EXPECT_TRUE(has(net.get("/rules", std::nullopt, cookie).body,
                  "<p>No conditions yet.</p><p>Register some things first, then add conditions here.</p>"));
  net.iot().things.push_back(
      RegisteredThing{5, "TempSensor0", ThingType::TemperatureSensor, "alice", {22}, std::nullopt, 0});
  net.lamp("alice", "Lamp0", 6);

  // 60 lies above the sensor's limit of 50. The refusal comes with the full page, so the choices
  // checked below are still offered.
  auto r = net.get("/rules", "name=Hot&if=5:Temperature&op=above&value=60&then=6:Status:On", cookie);
  EXPECT_TRUE(has(r.body, "<p><b>Temperature can be a number from -20 to 50 (°C).</b></p>"));
  EXPECT_TRUE(has(r.body, "<option value=\"5:Temperature\">TempSensor0 Temperature</option>"));
  EXPECT_TRUE(has(r.body, "<option value=\"6:Status:Dim\">Lamp0 Status to Dim</option>"));
  EXPECT_TRUE(has(r.body, "<p>Values: Temperature: a number from -20 to 50 (°C); Status: Off, Dim, On</p>"));

  struct Bad {
    std::string form, message;
  };
  // Each form goes wrong in one place and gets the message for that place. 5:Temperature:3 names a
  // real property, but a sensor's reading cannot be set by a condition.
  for (const Bad& b : {Bad{"if=9:Temperature&op=is&value=1&then=6:Status:On", "Choose the thing to watch."},
                       Bad{"if=5:Colour&op=is&value=1&then=6:Status:On", "Choose the property to watch."},
                       Bad{"if=5:Temperature&op=equals&value=1&then=6:Status:On", "Choose a test."},
                       Bad{"if=5:Temperature&op=is&value=1&then=5:Temperature:3", "Choose the property to set."},
                       Bad{"if=5:Temperature&op=is&value=1&then=6:Status:Bright", "Choose the value to set."},
                       Bad{"if=5:Temperature&op=is&value=1&then=6", "Choose the property to set."}})
    EXPECT_TRUE(has(net.get("/rules", b.form, cookie).body, "<p><b>" + b.message + "</b></p>")) << b.form;
  EXPECT_TRUE(net.iot().rules.empty());

  // Names and values match in any letter case and spaces are trimmed: "+30" is stored as "30",
  // "on" as "On".
  for (const std::string form : {"name=A&if=5:temperature&op=above&value=+30&then=6:status:on",
                                 "name=&if=5:Temperature&op=below&value=10&then=6:Status:Dim",
                                 "name=C&if=6:Status&op=not&value=off&then=6:Status:Off"})
    EXPECT_TRUE(has(net.get("/rules", form, cookie).body, "url=/rules")) << form;
  ASSERT_EQ(net.iot().rules.size(), 3u);
  EXPECT_EQ(net.iot().rules[0].when_prop, "Temperature");
  EXPECT_EQ(net.iot().rules[0].when_value, "30");
  EXPECT_EQ(net.iot().rules[0].then_value, "On");
  // An empty name is replaced by one made from the condition's place, counted from 1.
  EXPECT_EQ(net.iot().rules[1].name, "Condition 2");
  r = net.get("/rules", std::nullopt, cookie);
  EXPECT_TRUE(has(r.body,
                  "<li><b>A</b>: If TempSensor0 Temperature is above 30, set Lamp0 Status to On <a "
                  "href=\"/rules/delete?n=0\">[Delete]</a></li>"));

  // A position past the end deletes nothing and still leads back to the list.
  EXPECT_TRUE(has(net.get("/rules/delete?n=5", std::nullopt, cookie).body, "url=/rules"));
  EXPECT_EQ(net.iot().rules.size(), 3u);
  net.get("/rules/delete?n=1", std::nullopt, cookie);
  ASSERT_EQ(net.iot().rules.size(), 2u);
  // C has moved from position 2 to 1. Delete links hold positions, so those on a page loaded
  // earlier may now point at another condition.
  EXPECT_EQ(net.iot().rules[1].name, "C");
}

TEST(IotWeb, FormFieldsAndEscaping) {
  // Six fields come out: the gap in "&&" gives an empty pair, b has no value, and the second a is
  // kept. Broken escapes such as %zz and a final % stay as typed.
  const FormFields f = parse_form_fields("a=1+2&&b&c=%41%4a%zz%&a=x&d=%ff");
  ASSERT_EQ(f.size(), 6u);
  EXPECT_EQ(f[0], (std::pair<std::string, std::string>{"a", "1 2"}));
  EXPECT_EQ(f[1], (std::pair<std::string, std::string>{"", ""}));
  EXPECT_EQ(f[2], (std::pair<std::string, std::string>{"b", ""}));
  EXPECT_EQ(f[3].second, "AJ%zz%");
  // The byte FF is not valid UTF-8, so it becomes the replacement character U+FFFD, three bytes
  // long.
  EXPECT_EQ(f[5].second, "\xEF\xBF\xBD");
  // The first of two equal names wins, so this is not "x".
  EXPECT_EQ(form_field(f, "a"), "1 2");
  EXPECT_EQ(form_field(f, "missing"), "");
  // The single quote is left alone, so escaped text is only fit for attributes written in double
  // quotes.
  EXPECT_EQ(html_escape("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;'");
}

}  // namespace
}  // namespace qmx::test
