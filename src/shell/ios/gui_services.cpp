/*
 * Answers the GUI's questions about a device by reading the world, and copies devices by way of a
 * snapshot. The inspect tables are built as padded text on each call, with no state kept between
 * calls. A copy runs in two halves: snapshot_device takes the device by value, plus rendered
 * configuration text for network gear, and paste_device adds a fresh device of the same model and
 * carries the state over. The order inside paste_device matters: modules, place, configuration,
 * wireless and cloud settings, then power.
 */
#include "shell/ios/gui_services.h"

#include "base/text.h"
#include "shell/ios/console_services.h"
#include "shell/ios/replay.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/route_table.h"
#include "sim/kernel/world.h"
#include "sim/services/dhcp/dhcp_client.h"

namespace qmx {
namespace {

bool is_ios_kind(DeviceKind k) {
  return k == DeviceKind::Switch || k == DeviceKind::L3Switch || k == DeviceKind::Router ||
         k == DeviceKind::Firewall;
}

bool is_end_host(DeviceKind k) {
  return k == DeviceKind::Pc || k == DeviceKind::Laptop || k == DeviceKind::Server ||
         k == DeviceKind::Tablet || k == DeviceKind::Smartphone || k == DeviceKind::Iot;
}

// The last branch takes whatever source type the earlier ones leave over and reads its external
// and inter_area fields, so a new type in the variant needs those fields or a branch of its own.
std::string route_code(const RouteSource& source) {
  return std::visit(
      [](const auto& s) -> std::string {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, route_source::Connected>) {
          return "C";
        } else if constexpr (std::is_same_v<S, route_source::Local>) {
          return "L";
        } else if constexpr (std::is_same_v<S, route_source::Static> ||
                             std::is_same_v<S, route_source::Gateway>) {
          return "S";
        } else if constexpr (std::is_same_v<S, route_source::Rip>) {
          return "R";
        } else if constexpr (std::is_same_v<S, route_source::Eigrp>) {
          return s.external ? "D EX" : "D";
        } else {
          // External is tested first, so a route with both flags set shows "O E2", not "O IA".
          if (s.external) return "O E2";
          return s.inter_area ? "O IA" : "O";
        }
      },
      source);
}

std::string iface_short_name(const IpStack& ip, std::optional<std::size_t> iface) {
  // An absent or out-of-range index gives an empty column, so the row itself is still listed.
  if (!iface || *iface >= ip.ifaces.size()) return "";
  return ip.ifaces[*iface].name.short_text();
}

InspectTable arp_table(const World& world, DeviceKey dev, const IpStack& ip) {
  // Header and rows must use the same widths or the columns drift apart. The longest dotted IPv4
  // address has 15 characters and fits in 18.
  InspectTable t{"ARP Table", {pad_right("IP Address", 18) + pad_right("MAC Address", 18) + "Interface"}};
  for (const auto& [addr, entry] : arp_table_rows(world, dev)) {
    t.lines.push_back(pad_right(addr.to_text(), 18) + pad_right(format_mac(entry.mac), 18) +
                      iface_short_name(ip, entry.iface));
  }
  return t;
}

InspectTable mac_table(const World& world, const Device& d) {
  // The caller must have checked d.l2, as inspect_tables does.
  const SwitchFabric& fabric = *d.l2;
  InspectTable t{"MAC Table",
                 {pad_right("VLAN", 6) + pad_right("MAC Address", 18) + pad_right("Type", 10) + "Port"}};
  for (const auto& [key, entry] : fabric.mac_table) {
    // Aged entries can still sit in the map; the world is const here, so they are skipped and not
    // erased.
    if (entry.is_aged(world.clock, fabric.aging)) continue;
    // A damaged file may name a port the switch lacks; its row keeps an
    // empty port column rather than being dropped.
    const std::string port = entry.port < d.ports.size() ? d.ports[entry.port].name.short_text() : "";
    t.lines.push_back(pad_right(std::to_string(key.first), 6) + pad_right(format_mac(key.second), 18) +
                      pad_right(entry.kind == MacKind::Dynamic ? "DYNAMIC" : "STATIC", 10) + port);
  }
  return t;
}

InspectTable routing_table(const World& world, DeviceKey dev, const IpStack& ip) {
  InspectTable t{"Routing Table",
                 {pad_right("Type", 6) + pad_right("Network", 20) + pad_right("Next hop", 18) + "Interface"}};
  for (const Route& r : build_route_table(world, dev)) {
    const std::string net = r.net.addr.to_text() + "/" + std::to_string(r.net.len);
    t.lines.push_back(pad_right(route_code(r.source), 6) + pad_right(net, 20) +
                      pad_right(r.next_hop ? r.next_hop->to_text() : "---", 18) +
                      iface_short_name(ip, r.iface));
  }
  return t;
}

// Switches a device off as the power switch does, when it is on.
void power_off(World& world, DeviceKey dev) {
  if (world.device(dev).powered) world.set_power(dev, false);
}

}  // namespace

std::string dhcp_status_text(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  if (!d.l3) return "DHCP: waiting for a link.";
  switch (d.l3->dhcp_client.state) {
    case DhcpState::Selecting:
    case DhcpState::Requesting:
      return "Requesting IP Address...";
    case DhcpState::Bound:
      return "DHCP request successful.";
    case DhcpState::Failed:
      return "DHCP failed. APIPA is being used.";
    case DhcpState::Idle:
      // Idle shares the final text with a device that has no l3 part.
      break;
  }
  return "DHCP: waiting for a link.";
}

std::vector<InspectTable> inspect_tables(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  std::vector<InspectTable> tables;
  if (d.l3) tables.push_back(arp_table(world, dev, *d.l3));
  if (d.l2) tables.push_back(mac_table(world, d));
  // An end host without a default gateway gets no routing table; other devices with an l3 part do,
  // gateway or not.
  if (d.l3 && !(is_end_host(d.kind) && !d.l3->default_gateway))
    tables.push_back(routing_table(world, dev, *d.l3));
  return tables;
}

DeviceSnapshot snapshot_device(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  DeviceSnapshot snap{d, std::nullopt, ""};
  // Whether this text is present also decides which branch paste_device takes.
  if (is_ios_kind(d.kind)) snap.running_config = join(render_running_config(world, dev), "\n");
  // The host IPv6 setting text comes with the host IP configuration; until
  // then a copy carries no IPv6 setting over.
  return snap;
}

DeviceKey paste_device(const DeviceSnapshot& snapshot, World& world, float x, float y) {
  const Device& src = snapshot.device;
  auto added = world.add_device(src.model, x, y);
  // The snapshot came from a live device, so its model is in the catalogue.
  const DeviceKey key = *added;

  // Modules are swapped with the power off. The copy is then switched on even if the source was
  // off; the last step of the paste settles that.
  if (world.device(key).modules != src.modules) {
    power_off(world, key);
    for (std::size_t slot = 0; slot < src.modules.size(); ++slot)
      (void)world.set_module(key, slot, src.modules[slot]);
    world.set_power(key, true);
  }

  world.ensure_place(src.location);
  const Point spot = world.free_place_position(src.location);
  Device& d = world.device(key);
  d.location = src.location;
  d.phys_pos = spot;
  d.notes = src.notes;

  // The copied parts lose their runtime state: a cleaned copy of the source
  // gives the records to take over.
  Device clean = src;
  clean.reset_runtime();

  if (snapshot.running_config) {
    if (clean.l2 && d.l2) {
      // VLANs and VTP state are copied as data, separately from the configuration text.
      d.l2->vlans = clean.l2->vlans;
      d.l2->vtp = clean.l2->vtp;
    }
    // The startup configuration must be in place before the reload, and the running text goes on
    // after it, so settings the source had not saved reach the copy too.
    d.ios.startup_config = src.ios.startup_config;
    world.reload_device(key);
    apply_config_text(world, key, *snapshot.running_config);
  } else if (clean.l3 && !clean.l3->ifaces.empty()) {
    d.services = clean.services;
    if (d.l3 && !d.l3->ifaces.empty()) {
      const L3If& from = clean.l3->ifaces.front();
      L3If& to = d.l3->ifaces.front();
      to.dhcp = from.dhcp;
      // Only a static host hands over its address, gateway and DNS server. A DHCP host passes on
      // just the setting, and the copy sends its own request.
      if (!from.dhcp) {
        to.v4 = from.v4;
        d.l3->default_gateway = clean.l3->default_gateway;
        d.l3->dns_server = clean.l3->dns_server;
      }
      if (from.dhcp) start_dhcp_request(world, key, DhcpJobOwner::None);
    }
  }

  // Looked up again because the calls above were given the whole world to change.
  Device& now = world.device(key);
  now.wireless = clean.wireless;
  now.cloud = clean.cloud;
  if (clean.iot && now.iot) now.iot = clean.iot;
  if (now.wireless.home) (void)apply_home_settings(world, key);

  // Power is matched last, since the module step may have left the copy on although the source was
  // off.
  if (src.powered) {
    world.update_links();
  } else {
    power_off(world, key);
    world.update_links();
  }
  return key;
}

DeviceKey duplicate_device(World& world, DeviceKey dev, float x, float y) {
  // The snapshot is complete before paste_device changes the world, so adding a device cannot
  // disturb the data being copied.
  return paste_device(snapshot_device(world, dev), world, x, y);
}

}  // namespace qmx
