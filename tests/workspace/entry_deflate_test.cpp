// An entry's text deflated in pieces: one valid deflate stream that inflates
// back to the text, the same bytes for every number of threads.
#include "workspace/entry_deflate.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace qmx {
namespace {

// Varied JSON-like lines, so matches of every length cross the cuts.
std::string record_text(std::size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string out;
  while (out.size() < size) {
    out.append(2 * (rng() % 6), ' ');
    out += "\"field_" + std::to_string(rng() % 40) + "\": " + std::to_string(rng() % 100000) + ",\n";
  }
  out.resize(size);
  return out;
}

std::string random_bytes(std::size_t size) {
  std::mt19937 rng(7);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

// zlib's inflate, which must find exactly one stream using every byte.
std::string zlib_inflate(const std::string& packed, std::size_t size) {
  std::string out(size + 1, '\0');
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the stream";
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

TEST(EntryDeflate, PiecesJoinIntoOneStreamWhateverTheThreads) {
  const std::size_t piece = kDeflatePiece;
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"short", "{\n  \"a\": 1\n}"},
      {"one piece exactly", record_text(piece, 1)},
      {"one byte past a piece", record_text(piece + 1, 2)},
      {"three pieces and a bit", record_text(3 * piece + 12345, 3)},
      {"four whole pieces", record_text(4 * piece, 4)},
      {"one byte repeated", std::string(2 * piece + 77, 'x')},
      {"incompressible", random_bytes(2 * piece + piece / 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string first;
    uint32_t first_crc = 0;
    for (const unsigned workers : {1u, 2u, 3u, 8u, 0u}) {
      std::string out = "head";  // the stream goes after what is there
      uint32_t crc = 0;
      ASSERT_TRUE(deflate_entry(c.text, out, crc, workers));
      ASSERT_EQ(out.compare(0, 4, "head"), 0);
      out.erase(0, 4);
      if (workers == 1) {
        first = out;
        first_crc = crc;
        continue;
      }
      EXPECT_EQ(out, first) << workers << " threads";
      EXPECT_EQ(crc, first_crc) << workers << " threads";
    }
    EXPECT_EQ(first_crc,
              crc32(0, reinterpret_cast<const Bytef*>(c.text.data()), static_cast<uInt>(c.text.size())));
    EXPECT_TRUE(zlib_inflate(first, c.text.size()) == c.text);

    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::string back(c.text.size(), '\0');
    std::size_t in_used = 0, out_len = 0;
    EXPECT_EQ(libdeflate_deflate_decompress_ex(d, first.data(), first.size(), back.data(), back.size(),
                                               &in_used, &out_len),
              LIBDEFLATE_SUCCESS);
    libdeflate_free_decompressor(d);
    EXPECT_EQ(in_used, first.size());
    EXPECT_TRUE(back == c.text);
  }
}

}  // namespace
}  // namespace qmx
