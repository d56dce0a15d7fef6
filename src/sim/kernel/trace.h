// The trace: what happened to every frame, layer by layer, as the simulation
// panel shows it. A record is opened when a frame arrives at a device (or
// made at once when a frame starts at a device) and closed into a ring that
// keeps the newest `trace_cap` records.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <compare>
#include <initializer_list>
#include <cstddef>
#include <cstring>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pdu/frame.h"
#include "sim/kernel/keys.h"
#include "sim/kernel/shared_frame.h"

namespace qmx {

// Copying and comparing the few characters of a name or a note's piece with
// a handful of wide moves the compiler places inline: a call into the C
// library costs more than the copy for the short texts every record writes.
// Neither reads or writes a byte outside the `n` it is given.
namespace small_text {

// Both ends of a text are read before either is written, so `to` and
// `from` may overlap, as with memmove.
template <std::size_t N>
inline void move_ends(char* to, const char* from, std::size_t n) {
  char head[N];
  char tail[N];
  std::memcpy(head, from, N);
  std::memcpy(tail, from + n - N, N);
  std::memcpy(to, head, N);
  std::memcpy(to + n - N, tail, N);
}

[[gnu::always_inline]] inline void move(char* to, const char* from, std::size_t n) {
  if (n > 64) {
    std::memmove(to, from, n);
  } else if (n > 32) {
    move_ends<32>(to, from, n);
  } else if (n >= 16) {
    move_ends<16>(to, from, n);
  } else if (n >= 8) {
    move_ends<8>(to, from, n);
  } else if (n >= 4) {
    move_ends<4>(to, from, n);
  } else if (n != 0) {
    const char first = from[0];
    const char middle = from[n / 2];
    const char last = from[n - 1];
    to[0] = first;
    to[n / 2] = middle;
    to[n - 1] = last;
  }
}

template <std::size_t N>
inline bool same_block(const char* a, const char* b) {
  return std::memcmp(a, b, N) == 0;  // a fixed size compiles to loads
}

[[gnu::always_inline]] inline bool equal(const char* a, const char* b, std::size_t n) {
  if (n > 32) return std::memcmp(a, b, n) == 0;
  if (n >= 16) return same_block<16>(a, b) && same_block<16>(a + n - 16, b + n - 16);
  if (n >= 8) return same_block<8>(a, b) && same_block<8>(a + n - 8, b + n - 8);
  if (n >= 4) return same_block<4>(a, b) && same_block<4>(a + n - 4, b + n - 4);
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace small_text

// A device's name as a record keeps it. The characters of every name live
// once in a pool of names that only grows (a lab has a few hundred names,
// and a rename adds one), so a record holds where they are and copying a
// name is copying that place. The pool serves every world of the process.
class TraceName {
 public:
  TraceName() = default;
  TraceName(std::string_view name);  // NOLINT: a name stands for its characters
  TraceName(const std::string& name) : TraceName(std::string_view(name)) {}  // NOLINT
  TraceName(const char* name) : TraceName(std::string_view(name)) {}  // NOLINT

  const std::string& str() const { return *name_; }
  const char* c_str() const { return name_->c_str(); }
  std::string_view view() const { return *name_; }
  operator std::string_view() const { return *name_; }  // NOLINT
  operator const std::string&() const { return *name_; }  // NOLINT
  bool empty() const { return name_->empty(); }
  std::size_t size() const { return name_->size(); }
  void clear() { name_ = &kEmpty; }

  // Names in the pool are never repeated, so two places are the same name
  // exactly when they are one place.
  friend bool operator==(const TraceName& a, const TraceName& b) { return a.name_ == b.name_; }
  friend bool operator==(const TraceName& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const TraceName& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const TraceName& a, const char* b) { return a.view() == b; }

 private:
  friend class TraceNameCache;
  explicit TraceName(const std::string* pooled) : name_(pooled) {}
  static const std::string kEmpty;
  const std::string* name_ = &kEmpty;
};

std::ostream& operator<<(std::ostream& out, const TraceName& name);

// The pooled name of each device as it was last asked for, so that naming
// the device of a record is a comparison with its current name and no
// search of the pool. Runtime state: a copied world may keep the copy, as
// pooled names never change; it takes no part in comparing worlds.
class TraceNameCache {
 public:
  TraceName get(uint32_t slot, const std::string& name) {
    if (slot < names_.size()) {
      const Known& known = names_[slot];
      if (known.pooled && known.matches(name)) return TraceName(known.pooled);
    }
    return refresh(slot, name);
  }
  friend bool operator==(const TraceNameCache&, const TraceNameCache&) { return true; }

 private:
  // A short name is also kept here, so that the comparison reads this
  // entry and not the pooled text, which in a big lab is cold at every
  // frame.
  struct Known {
    const std::string* pooled = nullptr;
    uint8_t size = 0;  // of the kept text; kLong when the name is longer
    char text[23] = {};
    static constexpr uint8_t kLong = 0xff;
    bool matches(const std::string& name) const {
      if (name.size() > sizeof text) return size == kLong && *pooled == name;
      return size == name.size() && small_text::equal(text, name.data(), name.size());
    }
  };
  static_assert(sizeof(Known) == 32);
  TraceName refresh(uint32_t slot, const std::string& name);
  std::vector<Known> names_;
};

// The texts of the notes that nearly every frame gets ("Port Fa0/1 sends the
// frame."), each a fixed phrase around a short piece, kept once for the
// process in the pool of names: a record keeps where its note's text is and
// copies no characters. The pool only grows, so it takes at most
// `kMostPooledNotes` such texts (a lab that asks for the addresses of a whole
// large subnet would add one for each); past that a note is written out as
// any other is.
enum class TracePhrase : uint8_t { PortReceives, PortSends, FloodVlan, ArpNotForThis };
inline constexpr std::size_t kTracePhrases = 4;
inline constexpr std::size_t kMostPooledNotes = 1 << 16;

// What stands before and after a phrase's piece.
struct TracePhraseText {
  std::string_view before;
  std::string_view after;
};
inline constexpr std::array<TracePhraseText, kTracePhrases> kTracePhraseTexts{{
    {"Port ", " receives the frame."},
    {"Port ", " sends the frame."},
    {"Broadcast frame: flood out all ports in VLAN ", " except the incoming one."},
    {"ARP request for ", " is not for this device; ignored."},
}};

// The pooled text of `phrase` around `piece`; null once the pool holds
// `kMostPooledNotes` note texts and this one is not among them.
const std::string* pooled_note_text(TracePhrase phrase, std::string_view piece);

// The pooled text of each phrase as last made at a slot (a device's port, a
// VLAN, a hash of an address), with the key it was made for (the port's
// name, the VLAN's or the address's bytes), so that a note every frame gets
// costs a comparison of a few bytes, not a search of the pool. Runtime
// state: a copied world starts without it; it takes no part in comparing
// worlds.
class TracePhrases {
 public:
  TracePhrases() = default;
  TracePhrases(const TracePhrases&) {}
  TracePhrases& operator=(const TracePhrases&) {
    for (auto& blocks : blocks_) blocks.clear();
    return *this;
  }
  TracePhrases(TracePhrases&&) noexcept = default;
  TracePhrases& operator=(TracePhrases&&) noexcept = default;
  ~TracePhrases() = default;

  // The slot of a device's port; ports past the 64th are not remembered.
  static std::size_t port_slot(uint32_t device_slot, std::size_t port) {
    return port < 64 ? (std::size_t{device_slot} << 6 | port) : kNoSlot;
  }
  static constexpr std::size_t kNoSlot = ~std::size_t{0};

  // `piece()` makes the piece, asked for only when the slot does not hold
  // the text for `key`.
  template <typename Piece>
  const std::string* get(TracePhrase phrase, std::size_t slot, std::string_view key, Piece&& piece) {
    Known* known = find(phrase, slot);
    if (known && known->pooled && known->matches(key)) return known->pooled;
    const std::string* text = pooled_note_text(phrase, piece());
    if (known) known->keep(text, key);
    return text;
  }

  friend bool operator==(const TracePhrases&, const TracePhrases&) { return true; }

 private:
  struct Known {
    const std::string* pooled = nullptr;
    uint8_t size = 0;
    char key[23] = {};
    bool matches(std::string_view k) const { return size == k.size() && small_text::equal(key, k.data(), k.size()); }
    void keep(const std::string* text, std::string_view k) {
      // A longer key is not remembered: its text is found in the pool each time.
      if (k.size() > sizeof key) text = nullptr;
      pooled = text;
      if (!text) return;
      size = static_cast<uint8_t>(k.size());
      small_text::move(key, k.data(), k.size());
    }
  };
  static_assert(sizeof(Known) == 32);
  static constexpr std::size_t kBlock = 64;
  // Up to a million devices' ports.
  static constexpr std::size_t kMostBlocks = std::size_t{1} << 20;

  Known* find(TracePhrase phrase, std::size_t slot) {
    auto& blocks = blocks_[static_cast<std::size_t>(phrase)];
    const std::size_t b = slot / kBlock;
    if (b < blocks.size() && blocks[b]) return &blocks[b][slot % kBlock];
    return grow(blocks, slot);
  }
  Known* grow(std::vector<std::unique_ptr<Known[]>>& blocks, std::size_t slot);

  // By phrase, in blocks of slots made when first used: a lab's ports lie
  // in a few blocks of their devices.
  std::array<std::vector<std::unique_ptr<Known[]>>, kTracePhrases> blocks_;
};

// One explanation line and the OSI layer it speaks of (1, 2, 3, 4 or 7). A
// note is a view into the notes of its record, valid while the record is.
struct TraceNote {
  uint8_t layer = 1;
  std::string_view text;
  friend bool operator==(const TraceNote&, const TraceNote&) = default;
};

// A text that keeps up to `kInline` characters inside itself and only a
// longer one on the heap, so that a record's texts sit in the record. Room
// once taken on the heap is kept for the next longer text.
class TraceText {
 public:
  // With the place of a pooled text, the text keeps 96 bytes.
  static constexpr std::size_t kInline = 43;

  TraceText() = default;
  TraceText(std::string_view text) { assign(text); }  // NOLINT: a text stands for its characters
  TraceText(const std::string& text) : TraceText(std::string_view(text)) {}  // NOLINT
  TraceText(const char* text) : TraceText(std::string_view(text)) {}  // NOLINT
  TraceText(const TraceText& other) { copy(other); }
  TraceText(TraceText&& other) noexcept { take(other); }
  TraceText& operator=(const TraceText& other) {
    if (this != &other) copy(other);
    return *this;
  }
  TraceText& operator=(TraceText&& other) noexcept {
    if (this != &other) take(other);
    return *this;
  }
  ~TraceText() = default;

  void assign(std::string_view text);
  // Takes a text of the note pool (see pooled_note_text), which lives as
  // long as the process: its place is copied, not its characters.
  void assign_pooled(const std::string* text) {
    pooled_ = text;
    size_ = static_cast<uint32_t>(text->size());
  }
  void append(std::string_view text);
  void clear() {
    pooled_ = nullptr;
    size_ = 0;
    on_heap_ = false;
  }

  std::string_view view() const { return {data(), size_}; }
  operator std::string_view() const { return view(); }  // NOLINT
  operator std::string() const { return std::string(view()); }  // NOLINT
  std::string str() const { return std::string(view()); }
  const char* data() const { return pooled_ ? pooled_->data() : on_heap_ ? heap_->data() : inline_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  friend bool operator==(const TraceText& a, const TraceText& b) { return a.view() == b.view(); }
  friend bool operator==(const TraceText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const TraceText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const TraceText& a, const char* b) { return a.view() == b; }

 private:
  void copy(const TraceText& other) {
    if (other.pooled_) {
      assign_pooled(other.pooled_);
      return;
    }
    assign(other.view());
  }
  // Copies the characters and trades heap rooms with `other`, which is left
  // empty: a move keeps every room alive.
  void take(TraceText& other) noexcept;

  // The pooled text, when there is one, stands before the kept ones.
  const std::string* pooled_ = nullptr;
  std::unique_ptr<std::string> heap_;
  uint32_t size_ = 0;
  bool on_heap_ = false;
  char inline_[kInline];
};

std::ostream& operator<<(std::ostream& out, const TraceText& text);

// The notes of one side of a record. Their texts sit end to end in one
// buffer kept inside the notes for the few short notes of most records, so a
// note costs no allocation of its own and the record is written in one place;
// longer lists move to a heap room that a reused record keeps.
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

  TraceNotes() = default;
  TraceNotes(const TraceNotes& other) { append(other); }
  TraceNotes(TraceNotes&& other) noexcept { take(other); }
  TraceNotes& operator=(const TraceNotes& other) {
    if (this != &other) {
      clear();
      append(other);
    }
    return *this;
  }
  TraceNotes& operator=(TraceNotes&& other) noexcept {
    if (this != &other) take(other);
    return *this;
  }
  ~TraceNotes() = default;

  void push_back(uint8_t layer, std::string_view text) { push_back_joined(layer, {text}); }
  void push_back(const TraceNote& note) { push_back(note.layer, note.text); }
  // A note whose text is in the note pool (see pooled_note_text): the list
  // keeps its place and copies none of its characters.
  void push_back_pooled(uint8_t layer, const std::string* text) {
    if (!on_heap_ && count_ < kInlineSpans) {
      inline_where_[count_] = reinterpret_cast<uintptr_t>(text);
      inline_layers_[count_] = layer;
      count_ += 1;
      return;
    }
    push_back_pooled_spilled(layer, text);
  }
  // A note made of pieces, joined straight into the buffer. Always inlined:
  // at each caller the pieces and most of their lengths are known, so the
  // loops unroll into a few fixed moves instead of one shared copy whose
  // tests of each piece's size the branch predictor cannot learn.
  [[gnu::always_inline]] void push_back_joined(uint8_t layer, std::initializer_list<std::string_view> parts) {
    std::size_t total = 0;
    for (std::string_view p : parts) total += p.size();
    if (fits_inline(total)) {
      char* at = inline_text_ + text_size_;
      for (std::string_view p : parts) {
        small_text::move(at, p.data(), p.size());
        at += p.size();
      }
      add_inline_span(total, layer);
      return;
    }
    push_back_spilled(layer, parts);
  }
  // Appends every note of `other`, in order.
  void append(const TraceNotes& other);
  // Forgets the notes and keeps the room.
  void clear() {
    text_size_ = 0;
    count_ = 0;
    on_heap_ = false;
  }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  TraceNote operator[](std::size_t i) const {
    if (on_heap_) {
      const Span& s = heap_spans()[i];
      if (s.pooled) return TraceNote{s.layer, *s.pooled};
      return TraceNote{s.layer, std::string_view(heap_text() + s.begin, s.size)};
    }
    const uintptr_t where = inline_where_[i];
    if (const std::string* pooled = inline_pooled(where)) return TraceNote{inline_layers_[i], *pooled};
    return TraceNote{inline_layers_[i], std::string_view(inline_text_ + (where >> 1 & 0xff), where >> 9 & 0xff)};
  }
  TraceNote front() const { return (*this)[0]; }
  TraceNote back() const { return (*this)[count_ - 1]; }
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, count_); }

  friend bool operator==(const TraceNotes& a, const TraceNotes& b);
  friend bool operator==(const TraceNotes& a, const std::vector<TraceNote>& b);

 private:
  // A note of the heap room: a pooled text, or `size` characters at `begin`.
  struct Span {
    const std::string* pooled = nullptr;
    uint32_t begin = 0;
    uint32_t size = 0;
    uint8_t layer = 1;
  };
  // An inline note is one word: the place of a pooled text (a pointer, so
  // its lowest bit is clear), or its own text's start and size, which fit a
  // byte each, shifted past a set lowest bit.
  static const std::string* inline_pooled(uintptr_t where) {
    return (where & 1) == 0 ? reinterpret_cast<const std::string*>(where) : nullptr;
  }
  static uintptr_t inline_own(std::size_t begin, std::size_t size) {
    return 1 | static_cast<uintptr_t>(begin) << 1 | static_cast<uintptr_t>(size) << 9;
  }
  // Room for what a switch's flood out of eight ports says (the flood's note
  // and one "Port Fa0/21 sends the frame." per port: some 240 characters):
  // the heap room of a reused record was last touched a ring's length ago
  // and is slow to reach. Offsets into the inline text fit a byte.
  static constexpr std::size_t kInlineSpans = 8;
  static constexpr std::size_t kInlineText = 127;
  static_assert(kInlineText <= 255);

  bool fits_inline(std::size_t more) const {
    return !on_heap_ && text_size_ + more <= kInlineText && count_ < kInlineSpans;
  }
  void add_inline_span(std::size_t size, uint8_t layer) {
    inline_where_[count_] = inline_own(text_size_, size);
    inline_layers_[count_] = layer;
    text_size_ += static_cast<uint32_t>(size);
    count_ += 1;
  }
  // The pooled text of note `i`, or null for a note with its own text.
  const std::string* pooled_at(std::size_t i) const {
    return on_heap_ ? heap_spans()[i].pooled : inline_pooled(inline_where_[i]);
  }
  // The heap room is one block: `span_room_` spans, then `text_room_`
  // characters. One block is one place to fetch when a long list is written
  // into a reused record.
  Span* heap_spans() const { return reinterpret_cast<Span*>(heap_.get()); }
  char* heap_text() const { return reinterpret_cast<char*>(heap_.get()) + span_room_ * sizeof(Span); }
  // A note that does not fit inline: the list moves to (or grows) its heap
  // room first.
  void push_back_spilled(uint8_t layer, std::initializer_list<std::string_view> parts);
  void push_back_pooled_spilled(uint8_t layer, const std::string* text);
  // Moves the inline notes to the heap room, which must hold them.
  void spill();
  // Makes the heap room hold at least `spans` spans and `text` characters
  // with the notes so far in it; hands back the room it replaced, if any.
  std::unique_ptr<std::max_align_t[]> make_room(std::size_t spans, std::size_t text);
  void take(TraceNotes& other) noexcept;

  // What every list writes comes first, so that a short list, and the
  // clearing of an empty one, touch as few of the record's lines as they
  // can; the heap room, which few lists take, comes last.
  uint32_t text_size_ = 0;
  uint32_t count_ = 0;
  bool on_heap_ = false;
  uint8_t inline_layers_[kInlineSpans];
  uintptr_t inline_where_[kInlineSpans];
  char inline_text_[kInlineText];
  uint32_t span_room_ = 0;
  uint32_t text_room_ = 0;
  std::unique_ptr<std::max_align_t[]> heap_;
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
  TraceText text;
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
  TraceName device_name;
  std::optional<DeviceKey> from;
  TraceName from_name;
  PduKind kind = PduKind::Arp;
  // Shared with the event that carried it and with the other copies of a
  // flood; never null in a record.
  SharedFrame frame;
  // The outcome and the start of the in notes sit with the fields above:
  // what every record writes is in its first few lines.
  TraceOutcome outcome = outcome::Processed{};
  TraceNotes in_notes;
  TraceNotes out_notes;

  // The one-line text of the event list, made from the frame when asked
  // rather than for every record.
  std::string summary() const { return frame ? frame->summary() : std::string(); }
  // Ends the record dropped, for the reason `text` gives.
  void set_dropped(std::string_view text);
  // The same, with a text of the note pool: most records a flood makes end
  // so, and the outcome then takes only the text's place.
  void set_dropped(const std::string* pooled) {
    if (auto* dropped = std::get_if<outcome::Dropped>(&outcome)) {
      dropped->text.assign_pooled(pooled);
      return;
    }
    outcome.emplace<outcome::Dropped>().text.assign_pooled(pooled);
  }
  friend bool operator==(const TraceRecord& a, const TraceRecord& b);
};

// The records of the ring, oldest first. The slots are kept and reused once
// the ring is full, and one slot past the newest is kept free: a record is
// built straight in it while its frame is handled and becomes the newest
// when committed, so in steady state a record is written once, in place,
// into room a dropped record left.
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

  // The free slot past the newest record, emptied, keeping its room. It
  // stays valid until the next call that changes the ring.
  TraceRecord& open(std::size_t cap);
  // The same with only the outcome and the notes emptied: the caller writes
  // every other field (seq, time, device and its name, from and its name,
  // kind and frame) itself, so that a record is written once.
  TraceRecord& open_unwritten(std::size_t cap);
  // The record open() handed out last, before it is committed; null when no
  // slot is free.
  TraceRecord* opened() { return size_ < slots_.size() ? &slots_[slot(size_)] : nullptr; }
  // Makes the record in the free slot the newest, keeping at most `cap`
  // records (at least one): the oldest beyond it are dropped, their slots
  // kept as room.
  void commit(std::size_t cap) {
    cap = std::max<std::size_t>(cap, 1);
    size_ += 1;
    while (size_ > cap) {
      head_ = head_ + 1 == slots_.size() ? 0 : head_ + 1;
      size_ -= 1;
    }
  }
  // Appends `record` through the free slot.
  void push_back(TraceRecord&& record, std::size_t cap);
  void pop_back();
  void clear();

  friend bool operator==(const TraceRecords& a, const TraceRecords& b);

 private:
  // `i` is at most the number of slots.
  std::size_t slot(std::size_t i) const {
    const std::size_t j = head_ + i;
    return j < slots_.size() ? j : j - slots_.size();
  }

  std::vector<TraceRecord> slots_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

// The most records the trace keeps, whatever a world's `trace_cap` asks:
// a record takes some 800 bytes (its fields and notes, and its share of the
// frame), so a full ring holds about 160 MB and a storm that fills it goes
// on in that room. Ten times what a new world keeps.
inline constexpr uint64_t kTraceCapMost = 200'000;

struct TraceRing {
  TraceRecords records;
  uint64_t next_seq = 0;
  // With no trace at all (a cap of 0): an arrival is being handled, so the
  // frames it sends are not numbered as frames a device started.
  bool arrival_open = false;

  // Numbers the record, appends it and drops the oldest beyond `cap`. A cap
  // of 0 keeps none.
  void push(TraceRecord&& record, uint64_t cap);
  // An empty record in the ring's free slot, to be filled and then committed.
  TraceRecord& open(uint64_t cap = 0) { return records.open(kept(cap)); }
  // The same with only its outcome and notes emptied (see
  // TraceRecords::open_unwritten).
  TraceRecord& open_unwritten(uint64_t cap) { return records.open_unwritten(kept(cap)); }
  // Numbers the record opened last and makes it the newest, keeping at most
  // `cap` records (at least one). One record is open at a time.
  void commit(uint64_t cap) {
    TraceRecord* r = records.opened();
    if (!r) return;
    r->seq = next_seq;
    next_seq += 1;
    records.commit(kept(cap));
  }
  // For a step back: removes the records numbered `seq` or later and makes
  // `seq` the next number again.
  void trim_from(uint64_t seq);
  // The position of the first record numbered `seq` or later.
  TraceRecords::iterator first_from(uint64_t seq) const;

  friend bool operator==(const TraceRing& a, const TraceRing& b) {
    return a.next_seq == b.next_seq && a.records == b.records;
  }

  // How many records a cap keeps: never more than `kTraceCapMost`.
  static std::size_t kept(uint64_t cap) { return static_cast<std::size_t>(std::min(cap, kTraceCapMost)); }
};

// The record being written for the frame a device is handling, built in the
// trace ring's free slot. Runtime state only: a copy of a world holds none
// (worlds are copied between events, never while a record is open) and it
// takes no part in comparing worlds.
class OpenRecord {
 public:
  OpenRecord() = default;
  OpenRecord(const OpenRecord&) {}
  OpenRecord& operator=(const OpenRecord&) {
    record_ = nullptr;
    return *this;
  }
  OpenRecord& operator=(TraceRecord& record) {
    record_ = &record;
    return *this;
  }
  ~OpenRecord() = default;

  explicit operator bool() const { return record_ != nullptr; }
  TraceRecord* operator->() const { return record_; }
  TraceRecord& operator*() const { return *record_; }
  // Forgets the record without committing it; its slot stays free.
  void reset() { record_ = nullptr; }

  friend bool operator==(const OpenRecord&, const OpenRecord&) { return true; }

 private:
  TraceRecord* record_ = nullptr;
};

}  // namespace qmx
