/*
 * Converts VLAN sets between list text, flat ids and stored ranges. parse, union_of and remove
 * expand their input to ids and return through from_ids, so their results are sorted, free of
 * duplicates and merged where ids adjoin. is_all depends on that form, because it compares the
 * ranges as stored and not the ids they cover.
 */
#include "sim/vlan_ranges.h"

#include <algorithm>

namespace qmx {
namespace {

std::string_view trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kSpace);
  return s.substr(first, last - first + 1);
}

// Decimal digits with an optional leading '+', fitting in 16 bits.
std::optional<uint16_t> parse_u16(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  uint32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint32_t>(c - '0');
    // Checking after each digit keeps v at or below 655359 before the test, so input of any length
    // cannot overflow it.
    if (v > 0xFFFF) return std::nullopt;
  }
  return static_cast<uint16_t>(v);
}

bool valid_id(uint16_t id) { return id >= kFirstVlan && id <= kLastVlan; }

}  // namespace

VlanRanges VlanRanges::all() { return VlanRanges{{{kFirstVlan, kLastVlan}}}; }

// Sorting and dropping duplicates first lets a single pass build the ranges: each id either
// extends the last range by one or starts a new one. Ids 5, 2, 1, 2 become 1, 2, 5 and then the
// ranges 1-2 and 5.
VlanRanges VlanRanges::from_ids(std::vector<uint16_t> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  VlanRanges out;
  for (uint16_t id : ids) {
    if (!out.ranges.empty() && static_cast<uint32_t>(out.ranges.back().second) + 1 == id) {
      out.ranges.back().second = id;
    } else {
      out.ranges.emplace_back(id, id);
    }
  }
  return out;
}

// One bad piece rejects the whole text: an empty piece as in "1,,2" or "1,", an id outside the
// VLAN limits, or a range whose ends are reversed. Pieces may overlap and come in any order, so
// "4-6, 1-4" gives 1-6.
std::optional<VlanRanges> VlanRanges::parse(std::string_view text) {
  std::vector<uint16_t> ids;
  while (true) {
    const auto comma = text.find(',');
    // Without a further comma the count is npos, and substr takes the rest of the text as the last
    // piece.
    const std::string_view piece = trim(text.substr(0, comma));
    if (piece.empty()) return std::nullopt;
    const auto dash = piece.find('-');
    if (dash == std::string_view::npos) {
      const auto id = parse_u16(piece);
      if (!id || !valid_id(*id)) return std::nullopt;
      ids.push_back(*id);
    } else {
      const auto lo = parse_u16(trim(piece.substr(0, dash)));
      const auto hi = parse_u16(trim(piece.substr(dash + 1)));
      if (!lo || !hi || !valid_id(*lo) || !valid_id(*hi) || *lo > *hi) return std::nullopt;
      for (uint32_t id = *lo; id <= *hi; ++id) ids.push_back(static_cast<uint16_t>(id));
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return from_ids(std::move(ids));
}

VlanRanges VlanRanges::union_of(const VlanRanges& a, const VlanRanges& b) {
  std::vector<uint16_t> ids = a.ids();
  const std::vector<uint16_t> more = b.ids();
  ids.insert(ids.end(), more.begin(), more.end());
  return from_ids(std::move(ids));
}

VlanRanges VlanRanges::remove(const VlanRanges& from, const VlanRanges& drop) {
  std::vector<uint16_t> ids = from.ids();
  std::erase_if(ids, [&](uint16_t id) { return drop.contains(id); });
  return from_ids(std::move(ids));
}

std::vector<uint16_t> VlanRanges::ids() const {
  std::vector<uint16_t> out;
  for (const auto& [lo, hi] : ranges) {
    // 32-bit counter: a range ending at 65535 must not wrap and loop for ever.
    for (uint32_t id = lo; id <= hi; ++id) out.push_back(static_cast<uint16_t>(id));
  }
  return out;
}

bool VlanRanges::contains(uint16_t id) const {
  return std::any_of(ranges.begin(), ranges.end(),
                     [id](const VlanRange& r) { return r.first <= id && id <= r.second; });
}

bool VlanRanges::is_all() const { return *this == all(); }

std::string VlanRanges::to_text() const {
  if (ranges.empty()) return "none";
  std::string out;
  for (const auto& [lo, hi] : ranges) {
    if (!out.empty()) out += ',';
    out += std::to_string(lo);
    if (lo != hi) {
      out += '-';
      out += std::to_string(hi);
    }
  }
  return out;
}

}  // namespace qmx
