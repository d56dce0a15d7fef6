// The console's running operations: the lines a ping or traceroute prints as
// its job reports, how each ends (finished, vanished, broken off), and the
// connection and copy steps.
#include "shell/ios/pending_ops.h"

#include <gtest/gtest.h>

#include "shell/session_fixture.h"
#include "sim/devices/device_defaults.h"

namespace qmx::test {
namespace {

Ipv4Addr ip(std::string_view text) { return Ipv4Addr::parse(text).value_or(Ipv4Addr{}); }

TEST(PingStatistics, TruncatesEveryDivision) {
  struct Case {
    uint32_t replies;
    uint32_t reported;
    std::vector<uint64_t> rtts;
    std::string line;
  };
  const Case cases[] = {
      {3, 3, {1500, 2500, 999}, "Success rate is 100 percent (3/3), round-trip min/avg/max = 0/1/2 ms"},
      {0, 5, {}, "Success rate is 0 percent (0/5)"},
      {0, 0, {}, "Success rate is 0 percent (0/0)"},
      {2, 3, {1999, 2001}, "Success rate is 66 percent (2/3), round-trip min/avg/max = 1/2/2 ms"},
      {1, 5, {7}, "Success rate is 20 percent (1/5), round-trip min/avg/max = 0/0/0 ms"},
      // Neither the rate nor the mean overflows on extreme inputs.
      {4'000'000'000u,
       4'000'000'000u,
       {UINT64_MAX, UINT64_MAX},
       "Success rate is 100 percent (4000000000/4000000000), round-trip min/avg/max = "
       "18446744073709551/18446744073709551/18446744073709551 ms"},
  };
  for (const Case& c : cases) EXPECT_EQ(ping_statistics(c.replies, c.reported, c.rtts), c.line);
}

// Two routers back to back on Gi0/0, addressed and up, with a console on R1
// in privileged EXEC.
struct TwoRouters : ConsoleFixture {
  DeviceKey r2;

  TwoRouters() {
    auto key = world.add_device("router-2g", 100, 0);
    EXPECT_TRUE(key.ok());
    r2 = *key;
    const PortRef a{dev, 0};
    const PortRef b{r2, 0};
    const auto cable = world.auto_cable(a, b);
    EXPECT_TRUE(cable.has_value());
    EXPECT_TRUE(
        std::holds_alternative<LinkKey>(world.connect(a, b, cable.value_or(CableKind{cable::Cross{}}))));
    address(dev, "10.0.0.1/24");
    address(r2, "10.0.0.2/24");
    world.update_links();
    world.advance(2'000'000);
    type("");
    type("enable");
  }

  void address(DeviceKey d, std::string_view cidr) {
    Device& device = world.device(d);
    device.ports[0].admin_up = true;
    const std::size_t iface = interface_for_port(*device.l3, 0).value_or(0);
    device.l3->ifaces[iface].v4 = Ipv4Cidr::parse(cidr);
  }

  // Polls every 10 ms of simulated time until the console is free again.
  Lines run_out() {
    Lines out;
    for (int i = 0; i < 100'000 && s->is_busy(); ++i) {
      world.advance(10'000);
      Lines polled = s->poll(world);
      out.insert(out.end(), polled.begin(), polled.end());
    }
    EXPECT_FALSE(s->is_busy());
    return out;
  }

  uint32_t reported() const { return std::get<pending::Ping>(*s->pending).reported; }
};

TEST(PingReport, MarksContinueOneLineAndTheStatisticsStartANewOne) {
  TwoRouters f;
  f.type("ping 10.0.0.2");
  // The first echo is lost while the router resolves the address.
  Lines first = f.run_out();
  ASSERT_EQ(first.size(), 6u);
  EXPECT_EQ((Lines{first.begin(), first.begin() + 5}), (Lines{".", "\x01!", "\x01!", "\x01!", "\x01!"}));
  EXPECT_TRUE(first[5].starts_with("Success rate is 80 percent (4/5), round-trip min/avg/max = "))
      << first[5];

  f.type("ping 10.0.0.2");
  Lines second = f.run_out();
  ASSERT_EQ(second.size(), 6u);
  EXPECT_EQ((Lines{second.begin(), second.begin() + 5}), (Lines{"!", "\x01!", "\x01!", "\x01!", "\x01!"}));
  EXPECT_TRUE(second[5].starts_with("Success rate is 100 percent (5/5), round-trip min/avg/max = "))
      << second[5];
  EXPECT_TRUE(second[5].ends_with(" ms"));

  f.type("ping 10.0.0.99");
  EXPECT_EQ(f.run_out(), (Lines{".", "\x01.", "\x01.", "\x01.", "\x01.", "Success rate is 0 percent (0/5)"}));
  EXPECT_EQ(f.world.jobs.size(), 0u);
}

TEST(PingReport, SwitchingTheDeviceOffEndsWithWhatWasReported) {
  TwoRouters f;
  f.type("ping 10.0.0.99");
  Lines out;
  while (f.s->is_busy() && f.reported() < 2) {
    f.world.advance(100'000);
    Lines polled = f.s->poll(f.world);
    out.insert(out.end(), polled.begin(), polled.end());
  }
  ASSERT_TRUE(f.s->is_busy());
  f.world.set_power(f.dev, false);
  Lines last = f.s->poll(f.world);
  EXPECT_EQ(out, (Lines{".", "\x01."}));
  EXPECT_EQ(last, Lines{"Success rate is 0 percent (0/2)"});
  EXPECT_FALSE(f.s->is_busy());
}

TEST(PingReport, BreakPrintsOneEmptyLineAndNoStatistics) {
  TwoRouters f;
  f.type("ping 10.0.0.99");
  f.world.advance(2'500'000);
  EXPECT_EQ(f.s->poll(f.world), Lines{"."});
  const JobKey job = std::get<pending::Ping>(*f.s->pending).job;
  EXPECT_EQ(f.s->interrupt(f.world), Lines{""});
  EXPECT_FALSE(f.s->is_busy());
  EXPECT_FALSE(f.world.jobs.contains(job));
  f.world.advance(10'000'000);
  EXPECT_EQ(f.s->poll(f.world), Lines{});
  EXPECT_EQ(f.prompt(), "Router#");
}

// Jobs filled by hand show every outcome and entry kind without a network.
struct HandFedJob : ConsoleFixture {
  JobKey job;

  explicit HandFedJob(JobKind kind) {
    type("");
    job = world.insert_job(Job{{}, std::move(kind), dev, 0, false});
  }
  void post(JobNotice n) { world.record_job_result(job, std::move(n)); }
  Lines poll() { return s->poll(world); }
};

TEST(PingReport, EveryOutcomeHasItsMarkAndOtherEntriesAreSkipped) {
  HandFedJob f{job::Ping{}};
  pending::Ping ping;
  ping.job = f.job;
  f.s->pending = ping;
  f.post(notice::PingResult{1, probe::Reply{255, 100, ip("10.0.0.2"), 1500}});
  f.post(notice::Error{"ignored"});
  f.post(notice::PingResult{2, probe::Unreachable{UnreachCode::Host, ip("10.0.0.1"), 10}});
  EXPECT_EQ(f.poll(), (Lines{"!", "\x01U"}));
  EXPECT_EQ(f.poll(), Lines{});
  f.post(notice::PingResult{3, probe::TimeExceeded{ip("10.0.0.1"), 10}});
  f.post(notice::PingResult{4, probe::TimedOut{}});
  f.post(notice::PingResult{5, probe::Reply{255, 100, ip("10.0.0.2"), 2999}});
  f.world.finish_job(f.job);
  EXPECT_EQ(f.poll(), (Lines{"\x01&", "\x01.", "\x01!",
                             "Success rate is 40 percent (2/5), round-trip min/avg/max = 1/2/2 ms"}));
  EXPECT_FALSE(f.s->is_busy());
  EXPECT_FALSE(f.world.jobs.contains(f.job));
}

TEST(TracerouteReport, HopLinesArePrintedWhenTheirThirdProbeIsIn) {
  HandFedJob f{job::Traceroute{}};
  f.s->pending = pending::Traceroute{f.job, 0, {}};
  f.post(notice::TraceHop{1, 1, probe::TimeExceeded{ip("10.0.0.2"), 1500}});
  EXPECT_EQ(f.poll(), Lines{});  // the line waits for its other probes
  f.post(notice::TraceHop{1, 2, probe::TimedOut{}});
  f.post(notice::TraceHop{1, 3, probe::TimeExceeded{ip("10.0.0.2"), 2999}});
  f.post(notice::TraceHop{2, 1, probe::TimedOut{}});
  f.post(notice::TraceHop{2, 2, probe::TimedOut{}});
  f.post(notice::TraceHop{2, 3, probe::TimedOut{}});
  // A hop that starts with a silent probe names the first address that
  // answers, once; a probe the router could not deliver shows its mark.
  f.post(notice::TraceHop{3, 1, probe::TimedOut{}});
  f.post(notice::TraceHop{3, 2, probe::Unreachable{UnreachCode::Port, ip("192.168.10.1"), 4000}});
  f.post(notice::TraceHop{3, 3, probe::Reply{250, 32, ip("192.168.10.1"), 0}});
  f.post(notice::Error{"ignored"});
  f.post(notice::TraceHop{100, 1, probe::Reply{250, 32, ip("10.9.9.9"), 0}});
  f.post(notice::TraceHop{100, 2, probe::Reply{250, 32, ip("10.9.9.9"), 0}});
  f.post(notice::TraceHop{100, 3, probe::Reply{250, 32, ip("10.9.9.9"), 0}});
  EXPECT_EQ(f.poll(), (Lines{"  1 10.0.0.2 1 msec  * 2 msec ", "  2  *  *  * ",
                             "  3  * 192.168.10.1 !P  0 msec ", "100 10.9.9.9 0 msec 0 msec 0 msec "}));
  EXPECT_EQ(std::get<pending::Traceroute>(*f.s->pending).hop, 100);
  // A hop cut short by the end of the job is not printed.
  f.post(notice::TraceHop{101, 1, probe::TimedOut{}});
  f.world.finish_job(f.job);
  EXPECT_EQ(f.poll(), Lines{});
  EXPECT_FALSE(f.s->is_busy());
}

TEST(TracerouteReport, AVanishedJobEndsSilently) {
  HandFedJob f{job::Traceroute{}};
  f.s->pending = pending::Traceroute{f.job, 0, {}};
  f.post(notice::TraceHop{1, 1, probe::TimedOut{}});
  f.world.remove_job(f.job);
  EXPECT_EQ(f.poll(), Lines{});
  EXPECT_FALSE(f.s->is_busy());
}

TEST(PendingConnections, RunUntilTheirJobEnds) {
  {
    HandFedJob f{job::App{}};
    f.s->pending = pending::Connect{f.job};
    EXPECT_EQ(f.poll(), Lines{});
    EXPECT_TRUE(f.s->is_busy());
    f.world.finish_job(f.job);
    EXPECT_EQ(f.poll(), (Lines{"% Connection timed out; remote host not responding", ""}));
    EXPECT_FALSE(f.s->is_busy());
    EXPECT_FALSE(f.world.jobs.contains(f.job));
  }
  {
    HandFedJob f{job::App{}};
    f.s->pending = pending::Copy{f.job};
    EXPECT_EQ(f.poll(), Lines{});
    EXPECT_TRUE(f.s->is_busy());
    f.world.finish_job(f.job);
    EXPECT_EQ(f.poll(), Lines{});
    EXPECT_FALSE(f.s->is_busy());
    EXPECT_FALSE(f.world.jobs.contains(f.job));
  }
  {
    // A remote login whose session is gone ends quietly instead of holding
    // the console.
    HandFedJob f{job::App{}};
    f.s->pending = pending::Remote{};
    EXPECT_EQ(f.poll(), Lines{});
    EXPECT_FALSE(f.s->pending.has_value());
    EXPECT_FALSE(f.s->is_busy());
  }
}

}  // namespace
}  // namespace qmx::test
