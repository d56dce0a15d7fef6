#include "base/chacha8.h"

#include <bit>

namespace qmx {

namespace chacha {

namespace {

void quarter_round(Block& x, int a, int b, int c, int d) {
  x[a] += x[b];
  x[d] = std::rotl(x[d] ^ x[a], 16);
  x[c] += x[d];
  x[b] = std::rotl(x[b] ^ x[c], 12);
  x[a] += x[b];
  x[d] = std::rotl(x[d] ^ x[a], 8);
  x[c] += x[d];
  x[b] = std::rotl(x[b] ^ x[c], 7);
}

}  // namespace

Block block(const Block& input, int rounds) {
  Block x = input;
  for (int i = 0; i < rounds; i += 2) {
    quarter_round(x, 0, 4, 8, 12);
    quarter_round(x, 1, 5, 9, 13);
    quarter_round(x, 2, 6, 10, 14);
    quarter_round(x, 3, 7, 11, 15);
    quarter_round(x, 0, 5, 10, 15);
    quarter_round(x, 1, 6, 11, 12);
    quarter_round(x, 2, 7, 8, 13);
    quarter_round(x, 3, 4, 9, 14);
  }
  for (size_t i = 0; i < x.size(); ++i) x[i] += input[i];
  return x;
}

}  // namespace chacha

namespace {

constexpr unsigned kBlockWords = 16;
constexpr int kRounds = 8;

}  // namespace

ChaCha8 ChaCha8::from_seed(const Seed& seed) {
  ChaCha8 r;
  r.seed_ = seed;
  for (size_t i = 0; i < r.key_.size(); ++i) {
    r.key_[i] = uint32_t{seed[4 * i]} | uint32_t{seed[4 * i + 1]} << 8 | uint32_t{seed[4 * i + 2]} << 16 |
                uint32_t{seed[4 * i + 3]} << 24;
  }
  return r;
}

ChaCha8 ChaCha8::seed_from_u64(uint64_t state) {
  constexpr uint64_t kMul = 6364136223846793005u;
  constexpr uint64_t kInc = 11634580027462260723u;
  Seed seed{};
  for (size_t chunk = 0; chunk < seed.size(); chunk += 4) {
    state = state * kMul + kInc;
    auto xorshifted = static_cast<uint32_t>(((state >> 18) ^ state) >> 27);
    auto rot = static_cast<int>(state >> 59);
    uint32_t x = std::rotr(xorshifted, rot);
    for (size_t b = 0; b < 4; ++b) seed[chunk + b] = static_cast<uint8_t>(x >> (8 * b));
  }
  return from_seed(seed);
}

void ChaCha8::refill() {
  chacha::Block input{0x61707865u, 0x3320646eu, 0x79622d32u, 0x6b206574u};
  for (size_t i = 0; i < key_.size(); ++i) input[4 + i] = key_[i];
  input[14] = static_cast<uint32_t>(stream_);
  input[15] = static_cast<uint32_t>(stream_ >> 32);
  for (unsigned b = 0; b < kBufBlocks; ++b) {
    // The counter wraps at 2^64 like the reference; nobody draws that far.
    uint64_t counter = next_block_ + b;
    input[12] = static_cast<uint32_t>(counter);
    input[13] = static_cast<uint32_t>(counter >> 32);
    chacha::Block out = chacha::block(input, kRounds);
    for (unsigned w = 0; w < kBlockWords; ++w) buf_[b * kBlockWords + w] = out[w];
  }
  next_block_ += kBufBlocks;
}

uint32_t ChaCha8::next_u32() {
  if (index_ >= kBufWords) {
    refill();
    index_ = 0;
  }
  return buf_[index_++];
}

uint64_t ChaCha8::next_u64() {
  uint64_t lo = next_u32();
  uint64_t hi = next_u32();
  return hi << 32 | lo;
}

U128 ChaCha8::word_pos() const {
  // Block arithmetic wraps in 64 bits: an empty buffer at block 0 stands
  // "four blocks before" the counter, and the two wraps cancel.
  uint64_t block = next_block_ - kBufBlocks + index_ / kBlockWords;
  return U128(block) * kBlockWords + (index_ % kBlockWords);
}

void ChaCha8::set_word_pos(U128 pos) {
  next_block_ = (pos / kBlockWords).low();
  refill();
  index_ = static_cast<unsigned>((pos % kBlockWords).low());
}

void ChaCha8::set_stream(uint64_t stream) {
  stream_ = stream;
  // A buffer generated from the old stream must not be handed out; an empty
  // one is refilled from the new stream on the next draw anyway.
  if (index_ < kBufWords) set_word_pos(word_pos());
}

bool operator==(const ChaCha8& a, const ChaCha8& b) {
  return a.seed_ == b.seed_ && a.stream_ == b.stream_ && a.word_pos() == b.word_pos();
}

}  // namespace qmx
