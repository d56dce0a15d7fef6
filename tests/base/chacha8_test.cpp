/*
 * Holds the ChaCha block function to the RFC 7539 examples at 20 rounds, then the ChaCha8
 * generator to fixed words and to its own replay. The block tests build the sixteen input words by
 * hand; the generator tests work through seed, stream and word position, which together decide
 * what is drawn next. Positions count 32-bit words, sixteen to a block. Drawing moves a generator,
 * so two runs that must agree start from equal copies or rebuilt ones.
 */
#include "base/chacha8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qmx {
namespace {

std::string hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    // High four bits first, so 0x3e becomes "3e".
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// Writes each word low byte first, as ChaCha serializes its keystream: 0xe4e7f110 becomes 10 f1 e7
// e4. The bytes go after what `out` already holds, which lets the encryption test join blocks.
void append_le(std::vector<uint8_t>& out, const chacha::Block& block) {
  for (uint32_t w : block) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
  }
}

// Key 00 01 .. 1f, the key both RFC 7539 examples use.
chacha::Block rfc_input(uint32_t counter, uint32_t n0, uint32_t n1, uint32_t n2) {
  chacha::Block in{0x61707865u, 0x3320646eu, 0x79622d32u, 0x6b206574u};
  for (uint32_t i = 0; i < 8; ++i) {
    uint32_t b = 4 * i;
    // Packs four consecutive key bytes, the first one lowest: for i = 1, b is 4 and the word is
    // 0x07060504.
    in[4 + i] = b | (b + 1) << 8 | (b + 2) << 16 | (b + 3) << 24;
  }
  in[12] = counter;
  in[13] = n0;
  in[14] = n1;
  in[15] = n2;
  return in;
}

TEST(ChaChaBlock, Rfc7539BlockFunction) {
  // Nonce 00:00:00:09:00:00:00:4a:00:00:00:00, block counter 1.
  chacha::Block out = chacha::block(rfc_input(1, 0x09000000u, 0x4a000000u, 0), 20);
  chacha::Block expected{0xe4e7f110u, 0x15593bd1u, 0x1fdd0f50u, 0xc47120a3u, 0xc7f4d1c7u, 0x0368c033u,
                         0x9aaa2204u, 0x4e6cd4c3u, 0x466482d2u, 0x09aa9f07u, 0x05d7c214u, 0xa2028bd9u,
                         0xd19c12b5u, 0xb94e16deu, 0xe883d0cbu, 0x4e3c50a2u};
  EXPECT_EQ(out, expected);
}

TEST(ChaChaBlock, Rfc7539Encryption) {
  const std::string plain =
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, "
      "sunscreen would be it.";
  std::vector<uint8_t> stream;
  // The text is 114 bytes long, so blocks 1 and 2 give 128 bytes of stream and the last 14 go
  // unused.
  for (uint32_t counter = 1; stream.size() < plain.size(); ++counter) {
    append_le(stream, chacha::block(rfc_input(counter, 0, 0x4a000000u, 0), 20));
  }
  std::vector<uint8_t> cipher;
  for (size_t i = 0; i < plain.size(); ++i) cipher.push_back(static_cast<uint8_t>(plain[i]) ^ stream[i]);
  EXPECT_EQ(hex(cipher),
            "6e2e359a2568f98041ba0728dd0d6981e97e7aec1d4360c20a27afccfd9fae0bf91b65c5524733ab8f593dabcd62b357"
            "1639d624e65152ab8f530c359f0861d807ca0dbf500d6a6156a38e088a22b65e52bc514d16ccf806818ce91ab7793736"
            "5af90bbf74a35be6b40b8eedf2785e42874d");
}

TEST(ChaCha8, ZeroKeyKeystream) {
  ChaCha8 rng = ChaCha8::from_seed({});
  std::vector<uint8_t> bytes;
  chacha::Block words{};
  for (uint32_t& w : words) w = rng.next_u32();
  append_le(bytes, words);
  EXPECT_EQ(hex(bytes),
            "3e00ef2f895f40d67f5bb8e81f09a5a12c840ec3ce9a7f3b181be188ef711a1e"
            "984ce172b9216f419f445367456d5619314a42a3da86b001387bfdb80e0cfe42");
}

TEST(ChaCha8, SeedFromU64UsesThePcgExpansion) {
  ChaCha8::Seed seed42{0xa4, 0x8f, 0xa1, 0x7b, 0x58, 0x32, 0x3d, 0x0a, 0xea, 0xb8, 0xa1,
                       0xcc, 0x69, 0x01, 0x14, 0xb8, 0x2b, 0x8c, 0xc8, 0x75, 0x18, 0xb4,
                       0xf7, 0x54, 0x8d, 0x44, 0x6e, 0xa1, 0xe4, 0xdf, 0x20, 0xf2};
  ChaCha8 rng = ChaCha8::seed_from_u64(42);
  EXPECT_EQ(rng.seed(), seed42);
  EXPECT_EQ(rng.stream(), 0u);
  EXPECT_EQ(rng.word_pos(), U128(0));
  EXPECT_EQ(rng.next_u32(), 0x395d5ba1u);
  EXPECT_EQ(rng.next_u32(), 0xae90bfb5u);
  EXPECT_EQ(rng.next_u64(), uint64_t{0xf3453fc6u} << 32 | 0x25799188u);  // low word first
}

TEST(ChaCha8, StreamAndCounterLayout) {
  struct Case {
    uint64_t seed;
    uint64_t stream;
    U128 pos;
    std::vector<uint32_t> words;
  };
  // Position 1000003 is word 3 of block 62500 and position 70 is word 6 of block 4, so a jump must
  // land inside a block, not just at its start.
  const std::vector<Case> cases{
      {42, 7, 1000003, {0x8b0fed28u, 0x584eaaa5u, 0x785c0c20u, 0x2836e045u}},
      // Crosses from block 2^32 - 1 to 2^32: the counter carries into word 13.
      {42, 0, (U128(1) << 36) - 2, {0xe8eea15du, 0xef9d28b8u, 0x6706a958u, 0x7c17e4dbu}},
      // Both stream halves land in words 14 and 15.
      {1, 0x0123456789abcdefu, 70, {0x74f7e706u, 0xf6392276u, 0x1531e4f6u}},
  };
  for (const Case& c : cases) {
    ChaCha8 rng = ChaCha8::seed_from_u64(c.seed);
    rng.set_stream(c.stream);
    rng.set_word_pos(c.pos);
    std::vector<uint32_t> got;
    for (size_t i = 0; i < c.words.size(); ++i) got.push_back(rng.next_u32());
    EXPECT_EQ(got, c.words) << c.pos.to_string();
    EXPECT_EQ(rng.word_pos(), c.pos + c.words.size());
  }
}

// Takes the generator by reference, so the caller's position moves on by n; with n = 0 it stays
// put and the result is empty.
std::vector<uint32_t> draw(ChaCha8& rng, size_t n) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < n; ++i) out.push_back(rng.next_u32());
  return out;
}

TEST(ChaCha8, WordPosCountsOnlyWordsHandedOut) {
  ChaCha8 rng = ChaCha8::seed_from_u64(5);
  for (size_t n : {1u, 15u, 16u, 31u, 63u, 64u, 65u, 200u}) {
    // A fresh copy starts each count from position 0 again. The counts lie around the 16-word
    // block and the 64-word buffer, where words computed ahead could be mistaken for words drawn.
    ChaCha8 r = rng;
    draw(r, n);
    EXPECT_EQ(r.word_pos(), U128(n));
  }
}

TEST(ChaCha8, RebuiltGeneratorContinuesTheSequence) {
  ChaCha8 original = ChaCha8::seed_from_u64(1234);
  original.set_stream(3);
  // The furthest check below reads words 255 to 294, so 300 reference words are enough.
  std::vector<uint32_t> reference = draw(original, 300);

  // Save after every count that matters (inside a block, at block and buffer
  // edges) and check the rebuilt generator picks up exactly there.
  for (size_t n : {0u, 1u, 7u, 16u, 17u, 63u, 64u, 65u, 129u, 255u}) {
    ChaCha8 saved = ChaCha8::seed_from_u64(1234);
    saved.set_stream(3);
    draw(saved, n);

    ChaCha8 rebuilt = ChaCha8::from_seed(saved.seed());
    rebuilt.set_stream(saved.stream());
    rebuilt.set_word_pos(saved.word_pos());
    EXPECT_EQ(rebuilt, saved) << n;
    std::vector<uint32_t> rest = draw(rebuilt, 40);
    EXPECT_EQ(rest, std::vector<uint32_t>(reference.begin() + n, reference.begin() + n + 40)) << n;
  }
}

TEST(ChaCha8, SetStreamKeepsThePosition) {
  ChaCha8 a = ChaCha8::seed_from_u64(9);
  draw(a, 21);
  // Word 21 lies inside a filled buffer. The words left there belong to stream 0 and must not be
  // handed out after the switch; `b` reaches the same place without drawing and supplies the
  // expected words.
  a.set_stream(2);
  EXPECT_EQ(a.word_pos(), U128(21));
  ChaCha8 b = ChaCha8::seed_from_u64(9);
  b.set_stream(2);
  b.set_word_pos(21);
  EXPECT_EQ(draw(a, 50), draw(b, 50));

  // An exhausted buffer is refilled from the new stream too.
  ChaCha8 c = ChaCha8::seed_from_u64(9);
  draw(c, 64);
  c.set_stream(2);
  ChaCha8 d = ChaCha8::seed_from_u64(9);
  d.set_stream(2);
  d.set_word_pos(64);
  EXPECT_EQ(c.next_u32(), d.next_u32());
}

TEST(ChaCha8, EqualityFollowsSeedStreamAndPosition) {
  ChaCha8 a = ChaCha8::seed_from_u64(1);
  ChaCha8 b = ChaCha8::seed_from_u64(1);
  EXPECT_EQ(a, b);
  EXPECT_EQ(draw(a, 100), draw(b, 100));
  // Moves `a` to 101 while `b` stays at 100: same seed and stream, unequal by position alone.
  a.next_u32();
  EXPECT_FALSE(a == b);
  b.next_u32();
  EXPECT_EQ(a, b);
  // A generator moved to a position equals one that drew its way there, though
  // their buffers were filled at different moments.
  ChaCha8 c = ChaCha8::seed_from_u64(1);
  c.set_word_pos(101);
  EXPECT_EQ(c, a);
  // Both stand at 101 here, so the stream is the one difference.
  b.set_stream(1);
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(ChaCha8::seed_from_u64(1) == ChaCha8::seed_from_u64(2));
}

}  // namespace
}  // namespace qmx
