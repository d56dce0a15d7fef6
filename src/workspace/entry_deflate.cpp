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

struct Piece {
  std::string_view text;
  std::string packed;
  uint32_t crc = 0;
  bool ok = false;
};

unsigned usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

bool deflate_entry(std::string_view text, std::string& out, uint32_t& crc, unsigned workers) {
  const std::size_t count = std::max<std::size_t>(1, (text.size() + kDeflatePiece - 1) / kDeflatePiece);
  if (count == 1) {
    CompressorPtr c = new_compressor();
    crc = static_cast<uint32_t>(libdeflate_crc32(0, text.data(), text.size()));
    return c && deflate_whole(c.get(), text, out);
  }

  std::vector<Piece> pieces(count);
  for (std::size_t i = 0; i < count; ++i) pieces[i].text = text.substr(i * kDeflatePiece, kDeflatePiece);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    CompressorPtr c = new_compressor();
    if (!c) return;
    std::vector<unsigned char> window(kDeflatePiece);
    for (std::size_t i; (i = next.fetch_add(1)) < count;) {
      Piece& p = pieces[i];
      p.crc = static_cast<uint32_t>(libdeflate_crc32(0, p.text.data(), p.text.size()));
      p.ok = deflate_whole(c.get(), p.text, p.packed) && (i + 1 == count || open_end(p.packed, window));
    }
  };
  if (workers == 0) workers = std::min(usable_cores(), kMaxWorkers);
  std::vector<std::thread> helpers;
  for (std::size_t n = 1; n < std::min<std::size_t>(workers, count); ++n) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads: the calling one takes what is left
    }
  }
  work();
  for (std::thread& t : helpers) t.join();

  std::size_t total = 0;
  for (const Piece& p : pieces) total += p.packed.size();
  out.reserve(out.size() + total);
  crc = 0;
  for (const Piece& p : pieces) {
    if (!p.ok) return false;
    out.append(p.packed);
    crc = static_cast<uint32_t>(crc32_combine(crc, p.crc, static_cast<z_off_t>(p.text.size())));
  }
  return true;
}

}  // namespace qmx
