// Each telnet or SSH login holds a vty line of its own from its connection
// to its close: "show users" on any line of the device lists every line in
// use with its user and the address the login came from, and what a login
// configures or reloads is logged under its user, line and address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/console_lab.h"

namespace qmx::test {
namespace {

using Lines = ConsoleLab::Lines;

const std::string kUsersHeader = "    Line       User       Host(s)              Idle       Location";

// One "show users" row: the own line marked, the user and location padded.
std::string listed_row(bool own, std::string_view line, std::string_view user, std::string_view location) {
  std::string out(own ? "*" : " ");
  auto pad = [&](std::string_view text, std::size_t width) {
    out += text;
    out.append(width - text.size(), ' ');
  };
  pad(line, 11);
  pad(user, 11);
  pad("idle", 21);
  pad("00:00:00", 11);
  out += location;
  return out;
}

// R1 (192.168.1.1) with local users ops and dev and SSH keys; PC1
// (192.168.1.10), PC2 (192.168.1.20) and so on on its switch.
struct VtyLab : ConsoleLab {
  explicit VtyLab(int pcs = 3) {
    add("R1", "router-2g");
    add("SW", "switch-24");
    link("R1", "Gi0/0", "SW", "Fa0/1");
    for (int i = 1; i <= pcs; ++i) {
      const std::string name = "PC" + std::to_string(i);
      add(name, "pc");
      link(name, "Fa0", "SW", "Fa0/" + std::to_string(i + 1));
      host_ip(name, "192.168.1." + std::to_string(i * 10) + "/24", "192.168.1.1");
    }
    configure("R1", {"interface g0/0", "ip address 192.168.1.1 255.255.255.0", "no shutdown", "exit",
                     "ip domain-name lab.local", "username ops privilege 15 secret ops1",
                     "username dev privilege 15 secret dev1", "line vty 0 4", "login local"});
    // Its lines tell of the key size with a "%", which configure() takes
    // for a refusal.
    (void)type("R1", {"configure terminal", "crypto key generate rsa modulus 1024", "end"});
    advance_seconds(5);
    for (int i = 1; i <= pcs; ++i) (void)type("PC" + std::to_string(i), {"ping -n 1 192.168.1.1"});
  }

  std::string prompt(std::string_view name) { return sessions.find(name)->second->prompt(world); }

  // The "show users" listing, without the echoed command and prompt lines.
  Lines users(std::string_view name) {
    Lines out;
    for (std::string& line : type(name, {"show users"}))
      if (line.starts_with("    Line") || line.starts_with("*  ") || line.starts_with("   ")) out.push_back(line);
    return out;
  }
};

TEST(VtyLines, EveryLineListsEveryLoginWithItsUserAndAddress) {
  VtyLab lab;
  lab.type("PC1", {"ssh -l ops 192.168.1.1", "ops1"});
  ASSERT_EQ(lab.prompt("PC1"), "R1#");
  lab.type("PC2", {"telnet 192.168.1.1", "dev", "dev1"});
  ASSERT_EQ(lab.prompt("PC2"), "R1#");

  struct Case {
    const char* at;
    int own;  // 0 the console, 1 and 2 the vty lines
  };
  for (const Case& c : {Case{"R1", 0}, Case{"PC1", 1}, Case{"PC2", 2}}) {
    SCOPED_TRACE(c.at);
    EXPECT_EQ(lab.users(c.at), (Lines{kUsersHeader, listed_row(c.own == 0, "  con 0", "", ""),
                                      listed_row(c.own == 1, "  vty 0", "ops", "192.168.1.10"),
                                      listed_row(c.own == 2, "  vty 1", "dev", "192.168.1.20")}));
  }

  // A closed login frees its line; the next login takes the lowest free one.
  const Lines closed = lab.type("PC1", {"exit"});
  ASSERT_EQ(lab.prompt("PC1"), "C:\\>") << ConsoleLab::join(closed);
  EXPECT_EQ(lab.users("R1"), (Lines{kUsersHeader, listed_row(true, "  con 0", "", ""),
                                    listed_row(false, "  vty 1", "dev", "192.168.1.20")}));
  lab.type("PC3", {"telnet 192.168.1.1", "ops", "ops1"});
  ASSERT_EQ(lab.prompt("PC3"), "R1#");
  EXPECT_EQ(lab.users("PC3"), (Lines{kUsersHeader, listed_row(false, "  con 0", "", ""),
                                     listed_row(true, "  vty 0", "ops", "192.168.1.30"),
                                     listed_row(false, "  vty 1", "dev", "192.168.1.20")}));
}

TEST(VtyLines, ConfigurationAndReloadMessagesNameTheUserLineAndAddress) {
  struct Case {
    const char* at;
    const char* by;
  };
  // PC1 holds vty 0 throughout; the second login is on vty 1.
  for (const Case& c : {Case{"PC1", "ops on vty0 (192.168.1.10)"}, Case{"PC2", "dev on vty1 (192.168.1.20)"}}) {
    SCOPED_TRACE(c.at);
    VtyLab lab;
    lab.type("PC1", {"ssh -l ops 192.168.1.1", "ops1"});
    lab.type("PC2", {"telnet 192.168.1.1", "dev", "dev1"});
    ASSERT_EQ(lab.prompt("PC2"), "R1#");
    const Lines configured = lab.type(c.at, {"configure terminal", "end"});
    EXPECT_TRUE(ConsoleLab::has(configured, std::string("%SYS-5-CONFIG_I: Configured from console by ") + c.by))
        << ConsoleLab::join(configured);
    lab.type(c.at, {"write memory", "reload", ""});
    const Lines booted = lab.sessions.find("R1")->second->poll(lab.world);
    EXPECT_TRUE(ConsoleLab::has(
        booted, std::string("%SYS-5-RELOAD: Reload requested by ") + c.by + ". Reload Reason: Reload Command."))
        << ConsoleLab::join(booted);
  }
}

TEST(VtyLines, AConsoleLoginIsNamedInTheListingAndTheMessages) {
  VtyLab lab;
  lab.configure("R1", {"line console 0", "login local"});
  lab.type("R1", {"exit", "", "ops", "ops1"});
  ASSERT_EQ(lab.prompt("R1"), "R1#");
  const Lines configured = lab.type("R1", {"configure terminal", "end"});
  EXPECT_TRUE(ConsoleLab::has(configured, "%SYS-5-CONFIG_I: Configured from console by ops on console"))
      << ConsoleLab::join(configured);
  lab.type("PC1", {"telnet 192.168.1.1", "dev", "dev1"});
  ASSERT_EQ(lab.prompt("PC1"), "R1#");
  EXPECT_EQ(lab.users("PC1"), (Lines{kUsersHeader, listed_row(false, "  con 0", "ops", ""),
                                     listed_row(true, "  vty 0", "dev", "192.168.1.10")}));
  // Logged out, the console names nobody.
  lab.type("R1", {"exit"});
  EXPECT_EQ(lab.users("PC1"), (Lines{kUsersHeader, listed_row(false, "  con 0", "", ""),
                                     listed_row(true, "  vty 0", "dev", "192.168.1.10")}));
}

TEST(VtyLines, ALoginFindsNoLineWhileAllFiveAreInUse) {
  VtyLab lab(6);
  for (int i = 1; i <= 5; ++i) {
    const std::string pc = "PC" + std::to_string(i);
    lab.type(pc, {"telnet 192.168.1.1", "dev", "dev1"});
    ASSERT_EQ(lab.prompt(pc), "R1#") << pc;
  }
  const Lines refused = lab.type("PC6", {"telnet 192.168.1.1"});
  EXPECT_TRUE(ConsoleLab::has(refused, "[Connection to 192.168.1.1 closed by foreign host]"))
      << ConsoleLab::join(refused);
  EXPECT_EQ(lab.prompt("PC6"), "C:\\>");
  lab.type("PC3", {"exit"});
  lab.type("PC6", {"telnet 192.168.1.1", "ops", "ops1"});
  ASSERT_EQ(lab.prompt("PC6"), "R1#");
  EXPECT_TRUE(ConsoleLab::has(lab.users("PC6"), listed_row(true, "  vty 2", "ops", "192.168.1.60")));
}

}  // namespace
}  // namespace qmx::test
