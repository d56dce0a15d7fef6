// The command log's view of a typed line: passwords, secrets and keys of the
// marked rows never appear; every other line is kept as typed.
#include <gtest/gtest.h>

#include <string>

#include "shell/session_fixture.h"
#include "shell/ios/command_tables.h"
#include "shell/ios/grammar/command_spec.h"

namespace qmx {
namespace {

using test::ConsoleFixture;

struct MaskCase {
  const char* line;
  const char* logged;
};

TEST(CommandLogMask, SecretArgumentsOfGlobalConfigurationRows) {
  ConsoleFixture f;
  f.to_config();
  const MaskCase cases[] = {
      {"enable secret class9", "enable secret *****"},
      {"enable secret 5 $1$abcd$xyz", "enable secret *****"},
      {"enable password   lab42  ", "enable password   *****"},
      {"enable sec class9", "enable sec *****"},
      {"username admin secret s3cret", "username admin secret *****"},
      {"username admin password two words", "username admin password *****"},
      {"username admin privilege 15 secret s3cret", "username admin privilege 15 secret *****"},
      {"no username admin secret s3cret", "no username admin secret *****"},
      {"hostname R9", "hostname R9"},
      {"username admin", "username admin"},
      {"enable secret", "enable secret"},
      {"do show clock", "do show clock"},
      {"ensable secret class9", "ensable secret class9"},
  };
  for (const MaskCase& c : cases) EXPECT_EQ(f.s->log_line(f.world, c.line), c.logged) << c.line;
  // The line still runs with its real argument.
  f.type("enable secret class9");
  EXPECT_TRUE(f.device().ios.enable_secret.has_value());
}

TEST(CommandLogMask, LinePasswordAndTheGlobalFallbackFromASubMode) {
  ConsoleFixture f;
  f.to_config();
  f.type("line vty 0 4");
  EXPECT_EQ(f.s->log_line(f.world, "password lab42"), "password *****");
  EXPECT_EQ(f.s->log_line(f.world, "login"), "login");
  // Typed in line mode, a global row is matched as the dispatcher matches it.
  EXPECT_EQ(f.s->log_line(f.world, "enable secret class9"), "enable secret *****");
}

TEST(CommandLogMask, VtpPasswordOnASwitch) {
  ConsoleFixture f("switch-24");
  f.to_config();
  EXPECT_EQ(f.s->log_line(f.world, "vtp password lab"), "vtp password *****");
  EXPECT_EQ(f.s->log_line(f.world, "vtp domain lab"), "vtp domain lab");
}

// Every row whose pattern takes a password, secret or key argument carries
// the mark, so a new row of that sort cannot slip into the log in the clear.
TEST(CommandLogMask, RowsTakingASecretAreMarked) {
  for (const NamedTable& table : all_command_tables())
    for (const CommandSpec& row : table.rows) {
      const std::string_view p = row.pattern;
      const bool takes_secret = p.find("password <") != std::string_view::npos ||
                                p.find("secret <") != std::string_view::npos ||
                                p.find(" key <") != std::string_view::npos;
      if (takes_secret) {
        EXPECT_EQ(row.secret_arg, SecretArg::Yes) << table.name << ": " << p;
      }
    }
}

}  // namespace
}  // namespace qmx
