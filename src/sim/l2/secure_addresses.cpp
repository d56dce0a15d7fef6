/*
 * Gathers one port's secure MAC addresses from its settings and the switch's MAC table into one
 * sorted list without repeats.
 */
#include "sim/l2/secure_addresses.h"

#include <algorithm>

namespace qmx {

std::vector<MacAddr> secure_addresses(const SwitchFabric& fabric, const PortSecurity& sec, std::size_t port) {
  std::vector<MacAddr> secure = sec.static_macs;
  secure.insert(secure.end(), sec.sticky_macs.begin(), sec.sticky_macs.end());
  for (const auto& [key, entry] : fabric.mac_table)
    if (entry.kind == MacKind::Secure && entry.port == port) secure.push_back(key.second);
  // std::unique removes only adjacent equals, so the sort must come first.
  std::sort(secure.begin(), secure.end());
  secure.erase(std::unique(secure.begin(), secure.end()), secure.end());
  return secure;
}

}  // namespace qmx
