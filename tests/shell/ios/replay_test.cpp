#include "shell/ios/replay.h"

#include <gtest/gtest.h>

#include "shell/session_fixture.h"
#include "shell/ios/exec/exec_commands.h"

namespace qmx::test {
namespace {

std::size_t port_of(const Device& d, IfKind kind, uint16_t a, uint16_t b) {
  return *d.find_port(IfName::make(kind, {a, b}));
}

TEST(ConfigReplay, BlocksFollowIndentationAndStopAtEnd) {
  ConsoleFixture f;
  const std::string text =
      "Building configuration...\r\n"
      "Current configuration : 120 bytes\r\n"
      "!\r\n"
      "interface GigabitEthernet0/0\r\n"
      " shutdown\r\n"
      "!\r\n"
      " shutdown\r\n"
      "hostname Core\r\n"
      " shutdown\r\n"
      "interface GigabitEthernet0/1\r\n"
      "\r\n"
      " shutdown\r\n"
      "end\r\n"
      "hostname Late\r\n";
  apply_config_text(f.world, f.dev, text);
  const Device& d = f.device();
  EXPECT_EQ(d.ios.hostname, "Core");
  EXPECT_FALSE(d.ports[port_of(d, IfKind::GigabitEthernet, 0, 0)].admin_up);
  // The empty line left the interface block, so the indented shutdown after
  // it ran in global configuration, where it is no command.
  EXPECT_TRUE(d.ports[port_of(d, IfKind::GigabitEthernet, 0, 1)].admin_up);
  EXPECT_TRUE(f.s->history.empty());
}

TEST(ConfigReplay, SplitsLinesLikeAFile) {
  EXPECT_EQ(split_config_lines("a\r\nb\nc"), (std::vector<std::string_view>{"a", "b", "c"}));
  EXPECT_EQ(split_config_lines("a\n"), (std::vector<std::string_view>{"a"}));
  EXPECT_EQ(split_config_lines("a\n\n"), (std::vector<std::string_view>{"a", ""}));
  EXPECT_EQ(split_config_lines(""), (std::vector<std::string_view>{}));
}

TEST(ConfigReplay, EnteringAPortBringsItUp) {
  ConsoleFixture f;
  Device& d = f.device();
  const std::size_t g00 = port_of(d, IfKind::GigabitEthernet, 0, 0);
  d.ports[g00].admin_up = false;
  apply_config_text(f.world, f.dev, "interface GigabitEthernet0/0\n description up\n");
  EXPECT_TRUE(f.device().ports[g00].admin_up);
}

// A stored configuration must never reload the device or replay text into
// it again: a startup-config holding these lines would recurse.
TEST(ConfigReplay, RefusesReloadAndReplayCommands) {
  ConsoleFixture f;
  IosSession replay(f.dev, AccessKind::Replay);
  for (std::string_view line : {"do reload", "do copy startup-config running-config",
                                "do copy tftp: running-config", "do configure"}) {
    EXPECT_EQ(replay.execute_line(f.world, line), Lines{std::string(kRefusedInReplay)}) << line;
    EXPECT_TRUE(std::holds_alternative<login::LoggedIn>(replay.login_state)) << line;
    EXPECT_EQ(replay.mode, CliMode{mode::GlobalConfig{}}) << line;
  }
  // The lines after them still run as configuration.
  f.device().ios.startup_config =
      "hostname Loop\ndo copy startup-config running-config\ndo reload\nhostname After\n";
  apply_config_text(f.world, f.dev, *f.device().ios.startup_config);
  EXPECT_EQ(f.device().ios.hostname, "After");
  // Typed at a console the same commands are not refused.
  f.type("");
  f.type("enable");
  EXPECT_NE(f.type("reload"), Lines{std::string(kRefusedInReplay)});
}

TEST(ConfigReplay, StaleDeviceDoesNothing) {
  ConsoleFixture f;
  const DeviceKey gone = f.dev;
  f.world.remove_device(gone);
  apply_config_text(f.world, gone, "hostname X\n");
  IosSession s(gone, AccessKind::CliTab);
  EXPECT_EQ(s.execute(f.world, "enable"), Lines{});
  EXPECT_EQ(s.poll(f.world), Lines{});
  EXPECT_EQ(s.start(f.world), Lines{});
}

}  // namespace
}  // namespace qmx::test
