// A show line the dispatcher refuses keeps its error whatever output
// modifier follows it: the caret and the message are never filtered away.
#include <gtest/gtest.h>

#include <string>

#include "shell/session_fixture.h"

namespace qmx::test {
namespace {

Lines invalid_at(std::size_t column) {
  return {std::string(column, ' ') + "^", "% Invalid input detected at '^' marker.", ""};
}

TEST(ModifierErrors, TheDispatchersRepliesPassEveryModifier) {
  ConsoleFixture f;
  f.s->set_paging(false);
  f.type("");
  struct Case {
    std::string_view line;
    Lines reply;
  };
  // "Router>" is seven columns wide.
  const Case user[] = {
      {"show ip route extra | include x", invalid_at(7 + 14)},
      {"show ip route extra | begin %", invalid_at(7 + 14)},
      {"show ip route extra | section x", invalid_at(7 + 14)},
      {"show running-config | include hostname", invalid_at(7 + 5)},
      {"show ip | include x", {"% Incomplete command.", ""}},
      {"sh | exclude x", {"% Type \"show ?\" for a list of subcommands"}},
  };
  for (const Case& c : user) EXPECT_EQ(f.type(c.line), c.reply) << c.line;

  f.type("enable");
  f.type("configure terminal");
  // "Router(config)#" and "do " put the command 18 columns in.
  EXPECT_EQ(f.type("do show ip route extra | include x"), invalid_at(18 + 14));
  // What a command prints is still filtered.
  EXPECT_EQ(f.type("do show running-config | include ^hostname"), Lines{"hostname Router"});
}

// A command's own refusal is an error too: the caret under the interface
// the device lacks and the message pass every modifier.
TEST(ModifierErrors, TheCommandsRefusalsPassEveryModifier) {
  ConsoleFixture f;
  f.s->set_paging(false);
  f.type("");
  f.type("enable");
  struct Case {
    std::string_view line;
    std::size_t column;
  };
  // "Router#" is seven columns wide.
  const Case privileged[] = {
      {"show running-config interface g0/9 | include x", 7 + 30},
      {"show running-config interface g0/9", 7 + 30},
      {"show interfaces g0/9 | include x", 7 + 16},
      {"show interfaces g0/9", 7 + 16},
      {"show ip interface g0/9 | begin x", 7 + 18},
      {"show ip interface g0/9 | exclude Invalid", 7 + 18},
  };
  for (const Case& c : privileged) EXPECT_EQ(f.type(c.line), invalid_at(c.column)) << c.line;

  f.type("configure terminal");
  EXPECT_EQ(f.type("do show interfaces g0/9 | section x"), invalid_at(18 + 16));
  // A configuration command's refusal has no caret, as before.
  EXPECT_EQ(f.type("interface g0/9"), (Lines{"% Invalid input detected at '^' marker.", ""}));
  // What a command prints for an interface it has is still filtered.
  EXPECT_EQ(f.type("do show interfaces g0/0 | include ^Gig"),
            Lines{"GigabitEthernet0/0 is administratively down, line protocol is down"});
}

}  // namespace
}  // namespace qmx::test
