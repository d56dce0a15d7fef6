// The trace: what happened to every frame, layer by layer, as the simulation
// panel shows it. A record is opened when a frame arrives at a device (or
// made at once when a frame starts at a device) and closed into a ring that
// keeps the newest `trace_cap` records.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "pdu/frame.h"
#include "sim/kernel/keys.h"

namespace qmx {

// One explanation line and the OSI layer it speaks of (1, 2, 3, 4 or 7).
struct TraceNote {
  uint8_t layer = 1;
  std::string text;
  friend bool operator==(const TraceNote&, const TraceNote&) = default;
};

namespace outcome {
struct Created {
  friend bool operator==(const Created&, const Created&) = default;
};
struct Forwarded {
  friend bool operator==(const Forwarded&, const Forwarded&) = default;
};
struct Processed {
  friend bool operator==(const Processed&, const Processed&) = default;
};
struct Dropped {
  std::string text;
  friend bool operator==(const Dropped&, const Dropped&) = default;
};
}  // namespace outcome

using TraceOutcome = std::variant<outcome::Created, outcome::Forwarded, outcome::Processed, outcome::Dropped>;
inline constexpr std::array<std::string_view, 4> kTraceOutcomeNames{"Created", "Forwarded", "Processed",
                                                                    "Dropped"};
constexpr const auto& variant_names(const TraceOutcome&) { return kTraceOutcomeNames; }

// How the simulation panel words an outcome.
std::string trace_outcome_text(const TraceOutcome& outcome);

struct TraceRecord {
  uint64_t seq = 0;
  uint64_t time = 0;
  DeviceKey device;
  std::string device_name;
  std::optional<DeviceKey> from;
  std::string from_name;
  PduKind kind = PduKind::Arp;
  std::string summary;
  Frame frame;
  std::vector<TraceNote> in_notes;
  std::vector<TraceNote> out_notes;
  TraceOutcome outcome = outcome::Processed{};
  friend bool operator==(const TraceRecord&, const TraceRecord&) = default;
};

struct TraceRing {
  std::deque<TraceRecord> records;
  uint64_t next_seq = 0;

  // Numbers the record, appends it and drops the oldest beyond `cap`.
  void push(TraceRecord record, uint64_t cap);
  // For a step back: removes the records numbered `seq` or later and makes
  // `seq` the next number again.
  void trim_from(uint64_t seq);

  friend bool operator==(const TraceRing&, const TraceRing&) = default;
};

}  // namespace qmx
