#include "sim/kernel/trace.h"

#include <utility>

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

void TraceRing::push(TraceRecord record, uint64_t cap) {
  record.seq = next_seq;
  next_seq += 1;
  records.push_back(std::move(record));
  while (records.size() > cap) records.pop_front();
}

void TraceRing::trim_from(uint64_t seq) {
  while (!records.empty() && records.back().seq >= seq) records.pop_back();
  next_seq = seq;
}

void World::trace_begin(DeviceKey dev, DeviceKey from, const Frame& frame) {
  TraceRecord r;
  r.time = clock;
  r.device = dev;
  if (const Device* d = devices.get(dev)) r.device_name = d->name;
  r.from = from;
  if (const Device* f = devices.get(from)) r.from_name = f->name;
  r.kind = frame.pdu_kind();
  r.summary = frame.summary();
  r.frame = frame;
  r.outcome = outcome::Processed{};
  current_record = std::move(r);
}

void World::trace_flush() {
  if (!current_record) return;
  TraceRecord r = std::move(*current_record);
  current_record.reset();
  trace.push(std::move(r), settings.trace_cap);
}

void World::note_in(uint8_t layer, std::string_view text) { note_in_owned(layer, std::string(text)); }

void World::note_in_owned(uint8_t layer, std::string text) {
  if (!current_record) return;
  current_record->in_notes.push_back(TraceNote{layer, std::move(text)});
}

void World::note_in_outcome(uint8_t layer, std::string_view text) {
  note_in_outcome_owned(layer, std::string(text));
}

void World::note_in_outcome_owned(uint8_t layer, std::string text) {
  if (!current_record) return;
  current_record->outcome = outcome::Dropped{text};
  current_record->in_notes.push_back(TraceNote{layer, std::move(text)});
}

void World::note_out(uint8_t layer, std::string_view text) { note_out_owned(layer, std::string(text)); }

void World::note_out_owned(uint8_t layer, std::string text) {
  if (current_record) {
    current_record->out_notes.push_back(TraceNote{layer, std::move(text)});
  } else {
    pending_out_notes.push_back(TraceNote{layer, std::move(text)});
  }
}

void World::set_trace_outcome(std::string_view text) {
  if (!current_record) return;
  current_record->outcome = outcome::Dropped{std::string(text)};
}

}  // namespace qmx
