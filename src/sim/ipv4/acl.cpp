/*
 * Finds the first entry of an access list that a packet matches, and applies the lists bound to
 * interfaces. Entries are compiled to masks, ranges and class bits; short lists are walked in
 * order, while longer ones go through groups of equal masks, hash buckets and a bucket scan, and
 * both routes must agree. The index is built on the first lookup and rebuilt when the list's
 * buffer or size has changed, so other edits must drop it. The interface checks return true to
 * pass; a denial is noted and may be answered with an ICMP error.
 */
#include "sim/ipv4/acl.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sim/hooks.h"
#include "sim/ipv4/acl_text.h"
#include "sim/ipv4/forward.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qmx {
namespace {

// Packet classes as bits, so an entry's protocol is one mask test.
constexpr uint8_t kClassIcmp = 1;
constexpr uint8_t kClassUdp = 2;
constexpr uint8_t kClassTcp = 4;
constexpr uint8_t kClassOther = 8;

// Any is used by entries and Other by packets, so an entry for one echo kind never matches other
// ICMP messages. Any must stay 0, because BucketScan tests its ICMP column against zero.
enum class IcmpKind : uint8_t { Any, EchoRequest, EchoReply, Other };

// What the match reads of a packet, taken once per evaluation.
struct PacketView {
  uint32_t src = 0;
  uint32_t dst = 0;
  uint8_t cls = kClassOther;
  uint16_t sport = 0;
  uint16_t dport = 0;
  IcmpKind icmp = IcmpKind::Other;
  bool ack_or_rst = false;
};

// An ICMP packet keeps ports of 0, and a payload of none of the three kinds keeps the defaults,
// class Other with zero ports.
PacketView view_of(const Ipv4Packet& p) {
  PacketView v;
  v.src = p.src.value;
  v.dst = p.dst.value;
  if (const auto* icmp = std::get_if<IcmpMessage>(&p.payload)) {
    v.cls = kClassIcmp;
    if (std::holds_alternative<IcmpEchoRequest>(*icmp)) v.icmp = IcmpKind::EchoRequest;
    if (std::holds_alternative<IcmpEchoReply>(*icmp)) v.icmp = IcmpKind::EchoReply;
  } else if (const auto* udp = std::get_if<UdpDatagram>(&p.payload)) {
    v.cls = kClassUdp;
    v.sport = udp->src_port;
    v.dport = udp->dst_port;
  } else if (const auto* tcp = std::get_if<TcpSegment>(&p.payload)) {
    v.cls = kClassTcp;
    v.sport = tcp->src_port;
    v.dport = tcp->dst_port;
    // A first SYN has neither flag, so an `established` entry does not match it.
    v.ack_or_rst = tcp->flags.ack || tcp->flags.rst;
  }
  return v;
}

// One entry as masks and ranges. A port condition is the range [lo, hi],
// or everything outside it when `neg` is set.
struct Compiled {
  // A care mask has a 1 for each address bit that counts, and the value is already masked, so an
  // address matches when (addr & care) == val. Zero for both matches any address.
  uint32_t scare = 0;
  uint32_t sval = 0;
  uint32_t dcare = 0;
  uint32_t dval = 0;
  // Wider than a port so that bounds just outside 0 to 65535 fit: greater than 65535 gives slo
  // 65536, and less than 0 gives shi -1, both empty ranges.
  int32_t slo = 0;
  int32_t shi = 65535;
  int32_t dlo = 0;
  int32_t dhi = 65535;
  uint32_t entry = 0;  // position in the list
  uint8_t classes = 0;
  bool sneg = false;
  bool dneg = false;
  bool ports = false;  // some port condition other than any
  bool established = false;
  IcmpKind icmp = IcmpKind::Any;
};

void address_masks(const AddrMatch& m, uint32_t& care, uint32_t& val) {
  if (const auto* h = std::get_if<addr_match::Host>(&m)) {
    care = 0xFFFF'FFFFu;
    val = h->addr.value;
  } else if (const auto* w = std::get_if<addr_match::Wild>(&m)) {
    care = ~w->wildcard.value;
    val = w->addr.value & care;
  } else {
    care = 0;
    val = 0;
  }
}

// Returns false for `Any`.
bool port_range(const PortMatch& m, int32_t& lo, int32_t& hi, bool& neg) {
  neg = false;
  // The cases are positions of the alternatives in PortMatch, so they must follow its declaration;
  // std::get throws if the two disagree.
  switch (m.index()) {
    case 1:
      lo = hi = std::get<port_match::Eq>(m).port;
      return true;
    case 2:
      lo = hi = std::get<port_match::Neq>(m).port;
      neg = true;
      return true;
    case 3:
      // Greater than 1023 becomes 1024 to 65535, and in the next case less than 1024 becomes 0 to
      // 1023.
      lo = std::get<port_match::Gt>(m).port + 1;
      hi = 65535;
      return true;
    case 4:
      lo = 0;
      hi = std::get<port_match::Lt>(m).port - 1;
      return true;
    case 5:
      lo = std::get<port_match::Range>(m).first;
      hi = std::get<port_match::Range>(m).last;
      return true;
    default:
      lo = 0;
      hi = 65535;
      return false;
  }
}

Compiled compile(const AclEntry& e, uint32_t position) {
  Compiled c;
  c.entry = position;
  address_masks(e.src, c.scare, c.sval);
  address_masks(e.dst, c.dcare, c.dval);
  const bool sp = port_range(e.src_port, c.slo, c.shi, c.sneg);
  const bool dp = port_range(e.dst_port, c.dlo, c.dhi, c.dneg);
  c.ports = sp || dp;
  switch (e.proto) {
    case Proto::Icmp:
      c.classes = kClassIcmp;
      break;
    case Proto::Tcp:
      c.classes = kClassTcp;
      break;
    case Proto::Udp:
      c.classes = kClassUdp;
      break;
    // Any other protocol value covers all four classes. A port condition still narrows it to TCP
    // and UDP, both in full_match and in BucketScan::add.
    default:
      c.classes = kClassIcmp | kClassUdp | kClassTcp | kClassOther;
      break;
  }
  c.established = e.established;
  if (e.icmp == "echo") c.icmp = IcmpKind::EchoRequest;
  if (e.icmp == "echo-reply") c.icmp = IcmpKind::EchoReply;
  return c;
}

// For "not equal 80" the range is 80 to 80 with neg set: port 80 is inside and fails, port 443 is
// outside and passes.
bool in_range(int32_t lo, int32_t hi, bool neg, uint16_t port) {
  const bool inside = lo <= port && port <= hi;
  return inside != neg;
}

// The plain form of the test, used for short lists and by AclEntry::matches. BucketScan holds the
// same conditions as columns, so a change here must be made there too.
bool full_match(const Compiled& c, const PacketView& v) {
  if ((c.classes & v.cls) == 0) return false;
  if ((v.src & c.scare) != c.sval || (v.dst & c.dcare) != c.dval) return false;
  if (v.cls == kClassIcmp && c.icmp != IcmpKind::Any && c.icmp != v.icmp) return false;
  if (c.ports) {
    if (v.cls != kClassTcp && v.cls != kClassUdp) return false;
    if (!in_range(c.slo, c.shi, c.sneg, v.sport) || !in_range(c.dlo, c.dhi, c.dneg, v.dport)) return false;
  }
  if (c.established && !(v.cls == kClassTcp && v.ack_or_rst)) return false;
  return true;
}

// Packs a pair of addresses into one key, source in the upper half. It serves both for pairs of
// masks, which pick a group, and for pairs of masked addresses, which pick a bucket.
uint64_t bucket_key(uint32_t src, uint32_t dst) { return (uint64_t{src} << 32) | dst; }

// The entries of one bucket share their masked addresses, so a packet that
// reaches the bucket matches all of their address conditions; what is left
// (protocol, ports, ICMP kind, established) is laid out column by column in
// 16-bit lanes and tested eight entries at a time, every entry of the bucket
// looked at without a branch of its own.
class BucketScan {
 public:
  // A 128-bit register holds eight 16-bit lanes.
  static constexpr std::size_t kLanes = 8;

  void add(const Compiled& c) {
    uint16_t classes = c.classes;
    // A port condition holds only for TCP and UDP; an empty range never.
    if (c.ports) classes &= kClassTcp | kClassUdp;
    // Must look at the bounds before clamping. The empty range 65536 to 65535 would clamp to 65535
    // to 65535 and match that port; with no class bits the entry matches nothing.
    if ((!c.sneg && c.slo > c.shi) || (!c.dneg && c.dlo > c.dhi)) classes = 0;
    const auto clamp16 = [](int32_t v) { return static_cast<uint16_t>(std::clamp(v, 0, 65535)); };
    const std::size_t at = size_;
    if (at == cls_.size()) grow();
    cls_[at] = classes;
    slo_[at] = biased(clamp16(c.slo));
    shi_[at] = biased(clamp16(c.shi));
    dlo_[at] = biased(clamp16(c.dlo));
    dhi_[at] = biased(clamp16(c.dhi));
    // Flags are stored as all ones or zero so that they combine bit by bit with the lane
    // comparisons, which give the same two values.
    sneg_[at] = c.sneg ? 0xFFFF : 0;
    dneg_[at] = c.dneg ? 0xFFFF : 0;
    icmp_[at] = static_cast<uint16_t>(c.icmp);
    est_[at] = c.established ? 0xFFFF : 0;
    ++size_;
  }

  std::size_t size() const { return size_; }

  // The first entry at or after `from` (a multiple of kLanes) that the
  // packet matches, or size().
  std::size_t first(const PacketView& v, std::size_t from) const {
    const bool icmp_packet = v.cls == kClassIcmp;
    const bool est_ok = v.cls == kClassTcp && v.ack_or_rst;
#if defined(__SSE2__)
    const __m128i vcls = _mm_set1_epi16(static_cast<int16_t>(v.cls));
    const __m128i sp = _mm_set1_epi16(static_cast<int16_t>(biased(v.sport)));
    const __m128i dp = _mm_set1_epi16(static_cast<int16_t>(biased(v.dport)));
    const __m128i vicmp = _mm_set1_epi16(static_cast<int16_t>(v.icmp));
    const __m128i zero = _mm_setzero_si128();
    const auto load = [](const std::vector<uint16_t>& col, std::size_t i) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(col.data() + i));
    };
    // Columns are sized in whole blocks of eight, so with i a multiple of eight the load stays
    // inside them even when the last block is only partly used.
    for (std::size_t i = from; i < size_; i += kLanes) {
      // A lane of `fail` becomes all ones once any condition fails. This first test also rules out
      // the padding, whose class is 0.
      __m128i fail = _mm_cmpeq_epi16(_mm_and_si128(load(cls_, i), vcls), zero);
      // SSE2 compares 16-bit lanes as signed, which is why both sides are biased. Unbiased, port
      // 40000 would read as -25536 and sort below 80. The ports are tested for ICMP packets too;
      // their 0 lies inside the full range of an entry without port conditions.
      const __m128i s_out = _mm_or_si128(_mm_cmpgt_epi16(load(slo_, i), sp), _mm_cmpgt_epi16(sp, load(shi_, i)));
      const __m128i d_out = _mm_or_si128(_mm_cmpgt_epi16(load(dlo_, i), dp), _mm_cmpgt_epi16(dp, load(dhi_, i)));
      // Outside the range fails a plain condition, and the XOR turns that round for a negated one:
      // "not equal 80" with port 80 gives 0 XOR 0xFFFF, a failure.
      fail = _mm_or_si128(fail, _mm_xor_si128(s_out, load(sneg_, i)));
      fail = _mm_or_si128(fail, _mm_xor_si128(d_out, load(dneg_, i)));
      if (icmp_packet) {
        const __m128i e = load(icmp_, i);
        // The and-not with all ones is a plain inversion: a lane fails when the entry's kind is
        // neither Any nor the packet's kind.
        fail = _mm_or_si128(fail, _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi16(e, zero), _mm_cmpeq_epi16(e, vicmp)),
                                                   _mm_set1_epi16(-1)));
      }
      if (!est_ok) fail = _mm_or_si128(fail, load(est_, i));
      // movemask gives two bits per lane, so the lowest set bit divided by 2 is the lane. If lanes
      // 0 to 2 fail and lane 3 passes, the lowest bit is 6 and the lane 3; with i at 8 the result
      // is entry 11.
      const unsigned hits = ~static_cast<unsigned>(_mm_movemask_epi8(fail)) & 0xFFFFu;
      if (hits) return std::min(size_, i + static_cast<std::size_t>(std::countr_zero(hits)) / 2);
    }
    return size_;
#else
    // The columns are biased already, so only the packet's port is biased here. The loop tests the
    // same conditions as the SSE2 form, one entry at a time.
    const auto out = [](uint16_t lo, uint16_t hi, uint16_t p) {
      return static_cast<int16_t>(lo) > static_cast<int16_t>(biased(p)) ||
             static_cast<int16_t>(biased(p)) > static_cast<int16_t>(hi);
    };
    for (std::size_t i = from; i < size_; ++i) {
      if ((cls_[i] & v.cls) == 0) continue;
      if (out(slo_[i], shi_[i], v.sport) != (sneg_[i] != 0)) continue;
      if (out(dlo_[i], dhi_[i], v.dport) != (dneg_[i] != 0)) continue;
      if (icmp_packet && icmp_[i] != 0 && icmp_[i] != static_cast<uint16_t>(v.icmp)) continue;
      if (!est_ok && est_[i]) continue;
      return i;
    }
    return size_;
#endif
  }

 private:
  // Unsigned 16-bit values moved so that signed comparisons order them.
  static uint16_t biased(uint16_t v) { return static_cast<uint16_t>(v ^ 0x8000u); }

  // The columns grow a block of lanes at a time; the padding never matches.
  void grow() {
    const std::size_t n = cls_.size() + kLanes;
    // All nine columns must grow together, because add checks only the size of cls_ before it
    // writes to each of them.
    for (auto* col : {&cls_, &slo_, &shi_, &dlo_, &dhi_, &sneg_, &dneg_, &icmp_, &est_}) col->resize(n, 0);
  }

  // Counts real entries; the columns may be longer by up to seven lanes of padding.
  std::size_t size_ = 0;
  std::vector<uint16_t> cls_, slo_, shi_, dlo_, dhi_, sneg_, dneg_, icmp_, est_;
};

// Below this many entries, or with this many distinct wildcard pairs, a
// plain walk over the compiled entries is the faster lookup.
constexpr std::size_t kLinearEntries = 8;
constexpr std::size_t kMaxGroups = 32;

// The outbound checks use this to recognise packets the device itself sent.
bool is_interface_address(const IpStack& ip, Ipv4Addr addr) {
  return std::any_of(ip.ifaces.begin(), ip.ifaces.end(),
                     [&](const L3If& i) { return i.v4 && i.v4->addr == addr; });
}

}  // namespace

struct AclMatchIndex::Impl {
  struct Group {
    uint32_t scare = 0;
    uint32_t dcare = 0;
    uint32_t first = 0;  // the lowest list position in the group
    struct Bucket {
      std::vector<uint32_t> at;  // positions in `compiled`, in list order
      BucketScan scan;           // the same entries' conditions beyond the addresses
    };
    std::unordered_map<uint64_t, Bucket> buckets;
  };
  // Kept only to compare with the list's present buffer in Acl::first_match; it is not read
  // through.
  const AclEntry* data = nullptr;
  std::size_t size = 0;
  std::vector<Compiled> compiled;  // non-remark entries in list order
  // Made in the order of their first entry, so `first` ascends and the
  // search stops at the first group that cannot beat the best hit.
  std::vector<Group> groups;
  bool linear = true;

  void build(const std::vector<AclEntry>& entries) {
    data = entries.data();
    size = entries.size();
    compiled.clear();
    groups.clear();
    // Remarks are left out, but each compiled entry keeps its position in the full list. With a
    // remark at 0 and entries at 1 and 2, the stored positions are 1 and 2, so a result can index
    // Acl::entries directly.
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (!entries[i].remark) compiled.push_back(compile(entries[i], static_cast<uint32_t>(i)));
    linear = compiled.size() <= kLinearEntries;
    if (linear) return;
    std::unordered_map<uint64_t, std::size_t> by_masks;
    for (std::size_t ci = 0; ci < compiled.size(); ++ci) {
      const Compiled& c = compiled[ci];
      // groups.size() is read before the push below, so a new pair of masks is mapped to the place
      // its group is about to take.
      auto [it, fresh] = by_masks.try_emplace(bucket_key(c.scare, c.dcare), groups.size());
      if (fresh) {
        if (groups.size() == kMaxGroups) {
          // The 33rd pair of masks gives up on grouping. `compiled` was filled completely
          // beforehand, so the linear walk has the whole list.
          linear = true;
          groups.clear();
          return;
        }
        groups.push_back(Group{c.scare, c.dcare, c.entry, {}});
      }
      Group::Bucket& b = groups[it->second].buckets[bucket_key(c.sval, c.dval)];
      // Added to both together, so lane k of the scan is the entry at b.at[k].
      b.at.push_back(static_cast<uint32_t>(ci));
      b.scan.add(c);
    }
  }

  std::optional<std::size_t> first(const PacketView& v) const {
    if (linear) {
      for (const Compiled& c : compiled)
        if (full_match(c, v)) return c.entry;
      return std::nullopt;
    }
    uint32_t best = std::numeric_limits<uint32_t>::max();
    for (const Group& g : groups) {
      // Nothing in this group or the later ones can come before the best hit: with best at 4 and
      // first at 6, the search is over.
      if (g.first >= best) break;
      const auto it = g.buckets.find(bucket_key(v.src & g.scare, v.dst & g.dcare));
      if (it == g.buckets.end()) continue;
      const Group::Bucket& b = it->second;
      // Buckets were filled in list order, so the first hit is the bucket's lowest position;
      // b.scan.size() means no hit. Another group may still hold an earlier entry, hence the
      // minimum.
      const std::size_t k = b.scan.first(v, 0);
      if (k < b.at.size()) best = std::min(best, compiled[b.at[k]].entry);
    }
    if (best == std::numeric_limits<uint32_t>::max()) return std::nullopt;
    return best;
  }
};

// These members are defined after Impl because destroying the owned Impl needs its full type.
AclMatchIndex::AclMatchIndex() = default;
// A copy starts without an index, since the source's index records the buffer of another list; the
// copy builds its own on its first lookup.
AclMatchIndex::AclMatchIndex(const AclMatchIndex&) {}
AclMatchIndex& AclMatchIndex::operator=(const AclMatchIndex&) {
  impl.reset();
  return *this;
}
AclMatchIndex::AclMatchIndex(AclMatchIndex&&) noexcept = default;
AclMatchIndex& AclMatchIndex::operator=(AclMatchIndex&&) noexcept = default;
AclMatchIndex::~AclMatchIndex() = default;
void AclMatchIndex::invalidate() const { impl.reset(); }

bool AclEntry::matches(const Ipv4Packet& packet) const {
  // Compiles the entry for this one test and uses no index; the position 0 is not read.
  return !remark && full_match(compile(*this, 0), view_of(packet));
}

std::optional<std::size_t> Acl::first_match(const Ipv4Packet& packet) const {
  if (entries.empty()) return std::nullopt;
  auto& impl = index.impl;
  // Spots a list that moved or changed length. An edit that keeps both the buffer and the size
  // goes unseen here, so such an edit must invalidate the index itself.
  if (!impl || impl->data != entries.data() || impl->size != entries.size()) {
    if (!impl) impl = std::make_unique<AclMatchIndex::Impl>();
    impl->build(entries);
  }
  return impl->first(view_of(packet));
}

void Acl::insert_entry(AclEntry entry, std::optional<uint32_t> seq) {
  // The next number is 10 above the highest entry, or 10 for a list without entries. Remarks are
  // not counted: after entries 10 and 20 a new remark gets 30, and the next entry gets 30 as well
  // and sorts right below it.
  if (!seq) {
    uint32_t highest = 0;
    bool any = false;
    for (const AclEntry& e : entries) {
      if (e.remark) continue;
      highest = any ? std::max(highest, e.seq) : e.seq;
      any = true;
    }
    seq = any ? highest + 10 : 10;
  }
  entry.seq = *seq;
  // A new entry replaces the one with its number, while a remark replaces nothing and may share a
  // number.
  if (!entry.remark)
    std::erase_if(entries, [&](const AclEntry& e) { return !e.remark && e.seq == entry.seq; });
  entries.push_back(std::move(entry));
  // The stable sort keeps remarks with the same number in the order they were added, ahead of the
  // entry they share it with.
  std::stable_sort(entries.begin(), entries.end(), [](const AclEntry& a, const AclEntry& b) {
    if (a.seq != b.seq) return a.seq < b.seq;
    return a.remark.has_value() && !b.remark.has_value();
  });
  // Needed after the edit: replacing an entry can leave size and buffer as they were, which
  // first_match would take for an unchanged list.
  entries_changed();
}

// Entries are compared by their text, so one typed entry selects all that print the same.
void remove_acl_entry(Acl& acl, const AclEntry& typed) {
  const std::string text = typed.to_text(acl.extended);
  acl.remove_entries([&](const AclEntry& e) { return e.to_text(acl.extended) == text; });
}

// Null means either that the device has no IP stack or that it has no list of this name.
const Acl* find_acl(const World& world, DeviceKey dev, std::string_view name) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return nullptr;
  const auto it = ip->acls.acls.find(std::string(name));
  return it == ip->acls.acls.end() ? nullptr : &it->second;
}

namespace {

// Who a denied packet is answered: its sender, quoting the packet as sent.
struct DenyAnswer {
  // For a translated packet this is the address before translation, not the source in the packet
  // that was checked.
  Ipv4Addr to;
  const OrigInfo* quoted = nullptr;  // none: the packet as checked
};

bool apply_interface_acl(World& world, DeviceKey dev, IpStack& ip, std::size_t iface, bool inbound,
                         const std::string& bound, const Ipv4Packet& packet, DenyAnswer answer) {
  const auto it = ip.acls.acls.find(bound);
  // A name bound to the interface with no list behind it lets the packet pass, unlike a list in
  // which no entry matches.
  if (it == ip.acls.acls.end()) return true;
  Acl& acl = it->second;
  const std::string where =
      "ACL " + bound + " (" + (inbound ? "in" : "out") + " on " + ip.ifaces[iface].name.short_text() + "): ";
  const auto hit = acl.first_match(packet);
  std::string text;
  if (hit) {
    AclEntry& e = acl.entries[*hit];
    // Counts permits and denials alike. The counter is not part of the compiled form, so the index
    // stays valid.
    ++e.hits;
    if (e.permit) {
      // The text of a permit is built only while something is being recorded; a denial is noted in
      // either case.
      if (world.current_record)
        world.note_in_owned(3, where + "line " + std::to_string(e.seq) + " permits: " + e.to_text(acl.extended) + ".");
      return true;
    }
    text = where + "line " + std::to_string(e.seq) + " denies the packet.";
  } else {
    text = where + "no line matches; implicit deny.";
  }
  world.note_in_outcome_owned(3, std::move(text));
  // An error about an error, or one sent to a broadcast, multicast or
  // unspecified address, would only breed more traffic.
  if (icmp_error_allowed(world, dev, iface, packet))
    send_icmp_error(world, dev, iface, answer.to,
                    IcmpDestUnreachable{UnreachCode::AdminProhibited,
                                        answer.quoted ? *answer.quoted : orig_info(packet)});
  return false;
}

}  // namespace

bool check_interface_acl(World& world, DeviceKey dev, std::size_t iface, AclDirection dir,
                         const Ipv4Packet& packet) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || iface >= ip->ifaces.size()) return true;
  const L3If& in = ip->ifaces[iface];
  const bool inbound = dir == AclDirection::Inbound;
  const std::optional<std::string>& bound = inbound ? in.acl_in : in.acl_out;
  if (!bound) return true;
  // A packet whose source is one of the device's own addresses skips the outbound list. Inbound
  // packets get no such exception.
  if (!inbound && is_interface_address(*ip, packet.src)) return true;
  return apply_interface_acl(world, dev, *ip, iface, inbound, *bound, packet, DenyAnswer{packet.src});
}

bool check_translated_outbound_acl(World& world, DeviceKey dev, std::size_t iface, const Ipv4Packet& translated,
                                   Ipv4Addr sent_from, const OrigInfo& as_sent) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || iface >= ip->ifaces.size()) return true;
  const std::optional<std::string>& bound = ip->ifaces[iface].acl_out;
  if (!bound) return true;
  // Tests the address before translation. The translated source can be the device's own interface
  // address, and testing that would let forwarded traffic skip the list.
  if (is_interface_address(*ip, sent_from)) return true;
  // The list sees the translated packet, but the error goes to the original sender and quotes the
  // packet as it was sent, so that the sender can recognise it.
  return apply_interface_acl(world, dev, *ip, iface, false, *bound, translated, DenyAnswer{sent_from, &as_sent});
}

}  // namespace qmx
