#include "sim/kernel/port_index.h"

#include <cstdio>
#include <cstdlib>

namespace qmx {
namespace {

void fill(std::vector<uint16_t>& cabled, std::string& names, std::vector<uint32_t>& name_ends,
          const std::vector<Port>& ports) {
  cabled.clear();
  names.clear();
  name_ends.clear();
  for (std::size_t p = 0; p < ports.size(); ++p) {
    if (ports[p].link) cabled.push_back(static_cast<uint16_t>(p));
    names += ports[p].name.short_text();
    name_ends.push_back(static_cast<uint32_t>(names.size()));
  }
}

}  // namespace

const PortIndex::Entry& PortIndex::refresh(DeviceKey key, const std::vector<Port>& ports) {
  if (key.idx >= entries_.size()) entries_.resize(key.idx + 1);
  Entry& e = entries_[key.idx];
  e.version = key.version;
  e.ports = ports.data();
  e.count = ports.size();
  e.revision = revision_;
  fill(e.cabled, e.names, e.name_ends, ports);
  return e;
}

void PortIndex::check(const Entry& e, const std::vector<Port>& ports) {
  Entry now;
  fill(now.cabled, now.names, now.name_ends, ports);
  if (now.cabled == e.cabled && now.names == e.names && now.name_ends == e.name_ends) return;
  std::fprintf(stderr, "port index: a kept entry no longer matches the ports (a change went unannounced)\n");
  std::abort();
}

}  // namespace qmx
