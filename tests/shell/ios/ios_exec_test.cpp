/*
 * Types lines into a simulated console session and checks both the replies and the state they
 * leave in the session, the device and the world. A test opens its session with an empty line, or
 * through to_config when it needs configuration mode, and "\x1a" (Ctrl-Z) leads back to privileged
 * EXEC. Each test builds its own fixture, so no history, job or table entry carries over. Ping and
 * traceroute differ from the rest: they return their header at once and leave a pending job
 * behind.
 */
#include <gtest/gtest.h>

#include "shell/session_fixture.h"
#include "shell/ios/exec/exec_commands.h"

namespace qmx::test {
namespace {

TEST(IosHistory, KeepsTrimmedExecLinesUpToTheLineSize) {
  ConsoleFixture f;
  f.type("");
  for (int i = 0; i < 12; ++i) f.type("  show privilege  ");
  f.type("enable");
  f.type("configure terminal");
  f.type("hostname R9");  // configuration lines stay out
  f.type("\x1a");
  // Twelve repeats, enable and configure terminal make fourteen EXEC lines, so the four oldest
  // have dropped out. Repeats are stored one by one; collapsing them would leave three entries.
  EXPECT_EQ(f.s->history.size(), 10u);
  EXPECT_EQ(f.s->history.front(), "show privilege");
  EXPECT_EQ(f.s->history.back(), "configure terminal");
  const Lines shown = f.type("show history");
  // The command is recorded before it prints, so its listing ends with itself and is still ten
  // lines long.
  ASSERT_EQ(shown.size(), 10u);
  EXPECT_EQ(shown.back(), "show history");
}

TEST(IosPing, NameLookupStartsAJobThatInterruptFrees) {
  ConsoleFixture f;
  f.type("");
  // The table holds the name in capitals and the ping below types it in lower case, so the lookup
  // must ignore case.
  f.device().services.ip_hosts = {{"SERVER", Ipv4Addr::from_octets(10, 0, 0, 9)}};
  EXPECT_EQ(f.type("ping nothere"), Lines{"% Unrecognized host or address, or protocol not running."});
  EXPECT_FALSE(f.s->is_busy());
  EXPECT_EQ(f.type("ping server"),
            (Lines{"Type escape sequence to abort.",
                   "Sending 5, 100-byte ICMP Echos to 10.0.0.9, timeout is 2 seconds:"}));
  ASSERT_TRUE(f.s->is_busy());
  // The key is copied while the ping is pending, so the world's job table can still be asked about
  // it once the interrupt has ended that state.
  const JobKey job = std::get<pending::Ping>(*f.s->pending).job;
  EXPECT_TRUE(f.world.jobs.contains(job));
  EXPECT_EQ(f.type("enable"), Lines{});  // ignored while busy
  EXPECT_EQ(f.s->log_context(), std::nullopt);
  EXPECT_EQ(f.s->interrupt(f.world), Lines{""});
  EXPECT_FALSE(f.world.jobs.contains(job));
  EXPECT_FALSE(f.s->is_busy());
  // With nothing left to stop, an interrupt returns no lines at all, not the single blank line of
  // the first one.
  EXPECT_EQ(f.s->interrupt(f.world), Lines{});
}

TEST(IosTraceroute, PrintsItsHeaderAndRunsAJob) {
  ConsoleFixture f;
  f.type("");
  EXPECT_EQ(f.type("traceroute 10.1.1.1"),
            (Lines{"Type escape sequence to abort.", "Tracing the route to 10.1.1.1", ""}));
  EXPECT_TRUE(std::holds_alternative<pending::Traceroute>(*f.s->pending));
}

TEST(IosWrite, SavesAndClearsTheChangedFlag) {
  ConsoleFixture f;
  f.to_config();
  EXPECT_TRUE(f.s->config_dirty);  // configure terminal alone marks it
  f.type("\x1a");
  // The second round saves a configuration that is no longer marked as changed and must print the
  // same two lines.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(f.type("write"), (Lines{"Building configuration...", "[OK]"}));
  EXPECT_FALSE(f.s->config_dirty);
  EXPECT_TRUE(f.device().ios.startup_config.has_value());
}

TEST(IosTerminal, LengthIsStoredAsTypedAndBoundedByThePattern) {
  ConsoleFixture f;
  f.type("");
  EXPECT_EQ(f.type("terminal length 512"), Lines{});
  EXPECT_EQ(f.s->pager.terminal_length, 512);
  // 512 is the highest length accepted. The refusal of 513 ends in a blank line, unlike the empty
  // reply of an accepted length, and leaves the stored 512 alone.
  EXPECT_EQ(f.type("terminal length 513").back(), "");
  EXPECT_EQ(f.s->pager.terminal_length, 512);
  EXPECT_EQ(f.type("debug ip packet").back(),
            "% Unknown command or computer name, or unable to find computer address");
  f.type("enable");
  EXPECT_EQ(f.type("debug ip packet"), Lines{"% Debugging output is not available in this simulator."});
  EXPECT_EQ(f.type("terminal monitor"), Lines{});
}

TEST(IosClear, DynamicEntriesGoStaticOnesStay) {
  ConsoleFixture f("l3switch-24");
  f.type("");
  f.type("enable");
  Device& d = f.device();
  ASSERT_TRUE(d.l3 && d.l2);
  d.l3->arp[Ipv4Addr::from_octets(10, 0, 0, 1)] = ArpEntry{};
  ArpEntry fixed;
  fixed.is_static = true;
  d.l3->arp[Ipv4Addr::from_octets(10, 0, 0, 2)] = fixed;
  MacEntry dyn;
  MacEntry stat;
  stat.kind = MacKind::Static;
  MacEntry secure;
  secure.kind = MacKind::Secure;
  // The three keys differ in the last address byte, so the entries sit side by side. The first
  // keeps its default kind, which the clear command must treat as dynamic.
  d.l2->mac_table[MacTableKey{1, MacAddr{{0, 0, 0, 0, 0, 1}}}] = dyn;
  d.l2->mac_table[MacTableKey{1, MacAddr{{0, 0, 0, 0, 0, 2}}}] = stat;
  d.l2->mac_table[MacTableKey{1, MacAddr{{0, 0, 0, 0, 0, 3}}}] = secure;
  NatTranslation configured;
  configured.configured = true;
  d.l3->nat.translations = {NatTranslation{}, configured};
  d.l3->nat.hit_count = 4;
  f.type("clear arp-cache");
  f.type("clear mac address-table dynamic");
  f.type("clear ip nat translation *");
  EXPECT_EQ(d.l3->arp.size(), 1u);
  EXPECT_TRUE(d.l3->arp.begin()->second.is_static);
  EXPECT_EQ(d.l2->mac_table.size(), 2u);
  EXPECT_EQ(d.l3->nat.translations, std::vector<NatTranslation>{configured});
  // The counter returns to zero even though a configured translation stays in the table.
  EXPECT_EQ(d.l3->nat.hit_count, 0u);
}

TEST(IosInterfaceMode, SubInterfacesLoopbacksAndShutdown) {
  ConsoleFixture f;
  f.to_config();
  f.type("interface g0/0.10");
  EXPECT_EQ(f.prompt(), "Router(config-subif)#");
  f.type("interface loopback 3");
  EXPECT_EQ(f.prompt(), "Router(config-if)#");
  f.type("shutdown");
  const auto& ifaces = f.device().l3->ifaces;
  // A loopback's admin state is kept in its layer 3 interface entry, while the physical port
  // further down is checked through the device's port list.
  const auto lo = std::find_if(ifaces.begin(), ifaces.end(),
                               [](const L3If& i) { return i.name == IfName::make(IfKind::Loopback, {3}); });
  ASSERT_NE(lo, ifaces.end());
  EXPECT_FALSE(lo->admin_up);
  f.type("interface g0/1");
  f.type("shutdown");
  const auto port = f.device().find_port(IfName::make(IfKind::GigabitEthernet, {0, 1}));
  ASSERT_TRUE(port);
  EXPECT_FALSE(f.device().ports[*port].admin_up);
  f.type("no shutdown");
  EXPECT_TRUE(f.device().ports[*port].admin_up);
  // No "no" form: the row is filtered out and the line is invalid.
  EXPECT_EQ(f.type("no line console 0").back(), "");
  EXPECT_EQ(f.prompt(), "Router(config-if)#");
  // A VLAN interface is a switch's.
  EXPECT_EQ(f.type("interface vlan 1"), (Lines{"% Invalid input detected at '^' marker.", ""}));
}

}  // namespace
}  // namespace qmx::test
