// An open that runs out of memory at any step, reading the archive, its
// texts, the world, the GUI data or settling them, is refused with one line
// and nothing of it is left behind. The failure is injected by this test
// program's own operator new, which otherwise only forwards to malloc.
//
// Only requests of kLeastFailed bytes or more are failed: the JSON
// library's tree takes a small stack from the heap in its destructor, where
// a failure ends any program that uses the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "record/record.h"
#include "workspace/archive.h"
#include "workspace/gui_records.h"
#include "workspace/lab_fixture.h"
#include "workspace/workspace_file.h"
#include "workspace/workspace_fixture.h"

namespace {

constexpr std::size_t kLeastFailed = 256;
// 0: no allocation fails; n: the n-th allocation from now of kLeastFailed
// bytes or more fails, once.
std::size_t g_fail_at = 0;
std::size_t g_allocations = 0;

void* allocate(std::size_t n) {
  if (n >= kLeastFailed) {
    ++g_allocations;
    if (g_fail_at != 0 && --g_fail_at == 0) throw std::bad_alloc();
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The library's temporary buffers ask without throwing and cope without
// them, so those requests are neither counted nor failed; every form of
// new and delete is this program's own, so each block is freed as it was
// taken.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace qmx {
namespace {

const std::string kStarvedMeta = R"({"format_version": 1, "app_version": "1.2.0", "created": 5, "modified": 6})";

TEST(OutOfMemory, AnOpenThatRunsOutAnywhereIsRefusedInOneLine) {
  test::TwoPcs lab;
  Extras extras;
  extras.notes.push_back({{120, 80}, "Core"});
  extras.shapes.push_back({SavedShapeKind::Rect, {{10, 20}, {110, 80}}, false, {47, 111, 235}, true, 1.5f, "lab"});
  const std::string bytes =
      test::make_zip({{"meta.json", kStarvedMeta},
                      {"world.json", rec::write_file(lab.w).value()},
                      {"gui.json", rec::print_tree(write_extras(extras).value()).value()}});

  ASSERT_TRUE(open_workspace_bytes(bytes).ok());  // what is set up once is set up
  g_allocations = 0;
  ASSERT_TRUE(open_workspace_bytes(bytes).ok());
  const std::size_t all = g_allocations;
  ASSERT_GT(all, 20u);
  // Every such request along the way, or some 400 of them if there are more
  // (the first and the last among them).
  const std::size_t stride = all / 400 + 1;
  for (std::size_t at = 1; at <= all; at = at == all ? all + 1 : std::min(all, at + stride)) {
    g_fail_at = at;
    WorkspaceResult<OpenedFile> opened = open_workspace_bytes(bytes);
    const bool failed = g_fail_at == 0;
    g_fail_at = 0;
    ASSERT_TRUE(failed) << "allocation " << at << " of " << all << " was not reached";
    ASSERT_FALSE(opened.ok()) << "allocation " << at << " of " << all;
    EXPECT_EQ(opened.error().text(), "could not read or write the file: not enough memory to open it")
        << "allocation " << at << " of " << all;
  }
  // The next open, with memory enough, reads the lab as before.
  WorkspaceResult<OpenedFile> again = open_workspace_bytes(bytes);
  ASSERT_TRUE(again.ok()) << again.error().text();
  EXPECT_EQ(again->world.devices.size(), 3u);
  EXPECT_EQ(again->extras.notes.size(), 1u);
}

}  // namespace
}  // namespace qmx
