// Program entry: only the first argument counts. The two informational
// options answer on standard output without opening a window; anything else
// is the path of a workspace to open.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "base/huge_pages.h"

#ifdef QMX_HAVE_GUI
#include "gui/platform/program.h"
#endif

namespace {

int run_window(const char* startup_path) {
#ifdef QMX_HAVE_GUI
  std::optional<std::string> arg;
  if (startup_path != nullptr) arg = std::string(startup_path);
  return qmx::run_program(arg);
#else
  // A build without the GUI layer has no window to open.
  (void)startup_path;
  std::fputs("Error: this build of Quillmesh has no window\n", stderr);
  return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  qmx::use_large_pages_for_heap();
  const char* arg = argc > 1 ? argv[1] : nullptr;
  if (arg != nullptr) {
    if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
      std::fputs("Usage: quillmesh [FILE.qmx]\nStarts Quillmesh, opening FILE.qmx if given.\n", stdout);
      return 0;
    }
    if (std::strcmp(arg, "-V") == 0 || std::strcmp(arg, "--version") == 0) {
      std::fputs("1.2.0\n", stdout);
      return 0;
    }
  }
  return run_window(arg);
}
