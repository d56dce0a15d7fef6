#include "sim/kernel/port_index.h"

#include <cstdio>
#include <cstdlib>

namespace qmx {
namespace {

bool is_network_medium(Medium m) { return m == Medium::Copper || m == Medium::Fibre || m == Medium::Serial; }

}  // namespace

void PortIndex::fill(Entry& e, const std::vector<Port>& ports) {
  e.cabled.clear();
  e.names.clear();
  e.name_ends.clear();
  e.network_positions.clear();
  e.network_count = 0;
  for (std::size_t p = 0; p < ports.size(); ++p) {
    const bool network = is_network_medium(ports[p].medium);
    if (ports[p].link) {
      e.cabled.push_back(static_cast<uint16_t>(p));
      e.network_positions.push_back(network ? static_cast<int32_t>(e.network_count) : -1);
    }
    if (network) e.network_count += 1;
    e.names += ports[p].name.short_text();
    e.name_ends.push_back(static_cast<uint32_t>(e.names.size()));
  }
}

const PortIndex::Entry& PortIndex::refresh(DeviceKey key, const std::vector<Port>& ports) {
  if (key.idx >= entries_.size()) entries_.resize(key.idx + 1);
  Entry& e = entries_[key.idx];
  // Another device in the slot, or ports rebuilt: what was logged was of
  // other ports.
  if (e.version != key.version || e.ports != ports.data() || e.count != ports.size()) e.logged_revision = 0;
  e.version = key.version;
  e.ports = ports.data();
  e.count = ports.size();
  e.revision = revision_;
  fill(e, ports);
  return e;
}

void PortIndex::check(const Entry& e, const std::vector<Port>& ports) {
  Entry now;
  fill(now, ports);
  if (now.cabled == e.cabled && now.names == e.names && now.name_ends == e.name_ends &&
      now.network_positions == e.network_positions && now.network_count == e.network_count)
    return;
  std::fprintf(stderr, "port index: a kept entry no longer matches the ports (a change went unannounced)\n");
  std::abort();
}

}  // namespace qmx
