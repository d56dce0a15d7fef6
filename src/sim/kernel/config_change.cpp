#include "sim/kernel/config_change.h"

#include <algorithm>
#include <string>
#include <utility>

#include "sim/hooks.h"
#include "sim/ipv4/ip_output.h"
#include "sim/ipv4/route_table.h"
#include "sim/ipv6/ipv6.h"
#include "sim/kernel/world.h"
#include "sim/l2/vtp.h"
#include "sim/routing/eigrp/eigrp_engine.h"
#include "sim/services/dhcp/dhcp_server.h"

namespace qmx {

namespace {

// A fresh record holding only the named fields of `from`; every other field
// keeps its default.
template <typename T, typename... M>
T copy_fields(const T& from, M T::*... fields) {
  T out;
  ((out.*fields = from.*fields), ...);
  return out;
}

// True when `a` and `b` agree on every named field.
template <typename T, typename... M>
bool fields_equal(const T& a, const T& b, M T::*... fields) {
  return ((a.*fields == b.*fields) && ...);
}

// The saved settings of a process, with every runtime table left empty, so
// neighbours coming and going never count as a configuration change.
Ospf ospf_settings(const Ospf& o) {
  return copy_fields(o, &Ospf::pid, &Ospf::router_id, &Ospf::networks, &Ospf::passive, &Ospf::passive_default,
                     &Ospf::default_originate, &Ospf::ref_bw_mbps, &Ospf::ranges);
}

Rip rip_settings(const Rip& r) {
  return copy_fields(r, &Rip::version, &Rip::networks, &Rip::passive, &Rip::passive_default, &Rip::auto_summary,
                     &Rip::default_originate);
}

Eigrp eigrp_settings(const Eigrp& e) {
  return copy_fields(e, &Eigrp::asn, &Eigrp::router_id, &Eigrp::networks, &Eigrp::passive, &Eigrp::passive_default,
                     &Eigrp::auto_summary, &Eigrp::redistribute_static, &Eigrp::variance);
}

Ospf6 ospf6_settings(const Ospf6& o) {
  return copy_fields(o, &Ospf6::pid, &Ospf6::router_id, &Ospf6::passive, &Ospf6::passive_default,
                     &Ospf6::default_originate, &Ospf6::ref_bw_mbps);
}

template <typename IfSettings, typename Select>
std::vector<CapturedRoutingIf<IfSettings>> routing_ifaces(const IpStack& ip, Select select) {
  std::vector<CapturedRoutingIf<IfSettings>> out;
  out.reserve(ip.ifaces.size());
  for (const L3If& f : ip.ifaces) out.push_back({f.name, f.v4, f.bandwidth_kbps, f.admin_up, select(f)});
  return out;
}

CapturedHsrpGroup captured_group(const HsrpGroup& g) {
  return {g.group, g.ip, g.enabled, g.priority, g.preempt, g.hello, g.hold, g.tracks, g.state};
}

// The settings whose change a running group announces with a Hello.
bool hsrp_settings_equal(const CapturedHsrpGroup& a, const CapturedHsrpGroup& b) {
  using G = CapturedHsrpGroup;
  return fields_equal(a, b, &G::group, &G::priority, &G::preempt, &G::hello, &G::hold, &G::ip, &G::tracks);
}

MacAddr hsrp_group_mac(uint8_t version, uint16_t group) {
  if (version == 2)
    return MacAddr{{0x00, 0x00, 0x0c, 0x9f, static_cast<uint8_t>(0xf0 | ((group >> 8) & 0x0f)),
                    static_cast<uint8_t>(group & 0xff)}};
  return MacAddr{{0x00, 0x00, 0x0c, 0x07, 0xac, static_cast<uint8_t>(group & 0xff)}};
}

// An Active group that was removed or disabled tells the standby router at
// once, so it need not wait out the hold time.
void send_resign(World& world, DeviceKey dev, std::size_t iface, uint8_t version, const CapturedHsrpGroup& g) {
  IpStack& ip = *world.device(dev).l3;
  const L3If& f = ip.ifaces[iface];
  world.note_out_owned(7, "HSRP group " + std::to_string(g.group) + ": removed while Active; send Resign.");
  const bool v2 = version == 2;
  HsrpMessage msg;
  msg.version = version;
  msg.op = HsrpOp::Resign;
  msg.state = g.state;
  msg.hello = g.hello;
  msg.hold = g.hold;
  msg.priority = g.priority;
  msg.group = g.group;
  msg.vip = g.ip.value_or(Ipv4Addr{});
  ip.next_id = static_cast<uint16_t>(ip.next_id + 1);
  Ipv4Packet packet;
  packet.src = f.v4->addr;
  packet.dst = v2 ? Ipv4Addr::from_octets(224, 0, 0, 102) : Ipv4Addr::from_octets(224, 0, 0, 2);
  packet.ttl = 1;
  packet.id = ip.next_id;
  packet.payload = UdpDatagram{1985, 1985, msg};
  Frame frame;
  frame.dst = MacAddr{{0x01, 0x00, 0x5e, 0x00, 0x00, static_cast<uint8_t>(v2 ? 0x66 : 0x02)}};
  frame.src = hsrp_group_mac(version, g.group);
  frame.payload = std::move(packet);
  send_frame_on_interface(world, dev, iface, std::move(frame));
}

const CapturedHsrpIf* find_hsrp_if(const std::vector<CapturedHsrpIf>& ifs, const IfName& name) {
  for (const CapturedHsrpIf& f : ifs)
    if (f.name == name) return &f;
  return nullptr;
}

void propagate_hsrp(World& world, DeviceKey dev, const ConfigCapture& before) {
  if (!world.device(dev).l3) return;
  // Removed Active groups first: their Resign goes out before any Hello of
  // the groups that remain.
  for (const CapturedHsrpIf& old_if : before.hsrp) {
    const IpStack& ip = *world.device(dev).l3;
    std::optional<std::size_t> pos;
    for (std::size_t i = 0; i < ip.ifaces.size(); ++i)
      if (ip.ifaces[i].name == old_if.name) pos = i;
    if (!pos) continue;
    for (const CapturedHsrpGroup& g : old_if.groups) {
      if (g.state != HsrpState::Active) continue;
      const L3If& f = world.device(dev).l3->ifaces[*pos];
      bool still_on = false;
      for (const HsrpGroup& now : f.hsrp.groups)
        if (now.group == g.group && now.enabled) still_on = true;
      if (still_on || !f.v4 || !ip_interface_is_up(world, dev, *pos)) continue;
      send_resign(world, dev, *pos, old_if.version, g);
    }
  }
  const std::size_t count = world.device(dev).l3->ifaces.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t groups = world.device(dev).l3->ifaces[i].hsrp.groups.size();
    for (std::size_t gi = 0; gi < groups; ++gi) {
      const L3If& f = world.device(dev).l3->ifaces[i];
      if (gi >= f.hsrp.groups.size()) break;
      const HsrpGroup& g = f.hsrp.groups[gi];
      if (g.enabled || g.state == HsrpState::Init) {
        const CapturedHsrpIf* old_if = find_hsrp_if(before.hsrp, f.name);
        const CapturedHsrpGroup* old = nullptr;
        if (old_if)
          for (const CapturedHsrpGroup& og : old_if->groups)
            if (og.group == g.group) old = &og;
        const bool changed = !old || old_if->version != f.hsrp.version || !hsrp_settings_equal(*old, captured_group(g));
        const bool running =
            g.state == HsrpState::Speak || g.state == HsrpState::Standby || g.state == HsrpState::Active;
        if (changed && running) hsrp_send(world, dev, i, gi, HsrpOp::Hello);
      } else {
        hsrp_interface_refresh(world, dev, i, gi, false);
      }
    }
  }
}

}  // namespace

bool ospf_process_covers(const Ospf& ospf, const L3If& iface) {
  if (iface.ospf.area && iface.ospf.area->first == ospf.pid) return true;
  if (!iface.v4) return false;
  for (const auto& [addr, wildcard, area] : ospf.networks) {
    (void)area;
    const uint32_t mask = ~wildcard.value;
    if (((iface.v4->addr.value ^ addr.value) & mask) == 0) return true;
  }
  return false;
}

std::vector<std::size_t> ports_changed(const ConfigCapture& before, const ConfigCapture& after) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < after.ports.size(); ++i)
    if (i >= before.ports.size() || before.ports[i] != after.ports[i]) out.push_back(i);
  return out;
}

std::vector<std::size_t> framing_changed(const ConfigCapture& before, const ConfigCapture& after) {
  std::vector<std::size_t> out;
  for (const CapturedFraming& f : after.framing) {
    const auto old = std::find_if(before.framing.begin(), before.framing.end(),
                                  [&](const CapturedFraming& b) { return b.port == f.port; });
    if (old == before.framing.end() || old->ppp != f.ppp) out.push_back(f.port);
  }
  return out;
}

ConfigCapture ConfigCapture::take(const World& world, DeviceKey dev) {
  ConfigCapture c;
  c.device = dev;
  if (!world.devices.contains(dev)) return c;
  const Device& d = world.device(dev);
  for (std::size_t i = 0; i < d.ports.size(); ++i)
    if (d.ports[i].medium == Medium::Serial) c.framing.push_back({i, d.ports[i].ppp});
  if (d.l2) {
    c.vlans = d.l2->vlans;
    c.vtp = d.l2->vtp;
    c.ports.reserve(d.ports.size());
    for (const Port& p : d.ports) c.ports.push_back({p.l2.mode, p.l2.access_vlan, p.l2.allowed});
  }
  if (!d.l3) return c;
  const IpStack& ip = *d.l3;
  if (ip.ospf) {
    CapturedOspf o;
    o.config.process = ospf_settings(*ip.ospf);
    o.config.ifaces = routing_ifaces<OspfIf>(ip, [](const L3If& f) { return f.ospf; });
    for (const L3If& f : ip.ifaces)
      if (ospf_process_covers(*ip.ospf, f)) o.covers_interface = true;
    o.default_static = ip.ospf->default_originate && has_non_ospf_default(world, dev);
    c.ospf = std::move(o);
  }
  if (ip.rip)
    c.rip = CapturedProcess<Rip, std::monostate>{
        rip_settings(*ip.rip), routing_ifaces<std::monostate>(ip, [](const L3If&) { return std::monostate{}; })};
  if (ip.eigrp)
    c.eigrp = CapturedEigrp{CapturedProcess<Eigrp, EigrpIf>{eigrp_settings(*ip.eigrp),
                                                            routing_ifaces<EigrpIf>(ip, [](const L3If& f) { return f.eigrp; })},
                            ip.ip_routing, ip.static_routes};
  if (ip.eigrp)
    for (const EigrpNeighbor& n : ip.eigrp->neighbors)
      if (n.iface < ip.ifaces.size() && std::find(c.eigrp_adjacent.begin(), c.eigrp_adjacent.end(),
                                                  ip.ifaces[n.iface].name) == c.eigrp_adjacent.end())
        c.eigrp_adjacent.push_back(ip.ifaces[n.iface].name);
  if (ip.ospf6) {
    CapturedOspf6 o;
    o.config = CapturedProcess<Ospf6, CapturedOspf6If>{
        ospf6_settings(*ip.ospf6),
        routing_ifaces<CapturedOspf6If>(ip, [](const L3If& f) { return CapturedOspf6If{f.ospf6, f.v6}; })};
    o.unicast_routing = ip.v6.unicast_routing;
    o.default_static = ip.ospf6->default_originate && has_static_default6(world, dev);
    c.ospf6 = std::move(o);
  }
  for (const L3If& f : ip.ifaces) {
    if (f.hsrp.groups.empty() && f.hsrp.version == 1) continue;
    CapturedHsrpIf h{f.name, f.hsrp.version, {}};
    for (const HsrpGroup& g : f.hsrp.groups) h.groups.push_back(captured_group(g));
    c.hsrp.push_back(std::move(h));
  }
  return c;
}

// The capture names its device; the key is taken for callers that hold it
// anyway and must be the same device.
void World::config_changed(DeviceKey, const ConfigCapture& before) { config_changed(before); }

void World::config_changed(const ConfigCapture& before) {
  const DeviceKey dev = before.device;
  // A command may have changed any port's state (shutdown, for one).
  port_index.changed();
  if (!devices.contains(dev)) {
    update_links();
    return;
  }
  const std::optional<SwitchFabric>& l2 = device(dev).l2;
  const bool vlans_equal = before.vlans ? l2 && l2->vlans == *before.vlans : !l2;
  const bool vtp_equal = before.vtp ? l2 && l2->vtp == *before.vtp : !l2;
  const bool vtp_appeared = !before.vtp && l2;
  update_links();
  if (!vlans_equal && !vtp_appeared) {
    // A change that also moved the revision, the mode or the domain is a VTP
    // change of its own and raises nothing; the domain propagates either way.
    if (vtp_equal) {
      vtp_vlan_database_changed(*this, dev);
    } else {
      vtp_propagate(*this);
    }
  }
  if (!devices.contains(dev)) return;
  // A pool narrowed, renumbered or given an exclusion lets go of the leases
  // it no longer hands out at once, so the binding table shows what holds.
  drop_stray_dhcp_leases(device(dev).services);
  const ConfigCapture now = ConfigCapture::take(*this, dev);
  for (std::size_t i : ports_changed(before, now)) stp_port_changed(*this, dev, i, port_link_up(dev, i));
  // New framing on a serial cable that is up takes the line protocol up or
  // down at both ends while the cable stays as it was: each end is
  // re-evaluated as after a change of its link, the far device too.
  for (std::size_t i : framing_changed(before, now)) {
    if (!port_link_up(dev, i)) continue;
    const auto far = peer_port(PortRef{dev, i});
    schedule(ev::PortChange{PortRef{dev, i}}, 0);
    if (far) schedule(ev::PortChange{*far}, 0);
  }
  if (before.ospf != now.ospf && ((before.ospf && before.ospf->covers_interface) || (now.ospf && now.ospf->covers_interface)))
    ospf_refresh(*this, dev);
  if (before.rip != now.rip) rip_refresh(*this, dev);
  if (before.eigrp && !now.eigrp)
    eigrp_process_removed(*this, dev, before.eigrp->config.process.asn, before.eigrp_adjacent);
  if (before.eigrp != now.eigrp) eigrp_refresh(*this, dev);
  if (before.ospf6 != now.ospf6) ospf6_refresh(*this, dev);
  if (before.hsrp != now.hsrp) propagate_hsrp(*this, dev, before);
  log_state_changes(*this, dev);
  send_queued_syslog(*this);
}

}  // namespace qmx
