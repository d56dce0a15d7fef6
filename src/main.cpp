// Program entry: only the first argument counts. The two informational
// options answer on standard output without opening a window; anything else
// is the path of a workspace to open.
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int run_window(const char* startup_path) {
  // The window arrives with the application frame; until then say so plainly.
  (void)startup_path;
  std::fputs("Error: this build of Quillmesh has no window yet\n", stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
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
