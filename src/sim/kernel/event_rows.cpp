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
  const uint64_t skip = first_seq > oldest ? first_seq - oldest : 0;
  if (skip >= ring.records.size()) return;
  const bool everything = filters.all();
  for (std::size_t i = static_cast<std::size_t>(skip); i < ring.records.size(); ++i)
    if (everything || kind_in(filters, ring.records[i].kind)) out.push_back(i);
}

std::string event_time_text(uint64_t time_us) {
  // Rounded to the nearest millisecond, as printf("%.3f") of the seconds
  // would, without the detour through a double.
  const uint64_t ms = time_us / 1'000 + (time_us % 1'000 >= 500 ? 1 : 0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%" PRIu64 ".%03" PRIu64, ms / 1'000, ms % 1'000);
  return buf;
}

std::string last_device_text(const TraceRecord& record) {
  return record.from_name.empty() ? std::string("\u2014") : record.from_name;
}

const TraceRecord* find_trace_record(const TraceRing& ring, uint64_t seq) {
  if (ring.records.empty()) return nullptr;
  const uint64_t oldest = ring.records.front().seq;
  if (seq < oldest || seq - oldest >= ring.records.size()) return nullptr;
  return &ring.records[static_cast<std::size_t>(seq - oldest)];
}

}  // namespace qmx
