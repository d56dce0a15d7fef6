#include "shell/ios/command_tables.h"

#include <gtest/gtest.h>

#include "shell/ios/exec/exec_commands.h"
#include "shell/ios/ipv6/ipv6_commands.h"
#include "shell/ios/grammar/matcher.h"

namespace qmx {
namespace {

TEST(CommandTables, EveryPatternOfEveryTableParses) {
  const auto tables = all_command_tables();
  EXPECT_EQ(check_command_tables(tables), std::vector<std::string>{});
  for (const NamedTable& t : tables) {
    for (const CommandSpec& row : t.rows) EXPECT_NE(row.handler, nullptr) << t.name << " " << row.pattern;
  }
  EXPECT_EQ(EXEC_COMMANDS.size(), 104u);
  EXPECT_EQ(PRIVILEGED_COMMANDS.size(), 32u);
  for (const CommandSpec& row : EXEC_COMMANDS) EXPECT_FALSE(row.has_no_form()) << row.pattern;
  for (const CommandSpec& row : PRIVILEGED_COMMANDS) EXPECT_FALSE(row.has_no_form()) << row.pattern;
}

// The handler a line reaches in privileged EXEC on a device of `kind`, or
// null when nothing matches.
CommandHandler privileged_handler(DeviceKind kind, std::string_view line) {
  const auto rows = candidate_rows(select_command_tables(mode::PrivilegedExec{}, kind), kind, NoForm::No);
  const auto result = match_in_tables(rows, line);
  if (const auto* m = std::get_if<CommandMatch>(&result)) return rows[m->row]->handler;
  return nullptr;
}

TEST(CommandTables, RowOrderDecidesBetweenAddressAndNamePings) {
  EXPECT_EQ(privileged_handler(DeviceKind::Router, "ping 10.0.0.1"), &exec_ping_ip);
  EXPECT_EQ(privileged_handler(DeviceKind::Router, "ping server1"), &exec_ping_name);
  // An IPv6 address is taken by "ping <v6>", which stands before "ping <word>".
  EXPECT_EQ(privileged_handler(DeviceKind::Router, "ping 2001:db8::1"), &exec_ping_ipv6);
  EXPECT_EQ(privileged_handler(DeviceKind::Router, "sh priv"), &exec_show_privilege);
}

TEST(CommandTables, DeviceClassesHideRows) {
  struct Case {
    std::string_view line;
    bool router, l2_switch, l3_switch;
  };
  const Case cases[] = {
      {"show vtp status", false, true, true},
      {"delete vlan.dat", false, true, true},
      {"clear mac address-table dynamic", false, true, true},
      {"show standby", true, false, true},
      {"clear ip nat translation *", true, false, true},
      {"clear ip ospf process", true, false, true},
      {"clear arp-cache", true, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(privileged_handler(DeviceKind::Router, c.line) != nullptr, c.router) << c.line;
    EXPECT_EQ(privileged_handler(DeviceKind::Switch, c.line) != nullptr, c.l2_switch) << c.line;
    EXPECT_EQ(privileged_handler(DeviceKind::L3Switch, c.line) != nullptr, c.l3_switch) << c.line;
  }
}

TEST(CommandTables, UserExecDoesNotReachPrivilegedRows) {
  const auto rows = candidate_rows(select_command_tables(mode::UserExec{}, DeviceKind::Router),
                                   DeviceKind::Router, NoForm::No);
  EXPECT_TRUE(std::holds_alternative<MatchError>(match_in_tables(rows, "configure terminal")));
  EXPECT_TRUE(std::holds_alternative<CommandMatch>(match_in_tables(rows, "enable")));
}

}  // namespace
}  // namespace qmx
