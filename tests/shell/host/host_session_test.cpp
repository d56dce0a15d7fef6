// The host Command Prompt driven as the terminal drives it: lines typed into
// a real session, simulated time stepped between polls, output read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text.h"
#include "shell/host/host_commands.h"
#include "shell/host/host_session.h"
#include "sim/services/tcp_fixture.h"

namespace qmx::test {
namespace {

using Lines = std::vector<std::string>;

// The PC (10.0.0.10) and the server (10.0.0.80) on one switch, with a
// Command Prompt on the PC.
struct Prompt : PcAndServer {
  // The base class is built before this initializer runs, so pc already names a device in the
  // world.
  std::unique_ptr<HostSession> s = HostSession::create(pc);
  Lines shown;

  // The greeting is dropped here; the test that checks it starts a session of its own.
  Prompt() { (void)s->start(w); }

  // Time does not move here, so the result holds only what the command prints at once. Longer
  // commands leave the session busy for run() to continue.
  Lines type(std::string_view line) {
    Lines out = s->execute(w, line);
    Lines polled = s->poll(w);
    out.insert(out.end(), polled.begin(), polled.end());
    return out;
  }
  // Steps time in 10 ms slices, polling after each, for `us` or until idle.
  Lines run(uint64_t us, bool until_idle = true) {
    Lines out;
    for (uint64_t t = 0; t < us; t += 10'000) {
      // With until_idle set, an idle session returns without moving the clock. Passing false lets
      // time go by regardless, to show that nothing more is printed or to watch a command that
      // does not end by itself.
      if (until_idle && !s->is_busy()) break;
      w.advance(10'000);
      Lines polled = s->poll(w);
      out.insert(out.end(), polled.begin(), polled.end());
    }
    return out;
  }
  // The limit is 120 simulated seconds and is rarely used up, because run() stops once the session
  // is idle. A command still busy at the limit returns its output so far, so callers that index
  // into the lines check the size first.
  Lines type_and_wait(std::string_view line, uint64_t us = 120'000'000) {
    Lines out = type(line);
    Lines rest = run(us);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
  }
};

// Compares whole lines, including leading and trailing spaces.
bool has(const Lines& lines, std::string_view text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

TEST(HostPrompt, GreetingPromptAndDispatcherWords) {
  Prompt p;
  HostSession fresh(p.pc);
  EXPECT_EQ(fresh.start(p.w), (Lines{"Command line for simulated end devices. Type 'help' for commands.", ""}));
  EXPECT_EQ(p.s->prompt(p.w), "C:\\>");
  const Lines help = host_help_lines();
  ASSERT_EQ(help.size(), 13u);
  struct Case {
    std::string_view line;
    Lines out;
  };
  // All cases run in order on one session without time passing, so each must answer at once. The
  // lines after exit and quit still work, so neither closes the prompt. Clearing the screen is
  // sent as a form feed, only a single question mark means help, and ping -6 treats an IPv4
  // address as a name it cannot find.
  const Case cases[] = {
      {"", {}},
      {" \t ", {}},
      {"\xc2\xa0", {}},  // a no-break space alone is white space too
      {"Help", help},
      {"HELP me", help},
      {"?", help},
      {"??", {"Invalid Command.", ""}},
      {"trace 10.0.0.80", {"Invalid Command.", ""}},
      {"\x1a", {"Invalid Command.", ""}},
      {"cls", {"\x0c"}},
      {"clear", {"\x0c"}},
      {"exit", {}},
      {"quit", {}},
      {"nslookup", {"Server: [unknown]", ""}},
      {"nslookup fileserver", {"*** Default servers are not available", ""}},
      {"ping fileserver", could_not_find("fileserver")},
      {"ping -6 10.0.0.1", could_not_find("10.0.0.1")},
      {"ipconfig /renew", {"DHCP is not enabled on this interface.", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(p.type(c.line), c.out) << c.line;
  EXPECT_FALSE(p.s->is_busy());
  EXPECT_FALSE(p.s->is_at_prompt());
  EXPECT_FALSE(p.s->log_context());
}

TEST(HostPrompt, PingRepliesAndStatistics) {
  Prompt p;
  const Lines out = p.type_and_wait("PING -N 2 -l 100 10.0.0.80");
  // Guards the fixed positions read below, which would otherwise run past the end after a failed
  // ping.
  ASSERT_GE(out.size(), 9u);
  EXPECT_EQ(out[1], "Pinging 10.0.0.80 with 100 bytes of data:");
  // The text stops at "time" because the round trip may be printed with either "=" or "<".
  EXPECT_TRUE(out[3].starts_with("Reply from 10.0.0.80: bytes=100 time")) << out[3];
  EXPECT_TRUE(out[3].ends_with(" TTL=128"));
  EXPECT_TRUE(has(out, "    Packets: Sent = 2, Received = 2, Lost = 0 (0% loss),"));
  EXPECT_TRUE(has(out, "Approximate round trip times in milli-seconds:"));
  // A finished ping must remove its own job from the world.
  EXPECT_TRUE(p.w.device_job_keys(p.pc).empty());
}

TEST(HostPrompt, BothLoopbacksAnswer) {
  struct Case {
    std::string target;
    std::string reply;
  };
  // The IPv6 reply carries no TTL, and counting whole lines checks that too.
  for (const Case& c : {Case{"127.0.0.1", "Reply from 127.0.0.1: bytes=32 time<1ms TTL=128"},
                        Case{"::1", "Reply from ::1: bytes=32 time<1ms"}}) {
    Prompt p;
    const Lines out = p.type_and_wait("ping -n 2 " + c.target);
    EXPECT_EQ(std::count(out.begin(), out.end(), c.reply), 2) << c.target;
    EXPECT_TRUE(has(out, "    Packets: Sent = 2, Received = 2, Lost = 0 (0% loss),")) << c.target;
  }
}

TEST(HostPrompt, StatisticsBlock) {
  // Round trips are in microseconds: 1000 and 3000 print as 1 ms and 3 ms, averaging 2 ms. The
  // received count is the number of times given, and the last argument is the lost count, so 2 of
  // 4 is 50%.
  EXPECT_EQ(host_ping_stats("10.0.0.1", 4, {1000, 3000}, 2),
            (Lines{"", "Ping statistics for 10.0.0.1:", "    Packets: Sent = 4, Received = 2, Lost = 2 (50% loss),",
                   "Approximate round trip times in milli-seconds:",
                   "    Minimum = 1ms, Maximum = 3ms, Average = 2ms", ""}));
  EXPECT_EQ(host_ping_stats("10.0.0.1", 3, {}, 3)[2], "    Packets: Sent = 3, Received = 0, Lost = 3 (100% loss),");
  // With no round trips the two timing lines are left out, so four lines remain instead of six.
  // Sending nothing must also not divide by zero in the loss percentage.
  EXPECT_EQ(host_ping_stats("10.0.0.1", 0, {}, 0).size(), 4u);
}

TEST(HostPrompt, CtrlCStopsPingWithItsStatisticsAndRemovesTheJob) {
  Prompt p;
  Lines out = p.type("ping -t 10.0.0.80");
  // Three replies: each answer and the one-second pause.
  while (std::count_if(out.begin(), out.end(), [](const std::string& l) { return l.starts_with("Reply"); }) < 3) {
    // Steps of 100 ms end the loop soon after the third reply, inside the one-second pause. A
    // longer step could let a fourth request go out, and the count of three sent below would be
    // wrong.
    Lines more = p.run(100'000, false);
    out.insert(out.end(), more.begin(), more.end());
    // Keeps the loop from running forever if replies stop coming.
    ASSERT_LT(p.w.clock, 60'000'000u);
  }
  ASSERT_TRUE(p.s->is_busy());
  // A line typed meanwhile does nothing.
  EXPECT_TRUE(p.s->execute(p.w, "ipconfig").empty());
  const Lines stopped = p.s->interrupt(p.w);
  ASSERT_FALSE(stopped.empty());
  EXPECT_TRUE(has(stopped, "    Packets: Sent = 3, Received = 3, Lost = 0 (0% loss),"));
  // The break mark comes after the statistics, not before them.
  EXPECT_EQ(stopped.back(), "^C");
  EXPECT_FALSE(p.s->is_busy());
  EXPECT_TRUE(p.w.device_job_keys(p.pc).empty());
  // Its queued time-out finds nothing.
  EXPECT_TRUE(p.run(5'000'000, false).empty());
  // An interrupt with nothing running prints nothing, not even the break mark.
  EXPECT_TRUE(p.s->interrupt(p.w).empty());
}

TEST(HostPrompt, CtrlCInTracertAndIpv6PingPrintsOnlyTheBreak) {
  // Nothing answers at either address, so both commands are still at work when they are
  // interrupted 1.5 seconds in.
  for (std::string_view line : {"tracert 10.9.9.9", "ping -t fe80::99"}) {
    Prompt p;
    const Lines started = p.type(line);
    ASSERT_TRUE(p.s->is_busy()) << line;
    ASSERT_GE(started.size(), 2u);
    p.run(1'500'000, false);
    // Unlike an IPv4 ping, neither command prints statistics when stopped.
    EXPECT_EQ(p.s->interrupt(p.w), (Lines{"^C"})) << line;
    EXPECT_TRUE(p.w.device_job_keys(p.pc).empty());
  }
}

TEST(HostPrompt, PoweredOffHostDropsLines) {
  Prompt p;
  // The session was opened while the PC was on and is kept, so it is the open prompt that has to
  // drop lines, even help, which needs no network.
  p.w.set_power(p.pc, false);
  EXPECT_TRUE(p.type("ping 10.0.0.80").empty());
  EXPECT_TRUE(p.type("help").empty());
  EXPECT_FALSE(p.s->is_busy());
  EXPECT_TRUE(p.w.device_job_keys(p.pc).empty());
}

TEST(HostPrompt, TracertOnTheLocalNetworkIsOneHop) {
  Prompt p;
  const Lines out = p.type_and_wait("tracert 10.0.0.80");
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(out[1], "Tracing route to 10.0.0.80 over a maximum of 30 hops:");
  // The server is on the PC's own network, so the first probe already reaches it, and a round trip
  // below one millisecond is shown as 0 ms.
  EXPECT_EQ(out[3], "  1   0 ms      0 ms      0 ms      10.0.0.80");
  EXPECT_EQ(out[5], "Trace complete.");
}

TEST(HostPrompt, NamesResolveThroughTheDnsServer) {
  Prompt p;
  p.services().dns_on = true;
  // The record is in lower case and is looked up below as FileServer, so matching ignores case
  // while the answer repeats the name as typed.
  p.services().dns_records.push_back({"fileserver", p.server_ip});
  p.stack(p.pc).dns_server = p.server_ip;
  // Without a name nothing is sent, so the server line comes back at once.
  EXPECT_EQ(p.type("nslookup"), (Lines{"Server: 10.0.0.80", ""}));
  EXPECT_EQ(p.type_and_wait("nslookup FileServer"),
            (Lines{"Server: 10.0.0.80", "Address:  10.0.0.80", "", "Non-authoritative answer:", "Name:   FileServer",
                   "Address:  10.0.0.80", ""}));
  EXPECT_EQ(p.type_and_wait("nslookup nosuch"),
            (Lines{"Server: 10.0.0.80", "Address:  10.0.0.80", "", "*** 10.0.0.80 can't find nosuch: Non-existent domain",
                   ""}));
  const Lines ping = p.type_and_wait("ping -n 1 fileserver");
  ASSERT_GE(ping.size(), 2u);
  EXPECT_EQ(ping[1], "Pinging fileserver [10.0.0.80] with 32 bytes of data:");
  // The heading shows name and address, but the statistics use the address alone.
  EXPECT_TRUE(has(ping, "Ping statistics for 10.0.0.80:"));
  EXPECT_EQ(p.type_and_wait("ping nosuch"), could_not_find("nosuch"));
}

// Non-existent domain is the server's answer; a server that never answers
// (nobody at its address, or its DNS service off) is a time-out of each try.
TEST(HostPrompt, NslookupTellsASilentServerFromANameItDoesNotKnow) {
  // The braces stand for the server's address, which differs between the two silent cases and is
  // filled in per case below. Two tries of two seconds each come before the final line.
  const Lines timed_out{"Server: UnKnown", "Address:  {}", "", "DNS request timed out.", "    timeout was 2 seconds.",
                        "DNS request timed out.", "    timeout was 2 seconds.", "*** Request to UnKnown timed-out",
                        ""};
  const Lines unknown{"Server: 10.0.0.80", "Address:  10.0.0.80", "",
                      "*** 10.0.0.80 can't find nosuch: Non-existent domain", ""};
  struct Case {
    const char* name;
    const char* server;
    bool service_on;
    Lines want;
  };
  const Case cases[] = {
      {"nobody at the address", "10.0.0.99", true, timed_out},
      {"service off", "10.0.0.80", false, timed_out},
      {"name not held", "10.0.0.80", true, unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prompt p;
    p.services().dns_on = c.service_on;
    p.services().dns_records.push_back({"fileserver", p.server_ip});
    p.stack(p.pc).dns_server = Ipv4Addr::parse(c.server);
    Lines want = c.want;
    for (std::string& line : want)
      if (line == "Address:  {}") line = std::string("Address:  ") + c.server;
    EXPECT_EQ(p.type_and_wait("nslookup nosuch"), want);
  }
}

TEST(HostPrompt, IpconfigAllArpDirAndNetstat) {
  Prompt p;
  // The ping fills the ARP cache; without it the table checked below would have no row for the
  // server.
  p.type_and_wait("ping -n 1 10.0.0.80");
  const Lines all = p.type("ipconfig /ALL");
  EXPECT_TRUE(has(all, "   DHCP Enabled.....................: No"));
  EXPECT_TRUE(has(all, "   DNS Servers......................: 0.0.0.0"));
  EXPECT_TRUE(has(all, "   Physical Address.................: " + format_mac_dashed(p.stack(p.pc).ifaces[0].mac)));
  // Without the slash the word is not taken as the option, and the short form is printed.
  EXPECT_EQ(p.type("ipconfig all"), host_ipconfig_text(p.w, p.pc, false));
  const Lines arp = p.type("arp -a");
  ASSERT_EQ(arp.size(), 3u);
  EXPECT_EQ(arp[1], "  10.0.0.80             " + pad_right(format_mac(p.stack(p.server).ifaces[0].mac), 22) + "dynamic");

  // Replaces the PC's whole file list, so the totals are exact: two files, 12 + 30 = 42 bytes.
  p.w.device(p.pc).services.files = {FileData::sized("a.txt", 12), FileData::sized("b.txt", 30)};
  EXPECT_EQ(p.type("dir"), (Lines{"", "Directory of C:\\", "", "          12  a.txt", "          30  b.txt",
                                  "           2 File(s)  42 bytes", ""}));
  // Ping opens no TCP connection, so only the five heading lines appear.
  EXPECT_EQ(p.type("netstat"),
            (Lines{"", "Active Connections", "", "  Proto  Local Address          Foreign Address        State", ""}));
}

TEST(HostPrompt, RenewWaitsForTheDhcpJobAndPrintsItsLines) {
  Prompt p;
  // Sets the flag without starting an exchange, so the job the prompt waits for is the one from
  // the renew command.
  p.stack(p.pc).ifaces[0].dhcp = true;
  EXPECT_TRUE(p.type("ipconfig /renew").empty());
  EXPECT_TRUE(p.s->is_busy());
  const Lines out = p.run(120'000'000);
  EXPECT_FALSE(p.s->is_busy());
  // The failure text ends in a space, and the comparison of whole lines needs it.
  EXPECT_TRUE(has(out, "DHCP request failed. ")) << testing::PrintToString(out);
  EXPECT_TRUE(p.w.device_job_keys(p.pc).empty());
}

TEST(HostPrompt, FtpSessionPutsAFile) {
  Prompt p;
  // Waiting for a user name does not count as busy, so this returns as soon as the client asks for
  // one.
  const Lines opened = p.type_and_wait("ftp 10.0.0.80");
  ASSERT_GE(opened.size(), 3u);
  EXPECT_EQ(opened[0], "Trying to connect...10.0.0.80");
  EXPECT_EQ(opened[1], "Connected to 10.0.0.80");
  EXPECT_EQ(p.s->prompt(p.w), "Username:");
  p.type_and_wait("ruvel");
  EXPECT_EQ(p.s->prompt(p.w), "Password:");
  EXPECT_TRUE(p.s->is_secret_input());
  p.type_and_wait("ruvel");
  EXPECT_EQ(p.s->prompt(p.w), "ftp>");
  // netstat typed now would go to the client; the prompt's own view of the
  // host's connections shows the control connection.
  Lines netstat;
  host_netstat(netstat, p.w, p.pc);
  EXPECT_TRUE(std::any_of(netstat.begin(), netstat.end(), [](const std::string& l) {
    return l.find("10.0.0.80:21") != std::string::npos && l.ends_with("ESTABLISHED");
  })) << testing::PrintToString(netstat);
  // These three are refused by the client itself, so type() is enough and no time has to pass. GET
  // also shows that client commands ignore case.
  EXPECT_EQ(p.type("put nothing.txt"), (Lines{"%Error opening nothing.txt (No such file or directory)"}));
  EXPECT_EQ(p.type("GET"), (Lines{"Usage: GET <file name>"}));
  EXPECT_EQ(p.type("rename one"), (Lines{"Usage: rename <old name> <new name>"}));
  const Lines put = p.type_and_wait("put sampleFile.txt");
  // The 66 bytes are the size of the PC's own sampleFile.txt; the next check looks for the copy on
  // the server.
  EXPECT_TRUE(has(put, "[Transfer complete - 66 bytes]"));
  const bool stored = std::any_of(p.services().files.begin(), p.services().files.end(),
                                  [](const FileData& f) { return f.name == "sampleFile.txt"; });
  EXPECT_TRUE(stored);
  const Lines listing = p.type_and_wait("dir");
  // Either form of listing passes: a numbered row ending in the size, or a row with the file's
  // name.
  EXPECT_TRUE(std::any_of(listing.begin(), listing.end(),
                          [](const std::string& l) { return l.starts_with("0   : ") && l.ends_with("66"); }) ||
              std::any_of(listing.begin(), listing.end(),
                          [](const std::string& l) { return l.find("sampleFile.txt") != std::string::npos; }));
  p.type_and_wait("quit");
  EXPECT_EQ(p.s->prompt(p.w), "C:\\>");
  // The client must be gone after quit, or the next line would go to it instead of the command
  // prompt.
  EXPECT_FALSE(p.s->ftp);
}

TEST(HostPrompt, FtpCtrlCClosesTheConnection) {
  Prompt p;
  p.type_and_wait("ftp 10.0.0.80");
  ASSERT_TRUE(p.s->ftp);
  EXPECT_EQ(p.s->interrupt(p.w), (Lines{"^C"}));
  EXPECT_EQ(p.s->prompt(p.w), "C:\\>");
  // Closing takes an exchange with the server, so a second passes before netstat is read. Five
  // lines are the headings alone, with no connection row left.
  p.run(1'000'000, false);
  EXPECT_TRUE(p.type("netstat").size() == 5u);
}

TEST(HostPrompt, FtpTransferSummary) {
  // A duration of zero is treated as one microsecond for the rate: 66 bytes / 0.000001 s =
  // 66000000 bytes/sec. The second case is plain division, 1000 / 2.5 = 400.
  EXPECT_EQ(ftp_transfer_summary(66, 0),
            (Lines{"", "[Transfer complete - 66 bytes]", "", "66 bytes copied in 0.000 secs (66000000 bytes/sec)"}));
  EXPECT_EQ(ftp_transfer_summary(1000, 2'500'000)[3], "1000 bytes copied in 2.500 secs (400 bytes/sec)");
}

TEST(HostPrompt, TelnetToADeadAddressNeverReadsOpen) {
  Prompt p;
  // The word after the port is ignored.
  Lines out = p.type("telnet 10.0.0.99 23 extra");
  EXPECT_EQ(out, (Lines{"Trying 10.0.0.99 ..."}));
  const Lines rest = p.run(60'000'000);
  // The complete output is compared, so a line claiming an open connection before the time-out
  // would fail here.
  EXPECT_EQ(rest, (Lines{"% Connection timed out; remote host not responding", ""}));
  EXPECT_FALSE(p.s->is_busy());
  EXPECT_EQ(p.s->prompt(p.w), "C:\\>");
}

TEST(HostPrompt, SshArgumentRules) {
  Prompt p;
  // Four ways to get it wrong: no target, no -l, -l without a name, and a capital -L, which is
  // refused here although ping accepts -N.
  const Lines usage{"Usage: SSH -l username target", ""};
  for (std::string_view line : {"ssh -l admin", "ssh 10.0.0.1", "ssh 10.0.0.1 -l", "ssh -L admin 10.0.0.1"})
    EXPECT_EQ(p.type(line), usage) << line;
  // When -l is given twice the last one wins, so the user is b.
  EXPECT_EQ(p.type("ssh -l a -l b 10.0.0.99"), (Lines{"Trying 10.0.0.99 ..."}));
  ASSERT_TRUE(p.s->op);
  // No time has passed since the command, so the connection attempt is still the session's current
  // operation. The user name is read through its job.
  const auto* connect = std::get_if<hostop::Connect>(&*p.s->op);
  ASSERT_TRUE(connect);
  EXPECT_EQ(terminal_user(p.w, connect->job), std::optional<std::string>("b"));
}

}  // namespace
}  // namespace qmx::test
