// Console logins checked by AAA servers end to end: R1's console types the
// AAA commands, a server answers (or does not), and the login waits for it
// without blocking, then moves on to the next server and method.
#include <gtest/gtest.h>

#include "shell/session_fixture.h"
#include "sim/ipv4_fixture.h"

namespace qmx::test {
namespace {

struct AaaNet {
  ConsoleFixture f;
  DeviceKey server;

  explicit AaaNet(const std::vector<std::string_view>& config) {
    server = *f.world.add_device("server", 0, 0);
    auto cable = f.world.auto_cable({f.dev, 0}, {server, 0});
    f.world.connect({f.dev, 0}, {server, 0}, *cable);
    f.world.device(server).l3->ifaces[0].v4 = cidr("10.0.0.5/24");
    AaaService& aaa = service();
    aaa.on = true;
    aaa.clients = {{"R1", ip("10.0.0.1"), "k1", AaaProtocol::Radius}, {"R1t", ip("10.0.0.1"), "t1", AaaProtocol::Tacacs}};
    aaa.users = {{"ops", "Ops-Pass"}};
    f.to_config();
    for (std::string_view line : {"interface g0/0", "ip address 10.0.0.1 255.255.255.0", "no shutdown", "exit",
                                  "username admin secret Lab-2024", "aaa new-model"}) {
      f.type(line);
    }
    for (std::string_view line : config) EXPECT_EQ(f.type(line), Lines{}) << line;
    f.type("end");
    f.world.advance(3'000'000);
    // R1 knows the server's MAC address, so the first request is not lost
    // to address resolution.
    PingParams once;
    once.count = 1;
    const JobKey ping = f.world.start_ping(f.dev, ip("10.0.0.5"), once);
    f.world.advance(1'000'000);
    f.world.take_job_notices(ping);
    f.type("exit");
    f.s->poll(f.world);
  }
  AaaService& service() { return f.world.device(server).services.aaa; }

  struct Login {
    Lines lines;
    uint64_t took = 0;
    std::string prompt;
    std::vector<std::string> server_notes;
  };
  // One console login: RETURN, the name, the password, then the wait for
  // the answer.
  Login login(std::string_view user, std::string_view password) {
    Login out;
    const uint64_t from = f.world.trace.next_seq;
    f.type("");
    f.type(user);
    const uint64_t start = f.world.clock;
    out.lines = f.type(password);
    for (int i = 0; i < 3000 && f.s->is_busy(); ++i) {
      f.world.advance(10'000);
      for (std::string& l : f.s->poll(f.world)) out.lines.push_back(std::move(l));
    }
    out.took = f.world.clock - start;
    out.prompt = f.prompt();
    for (const TraceRecord& r : f.world.trace.records) {
      if (r.seq < from || r.device != server) continue;
      for (const TraceNote& n : r.in_notes) out.server_notes.emplace_back(n.text);
      for (const TraceNote& n : r.out_notes) out.server_notes.emplace_back(n.text);
    }
    return out;
  }
};

bool has(const std::vector<std::string>& notes, std::string_view text) {
  return std::find(notes.begin(), notes.end(), text) != notes.end();
}

TEST(AaaLogin, RadiusAcceptsItsUserAndRejectsAtOnceWithoutTryingLocal) {
  AaaNet net({"radius-server host 10.0.0.5 key k1", "aaa authentication login default group radius local"});
  const auto ok = net.login("ops", "Ops-Pass");
  EXPECT_EQ(ok.prompt, "Router>");
  EXPECT_LT(ok.took, 500'000u);
  EXPECT_TRUE(has(ok.server_notes, "RADIUS: user \"ops\" is valid; send Access-Accept."));
  net.f.type("exit");
  // A local user the server does not know is refused by the server's
  // Access-Reject: the local users are asked only when no server answers.
  const auto refused = net.login("admin", "Lab-2024");
  EXPECT_EQ(refused.lines, (Lines{"", "% Authentication failed", ""}));
  EXPECT_EQ(refused.prompt, "Username: ");
  EXPECT_LT(refused.took, 500'000u);
}

TEST(AaaLogin, ASilentServerHandsTheLoginToTheNextMethod) {
  struct Case {
    std::string what;
    std::vector<std::string_view> config;
    void (*server)(AaaNet&);
    uint64_t at_least, below;
    std::string server_note;
  };
  const Case cases[] = {
      {"RADIUS service off",
       {"radius-server host 10.0.0.5 key k1", "aaa authentication login default group radius local"},
       [](AaaNet& n) { n.service().on = false; }, 4'000'000, 4'300'000,
       "The AAA service is off; RADIUS request ignored."},
      {"TACACS+ wrong key",
       {"tacacs-server host 10.0.0.5 key wrong", "aaa authentication login default group tacacs+ local"},
       [](AaaNet&) {}, 0, 500'000, "TACACS+: the key doesn't match; the request can't be read."},
      {"TACACS+ server not there",
       {"tacacs-server host 10.0.0.9 key t1", "aaa authentication login default group tacacs+ local"},
       [](AaaNet&) {}, 9'000'000, 9'300'000, ""},
      // The first server is silent, the second answers.
      {"second RADIUS server",
       {"radius-server host 10.0.0.9 key k1", "radius-server host 10.0.0.5 key k1",
        "aaa authentication login default group radius"},
       [](AaaNet& n) { n.service().users.push_back({"admin", "Lab-2024"}); }, 4'000'000, 4'300'000,
       "RADIUS: user \"admin\" is valid; send Access-Accept."},
  };
  for (const Case& c : cases) {
    AaaNet net(c.config);
    c.server(net);
    const auto login = net.login("admin", "Lab-2024");
    EXPECT_EQ(login.prompt, "Router>") << c.what;
    EXPECT_EQ(login.lines, Lines{}) << c.what;
    EXPECT_GE(login.took, c.at_least) << c.what;
    EXPECT_LT(login.took, c.below) << c.what;
    if (!c.server_note.empty()) {
      EXPECT_TRUE(has(login.server_notes, c.server_note)) << c.what;
    }
  }
}

TEST(AaaLogin, AGroupWithoutUsableServerAndAMissingListFallBackToLocalAtOnce) {
  // A server without a key (and no global key) is never asked.
  AaaNet net({"radius-server host 10.0.0.5", "aaa authentication login default group radius local"});
  const auto login = net.login("admin", "Lab-2024");
  EXPECT_EQ(login.prompt, "Router>");
  EXPECT_LT(login.took, 100'000u);
  EXPECT_TRUE(login.server_notes.empty());

  // A line naming a list that does not exist uses the local users.
  AaaNet named({"radius-server host 10.0.0.5 key k1", "aaa authentication login default group radius",
                "line console 0", "login authentication NOSUCH", "exit"});
  EXPECT_EQ(named.login("admin", "Lab-2024").prompt, "Router>");
  named.f.type("exit");
  EXPECT_EQ(named.login("ops", "Ops-Pass").lines, (Lines{"", "% Authentication failed", ""}));
}

// The server's key reaches the server whichever way it was configured.
TEST(AaaLogin, GlobalKeysAndNamedServersAreAsked) {
  const std::vector<std::vector<std::string_view>> configs{
      {"radius-server host 10.0.0.5", "radius-server key k1", "aaa authentication login default group radius"},
      {"radius server RS", "address ipv4 10.0.0.5 auth-port 1645 acct-port 1646", "key 0 k1", "exit",
       "aaa authentication login default group radius"},
      {"tacacs server TS", "address ipv4 10.0.0.5", "exit", "tacacs-server key t1",
       "aaa authentication login default group tacacs+"},
  };
  for (const auto& config : configs) {
    AaaNet net(config);
    EXPECT_EQ(net.login("ops", "Ops-Pass").prompt, "Router>") << config.front();
  }
}

// Local without any local user passes the login on to the next method;
// with none left, the login is refused.
TEST(AaaLogin, LocalWithoutUsersGoesOnToTheNextMethod) {
  for (const auto& [methods, prompt] : std::vector<std::pair<std::vector<AaaMethod>, std::string>>{
           {{AaaMethod::Local, AaaMethod::None}, "Router>"}, {{AaaMethod::Local}, "Username: "}}) {
    ConsoleFixture f;
    f.device().ios.aaa.new_model = true;
    f.device().ios.aaa.login_lists = {{"default", methods}};
    f.type("");
    f.type("anyone");
    f.type("anything");
    EXPECT_EQ(f.prompt(), prompt);
  }
}

}  // namespace
}  // namespace qmx::test
