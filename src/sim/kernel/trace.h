// The trace: what happened to every frame, layer by layer, as the simulation
// panel shows it. A record is opened when a frame arrives at a device (or
// made at once when a frame starts at a device) and closed into a ring that
// keeps the newest `trace_cap` records.
#pragma once

#include <array>
#include <cstdint>
#include <compare>
#include <initializer_list>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pdu/frame.h"
#include "sim/kernel/keys.h"

namespace qmx {

// One explanation line and the OSI layer it speaks of (1, 2, 3, 4 or 7). A
// note is a view into the notes of its record, valid while the record is.
struct TraceNote {
  uint8_t layer = 1;
  std::string_view text;
  friend bool operator==(const TraceNote&, const TraceNote&) = default;
};

// The notes of one side of a record. Their texts sit end to end in one
// buffer, so a note costs no allocation of its own, and a record reused from
// the ring keeps the room its notes had.
class TraceNotes {
 public:
  class iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TraceNote;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TraceNote;

    iterator() = default;
    iterator(const TraceNotes* notes, std::size_t i) : notes_(notes), i_(i) {}
    TraceNote operator*() const { return (*notes_)[i_]; }
    TraceNote operator[](difference_type n) const { return (*notes_)[i_ + static_cast<std::size_t>(n)]; }
    iterator& operator++() { ++i_; return *this; }
    iterator operator++(int) { iterator t = *this; ++i_; return t; }
    iterator& operator--() { --i_; return *this; }
    iterator operator--(int) { iterator t = *this; --i_; return t; }
    iterator& operator+=(difference_type n) { i_ += static_cast<std::size_t>(n); return *this; }
    iterator& operator-=(difference_type n) { i_ -= static_cast<std::size_t>(n); return *this; }
    friend iterator operator+(iterator it, difference_type n) { return it += n; }
    friend iterator operator+(difference_type n, iterator it) { return it += n; }
    friend iterator operator-(iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const iterator& a, const iterator& b) {
      return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.i_ == b.i_; }
    friend auto operator<=>(const iterator& a, const iterator& b) { return a.i_ <=> b.i_; }

   private:
    const TraceNotes* notes_ = nullptr;
    std::size_t i_ = 0;
  };

  void push_back(uint8_t layer, std::string_view text);
  void push_back(const TraceNote& note) { push_back(note.layer, note.text); }
  // A note made of pieces, joined straight into the buffer.
  void push_back_joined(uint8_t layer, std::initializer_list<std::string_view> parts);
  // Appends every note of `other`, in order.
  void append(const TraceNotes& other);
  // Forgets the notes and keeps the room.
  void clear() {
    text_.clear();
    spans_.clear();
  }

  std::size_t size() const { return spans_.size(); }
  bool empty() const { return spans_.empty(); }
  TraceNote operator[](std::size_t i) const {
    const Span& s = spans_[i];
    return TraceNote{s.layer, std::string_view(text_).substr(s.begin, s.size)};
  }
  TraceNote front() const { return (*this)[0]; }
  TraceNote back() const { return (*this)[spans_.size() - 1]; }
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, spans_.size()); }

  friend bool operator==(const TraceNotes& a, const TraceNotes& b);
  friend bool operator==(const TraceNotes& a, const std::vector<TraceNote>& b);

 private:
  struct Span {
    uint32_t begin = 0;
    uint32_t size = 0;
    uint8_t layer = 1;
  };
  std::string text_;
  std::vector<Span> spans_;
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
  Frame frame;
  TraceNotes in_notes;
  TraceNotes out_notes;
  TraceOutcome outcome = outcome::Processed{};

  // The one-line text of the event list, made from the frame when asked
  // rather than for every record.
  std::string summary() const { return frame.summary(); }
  friend bool operator==(const TraceRecord&, const TraceRecord&) = default;
};

// The records of the ring, oldest first. The slots are kept and reused once
// the ring is full, so a record in steady state allocates nothing: the one it
// replaces hands its strings and buffers on to the next record made.
class TraceRecords {
 public:
  class iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TraceRecord;
    using difference_type = std::ptrdiff_t;
    using pointer = const TraceRecord*;
    using reference = const TraceRecord&;

    iterator() = default;
    iterator(const TraceRecords* ring, std::size_t i) : ring_(ring), i_(i) {}
    const TraceRecord& operator*() const { return (*ring_)[i_]; }
    const TraceRecord* operator->() const { return &(*ring_)[i_]; }
    const TraceRecord& operator[](difference_type n) const { return (*ring_)[i_ + static_cast<std::size_t>(n)]; }
    iterator& operator++() { ++i_; return *this; }
    iterator operator++(int) { iterator t = *this; ++i_; return t; }
    iterator& operator--() { --i_; return *this; }
    iterator operator--(int) { iterator t = *this; --i_; return t; }
    iterator& operator+=(difference_type n) { i_ += static_cast<std::size_t>(n); return *this; }
    iterator& operator-=(difference_type n) { i_ -= static_cast<std::size_t>(n); return *this; }
    friend iterator operator+(iterator it, difference_type n) { return it += n; }
    friend iterator operator+(difference_type n, iterator it) { return it += n; }
    friend iterator operator-(iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const iterator& a, const iterator& b) {
      return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.i_ == b.i_; }
    friend auto operator<=>(const iterator& a, const iterator& b) { return a.i_ <=> b.i_; }

   private:
    const TraceRecords* ring_ = nullptr;
    std::size_t i_ = 0;
  };

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const TraceRecord& operator[](std::size_t i) const { return slots_[slot(i)]; }
  TraceRecord& operator[](std::size_t i) { return slots_[slot(i)]; }
  const TraceRecord& front() const { return (*this)[0]; }
  const TraceRecord& back() const { return (*this)[size_ - 1]; }
  TraceRecord& back() { return (*this)[size_ - 1]; }
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, size_); }

  // Appends `record`, keeping at most `cap` records (at least one). The
  // oldest records beyond the cap are moved into `spare`, the last one
  // dropped staying there so its room serves the next record.
  void push_back(TraceRecord&& record, std::size_t cap, TraceRecord& spare);
  void pop_back();
  void clear();

  friend bool operator==(const TraceRecords& a, const TraceRecords& b);

 private:
  std::size_t slot(std::size_t i) const { return (head_ + i) % slots_.size(); }
  void pop_front_into(TraceRecord& spare);

  std::vector<TraceRecord> slots_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

struct TraceRing {
  TraceRecords records;
  uint64_t next_seq = 0;
  // The room of the last record dropped, for the next one made; not part of
  // the trace's value.
  TraceRecord spare;
  // With no trace at all (a cap of 0): an arrival is being handled, so the
  // frames it sends are not numbered as frames a device started.
  bool arrival_open = false;

  // Numbers the record, appends it and drops the oldest beyond `cap`. A cap
  // of 0 keeps none.
  void push(TraceRecord&& record, uint64_t cap);
  // Makes `slot` an empty record that reuses the room of one dropped earlier.
  TraceRecord& fresh(std::optional<TraceRecord>& slot);
  // For a step back: removes the records numbered `seq` or later and makes
  // `seq` the next number again.
  void trim_from(uint64_t seq);
  // The position of the first record numbered `seq` or later.
  TraceRecords::iterator first_from(uint64_t seq) const;

  friend bool operator==(const TraceRing& a, const TraceRing& b) {
    return a.next_seq == b.next_seq && a.records == b.records;
  }
};

}  // namespace qmx
