// The NTP and logging settings as typed: trap level words, timestamps, the
// order of servers and hosts, and what the shows make of a fresh router.
#include <gtest/gtest.h>

#include "shell/session_fixture.h"

namespace qmx::test {
namespace {

TEST(LoggingTrap, LevelWordsAndNumbers) {
  struct Case {
    std::string_view word;
    int level;  // -1: refused, the level stays 6
  };
  for (const Case c : {Case{"e", 0}, Case{"er", 3}, Case{"warn", 4}, Case{"INF", 6}, Case{"d", 7},
                       Case{"7", 7}, Case{"+3", 3}, Case{"007", 7}, Case{"0", 0}, Case{"8", -1},
                       Case{"verbose", -1}, Case{"+", -1}, Case{"-", -1}, Case{"errorsx", -1}}) {
    ConsoleFixture f;
    f.to_config();
    const Lines out = f.type("logging trap " + std::string(c.word));
    if (c.level < 0) {
      EXPECT_EQ(out, (Lines{"% Invalid input detected at '^' marker.", ""})) << c.word;
      EXPECT_EQ(f.device().ios.logging.trap, 6) << c.word;
    } else {
      EXPECT_EQ(out, Lines{}) << c.word;
      EXPECT_EQ(f.device().ios.logging.trap, c.level) << c.word;
    }
  }
  ConsoleFixture f;
  f.to_config();
  f.type("logging trap 2");
  f.type("logging trap");
  EXPECT_EQ(f.device().ios.logging.trap, 2);
  f.type("no logging trap");
  EXPECT_EQ(f.device().ios.logging.trap, 6);
}

TEST(NtpAndLoggingSettings, ListsKeepOneEntryEachInTheOrderLastGiven) {
  ConsoleFixture f;
  f.to_config();
  for (std::string_view line :
       {"ntp server 10.0.0.1", "ntp server 10.0.0.2", "ntp server 10.0.0.1", "no ntp server 10.0.0.9",
        "logging host 10.0.0.7", "logging 10.0.0.8", "logging 10.0.0.7", "ntp master", "ntp update-calendar"})
    EXPECT_EQ(f.type(line), Lines{}) << line;
  const Ipv4Addr a1 = Ipv4Addr::from_octets(10, 0, 0, 1), a2 = Ipv4Addr::from_octets(10, 0, 0, 2);
  EXPECT_EQ(f.device().ios.ntp.servers, (std::vector<Ipv4Addr>{a2, a1}));
  EXPECT_EQ(f.device().ios.logging.hosts,
            (std::vector<Ipv4Addr>{Ipv4Addr::from_octets(10, 0, 0, 8), Ipv4Addr::from_octets(10, 0, 0, 7)}));
  EXPECT_EQ(f.device().ios.ntp.master, 8);
  EXPECT_TRUE(f.device().ios.ntp.update_calendar);
  f.type("no ntp master 4");
  EXPECT_FALSE(f.device().ios.ntp.master);
  EXPECT_NE(f.type("ntp master 16"), Lines{});
}

TEST(NtpAndLoggingSettings, OnlyLogTimestampsAreSwitched) {
  ConsoleFixture f;
  f.to_config();
  for (std::string_view line : {"service timestamps debug datetime msec", "service timestamps"}) {
    EXPECT_EQ(f.type(line), Lines{}) << line;
    EXPECT_FALSE(f.device().ios.logging.timestamps) << line;
  }
  f.type("service timestamps LOG uptime");
  EXPECT_TRUE(f.device().ios.logging.timestamps);
  f.type("no service timestamps log");
  EXPECT_FALSE(f.device().ios.logging.timestamps);
}

TEST(NtpShows, AFreshRouterHasAnUnsetClockAndServersWithoutAnswers) {
  ConsoleFixture f;
  f.to_config();
  f.type("ntp server 10.0.0.1");
  f.type("end");
  EXPECT_EQ(f.type("show clock"), Lines{"*00:00:00.000 UTC Mon Mar 1 1993"});
  EXPECT_EQ(f.type("show ntp associations").at(1),
            " ~10.0.0.1      .INIT.          16   -        16      0      0.00           0.00              "
            "16000.00");
  const Lines status = f.type("show ntp status");
  EXPECT_EQ(status, (Lines{"Clock is unsynchronized, stratum 16, no reference clock",
                           "nominal freq is 250.0000 Hz, actual freq is 250.0000 Hz, precision is 2**24"}));
}

// "no service timestamps" without a kind takes the log's stamps away too.
TEST(ServiceTimestamps, TheBareNoFormTurnsThemOff) {
  ConsoleFixture f;
  f.to_config();
  f.type("service timestamps log datetime msec");
  ASSERT_TRUE(f.device().ios.logging.timestamps);
  EXPECT_EQ(f.type("no service timestamps debug"), Lines{});
  EXPECT_TRUE(f.device().ios.logging.timestamps);
  EXPECT_EQ(f.type("no service timestamps"), Lines{});
  EXPECT_FALSE(f.device().ios.logging.timestamps);
  const Lines config = f.type("do show running-config | include timestamps");
  EXPECT_EQ(config, Lines{});
}

}  // namespace
}  // namespace qmx::test
