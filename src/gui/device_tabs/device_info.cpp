/*
 * Reads the World without changing it and turns one device into text: descriptive lines, plus a
 * table of its ports and addressed interfaces. The table is built in steps: device_info_rows makes
 * the rows, device_info_header picks the columns from them, and device_info_cells fills one row.
 * The caller must pass device_info_cells an `addresses` flag that agrees with the header, or cells
 * and headings no longer line up.
 */
#include "gui/device_tabs/device_info.h"

#include "base/text.h"
#include "sim/devices/catalogue.h"
#include "sim/hooks.h"
#include "sim/devices/palette.h"
#include "sim/kernel/world.h"
#include "sim/wireless/wireless.h"

namespace qmx {

namespace {

// Decides which devices get the gateway and DNS lines.
bool is_end_device(DeviceKind k) {
  return k == DeviceKind::Pc || k == DeviceKind::Laptop || k == DeviceKind::Server || k == DeviceKind::Tablet ||
         k == DeviceKind::Smartphone || k == DeviceKind::Iot;
}

// The SSIDs the device offers now (served_wlans decides).
std::vector<std::string> offered_ssids(const World& world, DeviceKey dev) {
  std::vector<std::string> out;
  for (const Wlan& w : served_wlans(world, dev)) out.push_back(w.ssid);
  return out;
}

std::string v4_cell(const L3If& f) { return f.v4 ? f.v4->to_text() : "<not set>"; }
// Shows just the first IPv6 address; further ones are left out.
std::string v6_cell(const L3If& f) { return f.v6.addrs.empty() ? "<not set>" : f.v6.addrs.front().cidr.to_text(); }

}  // namespace

std::vector<InfoRow> device_info_rows(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  std::vector<InfoRow> rows;
  for (std::size_t i = 0; i < d.ports.size(); ++i) {
    const Port& p = d.ports[i];
    if (p.medium == Medium::Console || p.medium == Medium::Rs232) continue;
    // A radio port whose name path has exactly two parts gets no row; other radio ports do.
    if (p.medium == Medium::Radio && p.name.path.size() == 2) continue;
    InfoRow r;
    r.name = p.name.to_text();
    r.mac = p.mac.to_text();
    const auto link = world.port_link(PortRef{dev, i});
    // A port counts as up only if it has a link and that link is up, so an unconnected port shows
    // "Down".
    r.up = link && link->second->up;
    if (d.l3) {
      for (std::size_t k = 0; k < d.l3->ifaces.size() && !r.l3; ++k) {
        const auto* b = std::get_if<bind::Port>(&d.l3->ifaces[k].bind);
        // Sub-interfaces are passed over, so the row shows the address of the port's own interface
        // and not that of one of its subs.
        if (b && b->port == i && !d.l3->ifaces[k].name.sub) r.l3 = k;
      }
    }
    // On a device with switching every row gets some VLAN text, "--" for ports with a layer-3
    // interface, so the cell count matches the VLAN heading.
    if (d.l2) {
      if (r.l3)
        r.vlan = "--";
      else if (p.l2.mode == SwitchportMode::Trunk)
        r.vlan = "trunk";
      else
        r.vlan = std::to_string(p.l2.access_vlan);
    }
    rows.push_back(std::move(r));
  }
  if (d.l3) {
    for (std::size_t k = 0; k < d.l3->ifaces.size(); ++k) {
      const L3If& f = d.l3->ifaces[k];
      if (std::holds_alternative<bind::Port>(f.bind)) continue;
      // Interfaces without a port are listed once they have an address: a VLAN interface with
      // neither IPv4 nor IPv6 gets no row.
      if (!f.v4 && f.v6.addrs.empty()) continue;
      InfoRow r;
      r.name = f.name.to_text();
      r.mac = f.mac.to_text();
      r.up = ip_interface_is_up(world, dev, k);
      if (d.l2) r.vlan = "--";
      r.l3 = k;
      rows.push_back(std::move(r));
    }
  }
  return rows;
}

std::vector<InfoLine> device_info_lines(const World& world, DeviceKey dev,
                                        const std::map<std::string, std::string>& model_names) {
  const Device& d = world.device(dev);
  std::vector<InfoLine> lines;
  lines.emplace_back("Device Name", d.name);
  if (const DeviceModel* m = d.catalogue_model()) {
    std::string value = m->display_name + " (course model " + m->model_name + ")";
    if (const PaletteEntry* e = palette_entry(d.model, d.modules)) {
      // A name given for the palette entry goes in front of the catalogue text, which then follows
      // after a dash.
      if (auto it = model_names.find(e->id); it != model_names.end())
        value = it->second + " \xE2\x80\x94 " + value;
    }
    lines.emplace_back("Device Model", value);
  }
  if (!d.powered) lines.emplace_back("Power", "Off");
  if (d.wireless.ap) {
    const std::vector<std::string> ssids = offered_ssids(world, dev);
    // Counts the radio ports that hold a link, whichever network they joined.
    std::size_t linked = 0;
    for (const Port& p : d.ports)
      if (p.medium == Medium::Radio && p.link) ++linked;
    std::string value;
    if (!ssids.empty())
      value = join(ssids, ", ") + " \xE2\x80\x94 " + std::to_string(linked) + " connected";
    else
      value = d.wireless.ap->enabled ? "No network to offer" : "Radio off";
    lines.emplace_back("Wireless", value);
  }
  if (d.wireless.station && station_radio_port(d)) {
    std::string value = "Not connected";
    if (const auto assoc = associated_access_point(world, dev)) {
      const Device* ap = world.devices.get(assoc->first);
      // Reads like "Lab via AP1". If the other device is gone or has no access point part, the
      // text stays "Not connected".
      if (ap && ap->wireless.ap) value = assoc->second + " via " + ap->name;
    }
    lines.emplace_back("Wireless", value);
  }
  lines.emplace_back("", "");  // the interface table
  if (is_end_device(d.kind) && d.l3) {
    const IpStack& ip = *d.l3;
    lines.emplace_back("Gateway", ip.default_gateway ? ip.default_gateway->to_text() : "<not set>");
    lines.emplace_back("IPv6 Gateway", ip.v6.gateway ? ip.v6.gateway->to_text() : "<not set>");
    lines.emplace_back("DNS Server", ip.dns_server ? ip.dns_server->to_text() : "<not set>");
  }
  std::string where;
  if (find_place(world.places, d.location))
    for (const std::string& place : place_ancestry(world.places, d.location)) where += place + " > ";
  // Each place adds its name and " > ", so ancestry City, Office gives "City > Office > PC0". A
  // device with no known place shows " > PC0".
  if (where.empty()) where = " > ";
  lines.emplace_back("Physical Location", where + d.name);
  return lines;
}

std::vector<std::string> device_info_header(const World& world, DeviceKey dev, const std::vector<InfoRow>& rows) {
  std::vector<std::string> h{"Port", "Link"};
  if (world.device(dev).l2) h.push_back("VLAN");
  bool addresses = false;
  // One row with a layer-3 interface is enough to add both address columns for the whole table.
  for (const InfoRow& r : rows) addresses = addresses || r.l3.has_value();
  if (addresses) {
    h.push_back("IP Address");
    h.push_back("IPv6 Address");
  }
  h.push_back("MAC Address");
  return h;
}

std::vector<std::string> device_info_cells(const World& world, DeviceKey dev, const InfoRow& row, bool addresses) {
  std::vector<std::string> cells{row.name, row.up ? "Up" : "Down"};
  if (row.vlan) cells.push_back(*row.vlan);
  if (addresses) {
    const Device& d = world.device(dev);
    // row.l3 is an index stored when the row was built, so it is checked against the present list
    // before use. Rows without a usable one get "--" twice, which keeps the MAC address under its
    // heading.
    if (row.l3 && d.l3 && *row.l3 < d.l3->ifaces.size()) {
      cells.push_back(v4_cell(d.l3->ifaces[*row.l3]));
      cells.push_back(v6_cell(d.l3->ifaces[*row.l3]));
    } else {
      cells.push_back("--");
      cells.push_back("--");
    }
  }
  cells.push_back(row.mac);
  return cells;
}

}  // namespace qmx
