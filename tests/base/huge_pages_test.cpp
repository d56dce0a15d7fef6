/*
 * Asks for large pages for the heap, allocates, and then reads the kernel's own record of the
 * mappings to see whether the new memory carries the advice. It depends on Linux's /proc and /sys
 * files.
 */
#include "base/huge_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qmx {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers bring their own malloc, so advice that covers nothing is a skip there, not a
// failure.
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif

// Whether the kernel gives large pages to memory that asks for them.
bool kernel_offers_large_pages() {
  std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string line;
  // Brackets mark the mode in force, so "always [madvise] never" counts as an offer. A file that
  // cannot be read counts as none.
  return std::getline(f, line) && line.find("[never]") == std::string::npos;
}

// The flags of the mapping that holds `p`, from /proc/self/smaps ("" if none).
std::string mapping_flags(const void* p) {
  const auto addr = reinterpret_cast<std::uintptr_t>(p);
  std::ifstream f("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(f, line)) {
    // A mapping's flags come after its address line, so `inside` still tells whether the latest
    // range held the address.
    if (line.rfind("VmFlags:", 0) == 0) {
      if (inside) return line;
      continue;
    }
    std::uintptr_t lo = 0, hi = 0;
    char dash = 0;
    std::istringstream in(line);
    // Detail lines fail this parse and leave `inside` alone: "AnonHugePages:" yields A as a hex
    // digit, then n, then no second number.
    if (in >> std::hex >> lo >> dash >> hi && dash == '-') inside = lo <= addr && addr < hi;
  }
  return "";
}

TEST(LargePages, TheHeapsReserveIsAdvisedOnceAndHoldsWhatIsAllocatedAfter) {
  const std::size_t advised = use_large_pages_for_heap();
  EXPECT_EQ(use_large_pages_for_heap(), advised) << "a second call advises nothing new";
  if (advised == 0) {
    if (kOwnAllocator || !kernel_offers_large_pages()) GTEST_SKIP() << "no large pages for this heap";
    FAIL() << "the heap took no advice although the kernel offers large pages";
  }
  EXPECT_GE(advised, std::size_t{128} << 20);
  // A world's records: many small blocks, and a trace ring's worth in one.
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int i = 0; i < 20000; ++i) {
    blocks.emplace_back(new char[400]);
    std::memset(blocks.back().get(), i & 0xff, 400);
  }
  std::unique_ptr<char[]> ring(new char[std::size_t{16} << 20]);
  std::memset(ring.get(), 1, std::size_t{16} << 20);
  for (const void* p :
       {static_cast<const void*>(blocks[10000].get()), static_cast<const void*>(ring.get())}) {
    const std::string flags = mapping_flags(p);
    // "hg" is the kernel's mark for a mapping advised to use huge pages.
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
  }
  // 19999 & 0xff is 31; the last small block must still hold it after the ring was allocated and
  // filled.
  EXPECT_EQ(blocks[19999][399], static_cast<char>(19999 & 0xff));
}

}  // namespace
}  // namespace qmx
