/*
 * Follows a session from the first Return through login to an EXEC prompt, and on through enable,
 * the banner and the prompts of the modes. Tests write passwords, users and login modes straight
 * into the device, then type answers and compare the reply, the prompt and the login_state
 * variant. Where a console goes back to waiting for Return after a failed login, a vty ends up
 * Closed. Prompts matter as much as replies here, because a wrong password before the last try
 * returns no lines.
 */
#include <gtest/gtest.h>

#include "shell/ios/security/secrets.h"
#include "shell/session_fixture.h"

namespace qmx::test {
namespace {

TEST(IosLogin, LinePasswordThreeWrongAnswersEndTheAttempt) {
  ConsoleFixture f;
  f.device().ios.console.login = LoginMode::Line;
  f.device().ios.console.password = "lab42 ";  // the trailing blank is part of it
  EXPECT_EQ(f.type(""), (Lines{"", "User Access Verification", ""}));
  EXPECT_EQ(f.prompt(), "Password: ");
  EXPECT_TRUE(f.s->is_secret_input());
  EXPECT_EQ(f.s->log_context(), std::nullopt);
  // Without its trailing blank the password is the first wrong answer. The first two failures
  // print nothing and the third ends the attempt.
  EXPECT_EQ(f.type("lab42"), Lines{});
  EXPECT_EQ(f.type("wrong"), Lines{});
  EXPECT_EQ(f.type("again"), (Lines{"", "% Bad passwords", ""}));
  EXPECT_TRUE(std::holds_alternative<login::AwaitReturn>(f.s->login_state));
  // Return starts a new attempt, in which the exact password, blank included, is accepted.
  f.type("");
  EXPECT_EQ(f.type("lab42 "), Lines{});
  EXPECT_EQ(f.prompt(), "Router>");
  EXPECT_EQ(f.s->log_context(), f.dev);
}

TEST(IosLogin, LineLoginWithoutPasswordOpensTheConsoleButClosesAVty) {
  ConsoleFixture console;
  console.device().ios.console.login = LoginMode::Line;
  EXPECT_EQ(console.type(""), Lines{});
  EXPECT_EQ(console.prompt(), "Router>");

  ConsoleFixture vty("router-2g", AccessKind::Vty);
  EXPECT_EQ(vty.s->start(vty.world), Lines{});  // a vty has no greeting
  vty.device().ios.vty.password.reset();
  EXPECT_EQ(vty.type(""), (Lines{"", "Password required, but none set", ""}));
  EXPECT_TRUE(std::holds_alternative<login::Closed>(vty.s->login_state));
  // A closed session swallows whatever is typed and prints nothing.
  EXPECT_EQ(vty.type("enable"), Lines{});
}

TEST(IosLogin, LocalUsersAndTheirPrivilege) {
  ConsoleFixture f;
  f.device().ios.console.login = LoginMode::Local;
  f.device().ios.users = {User{"admin", 15, "pw", false}, User{"guest", 1, "g", false}};
  EXPECT_EQ(f.type(""), (Lines{"", "User Access Verification", ""}));
  EXPECT_EQ(f.prompt(), "Username: ");
  f.type("  admin ");  // the name is trimmed
  // A failed password leads back to the user name, so both have to be typed again. The right pair
  // then lands admin, at privilege 15, directly in privileged EXEC, while guest at privilege 1
  // below gets the user prompt.
  EXPECT_EQ(f.type("bad"), (Lines{"", "% Login invalid", ""}));
  EXPECT_EQ(f.prompt(), "Username: ");
  f.type("admin");
  EXPECT_EQ(f.type("pw"), Lines{});
  EXPECT_EQ(f.prompt(), "Router#");

  ConsoleFixture g;
  g.device().ios.console.login = LoginMode::Local;
  g.device().ios.users = {User{"guest", 1, "g", false}};
  g.type("");
  g.type("guest");
  g.type("g");
  EXPECT_EQ(g.prompt(), "Router>");
}

TEST(IosLogin, ThreeWrongLocalLoginsCloseAVty) {
  ConsoleFixture f("router-2g", AccessKind::Vty);
  f.device().ios.vty.login = LoginMode::Local;
  f.type("");
  // An unknown name is not refused until a password has been typed, and then with the same words
  // as a wrong password. The third round prints no extra line, so the closing shows in login_state
  // alone.
  for (int i = 0; i < 3; ++i) {
    f.type("nobody");
    EXPECT_EQ(f.type("x"), (Lines{"", "% Login invalid", ""}));
  }
  EXPECT_TRUE(std::holds_alternative<login::Closed>(f.s->login_state));
}

TEST(IosLogin, AaaLoginWithLocalMethodLandsInUserExec) {
  ConsoleFixture f;
  // The new model alone brings up the user name prompt, with no login mode set on the console, and
  // it has its own failure message.
  f.device().ios.aaa.new_model = true;
  f.device().ios.users = {User{"admin", 15, "pw", false}};
  EXPECT_EQ(f.type(""), (Lines{"", "User Access Verification", ""}));
  f.type("admin");
  EXPECT_EQ(f.type("no"), (Lines{"", "% Authentication failed", ""}));
  f.type("admin");
  EXPECT_EQ(f.type("pw"), Lines{});
  EXPECT_EQ(f.prompt(), "Router>");  // privilege 15 or not
}

TEST(IosEnable, SecretBeforePasswordAndThreeTries) {
  ConsoleFixture f;
  f.type("");
  f.device().ios.enable_secret = type5_hash("s3", 1);
  f.device().ios.enable_password = "plain";
  EXPECT_EQ(f.type("enable"), Lines{});
  EXPECT_TRUE(f.s->is_secret_input());
  // Once a secret exists the enable password no longer opens anything: "plain" uses up the first
  // of the three tries.
  EXPECT_EQ(f.type("plain"), Lines{});
  EXPECT_EQ(f.type("x"), Lines{});
  EXPECT_EQ(f.type("y"), (Lines{"% Bad secrets", ""}));
  EXPECT_EQ(f.prompt(), "Router>");
  f.type("enable");
  f.type("s3");
  EXPECT_EQ(f.prompt(), "Router#");
  EXPECT_EQ(f.type("enable"), Lines{});  // does nothing in privileged EXEC
  EXPECT_EQ(f.prompt(), "Router#");
}

TEST(IosEnable, VtyNeedsAnEnablePasswordTheConsoleDoesNot) {
  ConsoleFixture vty("router-2g", AccessKind::Vty);
  vty.device().ios.vty.login = LoginMode::None;
  vty.type("");
  // With neither a secret nor a password set, a vty is refused at once and stays in user EXEC,
  // while the console below is let through without a question.
  EXPECT_EQ(vty.type("enable"), Lines{"% No password set"});
  EXPECT_EQ(vty.prompt(), "Router>");
  EXPECT_EQ(vty.type("exit"), Lines{});
  EXPECT_TRUE(std::holds_alternative<login::Closed>(vty.s->login_state));

  ConsoleFixture console;
  console.type("");
  EXPECT_EQ(console.type("enable"), Lines{});
  EXPECT_EQ(console.prompt(), "Router#");
}

TEST(IosBanner, CollectedLinesEndAtTheDelimiterAndShowAtLogin) {
  ConsoleFixture f;
  f.to_config();
  // The collecting state is entered directly, with "#" as the delimiter and one blank line already
  // gathered.
  f.s->login_state = login::Banner{"#", {""}};
  EXPECT_EQ(f.prompt(), "");
  f.type("");
  f.type("Authorised use only");
  f.type("end stays text");
  f.type("");
  f.type("#ignored after the delimiter");
  // Blank lines at both ends, the one gathered beforehand included, are dropped and the rest is
  // joined by newlines. Text after the delimiter is lost.
  EXPECT_EQ(f.device().ios.banner_motd, "Authorised use only\nend stays text");
  EXPECT_EQ(f.prompt(), "Router(config)#");
  f.type("\x1a");
  f.type("disable");
  f.type("exit");
  EXPECT_EQ(f.type(""), (Lines{"Authorised use only", "end stays text", ""}));
}

TEST(IosSessionPrompt, NamesAndModeSuffixes) {
  ConsoleFixture f;
  f.type("");
  // An empty host name makes the prompt fall back to the device's own name.
  f.device().ios.hostname.clear();
  EXPECT_EQ(f.prompt(), f.device().name + ">");
  f.device().ios.hostname = "Edge";
  // The third part of the name, 10, makes this a sub-interface and selects the subif suffix. The
  // range flag below picks its suffix even with no interfaces listed.
  f.s->mode = mode::InterfaceConfig{false, {IfName{IfKind::GigabitEthernet, {0, 0}, 10}}};
  EXPECT_EQ(f.prompt(), "Edge(config-subif)#");
  f.s->mode = mode::InterfaceConfig{true, {}};
  EXPECT_EQ(f.prompt(), "Edge(config-if-range)#");
  f.s->mode = mode::InterfaceConfig{false, {}};
  EXPECT_EQ(f.prompt(), "Edge(config-if)#");
  f.s->mode = mode::NamedAcl{true, "X"};
  EXPECT_EQ(f.prompt(), "Edge(config-ext-nacl)#");
  // An open question takes the place of the mode's prompt, although the mode is still the named
  // ACL.
  f.s->login_state = login::Question{FixedQuestion::ConfirmReload};
  EXPECT_EQ(f.prompt(), "Proceed with reload? [confirm]");
  EXPECT_FALSE(f.s->is_at_prompt());

  ConsoleFixture pc("pc");
  pc.type("");
  EXPECT_EQ(pc.prompt(), pc.device().name + ">");
}

}  // namespace
}  // namespace qmx::test
