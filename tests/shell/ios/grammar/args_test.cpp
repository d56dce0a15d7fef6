#include "shell/ios/grammar/args.h"

#include <gtest/gtest.h>

#include "shell/ios/grammar/matcher.h"

namespace qmx {
namespace {

CommandArgs matched(std::span<const std::string_view> rows, std::string_view line) {
  auto r = match_patterns(rows, line);
  EXPECT_TRUE(std::holds_alternative<CommandMatch>(r)) << line;
  if (auto* m = std::get_if<CommandMatch>(&r)) return CommandArgs(std::move(m->args));
  return CommandArgs();
}

TEST(CommandArgs, TypedAccessorsCountByKindInPatternOrder) {
  constexpr std::string_view rows[] = {
      "access-list <num:100-199> permit <ip> <wild> <ip> <mask> area <area> <word> <word>"};
  const CommandArgs a =
      matched(rows, "access-list 110 per 10.0.0.0 0.0.0.255 10.1.0.0 255.255.0.0 ar 0.0.0.7 Alpha beta");
  EXPECT_EQ(a.ip_arg(0), Ipv4Addr::from_octets(10, 0, 0, 0));
  EXPECT_EQ(a.ip_arg(1), Ipv4Addr::from_octets(0, 0, 0, 255));
  EXPECT_EQ(a.ip_arg(3), Ipv4Addr::from_octets(255, 255, 0, 0));
  EXPECT_EQ(a.ip_args().size(), 4u);
  EXPECT_EQ(a.num_arg(0), 110u);
  EXPECT_EQ(a.num_arg(1), 7u);  // the area counts as a number
  EXPECT_EQ(a.num_args(), (std::vector<uint32_t>{110, 7}));
  EXPECT_TRUE(a.area_is_dotted());
  EXPECT_EQ(a.word_arg(0), "Alpha");
  EXPECT_EQ(a.word_arg(1), "beta");
  EXPECT_TRUE(a.has_keyword("permit"));
  EXPECT_FALSE(a.has_keyword("per"));
  EXPECT_EQ(a.line_arg(), "");
  EXPECT_TRUE(a.if_args().empty());
}

TEST(CommandArgs, AddressInterfaceAndLineAccessors) {
  constexpr std::string_view rows[] = {"x <if> <v6> <v6p> <mac> <if> <line>"};
  const CommandArgs a = matched(rows, "x gi 0/1 ::1 2001:db8::/32 0001.0002.0003 lo0  rest  of it ");
  EXPECT_EQ(a.if_arg(), IfName::make(IfKind::GigabitEthernet, {0, 1}));
  EXPECT_EQ(a.if_args().size(), 2u);
  EXPECT_EQ(a.v6_arg(0).bytes[15], 1);
  EXPECT_EQ(a.v6p_arg().len, 32);
  EXPECT_EQ(a.mac_arg().bytes[5], 3);
  EXPECT_EQ(a.line_arg(), "rest  of it");
  EXPECT_FALSE(a.area_is_dotted());
}

TEST(CommandArgsDeathTest, AskingForAMissingValueStops) {
  const CommandArgs none;
  EXPECT_DEATH((void)none.ip_arg(0), "ip arg");
  EXPECT_DEATH((void)none.if_arg(), "if arg");
}

}  // namespace
}  // namespace qmx
