// The heap on the machine's large pages. A big lab's world is tens of
// megabytes of small records, and every frame reads a few lines of the
// device it reaches: spread over 4 KiB pages, those reads need more page
// translations than the processor keeps, and looking them up costs as much
// as the reads. On 2 MiB pages the whole world takes a few dozen.
#pragma once

#include <cstddef>

namespace qmx {

// Grows the heap once by a reserve of address space (kept from then on, not
// handed back by trimming) and asks the kernel to back it with large pages
// where it can; blocks below 32 MiB come from the heap rather than mappings
// of their own, so that the trace ring and the device tables lie there too.
// Call it first thing in `main`, before the world is built. Returns how many
// bytes were given the advice: 0 where the allocator or the kernel does not
// take it (another allocator, as under a sanitizer; no large pages), and the
// program runs as before. Memory the reserve does not cover, once it is
// used up, is ordinary.
std::size_t use_large_pages_for_heap();

}  // namespace qmx
