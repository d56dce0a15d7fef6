// Simulation mode below the windows: stepping forward and back, the event
// list's filters, and the scenario PDUs' sending and state.
#include <gtest/gtest.h>

#include "sim/kernel/event_rows.h"
#include "workspace/lab_fixture.h"
#include "workspace/simulation.h"

namespace qmx {
namespace {

using test::TwoPcs;

struct Sim : TwoPcs {
  SimulationPanel panel;
  std::vector<UserPdu> pdus;
  Sim() { enter_simulation(panel, w); }
  std::size_t rows() {
    std::vector<std::size_t> out;
    collect_event_positions(w.trace, panel.first_seq, panel.filters, out);
    return out.size();
  }
  StepResult forward() { return step_to_next_event(panel, w, pdus); }
  UserPdu& ping(Ipv4Addr dst, uint32_t count = 1) {
    return fire_pdu(panel, w, pdus, pc0, dst, dst.to_text(), 32, 32, count);
  }
};

Ipv4Addr ip(const char* text) { return *Ipv4Addr::parse(text); }

TEST(Stepping, ForwardListsNewEventsAndBackRestoresClockDevicesAndRows) {
  Sim s;
  EXPECT_EQ(s.rows(), 0u);  // the realtime records before simulation mode are not listed
  s.ping(ip("10.0.0.2"));
  const World before = s.w;
  const std::size_t rows_before = s.rows();
  ASSERT_EQ(s.forward(), StepResult::Reached);
  EXPECT_GT(s.rows(), rows_before);
  EXPECT_EQ(s.panel.progress, 0.0f);
  const uint64_t clock_after = s.w.clock;
  ASSERT_EQ(s.forward(), StepResult::Reached);
  EXPECT_GE(s.w.clock, clock_after);
  ASSERT_TRUE(step_back(s.panel, s.w, s.pdus));
  ASSERT_TRUE(step_back(s.panel, s.w, s.pdus));
  EXPECT_EQ(s.w.clock, before.clock);
  EXPECT_EQ(s.w.devices, before.devices);
  EXPECT_EQ(s.rows(), rows_before);
  EXPECT_EQ(s.w.trace.next_seq, before.trace.next_seq);
  EXPECT_FALSE(step_back(s.panel, s.w, s.pdus));
}

TEST(Stepping, HistoryKeepsTheNewest300Steps) {
  Sim s;
  s.ping(ip("10.0.0.2"), 100);
  for (int i = 0; i < 301; ++i) ASSERT_EQ(s.forward(), StepResult::Reached) << i;
  EXPECT_EQ(s.panel.history.entries.size(), 300u);
  EXPECT_EQ(s.panel.pdu_history.size(), 300u);
  int backs = 0;
  while (step_back(s.panel, s.w, s.pdus)) ++backs;
  EXPECT_EQ(backs, 300);
}

// No listed event ahead: the step's snapshot goes, so Back undoes the last
// step that found one.
TEST(Stepping, NoEventDropsItsSnapshotAndStopsAutoPlay) {
  Sim s;
  s.ping(ip("10.0.0.2"));
  ASSERT_EQ(s.forward(), StepResult::Reached);
  const uint64_t after_first = s.w.clock;
  s.panel.filters.reset();  // "Hide all"
  s.panel.auto_play = true;
  EXPECT_EQ(s.forward(), StepResult::NoEvent);
  // The filters hid what ran, which the step counts for its message.
  EXPECT_GT(s.panel.step_hidden, 0u);
  EXPECT_FALSE(s.panel.auto_play);
  EXPECT_EQ(s.panel.history.entries.size(), 1u);
  EXPECT_EQ(s.rows(), 0u);
  ASSERT_TRUE(step_back(s.panel, s.w, s.pdus));
  EXPECT_LT(s.w.clock, after_first);

  World empty = World::create(kWorldSeed);
  SimulationPanel p;
  enter_simulation(p, empty);
  std::vector<UserPdu> none;
  EXPECT_EQ(step_to_next_event(p, empty, none), StepResult::NoEvent);
  EXPECT_EQ(p.step_hidden, 0u) << "nothing ran, so nothing was hidden";
  EXPECT_TRUE(p.history.entries.empty());
  EXPECT_EQ(empty.clock, 0u);
}

TEST(Stepping, IcmpFilterSkipsArp) {
  Sim s;
  s.panel.filters.reset();
  s.panel.filters.set(static_cast<std::size_t>(PduKind::Icmp));
  s.ping(ip("10.0.0.2"));
  ASSERT_EQ(s.forward(), StepResult::Reached);
  std::vector<std::size_t> rows;
  collect_event_positions(s.w.trace, s.panel.first_seq, s.panel.filters, rows);
  ASSERT_FALSE(rows.empty());
  for (std::size_t r : rows) EXPECT_EQ(s.w.trace.records[r].kind, PduKind::Icmp);
  EXPECT_EQ(s.w.trace.records.back().kind, PduKind::Icmp);
  // Turning ARP back on lists the ARP records the step ran past.
  s.panel.filters = all_pdu_kinds();
  EXPECT_GT(s.rows(), rows.size());
}

// A search that spends its budget goes on in later calls and stops where an
// unbudgeted one does.
TEST(Stepping, BudgetedForwardEndsWhereAWholeOneDoes) {
  Sim a, b;
  a.ping(ip("10.0.0.2"));
  b.ping(ip("10.0.0.2"));
  ASSERT_EQ(a.forward(), StepResult::Reached);
  StepResult r;
  int calls = 0;
  while ((r = step_to_next_event(b.panel, b.w, b.pdus, 1)) == StepResult::Running) ++calls;
  EXPECT_EQ(r, StepResult::Reached);
  EXPECT_EQ(a.w.clock, b.w.clock);
  EXPECT_EQ(a.w.trace.next_seq, b.w.trace.next_seq);
  EXPECT_EQ(b.panel.history.entries.size(), 1u);
  (void)calls;
}

TEST(EventRows, TimeTextAndStartingNumber) {
  const std::pair<uint64_t, const char*> times[] = {
      {1'500'000, "1.500"}, {999, "0.001"}, {499, "0.000"}, {1, "0.000"}, {12'004'100, "12.004"}, {0, "0.000"}};
  for (const auto& [us, text] : times) EXPECT_EQ(event_time_text(us), text) << us;
  TraceRecord r;
  EXPECT_EQ(last_device_text(r), "\u2014");
  r.from_name = "S1";
  EXPECT_EQ(last_device_text(r), "S1");

  TraceRing ring;
  for (int i = 0; i < 10; ++i) ring.push(TraceRecord{}, 4);  // keeps 6..9
  std::vector<std::size_t> rows;
  collect_event_positions(ring, 2, all_pdu_kinds(), rows);  // below the oldest: from the oldest on
  EXPECT_EQ(rows.size(), 4u);
  collect_event_positions(ring, 8, all_pdu_kinds(), rows);
  EXPECT_EQ(rows, (std::vector<std::size_t>{2, 3}));
  collect_event_positions(ring, 10, all_pdu_kinds(), rows);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(find_trace_record(ring, 5), nullptr);
  EXPECT_EQ(find_trace_record(ring, 10), nullptr);
  ASSERT_NE(find_trace_record(ring, 7), nullptr);
  EXPECT_EQ(find_trace_record(ring, 7)->seq, 7u);
}

// The cached list is always the list a fresh collection gives: as the ring
// grows and drops records, after Back, and across filter changes.
TEST(EventRows, CachedCollectionFollowsTheRing) {
  Sim s;
  s.w.settings.trace_cap = 40;
  s.ping(ip("10.0.0.2"), 20);
  EventRowCache cache;
  std::vector<std::size_t> cached, fresh;
  PduKindSet icmp;
  icmp.set(static_cast<std::size_t>(PduKind::Icmp));
  auto same = [&](const PduKindSet& f) {
    collect_event_positions(s.w.trace, s.panel.first_seq, f, cache, cached);
    collect_event_positions(s.w.trace, s.panel.first_seq, f, fresh);
    return cached == fresh;
  };
  for (int i = 0; i < 60; ++i) {
    ASSERT_EQ(s.forward(), StepResult::Reached);
    EXPECT_TRUE(same(icmp)) << i;
    if (i % 7 == 3) {
      ASSERT_TRUE(step_back(s.panel, s.w, s.pdus));
      EXPECT_TRUE(same(icmp)) << i;
    }
    if (i % 11 == 5) {
      EXPECT_TRUE(same(all_pdu_kinds())) << i;
    }
  }
  EXPECT_FALSE(cached.empty());
  reset_simulation(s.panel, s.w);
  EXPECT_TRUE(same(icmp));
  EXPECT_TRUE(cached.empty());
}

TEST(ScenarioPdus, ReachableTurnsSuccessfulUnreachableFails) {
  Sim s;
  s.panel.next_pdu_id = 7;
  UserPdu& ok = s.ping(ip("10.0.0.2"));
  EXPECT_EQ(ok.id, 7u);
  EXPECT_EQ(ok.state, PduState::InProgress);
  s.ping(ip("10.0.0.99"));
  EXPECT_EQ(s.panel.next_pdu_id, 9u);
  for (int i = 0; i < 40; ++i) {
    (void)s.w.advance(100'000);
    update_pdu_status(s.panel, s.w, s.pdus);
  }
  EXPECT_EQ(s.pdus[0].state, PduState::Successful);
  EXPECT_EQ(s.pdus[1].state, PduState::Failed);
  EXPECT_FALSE(s.pdus[0].job.has_value());
  EXPECT_FALSE(s.pdus[1].job.has_value());
  EXPECT_EQ(s.w.jobs.size(), 0u);
}

// Fire and Delete leave the earlier job to finish; it is then removed and
// its replies never counted.
TEST(ScenarioPdus, SupersededJobsLeaveTheWorldOnceFinished) {
  Sim s;
  const uint32_t id = s.ping(ip("10.0.0.2"), 2).id;
  fire_again(s.panel, s.w, s.pdus, id);
  EXPECT_EQ(s.w.jobs.size(), 2u);
  const uint32_t other = s.ping(ip("10.0.0.2"), 2).id;
  EXPECT_TRUE(delete_pdu(s.panel, s.pdus, other));
  for (int i = 0; i < 80; ++i) {
    (void)s.w.advance(100'000);
    update_pdu_status(s.panel, s.w, s.pdus);
  }
  EXPECT_EQ(s.w.jobs.size(), 0u);
  EXPECT_TRUE(s.panel.orphan_jobs.empty());
  ASSERT_EQ(s.pdus.size(), 1u);
  EXPECT_EQ(s.pdus[0].replies, 2u);  // the second sending's two, not four
}

TEST(ScenarioPdus, SourceWithoutIpStackFailsAtOnce) {
  Sim s;
  const DeviceKey hub = test::lab_device(s.w, "hub", 200);
  UserPdu& p = fire_pdu(s.panel, s.w, s.pdus, hub, ip("10.0.0.2"), "PC1", 32, 32, 1);
  EXPECT_EQ(p.state, PduState::Failed);
  EXPECT_FALSE(p.job.has_value());
  EXPECT_EQ(s.w.jobs.size(), 0u);
  fire_again(s.panel, s.w, s.pdus, p.id);
  EXPECT_EQ(s.pdus[0].state, PduState::Failed);
  EXPECT_EQ(s.w.jobs.size(), 0u);
}

// Back takes the world back but not the replies counted: a PDU that has
// had its reply stays Successful, and the job of that moment, back in the
// world, is only collected. One still waiting gets its job of that moment.
TEST(ScenarioPdus, BackKeepsCountedRepliesAndGivesBackTheRest) {
  Sim s;
  s.ping(ip("10.0.0.2"));
  for (int i = 0; i < 400 && s.pdus[0].state == PduState::InProgress; ++i) {
    ASSERT_NE(s.forward(), StepResult::NoEvent);
    update_pdu_status(s.panel, s.w, s.pdus);
  }
  ASSERT_EQ(s.pdus[0].state, PduState::Successful);
  const uint32_t replies = s.pdus[0].replies;
  const UserPdu& waiting = s.ping(ip("10.0.0.2"));
  const JobKey waiting_job = *waiting.job;
  ASSERT_EQ(s.forward(), StepResult::Reached);
  update_pdu_status(s.panel, s.w, s.pdus);
  ASSERT_EQ(s.pdus[1].state, PduState::InProgress);
  ASSERT_TRUE(step_back(s.panel, s.w, s.pdus));
  EXPECT_EQ(s.pdus[1].state, PduState::InProgress);
  EXPECT_EQ(s.pdus[1].job, std::optional<JobKey>(waiting_job));
  ASSERT_TRUE(step_back(s.panel, s.w, s.pdus));
  EXPECT_EQ(s.pdus[0].state, PduState::Successful);
  EXPECT_EQ(s.pdus[0].replies, replies);
  EXPECT_FALSE(s.pdus[0].job.has_value());
  // Made after that moment: not sent as far as that world knows.
  EXPECT_EQ(s.pdus[1].state, PduState::Waiting);
  EXPECT_FALSE(s.w.jobs.contains(waiting_job));
  for (int i = 0; i < 400 && !s.w.jobs.empty(); ++i) {
    if (s.forward() == StepResult::NoEvent) (void)s.w.advance(1'000'000);
    update_pdu_status(s.panel, s.w, s.pdus);
    EXPECT_EQ(s.pdus[0].state, PduState::Successful);
  }
  EXPECT_EQ(s.w.jobs.size(), 0u);
  EXPECT_TRUE(s.panel.orphan_jobs.empty());
  EXPECT_EQ(s.pdus[0].replies, replies);
}

TEST(ScenarioPdus, ComplexFormChecksInOrder) {
  ComplexPduForm f;
  f.dst = "10.0.0.2";
  EXPECT_EQ(check_complex_form(f).error(), "Choose a source device");
  f.src = DeviceKey{1, 1};
  struct Case {
    const char* dst;
    const char* size;
    const char* ttl;
    const char* count;
    const char* error;  // nullptr: accepted
  };
  const Case cases[] = {
      {"10.0.0.01", "32", "32", "1", "Invalid destination IP"},
      {"10.0.0", "32", "32", "1", "Invalid destination IP"},
      {"10.0.0.2", "65536", "32", "1", "Invalid size"},
      {"10.0.0.2", "-1", "32", "1", "Invalid size"},
      {"10.0.0.2", "0", "32", "1", nullptr},
      {"10.0.0.2", " +32 ", "32", "1", nullptr},
      {"10.0.0.2", "32", "0", "1", "TTL must be 1\u2013255"},
      {"10.0.0.2", "32", "256", "1", "TTL must be 1\u2013255"},
      {"10.0.0.2", "32", "32", "101", "Count must be 1\u2013100"},
      {"10.0.0.2", "32", "32", "", "Count must be 1\u2013100"},
      {"10.0.0.2", "32", "32", "99999999999", "Count must be 1\u2013100"},
      {" 10.0.0.2 ", "32", "255", "100", nullptr},
  };
  for (const Case& c : cases) {
    f.dst = c.dst;
    f.size = c.size;
    f.ttl = c.ttl;
    f.count = c.count;
    Result<PduRequest> r = check_complex_form(f);
    if (c.error)
      EXPECT_EQ(r.ok() ? std::string() : r.error(), c.error) << c.dst << " " << c.size << " " << c.ttl << " " << c.count;
    else
      EXPECT_TRUE(r.ok()) << c.dst << " " << c.size << " " << c.ttl << " " << c.count;
  }
}

TEST(SimTick, AnimationAndAutoPlayPace) {
  SimulationPanel p;
  p.progress = 0.0f;
  p.auto_play = true;
  int steps = 0, frames = 0;
  // 60 frames a second at rate 2: a step every half second once the
  // animation (1/3 s) is over.
  for (; frames < 60; ++frames) {
    const SimTick t = sim_tick(p, 1.0f / 60.0f);
    EXPECT_TRUE(t.repaint);
    if (t.step) {
      ++steps;
      p.progress = 0.0f;
    }
  }
  EXPECT_EQ(steps, 2);
  p.auto_play = false;
  p.progress = 1.0f;
  EXPECT_FALSE(sim_tick(p, 0.016f).repaint);
}

}  // namespace
}  // namespace qmx
