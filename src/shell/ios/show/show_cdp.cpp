/*
 * Builds the CDP neighbour list afresh from the network's current state and prints it as a table
 * or as detail blocks. collect_cdp_neighbors does the lookup for both forms, so they agree on
 * which devices appear and in what order. No CDP packets or timers are involved here, which is why
 * the hold time is a fixed text. The exec handlers just print the finished lines.
 */
#include "shell/ios/show/show_cdp.h"

#include <cstdio>
#include <cstdlib>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/show/show_device.h"
#include "sim/kernel/world.h"
#include "sim/l2/lldp.h"

namespace qmx {

namespace {

std::string_view cdp_kind_text(IfKind kind) {
  switch (kind) {
    case IfKind::Ethernet: return "Eth";
    case IfKind::FastEthernet: return "Fas";
    case IfKind::GigabitEthernet: return "Gig";
    case IfKind::Serial: return "Ser";
    case IfKind::Vlan: return "Vl";
    case IfKind::Loopback: return "Lo";
    case IfKind::Port: return "Port";
    case IfKind::Console: return "Con";
    case IfKind::Rs232: return "RS232";
    case IfKind::PortChannel: return "Po";
    case IfKind::Wireless: return "Wl";
    case IfKind::Internet: return "Internet";
    case IfKind::Modem: return "Modem";
    case IfKind::Coaxial: return "Coax";
    case IfKind::Null: return "Nu";
  }
  return "";
}

// The codes are separated by single spaces because cdp_capability_names splits on them to get the
// words of the detail form.
std::string capability_codes(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::Router: return "R B S I";
    case DeviceKind::L3Switch: return "R S I";
    default: return "S I";
  }
}

void print_all(CommandContext& ctx, std::vector<std::string> lines) {
  for (std::string& l : lines) ctx.print(std::move(l));
}

}  // namespace

// Joins the path numbers with slashes, so a Serial port with path 0, 1, 0 becomes "Ser 0/1/0". A
// port with an empty path keeps the space after its abbreviation.
std::string cdp_port_name(const Port& port) {
  std::string numbers;
  for (std::size_t i = 0; i < port.name.path.size(); ++i) {
    if (i > 0) numbers += '/';
    numbers += std::to_string(port.name.path[i]);
  }
  return std::string(cdp_kind_text(port.name.kind)) + " " + numbers;
}

std::vector<std::string> cdp_capability_names(std::string_view codes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Each round handles one piece and leaves after the last, the one with no space behind it. "R S"
  // gives "R" from position 0, then "S" from position 2. An empty string still yields one empty
  // piece.
  for (;;) {
    const std::size_t space = codes.find(' ', start);
    const std::string_view piece = codes.substr(start, space == std::string_view::npos ? space : space - start);
    if (piece == "B") {
      out.emplace_back("Source-Route-Bridge");
    } else if (piece == "R") {
      out.emplace_back("Router");
    } else if (piece == "S") {
      out.emplace_back("Switch");
    } else if (piece == "I") {
      out.emplace_back("IGMP");
    } else {
      out.emplace_back(piece);
    }
    if (space == std::string_view::npos) return out;
    start = space + 1;
  }
}

std::vector<CdpNeighbor> collect_cdp_neighbors(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  std::vector<CdpNeighbor> out;
  // CDP must run at both ends: a device with it off sees nobody, and the check on the far device
  // in the loop hides that device from its neighbours.
  if (!d.ios.cdp_run) return out;
  for (const NetworkNeighbour& n : network_neighbours(world, dev)) {
    const Device& far = world.device(n.device);
    if (!far.ios.cdp_run) continue;
    const DeviceModel* model = DeviceModel::by_key(far.model);
    // Every device is expected to have a model in the catalogue; a miss means corrupt state, so
    // the program stops instead of listing a neighbour with no platform.
    if (!model) {
      std::fputs("broken invariant: device model in catalogue\n", stderr);
      std::abort();
    }
    CdpNeighbor c;
    c.device_id = device_host_name(far);
    c.local_port = cdp_port_name(d.ports[n.local_port]);
    c.remote_port = cdp_port_name(far.ports[n.far_port]);
    c.platform = model->model_name;
    // The first interface with an IPv4 address supplies the entry's address, whether or not it is
    // up or faces this device. With none, the address stays empty and the detail form omits its
    // line.
    if (far.l3)
      for (const L3If& f : far.l3->ifaces)
        if (f.v4) {
          c.address = f.v4->addr.to_text();
          break;
        }
    c.capabilities = capability_codes(far.kind);
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<std::string> show_cdp_neighbors(const World& world, DeviceKey dev) {
  // Tested here as well as in collect_cdp_neighbors, because an empty list alone could not tell
  // CDP being off from having no neighbours.
  if (!world.device(dev).ios.cdp_run) return {"% CDP is not enabled"};
  // The heading and the rows share these widths; changing them in one place keeps both aligned.
  const std::vector<Column> cols{{17}, {17}, {11}, {13}, {10}, {0}};
  std::vector<std::string> out{
      "Capability Codes: R - Router, T - Trans Bridge, B - Source Route Bridge",
      "                  S - Switch, H - Host, I - IGMP, r - Repeater, P - Phone,",
      "                  D - Remote, C - CVTA, M - Two-port Mac Relay",
      "",
      columns(cols, {"Device ID", "Local Intrfce", "Holdtme", "Capability", "Platform", "Port ID"})};
  for (const CdpNeighbor& n : collect_cdp_neighbors(world, dev))
    out.push_back(columns(cols, {n.device_id, n.local_port, "160", n.capabilities, n.platform, n.remote_port}));
  return out;
}

// Unlike the table form, this prints nothing at all when CDP is off, since the collected list is
// then empty.
std::vector<std::string> show_cdp_neighbors_detail(const World& world, DeviceKey dev) {
  std::vector<std::string> out;
  for (const CdpNeighbor& n : collect_cdp_neighbors(world, dev)) {
    out.push_back(std::string(25, '-'));
    out.push_back("Device ID: " + n.device_id);
    out.push_back("Entry address(es): ");
    if (!n.address.empty()) out.push_back("  IP address : " + n.address);
    out.push_back("Platform: " + n.platform + ",  Capabilities: " + join(cdp_capability_names(n.capabilities), " "));
    out.push_back("Interface: " + n.local_port + ",  Port ID (outgoing port): " + n.remote_port);
    out.push_back("Holdtime: 160");
  }
  return out;
}

HandlerResult exec_show_cdp_neighbors(CommandContext& ctx) {
  print_all(ctx, show_cdp_neighbors(ctx.world, ctx.key));
  return std::nullopt;
}
HandlerResult exec_show_cdp_neighbors_detail(CommandContext& ctx) {
  print_all(ctx, show_cdp_neighbors_detail(ctx.world, ctx.key));
  return std::nullopt;
}

}  // namespace qmx
