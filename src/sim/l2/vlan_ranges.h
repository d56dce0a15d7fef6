// A list of VLANs as inclusive ranges: the trunk allowed list and the VLAN lists
// of DHCP snooping and ARP inspection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qmx {

inline constexpr uint16_t kFirstVlan = 1;
inline constexpr uint16_t kLastVlan = 4094;

// One inclusive range [first, last].
using VlanRange = std::pair<uint16_t, uint16_t>;
// Kept a plain list so that it is saved as the list of pairs it is. Lists built
// by the operations below (from_ids, parse, union_of, remove) are sorted, free
// of repeats, and a run of consecutive ids is always one range; a list read
// from a file is taken as written, so the queries do not rely on that shape.
using VlanRanges = std::vector<VlanRange>;

namespace vlan_ranges {

// The single range 1-4094: what a new trunk port allows.
VlanRanges all();
bool is_all(const VlanRanges& list);
// Sorts, drops repeats and joins runs of consecutive ids.
VlanRanges from_ids(std::vector<uint16_t> ids);
// The command-line list form, e.g. "1-10,20, 30 - 31"; none when any piece is
// empty, not a number, outside 1-4094 or a falling range.
std::optional<VlanRanges> parse(std::string_view text);
// "none" for the empty list, else e.g. "1-10,20,30-31".
std::string to_text(const VlanRanges& list);
// Every id of every range, range by range.
std::vector<uint16_t> ids(const VlanRanges& list);
bool contains(const VlanRanges& list, uint16_t id);
VlanRanges union_of(const VlanRanges& a, const VlanRanges& b);
// The ids of `from` that lie in no range of `drop`.
VlanRanges remove(const VlanRanges& from, const VlanRanges& drop);

}  // namespace vlan_ranges
}  // namespace qmx
