#include <gtest/gtest.h>

#include "sim/kernel/world.h"
#include "sim/world_fixture.h"

namespace qmx {
namespace {

TEST(Trace, RingKeepsTheNewestCapRecords) {
  World w = World::create();
  for (int i = 0; i < 20001; ++i) w.trace.push(TraceRecord{}, w.settings.trace_cap);
  ASSERT_EQ(w.trace.records.size(), 20000u);
  EXPECT_EQ(w.trace.records.front().seq, 1u);
  EXPECT_EQ(w.trace.records.back().seq, 20000u);
  EXPECT_EQ(w.trace.next_seq, 20001u);
  TraceRing none;
  none.push(TraceRecord{}, 0);
  EXPECT_TRUE(none.records.empty());
  EXPECT_EQ(none.next_seq, 1u);
}

TEST(Trace, NotesGoToTheOpenRecordOrAreDropped) {
  World w = World::create();
  DeviceKey pc = test::add_pc(w, "PC0");
  w.note_in(2, "dropped at once");
  w.note_in_outcome(2, "also dropped");
  w.set_trace_outcome("nothing open");
  w.note_out(3, "kept for the next frame");
  EXPECT_EQ(w.pending_out_notes, (std::vector<TraceNote>{{3, "kept for the next frame"}}));

  w.trace_begin(pc, DeviceKey{9, 1}, test::test_frame());
  w.note_in(1, "seen");
  w.note_in_outcome_owned(2, std::string("first reason"));
  w.set_trace_outcome("second reason");
  w.note_out(1, "out");
  w.trace_flush();
  EXPECT_FALSE(w.current_record);
  ASSERT_EQ(w.trace.records.size(), 1u);
  const TraceRecord& r = w.trace.records[0];
  EXPECT_EQ(r.device_name, "PC0");
  EXPECT_EQ(r.from, (DeviceKey{9, 1}));
  EXPECT_EQ(r.from_name, "");
  EXPECT_EQ(r.in_notes, (std::vector<TraceNote>{{1, "seen"}, {2, "first reason"}}));
  EXPECT_EQ(r.out_notes, (std::vector<TraceNote>{{1, "out"}}));
  EXPECT_EQ(trace_outcome_text(r.outcome), "The device dropped the PDU: second reason");
  // Notes left over from a step that sent nothing vanish with the next step.
  w.schedule(ev::PortChange{PortRef{pc, 0}}, 0);
  w.step();
  EXPECT_TRUE(w.pending_out_notes.empty());
}

TEST(Trace, OutcomeTexts) {
  EXPECT_EQ(trace_outcome_text(outcome::Created{}), "The device created this PDU and sent it.");
  EXPECT_EQ(trace_outcome_text(outcome::Forwarded{}), "The device forwarded the PDU.");
  EXPECT_EQ(trace_outcome_text(outcome::Processed{}), "The PDU was processed by this device.");
}

}  // namespace
}  // namespace qmx
