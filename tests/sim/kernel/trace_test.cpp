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

// Records reuse the room of the ones they replace: whatever was in a slot
// before, a record reads back exactly what was written into it, in order,
// across wrapping, stepping back and a smaller cap.
TEST(Trace, ReusedSlotsHoldOnlyTheirOwnRecord) {
  World w = World::create();
  const DeviceKey pc = test::add_pc(w, "PC0");
  w.settings.trace_cap = 3;
  auto send = [&](int i) {
    w.trace_begin(pc, pc, share_frame(test::test_frame()));
    w.note_in(1, "in " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 3) * 40, '.'));
    if (i % 2 == 0) w.note_out(2, "out " + std::to_string(i));
    w.trace_flush();
  };
  auto seqs_and_notes = [&] {
    std::vector<std::string> out;
    for (const TraceRecord& r : w.trace.records) {
      std::string line = std::to_string(r.seq) + ":";
      for (TraceNote n : r.in_notes) line += std::string(n.text.substr(0, 5)) + ";";
      for (TraceNote n : r.out_notes) line += std::string(n.text) + ";";
      out.push_back(line);
    }
    return out;
  };
  for (int i = 0; i < 7; ++i) send(i);
  EXPECT_EQ(seqs_and_notes(), (std::vector<std::string>{"4:in 4.;out 4;", "5:in 5.;", "6:in 6;out 6;"}));
  w.trace.trim_from(5);
  send(7);
  EXPECT_EQ(seqs_and_notes(), (std::vector<std::string>{"4:in 4.;out 4;", "5:in 7.;"}));
  EXPECT_EQ(w.trace.records.back().in_notes.size(), 1u);
  w.settings.trace_cap = 1;
  send(8);
  EXPECT_EQ(seqs_and_notes(), (std::vector<std::string>{"6:in 8.;out 8;"}));
  // With no trace at all the arrival is numbered and nothing is kept.
  w.settings.trace_cap = 0;
  send(9);
  EXPECT_FALSE(w.current_record);
  EXPECT_EQ(w.trace.next_seq, 8u);
  EXPECT_EQ(seqs_and_notes(), (std::vector<std::string>{"6:in 8.;out 8;"}));
  // A copy of the world holds its own records.
  w.settings.trace_cap = 3;
  World copy = w;
  send(10);
  EXPECT_EQ(copy.trace.records.size(), 1u);
  EXPECT_EQ(w.trace.records.size(), 2u);
}

// A record names its devices as they were named when it was made: a rename,
// a removal or a new device in the removed one's slot changes only the
// records made afterwards, and a copied world names them the same.
TEST(Trace, RecordsKeepTheNamesOfTheirMoment) {
  World w = World::create();
  const DeviceKey pc = test::add_pc(w, "PC0");
  const DeviceKey sw = test::add_switch(w, "S1");
  auto send = [&](DeviceKey to, DeviceKey from) {
    w.trace_begin(to, from, share_frame(test::test_frame()));
    w.trace_flush();
    return std::pair<std::string, std::string>(w.trace.records.back().device_name,
                                               w.trace.records.back().from_name);
  };
  using Names = std::pair<std::string, std::string>;
  EXPECT_EQ(send(pc, sw), (Names{"PC0", "S1"}));
  w.device(pc).name = "Laptop";
  w.device(sw).name = "S1b";  // same length, other characters
  EXPECT_EQ(send(pc, sw), (Names{"Laptop", "S1b"}));
  w.device(sw).name = "S1";
  EXPECT_EQ(send(sw, pc), (Names{"S1", "Laptop"}));
  w.remove_device(sw);
  const DeviceKey other = test::add_pc(w, "PC9");
  ASSERT_EQ(other.idx, sw.idx);  // the slot is reused
  EXPECT_EQ(send(pc, sw), (Names{"Laptop", ""}));
  EXPECT_EQ(send(other, pc), (Names{"PC9", "Laptop"}));
  const World copy = w;
  std::vector<Names> names;
  for (const TraceRecord& r : copy.trace.records) names.emplace_back(r.device_name, r.from_name);
  EXPECT_EQ(names, (std::vector<Names>{{"PC0", "S1"}, {"Laptop", "S1b"}, {"S1", "Laptop"}, {"Laptop", ""},
                                       {"PC9", "Laptop"}}));
  EXPECT_EQ(copy.trace, w.trace);
  // Names made apart are the same name.
  EXPECT_EQ(TraceName(std::string("Lap") + "top"), copy.trace.records[1].device_name);

  // Names past the length kept beside the pooled one, to and from a short one.
  const std::string long_a = "Distribution-Switch-Floor-3";
  const std::string long_b = "Distribution-Switch-Floor-4";
  const std::string limit(23, 'x');
  for (const std::string& name : {long_a, long_b, std::string("S"), long_a, limit, limit + "y", limit, std::string()}) {
    w.device(other).name = name;
    EXPECT_EQ(send(other, pc), (Names{name, "Laptop"})) << name;
  }
  EXPECT_TRUE(TraceName("").empty());
  EXPECT_EQ(TraceName(""), TraceName());
}

TEST(Trace, NotesGoToTheOpenRecordOrAreDropped) {
  World w = World::create();
  DeviceKey pc = test::add_pc(w, "PC0");
  w.note_in(2, "dropped at once");
  w.note_in_outcome(2, "also dropped");
  w.set_trace_outcome("nothing open");
  w.note_out(3, "kept for the next frame");
  EXPECT_EQ(w.pending_out_notes, (std::vector<TraceNote>{{3, "kept for the next frame"}}));

  w.trace_begin(pc, DeviceKey{9, 1}, share_frame(test::test_frame()));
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

// Drop texts reuse the room of earlier ones: each record still ends with its
// own outcome, and a record that was not dropped never shows an older text.
TEST(Trace, DropTextsStayWithTheirRecordAcrossReuse) {
  World w = World::create();
  const DeviceKey pc = test::add_pc(w, "PC0");
  w.settings.trace_cap = 2;
  auto send = [&](int i) {
    w.trace_begin(pc, pc, share_frame(test::test_frame()));
    if (i % 3 == 0) {
      w.note_in_outcome_joined(2, {"reason ", std::to_string(i), std::string(static_cast<std::size_t>(i) * 7, '!')});
    } else if (i % 3 == 1) {
      w.set_trace_outcome("short " + std::to_string(i));
    }
    w.trace_flush();
  };
  auto outcomes = [&] {
    std::vector<std::string> out;
    for (const TraceRecord& r : w.trace.records) out.push_back(trace_outcome_text(r.outcome));
    return out;
  };
  for (int i = 0; i < 9; ++i) {
    send(i);
    const TraceRecord& r = w.trace.records.back();
    if (i % 3 == 0) {
      const std::string reason = "reason " + std::to_string(i) + std::string(static_cast<std::size_t>(i) * 7, '!');
      EXPECT_EQ(r.outcome, TraceOutcome{outcome::Dropped{reason}}) << i;
      EXPECT_EQ(r.in_notes, (std::vector<TraceNote>{{2, reason}})) << i;
    } else if (i % 3 == 1) {
      EXPECT_EQ(r.outcome, TraceOutcome{outcome::Dropped{"short " + std::to_string(i)}}) << i;
    } else {
      EXPECT_EQ(r.outcome, TraceOutcome{outcome::Processed{}}) << i;
    }
  }
  EXPECT_EQ(outcomes(), (std::vector<std::string>{"The device dropped the PDU: short 7",
                                                  "The PDU was processed by this device."}));
}

// Notes kept in the record and notes that outgrow it read back the same,
// through copies, moves and reuse after clearing.
TEST(Trace, NotesReadBackWhereverTheirTextIsKept) {
  const auto long_text = [](int i) { return std::to_string(i) + std::string(static_cast<std::size_t>(i) * 29, 'x'); };
  struct Case {
    const char* name;
    int notes;
    bool joined;
  };
  const Case cases[] = {{"one short", 1, false}, {"a few", 3, true}, {"many spans", 12, false},
                        {"long texts", 5, true}, {"very long", 30, false}};
  TraceNotes reused;
  for (const Case& c : cases) {
    std::vector<std::string> want;
    TraceNotes notes;
    reused.clear();
    for (int i = 0; i < c.notes; ++i) {
      const std::string text = c.notes > 4 ? long_text(i) : "note " + std::to_string(i);
      want.push_back(text);
      if (c.joined) {
        const std::size_t cut = std::min<std::size_t>(2, text.size());
        notes.push_back_joined(static_cast<uint8_t>(i % 4 + 1), {text.substr(0, cut), text.substr(cut)});
      } else {
        notes.push_back(static_cast<uint8_t>(i % 4 + 1), text);
      }
      reused.push_back(static_cast<uint8_t>(i % 4 + 1), text);
    }
    std::vector<TraceNote> expected;
    for (std::size_t i = 0; i < want.size(); ++i) expected.push_back({static_cast<uint8_t>(i % 4 + 1), want[i]});
    EXPECT_EQ(notes, expected) << c.name;
    EXPECT_EQ(reused, expected) << c.name;
    const TraceNotes copied = notes;
    EXPECT_EQ(copied, expected) << c.name;
    TraceNotes moved = std::move(notes);
    EXPECT_EQ(moved, expected) << c.name;
    EXPECT_TRUE(notes.empty()) << c.name;  // NOLINT: a moved-from list is empty by design
    notes.push_back(1, "after");
    EXPECT_EQ(notes, (std::vector<TraceNote>{{1, "after"}})) << c.name;
    TraceNotes assigned;
    assigned.push_back(2, long_text(20));
    assigned = copied;
    EXPECT_EQ(assigned, expected) << c.name;
  }
}

// Notes whose text is the pool's read back beside notes with their own
// text, in order, inline and once the list outgrows its room, through
// copies, moves, appends, assignment and reuse after clearing.
TEST(Trace, PooledNotesReadBackBesideWrittenOnes) {
  for (int count : {3, 8, 9, 20}) {
    std::vector<std::string> want;
    std::vector<uint8_t> layers;
    TraceNotes notes;
    for (int i = 0; i < count; ++i) {
      if (i % 3 == 1) {
        want.push_back("written " + std::to_string(i) + std::string(static_cast<std::size_t>(i) * 5, '-'));
        layers.push_back(2);
        notes.push_back(2, want.back());
        continue;
      }
      const std::string port = "Fa0/" + std::to_string(i);
      const std::string* pooled = pooled_note_text(TracePhrase::PortSends, port);
      ASSERT_NE(pooled, nullptr);
      want.push_back("Port " + port + " sends the frame.");
      layers.push_back(1);
      notes.push_back_pooled(1, pooled);
    }
    std::vector<TraceNote> expected;
    for (std::size_t i = 0; i < want.size(); ++i) expected.push_back({layers[i], want[i]});
    EXPECT_EQ(notes, expected) << count;
    TraceNotes appended;
    appended.push_back(3, "first");
    appended.append(notes);
    std::vector<TraceNote> after_first{{3, "first"}};
    after_first.insert(after_first.end(), expected.begin(), expected.end());
    EXPECT_EQ(appended, after_first) << count;
    const TraceNotes copied = notes;
    EXPECT_EQ(copied, expected) << count;
    TraceNotes moved = std::move(notes);
    EXPECT_EQ(moved, expected) << count;
    TraceNotes assigned;
    assigned.push_back(2, std::string(300, 'w'));
    assigned = copied;
    EXPECT_EQ(assigned, expected) << count;
    moved.clear();
    moved.push_back_pooled(1, pooled_note_text(TracePhrase::PortReceives, "Gi0/1"));
    moved.push_back(2, "own");
    EXPECT_EQ(moved, (std::vector<TraceNote>{{1, "Port Gi0/1 receives the frame."}, {2, "own"}})) << count;
  }
}

// A text of the pool is kept once, stands in a drop text as its own
// characters would, and a text made from it leaves the pool's alone.
TEST(Trace, PooledTextsReadAsTheirCharacters) {
  const std::string text = "ARP request for 10.1.2.3 is not for this device; ignored.";
  const std::string* pooled = pooled_note_text(TracePhrase::ArpNotForThis, "10.1.2.3");
  ASSERT_NE(pooled, nullptr);
  EXPECT_EQ(*pooled, text);
  EXPECT_EQ(pooled_note_text(TracePhrase::ArpNotForThis, "10.1.2.3"), pooled);
  TraceText t;
  t.assign_pooled(pooled);
  EXPECT_EQ(t, text);
  EXPECT_EQ(t.size(), text.size());
  TraceText copy = t;
  TraceText moved = std::move(t);
  EXPECT_EQ(copy, text);
  EXPECT_EQ(moved, text);
  EXPECT_TRUE(t.empty());  // NOLINT: a moved-from text is empty by design
  copy.append("!");
  EXPECT_EQ(copy, text + "!");
  moved.assign(moved.view().substr(0, 3));
  EXPECT_EQ(moved, "ARP");
  EXPECT_EQ(*pooled, text);
  TraceRecord r;
  r.set_dropped(pooled);
  EXPECT_EQ(r.outcome, TraceOutcome{outcome::Dropped{text}});
  r.set_dropped("later");
  EXPECT_EQ(r.outcome, TraceOutcome{outcome::Dropped{"later"}});
  r.set_dropped(pooled);
  EXPECT_EQ(trace_outcome_text(r.outcome), "The device dropped the PDU: " + text);
}

// A slot gives the text of the key it is asked with, whatever it held
// before; a key too long to remember and a port past those remembered are
// found in the pool each time; a copy starts empty and finds the same texts.
TEST(Trace, PhraseSlotsGiveTheTextOfTheirKey) {
  TracePhrases phrases;
  int made = 0;
  const auto get = [&](std::size_t slot, const std::string& name) {
    return phrases.get(TracePhrase::PortReceives, slot, name, [&] {
      made += 1;
      return std::string_view(name);
    });
  };
  const std::size_t slot = TracePhrases::port_slot(3, 1);
  const std::string* first = get(slot, "Fa0/1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, "Port Fa0/1 receives the frame.");
  EXPECT_EQ(get(slot, "Fa0/1"), first);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(*get(slot, "Gi0/1"), "Port Gi0/1 receives the frame.");
  EXPECT_EQ(*get(slot, "Fa0/1"), "Port Fa0/1 receives the frame.");
  EXPECT_EQ(made, 3);
  const std::string long_name = "GigabitEthernet0/1/0/2/3/4/5";
  EXPECT_EQ(*get(slot, long_name), "Port " + long_name + " receives the frame.");
  EXPECT_EQ(*get(slot, long_name), "Port " + long_name + " receives the frame.");
  EXPECT_EQ(made, 5);
  EXPECT_EQ(TracePhrases::port_slot(3, 70), TracePhrases::kNoSlot);
  EXPECT_EQ(*get(TracePhrases::kNoSlot, "Fa0/70"), "Port Fa0/70 receives the frame.");
  TracePhrases copy = phrases;
  EXPECT_EQ(copy.get(TracePhrase::PortReceives, slot, "Fa0/1", [] { return std::string_view("Fa0/1"); }), first);
}

// The notes a frame gets at each port name the port as it is when the frame
// passes: a port rebuilt by an adapter change names its new self, and a
// copied world names its ports alike.
TEST(Trace, PortNotesNameTheirPortAsItIsNow) {
  World w = World::create();
  w.settings.fast_stp = true;
  const DeviceKey pc = *w.add_device("pc", 0, 0);
  const DeviceKey sw = *w.add_device("switch-24", 0, 0);
  for (DeviceKey d : {pc, sw}) w.device(d).phys_pos = Point{10, 10};
  const auto cable = [&] {
    const std::size_t adapter = *w.device(pc).first_network_port();
    ASSERT_TRUE(std::holds_alternative<LinkKey>(w.connect({pc, adapter}, {sw, 0}, *w.auto_cable({pc, adapter}, {sw, 0}))));
    w.advance(10'000'000);
  };
  cable();
  const auto broadcast = [&](World& in) {
    const uint64_t first = in.trace.next_seq;
    const std::size_t adapter = *in.device(pc).first_network_port();
    Frame f;
    f.dst = MacAddr{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
    f.src = in.device(pc).ports[adapter].mac;
    f.payload = ArpPacket{};
    in.transmit(pc, adapter, f);
    in.advance(1'000'000);
    std::vector<std::string> notes;
    for (auto it = in.trace.first_from(first); it != in.trace.records.end(); ++it) {
      // The broadcast's own records, not the switch's BPDUs; the ports' notes.
      if (it->kind != PduKind::Arp) continue;
      const auto keep = [&](const char* side, TraceNote n) {
        if (n.text.starts_with("Port ")) notes.push_back(it->device_name.str() + side + std::string(n.text));
      };
      for (TraceNote n : it->in_notes) keep(" in: ", n);
      for (TraceNote n : it->out_notes) keep(" out: ", n);
    }
    return notes;
  };
  const std::string p = w.device(pc).name;
  const std::string s = w.device(sw).name;
  const std::vector<std::string> fast = {p + " out: Port Fa0 sends the frame.", s + " in: Port Fa0/1 receives the frame."};
  EXPECT_EQ(broadcast(w), fast);
  EXPECT_EQ(broadcast(w), fast);
  World copy = w;
  EXPECT_EQ(broadcast(copy), fast);

  w.set_power(pc, false);
  ASSERT_TRUE(w.set_module(pc, 0, "host-ge").ok());
  w.set_power(pc, true);
  if (!w.device(pc).ports[*w.device(pc).first_network_port()].link) cable();
  const std::vector<std::string> gigabit = {p + " out: Port Gi0 sends the frame.", fast[1]};
  EXPECT_EQ(broadcast(w), gigabit);
  EXPECT_EQ(broadcast(copy), fast);
}

// Once the pool holds the most note texts it takes, a new note is written
// out in its record and reads as a pooled one would; the texts already
// pooled are still found.
TEST(Trace, NotesPastThePoolsBoundAreWrittenOut) {
  World w = World::create();
  const DeviceKey pc = test::add_pc(w, "PC0");
  const std::string* kept = pooled_note_text(TracePhrase::ArpNotForThis, "192.0.2.1");
  ASSERT_NE(kept, nullptr);
  uint32_t address = Ipv4Addr::from_octets(10, 0, 0, 0).value;
  std::size_t added = 0;
  while (pooled_note_text(TracePhrase::ArpNotForThis, Ipv4Addr{++address}.to_text())) {
    ASSERT_LE(++added, kMostPooledNotes);
  }
  EXPECT_EQ(pooled_note_text(TracePhrase::ArpNotForThis, "192.0.2.1"), kept);
  w.trace_begin(pc, pc, share_frame(test::test_frame()));
  const std::string piece = Ipv4Addr{address + 1}.to_text();
  w.note_in_outcome_phrase(2, TracePhrase::ArpNotForThis, 7, "key", [&] { return std::string_view(piece); });
  w.trace_flush();
  const std::string text = "ARP request for " + piece + " is not for this device; ignored.";
  const TraceRecord& r = w.trace.records.back();
  EXPECT_EQ(r.in_notes, (std::vector<TraceNote>{{2, text}}));
  EXPECT_EQ(r.outcome, TraceOutcome{outcome::Dropped{text}});
}

TEST(Trace, TextsKeepTheirCharactersShortOrLong) {
  const std::string long_one(300, 'y');
  TraceText t("short");
  EXPECT_EQ(t, "short");
  t.assign(long_one);
  EXPECT_EQ(t, long_one);
  t.append("!");
  EXPECT_EQ(t, long_one + "!");
  TraceText copy = t;
  TraceText moved = std::move(t);
  EXPECT_EQ(copy, long_one + "!");
  EXPECT_EQ(moved, long_one + "!");
  EXPECT_TRUE(t.empty());  // NOLINT: a moved-from text is empty by design
  moved.clear();
  moved.assign("again short");
  moved.append(std::string(100, 'z'));
  EXPECT_EQ(moved, "again short" + std::string(100, 'z'));
  // A part of itself.
  moved.assign(moved.view().substr(6, 5));
  EXPECT_EQ(moved, "short");
  TraceText back(std::string(60, 'a'));
  back.assign(back.view().substr(10));
  EXPECT_EQ(back, std::string(50, 'a'));
}

// The inline move and compare of short texts, at every length around their
// block sizes: every byte is moved once, none past the end is touched, and a
// text moved within itself, back or ahead, arrives whole.
TEST(Trace, ShortTextsMoveAndCompareEveryByte) {
  std::string from;
  for (int i = 0; i < 80; ++i) from.push_back(static_cast<char>('!' + i));
  for (std::size_t n = 0; n <= from.size(); ++n) {
    std::string to(n + 2, '#');
    small_text::move(to.data() + 1, from.data(), n);
    EXPECT_EQ(to, "#" + from.substr(0, n) + "#") << n;
    for (const std::size_t shift : {1u, 7u}) {
      std::string ahead = "#" + from.substr(0, n) + std::string(shift, '#') + "#";
      small_text::move(ahead.data() + 1 + shift, ahead.data() + 1, n);
      EXPECT_EQ(ahead.substr(1 + shift), from.substr(0, n) + "#") << n << " ahead by " << shift;
      std::string back = "#" + std::string(shift, '#') + from.substr(0, n) + "#";
      small_text::move(back.data() + 1, back.data() + 1 + shift, n);
      EXPECT_EQ(back.substr(0, 1 + n), "#" + from.substr(0, n)) << n << " back by " << shift;
      EXPECT_EQ(back.back(), '#') << n;
    }
    EXPECT_TRUE(small_text::equal(to.data() + 1, from.data(), n)) << n;
    for (std::size_t at = 0; at < n; ++at) {
      std::string other = from.substr(0, n);
      other[at] = '~';
      EXPECT_FALSE(small_text::equal(other.data(), from.data(), n)) << n << " at " << at;
    }
  }
}

// The records from a number on, across a wrapped ring and a step back.
TEST(Trace, FirstFromFindsTheNumberInAWrappedRing) {
  TraceRing ring;
  for (int i = 0; i < 7; ++i) ring.push(TraceRecord{}, 4);
  const auto seq_at = [&](uint64_t from) {
    const auto it = ring.first_from(from);
    return it == ring.records.end() ? uint64_t{99} : it->seq;
  };
  const std::pair<uint64_t, uint64_t> cases[] = {{0, 3}, {3, 3}, {5, 5}, {6, 6}, {7, 99}, {50, 99}};
  for (const auto& [from, seq] : cases) EXPECT_EQ(seq_at(from), seq) << from;
  ring.trim_from(5);
  EXPECT_EQ(seq_at(4), 4u);
  EXPECT_EQ(seq_at(5), 99u);
  ring.push(TraceRecord{}, 4);
  EXPECT_EQ(seq_at(5), 5u);
  EXPECT_EQ(ring.first_from(0), ring.records.begin());
}

TEST(Trace, OutcomeTexts) {
  EXPECT_EQ(trace_outcome_text(outcome::Created{}), "The device created this PDU and sent it.");
  EXPECT_EQ(trace_outcome_text(outcome::Forwarded{}), "The device forwarded the PDU.");
  EXPECT_EQ(trace_outcome_text(outcome::Processed{}), "The PDU was processed by this device.");
}

}  // namespace
}  // namespace qmx
