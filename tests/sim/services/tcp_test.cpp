// The simulated TCP end to end: handshake, ports, resets, time-outs, the
// connection tables once the jobs are gone, pairing a client with its server
// end, and what a saved world keeps of it.
#include <gtest/gtest.h>

#include <algorithm>

#include "record/record.h"
#include "sim/services/tcp_fixture.h"

namespace qmx::test {
namespace {

// The TCP segments seen arriving at a device, with their times.
struct SeenSegment {
  // Simulated time in microseconds, as the trace recorded it. Subtracting a start clock and
  // dividing by 1,000,000 gives whole seconds, which is how the SYN retry test reads it.
  uint64_t time;
  TcpSegment segment;
};
// Walks the whole trace in record order and keeps what was seen at `dev`. Frames that do not carry
// IPv4, and IPv4 packets that do not carry TCP, are skipped, so ARP and ping traffic from the
// set-up does not show up. Segments are copied, so the result stays valid while the trace grows.
std::vector<SeenSegment> segments_at(const IpWorld& net, DeviceKey dev) {
  std::vector<SeenSegment> out;
  for (const TraceRecord& r : net.w.trace.records) {
    if (r.device != dev) continue;
    const auto* p = std::get_if<Ipv4Packet>(&r.frame->payload);
    if (!p) continue;
    if (const auto* g = std::get_if<TcpSegment>(&p->payload)) out.push_back({r.time, *g});
  }
  return out;
}

// Whether `expected` appear in `notes` in this order (others may lie between).
::testing::AssertionResult in_order(const std::vector<std::string>& notes, const std::vector<std::string>& expected) {
  // The search position moves only forward. After a match it steps past the note found, so a text
  // listed twice in `expected` needs two separate notes.
  auto at = notes.begin();
  for (const std::string& e : expected) {
    at = std::find(at, notes.end(), e);
    if (at == notes.end()) return ::testing::AssertionFailure() << "missing or out of order: " << e;
    ++at;
  }
  return ::testing::AssertionSuccess();
}

// The job must still exist and be an application job: `jobs.get` gives null once a job is gone,
// and `std::get` throws for another kind. Callers therefore read the port right after starting the
// job, before collecting its notices.
const job::App& app_of(const World& w, JobKey job) { return std::get<job::App>(w.jobs.get(job)->kind); }

TEST(Tcp, WebPageLoadHandshakesAnswersAndLeavesNoEntryBehind) {
  PcAndServer net;
  // Notes are read from this sequence number on, which leaves out the fixture's own ARP and ping
  // records.
  const uint64_t from = net.w.trace.next_seq;
  const JobKey job = start_http_request(net.w, net.pc, net.server_ip, "web", "/", std::nullopt, std::nullopt);
  EXPECT_EQ(app_of(net.w, job).local_port, 1025);
  const std::vector<JobNotice> got = net.collect(job);
  // The order shows that the client sends its request straight after its ACK: "HTTP: GET /." is
  // noted at the PC before "Handshake complete." is noted at the server, since the ACK still has
  // to cross the switch.
  EXPECT_TRUE(in_order(net.notes(from), {"TCP segment 1025\xE2\x86\x92"
                                         "80 [SYN].",
                                         "Port is listening: reply SYN+ACK.",
                                         "SYN+ACK received: connection established; send ACK.", "HTTP: GET /.",
                                         "Handshake complete.", "HTTP GET / (host web): respond 200.",
                                         "HTTP response 200."}));
  const auto* page = find_notice<notice::HttpResponse>(got);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body.size(), 95u);
  EXPECT_EQ(page->body, net.services().pages.at(0).body);
  EXPECT_TRUE(errors(got).empty());
  EXPECT_TRUE(done(got));

  // Once the browser has taken the notices, nothing of the exchange stays.
  net.run_seconds(1);
  // The client side is checked on the raw table, the server side through its live connections,
  // because a server table may still hold an entry that is no longer live.
  EXPECT_TRUE(net.table(net.pc).conns.empty());
  EXPECT_TRUE(device_live_connections(net.w, net.server).empty());
  EXPECT_EQ(net.w.jobs.get(job), nullptr);

  // Port 1025 is free again by now, yet the second request gets 1026: the counter moves on instead
  // of reusing the lowest free port.
  const JobKey second = start_http_request(net.w, net.pc, net.server_ip, "web", "/", std::nullopt, std::nullopt);
  EXPECT_EQ(app_of(net.w, second).local_port, 1026);
  EXPECT_EQ(find_notice<notice::HttpResponse>(net.collect(second))->status, 200);
}

TEST(Tcp, ManyPageLoadsDoNotGrowTheTables) {
  PcAndServer net;
  for (int i = 0; i < 20; ++i) {
    const JobKey job = start_http_request(net.w, net.pc, net.server_ip, "web", "/", std::nullopt, std::nullopt);
    net.collect(job);
  }
  net.run_seconds(1);
  EXPECT_TRUE(net.table(net.pc).conns.empty());
  // One leftover entry is tolerated here, provided it is not live, as the next check demands. If
  // ended entries were never cleared out, 20 page loads would leave 20 of them.
  EXPECT_LE(net.table(net.server).conns.size(), 1u);
  EXPECT_TRUE(device_live_connections(net.w, net.server).empty());
}

TEST(Tcp, RemovingAJobClosesItsConnectionAndTakesItsEntries) {
  PcAndServer net;
  const JobKey job = start_ftp_session(net.w, net.pc, net.server_ip);
  net.run_seconds(1);
  ASSERT_EQ(device_live_connections(net.w, net.server).size(), 1u);
  // The client's entry must be gone when this call returns, without any time passing. The server
  // learns of the close from a segment, so its end is checked after another second of simulated
  // time.
  net.w.remove_job(job);
  EXPECT_TRUE(net.table(net.pc).conns.empty());
  net.run_seconds(1);
  EXPECT_TRUE(device_live_connections(net.w, net.server).empty());
}

TEST(Tcp, NothingListeningResetsAndTheJobIsRefused) {
  PcAndServer net;
  // Both services have to be off for port 80 to be closed, since the IoT service alone keeps it
  // open.
  net.services().http_on = false;
  net.services().iot.on = false;
  const uint64_t from = net.w.trace.next_seq;
  const JobKey job = start_http_request(net.w, net.pc, net.server_ip, "web", "/", std::nullopt, std::nullopt);
  // Read before the notices are collected, while the connection is still in the table. The SYN has
  // already been counted in `snd`, so the initial sequence number is one less: with `snd` at 1001
  // it would be 1000.
  const uint32_t isn = net.table(net.pc).conns.at(0).snd - 1;
  const std::vector<JobNotice> got = net.collect(job);
  EXPECT_TRUE(net.noted("Nothing listens on TCP port 80: reset.", from));
  EXPECT_EQ(errors(got), std::vector<std::string>{"refused"});
  EXPECT_TRUE(done(got));
  const auto at_pc = segments_at(net, net.pc);
  auto rst = std::find_if(at_pc.begin(), at_pc.end(), [](const SeenSegment& s) { return s.segment.flags.rst; });
  ASSERT_NE(rst, at_pc.end());
  // A reset that answers a SYN carries ACK as well, and acknowledges the SYN as one sequence
  // number. That is how the client can tell that the reset belongs to its own attempt.
  EXPECT_EQ(rst->segment.flags, tcp_flags::kAckRst);
  EXPECT_EQ(rst->segment.ack, isn + 1);
  // A refused SYN must not leave an entry in the server's table.
  EXPECT_TRUE(net.table(net.server).conns.empty());
}

TEST(Tcp, IotServiceAloneKeepsTheWebPortOpen) {
  PcAndServer net;
  net.services().http_on = false;
  net.services().iot.on = true;
  // A path the IoT pages decline reaches the (switched off) ordinary pages.
  const std::vector<JobNotice> got =
      net.collect(start_http_request(net.w, net.pc, net.server_ip, "web", "/other", std::nullopt, std::nullopt));
  ASSERT_NE(find_notice<notice::HttpResponse>(got), nullptr);
  // A 404 proves that the handshake succeeded and a request was answered. A closed port would have
  // given a "refused" error and no response at all.
  EXPECT_EQ(find_notice<notice::HttpResponse>(got)->status, 404);
}

TEST(Tcp, AServerThatNeverAnswersCostsThreeSynsAndNineSeconds) {
  PcAndServer net;
  net.w.disconnect(net.server_link);
  const uint64_t start = net.w.clock;
  const JobKey job = start_http_request(net.w, net.pc, net.server_ip, "web", "/", std::nullopt, std::nullopt);
  // SYNs leave at 0, 3 and 6 seconds, and the last one gets three seconds too, so the job gives up
  // at 9. The two reads at 8.9 and 9.1 seconds bracket that moment.
  std::vector<JobNotice> got = net.take(job, 8'900'000);
  EXPECT_FALSE(done(got));
  got = net.take(job, 200'000);
  EXPECT_EQ(errors(got), std::vector<std::string>{"timed out"});
  EXPECT_TRUE(done(got));
  std::vector<uint64_t> syn_times;
  // Counted at the switch, because the cut cable lies behind it and the PC's SYNs still arrive
  // there. The integer division drops the transit time, so a SYN arriving slightly after 3 seconds
  // counts as 3.
  for (const SeenSegment& s : segments_at(net, net.sw))
    if (s.segment.flags == tcp_flags::kSyn) syn_times.push_back((s.time - start) / 1'000'000);
  EXPECT_EQ(syn_times, (std::vector<uint64_t>{0, 3, 6}));
  EXPECT_TRUE(net.table(net.pc).conns.empty());
}

TEST(Tcp, NoRouteMeansUnreachableAndNothingSent) {
  PcAndServer net;
  // The stack's counter is the evidence that no packet was built: it has to be the same after the
  // attempt.
  const uint64_t id = net.stack(net.pc).next_id;
  // `take` is called without a time step, so the error and the end of the job must already be
  // posted when the start call returns.
  const std::vector<JobNotice> got = net.take(
      start_http_request(net.w, net.pc, ip("192.168.7.7"), "web", "/", std::nullopt, std::nullopt));
  EXPECT_EQ(errors(got), std::vector<std::string>{"unreachable"});
  EXPECT_TRUE(done(got));
  EXPECT_EQ(net.stack(net.pc).next_id, id);
  EXPECT_TRUE(net.table(net.pc).conns.empty());
}

TEST(Tcp, EphemeralPortsStartAt1025AndWrapBackToIt) {
  PcAndServer net;
  struct Case {
    uint16_t last;
    uint16_t next;
  };
  // `last` is put in the table as the port handed out before. 65534 still leads to 65535, the top
  // of the range, and 65535 wraps to 1025. Values below the range, such as 0 in a fresh table or
  // 80, also lead to 1025.
  for (const Case c : {Case{0, 1025}, Case{1025, 1026}, Case{65534, 65535}, Case{65535, 1025}, Case{80, 1025}}) {
    net.table(net.pc).next_port = c.last;
    const JobKey job = start_ftp_session(net.w, net.pc, net.server_ip);
    EXPECT_EQ(app_of(net.w, job).local_port, c.next) << c.last;
    EXPECT_EQ(net.table(net.pc).next_port, c.next);
    // Removing the job gives its port back before the next case. Three of the five cases expect
    // 1025, so a session left open would get in their way.
    net.w.remove_job(job);
  }
}

TEST(Tcp, ARepeatedSynIsAnsweredWithTheSameIsn) {
  PcAndServer net;
  // This connection is never entered in the PC's table. The server sees an ordinary client, but
  // nobody at the PC completes the handshake, which keeps the server's end half open for the
  // second SYN.
  TcpConn fake;
  fake.local_ip = ip("10.0.0.10");
  fake.local_port = 4000;
  fake.remote_ip = net.server_ip;
  fake.remote_port = 80;
  fake.snd = 1000;
  tcp_send_segment(net.w, net.pc, fake, tcp_flags::kSyn, TcpNone{});
  net.run_seconds(1);
  tcp_send_segment(net.w, net.pc, fake, tcp_flags::kSyn, TcpNone{});
  net.run_seconds(1);
  std::vector<uint32_t> seqs;
  for (const SeenSegment& s : segments_at(net, net.pc))
    if (s.segment.flags == tcp_flags::kSynAck) seqs.push_back(s.segment.seq);
  ASSERT_EQ(seqs.size(), 2u);
  // A new number for the repeat would contradict the first SYN+ACK, which the client may already
  // have accepted. The single table entry checked below shows that the repeat did not open a
  // second connection either.
  EXPECT_EQ(seqs[0], seqs[1]);
  EXPECT_TRUE(net.noted("Repeated SYN: send the SYN+ACK again."));
  ASSERT_EQ(net.table(net.server).conns.size(), 1u);
  EXPECT_EQ(net.table(net.server).conns[0].state, TcpState::SynReceived);
  // The PC has no such connection and says so.
  EXPECT_TRUE(net.noted("Segment for no connection; ignored."));
}

TEST(Tcp, ATableIndexThatWentStaleDropsTheReply) {
  PcAndServer net;
  const uint16_t id = net.stack(net.server).next_id;
  // The server's table is empty, so index 3 points at nothing. The reply has to be dropped without
  // sending a packet, which the unchanged counter shows, and without creating an entry.
  tcp_reply(net.w, net.server, 3, HttpResponse{200, "x", std::nullopt});
  EXPECT_EQ(net.stack(net.server).next_id, id);
  EXPECT_TRUE(net.table(net.server).conns.empty());
}

TEST(Tcp, ListeningRuleByPortAndDeviceKind) {
  PcAndServer net;
  const DeviceKey router = net.add("router-2g");
  IosConfig& ios = net.w.device(router).ios;
  // An empty list restricts nothing, so telnet is open at once. SSH stays closed for another
  // reason: it also needs an RSA key and a domain name, which are set next.
  ios.vty.transport_input.clear();
  EXPECT_TRUE(tcp_port_listening(net.w, router, 23));
  EXPECT_FALSE(tcp_port_listening(net.w, router, 22));  // no key, no domain
  ios.rsa_modulus = 1024;
  ios.domain_name = "lab.local";
  EXPECT_TRUE(tcp_port_listening(net.w, router, 22));
  // From here on the key and the domain stay in place, so just the list decides: naming one
  // protocol closes the port of the other, and "all" opens both.
  ios.vty.transport_input = {"ssh"};
  EXPECT_FALSE(tcp_port_listening(net.w, router, 23));
  EXPECT_TRUE(tcp_port_listening(net.w, router, 22));
  ios.vty.transport_input = {"telnet"};
  EXPECT_FALSE(tcp_port_listening(net.w, router, 22));
  ios.vty.transport_input = {"all"};
  EXPECT_TRUE(tcp_port_listening(net.w, router, 22));
  EXPECT_TRUE(tcp_port_listening(net.w, router, 23));
  EXPECT_FALSE(tcp_port_listening(net.w, router, 80));

  for (uint16_t port : {21, 25, 80, 110}) {
    EXPECT_TRUE(tcp_port_listening(net.w, net.server, port)) << port;
    EXPECT_FALSE(tcp_port_listening(net.w, net.pc, port)) << port;
  }
  EXPECT_FALSE(tcp_port_listening(net.w, net.server, 23));
  EXPECT_FALSE(tcp_port_listening(net.w, net.server, 49));  // AAA off
  EXPECT_FALSE(tcp_port_listening(net.w, net.server, 1883));
}

// Two clients whose server ends share the ports: each job must get its own,
// even when the server sees one of them under a translated address.
TEST(Tcp, EachClientIsPairedWithItsOwnServerEnd) {
  PcAndServer net;
  const DeviceKey pc2 = net.add("pc");
  net.link(pc2, 0, net.sw, 2);
  net.address(pc2, 0, "10.0.0.11/24");
  net.run_seconds(3);
  net.ping(pc2, "10.0.0.80", 1);
  // The second PC connects first, so its end is entry 0 in the server's table and the first PC's
  // end is entry 1. Both PCs are fresh and use local port 1025, which makes the two ends differ by
  // address but not by port.
  const JobKey second = start_ftp_session(net.w, pc2, net.server_ip);
  net.run_seconds(1);
  const JobKey first = start_ftp_session(net.w, net.pc, net.server_ip);
  net.run_seconds(1);
  // A reference to the live table, not a copy: the edits below change what the pairing functions
  // find.
  std::vector<TcpConn>& ends = net.table(net.server).conns;
  ASSERT_EQ(ends.size(), 2u);
  // The first PC's end as a NAT router in between would have left it.
  ends[1].remote_ip = ip("198.51.100.7");

  const auto one = tcp_peer_connection(net.w, first);
  const auto two = tcp_peer_connection(net.w, second);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->first, net.server);
  EXPECT_EQ(one->second.remote_ip, ip("198.51.100.7"));
  EXPECT_EQ(two->second.remote_ip, ip("10.0.0.11"));
  // The endpoint combines the client's address as the server knows it, here the translated one,
  // with the server's port 21.
  EXPECT_EQ(tcp_peer_endpoint(net.w, first), std::make_pair(ip("198.51.100.7"), uint16_t{21}));
  EXPECT_EQ(tcp_peer_device(net.w, second), net.server);

  // A server end that is not this client's is never taken on the ports alone.
  ends.erase(ends.begin() + 1);
  // The end that is left belongs to the second PC and has the very same ports, 1025 and 21, but it
  // must not be handed to the first PC's job.
  EXPECT_FALSE(tcp_peer_connection(net.w, first).has_value());

  // Behind port translation the server knows the client by another port:
  // its end is still found by the handshake's numbers, and only then.
  ends[0].remote_port = 1024;
  const auto translated = tcp_peer_connection(net.w, second);
  ASSERT_TRUE(translated);
  EXPECT_EQ(translated->second, ends[0]);
  EXPECT_FALSE(tcp_peer_connection(net.w, first).has_value());
  // With the port already changed, the sequence numbers were the last thing tying this end to its
  // client. Moving both by one breaks that tie, so no peer may be reported.
  ends[0].snd += 1;
  ends[0].rcv += 1;
  EXPECT_FALSE(tcp_peer_connection(net.w, second).has_value());
}

TEST(Tcp, TheServerEndIsFoundWhileTheHandshakeAckIsOnItsWay) {
  PcAndServer net;
  const JobKey job = start_terminal_connection(net.w, net.pc, net.server_ip, 21, std::nullopt);
  // Event by event, the job hears of the connection before the server has
  // the ACK.
  for (int i = 0; i < 10'000 && !find_notice<notice::Connected>(net.w.jobs.get(job)->inbox); ++i) net.w.step();
  // The inbox is looked at in place, which leaves the notices with the job. The loop gives up
  // after 10,000 events, so this check is what fails if the connection never came up.
  ASSERT_NE(find_notice<notice::Connected>(net.w.jobs.get(job)->inbox), nullptr);
  ASSERT_EQ(net.table(net.server).conns.at(0).state, TcpState::SynReceived);
  const auto peer = tcp_peer_connection(net.w, job);
  ASSERT_TRUE(peer.has_value());
  EXPECT_EQ(peer->first, net.server);
  EXPECT_FALSE(terminal_user(net.w, job).has_value());
}

TEST(Tcp, SequenceNumbersAdvanceByThePayloadSizes) {
  PcAndServer net;
  const JobKey job = start_ftp_session(net.w, net.pc, net.server_ip);
  net.run_seconds(1);
  // Copies, not references: they are the baseline for the numbers compared after the command has
  // been sent.
  const TcpConn client = net.table(net.pc).conns.at(0);
  const TcpConn server = net.table(net.server).conns.at(0);
  // The greeting went one way; nothing else yet.
  EXPECT_EQ(client.rcv, server.snd);
  // With nothing under way, the number each side expects next equals the number the other side
  // will send next.
  EXPECT_EQ(server.rcv, client.snd);
  ASSERT_TRUE(ftp_send_command(net.w, job, FtpUserCommand{"ruvel"}));
  net.run_seconds(1);
  // The client's number must grow by exactly the size of the command, no more and no less. The
  // checks below then compare the two ends with each other, which also covers the server's answer
  // in the other direction.
  EXPECT_EQ(net.table(net.pc).conns.at(0).snd, client.snd + tcp_payload_byte_size(FtpUserCommand{"ruvel"}));
  EXPECT_EQ(net.table(net.server).conns.at(0).rcv, net.table(net.pc).conns.at(0).snd);
  EXPECT_EQ(net.table(net.pc).conns.at(0).rcv, net.table(net.server).conns.at(0).snd);
}

TEST(Tcp, AWorldSavedMidSessionReopensWithEmptyTables) {
  PcAndServer net;
  const JobKey job = start_ftp_session(net.w, net.pc, net.server_ip);
  net.run_seconds(1);
  ASSERT_TRUE(ftp_send_command(net.w, job, FtpUserCommand{"ruvel"}));
  net.run_seconds(1);
  // Makes sure there was something to lose: without a connection at the time of saving, the empty
  // tables after loading would prove nothing.
  ASSERT_FALSE(net.table(net.server).conns.empty());

  auto saved = rec::write_value(net.w);
  ASSERT_TRUE(saved.ok());
  Result<World> opened = rec::read_tree<World>(*saved);
  ASSERT_TRUE(opened.ok()) << opened.error();
  World w = std::move(*opened);
  ASSERT_TRUE(w.after_load().ok());
  EXPECT_TRUE(w.device(net.pc).l3->tcp.conns.empty());
  EXPECT_TRUE(w.device(net.server).l3->tcp.conns.empty());
  w.advance(3'000'000);
  const JobKey again = start_ftp_session(w, net.pc, net.server_ip);
  // The saved PC had already used 1025, so a kept counter would give 1026. Getting 1025 shows that
  // the counter starts afresh along with the tables.
  EXPECT_EQ(std::get<job::App>(w.jobs.get(again)->kind).local_port, 1025);
}

}  // namespace
}  // namespace qmx::test

namespace qmx::test {
namespace {

TEST(Tcp, TelnetToARouterFollowsItsTransportInput) {
  // Built from the plain world, since this test needs a router at the far end instead of the
  // fixture's server and switch.
  IpWorld net;
  const DeviceKey pc = net.add("pc");
  const DeviceKey router = net.add("router-2g");
  net.link(pc, 0, router, 0);
  net.address(pc, 0, "10.0.0.10/24");
  net.address(router, 0, "10.0.0.1/24");
  net.run_seconds(3);
  net.ping(pc, "10.0.0.1", 1);
  // No access class and no quiet mode: the vty lines take the session.
  const JobKey telnet = start_terminal_connection(net.w, pc, ip("10.0.0.1"), 23, std::nullopt);
  net.run_seconds(1);
  std::vector<JobNotice> got = net.w.take_job_notices(telnet).notices;
  // Falls back to 0 when there was no such notice, so a failed connection shows up as a mismatch
  // with 23 instead of a null pointer being followed.
  EXPECT_EQ(find_notice<notice::Connected>(got) ? find_notice<notice::Connected>(got)->port : 0, 23);
  tcp_close(net.w, telnet);

  // The list is changed on the running router and must count for the next connection attempt: port
  // 23, open a moment ago, now resets.
  net.w.device(router).ios.vty.transport_input = {"ssh"};
  got = net.collect(start_terminal_connection(net.w, pc, ip("10.0.0.1"), 23, std::nullopt));
  EXPECT_EQ(errors(got), std::vector<std::string>{"refused"});
  got = net.collect(start_terminal_connection(net.w, pc, ip("10.0.0.1"), 22, "admin"));
  EXPECT_EQ(errors(got), std::vector<std::string>{"refused"});  // no key, no domain yet
}

}  // namespace
}  // namespace qmx::test
