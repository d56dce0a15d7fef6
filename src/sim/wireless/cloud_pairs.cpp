/*
 * Maintains the cloud's pairs of line and Ethernet ports. add_cloud_pair checks both ports before
 * touching the table, then erases the line's earlier pair and appends the new one; the Ethernet
 * port is not checked for other pairs, so several lines may share it.
 */
#include "sim/wireless/cloud_pairs.h"

#include <algorithm>

#include "sim/kernel/world.h"

namespace qmx {

Status add_cloud_pair(World& world, DeviceKey dev, const IfName& line, const IfName& ethernet) {
  Device& d = world.device(dev);
  const auto lp = d.find_port(line);
  if (!lp || (d.ports[*lp].medium != Medium::Phone && d.ports[*lp].medium != Medium::Coaxial))
    return Error{line.to_text() + " is not a DSL or cable port."};
  const auto ep = d.find_port(ethernet);
  if (!ep || d.ports[*ep].medium != Medium::Copper) return Error{ethernet.to_text() + " is not an Ethernet port."};
  std::erase_if(d.cloud.pairs, [&](const CloudPair& p) { return p.line == line; });
  d.cloud.pairs.push_back(CloudPair{line, ethernet});
  return {};
}

void remove_cloud_pair(World& world, DeviceKey dev, const IfName& line) {
  std::erase_if(world.device(dev).cloud.pairs, [&](const CloudPair& p) { return p.line == line; });
}

}  // namespace qmx
