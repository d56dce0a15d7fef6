#include "sim/kernel/port_index.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "sim/kernel/medium.h"

namespace qmx {
namespace {

void copy_into(void* to, const void* from, std::size_t bytes) {
  if (bytes != 0) std::memcpy(to, from, bytes);
}

}  // namespace

void PortIndex::fill(Entry& e, const std::vector<Port>& ports) {
  std::vector<uint32_t> cabled;
  std::vector<int32_t> positions;
  std::vector<uint32_t> ends;
  std::string names;
  uint32_t network = 0;
  for (std::size_t p = 0; p < ports.size(); ++p) {
    const bool is_network = is_network_medium(ports[p].medium);
    if (ports[p].link) {
      cabled.push_back(static_cast<uint32_t>(p));
      positions.push_back(is_network ? static_cast<int32_t>(network) : -1);
    }
    if (is_network) network += 1;
    names += ports[p].name.short_text();
    ends.push_back(static_cast<uint32_t>(names.size()));
  }
  e.count = static_cast<uint16_t>(ports.size());
  e.network_count = static_cast<uint16_t>(network);
  e.cabled_count = static_cast<uint16_t>(cabled.size());
  const std::size_t words = 3 * cabled.size() + ends.size() + (names.size() + 3) / 4;
  uint32_t* block = e.make_block(words);
  copy_into(block, positions.data(), positions.size() * sizeof(int32_t));
  copy_into(block + cabled.size(), ends.data(), ends.size() * sizeof(uint32_t));
  copy_into(block + cabled.size() + ends.size(), cabled.data(), cabled.size() * sizeof(uint32_t));
  copy_into(block + 3 * cabled.size() + ends.size(), names.data(), names.size());
}

uint32_t* PortIndex::Entry::make_block(std::size_t words) {
  release();
  if (words > std::size(local)) {
    heap = new uint32_t[words]();
    on_heap = true;
    return heap;
  }
  std::memset(local, 0, sizeof local);
  return local;
}

PortIndex::Entry& PortIndex::refresh(DeviceKey key, const std::vector<Port>& ports) {
  while (key.idx >= blocks_.size() * kBlockEntries) blocks_.push_back(std::make_unique<Entry[]>(kBlockEntries));
  Entry& e = blocks_[key.idx / kBlockEntries][key.idx % kBlockEntries];
  // Another device in the slot, or ports rebuilt: what was logged was of
  // other ports.
  if (e.version != key.version || e.ports != ports.data() || e.count != ports.size()) {
    e.logged_revision = 0;
    e.duplex_revision = 0;
  }
  e.version = key.version;
  e.ports = ports.data();
  e.revision = revision_;
  fill(e, ports);
  return e;
}

void PortIndex::wrapped() {
  // Occupied slots have odd versions: 0 matches no key, so every entry is
  // made again, and what it logged is forgotten with it.
  for (const std::unique_ptr<Entry[]>& block : blocks_)
    for (std::size_t k = 0; k < kBlockEntries; ++k) block[k].version = 0;
  revision_ = 1;
}

void PortIndex::check(const Entry& e, const std::vector<Port>& ports) {
  Entry now;
  fill(now, ports);
  const auto same = [](const auto* a, const auto* b, std::size_t n) { return std::memcmp(a, b, n * sizeof(*a)) == 0; };
  const uint32_t text = now.count == 0 ? 0 : now.name_ends()[now.count - 1];
  if (now.count == e.count && now.network_count == e.network_count && now.cabled_count == e.cabled_count &&
      same(now.network_positions(), e.network_positions(), now.cabled_count) &&
      same(now.name_ends(), e.name_ends(), now.count) && same(now.cabled(), e.cabled(), now.cabled_count) &&
      same(now.names(), e.names(), text))
    return;
  std::fprintf(stderr, "port index: a kept entry no longer matches the ports (a change went unannounced)\n");
  std::abort();
}

}  // namespace qmx
