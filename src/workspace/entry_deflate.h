// An entry's text deflated at level 6 into a raw deflate stream, with its
// CRC-32. A text longer than one piece is cut every kDeflatePiece bytes; the
// pieces are deflated side by side on worker threads and joined into one
// stream, each but the last ending on a byte boundary as a sync flush ends
// it. The cuts depend only on the text's length, so the bytes are the same
// whatever the number of threads or of cores, and whether the text came in
// whole or in pieces as it was written.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "record/out.h"

namespace qmx {

inline constexpr std::size_t kDeflatePiece = std::size_t{1} << 20;

// Where a deflated stream goes, in order, as its pieces are done.
class ByteOut {
 public:
  virtual ~ByteOut() = default;
  virtual void append(std::string_view bytes) = 0;
};

// Takes a text in pieces (as a writer hands them on, or cut from a whole
// text) and deflates them as they come. `workers` is the number of threads
// deflating at once, the calling one included; 0 takes as many as the cores
// this process may run on, at most eight. The threads start with the first
// piece and end by finish() or the destructor. Streamed to a ByteOut, the
// pieces done leave as the writer hands on more, so that no more of the
// stream is held than the pieces in the works.
class EntryDeflater final : public rec::TextSink {
 public:
  explicit EntryDeflater(unsigned workers = 0);
  ~EntryDeflater() override;
  EntryDeflater(const EntryDeflater&) = delete;
  EntryDeflater& operator=(const EntryDeflater&) = delete;

  std::size_t piece_size() const override { return kDeflatePiece; }
  void piece(std::string&& text) override;
  std::string spare() override;

  // Before the first piece: the stream goes to `out` as its pieces are done.
  void stream_to(ByteOut& out) { out_ = &out; }

  // `rest` is the text after the pieces handed on (all of it when there were
  // none); appends the stream (what has not gone to stream_to's output, which
  // is `out` then) to `out` and gives the CRC-32 of the whole text. False
  // when the compressor fails; `out` then holds a partial stream. The text's
  // size is size() afterwards.
  bool finish(std::string_view rest, std::string& out, uint32_t& crc);
  bool finish(std::string_view rest, ByteOut& out, uint32_t& crc);
  std::size_t size() const { return size_; }

 private:
  struct Piece {
    std::string owned;  // a piece handed on; empty for one cut from a whole text
    std::string_view text;
    std::size_t size = 0;
    std::string packed;
    uint32_t crc = 0;
    bool last = false;
    bool ok = false;
    bool done = false;
  };
  struct Worker;  // a thread's compressor and buffers
  struct WorkerPtr {
    std::unique_ptr<Worker> state;
    ~WorkerPtr();
  };
  void add(Piece p);
  // Takes the next piece (one must be waiting) and deflates it, unlocked.
  void deflate_next(std::unique_lock<std::mutex>& lk, WorkerPtr& w);
  void work();
  void stop();
  // The pieces done at the front go to out_, in order; or every piece, each
  // once it is done.
  enum class HandOn { Done, All };
  void hand_on(HandOn which);

  unsigned workers_;
  std::size_t size_ = 0;
  std::mutex mu_;
  std::condition_variable more_;  // a piece to take, or the end
  std::condition_variable done_;  // a piece deflated
  std::deque<Piece> pieces_;      // grows only at its end: a piece stays where it is
  std::size_t next_ = 0;          // the next piece to take
  bool closed_ = false;
  std::vector<std::string> spare_;
  ByteOut* out_ = nullptr;
  std::size_t handed_ = 0;  // the pieces out_ has had
  uint32_t crc_ = 0;        // theirs
  bool failed_ = false;
  std::vector<std::thread> threads_;
  WorkerPtr writer_;  // the writing thread's, when it deflates a piece itself
};

// The whole text at once: the stream appended to `out`, its CRC-32 in `crc`.
bool deflate_entry(std::string_view text, std::string& out, uint32_t& crc, unsigned workers = 0);

}  // namespace qmx
