/*
 * Prints the IPv4 routing table in the IOS layout, and the details of the route chosen for one
 * address. For the listing, the handler turns a keyword into a filter; the table is then built,
 * sorted and grouped by classful network, and the filter is applied inside each group as the rows
 * are rendered. The groups hold pointers into the sorted local table, so that vector must not
 * change or go away before rendering ends. The address form starts from a route lookup instead and
 * then scans the table for parallel paths of the same entry.
 */
#include "shell/ios/show/show_ip_route.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/route_table.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

using namespace route_source;

// Printed in full whatever the filter is, and also when the table is empty.
constexpr std::string_view kLegend[] = {
    "Codes: L - local, C - connected, S - static, R - RIP, M - mobile, B - BGP",
    "       D - EIGRP, EX - EIGRP external, O - OSPF, IA - OSPF inter area",
    "       N1 - OSPF NSSA external type 1, N2 - OSPF NSSA external type 2",
    "       E1 - OSPF external type 1, E2 - OSPF external type 2",
    "       i - IS-IS, su - IS-IS summary, L1 - IS-IS level-1, L2 - IS-IS level-2",
    "       ia - IS-IS inter area, * - candidate default, U - per-user static route",
    "       o - ODR, P - periodic downloaded static route, H - NHRP, l - LISP",
    "       + - replicated route, % - next hop override",
};

uint32_t network_of(const Route& r) { return r.net.network().value; }
uint8_t length_of(const Route& r) { return r.net.effective_len(); }

// Local routes pass with the connected ones, and a Gateway route passes as static. The return
// after the switch covers a value outside the enumeration.
bool passes(const Route& r, RouteFilter f) {
  switch (f) {
    case RouteFilter::All: return true;
    case RouteFilter::Connected: return std::holds_alternative<Connected>(r.source) || std::holds_alternative<Local>(r.source);
    case RouteFilter::Static: return std::holds_alternative<Static>(r.source) || std::holds_alternative<Gateway>(r.source);
    case RouteFilter::Ospf: return std::holds_alternative<route_source::Ospf>(r.source);
    case RouteFilter::Eigrp: return std::holds_alternative<route_source::Eigrp>(r.source);
    case RouteFilter::Rip: return std::holds_alternative<route_source::Rip>(r.source);
  }
  return false;
}

uint8_t classful_length(const Route& r) {
  if (length_of(r) == 0) return 0;
  const uint32_t first = network_of(r) >> 24;
  return first < 128 ? 8 : first < 192 ? 16 : 24;
}

// Length 0 is handled apart because shifting a 32-bit value by 32 is undefined in C++. A length of
// 8 gives 0xFF000000.
uint32_t mask_of(uint8_t len) { return len == 0 ? 0 : ~uint32_t{0} << (32 - len); }

std::string age_text(uint64_t now, uint64_t updated) {
  // The clock counts microseconds. An update time at or after now gives 00:00:00 instead of
  // wrapping round, and hours are not turned into days: 90061 seconds read 25:01:01.
  const uint64_t s = now > updated ? (now - updated) / 1'000'000 : 0;
  return zpad(s / 3600, 2) + ":" + zpad((s / 60) % 60, 2) + ":" + zpad(s % 60, 2);
}

// The interface's long name; a route naming a position past the stack's
// list (a saved file can hold one) shows an empty name.
std::string iface_text(const IpStack& ip, const std::optional<std::size_t>& iface) {
  if (!iface || *iface >= ip.ifaces.size()) return "";
  return ip.ifaces[*iface].name.to_text();
}

// Each form of the text begins with the network and its length, which render_route_entries cuts
// off by size to print its own version. A new form must keep that prefix or the rows will be cut
// in the wrong place.
std::string route_body(const World& world, const IpStack& ip, const Route& r) {
  const std::string net = r.net.network().to_text() + "/" + std::to_string(length_of(r));
  const std::string iface = iface_text(ip, r.iface);
  const std::string hop = r.next_hop ? r.next_hop->to_text() : "";
  if (std::holds_alternative<Connected>(r.source) || std::holds_alternative<Local>(r.source))
    return net + " is directly connected, " + iface;
  if (std::holds_alternative<Static>(r.source) || std::holds_alternative<Gateway>(r.source)) {
    // The metric of a static route is written as a fixed 0. The tests below go from the most
    // specific case to the least, and a route with neither next hop nor interface is shown as
    // pointing to Null0.
    const std::string ad = " [" + std::to_string(r.ad) + "/0] via ";
    if (r.next_hop && r.iface) return net + ad + hop + ", " + iface;
    if (r.next_hop) return net + ad + hop;
    if (r.iface) return net + " is directly connected, " + iface;
    return net + " is directly connected, Null0";
  }
  const std::string age = age_text(world.clock, r.updated);
  // An OSPF route without next hop and interface is a summary that discards traffic. It must be
  // caught here, as the general form below would print it with an empty hop and interface.
  if (std::holds_alternative<route_source::Ospf>(r.source) && !r.next_hop && !r.iface)
    return net + " is a summary, " + age + ", Null0";
  return net + " [" + std::to_string(r.ad) + "/" + std::to_string(r.metric) + "] via " + hop + ", " + age + ", " +
         iface;
}

void render_route_entries(std::vector<std::string>& out, const World& world, const IpStack& ip,
                          const std::vector<const Route*>& kept, std::size_t width, bool single_mask) {
  const Route* prev = nullptr;
  for (const Route* r : kept) {
    const std::string body = route_body(world, ip, *r);
    const std::string net = r->net.network().to_text() + "/" + std::to_string(length_of(*r));
    const std::string shown = single_mask ? r->net.network().to_text() : net;
    const std::string rest = body.substr(net.size());
    if (prev && network_of(*prev) == network_of(*r) && length_of(*prev) == length_of(*r) &&
        prev->source == r->source) {
      out.push_back(std::string(width + shown.size(), ' ') + rest);
    } else {
      out.push_back(pad_right(route_code(*r), width) + shown + rest);
    }
    prev = r;
  }
}

std::vector<std::string> render_route_listing(const World& world, DeviceKey dev, RouteFilter filter) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return {};
  // With IP routing off there is no table to list; the host's view with its default gateway is
  // returned, and the filter has no effect.
  if (!ip->ip_routing) {
    const std::optional<Ipv4Addr> gateway = effective_default_gateway(*ip);
    return {gateway ? "Default gateway is " + gateway->to_text() : "Default gateway is not set",
            "", "Host               Gateway           Last Use    Total Uses  Interface",
            "ICMP redirect cache is empty"};
  }
  std::vector<Route> table = build_route_table(world, dev);
  std::vector<std::string> out(std::begin(kLegend), std::end(kLegend));
  out.push_back("");
  std::string gateway = "Gateway of last resort is not set";
  // The search runs before the sort and ignores the filter, so the gateway is the first route of
  // length 0 in the order the table was built. A default route without a next hop shows 0.0.0.0.
  for (const Route& r : table)
    if (length_of(r) == 0) {
      gateway = "Gateway of last resort is " + (r.next_hop ? r.next_hop->to_text() : std::string("0.0.0.0")) +
                " to network 0.0.0.0";
      break;
    }
  out.push_back(gateway);
  out.push_back("");

  std::stable_sort(table.begin(), table.end(), [](const Route& a, const Route& b) {
    if (network_of(a) != network_of(b)) return network_of(a) < network_of(b);
    if (length_of(a) != length_of(b)) return length_of(a) < length_of(b);
    const bool al = std::holds_alternative<Local>(a.source);
    const bool bl = std::holds_alternative<Local>(b.source);
    return !al && bl;
  });
  // Groups by classful network, in the order their keys first appear.
  std::vector<std::pair<std::pair<uint32_t, uint8_t>, std::vector<const Route*>>> groups;
  for (const Route& r : table) {
    // A route shorter than its class (a supernet) stands in a group of its
    // own, printed without a heading in the narrow code field, as the
    // default route is.
    const uint8_t cl = std::min(classful_length(r), length_of(r));
    const uint32_t net = network_of(r) & mask_of(cl);
    const std::pair<uint32_t, uint8_t> key{net, cl};
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
    if (it == groups.end()) {
      groups.push_back({key, {}});
      it = groups.end() - 1;
    }
    it->second.push_back(&r);
  }
  for (const auto& [key, routes] : groups) {
    std::vector<const Route*> kept;
    for (const Route* r : routes)
      if (passes(*r, filter)) kept.push_back(r);
    if (kept.empty()) continue;
    const uint8_t cl = key.second;
    // The counts use all routes of the group, not just those the filter kept, so the heading is
    // the same in a filtered listing. Being sets, they count parallel paths to one subnet once.
    std::set<uint8_t> masks;
    std::set<std::pair<uint32_t, uint8_t>> subnets;
    for (const Route* r : routes) {
      masks.insert(length_of(*r));
      subnets.insert({network_of(*r), length_of(*r)});
    }
    const bool header = cl != 0 && !(masks.size() == 1 && *masks.begin() == cl);
    bool single_mask = false;
    if (header) {
      const std::string group_net = Ipv4Addr{key.first}.to_text();
      if (masks.size() >= 2) {
        out.push_back("      " + group_net + "/" + std::to_string(cl) + " is variably subnetted, " +
                      std::to_string(subnets.size()) + " subnets, " + std::to_string(masks.size()) + " masks");
      } else {
        single_mask = true;
        out.push_back("      " + group_net + "/" + std::to_string(*masks.begin()) + " is subnetted, " +
                      std::to_string(subnets.size()) + " subnets");
      }
    }
    render_route_entries(out, world, *ip, kept, header ? 9 : 6, single_mask);
  }
  out.push_back("");
  return out;
}

void print_all(CommandContext& ctx, std::vector<std::string> lines) {
  for (std::string& l : lines) ctx.print(std::move(l));
}

}  // namespace

std::string route_code(const Route& r) {
  // The initial code stands for both Static and Gateway routes, which no test below picks up.
  std::string_view base = "S";
  if (std::holds_alternative<Connected>(r.source)) {
    base = "C";
  } else if (std::holds_alternative<Local>(r.source)) {
    base = "L";
  } else if (const auto* o = std::get_if<route_source::Ospf>(&r.source)) {
    base = o->external ? "O E2" : o->inter_area ? "O IA" : "O";
  } else if (std::holds_alternative<route_source::Rip>(r.source)) {
    base = "R";
  } else if (const auto* e = std::get_if<route_source::Eigrp>(&r.source)) {
    base = e->external ? "D EX" : "D";
  }
  if (length_of(r) != 0 || std::holds_alternative<Gateway>(r.source)) return std::string(base);
  // A candidate default: the first blank becomes the star, or the star is
  // appended to a one-word code.
  const std::size_t blank = base.find(' ');
  // For a default route "S" becomes "S*" and "O E2" becomes "O*E2"; replacing the blank keeps a
  // two-part code at its length.
  if (blank == std::string_view::npos) return std::string(base) + "*";
  return std::string(base.substr(0, blank)) + "*" + std::string(base.substr(blank + 1));
}

std::vector<std::string> show_ip_route(const World& world, DeviceKey dev, RouteFilter filter) {
  return render_route_listing(world, dev, filter);
}

std::vector<std::string> show_ip_route_for_address(const World& world, DeviceKey dev, Ipv4Addr addr) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return {};
  const std::optional<RouteLookup> found = lookup_route(world, dev, addr);
  // The range check also protects the interface lookup by position further down, where the starred
  // path is printed.
  if (!found || found->iface >= ip->ifaces.size()) return {"% Network not in table"};
  const Route& r = found->route;
  std::string source = "connected";
  if (std::holds_alternative<Static>(r.source) || std::holds_alternative<Gateway>(r.source)) source = "static";
  if (std::holds_alternative<route_source::Ospf>(r.source)) source = "ospf";
  if (std::holds_alternative<route_source::Rip>(r.source)) source = "rip";
  if (std::holds_alternative<route_source::Eigrp>(r.source)) source = "eigrp";
  const std::string hop = found->next_hop == addr ? "directly connected" : found->next_hop.to_text();
  const std::vector<Route>& table = route_table(world, dev);
  // Next hop, interface and metric are left out of the comparison on purpose of the listing: paths
  // that differ in just these belong to one entry.
  const auto same_entry = [&](const Route& other) {
    return other.net == r.net && other.source == r.source && other.ad == r.ad;
  };
  // The entry's metric is its best path's: the paths a variance lets in
  // beside it are worse, and forwarding may take any of them.
  uint32_t metric = r.metric;
  for (const Route& other : table)
    if (same_entry(other)) metric = std::min(metric, other.metric);
  std::vector<std::string> out{
      "Routing entry for " + r.net.network().to_text() + "/" + std::to_string(length_of(r)),
      "  Known via \"" + source + "\", distance " + std::to_string(r.ad) + ", metric " + std::to_string(metric),
      "  Routing Descriptor Blocks:"};
  // Every path of the entry, in the table's order, the one forwarding takes
  // starred.
  for (const Route& other : table) {
    if (other == r) {
      // The starred line uses the hop and interface the lookup resolved, not the fields of the
      // route itself, which may be empty. A hop equal to the address asked for means the
      // destination is directly attached.
      out.push_back("  * " + hop + ", via " + ip->ifaces[found->iface].name.to_text());
      continue;
    }
    if (!same_entry(other) || !other.next_hop || !other.iface || *other.iface >= ip->ifaces.size())
      continue;
    out.push_back("    " + other.next_hop->to_text() + ", via " + ip->ifaces[*other.iface].name.to_text());
  }
  out.emplace_back("");
  return out;
}

HandlerResult exec_show_ip_route(CommandContext& ctx) {
  RouteFilter filter = RouteFilter::All;
  const std::pair<std::string_view, RouteFilter> words[] = {{"connected", RouteFilter::Connected},
                                                            {"static", RouteFilter::Static},
                                                            {"ospf", RouteFilter::Ospf},
                                                            {"eigrp", RouteFilter::Eigrp},
                                                            {"rip", RouteFilter::Rip}};
  // The first match in the order of this list wins, whatever the order in the command. Without a
  // keyword the filter stays at All.
  for (const auto& [word, f] : words)
    if (ctx.args.has_keyword(word)) {
      filter = f;
      break;
    }
  print_all(ctx, show_ip_route(ctx.world, ctx.key, filter));
  return std::nullopt;
}

HandlerResult exec_show_ip_route_for_address(CommandContext& ctx) {
  print_all(ctx, show_ip_route_for_address(ctx.world, ctx.key, ctx.args.ip_arg(0)));
  return std::nullopt;
}

}  // namespace qmx
