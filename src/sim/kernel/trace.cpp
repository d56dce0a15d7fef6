#include "sim/kernel/trace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_set>
#include <ostream>
#include <cstdint>
#include <utility>
#include <vector>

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
      return "The device dropped the PDU: " + std::get<outcome::Dropped>(outcome).text.str();
  }
}

void TraceRecord::set_dropped(std::string_view text) {
  if (auto* dropped = std::get_if<outcome::Dropped>(&outcome)) {
    dropped->text.assign(text);
    return;
  }
  outcome.emplace<outcome::Dropped>().text.assign(text);
}


// --- Names ---

namespace {

struct NamePool {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::mutex lock;
  std::unordered_set<std::string, Hash, std::equal_to<>> names;
  // How many of the names are notes' texts.
  std::size_t note_texts = 0;
};

NamePool& name_pool() {
  static NamePool* pool = new NamePool;  // lives as long as any record may
  return *pool;
}

const std::string* pooled_name(std::string_view name) {
  NamePool& pool = name_pool();
  std::lock_guard<std::mutex> held(pool.lock);
  auto it = pool.names.find(name);
  if (it == pool.names.end()) it = pool.names.emplace(name).first;
  return &*it;
}

}  // namespace

const std::string* pooled_note_text(TracePhrase phrase, std::string_view piece) {
  const TracePhraseText& t = kTracePhraseTexts[static_cast<std::size_t>(phrase)];
  std::string text;
  text.reserve(t.before.size() + piece.size() + t.after.size());
  text.append(t.before).append(piece).append(t.after);
  NamePool& pool = name_pool();
  std::lock_guard<std::mutex> held(pool.lock);
  auto it = pool.names.find(text);
  if (it != pool.names.end()) return &*it;
  if (pool.note_texts >= kMostPooledNotes) return nullptr;
  pool.note_texts += 1;
  return &*pool.names.insert(std::move(text)).first;
}

TracePhrases::Known* TracePhrases::grow(std::vector<std::unique_ptr<Known[]>>& blocks, std::size_t slot) {
  const std::size_t b = slot / kBlock;
  if (b >= kMostBlocks) return nullptr;
  if (b >= blocks.size()) blocks.resize(b + 1);
  if (!blocks[b]) blocks[b] = std::make_unique<Known[]>(kBlock);
  return &blocks[b][slot % kBlock];
}

const std::string TraceName::kEmpty;

TraceName::TraceName(std::string_view name) : name_(name.empty() ? &kEmpty : pooled_name(name)) {}

std::ostream& operator<<(std::ostream& out, const TraceName& name) { return out << name.view(); }

TraceName TraceNameCache::refresh(uint32_t slot, const std::string& name) {
  TraceName pooled(name);
  // A key that names nothing has no slot to keep.
  if (slot < (1u << 24)) {
    if (slot >= names_.size()) names_.resize(slot + 1);
    Known& known = names_[slot];
    known.pooled = pooled.name_;
    if (name.size() <= sizeof known.text) {
      known.size = static_cast<uint8_t>(name.size());
      std::memcpy(known.text, name.data(), name.size());
    } else {
      known.size = Known::kLong;
    }
  }
  return pooled;
}

// --- Texts ---

void TraceText::assign(std::string_view text) {
  // A pooled text never changes, so `text` may lie in it.
  pooled_ = nullptr;
  if (!on_heap_ && text.size() <= kInline) {
    small_text::move(inline_, text.data(), text.size());  // `text` may lie inside this text
    size_ = static_cast<uint32_t>(text.size());
    return;
  }
  if (!heap_) heap_ = std::make_unique<std::string>();
  heap_->assign(text.data(), text.size());
  on_heap_ = true;
  size_ = static_cast<uint32_t>(heap_->size());
}

void TraceText::append(std::string_view text) {
  if (const std::string* pooled = pooled_) assign(*pooled);
  if (!on_heap_ && size_ + text.size() <= kInline) {
    std::memcpy(inline_ + size_, text.data(), text.size());
    size_ += static_cast<uint32_t>(text.size());
    return;
  }
  if (!on_heap_) {
    if (!heap_) heap_ = std::make_unique<std::string>();
    heap_->assign(inline_, size_);
    on_heap_ = true;
  }
  heap_->append(text);
  size_ = static_cast<uint32_t>(heap_->size());
}

void TraceText::take(TraceText& other) noexcept {
  if (other.pooled_) {
    pooled_ = other.pooled_;
    on_heap_ = false;
    size_ = other.size_;
    other.clear();
    return;
  }
  pooled_ = nullptr;
  if (other.on_heap_) {
    std::swap(heap_, other.heap_);
    on_heap_ = true;
  } else {
    std::memcpy(inline_, other.inline_, other.size_);
    on_heap_ = false;
    // This text's heap room, if any, stays with the other for its next use.
    std::swap(heap_, other.heap_);
  }
  size_ = other.size_;
  other.clear();
}

std::ostream& operator<<(std::ostream& out, const TraceText& text) { return out << text.view(); }

// --- Notes ---

std::unique_ptr<std::max_align_t[]> TraceNotes::make_room(std::size_t spans, std::size_t text) {
  if (heap_ && spans <= span_room_ && text <= text_room_) return nullptr;
  const std::size_t span_room = std::max<std::size_t>({spans, 2 * std::size_t{span_room_}, 2 * kInlineSpans});
  const std::size_t text_room = std::max<std::size_t>({text, 2 * std::size_t{text_room_}, 2 * kInlineText});
  const std::size_t bytes = span_room * sizeof(Span) + text_room;
  std::unique_ptr<std::max_align_t[]> block(
      new std::max_align_t[(bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)]);
  if (on_heap_) {
    std::memcpy(block.get(), heap_spans(), count_ * sizeof(Span));
    std::memcpy(reinterpret_cast<char*>(block.get()) + span_room * sizeof(Span), heap_text(), text_size_);
  }
  std::swap(heap_, block);
  span_room_ = static_cast<uint32_t>(span_room);
  text_room_ = static_cast<uint32_t>(text_room);
  return block;
}

void TraceNotes::spill() {
  // The inline notes move to the heap room, which a reused list keeps.
  Span* spans = heap_spans();
  for (uint32_t i = 0; i < count_; ++i) {
    const uintptr_t where = inline_where_[i];
    if (const std::string* pooled = inline_pooled(where)) {
      spans[i] = Span{pooled, 0, 0, inline_layers_[i]};
    } else {
      spans[i] = Span{nullptr, static_cast<uint32_t>(where >> 1 & 0xff), static_cast<uint32_t>(where >> 9 & 0xff),
                      inline_layers_[i]};
    }
  }
  std::memcpy(heap_text(), inline_text_, text_size_);
  on_heap_ = true;
}

void TraceNotes::push_back_spilled(uint8_t layer, std::initializer_list<std::string_view> parts) {
  std::size_t total = 0;
  for (std::string_view p : parts) total += p.size();
  // The old room lives until the pieces are copied: one may lie in it.
  const std::unique_ptr<std::max_align_t[]> old = make_room(count_ + 1, text_size_ + total);
  if (!on_heap_) spill();
  char* at = heap_text() + text_size_;
  for (std::string_view p : parts) {
    std::memcpy(at, p.data(), p.size());
    at += p.size();
  }
  heap_spans()[count_] = Span{nullptr, text_size_, static_cast<uint32_t>(total), layer};
  text_size_ += static_cast<uint32_t>(total);
  count_ += 1;
}

void TraceNotes::push_back_pooled_spilled(uint8_t layer, const std::string* text) {
  make_room(count_ + 1, text_size_);
  if (!on_heap_) spill();
  heap_spans()[count_] = Span{text, 0, 0, layer};
  count_ += 1;
}

void TraceNotes::append(const TraceNotes& other) {
  for (std::size_t i = 0; i < other.size(); ++i) {
    if (const std::string* pooled = other.pooled_at(i)) {
      push_back_pooled(other[i].layer, pooled);
    } else {
      const TraceNote n = other[i];
      push_back(n.layer, n.text);
    }
  }
}

void TraceNotes::take(TraceNotes& other) noexcept {
  if (other.on_heap_) {
    std::swap(heap_, other.heap_);
    std::swap(span_room_, other.span_room_);
    std::swap(text_room_, other.text_room_);
    on_heap_ = true;
  } else {
    std::memcpy(inline_text_, other.inline_text_, other.text_size_);
    std::copy(other.inline_layers_, other.inline_layers_ + other.count_, inline_layers_);
    std::copy(other.inline_where_, other.inline_where_ + other.count_, inline_where_);
    on_heap_ = false;
    // This side's heap room, if any, stays with the other for its next use.
    std::swap(heap_, other.heap_);
    std::swap(span_room_, other.span_room_);
    std::swap(text_room_, other.text_room_);
  }
  text_size_ = other.text_size_;
  count_ = other.count_;
  other.clear();
}

bool operator==(const TraceNotes& a, const TraceNotes& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const TraceNotes& a, const std::vector<TraceNote>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const TraceRecord& a, const TraceRecord& b) {
  const bool same_frame = a.frame == b.frame || (a.frame && b.frame && *a.frame == *b.frame);
  return a.seq == b.seq && a.time == b.time && a.device == b.device && a.device_name == b.device_name &&
         a.from == b.from && a.from_name == b.from_name && a.kind == b.kind && same_frame &&
         a.in_notes == b.in_notes && a.out_notes == b.out_notes && a.outcome == b.outcome;
}

// --- The ring ---

TraceRecord& TraceRecords::open(std::size_t cap) {
  TraceRecord& r = open_unwritten(cap);
  r.seq = 0;
  r.time = 0;
  r.device = DeviceKey{};
  r.device_name.clear();
  r.from.reset();
  r.from_name.clear();
  r.kind = PduKind::Arp;
  r.frame.reset();
  return r;
}

TraceRecord& TraceRecords::open_unwritten(std::size_t cap) {
  if (size_ == slots_.size()) {
    // No free slot: grow by one, with the oldest record first.
    if (head_ != 0) {
      std::rotate(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(head_), slots_.end());
      head_ = 0;
    }
    // A first room for a good part of the ring, so that a filling ring moves
    // its records seldom.
    constexpr std::size_t kFirstRoom = 4096;
    if (slots_.capacity() == 0) slots_.reserve(std::min(std::max<std::size_t>(cap, 1) + 1, kFirstRoom));
    slots_.emplace_back();
  }
  TraceRecord& r = slots_[slot(size_)];
  // The next record's room, fetched for writing while this record is made:
  // it was last touched a ring's length ago. Only the lines every record
  // reads: the fields, the outcome and the starts of both note lists; the
  // rest of a note text is only written.
  const char* next = reinterpret_cast<const char*>(&slots_[slot(size_ + 1)]);
  const auto offset = [&](const auto& field) {
    return static_cast<std::size_t>(reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&r));
  };
  const std::size_t first_lines = offset(r.in_notes) + 128;
  // Fetched as data without reuse: the ring is far larger than the caches,
  // and a record kept in them would push out the devices' and the queue's
  // state, which the next events read again.
  for (std::size_t at = 0; at < first_lines; at += 64) __builtin_prefetch(next + at, 1, 0);
  __builtin_prefetch(next + offset(r.out_notes), 1, 0);
  __builtin_prefetch(next + offset(r.out_notes) + 63, 1, 0);
  // The frame a reused slot lets go of was shared a ring's length ago: its
  // counts are fetched one record ahead, from the slot after next, whose
  // line was asked for by the record before.
  if (slots_.size() > 2) {
    if (const Frame* held = slots_[slot(size_ + 1)].frame.get())
      __builtin_prefetch(reinterpret_cast<const char*>(held) - 8, 1, 1);
    std::size_t after = slot(size_ + 1) + 1;
    if (after == slots_.size()) after = 0;
    __builtin_prefetch(reinterpret_cast<const char*>(&slots_[after].frame), 0, 0);
  }
  r.in_notes.clear();
  r.out_notes.clear();
  if (!std::holds_alternative<outcome::Processed>(r.outcome)) r.outcome = outcome::Processed{};
  return r;
}

void TraceRecords::push_back(TraceRecord&& record, std::size_t cap) {
  open(cap) = std::move(record);
  commit(cap);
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
  if (cap == 0) return;
  records.push_back(std::move(record), kept(cap));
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

void World::trace_begin(DeviceKey dev, DeviceKey from, const SharedFrame& frame) {
  trace_begin(devices.get(dev), dev, from, frame);
}

void World::trace_begin(const Device* d, DeviceKey dev, DeviceKey from, const SharedFrame& frame) {
  if (settings.trace_cap == 0) {
    // No trace at all: the arrival is still numbered, nothing is written.
    trace.next_seq += 1;
    trace.arrival_open = true;
    return;
  }
  // Every field but the notes and the outcome is written here, once.
  TraceRecord& r = trace.open_unwritten(settings.trace_cap);
  current_record = r;
  r.seq = 0;
  r.time = clock;
  r.device = dev;
  if (d) {
    r.device_name = trace_names.get(dev.idx, d->name);
  } else {
    r.device_name.clear();
  }
  r.from = from;
  if (const Device* f = devices.get(from)) {
    r.from_name = trace_names.get(from.idx, f->name);
  } else {
    r.from_name.clear();
  }
  r.kind = frame->pdu_kind();
  r.frame = frame;
}

void World::trace_flush() {
  trace.arrival_open = false;
  if (!current_record) return;
  trace.commit(settings.trace_cap);
  current_record.reset();
}

void World::note_in(uint8_t layer, std::string_view text) {
  if (current_record) current_record->in_notes.push_back(layer, text);
}

void World::note_in_owned(uint8_t layer, std::string text) { note_in(layer, text); }

void World::note_in_outcome(uint8_t layer, std::string_view text) {
  if (!current_record) return;
  current_record->in_notes.push_back(layer, text);
  current_record->set_dropped(current_record->in_notes.back().text);
}

void World::note_in_outcome_owned(uint8_t layer, std::string text) { note_in_outcome(layer, text); }

void World::note_out(uint8_t layer, std::string_view text) { note_out_joined(layer, {text}); }

void World::note_out_owned(uint8_t layer, std::string text) { note_out(layer, text); }

const std::string* World::find_port_note_text(TracePhrase phrase, DeviceKey dev, const Device& d, std::size_t port) {
  const std::string_view name = port_index.short_name(dev, d.ports, port);
  return trace_phrases.get(phrase, TracePhrases::port_slot(dev.idx, port), name, [name] { return name; });
}

void World::check_port_note_text(TracePhrase phrase, DeviceKey dev, const Device& d, std::size_t port,
                                 const std::string* kept) {
  const TracePhraseText& t = kTracePhraseTexts[static_cast<std::size_t>(phrase)];
  const std::string_view name = port_index.short_name(dev, d.ports, port);
  const std::string_view text = *kept;
  if (text.size() == t.before.size() + name.size() + t.after.size() && text.starts_with(t.before) &&
      text.substr(t.before.size(), name.size()) == name && text.ends_with(t.after))
    return;
  std::fprintf(stderr, "trace: a port's kept note no longer names the port\n");
  std::abort();
}

void World::set_trace_outcome(std::string_view text) {
  if (!current_record) return;
  current_record->set_dropped(text);
}

}  // namespace qmx
