#include "workspace/entry_deflate.h"

#include <libdeflate.h>
#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace qmx {

namespace {

constexpr int kDeflateLevel = 6;
constexpr unsigned kMaxWorkers = 8;

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using CompressorPtr = std::unique_ptr<libdeflate_compressor, CompressorFree>;

CompressorPtr new_compressor() { return CompressorPtr(libdeflate_alloc_compressor(kDeflateLevel)); }

// Deflates `text` whole onto the end of `out`; false when the compressor fails.
bool deflate_whole(libdeflate_compressor* c, std::string_view text, std::string& out) {
  const std::size_t at = out.size();
  out.resize(at + libdeflate_deflate_compress_bound(c, text.size()));
  const std::size_t packed =
      libdeflate_deflate_compress(c, text.data(), text.size(), out.data() + at, out.size() - at);
  out.resize(at + packed);
  return packed != 0;
}

// A piece's stream in a string of its own size: deflated into `scratch`,
// which keeps the room the worst case needs, and copied out. A piece's string
// grown to that room and cut back would keep it, a megabyte a piece until
// the entry is finished, where the stream is a tenth of that.
bool deflate_piece(libdeflate_compressor* c, std::string_view text, std::string& scratch, std::string& out) {
  scratch.clear();
  if (!deflate_whole(c, text, scratch)) return false;
  out.assign(scratch);
  return true;
}

// Makes a whole deflate stream the head of a longer one: its last block loses
// the final mark, and an empty stored block after it brings the stream to a
// byte boundary, where the next piece's blocks begin. The last block's start
// is found by inflating the stream one block at a time into `window`.
bool open_end(std::string& s, std::vector<unsigned char>& window) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(s.data());
  z.avail_in = static_cast<uInt>(s.size());
  uint64_t last_block = 0;  // in bits from the start
  uint64_t end = 0;         // just after the final block, in bits
  int r = Z_OK;
  while (r == Z_OK) {
    if (z.avail_out == 0) {
      z.next_out = window.data();
      z.avail_out = static_cast<uInt>(window.size());
    }
    r = inflate(&z, Z_BLOCK);
    // Stopped just after a block's end (128); 64 when that block was the final one.
    if (r == Z_OK && (z.data_type & 128)) {
      const uint64_t at = uint64_t{s.size() - z.avail_in} * 8 - static_cast<unsigned>(z.data_type & 7);
      (z.data_type & 64 ? end : last_block) = at;
    }
  }
  const bool whole = r == Z_STREAM_END && z.avail_in == 0 && end > last_block && (end + 7) / 8 == s.size();
  inflateEnd(&z);
  if (!whole) return false;
  s[last_block / 8] = static_cast<char>(s[last_block / 8] & ~(1u << (last_block % 8)));
  const unsigned used = end % 8;  // bits of the last byte the stream uses, 0 for all
  if (used != 0) s.back() = static_cast<char>(s.back() & ((1u << used) - 1));
  // The stored block's three header bits, then padding to the byte boundary.
  if (used == 0 || 8 - used < 3) s.push_back('\0');
  s.append("\x00\x00\xFF\xFF", 4);
  return true;
}

unsigned usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

EntryDeflater::EntryDeflater(unsigned workers)
    : workers_(workers != 0 ? workers : std::min(usable_cores(), kMaxWorkers)) {}

EntryDeflater::~EntryDeflater() { stop(); }

void EntryDeflater::stop() {
  {
    std::lock_guard<std::mutex> lk(mu_);
    closed_ = true;
  }
  more_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void EntryDeflater::piece(std::string&& text) {
  Piece p;
  p.owned = std::move(text);
  add(std::move(p));
}

std::string EntryDeflater::spare() {
  std::lock_guard<std::mutex> lk(mu_);
  if (spare_.empty()) return {};
  std::string s = std::move(spare_.back());
  spare_.pop_back();
  return s;
}

void EntryDeflater::add(Piece p) {
  const bool first = pieces_.empty();
  bool behind = false;
  {
    std::lock_guard<std::mutex> lk(mu_);
    pieces_.push_back(std::move(p));
    Piece& added = pieces_.back();
    if (!added.owned.empty()) added.text = added.owned;
    added.size = added.text.size();
    size_ += added.size;
    behind = pieces_.size() - next_ > 2 * std::size_t{workers_};
  }
  more_.notify_one();
  // A writer faster than the workers (or workers kept from the cores) would
  // otherwise pile its whole text up here: past a few pieces waiting per
  // worker, the writer deflates one itself before it writes on.
  if (behind) {
    std::unique_lock<std::mutex> lk(mu_);
    if (next_ < pieces_.size()) deflate_next(lk, writer_);
  }
  if (out_) hand_on(HandOn::Done);
  if (!first) return;
  // The calling thread deflates too, once it has handed on the whole text.
  for (unsigned n = 1; n < workers_; ++n) {
    try {
      threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // fewer threads: the calling one takes what is left
    }
  }
}

struct EntryDeflater::Worker {
  CompressorPtr c;
  std::vector<unsigned char> window;
  std::string scratch;
};

EntryDeflater::WorkerPtr::~WorkerPtr() = default;

void EntryDeflater::deflate_next(std::unique_lock<std::mutex>& lk, WorkerPtr& w) {
  Piece& p = pieces_[next_++];
  lk.unlock();
  if (!w.state) w.state = std::make_unique<Worker>();
  Worker& me = *w.state;
  if (!me.c) me.c = new_compressor();
  if (me.window.empty()) me.window.resize(kDeflatePiece);
  p.crc = static_cast<uint32_t>(libdeflate_crc32(0, p.text.data(), p.text.size()));
  p.ok = me.c && deflate_piece(me.c.get(), p.text, me.scratch, p.packed) && (p.last || open_end(p.packed, me.window));
  // The writer needs a few buffers to write on into, not one for every
  // piece it handed on, nor one that a long text made larger than a piece:
  // those would pile up here until the entry is done.
  std::string dropped;
  if (p.owned.capacity() > 2 * kDeflatePiece) dropped = std::move(p.owned);
  lk.lock();
  if (!p.owned.empty()) {
    if (spare_.size() < std::size_t{workers_} + 2)
      spare_.push_back(std::move(p.owned));
    else
      dropped = std::move(p.owned);
  }
  p.text = {};
  p.done = true;
  done_.notify_all();
}

void EntryDeflater::work() {
  WorkerPtr me;
  std::unique_lock<std::mutex> lk(mu_);
  for (;;) {
    more_.wait(lk, [&] { return next_ < pieces_.size() || closed_; });
    if (next_ == pieces_.size()) return;
    deflate_next(lk, me);
  }
}

void EntryDeflater::hand_on(HandOn which) {
  for (;;) {
    std::unique_lock<std::mutex> lk(mu_);
    if (handed_ == pieces_.size()) return;
    Piece& p = pieces_[handed_];
    if (which == HandOn::All)
      done_.wait(lk, [&] { return p.done; });
    else if (!p.done)
      return;
    ++handed_;
    lk.unlock();
    // Done: no worker touches the piece again.
    if (!p.ok) failed_ = true;
    if (!failed_) {
      out_->append(p.packed);
      crc_ = static_cast<uint32_t>(crc32_combine(crc_, p.crc, static_cast<z_off_t>(p.size)));
    }
    std::string().swap(p.packed);
  }
}

namespace {

// Appends to a string.
class StringOut final : public ByteOut {
 public:
  explicit StringOut(std::string& s) : s_(s) {}
  void append(std::string_view bytes) override { s_.append(bytes); }

 private:
  std::string& s_;
};

}  // namespace

bool EntryDeflater::finish(std::string_view rest, std::string& out, uint32_t& crc) {
  if (pieces_.empty() && rest.size() <= kDeflatePiece && !out_) {
    // One piece: deflated whole here, no thread started.
    size_ = rest.size();
    CompressorPtr c = new_compressor();
    crc = static_cast<uint32_t>(libdeflate_crc32(0, rest.data(), rest.size()));
    return c && deflate_whole(c.get(), rest, out);
  }
  StringOut to(out);
  return finish(rest, to, crc);
}

bool EntryDeflater::finish(std::string_view rest, ByteOut& out, uint32_t& crc) {
  out_ = &out;
  if (pieces_.empty() && rest.size() <= kDeflatePiece) {
    size_ = rest.size();
    CompressorPtr c = new_compressor();
    crc = static_cast<uint32_t>(libdeflate_crc32(0, rest.data(), rest.size()));
    std::string packed;
    if (!c || !deflate_whole(c.get(), rest, packed)) return false;
    out_->append(packed);
    return true;
  }
  // The rest is cut where the pieces go on cutting; the last may be empty
  // only when the pieces handed on were the whole text.
  for (std::size_t at = 0;; at += kDeflatePiece) {
    Piece p;
    p.text = rest.substr(at, kDeflatePiece);
    const bool last = at + p.text.size() == rest.size();
    p.last = last;
    add(std::move(p));
    if (last) break;
  }
  {
    std::lock_guard<std::mutex> lk(mu_);
    closed_ = true;
  }
  more_.notify_all();
  work();
  hand_on(HandOn::All);
  stop();
  crc = crc_;
  return !failed_;
}

bool deflate_entry(std::string_view text, std::string& out, uint32_t& crc, unsigned workers) {
  EntryDeflater d(workers);
  return d.finish(text, out, crc);
}

}  // namespace qmx
