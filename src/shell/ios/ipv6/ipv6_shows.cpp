// The IPv6 show commands: the routing table, one interface's detail, the
// brief interface list, the neighbour cache and the DHCPv6 server's pools,
// bindings and interfaces. They only read.
#include <algorithm>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/ipv6/ipv6_commands.h"
#include "shell/ios/running_config/running_config.h"
#include "sim/devices/device_defaults.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv6/ipv6.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

std::string prefix_text(const Ipv6Addr& a, uint8_t len) { return v6_upper(a) + "/" + std::to_string(len); }

// Picks the code by the type of the route's source; a gateway route shares the code of a static
// one. For OSPF the external flag is tested before the inter-area one, so a route with both set
// prints OE2.
std::string route_code(const Route6& r) {
  return std::visit(
      [](const auto& s) -> std::string {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, route6::Connected>) return "C";
        if constexpr (std::is_same_v<S, route6::Local>) return "L";
        if constexpr (std::is_same_v<S, route6::Static> || std::is_same_v<S, route6::Gateway>) return "S";
        if constexpr (std::is_same_v<S, route6::Ospf>) return s.external ? "OE2" : s.inter_area ? "OI" : "O";
      },
      r.source);
}

// Builds the distance and metric pair. Connected and local routes have a fixed pair, OSPF prints a
// fixed distance of 110 with the route's own metric, and the rest print their own distance with
// metric 0, so a static route saved with distance 5 shows [5/0].
std::string route_bracket(const Route6& r) {
  if (std::holds_alternative<route6::Connected>(r.source) || std::holds_alternative<route6::Local>(r.source))
    return "[0/0]";
  if (std::holds_alternative<route6::Ospf>(r.source)) return "[110/" + std::to_string(r.metric) + "]";
  return "[" + std::to_string(r.ad) + "/0]";
}

std::string route_path(const IpStack& ip, const Route6& r) {
  // The index is checked against the interface list before use; a route whose index is out of
  // range is described by its next hop alone, or as Null0 if it has none. The local case comes
  // before the next-hop test so that the device's own addresses read "receive".
  if (r.iface && *r.iface < ip.ifaces.size()) {
    const std::string name = ip.ifaces[*r.iface].name.to_text();
    if (std::holds_alternative<route6::Local>(r.source)) return "via " + name + ", receive";
    if (!r.next_hop) return "via " + name + ", directly connected";
    return "via " + v6_upper(*r.next_hop) + ", " + name;
  }
  if (r.next_hop) return "via " + v6_upper(*r.next_hop);
  return "via Null0";
}

// The layer-3 interface a typed name denotes: the interface itself or the
// one bound to the port of that name.
std::optional<std::size_t> denoted_interface(const Device& d, const IfName& name) {
  if (!d.l3) return std::nullopt;
  if (const auto i = find_interface(*d.l3, name)) return i;
  // The port fallback is closed to subinterface names, which would otherwise resolve to the
  // interface of the parent port.
  if (const auto port = d.find_port(name); port && !name.sub) return interface_for_port(*d.l3, *port);
  return std::nullopt;
}

// Hands each line to the session's output and returns no text, which is how a handler reports that
// it has no error message.
std::optional<std::string> print_lines(CommandContext& ctx, std::vector<std::string> lines) {
  for (std::string& l : lines) ctx.print(std::move(l));
  return std::nullopt;
}

}  // namespace

std::vector<std::string> show_ipv6_route(const World& world, DeviceKey dev) {
  const std::vector<Route6> table = build_route_table6(world, dev);
  // Equal-cost paths to one prefix are one entry with a line per path.
  const auto same_entry = [](const Route6& a, const Route6& b) {
    // Each row is compared with the one before it, so the paths of one entry must stand next to
    // each other in the table. The next hop, interface and distance are left out of the
    // comparison, since the paths may differ in them.
    return a.prefix == b.prefix && a.len == b.len && a.source == b.source && a.metric == b.metric;
  };
  std::size_t entries = 0;
  for (std::size_t k = 0; k < table.size(); ++k)
    if (k == 0 || !same_entry(table[k - 1], table[k])) ++entries;
  // The extra one counts the FF00::/8 entry appended at the end, which is not in the table. Three
  // rows, two of them paths to the same prefix, make two entries and a header that says 3; an
  // empty table says 1.
  std::vector<std::string> out{
      "IPv6 Routing Table - default - " + std::to_string(entries + 1) + " entries",
      "Codes: C - Connected, L - Local, S - Static, U - Per-user Static route",
      "       B - BGP, R - RIP, I1 - ISIS L1, I2 - ISIS L2",
      "       IA - ISIS interarea, IS - ISIS summary, D - EIGRP, EX - EIGRP external",
      "       O - OSPF Intra, OI - OSPF Inter, OE1 - OSPF ext 1, OE2 - OSPF ext 2"};
  const IpStack* ip = ip_stack(world, dev);
  for (std::size_t k = 0; k < table.size(); ++k) {
    const Route6& r = table[k];
    // The heading is printed when a new entry starts, the path line for every row. Padding the
    // code to four columns lines the prefixes up, from "C" to "OE2". The stack pointer is read
    // just inside this loop, so an empty table needs no stack.
    if (k == 0 || !same_entry(table[k - 1], r))
      out.push_back(pad_right(route_code(r), 4) + prefix_text(r.prefix, r.len) + " " + route_bracket(r));
    out.push_back("     " + route_path(*ip, r));
  }
  out.emplace_back("L   FF00::/8 [0/0]");
  out.emplace_back("     via Null0, receive");
  return out;
}

// The three flags are independent, so any mix of lines can appear. With none set the
// autoconfiguration line alone is printed, as its flag is a negative one.
std::vector<std::string> show_ipv6_nd_lines(const V6If& v6) {
  std::vector<std::string> out;
  if (!v6.nd_no_autoconfig) out.emplace_back("  Hosts use stateless autoconfig for addresses.");
  if (v6.nd_managed) out.emplace_back("  Hosts use DHCP to obtain routable addresses.");
  if (v6.nd_other) out.emplace_back("  Hosts use DHCP to obtain other configuration.");
  return out;
}

std::vector<std::string> show_ipv6_interface(const World& world, DeviceKey dev, const IfName& name) {
  const Device& d = world.device(dev);
  const auto idx = denoted_interface(d, name);
  if (!idx) return {"% Invalid input detected at '^' marker."};
  // One status fills both places in the line, so the interface and its line protocol can't differ
  // here.
  const std::string status = ip_interface_is_up(world, dev, *idx) ? "up" : "down";
  std::vector<std::string> out{name.to_text() + " is " + status + ", line protocol is " + status};
  const auto ll = link_local_address(world, dev, *idx);
  // Having a link-local address is what counts as IPv6 being enabled; without one the text ends
  // here, even if other addresses are saved.
  if (!ll) {
    out.emplace_back("  IPv6 is disabled");
    return out;
  }
  // d.l3 can be used unchecked from here on, as denoted_interface finds no index on a device
  // without it.
  const L3If& i = d.l3->ifaces[*idx];
  const bool routing = d.l3->v6.unicast_routing;
  out.push_back("  IPv6 is enabled, link-local address is " + v6_upper(*ll));
  out.emplace_back("  No Virtual link-local address(es):");
  out.emplace_back("  Global unicast address(es):");
  for (const V6Addr& a : i.v6.addrs) {
    // The full address and its network are printed side by side: 2001:DB8:1::5/64 gives
    // 2001:DB8:1::5 with subnet 2001:DB8:1::/64.
    const Ipv6Cidr net = a.cidr.truncated();
    out.push_back("    " + v6_upper(a.cidr.addr) + ", subnet is " + prefix_text(net.addr, net.len));
  }
  out.emplace_back("  Joined group address(es):");
  out.emplace_back("    FF02::1");
  // FF02::2 is the all-routers group, so it is listed just when the device routes IPv6.
  if (routing) out.emplace_back("    FF02::2");
  // The solicited-node group listed is that of the link-local address; none is added for the
  // global ones.
  out.push_back("    " + v6_upper(solicited_node6(*ll)));
  out.emplace_back("  MTU is 1500 bytes");
  out.emplace_back("  ND DAD is enabled, number of DAD attempts: 1");
  out.emplace_back("  ND reachable time is 30000 milliseconds");
  // These lines describe what router advertisements tell hosts, so they are left out while unicast
  // routing is off.
  if (routing)
    for (std::string& l : show_ipv6_nd_lines(i.v6)) out.push_back(std::move(l));
  return out;
}

// Lists the device's interface names in sorted order. A name with a layer-3 interface shows its
// state and addresses; one without falls through to the port branch at the end of the loop. A
// device with no layer-3 part gives an empty list.
std::vector<std::string> show_ipv6_interface_brief(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  if (!d.l3) return {};
  std::vector<std::string> out;
  for (const IfName& name : sorted_interface_names(d)) {
    const std::string head = pad_right(name.to_text(), 23);
    if (const auto idx = find_interface(*d.l3, name)) {
      std::string status = "down/down";
      // The administrative state is tested first, so "down/down" is left for an interface that is
      // enabled but not up.
      if (!interface_admin_up(world, dev, *idx)) {
        status = "administratively down/down";
      } else if (ip_interface_is_up(world, dev, *idx)) {
        status = "up/up";
      }
      out.push_back(head + "[" + status + "]");
      const auto ll = link_local_address(world, dev, *idx);
      if (!ll) {
        out.emplace_back("    unassigned");
        continue;
      }
      out.push_back("    " + v6_upper(*ll));
      for (const V6Addr& a : d.l3->ifaces[*idx].v6.addrs) out.push_back("    " + v6_upper(a.cidr.addr));
      continue;
    }
    const auto port = d.find_port(name);
    // A port without a layer-3 interface never reads as up here; its administrative state just
    // picks between the two down texts. A name with no port counts as administratively down.
    const bool up = port && d.ports[*port].admin_up;
    out.push_back(head + (up ? "[down/down]" : "[administratively down/down]"));
    out.emplace_back("    unassigned");
  }
  return out;
}

std::vector<std::string> show_ipv6_neighbors(const World& world, DeviceKey dev) {
  std::vector<std::string> out{pad_right("IPv6 Address", 42) + pad_left("Age", 4) + " " +
                               pad_right("Link-layer Addr", 16) + pad_right("State", 6) + "Interface"};
  const IpStack* ip = ip_stack(world, dev);
  for (const NeighborRow6& r : ipv6_neighbor_rows(world, dev)) {
    // The clock runs in microseconds and the age is in whole minutes, rounded down: a difference
    // of 150'000'000 prints 2. The comparison keeps the unsigned subtraction from wrapping when
    // the entry is not older than the clock.
    const uint64_t age = world.clock > r.learned ? (world.clock - r.learned) / 60'000'000 : 0;
    out.push_back(pad_right(v6_upper(r.addr), 42) + pad_left(std::to_string(age), 4) + " " +
                  pad_right(format_mac(r.mac), 16) + pad_right("REACH", 6) + ip->ifaces[r.iface].name.short_text());
  }
  return out;
}

std::vector<std::string> show_ipv6_dhcp_pool(const World& world, DeviceKey dev) {
  const Services& s = world.device(dev).services;
  std::vector<std::string> out;
  for (const Dhcp6Pool& pool : s.dhcp6_pools) {
    // Bindings belong to a pool by name. The count goes into the prefix line, which is printed if
    // the pool has a prefix, and into the active clients line, which is printed either way.
    const auto n = std::count_if(s.dhcp6_bindings.begin(), s.dhcp6_bindings.end(),
                                 [&](const Dhcp6Binding& b) { return b.pool == pool.name; });
    out.push_back("DHCPv6 pool: " + pool.name);
    if (pool.prefix)
      out.push_back("  Address allocation prefix: " + prefix_text(pool.prefix->addr, pool.prefix->len) +
                    " valid 172800 preferred 86400 (" + std::to_string(n) + " in use, 0 conflicts)");
    for (const Ipv6Addr& a : pool.dns) out.push_back("  DNS server: " + v6_upper(a));
    if (pool.domain) out.push_back("  Domain name: " + *pool.domain);
    out.push_back("  Active clients: " + std::to_string(n));
  }
  return out;
}

std::vector<std::string> show_ipv6_dhcp_binding(const World& world, DeviceKey dev) {
  std::vector<std::string> out;
  for (const Dhcp6Binding& b : world.device(dev).services.dhcp6_bindings) {
    out.push_back("Client: " + v6_upper(b.client_ll));
    // The DUID is put together for display from a fixed lead and the client's MAC address in
    // upper-case hex.
    out.push_back("  DUID: 00030001" + to_upper_ascii(format_mac_hex(b.client)));
    out.push_back("  Interface : " + b.iface.to_text());
    // The times are fixed text and hang together: T1 is half and T2 four fifths of the preferred
    // lifetime of 86400 below. The pool show prints the same two lifetimes, so a change here has
    // to be made there too.
    out.emplace_back("  IA NA: IA ID 0x00060001, T1 43200, T2 69120");
    out.push_back("    Address: " + v6_upper(b.address));
    out.emplace_back("            preferred lifetime 86400, valid lifetime 172800");
    out.push_back("  Pool: " + b.pool);
  }
  return out;
}

std::vector<std::string> show_ipv6_dhcp_interface(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return {};
  std::vector<std::string> out;
  for (const L3If& i : ip->ifaces) {
    // An interface is listed if it names a pool; the name is printed without checking that such a
    // pool exists.
    if (!i.v6.dhcp6_server) continue;
    out.push_back(i.name.to_text() + " is in server mode");
    out.push_back("  Using pool: " + *i.v6.dhcp6_server);
    out.emplace_back("  Preference value: 0");
    out.emplace_back("  Hint from client: ignored");
    out.emplace_back("  Rapid-Commit: disabled");
  }
  return out;
}

// Prints the heading, starts the job and returns without waiting for replies. The job is left in
// the session as pending, marked as IPv6. The count, size and timeout passed to the job repeat
// what the heading says (2'000'000 microseconds for 2 seconds), so they must change together.
std::optional<std::string> exec_ping_ipv6(CommandContext& ctx) {
  const Ipv6Addr target = ctx.args.v6_arg(0);
  ctx.print("Type escape sequence to abort.");
  ctx.print("Sending 5, 100-byte ICMP Echos to " + v6_upper(target) + ", timeout is 2 seconds:");
  pending::Ping ping;
  ping.job = start_ping6_job(ctx.world, ctx.key, target, 5, 100, 2'000'000, 0);
  ping.ipv6 = true;
  ctx.session.pending = std::move(ping);
  return std::nullopt;
}

std::optional<std::string> exec_show_ipv6_route(CommandContext& ctx) {
  return print_lines(ctx, show_ipv6_route(ctx.world, ctx.key));
}
std::optional<std::string> exec_show_ipv6_interface(CommandContext& ctx) {
  return print_lines(ctx, show_ipv6_interface(ctx.world, ctx.key, ctx.args.if_arg()));
}
std::optional<std::string> exec_show_ipv6_interface_brief(CommandContext& ctx) {
  return print_lines(ctx, show_ipv6_interface_brief(ctx.world, ctx.key));
}
std::optional<std::string> exec_show_ipv6_neighbors(CommandContext& ctx) {
  return print_lines(ctx, show_ipv6_neighbors(ctx.world, ctx.key));
}
std::optional<std::string> exec_show_ipv6_dhcp_pool(CommandContext& ctx) {
  return print_lines(ctx, show_ipv6_dhcp_pool(ctx.world, ctx.key));
}
std::optional<std::string> exec_show_ipv6_dhcp_binding(CommandContext& ctx) {
  return print_lines(ctx, show_ipv6_dhcp_binding(ctx.world, ctx.key));
}
std::optional<std::string> exec_show_ipv6_dhcp_interface(CommandContext& ctx) {
  return print_lines(ctx, show_ipv6_dhcp_interface(ctx.world, ctx.key));
}

}  // namespace qmx
