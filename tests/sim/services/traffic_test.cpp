// Traffic-generator flows in a stepped world: what each probe sends, how its
// answer is matched, and when the next packet of a periodic flow leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/services/tcp_fixture.h"
#include "sim/services/applications/traffic.h"

namespace qmx::test {
namespace {

struct Flow : PcAndServer {
  // Grows over all calls of `collect`. Tests that run a second flow clear it in between, so that
  // index 0 means the new flow's first notice.
  std::vector<notice::Traffic> log;

  JobKey start(TrafficSpec spec) { return start_traffic(w, pc, spec); }
  // Every notice of the flow within `us` of simulated time.
  void collect(JobKey job, uint64_t us) {
    // Goes forward in steps of one millisecond and takes the notices before each step. The job is
    // looked up after the taking, so the last notices of a flow that has ended are kept, and the
    // loop then stops early.
    for (uint64_t t = 0; t <= us; t += 1'000) {
      for (const JobNotice& n : w.take_job_notices(job).notices)
        if (const auto* tn = std::get_if<notice::Traffic>(&n)) log.push_back(*tn);
      if (!w.jobs.contains(job)) return;
      w.advance(1'000);
    }
  }
  // Finds the outcome with index `i`, counting from 0 and passing over the other notices, such as
  // those for packets sent. The pointer leads into `log`, so it is no longer valid once the log is
  // cleared or grows.
  const TrafficResult* result(std::size_t i) const {
    std::size_t seen = 0;
    for (const notice::Traffic& n : log)
      if (const auto* o = std::get_if<traffic::Outcome>(&n.what))
        if (seen++ == i) return &o->result;
    return nullptr;
  }
};

TrafficSpec spec_to(Ipv4Addr dst, TrafficProtocol protocol, uint16_t port = 0) {
  TrafficSpec s;
  s.dst = dst;
  s.protocol = protocol;
  s.dst_port = port;
  return s;
}

TEST(TrafficFlow, EchoSentAndAnswered) {
  Flow f;
  const JobKey job = f.start(spec_to(f.server_ip, TrafficProtocol::Icmp));
  f.collect(job, 3'000'000);
  // One notice for the packet sent and one for its outcome.
  ASSERT_EQ(f.log.size(), 2u);
  EXPECT_EQ(f.log[0].seq, 1u);
  EXPECT_EQ(std::get<traffic::Sent>(f.log[0].what).text, "ICMP echo request to 10.0.0.80 (32 bytes)");
  const auto* answer = std::get_if<traffic::Answer>(f.result(0));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->from, f.server_ip);
  EXPECT_EQ(answer->ttl, 128);
  // `rfind` with position 0 tests for a prefix. The measured time that follows is left out of the
  // comparison.
  EXPECT_EQ(traffic_answer_text(*f.result(0)).rfind("Echo reply from 10.0.0.80: time=", 0), 0u);
  EXPECT_TRUE(f.noted("Answer to a Traffic Generator packet."));
  EXPECT_FALSE(f.w.jobs.contains(job));
}

TEST(TrafficFlow, TcpProbesSeeOpenAndClosedPorts) {
  Flow f;
  const uint16_t before = f.table(f.pc).next_port;
  const JobKey open = f.start(spec_to(f.server_ip, TrafficProtocol::Tcp, 21));
  f.collect(open, 3'000'000);
  ASSERT_TRUE(f.result(0));
  EXPECT_TRUE(std::holds_alternative<traffic::PortOpen>(*f.result(0)));
  EXPECT_TRUE(f.noted("SYN+ACK for a Traffic Generator probe: the port is open; reset the half-open connection."));
  // The reset took the server's half-open entry away.
  f.w.advance(100'000);
  EXPECT_TRUE(device_live_connections(f.w, f.server).empty());

  // Without this, `result(0)` and `log[0]` would still be those of the open port.
  f.log.clear();
  const JobKey closed = f.start(spec_to(f.server_ip, TrafficProtocol::Tcp, 4444));
  f.collect(closed, 3'000'000);
  ASSERT_TRUE(f.result(0));
  EXPECT_EQ(traffic_answer_text(*f.result(0)).rfind("Reset from 10.0.0.80: port closed (time=", 0), 0u);
  // Consecutive ephemeral ports from 1025 on, as TCP connections take them.
  ASSERT_EQ(before, 0);
  EXPECT_EQ(std::get<traffic::Sent>(f.log[0].what).text, "TCP SYN 1026\u219210.0.0.80:4444 (seq 0)");
}

TEST(TrafficFlow, UdpToAClosedPortIsPortUnreachable) {
  Flow f;
  TrafficSpec s = spec_to(f.server_ip, TrafficProtocol::Udp, 5000);
  // A fixed source port makes the text of the sent notice predictable; the TCP probes above leave
  // it unset and get an ephemeral one.
  s.src_port = 3000;
  const JobKey job = f.start(s);
  f.collect(job, 3'000'000);
  EXPECT_EQ(std::get<traffic::Sent>(f.log[0].what).text, "UDP 3000\u219210.0.0.80:5000 (32 bytes)");
  ASSERT_TRUE(f.result(0));
  EXPECT_EQ(traffic_answer_text(*f.result(0)).rfind("10.0.0.80: destination port unreachable (time=", 0), 0u);
}

TEST(TrafficFlow, UnroutableDestinationIsNotSent) {
  Flow f;
  const JobKey job = f.start(spec_to(Ipv4Addr::from_octets(172, 16, 0, 1), TrafficProtocol::Icmp));
  // A tenth of a second is enough, because the failure is reported without waiting for an answer
  // to time out.
  f.collect(job, 100'000);
  ASSERT_EQ(f.log.size(), 2u);
  EXPECT_EQ(std::get<traffic::Failed>(f.log[1].what).text, "No route to 172.16.0.1.");
}

TEST(TrafficFlow, PeriodicFlowToASilentAddressWaitsForEachTimeOut) {
  Flow f;
  TrafficSpec s = spec_to(Ipv4Addr::from_octets(10, 0, 0, 99), TrafficProtocol::Icmp);
  s.periodic = true;
  // Far shorter than the time-out on purpose: if the interval alone set the pace, packets would
  // leave 100 ms apart.
  s.interval = 100'000;
  const uint64_t start = f.w.clock;
  const JobKey job = f.start(s);
  std::vector<uint64_t> sent_at{start};
  // Here `t` counts events, not microseconds; it merely keeps the loop from running for ever.
  // Stepping event by event catches each departure exactly, and the job is looked up anew after
  // each step.
  for (uint64_t t = 0; t < 7'000'000 && sent_at.size() < 4; t += 1) {
    f.w.step();
    const Job* j = f.w.jobs.get(job);
    ASSERT_TRUE(j);
    const auto& flow = std::get<job::Traffic>(j->kind);
    if (flow.counter > sent_at.size()) sent_at.push_back(flow.sent_at);
  }
  ASSERT_EQ(sent_at.size(), 4u);
  // The gap is the two-second time-out plus one microsecond: the next packet waits for the outcome
  // of the one before, even though its interval ran out long ago.
  for (std::size_t i = 1; i < sent_at.size(); ++i) EXPECT_EQ(sent_at[i] - sent_at[i - 1], 2'000'001u);
  f.w.remove_job(job);
}

TEST(TrafficFlow, RepliesStillMatchPastSixteenBitCounter) {
  Flow f;
  TrafficSpec s = spec_to(f.server_ip, TrafficProtocol::Icmp);
  s.periodic = true;
  const JobKey job = f.start(s);
  // Lets the first echo go out and be answered, so that no probe is open when the counter is
  // changed.
  f.collect(job, 500'000);
  f.log.clear();
  // As if 65,535 packets had gone before: the next counter is 65,536, whose
  // echo carries sequence 0.
  auto& flow = std::get<job::Traffic>(f.w.jobs.get(job)->kind);
  flow.counter = 65'535;
  f.collect(job, 1'100'000);
  ASSERT_TRUE(f.result(0));
  // The notice carries the full counter, 65,536, although the echo on the wire had just the low 16
  // bits, which are 0. The answer must be matched in spite of that difference.
  EXPECT_EQ(f.log[0].seq, 65'536u);
  EXPECT_TRUE(std::holds_alternative<traffic::Answer>(*f.result(0)));
  f.w.remove_job(job);
}

TEST(TrafficFlow, TwoFlowsTakeOnlyTheirOwnAnswers) {
  Flow f;
  const JobKey silent = f.start(spec_to(Ipv4Addr::from_octets(10, 0, 0, 99), TrafficProtocol::Icmp));
  const JobKey live = f.start(spec_to(f.server_ip, TrafficProtocol::Icmp));
  // Time passes for both flows here, but only the live one's notices are taken. Those of the
  // silent flow wait in its job until the second `collect`.
  f.collect(live, 3'000'000);
  ASSERT_TRUE(f.result(0));
  EXPECT_TRUE(std::holds_alternative<traffic::Answer>(*f.result(0)));
  f.log.clear();
  f.collect(silent, 3'000'000);
  ASSERT_TRUE(f.result(0));
  // The reply to the live flow reached the same PC while this probe was open, and it must not be
  // counted as this probe's answer.
  EXPECT_TRUE(std::holds_alternative<traffic::TimedOut>(*f.result(0)));
  EXPECT_EQ(traffic_answer_text(*f.result(0)), "No reply");
}

}  // namespace
}  // namespace qmx::test
