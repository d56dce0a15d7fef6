#include "shell/ios/routing/show_ospf.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <span>
#include <variant>

#include "base/text.h"
#include "pdu/lsa_text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/running_config/running_config.h"
#include "shell/ios/show/show_eigrp.h"
#include "shell/ios/show/show_interfaces.h"
#include "shell/ios/show/show_rip.h"
#include "sim/devices/device_defaults.h"
#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/routing/ospf/ospf.h"
#include "sim/routing/routing_interfaces.h"

namespace qmx {

namespace {

constexpr uint64_t kSecond = 1'000'000;

const IpStack* stack_of(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  return d && d->l3 ? &*d->l3 : nullptr;
}

std::pair<Ipv4Addr, Ipv4Addr> dr_bdr_of(const Ospf& ospf, std::size_t iface) {
  const auto it = ospf.dr_bdr.find(iface);
  return it == ospf.dr_bdr.end() ? std::pair<Ipv4Addr, Ipv4Addr>{} : it->second;
}

std::string hex(uint32_t value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%0*X", digits, value);
  return buf;
}

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The neighbours heard on an interface, and how many of them are Full.
std::pair<std::size_t, std::size_t> neighbor_counts(const Ospf& ospf, std::size_t iface) {
  std::size_t count = 0;
  std::size_t full = 0;
  for (const OspfNeighbor& n : ospf.neighbors) {
    if (n.iface != iface) continue;
    ++count;
    if (n.state == OspfNeighborState::Full) ++full;
  }
  return {count, full};
}

std::string area_count_line(std::size_t areas, std::string_view indent) {
  const std::string n = std::to_string(std::max<std::size_t>(areas, 1));
  return std::string(indent) + "Number of areas in this router is " + n + ". " + n + " normal 0 stub 0 nssa";
}

// The router ID behind an address on an interface: our own, a neighbour's,
// else the address itself.
Ipv4Addr id_of(const Ospf& ospf, const L3If& iface, std::size_t pos, Ipv4Addr addr, Ipv4Addr own_id) {
  if (iface.v4 && iface.v4->addr == addr) return own_id;
  for (const OspfNeighbor& n : ospf.neighbors)
    if (n.iface == pos && n.addr == addr) return n.router_id;
  return addr;
}

bool runs_process(const Ospf& ospf, const L3If& i) {
  if (i.ospf.area && i.ospf.area->first == ospf.pid) return true;
  if (!i.v4) return false;
  return std::any_of(ospf.networks.begin(), ospf.networks.end(), [&](const OspfNetwork& n) {
    return ((i.v4->addr.value ^ std::get<0>(n).value) & ~std::get<1>(n).value) == 0;
  });
}

HandlerResult print_all(CommandContext& ctx, std::vector<std::string> lines) {
  for (std::string& line : lines) ctx.print(std::move(line));
  return std::nullopt;
}

}  // namespace

std::vector<std::string> show_ip_ospf(World& world, DeviceKey dev) {
  const auto id = ospf_router_id(world, dev);
  if (!id) return {"%OSPF: Router process not running"};
  const IpStack& ip = *stack_of(world, dev);
  const Ospf& ospf = *ip.ospf;
  std::vector<std::string> out;
  out.push_back(" Routing Process \"ospf " + std::to_string(ospf.pid) + "\" with ID " + id->to_text());
  out.emplace_back(" Supports only single TOS(TOS0) routes");
  if (ospf_is_abr(world, dev)) out.emplace_back(" It is an area border router");
  out.push_back(" Reference bandwidth unit is " + std::to_string(ospf.ref_bw_mbps) + " mbps");
  std::vector<uint32_t> areas = ospf_areas(world, dev);
  out.push_back(area_count_line(areas.size(), " "));
  std::size_t externals = 0;
  for (const auto& [key, lsa] : ospf.lsdb)
    if (key.area == kOspfExternalArea && !lsa.withdrawn) ++externals;
  out.push_back(" Number of external LSA " + std::to_string(externals));
  if (areas.empty()) areas.push_back(0);
  const std::vector<std::size_t> positions = ospf_interface_positions(world, dev);
  for (uint32_t area : areas) {
    out.push_back("    Area " + ospf_area_label(ospf_area_text(ip, area), area == 0));
    const auto k = std::count_if(positions.begin(), positions.end(),
                                 [&](std::size_t i) { return ospf_interface_area(world, dev, i) == area; });
    out.push_back("        Number of interfaces in this area is " + std::to_string(k));
    out.push_back("        SPF algorithm executed " + std::to_string(ospf.spf_runs) + " times");
    for (const auto& [range_area, addr, mask] : ospf.ranges) {
      if (range_area != area) continue;
      out.push_back("        Area ranges are\n           " + addr.to_text() + " " + mask.to_text() +
                    " Active");
    }
    std::size_t live = 0;
    for (auto it = ospf.lsdb.lower_bound(LsdbKey{area, {}}); it != ospf.lsdb.end() && it->first.area == area;
         ++it)
      if (!it->second.withdrawn) ++live;
    out.push_back("        Number of LSA " + std::to_string(live));
  }
  return out;
}

std::vector<std::string> show_ip_ospf_neighbor(World& world, DeviceKey dev) {
  std::vector<std::string> out{"",
                               "Neighbor ID     Pri   State           Dead Time   Address         Interface"};
  const IpStack* ip = stack_of(world, dev);
  if (!ip || !ip->ospf) return out;
  static constexpr std::string_view kStates[] = {"INIT", "2WAY", "FULL"};
  for (const OspfNeighbor& n : ip->ospf->neighbors) {
    if (n.iface >= ip->ifaces.size()) continue;
    const bool p2p = on_serial_link(world, dev, n.iface);
    const auto [dr, bdr] = dr_bdr_of(*ip->ospf, n.iface);
    const std::string role = p2p ? "  -" : n.addr == dr ? "DR" : n.addr == bdr ? "BDR" : "DROTHER";
    const uint64_t dead = uint64_t{n.dead_interval} * kSecond;
    const uint64_t since = world.clock > n.last_heard ? world.clock - n.last_heard : 0;
    const uint64_t left = dead > since ? (dead - since) / kSecond : 0;
    std::string row = pad_right(n.router_id.to_text(), 16);
    row += pad_left(std::to_string(p2p ? 0 : n.priority), 3) + "   ";
    row += pad_right(std::string(kStates[static_cast<std::size_t>(n.state)]) + "/" + role, 16);
    row += pad_right("00:00:" + zpad(left, 2) + "    ", 12);
    row += pad_right(n.addr.to_text(), 16);
    row += ip->ifaces[n.iface].name.short_text();
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<std::string> ospf_interface_detail(World& world, DeviceKey dev, const IfName& name) {
  const auto id = ospf_router_id(world, dev);
  const Device* d = world.devices.get(dev);
  if (!id || !d || !d->l3 || !d->l3->ospf) return {};
  const auto pos = l3_record_for(*d, name);
  if (!pos) return {"% Invalid input detected at '^' marker."};
  const IpStack& ip = *d->l3;
  const Ospf& ospf = *ip.ospf;
  const L3If& i = ip.ifaces[*pos];
  const std::string long_name = i.name.to_text();
  const auto area = ospf_interface_area(world, dev, *pos);
  if (!area) return {long_name + " is not running OSPF"};
  std::vector<std::string> out;
  const std::string status = ip_interface_is_up(world, dev, *pos) ? "up" : "down";
  out.push_back(long_name + " is " + status + ", line protocol is " + status);
  const bool enabled_here = i.ospf.area && i.ospf.area->first == ospf.pid;
  out.push_back("  Internet Address " +
                (i.v4 ? i.v4->addr.to_text() + "/" + std::to_string(i.v4->effective_len()) : "") + ", Area " +
                ospf_area_text(ip, *area) + ", Attached via " +
                (enabled_here ? "Interface Enable" : "Network Statement"));
  const bool loopback = std::holds_alternative<bind::Loopback>(i.bind);
  const bool p2p = on_serial_link(world, dev, *pos);
  const std::string cost = std::to_string(ospf_interface_cost(world, dev, *pos));
  out.push_back("  Process ID " + std::to_string(ospf.pid) + ", Router ID " + id->to_text() +
                ", Network Type " +
                (loopback ? "LOOPBACK"
                 : p2p    ? "POINT_TO_POINT"
                          : "BROADCAST") +
                ", Cost: " + cost);
  out.emplace_back("  Topology-MTID    Cost    Disabled    Shutdown      Topology Name");
  out.push_back("        0           " + pad_right(cost, 10) + "no          no            Base");
  if (loopback) {
    out.emplace_back("  Loopback interface is treated as a stub Host");
    return out;
  }
  const auto [dr, bdr] = dr_bdr_of(ospf, *pos);
  const Ipv4Addr own = i.v4 ? i.v4->addr : Ipv4Addr{};
  if (p2p) {
    out.emplace_back("  Transmit Delay is 1 sec, State POINT_TO_POINT");
  } else {
    const std::string state = dr == Ipv4Addr{} ? "WAITING"
                              : dr == own      ? "DR"
                              : bdr == own     ? "BDR"
                                               : "DROTHER";
    out.push_back("  Transmit Delay is 1 sec, State " + state + ", Priority " +
                  std::to_string(i.ospf.priority));
    if (dr != Ipv4Addr{})
      out.push_back("  Designated Router (ID) " + id_of(ospf, i, *pos, dr, *id).to_text() +
                    ", Interface address " + dr.to_text());
    if (bdr != Ipv4Addr{}) {
      out.push_back("  Backup Designated router (ID) " + id_of(ospf, i, *pos, bdr, *id).to_text() +
                    ", Interface address " + bdr.to_text());
    } else {
      out.emplace_back("  No backup designated router on this network");
    }
  }
  const std::string dead = std::to_string(i.ospf.dead);
  out.push_back("  Timer intervals configured, Hello " + std::to_string(i.ospf.hello) + ", Dead " + dead +
                ", Wait " + dead + ", Retransmit 5");
  out.push_back("    oob-resync timeout " + dead);
  if (interface_passive(ospf.passive, ospf.passive_default, i.name)) {
    out.emplace_back("    No Hellos (Passive interface)");
  } else {
    const uint64_t h = std::max<uint64_t>(i.ospf.hello, 1);
    out.push_back("    Hello due in 00:00:" + zpad(h - (world.clock / kSecond) % h, 2));
  }
  out.emplace_back("  Supports Link-local Signaling (LLS)");
  out.emplace_back("  Vendor NSF helper support enabled");
  out.emplace_back("  IETF NSF helper support enabled");
  const auto [count, full] = neighbor_counts(ospf, *pos);
  out.push_back("  Neighbor Count is " + std::to_string(count) + ", Adjacent neighbor count is " +
                std::to_string(full));
  for (const OspfNeighbor& n : ospf.neighbors) {
    if (n.iface != *pos || n.state != OspfNeighborState::Full) continue;
    std::string line = "    Adjacent with neighbor " + n.router_id.to_text();
    if (n.addr == dr) {
      line += "  (Designated Router)";
    } else if (n.addr == bdr) {
      line += "  (Backup Designated Router)";
    }
    out.push_back(std::move(line));
  }
  out.emplace_back("  Suppress hello for 0 neighbor(s)");
  return out;
}

std::vector<std::string> show_ip_ospf_interface(World& world, DeviceKey dev) {
  const IpStack* ip = stack_of(world, dev);
  if (!ip || !ip->ospf) return {};
  std::vector<std::string> out;
  const std::size_t n = ip->ifaces.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (!ospf_interface_area(world, dev, k)) continue;
    const IfName name = stack_of(world, dev)->ifaces[k].name;
    for (std::string& line : ospf_interface_detail(world, dev, name)) out.push_back(std::move(line));
  }
  return out;
}

std::vector<std::string> show_ip_ospf_interface_brief(World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf) return {};
  std::vector<std::string> out{"Interface    PID   Area            IP Address/Mask    Cost  State Nbrs F/C"};
  const IpStack& ip = *d->l3;
  const Ospf& ospf = *ip.ospf;
  for (const IfName& name : sorted_interface_names(*d)) {
    const auto pos = l3_record_for(*d, name);
    if (!pos) continue;
    const auto area = ospf_interface_area(world, dev, *pos);
    if (!area) continue;
    const L3If& i = ip.ifaces[*pos];
    std::string state;
    const auto [dr, bdr] = dr_bdr_of(ospf, *pos);
    const Ipv4Addr own = i.v4 ? i.v4->addr : Ipv4Addr{};
    if (!ip_interface_is_up(world, dev, *pos)) {
      state = "DOWN";
    } else if (on_serial_link(world, dev, *pos)) {
      state = "P2P";
    } else if (std::holds_alternative<bind::Loopback>(i.bind)) {
      state = "LOOP";
    } else if (dr == Ipv4Addr{}) {
      state = "WAIT";
    } else {
      state = dr == own ? "DR" : bdr == own ? "BDR" : "DROTH";
    }
    const auto [count, full] = neighbor_counts(ospf, *pos);
    std::string row =
        pad_right(i.name.short_text(), 13) + pad_right(std::to_string(ospf.pid), 6) +
        pad_right(ospf_area_text(ip, *area), 16) +
        pad_right(i.v4 ? i.v4->addr.to_text() + "/" + std::to_string(i.v4->effective_len()) : "", 19) +
        pad_right(std::to_string(ospf_interface_cost(world, dev, *pos)), 6) + pad_right(state, 6) +
        std::to_string(full) + "/" + std::to_string(count);
    out.push_back(std::move(row));
  }
  return out;
}

uint16_t ospf_lsa_checksum(const Lsa& lsa) {
  const std::string text = debug_text(lsa.header) + debug_text(*lsa.body);
  uint32_t c0 = 0;
  uint32_t c1 = 0;
  for (unsigned char byte : text) {
    c0 = (c0 + byte) % 255;
    c1 = (c1 + c0) % 255;
  }
  return static_cast<uint16_t>(c1 * 256 + c0);
}

std::vector<std::string> show_ip_ospf_database(World& world, DeviceKey dev) {
  const auto id = ospf_router_id(world, dev);
  if (!id) return {};
  const IpStack& ip = *stack_of(world, dev);
  const Ospf& ospf = *ip.ospf;
  std::vector<std::string> out{"", "            OSPF Router with ID (" + id->to_text() + ") (Process ID " +
                                       std::to_string(ospf.pid) + ")"};
  std::set<uint32_t> areas;
  for (const auto& [key, lsa] : ospf.lsdb) areas.insert(key.area);
  struct Section {
    LsaType kind;
    std::string_view title;
    std::string_view last;
  };
  static constexpr Section kAreaSections[] = {{LsaType::Router, "Router Link States", "Link count"},
                                              {LsaType::Network, "Net Link States", ""},
                                              {LsaType::Summary, "Summary Net Link States", ""},
                                              {LsaType::AsbrSummary, "Summary ASB Link States", ""}};
  static constexpr Section kExternalSections[] = {
      {LsaType::External, "Type-5 AS External Link States", "Tag"}};
  for (uint32_t area : areas) {
    const bool external = area == kOspfExternalArea;
    const auto sections =
        external ? std::span<const Section>(kExternalSections) : std::span<const Section>(kAreaSections);
    for (const Section& s : sections) {
      const std::vector<const Lsa*> lsas = ospf_lsa_list(ospf, area, s.kind);
      if (lsas.empty()) continue;
      out.emplace_back("");
      std::string title = "                " + std::string(s.title);
      if (!external) title += " (Area " + ospf_area_text(ip, area) + ")";
      out.push_back(std::move(title));
      out.emplace_back("");
      out.push_back(rtrim(pad_right("Link ID", 16) + pad_right("ADV Router", 16) + pad_right("Age", 12) +
                          pad_right("Seq#", 11) + pad_right("Checksum", 9) + std::string(s.last)));
      for (const Lsa* lsa : lsas) {
        const LsdbKey key{area, lsa->header.key};
        uint64_t age = 0;
        if (const auto it = ospf.lsa_installed.find(key);
            it != ospf.lsa_installed.end() && it->second <= world.clock)
          age = ((world.clock - it->second) / kSecond) % 1800;
        std::string last;
        if (const auto* r = std::get_if<RouterLsa>(&*lsa->body); r && s.kind == LsaType::Router)
          last = std::to_string(r->links.size());
        if (s.kind == LsaType::External) {
          uint16_t tag = ospf.pid;
          for (DeviceKey other : world.devices.keys()) {
            if (ospf_router_id(world, other) != lsa->header.key.adv_router) continue;
            tag = world.device(other).l3->ospf->pid;
            break;
          }
          last = std::to_string(tag);
        }
        out.push_back(rtrim(pad_right(lsa->header.key.link_state_id.to_text(), 16) +
                            pad_right(lsa->header.key.adv_router.to_text(), 16) +
                            pad_right(std::to_string(age), 12) +
                            pad_right(hex(lsa->header.seq, 8) + " ", 11) +
                            pad_right(hex(ospf_lsa_checksum(*lsa), 6) + " ", 9) + last));
      }
    }
  }
  return out;
}

namespace {

std::vector<std::string> show_ip_protocols_ospf_section(World& world, DeviceKey dev) {
  std::vector<std::string> out;
  const auto id = ospf_router_id(world, dev);
  if (!id) return out;
  const IpStack& ip = *stack_of(world, dev);
  const Ospf& ospf = *ip.ospf;
  out.emplace_back("");
  out.push_back("Routing Protocol is \"ospf " + std::to_string(ospf.pid) + "\"");
  out.emplace_back("  Outgoing update filter list for all interfaces is not set");
  out.emplace_back("  Incoming update filter list for all interfaces is not set");
  out.push_back("  Router ID " + id->to_text());
  out.push_back(area_count_line(ospf_areas(world, dev).size(), "  "));
  out.emplace_back("  Maximum path: 4");
  out.emplace_back("  Routing for Networks:");
  for (const auto& [addr, wild, area] : ospf.networks)
    out.push_back("    " + addr.to_text() + " " + wild.to_text() + " area " + ospf_area_text(ip, area));
  std::vector<std::string> passive;
  for (const L3If& i : ip.ifaces)
    if (runs_process(ospf, i) && interface_passive(ospf.passive, ospf.passive_default, i.name))
      passive.push_back("    " + i.name.to_text());
  if (!passive.empty()) {
    out.emplace_back("  Passive Interface(s):");
    for (std::string& line : passive) out.push_back(std::move(line));
  }
  out.emplace_back("  Routing Information Sources:");
  out.emplace_back("    Gateway         Distance      Last Update");
  for (const OspfNeighbor& n : ospf.neighbors)
    out.push_back("    " + pad_right(n.router_id.to_text(), 16) + pad_right("110", 14) + "00:00:10");
  out.emplace_back("  Distance: (default is 110)");
  return out;
}

}  // namespace

// The heading, then each running protocol's section: EIGRP, OSPF, RIP.
std::vector<std::string> show_ip_protocols(World& world, DeviceKey dev) {
  std::vector<std::string> out{"*** IP Routing is NSF aware ***"};
  for (auto* section : {show_ip_protocols_eigrp_section, show_ip_protocols_ospf_section})
    for (std::string& line : section(world, dev)) out.push_back(std::move(line));
  for (std::string& line : show_ip_protocols_rip_section(world, dev)) out.push_back(std::move(line));
  return out;
}

HandlerResult exec_show_ip_ospf(CommandContext& ctx) {
  return print_all(ctx, show_ip_ospf(ctx.world, ctx.key));
}
HandlerResult exec_show_ip_ospf_neighbor(CommandContext& ctx) {
  return print_all(ctx, show_ip_ospf_neighbor(ctx.world, ctx.key));
}
HandlerResult exec_show_ip_ospf_interface(CommandContext& ctx) {
  return print_all(ctx, show_ip_ospf_interface(ctx.world, ctx.key));
}
HandlerResult exec_show_ip_ospf_interface_brief(CommandContext& ctx) {
  return print_all(ctx, show_ip_ospf_interface_brief(ctx.world, ctx.key));
}
HandlerResult exec_show_ip_ospf_interface_named(CommandContext& ctx) {
  return print_all(ctx, ospf_interface_detail(ctx.world, ctx.key, ctx.args.if_arg()));
}
HandlerResult exec_show_ip_ospf_database(CommandContext& ctx) {
  return print_all(ctx, show_ip_ospf_database(ctx.world, ctx.key));
}
HandlerResult exec_show_ip_protocols(CommandContext& ctx) {
  return print_all(ctx, show_ip_protocols(ctx.world, ctx.key));
}

}  // namespace qmx
