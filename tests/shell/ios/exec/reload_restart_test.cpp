// A reload restarts the device as a power cycle would: every line into it
// starts over (vty logins are closed, consoles boot and log in again), its
// DHCP clients start again from the saved configuration, its log and clock
// synchronisation start afresh, and what a lease gave it (a default route or
// gateway) is used but never becomes configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/console_lab.h"
#include "sim/services/dhcp/dhcp_client.h"

namespace qmx::test {
namespace {

using Lines = ConsoleLab::Lines;

// Builds small simulated networks, reloads a device or lets it take a DHCP lease, and checks what
// each session, the device and its neighbours show afterwards. A ConsoleLab owns the devices, the
// links and the sessions, which are found by name, so prompt() and poll() need a name that already
// exists. Typing into a session returns its own output, while output caused by another session has
// to be fetched with poll(). Simulated time moves when a test advances it, which is why leases and
// clock synchronisation are preceded by a wait.
std::string prompt(ConsoleLab& lab, std::string_view name) { return lab.sessions.find(name)->second->prompt(lab.world); }

// Fetches what a session has to show without typing anything. Boot text is handed out once, so a
// test that needs it again must keep the returned lines.
Lines poll(ConsoleLab& lab, std::string_view name) { return lab.sessions.find(name)->second->poll(lab.world); }

// A second console on the device, as a PC's console cable opens one.
void add_console(ConsoleLab& lab, const std::string& name, std::string_view device) {
  auto s = IosSession::create(lab.dev(device), AccessKind::ConsoleCable);
  // With paging on, long output could stop and wait for a key, and the next typed line would be
  // taken as the answer.
  s->set_paging(false);
  (void)s->start(lab.world);
  // The lab takes over ownership. A session already stored under this name would be replaced.
  lab.sessions[name] = std::move(s);
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

bool any_contains(const Lines& lines, std::string_view part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return contains(l, part); });
}

// A "show ip interface brief" row: the interface, its address and method.
bool row_reads(const Lines& lines, std::string_view iface, std::string_view address, std::string_view method) {
  // The three parts must occur in the same line. The address may be partial, such as
  // "192.168.10.", for a lease whose last number is not known beforehand.
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.starts_with(iface) && contains(l, address) && contains(l, method);
  });
}

TEST(ReloadRestartsEveryLine, TelnetIsClosedAndEveryConsoleLogsInAgainInUserExec) {
  ConsoleLab lab;
  lab.add("R1", "router-2g");
  lab.add("PC0", "pc");
  lab.link("PC0", "Fa0", "R1", "Gi0/0");
  lab.host_ip("PC0", "192.168.1.2/24", "192.168.1.1");
  lab.configure("R1", {"interface g0/0", "ip address 192.168.1.1 255.255.255.0", "no shutdown", "exit",
                       "enable secret class", "line console 0", "password con", "login", "exit", "line vty 0 4",
                       "password vty", "login"});
  // Saved before the sub-interface is added, so g0/0.10 exists in the running configuration alone
  // and the reload has something to drop.
  lab.type("R1", {"write memory"});
  // A sub-interface the saved configuration does not have, and a second
  // console left in its mode.
  lab.type("R1", {"configure terminal", "interface g0/0.10", "encapsulation dot1Q 10", "end"});
  add_console(lab, "CON2", "R1");
  // The empty line gets past the start message, "con" is the line password and "class" the enable
  // secret.
  lab.type("CON2", {"", "con", "enable", "class", "configure terminal", "interface g0/0.10"});
  ASSERT_EQ(prompt(lab, "CON2"), "R1(config-subif)#");
  ASSERT_EQ(prompt(lab, "R1"), "R1#");

  const Lines login = lab.type("PC0", {"telnet 192.168.1.1", "vty", "enable", "class"});
  // From here the PC's session shows the router's prompt, so lines typed at PC0 reach R1 through
  // telnet.
  ASSERT_EQ(prompt(lab, "PC0"), "R1#") << ConsoleLab::join(login);
  // The running configuration differs from the saved one: not saved.
  lab.type("PC0", {"reload", "no"});
  ASSERT_EQ(prompt(lab, "PC0"), "Proceed with reload? [confirm]");
  // The empty line confirms the reload. Its output is what the PC sees: the connection closes, no
  // boot text arrives, and the PC's own prompt returns.
  const Lines closed = lab.type("PC0", {""});
  EXPECT_TRUE(ConsoleLab::has(closed, "[Connection to 192.168.1.1 closed by foreign host]"))
      << ConsoleLab::join(closed);
  EXPECT_FALSE(ConsoleLab::has(closed, "Press RETURN to get started!")) << ConsoleLab::join(closed);
  EXPECT_EQ(prompt(lab, "PC0"), "C:\\>");

  // The console that was privileged boots and asks its line password.
  const Lines booted = poll(lab, "R1");
  EXPECT_TRUE(ConsoleLab::has(booted, "Press RETURN to get started!")) << ConsoleLab::join(booted);
  EXPECT_EQ(prompt(lab, "R1"), "");
  const Lines asked = lab.type("R1", {""});
  EXPECT_TRUE(ConsoleLab::has(asked, "User Access Verification")) << ConsoleLab::join(asked);
  EXPECT_EQ(prompt(lab, "R1"), "Password: ");
  lab.type("R1", {"con"});
  // The session was privileged before the reload. Coming back with ">" shows that the privilege
  // did not survive.
  EXPECT_EQ(prompt(lab, "R1"), "R1>");

  // The one in the removed sub-interface's mode is back at the start too.
  EXPECT_EQ(prompt(lab, "CON2"), "");
  EXPECT_TRUE(ConsoleLab::has(poll(lab, "CON2"), "Press RETURN to get started!"));
  const Lines second = lab.type("CON2", {"", "con"});
  EXPECT_EQ(prompt(lab, "CON2"), "R1>") << ConsoleLab::join(second);
  // The brief list confirms that the device runs the saved configuration, not just that the
  // sessions were reset.
  const Lines brief = lab.type("CON2", {"show ip interface brief"});
  EXPECT_FALSE(any_contains(brief, "GigabitEthernet0/0.10")) << ConsoleLab::join(brief);

  // The router is reachable again once it is back.
  lab.advance_seconds(2);
  const Lines again = lab.type("PC0", {"telnet 192.168.1.1", "vty"});
  EXPECT_EQ(prompt(lab, "PC0"), "R1>") << ConsoleLab::join(again);
}

TEST(ReloadRestartsEveryLine, TheConsoleThatTypedItBootsAndLogsInAgain) {
  ConsoleLab lab;
  lab.add("R1", "router-2g");
  lab.configure("R1", {"enable secret class", "line console 0", "password con", "login"});
  // After "write memory" there is nothing unsaved, so a single empty line confirms the reload. The
  // previous test needs an extra "no" because its configurations differ.
  const Lines out = lab.type("R1", {"write memory", "reload", ""});
  // Compares the tail of the output, where the reload message and boot text come last. Seven lines
  // are expected, counting the three blank ones.
  EXPECT_EQ(std::vector<std::string>(out.end() - 7, out.end()),
            (Lines{"%SYS-5-RELOAD: Reload requested by console. Reload Reason: Reload Command.", "",
                   "System Bootstrap (simulated)", "Loading configuration from startup-config...", "",
                   "Press RETURN to get started!", ""}));
  // Printed once: polling the session does not boot it a second time.
  EXPECT_FALSE(ConsoleLab::has(poll(lab, "R1"), "Press RETURN to get started!"));
  lab.type("R1", {""});
  EXPECT_EQ(prompt(lab, "R1"), "Password: ");
}

TEST(ReloadRestartsEveryLine, EveryConsolePrintsWhoAskedForTheReloadBeforeTheBootText) {
  struct Case {
    const char* typed_at;
    const char* asked_by;
  };
  // The same reload is requested from a telnet session and from the console, since the message
  // names the line and, for a vty, the address it came from.
  for (const Case& c : {Case{"PC0", "vty0 (192.168.1.2)"}, Case{"R1", "console"}}) {
    SCOPED_TRACE(c.typed_at);
    ConsoleLab lab;
    lab.add("R1", "router-2g");
    lab.add("PC0", "pc");
    lab.link("PC0", "Fa0", "R1", "Gi0/0");
    lab.host_ip("PC0", "192.168.1.2/24", "192.168.1.1");
    lab.configure("R1", {"interface g0/0", "ip address 192.168.1.1 255.255.255.0", "no shutdown", "exit",
                         "enable secret class", "line vty 0 4", "password vty", "login"});
    lab.type("R1", {"write memory"});
    add_console(lab, "CON2", "R1");
    // This console has no password configured, so Return alone starts its session.
    lab.type("CON2", {""});
    // The PC has to log in to the router first. The R1 session is already at the router and can
    // type "reload" directly.
    if (c.typed_at == std::string("PC0")) {
      lab.type("PC0", {"telnet 192.168.1.1", "vty", "enable", "class"});
      ASSERT_EQ(prompt(lab, "PC0"), "R1#");
    }
    lab.type(c.typed_at, {"reload", ""});

    const std::string line =
        std::string("%SYS-5-RELOAD: Reload requested by ") + c.asked_by + ". Reload Reason: Reload Command.";
    const Lines boot{line, "", "System Bootstrap (simulated)"};
    for (const char* console : {"R1", "CON2"}) {
      // The session that typed the command got its boot text back from type(), so polling it would
      // find none. With PC0 both consoles are checked, with R1 just CON2.
      if (console == std::string(c.typed_at)) continue;
      const Lines shown = poll(lab, console);
      // Guards the slice below, which needs at least three lines.
      ASSERT_GE(shown.size(), 3u) << console << "\n" << ConsoleLab::join(shown);
      EXPECT_EQ(Lines(shown.begin(), shown.begin() + 3), boot) << console << "\n" << ConsoleLab::join(shown);
    }
  }
}

// The DHCP server R0 on 192.168.10.0/24, its router being 192.168.10.1.
void add_dhcp_server(ConsoleLab& lab) {
  lab.add("R0", "router-2g");
  lab.configure("R0", {"interface g0/0", "ip address 192.168.10.1 255.255.255.0", "no shutdown", "exit",
                       "interface loopback0", "ip address 2.2.2.2 255.255.255.255", "exit",
                       "ip dhcp excluded-address 192.168.10.1 192.168.10.9", "ip dhcp pool LAN",
                       "network 192.168.10.0 255.255.255.0", "default-router 192.168.10.1"});
}

TEST(ReloadStartsDhcpClients, SwitchSviAndRoutedPortAreBoundAgainWithinAMinuteOfASavedReload) {
  struct Case {
    const char* name;
    const char* templ;
    std::vector<std::string> lines;
    const char* row;
  };
  // Covers three places a client can run: a plain switch's VLAN interface, one on a routing switch
  // that first needs its VLAN and an access port, and a port taken out of switching.
  const std::vector<Case> cases = {
      {"switch Vlan1", "switch-24", {"interface vlan 1", "ip address dhcp", "no shutdown"}, "Vlan1"},
      {"multilayer SVI",
       "l3switch-24fe",
       {"ip routing", "vlan 10", "exit", "interface fa0/1", "switchport access vlan 10", "exit", "interface vlan 10",
        "ip address dhcp", "no shutdown"},
       "Vlan10"},
      {"routed port", "l3switch-24fe", {"interface fa0/1", "no switchport", "ip address dhcp"}, "FastEthernet0/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleLab lab;
    add_dhcp_server(lab);
    lab.add("S1", c.templ);
    lab.link("S1", "Fa0/1", "R0", "Gi0/0");
    lab.configure("S1", c.lines);
    // Gives the link and the DHCP exchange time to finish. Without a lease before the reload, the
    // test would not show that the client starts again.
    lab.advance_seconds(40);
    ASSERT_EQ(dhcp_client_state(lab.world, lab.dev("S1")), DhcpState::Bound);
    const Lines out = lab.type("S1", {"write memory", "reload", ""});
    ASSERT_TRUE(ConsoleLab::has(out, "Press RETURN to get started!")) << ConsoleLab::join(out);

    lab.advance_seconds(60);
    // Return opens the session again, and the show command works from there without "enable".
    const Lines brief = lab.type("S1", {"", "show ip interface brief"});
    EXPECT_TRUE(row_reads(brief, c.row, "192.168.10.", "DHCP")) << ConsoleLab::join(brief);
    // The client's own state is checked next to the table, so an address merely left on the
    // interface would not be enough.
    EXPECT_EQ(dhcp_client_state(lab.world, lab.dev("S1")), DhcpState::Bound);
  }
}

TEST(LeaseIsNotConfiguration, TheLearnedDefaultIsUsedAndShownButNeverRenderedOrSaved) {
  struct Case {
    const char* name;
    const char* templ;
    std::vector<std::string> lines;
    const char* config_line;  // what the lease must not become
    const char* shown;        // where "show ip route" shows it
  };
  // The switch row names just the start of the command, so a gateway line with whatever address
  // would be found. The text expected from "show ip route" is worded differently and does not trip
  // that search.
  const std::vector<Case> cases = {
      {"router", "router-2g", {"interface g0/0", "ip address dhcp", "no shutdown"},
       "ip route 0.0.0.0 0.0.0.0 192.168.10.1", "S*    0.0.0.0/0 [254/0] via 192.168.10.1"},
      {"switch", "switch-24", {"interface vlan 1", "ip address dhcp", "no shutdown"}, "ip default-gateway",
       "Default gateway is 192.168.10.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleLab lab;
    add_dhcp_server(lab);
    lab.add("R1", c.templ);
    // The router and the switch name their first port differently. Wrapping the template in a
    // string compares its text rather than two pointers.
    lab.link("R1", c.templ == std::string("router-2g") ? "Gi0/0" : "Fa0/1", "R0", "Gi0/0");
    lab.configure("R1", c.lines);
    lab.advance_seconds(40);
    ASSERT_EQ(dhcp_client_state(lab.world, lab.dev("R1")), DhcpState::Bound);

    // "write memory" runs while the lease is active, which is when a learned default could slip
    // into the saved text. The ping then shows that the default is really used.
    const Lines shown = lab.type("R1", {"show running-config", "write memory", "show ip route", "ping 2.2.2.2"});
    EXPECT_FALSE(any_contains(shown, c.config_line)) << ConsoleLab::join(shown);
    EXPECT_TRUE(ConsoleLab::has(shown, c.shown)) << ConsoleLab::join(shown);
    // Some loss is accepted, for example while addresses are being resolved, but complete failure
    // is not. The first half makes sure that a result was printed at all.
    EXPECT_TRUE(ConsoleLab::has_prefix(shown, "Success rate is") &&
                !ConsoleLab::has_prefix(shown, "Success rate is 0 percent"))
        << ConsoleLab::join(shown);
    const std::optional<std::string>& startup = lab.world.device(lab.dev("R1")).ios.startup_config;
    ASSERT_TRUE(startup.has_value());
    EXPECT_FALSE(contains(*startup, c.config_line)) << *startup;
    // Shows that the interface's DHCP setting was saved, so the missing default is not simply the
    // result of an empty configuration.
    EXPECT_TRUE(contains(*startup, "ip address dhcp")) << *startup;
  }
}

TEST(LeaseIsNotConfiguration, TheLearnedRouteGoesWhenTheInterfaceLeavesDhcp) {
  ConsoleLab lab;
  add_dhcp_server(lab);
  lab.add("R1", "router-2g");
  lab.link("R1", "Gi0/0", "R0", "Gi0/0");
  lab.configure("R1", {"interface g0/0", "ip address dhcp", "no shutdown"});
  lab.advance_seconds(40);
  // The route must be present first, or its absence later would mean nothing.
  ASSERT_TRUE(ConsoleLab::has(lab.type("R1", {"show ip route"}), "S*    0.0.0.0/0 [254/0] via 192.168.10.1"));
  // The static address lies in the same subnet, so the interface keeps working and the lost
  // default can be put down to leaving DHCP.
  lab.type("R1", {"configure terminal", "interface g0/0", "ip address 192.168.10.50 255.255.255.0", "end"});
  const Lines after = lab.type("R1", {"show ip route"});
  EXPECT_FALSE(any_contains(after, "0.0.0.0/0")) << ConsoleLab::join(after);
  EXPECT_TRUE(ConsoleLab::has(after, "Gateway of last resort is not set")) << ConsoleLab::join(after);
}

TEST(ReloadStartsTheLogAndClockAfresh, ShowLoggingHoldsNothingFromBeforeAndNtpIsUnsynchronisedUntilAsked) {
  ConsoleLab lab;
  lab.add("R1", "router-2g");
  lab.add("Server0", "server");
  lab.link("R1", "Gi0/0", "Server0", "Fa0");
  lab.host_ip("Server0", "10.0.0.5/24", "10.0.0.1");
  Services& services = lab.world.device(lab.dev("Server0")).services;
  // Both services are on before R1 is configured, so its first time request and log messages find
  // a server that answers.
  services.ntp_on = true;
  services.syslog_on = true;
  lab.configure("R1", {"interface g0/0", "ip address 10.0.0.1 255.255.255.0", "no shutdown", "exit",
                       "ntp server 10.0.0.5", "logging host 10.0.0.5", "logging trap debugging"});
  lab.advance_seconds(5);
  const Lines before = lab.type("R1", {"show ntp status", "show logging"});
  ASSERT_TRUE(ConsoleLab::has(before, "Clock is synchronized, stratum 2, reference is 10.0.0.5"))
      << ConsoleLab::join(before);
  // The buffer must hold a message from before the reload, otherwise finding none afterwards would
  // prove nothing.
  ASSERT_TRUE(any_contains(before, "%SYS-5-CONFIG_I")) << ConsoleLab::join(before);

  lab.type("R1", {"write memory", "reload", ""});
  // No time is advanced after the reload, so the log is read as it starts and the clock has had no
  // chance to synchronise again.
  const Lines after = lab.type("R1", {"", "show logging", "show ntp status"});
  EXPECT_FALSE(any_contains(after, "%SYS-5-CONFIG_I")) << ConsoleLab::join(after);
  EXPECT_FALSE(any_contains(after, "%LINK-3-UPDOWN")) << ConsoleLab::join(after);
  // The count of zero is stricter than the two searches above, since it rules out other messages
  // too. The debugging level is still in place.
  EXPECT_TRUE(any_contains(after, "Buffer logging:  level debugging, 0 messages logged")) << ConsoleLab::join(after);
  EXPECT_TRUE(ConsoleLab::has(after, "Clock is unsynchronized, stratum 16, no reference clock"))
      << ConsoleLab::join(after);

  // Synchronisation comes back without retyping the server, so the setting was read from the saved
  // configuration.
  lab.advance_seconds(5);
  EXPECT_TRUE(ConsoleLab::has(lab.type("R1", {"show ntp status"}),
                              "Clock is synchronized, stratum 2, reference is 10.0.0.5"));
  // The logging host heard of the reload, which the buffer no longer holds.
  const auto& received = lab.world.device(lab.dev("Server0")).services.syslog;
  // Exactly one entry is expected: the message left before the restart and was not sent a second
  // time after it.
  EXPECT_EQ(std::count_if(received.begin(), received.end(),
                          [](const SyslogEntry& e) { return contains(e.message, "%SYS-5-RELOAD"); }),
            1);
}

}  // namespace
}  // namespace qmx::test
