// The switching part of a switch-like device: MAC address table, VLAN database,
// spanning tree, port-channels, VTP, DHCP snooping and ARP inspection.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"
#include "sim/l2/etherchannel_records.h"
#include "sim/l2/snooping_records.h"
#include "sim/l2/stp_records.h"
#include "sim/l2/vtp_records.h"

namespace qmx {

// How a MAC table entry came about. Only Dynamic entries age; learning never
// overwrites the other two.
enum class MacKind : uint8_t { Dynamic, Static, Secure };
inline constexpr std::array<std::string_view, 3> kMacKindNames{"Dynamic", "Static", "Secure"};
constexpr const auto& enum_names(MacKind) { return kMacKindNames; }

// The "port-channel load-balance" method.
enum class LoadBalance : uint8_t { SrcMac, DstMac, SrcDstMac, SrcIp, DstIp, SrcDstIp };
inline constexpr std::array<std::string_view, 6> kLoadBalanceNames{"SrcMac", "DstMac", "SrcDstMac",
                                                                   "SrcIp",  "DstIp",  "SrcDstIp"};
constexpr const auto& enum_names(LoadBalance) { return kLoadBalanceNames; }

// 300 s, in microseconds of simulated time.
inline constexpr uint64_t kDefaultMacAging = 300'000'000;
// "mac address-table aging-time 0": dynamic entries never age.
inline constexpr uint64_t kMacAgingNever = std::numeric_limits<uint64_t>::max();

struct MacEntry {
  // Position in the device's port list where the address was seen.
  std::size_t port = 0;
  // Simulated time (µs) of the last learning or refresh.
  uint64_t last_seen = 0;
  MacKind kind = MacKind::Dynamic;

  // A Dynamic entry counts as absent once `aging` has passed since it was last
  // seen. A last_seen in the future counts as age 0 rather than wrapping round.
  bool is_aged(uint64_t now, uint64_t aging) const {
    if (kind != MacKind::Dynamic) return false;
    const uint64_t age = now > last_seen ? now - last_seen : 0;
    return age >= aging;
  }

  friend bool operator==(const MacEntry&, const MacEntry&) = default;
};

// (VLAN, address): ordered by VLAN, then by the address read as a big-endian number.
using MacTableKey = std::pair<uint16_t, MacAddr>;

// A switch's MAC address table: the entries in key order in one array and a
// hash index of their keys, each packed into one number, so that the lookup
// every frame makes (and the learning of its source) reads one slot of the
// index and the entry, however many addresses a big lab's switch has
// learned, rather than a binary search whose steps grow with the table.
// Learning a new address moves the entries after it and their positions in
// the index, which tables of a switch's size afford. It reads like a
// std::map.
class MacTable {
 public:
  using value_type = std::pair<MacTableKey, MacEntry>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() {
    entries_.clear();
    index_.clear();
  }

  iterator find(const MacTableKey& key) { return entries_.begin() + static_cast<std::ptrdiff_t>(located(packed(key))); }
  const_iterator find(const MacTableKey& key) const {
    return entries_.begin() + static_cast<std::ptrdiff_t>(located(packed(key)));
  }
  bool contains(const MacTableKey& key) const { return find(key) != end(); }
  const MacEntry& at(const MacTableKey& key) const {
    const auto it = find(key);
    if (it == end()) throw std::out_of_range("MacTable::at");
    return it->second;
  }
  MacEntry& at(const MacTableKey& key) {
    const auto it = find(key);
    if (it == end()) throw std::out_of_range("MacTable::at");
    return it->second;
  }
  MacEntry& operator[](const MacTableKey& key) { return try_emplace(key, MacEntry{}).first->second; }

  std::pair<iterator, bool> try_emplace(const MacTableKey& key, const MacEntry& entry) {
    const uint64_t k = packed(key);
    if (const std::size_t found = located(k); found < entries_.size())
      return {entries_.begin() + static_cast<std::ptrdiff_t>(found), false};
    const std::size_t i = position(k);
    const auto it = entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(i), value_type{key, entry});
    indexed_insert(i, k);
    return {it, true};
  }
  void insert_or_assign(const MacTableKey& key, const MacEntry& entry) {
    auto [it, inserted] = try_emplace(key, entry);
    if (!inserted) it->second = entry;
  }
  iterator erase(const_iterator it) {
    const auto next = entries_.erase(it);
    reindex();
    return next;
  }
  std::size_t erase(const MacTableKey& key) {
    const auto it = find(key);
    if (it == end()) return 0;
    erase(it);
    return 1;
  }
  template <typename Pred>
  friend std::size_t erase_if(MacTable& table, Pred pred) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < table.entries_.size(); ++i) {
      if (pred(std::as_const(table.entries_[i]))) continue;
      if (kept != i) table.entries_[kept] = std::move(table.entries_[i]);
      ++kept;
    }
    const std::size_t removed = table.entries_.size() - kept;
    table.entries_.resize(kept);
    if (removed > 0) table.reindex();
    return removed;
  }

  friend bool operator==(const MacTable& a, const MacTable& b) { return a.entries_ == b.entries_; }

 private:
  // The key as one number in the key's order: the VLAN above the address.
  static uint64_t packed(const MacTableKey& key) {
    uint64_t n = key.first;
    for (uint8_t b : key.second.bytes) n = (n << 8) | b;
    return n;
  }
  // Where an entry of packed key `k` is or would go, in key order.
  std::size_t position(uint64_t k) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), k,
                                     [](const value_type& e, uint64_t v) { return packed(e.first) < v; });
    return static_cast<std::size_t>(it - entries_.begin());
  }

  // A slot of the index: a packed key and its entry's position + 1, 0 for
  // an empty slot. The index has a power of two of slots, at most half of
  // them in use, probed one after another from the key's hash.
  struct Slot {
    uint64_t key = 0;
    std::size_t pos = 0;
  };
  static std::size_t first_slot(uint64_t k, std::size_t mask) {
    return static_cast<std::size_t>((k * 0x9e3779b97f4a7c15ull) >> 32) & mask;
  }
  // The position of the entry of packed key `k`, or size() for none.
  std::size_t located(uint64_t k) const {
    std::size_t found = entries_.size();
    if (!index_.empty()) {
      const std::size_t mask = index_.size() - 1;
      for (std::size_t s = first_slot(k, mask); index_[s].pos != 0; s = (s + 1) & mask) {
        if (index_[s].key == k) {
          found = index_[s].pos - 1;
          break;
        }
      }
    }
#ifndef NDEBUG
    const std::size_t i = position(k);
    if (found != (i < entries_.size() && packed(entries_[i].first) == k ? i : entries_.size())) {
      std::fprintf(stderr, "MAC table: the index disagrees with the entries\n");
      std::abort();
    }
#endif
    return found;
  }
  void place(uint64_t k, std::size_t i) {
    const std::size_t mask = index_.size() - 1;
    std::size_t s = first_slot(k, mask);
    while (index_[s].pos != 0) s = (s + 1) & mask;
    index_[s] = Slot{k, i + 1};
  }
  // After an entry was inserted at position `i`: the entries after it moved
  // up by one.
  void indexed_insert(std::size_t i, uint64_t k) {
    if (2 * entries_.size() > index_.size()) return reindex();
    if (i + 1 < entries_.size())
      for (Slot& slot : index_)
        if (slot.pos > i) slot.pos += 1;
    place(k, i);
  }
  void reindex() {
    std::size_t slots = 16;
    while (slots < 2 * entries_.size()) slots *= 2;
    index_.assign(slots, Slot{});
    for (std::size_t i = 0; i < entries_.size(); ++i) place(packed(entries_[i].first), i);
  }

  std::vector<value_type> entries_;
  std::vector<Slot> index_;
};

struct Vlan {
  std::string name;

  friend bool operator==(const Vlan&, const Vlan&) = default;
};

// A new switch's VLAN database.
inline std::map<uint16_t, Vlan> default_vlans() {
  return {{1, Vlan{"default"}},
          {1002, Vlan{"fddi-default"}},
          {1003, Vlan{"token-ring-default"}},
          {1004, Vlan{"fddinet-default"}},
          {1005, Vlan{"trnet-default"}}};
}

// A DHCP snooping binding, learned from an acknowledgement that passed.
struct SnoopBinding {
  std::size_t port = 0;
  // Simulated time (µs) at which the binding lapses; lapsed ones stay listed but
  // are ignored.
  uint64_t expires = 0;
  Ipv4Addr ip;
  MacAddr mac;
  uint16_t vlan = 0;

  friend bool operator==(const SnoopBinding&, const SnoopBinding&) = default;
};

// ARP inspection counters of one VLAN.
struct DaiStats {
  uint32_t forwarded = 0;
  uint32_t dropped = 0;
  uint32_t dhcp_drops = 0;
  uint32_t src_mac_failures = 0;
  uint32_t dst_mac_failures = 0;
  uint32_t ip_failures = 0;

  friend bool operator==(const DaiStats&, const DaiStats&) = default;
};

// Packets counted in the current one-second window of a rate limit.
struct RateWindow {
  uint64_t window_start = 0;
  uint32_t count = 0;

  friend bool operator==(const RateWindow&, const RateWindow&) = default;
};

// A default SwitchFabric is a new switch's.
struct SwitchFabric {
  MacTable mac_table;
  // Microseconds; kMacAgingNever keeps dynamic entries for ever.
  uint64_t aging = kDefaultMacAging;
  std::map<uint16_t, Vlan> vlans = default_vlans();
  StpState stp;
  // Keyed by port-channel number.
  std::map<uint16_t, PortChannel> channels;
  LoadBalance load_balance = LoadBalance::SrcDstMac;
  VtpState vtp;
  SnoopingConfig snooping;
  DaiConfig dai;

  std::vector<SnoopBinding> snoop_bindings;  // runtime, not saved
  std::map<uint16_t, DaiStats> dai_stats;    // runtime, not saved
  // Keyed by port position.
  std::map<std::size_t, RateWindow> snoop_counters;  // runtime, not saved
  std::map<std::size_t, RateWindow> dai_counters;    // runtime, not saved

  // The port of a live entry for the address in the VLAN; aged Dynamic entries
  // stay in the table until learning overwrites them, but are not found.
  std::optional<std::size_t> lookup_mac(uint16_t vlan, const MacAddr& mac, uint64_t now) const {
    const auto it = mac_table.find(MacTableKey{vlan, mac});
    if (it == mac_table.end() || it->second.is_aged(now, aging)) return std::nullopt;
    return it->second.port;
  }

  friend bool operator==(const SwitchFabric&, const SwitchFabric&) = default;
};

// Back to the cold state of a restarted switch; the configuration stays.
inline void reset_switch_runtime(SwitchFabric& fabric) {
  erase_if(fabric.mac_table, [](const auto& e) { return e.second.kind == MacKind::Dynamic; });
  fabric.stp.instances.clear();
  fabric.snoop_bindings.clear();
  fabric.dai_stats.clear();
  fabric.snoop_counters.clear();
  fabric.dai_counters.clear();
}

// True when the VLAN database or VTP state differs from the factory state; the
// reserved VLANs 1002 and up do not count.
inline bool vlan_database_is_custom(const SwitchFabric& fabric) {
  for (const auto& [id, vlan] : fabric.vlans) {
    if (id != 1 && id < 1002) return true;
  }
  return fabric.vtp != VtpState{};
}

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::MacKind> {
  static constexpr std::string_view name = "MacKind";
  static constexpr const auto& names = qmx::kMacKindNames;
};

template <>
struct qmx::rec::Schema<qmx::LoadBalance> {
  static constexpr std::string_view name = "LoadBalance";
  static constexpr const auto& names = qmx::kLoadBalanceNames;
};

template <>
struct qmx::rec::Schema<qmx::MacEntry> {
  using T = qmx::MacEntry;
  static constexpr std::string_view name = "MacEntry";
  static constexpr auto fields = std::make_tuple(rec::field("port", &T::port, rec::Required),
                                                 rec::field("last_seen", &T::last_seen, rec::Required),
                                                 rec::field("kind", &T::kind, rec::Required));
};

// Saved as the map it stands for is: a list of [key, entry] pairs in key
// order; of two pairs with one key the later is kept. Saving is rare, so the
// table goes through the map's own codec.
template <>
struct qmx::rec::Codec<qmx::MacTable> {
  using Map = std::map<qmx::MacTableKey, qmx::MacEntry>;
  static Status read(In& in, qmx::MacTable& out) {
    Map map;
    Status st = read_into(in, map);
    if (!st) return st;
    out.clear();
    for (const auto& [k, v] : map) out.try_emplace(k, v);
    return {};
  }
  static Status write(Out& out, const qmx::MacTable& table) {
    return write_one(out, Map(table.begin(), table.end()));
  }
};

template <>
struct qmx::rec::Schema<qmx::Vlan> {
  using T = qmx::Vlan;
  static constexpr std::string_view name = "Vlan";
  static constexpr auto fields = std::make_tuple(rec::field("name", &T::name, rec::Required));
};

// The MAC table is saved as a list of [[vlan, mac], entry] pairs in key order;
// of two pairs with one key the later wins. The fields after `stp` may be left
// out and then hold a new switch's values. The engine's run-time tables are
// not saved and start empty.
template <>
struct qmx::rec::Schema<qmx::SwitchFabric> {
  using T = qmx::SwitchFabric;
  static constexpr std::string_view name = "SwitchFabric";
  static constexpr auto fields = std::make_tuple(
      rec::field("mac_table", &T::mac_table, rec::Required), rec::field("aging", &T::aging, rec::Required),
      rec::field("vlans", &T::vlans, rec::Required), rec::field("stp", &T::stp, rec::Required),
      rec::field("channels", &T::channels, rec::Defaulted),
      rec::field("load_balance", &T::load_balance, rec::Defaulted),
      rec::field("vtp", &T::vtp, rec::Defaulted), rec::field("snooping", &T::snooping, rec::Defaulted),
      rec::field("dai", &T::dai, rec::Defaulted));
};

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::SwitchFabric);
