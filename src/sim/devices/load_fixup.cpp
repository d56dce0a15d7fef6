// Bringing devices back to a clean running state: the runtime reset of power
// changes and insertion, the repair of a world just read, and the factory
// reset of one device.
#include <algorithm>
#include <utility>
#include <vector>

#include "record/in.h"
#include "sim/devices/config_queries.h"
#include "sim/devices/device_defaults.h"
#include "sim/devices/module_card.h"
#include "sim/devices/palette.h"
#include "sim/hooks.h"
#include "sim/iot/iot.h"
#include "sim/kernel/trace.h"
#include "sim/kernel/world.h"
#include "sim/routing/hsrp/hsrp_engine.h"
#include "sim/routing/ospf/ospf.h"
#include "sim/services/dhcp/dhcp_server.h"

namespace qmx {

namespace {

void reset_rip_runtime(Rip& r) {
  r.learned.clear();
  r.last_connected.clear();
  r.withdrawn.clear();
  r.next_update = 0;
  r.sources.clear();
}

void reset_ospf6_runtime(Ospf6& o) {
  o.neighbors.clear();
  o.dr_bdr.clear();
  o.wait_started.clear();
  o.hello_due.clear();
  o.chosen_router_id.reset();
  o.nortrid_logged = false;
  o.seq_count = 0;
  o.spf_runs = 0;
  o.spf_due.reset();
  o.lsdb.clear();
  o.routes.clear();
}

void reset_hsrp_runtime(HsrpGroup& g) {
  g.state = HsrpState::Init;
  g.active.reset();
  g.standby.reset();
  g.speaker.reset();
  g.learned_ip.reset();
  g.last_hello.reset();
  g.state_since = 0;
  g.state_changes = 0;
  g.history.clear();
}

void reset_wireless_runtime(Wireless& w) {
  w.accepted.clear();
  w.pending_auth.clear();
  w.radius_id = 0;
  if (w.lap) {
    w.lap->discovery = CapwapDiscovery::Idle;
    w.lap->last_discovery = 0;
    w.lap->learned_controller.reset();
    w.lap->joined.reset();
  }
  if (w.controller) w.controller->aps.clear();
}

void reset_thing_runtime(IotThing& t) {
  // A state read from a file may be short or long for the kind: it gets one
  // value per property, so nothing reads or writes past its end.
  fit_thing_state(t);
  t.status = iot_status::NotSet{};
  t.connection.reset();
  t.retry_at = 0;
  t.last_report = 0;
  t.dirty = false;
}

// The kinds whose frames go through a switching part.
bool kind_switches(DeviceKind kind) {
  return kind == DeviceKind::Switch || kind == DeviceKind::L3Switch || kind == DeviceKind::AccessPoint ||
         kind == DeviceKind::WirelessRouter;
}

// What the engines rely on of a device beyond its saved fields: the model is
// one of the catalogue's and makes the device's kind, the device has a
// switching part exactly when its kind switches frames, and every installed
// module is a known card. The engines pick their paths by kind, so a device
// that contradicts its model would be run as something it is not.
Status check_device_model(const Device& d) {
  const std::string who = "The device " + rec::shown_text(d.name);
  const DeviceModel* model = d.catalogue_model();
  if (!model) return Status::err(who + " uses the unknown model " + rec::debug_quote(d.model) + ".");
  const std::string kind = " is of kind " + std::string(device_kind_name(d.kind));
  if (model->kind != d.kind)
    return Status::err(who + kind + ", but its model " + rec::debug_quote(d.model) + " is of kind " +
                       std::string(device_kind_name(model->kind)) + ".");
  if (kind_switches(d.kind) && !d.l2) return Status::err(who + kind + " but has no switching part.");
  if (!kind_switches(d.kind) && d.l2) return Status::err(who + kind + " but has a switching part.");
  for (std::size_t slot = 0; slot < d.modules.size(); ++slot)
    if (d.modules[slot] && !module_card(*d.modules[slot]))
      return Status::err(who + " holds the unknown module " + rec::debug_quote(*d.modules[slot]) +
                         " in slot " + std::to_string(slot) + ".");
  return {};
}

Point point_in_range(Point p) { return {position_in_range(p.x), position_in_range(p.y)}; }

// Positions and sizes from a file can be anything a float holds, NaN and the
// infinities included (saved as null): each is brought into the range that
// edits allow, so that lengths and distances stay finite and the world saves
// back as it reads.
void bring_positions_into_range(World& w) {
  for (Place& p : w.places) {
    p.pos = point_in_range(p.pos);
    p.size = point_in_range(p.size);
  }
  for (DeviceKey key : w.devices.keys()) {
    Device& d = w.device(key);
    d.canvas = {position_in_range(d.canvas.x), position_in_range(d.canvas.y)};
    if (d.phys_pos) d.phys_pos = point_in_range(*d.phys_pos);
    if (d.wireless.ap) d.wireless.ap->range_m = position_in_range(d.wireless.ap->range_m);
  }
}

// The address a client's interface holds from a server (not its link-local
// fall-back), which a restarted client asks for again.
std::optional<Ipv4Addr> leased_address(const IpStack& ip) {
  const DhcpClient& c = ip.dhcp_client;
  if (c.iface >= ip.ifaces.size() || !ip.ifaces[c.iface].dhcp) return std::nullopt;
  const std::optional<Ipv4Cidr>& v4 = ip.ifaces[c.iface].v4;
  const Ipv4Cidr link_local = Ipv4Cidr::make(Ipv4Addr::from_octets(169, 254, 0, 0), 16);
  // Bound, or idle since its link went down: the address is the server's.
  const bool held = c.state == DhcpState::Bound || c.state == DhcpState::Idle;
  if (held && v4 && !link_local.contains(v4->addr)) return v4->addr;
  // Restarted while it was still asking for the address it held before.
  return c.previous;
}

}  // namespace

void reset_ip_runtime(IpStack& ip) {
  std::erase_if(ip.arp, [](const auto& e) { return !e.second.is_static; });
  ip.pending.clear();
  ip.arp_outstanding.clear();
  ip.dynamic_routes.clear();
  std::erase_if(ip.nat.translations, [](const NatTranslation& t) { return !t.configured; });
  ip.nat.hit_count = 0;
  ip.nat.miss_count = 0;
  ip.v6.learned_router.reset();
  ip.v6.neighbors.clear();
  ip.v6.waiting.clear();
  ip.v6.dhcp6_client = Dhcp6ClientState{};
  if (ip.ospf) ospf_reset_runtime(*ip.ospf);
  if (ip.rip) reset_rip_runtime(*ip.rip);
  if (ip.eigrp) eigrp_reset_runtime(*ip.eigrp);
  if (ip.ospf6) reset_ospf6_runtime(*ip.ospf6);
  ip.tcp.conns.clear();
  ip.tcp.next_port = 0;
  const std::optional<Ipv4Addr> previous = leased_address(ip);
  ip.dhcp_client = DhcpClient{};
  ip.dhcp_client.previous = previous;
  for (L3If& iface : ip.ifaces) {
    if (iface.dhcp) iface.v4.reset();
    std::erase_if(iface.v6.addrs, [](const V6Addr& a) { return a.kind == V6Kind::Slaac || a.kind == V6Kind::Dhcp; });
    for (HsrpGroup& g : iface.hsrp.groups) reset_hsrp_runtime(g);
  }
}

void Device::reset_runtime() {
  if (l2) reset_switch_runtime(*l2);
  if (l3) reset_ip_runtime(*l3);
  reset_services_runtime(services);
  reset_wireless_runtime(wireless);
  firewall.connections.clear();
  if (iot) reset_thing_runtime(*iot);
  logged_state = LoggedState{};
  ntp_client = NtpClientState{};
}

Status World::after_load() {
  // Ports, slots and images all follow from the model, so a device whose
  // model the catalogue lacks, or that contradicts it, cannot be repaired;
  // refuse before touching anything so the caller can keep the network it has.
  for (DeviceKey key : devices.keys()) {
    Status st = check_device_model(device(key));
    if (!st) return st;
  }

  bring_positions_into_range(*this);
  port_index.changed();
  if (places.empty()) places = default_places();
  for (DeviceKey key : devices.keys()) ensure_place(device(key).location);
  for (DeviceKey key : devices.keys()) {
    if (device(key).phys_pos) continue;
    const Point pos = free_place_position(device(key).location);
    device(key).phys_pos = pos;
  }

  // A file may ask for any number of trace records; the world keeps what the
  // ring keeps, so the next save writes the number that holds.
  settings.trace_cap = std::min(settings.trace_cap, kTraceCapMost);
  events = EventQueue{};
  trace = TraceRing{};
  current_record.reset();
  pending_out_notes.clear();
  syslog_queue.clear();
  for (JobKey job : jobs.keys()) jobs.remove(job);

  for (DeviceKey key : devices.keys()) {
    Device& d = device(key);
    const DeviceModel& model = *d.catalogue_model();
    if (d.modules.size() < model.slots.size()) {
      const PaletteEntry* first = palette_entry(model.key, {});
      for (std::size_t slot = d.modules.size(); slot < model.slots.size(); ++slot) {
        std::optional<std::string> module;
        if (first) {
          auto pre = std::find_if(first->preinstalled.begin(), first->preinstalled.end(),
                                  [&](const Preinstalled& p) { return p.slot == slot; });
          if (pre != first->preinstalled.end()) module = pre->module;
        }
        d.modules.push_back(std::move(module));
      }
    }
    if (d.flash.empty() && kind_has_ios_image(d.kind)) d.flash.push_back(ios_image_file(model));
    // The server's bindings are saved with the lab and outlive the open, so
    // that its clients, asking again for what they held, get it back; only
    // offers in flight end with the exchanges that made them, and a binding
    // of a deleted pool or one its pool no longer hands out (a file written
    // before the pool changed) is not kept.
    std::vector<Lease> bindings = dhcp_binding_rows(d.services.leases);
    d.reset_runtime();
    d.services.leases = std::move(bindings);
    drop_stray_dhcp_leases(d.services);
    d.epoch += 1;
    if (d.powered) arm_device_timers(key);
  }

  for (LinkKey key : links.keys()) links.get(key)->up = false;
  update_links();

  // The states logged from here on are those of the links just brought up;
  // each device is looked at once, after all of them.
  for (DeviceKey key : devices.keys()) {
    device(key).logged_state = LoggedState{};
    log_state_changes(*this, key);
  }
  return {};
}

void Device::factory_reset() {
  // The key pair lives in storage of its own, beside the startup
  // configuration, until "crypto key zeroize rsa".
  std::optional<std::string> startup = std::move(ios.startup_config);
  const std::optional<uint16_t> rsa_modulus = ios.rsa_modulus;
  ios = IosConfig{};
  ios.startup_config = std::move(startup);
  ios.rsa_modulus = rsa_modulus;
  firewall = FirewallConfig{};

  const bool starts_down = kind == DeviceKind::Router || kind == DeviceKind::Firewall;
  for (Port& p : ports) {
    p.admin_up = !starts_down;
    p.description.clear();
    p.clock_rate.reset();
    p.l2 = L2Port{};
    p.lldp = LldpPort{};
  }

  std::optional<std::pair<std::map<uint16_t, Vlan>, VtpState>> vlan_db;
  if (l2) vlan_db.emplace(std::move(l2->vlans), std::move(l2->vtp));
  l2.reset();
  l3.reset();
  services = device_default_services();
  apply_defaults();
  if (vlan_db && l2) {
    l2->vlans = std::move(vlan_db->first);
    l2->vtp = std::move(vlan_db->second);
  }
  // The states a device passes through while it starts are no news: the
  // first look after the restart only records them.
  logged_state.forget_seen();
}

void World::reload_device(DeviceKey key) {
  // An Active HSRP router hands over before it goes.
  hsrp_resign_all(*this, key);
  Device& d = device(key);
  port_index.changed();
  d.factory_reset();
  // The log buffer and the clock's synchronisation live in memory that a
  // restart clears, as a power cycle does; the clock itself runs on.
  d.logged_state = LoggedState{};
  d.ntp_client = NtpClientState{};
  d.epoch += 1;
  arm_device_timers(key);
  log_state_changes(*this, key);
  update_links();
}

}  // namespace qmx
