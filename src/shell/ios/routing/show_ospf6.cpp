#include "shell/ios/routing/show_ospf6.h"

#include <algorithm>
#include <cstdio>
#include <variant>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/routing/ospf6/ospf6.h"
#include "sim/routing/routing_interfaces.h"

namespace qmx {

namespace {

constexpr uint64_t kDead = 40'000'000;

struct Header {
  std::string line;
  Ipv4Addr id;
};

// The heading every listing starts with; none without a process or a router
// ID.
std::optional<Header> show_header(World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf6) return std::nullopt;
  const auto id = ospf6_router_id(world, dev);
  if (!id) return std::nullopt;
  return Header{"            OSPFv3 Router with ID (" + id->to_text() + ") (Process ID " +
                    std::to_string(world.device(dev).l3->ospf6->pid) + ")",
                *id};
}

const Ospf6& process_of(const World& world, DeviceKey dev) { return *world.device(dev).l3->ospf6; }

// "  -" on a serial line, else the router's part in the interface's election.
std::string interface_role(const World& world, DeviceKey dev, std::size_t iface, Ipv4Addr router) {
  if (on_serial_link(world, dev, iface)) return "  -";
  const Ospf6& o = process_of(world, dev);
  const auto it = o.dr_bdr.find(iface);
  const auto [dr, bdr] = it == o.dr_bdr.end() ? std::pair<Ipv4Addr, Ipv4Addr>{} : it->second;
  if (router == dr) return "DR";
  if (router == bdr) return "BDR";
  return "DROTHER";
}

std::string area_label(uint32_t area) { return area == 0 ? "BACKBONE(0)" : std::to_string(area); }

std::string short_name(const World& world, DeviceKey dev, std::size_t iface) {
  const auto& ifaces = world.device(dev).l3->ifaces;
  return iface < ifaces.size() ? ifaces[iface].name.short_text() : std::string("?");
}

std::string hex(uint32_t value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*x", digits, value);
  return buf;
}

std::optional<std::string> print_all(CommandContext& ctx, std::vector<std::string> lines) {
  for (std::string& line : lines) ctx.print(std::move(line));
  return std::nullopt;
}

}  // namespace

std::vector<std::string> show_ipv6_ospf(World& world, DeviceKey dev) {
  const auto header = show_header(world, dev);
  if (!header) return {"%OSPFv3: Router process not running or has no router ID"};
  const Ospf6& o = process_of(world, dev);
  std::vector<std::string> out;
  out.push_back(" Routing Process \"ospfv3 " + std::to_string(o.pid) + "\" with ID " + header->id.to_text());
  if (ospf6_is_abr(world, dev)) out.emplace_back(" It is an area border router");
  if (o.default_originate) out.emplace_back(" It is an autonomous system boundary router");
  out.push_back(" Reference bandwidth unit is " + std::to_string(o.ref_bw_mbps) + " mbps");
  const std::vector<uint32_t> areas = ospf6_areas(world, dev);
  const std::string n = std::to_string(areas.size());
  out.push_back(" Number of areas in this router is " + n + ". " + n + " normal 0 stub 0 nssa");
  const std::vector<std::size_t> active = ospf6_active_interfaces(world, dev);
  for (uint32_t area : areas) {
    const auto k = std::count_if(active.begin(), active.end(),
                                 [&](std::size_t i) { return ospf6_interface_area(world, dev, i) == area; });
    std::size_t m = 0;
    for (auto it = o.lsdb.lower_bound(Ospf6LsdbKey{area, Ospf3LsaType::Router, 0, {}});
         it != o.lsdb.end() && it->first.area == area; ++it)
      if (!it->second.withdrawn) ++m;
    out.push_back("    Area " + area_label(area));
    out.push_back("        Number of interfaces in this area is " + std::to_string(k));
    out.push_back("        SPF algorithm executed " + std::to_string(o.spf_runs) + " times");
    out.push_back("        Number of LSA " + std::to_string(m));
  }
  return out;
}

std::vector<std::string> show_ipv6_ospf_interface_brief(World& world, DeviceKey dev) {
  const auto header = show_header(world, dev);
  if (!header) return {};
  const Ospf6& o = process_of(world, dev);
  const IpStack& ip = *world.device(dev).l3;
  std::vector<std::string> out{pad_right("Interface", 11) + pad_right("PID", 6) + pad_right("Area", 9) +
                               pad_right("Intf ID", 16) + pad_right("Cost", 6) + pad_right("State", 6) +
                               "Nbrs F/C"};
  for (std::size_t i : ospf6_interface_positions(world, dev)) {
    const L3If& f = ip.ifaces[i];
    std::string state;
    if (std::holds_alternative<bind::Loopback>(f.bind)) {
      state = "LOOP";
    } else {
      state = interface_role(world, dev, i, header->id);
      if (state == "  -") state = "P2P";
      if (state == "DROTHER") state = "DROTH";
    }
    std::size_t full = 0;
    std::size_t all = 0;
    for (const Ospf6Neighbor& n : o.neighbors) {
      if (n.iface != i) continue;
      ++all;
      if (n.state == OspfNeighborState::Full) ++full;
    }
    out.push_back(pad_right(f.name.short_text(), 11) + pad_right(std::to_string(o.pid), 6) +
                  pad_right(std::to_string(ospf6_interface_area(world, dev, i).value_or(0)), 9) +
                  pad_right(std::to_string(i + 1), 16) +
                  pad_right(std::to_string(ospf6_interface_cost(world, dev, i)), 6) + pad_right(state, 6) +
                  std::to_string(full) + "/" + std::to_string(all));
  }
  return out;
}

std::vector<std::string> show_ipv6_ospf_neighbor(World& world, DeviceKey dev) {
  const auto header = show_header(world, dev);
  if (!header) return {};
  const Ospf6& o = process_of(world, dev);
  std::vector<std::string> out{"", header->line, "",
                               pad_right("Neighbor ID", 16) + pad_right("Pri", 6) + pad_right("State", 16) +
                                   pad_right("Dead Time", 12) + pad_right("Interface ID", 16) + "Interface"};
  for (const Ospf6Neighbor& n : o.neighbors) {
    static constexpr std::string_view kStates[] = {"INIT", "2WAY", "FULL"};
    const bool serial = on_serial_link(world, dev, n.iface);
    const std::string state = std::string(kStates[static_cast<std::size_t>(n.state)]) + "/" +
                              interface_role(world, dev, n.iface, n.router_id);
    const uint64_t silent = world.clock > n.last_heard ? world.clock - n.last_heard : 0;
    const uint64_t dead = (kDead - std::min(kDead, silent)) / 1'000'000;
    out.push_back(pad_right(n.router_id.to_text(), 16) + pad_left(std::to_string(serial ? 0 : n.priority), 3) +
                  "   " + pad_right(state, 16) + "00:00:" + pad_left(std::to_string(dead), 2, '0') + "    " +
                  pad_right(std::to_string(n.intf_id), 16) + short_name(world, dev, n.iface));
  }
  return out;
}

std::vector<std::string> show_ipv6_ospf_database(World& world, DeviceKey dev) {
  const auto header = show_header(world, dev);
  if (!header) return {};
  const Ospf6& o = process_of(world, dev);
  std::vector<std::string> out{"", header->line};
  struct Kind {
    Ospf3LsaType type;
    std::string_view title;
    uint16_t code;
  };
  static constexpr Kind kKinds[] = {
      {Ospf3LsaType::Router, "Router Link States", 0x2001},
      {Ospf3LsaType::Network, "Net Link States", 0x2002},
      {Ospf3LsaType::InterAreaPrefix, "Inter Area Prefix Link States", 0x2003},
      {Ospf3LsaType::InterAreaRouter, "Inter Area Router Link States", 0x2004},
      {Ospf3LsaType::IntraAreaPrefix, "Intra Area Prefix Link States", 0x2009},
      {Ospf3LsaType::External, "Type-5 AS External Link States", 0x4005},
  };
  std::vector<uint32_t> areas;
  for (const auto& [key, lsa] : o.lsdb)
    if (areas.empty() || areas.back() != key.area) areas.push_back(key.area);
  for (uint32_t area : areas) {
    for (const Kind& kind : kKinds) {
      const std::vector<const Ospf3Lsa*> list = ospf6_lsa_list(o, area, kind.type);
      if (list.empty()) continue;
      out.emplace_back("");
      out.push_back("                " + std::string(kind.title) +
                    (area == kOspf6AsScope ? std::string() : " (Area " + std::to_string(area) + ")"));
      out.emplace_back("");
      out.push_back(pad_right("ADV Router", 16) + pad_right("Age", 9) + pad_right("Seq#", 12) +
                    pad_right("Link ID", 12) + "Type");
      for (const Ospf3Lsa* lsa : list)
        out.push_back(pad_right(lsa->adv_router.to_text(), 16) + pad_right("10", 9) + "0x" + hex(lsa->seq, 8) + "  " +
                      pad_right(std::to_string(lsa->link_state_id), 12) + "0x" + hex(kind.code, 4));
    }
  }
  return out;
}

std::vector<std::string> show_ipv6_protocols(World& world, DeviceKey dev) {
  std::vector<std::string> out{"IPv6 Routing Protocol is \"connected\"", "IPv6 Routing Protocol is \"static\""};
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf6) return out;
  const uint16_t pid = d->l3->ospf6->pid;
  out.push_back("IPv6 Routing Protocol is \"ospf " + std::to_string(pid) + "\"");
  if (const auto id = ospf6_router_id(world, dev)) out.push_back("  Router ID " + id->to_text());
  const std::vector<uint32_t> areas = ospf6_areas(world, dev);
  out.push_back("  Number of areas: " + std::to_string(areas.size()) + " normal, 0 stub, 0 nssa");
  const std::vector<std::size_t> positions = ospf6_interface_positions(world, dev);
  for (uint32_t area : areas) {
    out.push_back("  Interfaces (Area " + std::to_string(area) + "):");
    for (std::size_t i : positions)
      if (ospf6_interface_area(world, dev, i) == area) out.push_back("    " + short_name(world, dev, i));
  }
  out.emplace_back("  Redistribution:");
  out.emplace_back("    None");
  return out;
}

std::optional<std::string> exec_show_ipv6_ospf(CommandContext& ctx) {
  return print_all(ctx, show_ipv6_ospf(ctx.world, ctx.key));
}
std::optional<std::string> exec_show_ipv6_ospf_interface_brief(CommandContext& ctx) {
  return print_all(ctx, show_ipv6_ospf_interface_brief(ctx.world, ctx.key));
}
std::optional<std::string> exec_show_ipv6_ospf_neighbor(CommandContext& ctx) {
  return print_all(ctx, show_ipv6_ospf_neighbor(ctx.world, ctx.key));
}
std::optional<std::string> exec_show_ipv6_ospf_database(CommandContext& ctx) {
  return print_all(ctx, show_ipv6_ospf_database(ctx.world, ctx.key));
}
std::optional<std::string> exec_show_ipv6_protocols(CommandContext& ctx) {
  return print_all(ctx, show_ipv6_protocols(ctx.world, ctx.key));
}

}  // namespace qmx
