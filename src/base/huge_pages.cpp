#include "base/huge_pages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace qmx {

std::size_t use_large_pages_for_heap() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  constexpr std::size_t kReserve = std::size_t{256} << 20;
  constexpr std::size_t kHeapBlocksBelow = std::size_t{32} << 20;
  // Once only: a second call would find the reserve in use.
  static const std::size_t advised = []() -> std::size_t {
    // Where the heap cannot take the reserve, or the kernel the advice, the
    // allocator goes back to its starting values (both 128 KiB; only the
    // mapping threshold no longer rises by itself after large frees): a
    // reserve kept without large pages would only hold memory the system
    // could have back.
    const auto as_before = [] {
      mallopt(M_TOP_PAD, 128 << 10);
      mallopt(M_MMAP_THRESHOLD, 128 << 10);
      return std::size_t{0};
    };
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapBlocksBelow)) == 0 ||
        mallopt(M_TOP_PAD, static_cast<int>(kReserve)) == 0)
      return as_before();
    void* const before = sbrk(0);
    if (before == reinterpret_cast<void*>(-1)) return as_before();
    // A block the heap's free end cannot hold makes it grow by the reserve;
    // freed, it returns to that end, which trimming keeps at the reserve's
    // size. Written to, so that the compiler keeps the pair.
    const std::size_t size = mallinfo2().keepcost + (std::size_t{1} << 20);
    if (size >= kHeapBlocksBelow) return as_before();
    char* volatile block = static_cast<char*>(std::malloc(size));
    if (block == nullptr) return as_before();
    block[0] = 1;
    std::free(block);
    void* const after = sbrk(0);
    const auto lo = (reinterpret_cast<std::uintptr_t>(before) + kLargePage - 1) & ~(kLargePage - 1);
    const auto hi = reinterpret_cast<std::uintptr_t>(after) & ~(kLargePage - 1);
    // The heap did not grow where it was (the allocator is another one, or
    // it took a mapping instead): nothing of ours to advise.
    if (after == reinterpret_cast<void*>(-1) || hi <= lo) return as_before();
    if (madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE) != 0) return as_before();
    return hi - lo;
  }();
  return advised;
#else
  return 0;
#endif
}

}  // namespace qmx
