// ChaCha8: the ChaCha stream cipher with 8 rounds, used as the world's random
// generator. The layout follows the widely used rand_chacha design so a saved
// state means the same numbers everywhere: key words 4..11 from the 32-byte
// seed, a 64-bit block counter in words 12-13, a 64-bit stream number in words
// 14-15, output handed out as 32-bit words from a buffer of four blocks.
// The whole state is a plain value: copying a generator forks its sequence.
#pragma once

#include <array>
#include <cstdint>

#include "base/u128.h"

namespace qmx {

namespace chacha {

using Block = std::array<uint32_t, 16>;

// One ChaCha block: `rounds` rounds (8 or 20; an even count) over the 16
// input words, then the input added back. Exposed so the core can be checked
// against the published ChaCha20 vectors as well as ChaCha8 ones.
Block block(const Block& input, int rounds);

}  // namespace chacha

class ChaCha8 {
 public:
  using Seed = std::array<uint8_t, 32>;

  static ChaCha8 from_seed(const Seed& seed);
  // Expands a 64-bit value into the 32-byte seed with the usual PCG32 steps.
  static ChaCha8 seed_from_u64(uint64_t state);

  uint32_t next_u32();
  // Two words, the first drawn as the low half.
  uint64_t next_u64();

  const Seed& seed() const { return seed_; }
  uint64_t stream() const { return stream_; }
  // Selecting a stream keeps the word position: the next word comes from the
  // new stream at the same place.
  void set_stream(uint64_t stream);

  // Words handed out since the start of the stream; words generated ahead
  // into the buffer do not count.
  U128 word_pos() const;
  // Only the position modulo 2^68 (the 64-bit block counter times 16 words)
  // is meaningful; higher bits are dropped, as the reference design does.
  void set_word_pos(U128 pos);

  // Same seed, stream and word position: the same numbers from here on.
  friend bool operator==(const ChaCha8& a, const ChaCha8& b);

 private:
  static constexpr unsigned kBufBlocks = 4;
  static constexpr unsigned kBufWords = kBufBlocks * 16;

  // Fills the buffer from block `next_block_` on and advances it.
  void refill();

  Seed seed_{};
  std::array<uint32_t, 8> key_{};
  uint64_t stream_ = 0;
  uint64_t next_block_ = 0;  // block counter of the block after the buffer
  std::array<uint32_t, kBufWords> buf_{};
  unsigned index_ = kBufWords;  // next word to hand out; kBufWords = empty
};

}  // namespace qmx
