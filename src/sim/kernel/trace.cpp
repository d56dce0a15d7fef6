#include "sim/kernel/trace.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "sim/kernel/trace_joined.h"
#include "sim/kernel/world.h"

namespace qmx {

std::string trace_outcome_text(const TraceOutcome& outcome) {
  switch (outcome.index()) {
    case 0:
      return "The device created this PDU and sent it.";
    case 1:
      return "The device forwarded the PDU.";
    case 2:
      return "The PDU was processed by this device.";
    default:
      return "The device dropped the PDU: " + std::get<outcome::Dropped>(outcome).text;
  }
}

namespace {

// The room of drop texts given up by reused records, for the next records
// dropped: most records of a flood end in a drop, and their texts then cost
// no allocation. The records a ring drops and the ones it takes in differ in
// kind from moment to moment (a burst of hosts' drops may replace switches'
// records), so rooms are kept for a while, up to a bound. Only room is kept
// here, never a text a record shows, so the worlds of one thread may share it.
constexpr std::size_t kDropRooms = 4096;
thread_local std::vector<std::string> spare_drop_rooms;

void keep_drop_room(std::string& text) {
  if (text.capacity() <= std::string().capacity()) return;
  if (spare_drop_rooms.capacity() < kDropRooms) spare_drop_rooms.reserve(kDropRooms);
  if (spare_drop_rooms.size() < kDropRooms) spare_drop_rooms.push_back(std::move(text));
}

void set_dropped(TraceRecord& record, std::string_view text) {
  if (auto* dropped = std::get_if<outcome::Dropped>(&record.outcome)) {
    dropped->text.assign(text);
    return;
  }
  std::string room;
  if (!spare_drop_rooms.empty()) {
    room = std::move(spare_drop_rooms.back());
    spare_drop_rooms.pop_back();
  }
  room.assign(text);
  record.outcome.emplace<outcome::Dropped>(outcome::Dropped{std::move(room)});
}

}  // namespace

// --- Notes ---

void TraceNotes::push_back(uint8_t layer, std::string_view text) {
  spans_.push_back(Span{static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(text.size()), layer});
  text_.append(text);
}

void TraceNotes::push_back_joined(uint8_t layer, std::initializer_list<std::string_view> parts) {
  const std::size_t begin = text_.size();
  for (std::string_view p : parts) text_.append(p);
  spans_.push_back(Span{static_cast<uint32_t>(begin), static_cast<uint32_t>(text_.size() - begin), layer});
}

void TraceNotes::append(const TraceNotes& other) {
  for (TraceNote n : other) push_back(n.layer, n.text);
}

bool operator==(const TraceNotes& a, const TraceNotes& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const TraceNotes& a, const std::vector<TraceNote>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// --- The ring ---

void TraceRecords::push_back(TraceRecord&& record, std::size_t cap, TraceRecord& spare) {
  cap = std::max<std::size_t>(cap, 1);
  if (size_ >= cap && size_ == slots_.size()) {
    // The ring is full: the oldest record's room goes to `spare` and the new
    // record takes its slot.
    TraceRecord& oldest = slots_[head_];
    spare = std::move(oldest);
    oldest = std::move(record);
    head_ = (head_ + 1) % slots_.size();
    return;
  }
  while (size_ >= cap) pop_front_into(spare);
  if (size_ < slots_.size()) {
    // The slot past the newest holds the room of a record dropped earlier.
    TraceRecord& free_slot = slots_[slot(size_)];
    spare = std::move(free_slot);
    free_slot = std::move(record);
  } else {
    if (head_ != 0) {
      std::rotate(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(head_), slots_.end());
      head_ = 0;
    }
    slots_.push_back(std::move(record));
  }
  size_ += 1;
}

void TraceRecords::pop_front_into(TraceRecord& spare) {
  spare = std::move(slots_[head_]);
  head_ = (head_ + 1) % slots_.size();
  size_ -= 1;
}

void TraceRecords::pop_back() { size_ -= 1; }

void TraceRecords::clear() {
  slots_.clear();
  head_ = 0;
  size_ = 0;
}

bool operator==(const TraceRecords& a, const TraceRecords& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

void TraceRing::push(TraceRecord&& record, uint64_t cap) {
  record.seq = next_seq;
  next_seq += 1;
  if (cap == 0) {
    spare = std::move(record);
    return;
  }
  const auto kept = static_cast<std::size_t>(std::min<uint64_t>(cap, SIZE_MAX));
  records.push_back(std::move(record), kept, spare);
}

TraceRecord& TraceRing::fresh(std::optional<TraceRecord>& slot) {
  TraceRecord& r = slot.emplace(std::move(spare));
  r.seq = 0;
  r.time = 0;
  r.device = DeviceKey{};
  r.device_name.clear();
  r.from.reset();
  r.from_name.clear();
  r.kind = PduKind::Arp;
  r.in_notes.clear();
  r.out_notes.clear();
  if (auto* dropped = std::get_if<outcome::Dropped>(&r.outcome)) keep_drop_room(dropped->text);
  r.outcome = outcome::Processed{};
  return r;
}

void TraceRing::trim_from(uint64_t seq) {
  while (!records.empty() && records.back().seq >= seq) records.pop_back();
  next_seq = seq;
}

TraceRecords::iterator TraceRing::first_from(uint64_t seq) const {
  if (records.empty() || seq <= records.front().seq) return records.begin();
  if (seq > records.back().seq) return records.end();
  // Records are numbered one by one, so a number finds its place directly;
  // the search stays for a ring whose numbers were set by hand.
  const uint64_t i = seq - records.front().seq;
  if (i < records.size() && records[static_cast<std::size_t>(i)].seq == seq)
    return records.begin() + static_cast<std::ptrdiff_t>(i);
  return std::partition_point(records.begin(), records.end(), [&](const TraceRecord& r) { return r.seq < seq; });
}

void World::trace_begin(DeviceKey dev, DeviceKey from, const Frame& frame) {
  if (settings.trace_cap == 0) {
    // No trace at all: the arrival is still numbered, nothing is written.
    trace.next_seq += 1;
    trace.arrival_open = true;
    return;
  }
  TraceRecord& r = trace.fresh(current_record);
  r.time = clock;
  r.device = dev;
  if (const Device* d = devices.get(dev)) r.device_name = d->name;
  r.from = from;
  if (const Device* f = devices.get(from)) r.from_name = f->name;
  r.kind = frame.pdu_kind();
  r.frame = frame;
}

void World::trace_flush() {
  trace.arrival_open = false;
  if (!current_record) return;
  trace.push(std::move(*current_record), settings.trace_cap);
  current_record.reset();
}

void World::note_in(uint8_t layer, std::string_view text) {
  if (current_record) current_record->in_notes.push_back(layer, text);
}

void World::note_in_owned(uint8_t layer, std::string text) { note_in(layer, text); }

void World::note_in_joined(uint8_t layer, std::initializer_list<std::string_view> parts) {
  if (current_record) current_record->in_notes.push_back_joined(layer, parts);
}

void World::note_out_joined(uint8_t layer, std::initializer_list<std::string_view> parts) {
  if (current_record) {
    current_record->out_notes.push_back_joined(layer, parts);
  } else {
    pending_out_notes.push_back_joined(layer, parts);
  }
}

void World::note_in_outcome(uint8_t layer, std::string_view text) {
  if (!current_record) return;
  current_record->in_notes.push_back(layer, text);
  set_dropped(*current_record, current_record->in_notes.back().text);
}

void note_in_outcome_joined(World& world, uint8_t layer, std::initializer_list<std::string_view> parts) {
  if (!world.current_record) return;
  TraceRecord& r = *world.current_record;
  r.in_notes.push_back_joined(layer, parts);
  set_dropped(r, r.in_notes.back().text);
}

void World::note_in_outcome_owned(uint8_t layer, std::string text) { note_in_outcome(layer, text); }

void World::note_out(uint8_t layer, std::string_view text) {
  if (current_record) {
    current_record->out_notes.push_back(layer, text);
  } else {
    pending_out_notes.push_back(layer, text);
  }
}

void World::note_out_owned(uint8_t layer, std::string text) { note_out(layer, text); }

void World::set_trace_outcome(std::string_view text) {
  if (!current_record) return;
  set_dropped(*current_record, text);
}

}  // namespace qmx
