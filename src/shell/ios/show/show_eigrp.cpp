/*
 * Renders the state of the EIGRP process as IOS-style text: its section of show ip protocols, then
 * neighbours, topology and interfaces. The show functions return lines and the exec handlers print
 * them; a device without an IP stack or EIGRP process yields no lines at all. Successor choice,
 * distances and network matching are left to the routing engine's own functions, so the displays
 * follow its decisions. Interfaces are referred to by their position in the IP stack's list, which
 * the name helpers turn into text.
 */
#include "shell/ios/show/show_eigrp.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <utility>

#include "sim/devices/config_queries.h"
#include "sim/devices/ifname.h"
#include "sim/ipv4/ip_interface.h"
#include "shell/ios/command_context.h"
#include "sim/ipv4/route_table.h"
#include "sim/kernel/world.h"
#include "sim/routing/eigrp/eigrp_engine.h"
#include "sim/routing/eigrp/eigrp_records.h"

namespace qmx {

namespace {

// Pads but never cuts: text wider than the column stays whole and pushes the rest of the line to
// the right.
std::string left(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string right(std::string s, std::size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// Hours, minutes and seconds, with the hours not wrapped into days: 90,061 seconds prints as
// 25:01:01.
std::string span_text(uint64_t us) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(us / 3'600'000'000ull),
                static_cast<unsigned long long>(us / 60'000'000ull % 60),
                static_cast<unsigned long long>(us / 1'000'000ull % 60));
  return buf;
}

std::string iface_short(const IpStack& ip, std::size_t i) {
  // A path to Null0 is written as IOS writes Null0 everywhere, in full.
  if (i == kEigrpNoInterface) return IfName::make(IfKind::Null, {0}).to_text();
  // A position beyond the list prints "?" and is not used as an index.
  return i < ip.ifaces.size() ? ip.ifaces[i].name.short_text() : std::string("?");
}

// Has no case for Null0; it serves the connected paths of the topology listing, which print the
// full interface name.
std::string iface_long(const IpStack& ip, std::size_t i) {
  return i < ip.ifaces.size() ? ip.ifaces[i].name.to_text() : std::string("?");
}

}  // namespace

std::vector<std::string> show_ip_protocols_eigrp_section(World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || !ip->eigrp) return {};
  const auto id = eigrp_router_id(world, dev);
  // Without a router ID the whole section is left out, not just its Router-ID line.
  if (!id) return {};
  const Eigrp& e = *ip->eigrp;
  const std::string asn = std::to_string(e.asn);
  std::vector<std::string> out{"",
                               "Routing Protocol is \"eigrp " + asn + "\"",
                               "  Outgoing update filter list for all interfaces is not set",
                               "  Incoming update filter list for all interfaces is not set",
                               "  Default networks flagged in outgoing updates",
                               "  Default networks accepted from incoming updates"};
  if (e.redistribute_static) out.emplace_back("  Redistributing: static");
  out.push_back("  EIGRP-IPv4 Protocol for AS(" + asn + ")");
  out.emplace_back("    Metric weight K1=1, K2=0, K3=1, K4=0, K5=0");
  out.push_back("    Router-ID: " + id->to_text());
  out.emplace_back("    Topology : 0 (base)");
  out.emplace_back("      Active Timer: 3 min");
  out.emplace_back("      Distance: internal 90 external 170");
  out.emplace_back("      Maximum path: 4");
  out.emplace_back("      Maximum hopcount 100");
  out.push_back("      Maximum metric variance " + std::to_string(e.variance));
  out.emplace_back("");
  out.push_back(std::string("  Automatic Summarization: ") + (e.auto_summary ? "enabled" : "disabled"));
  out.emplace_back("  Maximum path: 4");
  out.emplace_back("  Routing for Networks:");
  for (const auto& [addr, wild] : e.networks) {
    std::string line = "    " + addr.to_text();
    // The length is the count of the wildcard's zero bits.
    if (wild) line += "/" + std::to_string(32 - std::popcount(wild->value));
    out.push_back(std::move(line));
  }
  // Gathered before printing so that the heading can be left out when no interface qualifies. One
  // counts if it has an address, a network statement covers that address and it is passive; a
  // passive interface outside the networks is not shown.
  std::vector<std::string> passive;
  for (const L3If& i : ip->ifaces)
    if (i.v4 && eigrp_network_covers(e.networks, i.v4->addr) && eigrp_interface_passive(e, i.name))
      passive.push_back("    " + i.name.to_text());
  if (!passive.empty()) {
    out.emplace_back("  Passive Interface(s):");
    out.insert(out.end(), passive.begin(), passive.end());
  }
  out.emplace_back("  Routing Information Sources:");
  out.emplace_back("    Gateway         Distance      Last Update");
  const uint64_t now = world.clock;
  for (const EigrpNeighbor& n : e.neighbors)
    out.push_back("    " + left(n.addr.to_text(), 16) + right("90", 8) + "      " +
                  span_text(now > n.up_since ? now - n.up_since : 0));
  out.emplace_back("  Distance: internal 90 external 170");
  return out;
}

std::vector<std::string> show_ip_eigrp_neighbors(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || !ip->eigrp) return {};
  std::vector<std::string> out{
      "EIGRP-IPv4 Neighbors for AS(" + std::to_string(ip->eigrp->asn) + ")",
      "H   Address                 Interface              Hold Uptime   SRTT   RTO  Q  Seq",
      std::string(51, ' ') + "(sec)         (ms)       Cnt Num"};
  const uint64_t now = world.clock;
  // The position in the neighbour list is the H column, and the Seq column is derived from it as h
  // + 3: the first neighbour shows 0 and 3. Both change when an earlier neighbour goes away.
  std::size_t h = 0;
  for (const EigrpNeighbor& n : ip->eigrp->neighbors) {
    // A hold time of 15 seconds with the neighbour last heard 4.2 seconds ago leaves 10.8, printed
    // as 10. Both comparisons keep the unsigned subtraction from wrapping, so an overdue neighbour
    // shows 0.
    const uint64_t elapsed = now > n.last_heard ? now - n.last_heard : 0;
    const uint64_t hold_us = uint64_t{n.hold} * 1'000'000;
    const uint64_t remaining = hold_us > elapsed ? (hold_us - elapsed) / 1'000'000 : 0;
    out.push_back(left(std::to_string(h), 4) + left(n.addr.to_text(), 24) + left(iface_short(*ip, n.iface), 23) +
                  right(std::to_string(remaining), 4) + " " + span_text(now > n.up_since ? now - n.up_since : 0) +
                  "   40   240  0  " + std::to_string(h + 3));
    ++h;
  }
  return out;
}

// Walks the topology table, printing a heading line for each prefix and its paths below, nearest
// first. With all_links false, a path appears only if it is a successor or feasible successor;
// true shows every stored path.
std::vector<std::string> show_ip_eigrp_topology(World& world, DeviceKey dev, bool all_links) {
  const std::optional<Ipv4Addr> id = eigrp_router_id(world, dev);
  const IpStack* ip = ip_stack(world, dev);
  if (!id || !ip || !ip->eigrp) return {};
  const Eigrp& e = *ip->eigrp;
  std::vector<std::string> out{"EIGRP-IPv4 Topology Table for AS(" + std::to_string(e.asn) + ")/ID(" + id->to_text() + ")",
                               "Codes: P - Passive, A - Active, U - Update, Q - Query, R - Reply,",
                               "       r - reply Status, s - sia Status ", ""};
  for (const auto& [prefix, entry] : e.topology) {
    // An entry without paths has nothing to show unless it is active; an active one still gets its
    // "A" line.
    if (entry.paths.empty() && !entry.active) continue;
    const std::vector<EigrpPath> successors = eigrp_successors(entry, e.variance);
    const std::vector<EigrpPath> feasible = eigrp_feasible_successors(entry);
    // The count covers the successors chosen with the configured variance, so it can exceed 1 even
    // when the path distances differ.
    out.push_back(std::string(entry.active ? "A " : "P ") + prefix.addr.to_text() + "/" + std::to_string(prefix.len) +
                  ", " + std::to_string(successors.size()) + " successors, FD is " +
                  (entry.feasible_distance == kEigrpInfinity ? std::string("Inaccessible")
                                                             : std::to_string(entry.feasible_distance)));
    // Sorts pointers paired with their distances, leaving the stored order of the paths untouched;
    // they stay valid because entry is not changed meanwhile. Paths of equal distance keep their
    // stored order.
    std::vector<std::pair<uint64_t, const EigrpPath*>> paths;
    for (const EigrpPath& p : entry.paths) paths.emplace_back(eigrp_path_distance(p), &p);
    std::stable_sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, p] : paths) {
      // The successor lists hold copies of the paths, so membership is tested by value; comparing
      // addresses would find nothing.
      const bool listed = std::find(successors.begin(), successors.end(), *p) != successors.end() ||
                          std::find(feasible.begin(), feasible.end(), *p) != feasible.end();
      if (!all_links && !listed) continue;
      // The order of the tests matters: a path with a neighbour was learned from it, even if
      // external. Without a neighbour, an external path is a redistributed static route and any
      // other is a connected network.
      if (p->neighbor)
        out.push_back("        via " + p->neighbor->to_text() + " (" + std::to_string(d) + "/" +
                      std::to_string(p->reported_distance) + "), " + iface_short(*ip, p->iface));
      else if (p->external)
        out.push_back("        via Rstatic (" + std::to_string(d) + "/0), " + iface_short(*ip, p->iface));
      else
        out.push_back("        via Connected, " + iface_long(*ip, p->iface));
    }
  }
  return out;
}

std::vector<std::string> show_ip_eigrp_interfaces(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || !ip->eigrp) return {};
  std::vector<std::string> out{
      "EIGRP-IPv4 Interfaces for AS(" + std::to_string(ip->eigrp->asn) + ")",
      std::string(30, ' ') + "Xmit Queue   PeerQ        Mean   Pacing Time   Multicast    Pending",
      "Interface              Peers  Un/Reliable  Un/Reliable  SRTT   Un/Reliable   Flow Timer   Routes"};
  // The values are positions in ip->ifaces, the same numbering that neighbours store in iface, so
  // the peer count below can compare them directly. Passive interfaces are skipped.
  for (std::size_t i : eigrp_interface_positions(world, dev)) {
    if (eigrp_interface_passive(*ip->eigrp, ip->ifaces[i].name)) continue;
    const auto peers = std::count_if(ip->eigrp->neighbors.begin(), ip->eigrp->neighbors.end(),
                                     [&](const EigrpNeighbor& n) { return n.iface == i; });
    out.push_back(left(iface_short(*ip, i), 23) + right(std::to_string(peers), 5) + "        0/0       0/0        " +
                  right(peers > 0 ? "40" : "0", 4) + "       0/0            0           0");
  }
  return out;
}

HandlerResult exec_show_ip_eigrp_neighbors(CommandContext& ctx) {
  // The returned vector lives until the loop ends, so its strings can be moved out while it is
  // being walked.
  for (std::string& l : show_ip_eigrp_neighbors(ctx.world, ctx.key)) ctx.print(std::move(l));
  return std::nullopt;
}

HandlerResult exec_show_ip_eigrp_topology(CommandContext& ctx) {
  for (std::string& l : show_ip_eigrp_topology(ctx.world, ctx.key, false)) ctx.print(std::move(l));
  return std::nullopt;
}

// Shares the topology function with the plain command and differs just in the flag, so feasible
// and non-feasible paths are listed alike.
HandlerResult exec_show_ip_eigrp_topology_all_links(CommandContext& ctx) {
  for (std::string& l : show_ip_eigrp_topology(ctx.world, ctx.key, true)) ctx.print(std::move(l));
  return std::nullopt;
}

HandlerResult exec_show_ip_eigrp_interfaces(CommandContext& ctx) {
  for (std::string& l : show_ip_eigrp_interfaces(ctx.world, ctx.key)) ctx.print(std::move(l));
  return std::nullopt;
}

}  // namespace qmx
