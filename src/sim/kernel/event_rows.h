// The simulation panel's event list as data: which trace records it lists
// (from a starting number on, of the kinds its filters let through) and how
// it words their times. The panel lays out only the rows in view, so the
// list is kept as positions in the ring, not as copies.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "pdu/frame.h"
#include "sim/kernel/trace.h"

namespace qmx {

using PduKindSet = std::bitset<kPduKindCount>;

inline PduKindSet all_pdu_kinds() { return PduKindSet().set(); }
inline bool kind_in(const PduKindSet& set, PduKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return i < set.size() && set.test(i);
}

// Positions in `ring.records`, oldest first, of the records numbered
// `first_seq` or later whose kind is in `filters`. `out` is reused.
void collect_event_positions(const TraceRing& ring, uint64_t first_seq, const PduKindSet& filters,
                             std::vector<std::size_t>& out);

// What the event list learnt of the ring in earlier frames: the numbers of
// the listed records up to `scanned_to`, under these filters. Each frame
// then looks only at the records added since; a change of filters or
// starting number, or a ring that is not the one it read, starts over.
struct EventRowCache {
  bool valid = false;
  uint64_t first_seq = 0;
  PduKindSet filters;
  uint64_t scanned_to = 0;
  uint64_t last_time = 0;  // time of record scanned_to - 1, to know the ring again
  std::deque<uint64_t> seqs;
};
// The same positions, kept up to date through the cache.
void collect_event_positions(const TraceRing& ring, uint64_t first_seq, const PduKindSet& filters,
                             EventRowCache& cache, std::vector<std::size_t>& out);

// Seconds with exactly three decimals, rounded: 1500000 -> "1.500", 999 -> "0.001".
std::string event_time_text(uint64_t time_us);
// The Last Device cell: the name, or an em dash when there is none.
std::string last_device_text(const TraceRecord& record);

// The record numbered `seq`, when the ring still holds it.
const TraceRecord* find_trace_record(const TraceRing& ring, uint64_t seq);

}  // namespace qmx
