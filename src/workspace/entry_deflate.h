// An entry's text deflated at level 6 into a raw deflate stream, with its
// CRC-32. A text longer than one piece is cut every kDeflatePiece bytes; the
// pieces are deflated side by side on worker threads and joined into one
// stream, each but the last ending on a byte boundary as a sync flush ends
// it. The cuts depend only on the text's length, so the bytes are the same
// whatever the number of threads or of cores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qmx {

inline constexpr std::size_t kDeflatePiece = std::size_t{1} << 20;

// Appends the stream to `out` and gives the text's CRC-32 in `crc`. `workers`
// is the number of threads deflating at once, the calling one included; 0
// takes as many as the cores this process may run on (at most eight). False
// when the compressor fails; `out` then holds a partial stream.
bool deflate_entry(std::string_view text, std::string& out, uint32_t& crc, unsigned workers = 0);

}  // namespace qmx
