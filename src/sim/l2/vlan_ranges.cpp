/*
 * Converts a VLAN list between command-line text, inclusive ranges and single ids. Edits go
 * through the ids: parse and union_of gather them, remove filters them, and from_ids turns the
 * result back into ranges, so the sorted, joined shape is made in one place. The queries work
 * straight on the ranges they are given, in whatever order these stand. Only parse checks the
 * 1-4094 limits; the other operations take ids as they come.
 */
#include "sim/l2/vlan_ranges.h"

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
    // Tested after each digit, so v is at most 65535 before the next step and at most 655359 after
    // it: a long run of digits cannot overflow 32 bits.
    if (v > 0xFFFF) return std::nullopt;
  }
  return static_cast<uint16_t>(v);
}

bool valid_id(uint16_t id) { return id >= kFirstVlan && id <= kLastVlan; }

}  // namespace

namespace vlan_ranges {

VlanRanges all() { return VlanRanges{{kFirstVlan, kLastVlan}}; }

bool is_all(const VlanRanges& list) { return list == all(); }

VlanRanges from_ids(std::vector<uint16_t> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  VlanRanges out;
  for (uint16_t id : ids) {
    // Needs sorted, unique ids: 1, 2, 3, 7 grows 1-1 to 1-3, then opens 7-7. The sum is wider than
    // 16 bits, so 65535 + 1 does not wrap to 0.
    if (!out.empty() && static_cast<uint32_t>(out.back().second) + 1 == id) {
      out.back().second = id;
    } else {
      out.emplace_back(id, id);
    }
  }
  return out;
}

std::optional<VlanRanges> parse(std::string_view text) {
  std::vector<uint16_t> ids;
  while (true) {
    const auto comma = text.find(',');
    const std::string_view piece = trim(text.substr(0, comma));
    // A trailing comma ends here too: "1," leaves an empty last piece, and the whole text is
    // refused.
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
  // Pieces may overlap or come in any order: "7-10,5-8" gives the single range 5-10.
  return from_ids(std::move(ids));
}

VlanRanges union_of(const VlanRanges& a, const VlanRanges& b) {
  std::vector<uint16_t> all_ids = ids(a);
  const std::vector<uint16_t> more = ids(b);
  all_ids.insert(all_ids.end(), more.begin(), more.end());
  return from_ids(std::move(all_ids));
}

VlanRanges remove(const VlanRanges& from, const VlanRanges& drop) {
  std::vector<uint16_t> kept = ids(from);
  std::erase_if(kept, [&](uint16_t id) { return contains(drop, id); });
  return from_ids(std::move(kept));
}

std::vector<uint16_t> ids(const VlanRanges& list) {
  std::vector<uint16_t> out;
  for (const auto& [lo, hi] : list) {
    // 32-bit counter: a range ending at 65535 must not wrap and loop for ever.
    for (uint32_t id = lo; id <= hi; ++id) out.push_back(static_cast<uint16_t>(id));
  }
  return out;
}

bool contains(const VlanRanges& list, uint16_t id) {
  return std::any_of(list.begin(), list.end(),
                     [id](const VlanRange& r) { return r.first <= id && id <= r.second; });
}

std::string to_text(const VlanRanges& list) {
  if (list.empty()) return "none";
  std::string out;
  for (const auto& [lo, hi] : list) {
    if (!out.empty()) out += ',';
    out += std::to_string(lo);
    if (lo != hi) {
      out += '-';
      out += std::to_string(hi);
    }
  }
  return out;
}

}  // namespace vlan_ranges
}  // namespace qmx
