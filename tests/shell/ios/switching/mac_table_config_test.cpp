// What the MAC address table commands configure is written to the running
// configuration, so write memory and reload keep it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell/session_fixture.h"
#include "sim/l2/switch_fabric.h"

namespace qmx::test {
namespace {

bool has(const Lines& lines, std::string_view line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(MacTableConfig, StaticEntriesAndTheAgeingTimeSurviveWriteMemoryAndReload) {
  ConsoleFixture f("switch-24");
  f.s->set_paging(false);
  f.to_config();
  f.type("mac address-table static 0001.0002.0003 vlan 10 interface fa0/5");
  f.type("mac address-table aging-time 600");
  f.type("end");
  const Lines running = f.type("show running-config");
  EXPECT_TRUE(has(running, "mac address-table static 0001.0002.0003 vlan 10 interface FastEthernet0/5"));
  EXPECT_TRUE(has(running, "mac address-table aging-time 600"));

  f.type("write memory");
  f.type("reload");
  f.type("");
  EXPECT_EQ(f.device().l2->aging, 600'000'000u);
  f.type("");
  f.type("enable");
  const Lines table = f.type("show mac address-table");
  EXPECT_TRUE(has(table, "  10    0001.0002.0003    STATIC      Fa0/5")) << table.size();
  const Lines replayed = f.type("show running-config");
  EXPECT_TRUE(has(replayed, "mac address-table static 0001.0002.0003 vlan 10 interface FastEthernet0/5"));
  EXPECT_TRUE(has(replayed, "mac address-table aging-time 600"));

  // Never ageing is written as it is typed.
  f.to_config();
  f.type("mac address-table aging-time 0");
  EXPECT_TRUE(has(f.type("do show running-config"), "mac address-table aging-time 0"));
}

}  // namespace
}  // namespace qmx::test
