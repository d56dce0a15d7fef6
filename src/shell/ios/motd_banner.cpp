/*
 * Splits the stored banner at its newlines; an empty banner still yields one empty line, and a
 * trailing newline adds one.
 */
#include "shell/ios/motd_banner.h"

namespace qmx {

std::vector<std::string> motd_banner_lines(const Device& d) {
  std::vector<std::string> out;
  if (!d.ios.banner_motd) return out;
  std::string_view banner = *d.ios.banner_motd;
  while (true) {
    const std::size_t nl = banner.find('\n');
    out.emplace_back(banner.substr(0, nl));
    if (nl == std::string_view::npos) break;
    banner.remove_prefix(nl + 1);
  }
  return out;
}

}  // namespace qmx
