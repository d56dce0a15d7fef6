/*
 * Steps a world's event queue by hand to check that device timers and ping or traceroute jobs
 * start, repeat and end when they should. The tests arm timers or start a job, move the clock with
 * advance or drain, then read the queue or take the job's notices. Epochs tell a device's current
 * timers from those armed before a power change, and a job's key finds nothing once its job is
 * removed. Taking notices empties them, so a later take shows only what has come since.
 */
#include <gtest/gtest.h>

#include "sim/kernel/world.h"
#include "sim/world_fixture.h"

namespace qmx {
namespace {

using namespace test;

struct Armed {
  uint64_t delay;
  std::string kind;
  bool operator==(const Armed&) const = default;
};

// The timers of a device in scheduling order, with their delays.
std::vector<Armed> armed(const World& w, DeviceKey dev) {
  // The sequence number comes first in the tuple, so the sort gives the order of scheduling and
  // not of firing.
  std::vector<std::tuple<uint64_t, uint64_t, std::string>> all;
  w.events.for_each([&](uint64_t time, uint64_t seq, const EventKind& k) {
    if (const auto* t = std::get_if<ev::DeviceTimer>(&k); t && t->device == dev)
      all.emplace_back(seq, time, std::string(kTimerKindNames[t->timer.index()]));
  });
  std::sort(all.begin(), all.end());
  std::vector<Armed> out;
  // Queued times are absolute; subtracting the clock turns them back into delays.
  for (auto& [seq, time, name] : all) out.push_back({time - w.clock, name});
  return out;
}

TEST(Timers, ArmingOrderByKindAndParts) {
  World w = World::create();
  DeviceKey r = add_router(w, "Router0");
  DeviceKey pc = add_pc(w, "PC0");
  DeviceKey sw = add_switch(w, "Switch0");
  DeviceKey dhcp_pc = add_pc(w, "PC1");
  w.device(dhcp_pc).l3->ifaces.push_back(L3If{});
  // This flag is what sets PC1 apart from PC0 below: it adds a DhcpStart timer ahead of
  // RouterSolicit.
  w.device(dhcp_pc).l3->ifaces[0].dhcp = true;
  for (DeviceKey k : {r, pc, sw, dhcp_pc}) w.arm_device_timers(k);
  // The order is part of what is checked: OspfHello is armed first although it fires last, at
  // 2'000'000.
  EXPECT_EQ(armed(w, r), (std::vector<Armed>{{2'000'000, "OspfHello"},
                                             {1'000'000, "OspfTick"},
                                             {1'000'000, "RipTick"},
                                             {1'000'000, "EigrpTick"},
                                             {1'000'000, "Ospf6Tick"},
                                             {1'000'000, "HsrpTick"},
                                             {1'000'000, "NtpTick"},
                                             {500'000, "RouterSolicit"}}));
  EXPECT_EQ(armed(w, pc), (std::vector<Armed>{{500'000, "RouterSolicit"}}));
  EXPECT_EQ(armed(w, sw), (std::vector<Armed>{{10'000, "StpHello"}, {1'000'000, "StpTick"}}));
  EXPECT_EQ(armed(w, dhcp_pc), (std::vector<Armed>{{1'000'000, "DhcpStart"}, {500'000, "RouterSolicit"}}));
}

TEST(Timers, OspfHelloRearmsItselfAndPowerCycleVoidsTheOldChain) {
  World w = World::create();
  DeviceKey r = add_router(w, "Router0");
  w.arm_device_timers(r);
  // Reaches the first hello's time exactly, so the one hello counted next is the one it armed in
  // turn.
  w.advance(2'000'000);
  // Counts only hellos that carry the device's current epoch; one still queued from before a power
  // change does not count.
  auto hellos = [&] {
    size_t n = 0;
    w.events.for_each([&](uint64_t, uint64_t, const EventKind& k) {
      if (const auto* t = std::get_if<ev::DeviceTimer>(&k))
        n += std::holds_alternative<timer::OspfHello>(t->timer) && t->epoch == w.device(r).epoch;
    });
    return n;
  };
  EXPECT_EQ(hellos(), 1u);
  w.set_power(r, false);
  EXPECT_EQ(hellos(), 0u);
  w.set_power(r, true);
  EXPECT_EQ(w.device(r).epoch, 2u);
  EXPECT_EQ(hellos(), 1u);
  // Comparing the whole queue's size would catch a second set of timers of any kind, which a count
  // of hellos alone would not.
  const size_t queued = w.events.size();
  w.set_power(r, true);  // already on: nothing at all
  EXPECT_EQ(w.events.size(), queued);
  EXPECT_EQ(w.device(r).epoch, 2u);
}

TEST(Timers, PowerChangeRemovesJobsAndVoidsTheirSteps) {
  World w = World::create();
  DeviceKey pc = add_pc(w, "PC0");
  JobKey ping = w.start_ping(pc, Ipv4Addr::from_octets(10, 0, 0, 2), PingParams{});
  ASSERT_TRUE(w.jobs.get(ping));
  w.set_power(pc, false);
  EXPECT_FALSE(w.jobs.get(ping));
  drain(w);  // the pending step meets a stale key
  // The job is gone, but its key can still be asked: no notices, and finished is true.
  EXPECT_EQ(w.take_job_notices(ping), (JobNotices{{}, true}));
}

TEST(Timers, RemovingADeviceTakesItsCablesAndJobs) {
  World w = World::create();
  DeviceKey pc = add_pc(w, "PC0");
  DeviceKey sw = add_switch(w, "Switch0");
  // std::get throws if connect returned anything but a link, so a failed connection ends the test
  // here.
  std::get<LinkKey>(w.connect({pc, 0}, {sw, 0}, cable::Straight{}));
  drain(w);
  JobKey ping = w.start_ping(pc, Ipv4Addr::from_octets(10, 0, 0, 2), PingParams{});
  w.remove_device(pc);
  EXPECT_TRUE(w.links.empty());
  // The far port must let go of the link as well, or it would hold a key to a cable that no longer
  // exists.
  EXPECT_FALSE(w.device(sw).ports[0].link);
  EXPECT_FALSE(w.jobs.get(ping));
  drain(w);  // the far end's port change runs, the removed device's is skipped
}

// Keeps the results in order and skips notices of other kinds, such as Done.
std::vector<ProbeResult> ping_results(const JobNotices& n) {
  std::vector<ProbeResult> out;
  for (const auto& x : n.notices)
    if (const auto* p = std::get_if<notice::PingResult>(&x)) out.push_back(p->result);
  return out;
}

TEST(Jobs, PingWithoutAnswersTimesOutEachEcho) {
  World w = World::create();
  DeviceKey pc = add_pc(w, "PC0");
  PingParams p;
  p.timeout = 1'000'000;
  JobKey k = w.start_ping(pc, Ipv4Addr::from_octets(10, 0, 0, 2), p);
  EXPECT_EQ(w.device(pc).l3->next_id, 1u);
  // The echoes time out at 1'000'000, 2'000'000, 3'000'000 and 4'000'000, so stopping one short of
  // the last leaves three results.
  w.advance(3'999'999);
  EXPECT_EQ(ping_results(w.take_job_notices(k)).size(), 3u);
  w.advance(1);
  JobNotices last = w.take_job_notices(k);
  EXPECT_TRUE(last.finished);
  ASSERT_EQ(last.notices.size(), 2u);
  EXPECT_EQ(last.notices[0], JobNotice{(notice::PingResult{4, probe::TimedOut{}})});
  EXPECT_EQ(last.notices[1], JobNotice{notice::Done{}});
  // The counter went from 1 right after the start to 4: one number for each echo, the first being
  // sent by start_ping itself.
  EXPECT_EQ(w.device(pc).l3->next_id, 4u);
  EXPECT_EQ(w.take_job_notices(k), (JobNotices{{}, true}));
}

TEST(Jobs, AnswersReachTheMatchingPingOnly) {
  World w = World::create();
  DeviceKey pc = add_pc(w, "PC0");
  PingParams p;
  p.count = 2;
  JobKey k1 = w.start_ping(pc, Ipv4Addr::from_octets(10, 0, 0, 2), p);
  JobKey k2 = w.start_ping(pc, Ipv4Addr::from_octets(10, 0, 0, 2), p);
  // Both pings go to the same address, so the id is what tells their answers apart.
  const uint16_t id2 = std::get<job::Ping>(w.jobs.get(k2)->kind).id;
  ASSERT_NE(std::get<job::Ping>(w.jobs.get(k1)->kind).id, id2);
  w.advance(3000);
  Ipv4Packet answer{Ipv4Addr::from_octets(10, 0, 0, 2), Ipv4Addr{}, 60, 0, IcmpMessage{}};
  w.job_answer_received(pc, answer, IcmpEchoReply{id2, 1, 32});
  w.job_answer_received(pc, answer, IcmpEchoReply{id2, 1, 32});  // a duplicate finds nothing waiting
  EXPECT_TRUE(w.take_job_notices(k1).notices.empty());
  JobNotices got = w.take_job_notices(k2);
  ASSERT_EQ(got.notices.size(), 1u);
  // 60 comes from the answering packet, 32 from the echo reply, and 3000 is the time since the
  // echo left at clock 0.
  EXPECT_EQ(got.notices[0], JobNotice{(notice::PingResult{1, probe::Reply{60, 32, answer.src, 3000}})});
  // The next echo leaves after the interval, and an unquoted error is ignored.
  w.job_answer_received(pc, answer, IcmpTimeExceeded{});
  w.advance(1'000'000);
  EXPECT_EQ(std::get<job::Ping>(w.jobs.get(k2)->kind).sent, 2u);
  // Still one: neither the duplicate nor the error was counted as an answer.
  EXPECT_EQ(std::get<job::Ping>(w.jobs.get(k2)->kind).received, 1u);
}

size_t trace_hops(const JobNotices& n) {
  size_t hops = 0;
  for (const auto& x : n.notices) hops += std::holds_alternative<notice::TraceHop>(x);
  return hops;
}

TEST(Jobs, TracerouteStopsAtItsHighestTtl) {
  World w = World::create();
  DeviceKey pc = add_pc(w, "PC0");
  JobKey k = w.start_traceroute(pc, Ipv4Addr::from_octets(10, 0, 0, 2), 3, 2);
  drain(w);
  JobNotices n = w.take_job_notices(k);
  EXPECT_TRUE(n.finished);
  // Three probes for each of two TTLs give six hops; at 1'000'000 per timeout, one after another,
  // the clock ends at 6'000'000.
  EXPECT_EQ(trace_hops(n), 6u);
  EXPECT_EQ(n.notices.back(), JobNotice{notice::Done{}});
  EXPECT_EQ(w.clock, 6'000'000u);
}

// 255 is the largest value an eight-bit TTL can hold, so stepping past it would wrap to 0; the job
// has to end without relying on a higher TTL.
TEST(Jobs, TracerouteWithHighestTtl255Ends) {
  World w = World::create();
  DeviceKey pc = add_pc(w, "PC0");
  JobKey k = w.start_traceroute(pc, Ipv4Addr::from_octets(10, 0, 0, 2), 1, 255);
  drain(w, 1000);
  EXPECT_TRUE(w.events.empty());
  JobNotices n = w.take_job_notices(k);
  EXPECT_TRUE(n.finished);
  EXPECT_EQ(trace_hops(n), 255u);
  // With one probe per TTL, index 254 holds TTL 255, as index 0 holds TTL 1.
  EXPECT_EQ(n.notices[254], JobNotice{(notice::TraceHop{255, 1, probe::TimedOut{}})});
}

TEST(Jobs, TracerouteEndsWhenTheDestinationAnswers) {
  World w = World::create();
  DeviceKey pc = add_pc(w, "PC0");
  JobKey k = w.start_traceroute(pc, Ipv4Addr::from_octets(10, 0, 0, 2), 1, 30);
  const uint16_t id = std::get<job::Traceroute>(w.jobs.get(k)->kind).id;
  w.advance(1'000'000);  // TTL 1 times out; TTL 2 is out
  Ipv4Packet answer{Ipv4Addr::from_octets(10, 0, 0, 2), Ipv4Addr{}, 64, 0, IcmpMessage{}};
  // The reply's sequence number 2 matches the second probe, the one now waiting. The job finishes
  // inside this call, since the clock does not move before the notices are taken.
  w.job_answer_received(pc, answer, IcmpEchoReply{id, 2, 32});
  JobNotices n = w.take_job_notices(k);
  EXPECT_TRUE(n.finished);
  // One hop for the timeout at TTL 1 and one for the reply, far below the limit of 30.
  EXPECT_EQ(trace_hops(n), 2u);
}

}  // namespace
}  // namespace qmx
