/*
 * Lists trace records as positions in the ring and words their cells. Everything rests on the ring
 * numbering its records without gaps, so a record's position is its number less that of the oldest
 * record. The cached overload remembers numbers rather than positions, because numbers still hold
 * when old records drop off the front, and turns them into positions at the end of each call.
 */
#include "sim/kernel/event_rows.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace qmx {

void collect_event_positions(const TraceRing& ring, uint64_t first_seq, const PduKindSet& filters,
                             std::vector<std::size_t>& out) {
  out.clear();
  if (ring.records.empty() || filters.none()) return;
  const uint64_t oldest = ring.records.front().seq;
  // The test keeps the unsigned subtraction from wrapping: with the oldest record 100, a start of
  // 130 skips 30, while a start of 0 skips none.
  const uint64_t skip = first_seq > oldest ? first_seq - oldest : 0;
  if (skip >= ring.records.size()) return;
  const std::size_t n = ring.records.size();
  const bool everything = filters.all();
  for (std::size_t i = static_cast<std::size_t>(skip); i < n; ++i)
    if (everything || kind_in(filters, ring.records[i].kind)) out.push_back(i);
}

void collect_event_positions(const TraceRing& ring, uint64_t first_seq, const PduKindSet& filters,
                             EventRowCache& cache, std::vector<std::size_t>& out) {
  out.clear();
  if (ring.records.empty() || filters.none()) {
    cache = EventRowCache{};
    return;
  }
  // Every kind listed: the positions follow from the numbers alone.
  if (filters.all()) {
    cache = EventRowCache{};
    collect_event_positions(ring, first_seq, filters, out);
    return;
  }
  const uint64_t oldest = ring.records.front().seq;
  const uint64_t start = std::max(first_seq, oldest);
  // A Back removes the newest records: what the cache knows of them goes.
  while (!cache.seqs.empty() && cache.seqs.back() >= ring.next_seq) cache.seqs.pop_back();
  const TraceRecord* last = cache.scanned_to > start ? find_trace_record(ring, cache.scanned_to - 1) : nullptr;
  // The cache is kept only if its scan ended inside the range the ring now covers. Matching
  // numbers are not enough, as a rewound ring can hand out the same numbers again, so the time of
  // the last scanned record must match too. When nothing past the start was scanned there is no
  // such record to compare.
  const bool usable = cache.valid && cache.first_seq == first_seq && cache.filters == filters &&
                      cache.scanned_to <= ring.next_seq && cache.scanned_to >= start &&
                      (cache.scanned_to == start || (last != nullptr && last->time == cache.last_time));
  if (!usable) {
    cache = EventRowCache{};
    cache.valid = true;
    cache.first_seq = first_seq;
    cache.filters = filters;
    cache.scanned_to = start;
  }
  // Records the ring has dropped are no longer listed.
  while (!cache.seqs.empty() && cache.seqs.front() < start) cache.seqs.pop_front();
  for (uint64_t seq = cache.scanned_to; seq < ring.next_seq; ++seq) {
    const TraceRecord& r = ring.records[static_cast<std::size_t>(seq - oldest)];
    if (kind_in(filters, r.kind)) cache.seqs.push_back(seq);
  }
  if (ring.next_seq > cache.scanned_to) {
    cache.scanned_to = ring.next_seq;
    cache.last_time = ring.records.back().time;
  }
  out.reserve(cache.seqs.size());
  for (uint64_t seq : cache.seqs) out.push_back(static_cast<std::size_t>(seq - oldest));
}

// Rounding comes before the split into seconds so that a carry reaches them: 1999500 gives 2000 ms
// and "2.000".
std::string event_time_text(uint64_t time_us) {
  // Rounded to the nearest millisecond, as printf("%.3f") of the seconds
  // would, without the detour through a double.
  const uint64_t ms = time_us / 1'000 + (time_us % 1'000 >= 500 ? 1 : 0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%" PRIu64 ".%03" PRIu64, ms / 1'000, ms % 1'000);
  return buf;
}

std::string last_device_text(const TraceRecord& record) {
  return record.from_name.empty() ? std::string("\u2014") : record.from_name.str();
}

const TraceRecord* find_trace_record(const TraceRing& ring, uint64_t seq) {
  if (ring.records.empty()) return nullptr;
  const uint64_t oldest = ring.records.front().seq;
  // The first test must come first, since a smaller number would wrap in the subtraction.
  if (seq < oldest || seq - oldest >= ring.records.size()) return nullptr;
  return &ring.records[static_cast<std::size_t>(seq - oldest)];
}

}  // namespace qmx
