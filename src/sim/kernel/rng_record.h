// How the world's random generator is saved: its seed, stream and the number
// of words already handed out, so that a reopened world draws on where the
// saved one stopped.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/chacha8.h"
#include "base/u128.h"
#include "record/schema.h"

namespace qmx {

struct SavedRng {
  ChaCha8::Seed seed{};
  uint64_t stream = 0;
  U128 word_pos;
};

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::SavedRng> {
  using T = qmx::SavedRng;
  static constexpr std::string_view name = "ChaCha8";
  static constexpr auto fields =
      std::make_tuple(rec::field("seed", &T::seed, rec::Required), rec::field("stream", &T::stream, rec::Required),
                      rec::field("word_pos", &T::word_pos, rec::Required));
};

template <>
struct qmx::rec::Codec<qmx::ChaCha8> {
  static Status read(In& in, qmx::ChaCha8& out) {
    qmx::SavedRng saved;
    Status st = read_into(in, saved);
    if (!st) return st;
    out = qmx::ChaCha8::from_seed(saved.seed);
    out.set_stream(saved.stream);
    out.set_word_pos(saved.word_pos);
    return {};
  }
  static Status write(Out& out, const qmx::ChaCha8& rng) {
    return write_one(out, qmx::SavedRng{rng.seed(), rng.stream(), rng.word_pos()});
  }
};
