#include "sim/devices/device_log.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "pdu/udp.h"
#include "sim/kernel/clock.h"
#include "sim/devices/device_defaults.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/l2/lldp.h"
#include "sim/routing/routing_interfaces.h"
#include "sim/kernel/world.h"
#include "sim/services/applications/udp_service.h"

namespace qmx {
namespace {

constexpr uint8_t kDefaultSeverity = 6;
constexpr uint16_t kSyslogPort = 514;
constexpr std::size_t kSyslogServerCapacity = 500;

// A master's clock and one set by NTP count as set; "clock set" alone does not.
bool clock_is_set(const Device& d) { return d.ios.ntp.master.has_value() || d.ntp_client.synced; }

bool logs_state_changes(const Device& d) {
  return d.powered &&
         (d.kind == DeviceKind::Switch || d.kind == DeviceKind::L3Switch || d.kind == DeviceKind::Router);
}

bool port_link_up(const World& world, const Port& p) {
  if (!p.link) return false;
  const Link* link = world.links.get(*p.link);
  return link && link->up;
}

std::vector<IfLogState> current_interfaces(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  std::vector<IfLogState> states;
  for (std::size_t pos = 0; pos < d.ports.size(); ++pos) {
    const Port& p = d.ports[pos];
    if (!is_network_medium(p.medium)) continue;
    IfLogState s{p.name.to_text(), true, p.admin_up, port_link_up(world, p), false};
    const auto bound = d.l3 ? interface_for_port(*d.l3, pos) : std::nullopt;
    s.lineproto = bound ? ip_interface_is_up(world, dev, *bound) : s.link;
    states.push_back(std::move(s));
  }
  if (d.l3) {
    for (std::size_t i = 0; i < d.l3->ifaces.size(); ++i) {
      const L3If& iface = d.l3->ifaces[i];
      if (std::holds_alternative<bind::Port>(iface.bind)) continue;
      const bool up = ip_interface_is_up(world, dev, i);
      states.push_back(IfLogState{iface.name.to_text(), false, interface_admin_up(world, dev, i), up, up});
    }
  }
  return states;
}

// A switch binds no interface to a port: then no port needs the search.
bool binds_ports(const Device& d) {
  if (!d.l3) return false;
  for (const L3If& iface : d.l3->ifaces)
    if (std::holds_alternative<bind::Port>(iface.bind)) return true;
  return false;
}

// Whether the port at `pos` is as `b` logged it.
bool port_as_logged(const World& world, DeviceKey dev, const Device& d, bool ports_bound, std::size_t pos,
                    const IfLogState& b) {
  const Port& p = d.ports[pos];
  const bool link = port_link_up(world, p);
  const auto bound = ports_bound ? interface_for_port(*d.l3, pos) : std::nullopt;
  const bool lineproto = bound ? ip_interface_is_up(world, dev, *bound) : link;
  return b.is_port && b.admin == p.admin_up && b.link == link && b.lineproto == lineproto;
}

bool other_interfaces_unchanged(const World& world, DeviceKey dev, const Device& d,
                                const std::vector<IfLogState>& before, std::size_t k);

// Whether the interfaces are as last logged, told without building their
// names: a device's ports stay the same while it is powered (a reset forgets
// what was logged), and most events change nothing.
bool interfaces_unchanged(const World& world, DeviceKey dev, const std::vector<IfLogState>& before) {
  const Device& d = world.device(dev);
  const bool ports_bound = binds_ports(d);
  std::size_t k = 0;
  for (std::size_t pos = 0; pos < d.ports.size(); ++pos) {
    if (!is_network_medium(d.ports[pos].medium)) continue;
    if (k >= before.size()) return false;
    if (!port_as_logged(world, dev, d, ports_bound, pos, before[k++])) return false;
  }
  return other_interfaces_unchanged(world, dev, d, before, k);
}

// The same check when neither cabling, the device's ports nor any
// configuration changed since its interfaces were last logged in full: a
// port without a cable then keeps the state logged (its administrative
// state, with link and line protocol down), so only the cabled ports and
// the interfaces of no port are looked at.
//
// A cabled port's state can change only with its link, which tells the
// port index too; its line protocol follows the link unless an interface is
// bound to the port. So a device that binds no interface to a port (a
// switch) has every port as logged, and only its other interfaces are
// looked at.
bool cabled_interfaces_unchanged(const World& world, DeviceKey dev, const Device& d,
                                 const PortIndex::View& kept, const std::vector<IfLogState>& before) {
  const std::size_t network = kept.network_port_count();
  if (before.size() < network) return false;
  if (binds_ports(d)) {
    const auto cabled = kept.cabled();
    const auto positions = kept.cabled_network_positions();
    for (std::size_t i = 0; i < cabled.size(); ++i) {
      if (positions[i] < 0) continue;
      if (!port_as_logged(world, dev, d, true, cabled[i], before[static_cast<std::size_t>(positions[i])]))
        return false;
    }
  }
  return other_interfaces_unchanged(world, dev, d, before, network);
}

// The interfaces bound to no port (sub-interfaces, SVIs, loopbacks), logged
// from `k` on after the ports.
bool other_interfaces_unchanged(const World& world, DeviceKey dev, const Device& d,
                                const std::vector<IfLogState>& before, std::size_t k) {
  if (d.l3) {
    for (std::size_t i = 0; i < d.l3->ifaces.size(); ++i) {
      const L3If& iface = d.l3->ifaces[i];
      if (std::holds_alternative<bind::Port>(iface.bind)) continue;
      if (k >= before.size()) return false;
      const IfLogState& b = before[k++];
      const bool up = ip_interface_is_up(world, dev, i);
      if (b.is_port || b.admin != interface_admin_up(world, dev, i) || b.link != up || b.lineproto != up ||
          b.name != iface.name.to_text())
        return false;
    }
  }
  return k == before.size();
}

const IfLogState* find_state(const std::vector<IfLogState>& states, std::string_view name) {
  for (const IfLogState& s : states) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

void interface_messages(const std::vector<IfLogState>& before, const std::vector<IfLogState>& now,
                        std::vector<std::string>& out) {
  const auto changed = [](const std::string& name, std::string_view state) {
    return "%LINK-5-CHANGED: Interface " + name + ", changed state to " + std::string(state);
  };
  const auto updown = [](const std::string& name, std::string_view state) {
    return "%LINK-3-UPDOWN: Interface " + name + ", changed state to " + std::string(state);
  };
  const auto lineproto = [](const std::string& name, bool up) {
    return "%LINEPROTO-5-UPDOWN: Line protocol on Interface " + name + ", changed state to " +
           (up ? "up" : "down");
  };
  for (const IfLogState& s : now) {
    const IfLogState* old = find_state(before, s.name);
    if (!old) {
      if (!s.is_port && s.lineproto) {
        out.push_back(changed(s.name, "up"));
        out.push_back(lineproto(s.name, true));
      }
      continue;
    }
    if (s.is_port && (s.admin != old->admin || s.link != old->link)) {
      if (!s.admin) {
        out.push_back(changed(s.name, "administratively down"));
      } else if (old->admin && s.link) {
        out.push_back(updown(s.name, "up"));
      } else if (s.link) {
        out.push_back(changed(s.name, "up"));
      } else if (old->admin && old->link) {
        out.push_back(updown(s.name, "down"));
      }
    } else if (!s.is_port && s.admin != old->admin && s.admin) {
      out.push_back(changed(s.name, "up"));
    }
    if (s.lineproto != old->lineproto) out.push_back(lineproto(s.name, s.lineproto));
  }
}

bool interface_named_passes_traffic(const World& world, DeviceKey dev, std::string_view name) {
  const Device& d = world.device(dev);
  if (!d.l3) return false;
  for (std::size_t i = 0; i < d.l3->ifaces.size(); ++i) {
    if (d.l3->ifaces[i].name.to_text() == name) return ip_interface_is_up(world, dev, i);
  }
  return false;
}

void ospf_messages(World& world, DeviceKey dev, Device& d, bool report, std::vector<std::string>& out) {
  if (!d.l3 || !d.l3->ospf) {
    d.logged_state.ospf.clear();
    return;
  }
  const Ospf& ospf = *d.l3->ospf;
  std::vector<OspfAdjRow> rows;
  for (const OspfNeighbor& n : ospf.neighbors) {
    const std::string iface =
        n.iface < d.l3->ifaces.size() ? d.l3->ifaces[n.iface].name.to_text() : std::string();
    rows.push_back(OspfAdjRow{iface, n.router_id, n.state == OspfNeighborState::Full});
  }
  const auto full_in = [](const std::vector<OspfAdjRow>& list, const OspfAdjRow& row) {
    for (const OspfAdjRow& r : list) {
      if (r.rid == row.rid && r.iface == row.iface && r.full) return true;
    }
    return false;
  };
  const std::vector<OspfAdjRow>& before = d.logged_state.ospf;
  const std::string process = "%OSPF-5-ADJCHG: Process " + std::to_string(ospf.pid) + ", Nbr ";
  if (report) {
    // A neighbour's going comes before what it set off in the same event:
    // a BDR found dead before the new BDR becomes adjacent.
    for (const OspfAdjRow& r : before) {
      if (!r.full || full_in(rows, r)) continue;
      // Still heard but no longer listed: the neighbour restarted and its
      // Hello says so, long before any dead interval runs out.
      const bool one_way = std::any_of(ospf.neighbors.begin(), ospf.neighbors.end(), [&](const OspfNeighbor& n) {
        return n.router_id == r.rid && n.state == OspfNeighborState::Init && n.iface < d.l3->ifaces.size() &&
               d.l3->ifaces[n.iface].name.to_text() == r.iface;
      });
      if (one_way) {
        out.push_back(process + r.rid.to_text() + " on " + r.iface + " from FULL to INIT, 1-Way");
        continue;
      }
      // A neighbour on an interface that turned passive is dropped at once,
      // as on one that went down.
      const auto name = IfName::parse(r.iface);
      const bool passive = name && interface_passive(ospf.passive, ospf.passive_default, *name);
      const bool alive = !passive && interface_named_passes_traffic(world, dev, r.iface);
      out.push_back(process + r.rid.to_text() + " on " + r.iface + " from FULL to DOWN, Neighbor Down: " +
                    (alive ? "Dead timer expired" : "Interface down or detached"));
    }
    for (const OspfAdjRow& r : rows) {
      if (r.full && !full_in(before, r))
        out.push_back(process + r.rid.to_text() + " on " + r.iface + " from LOADING to FULL, Loading Done");
    }
  }
  d.logged_state.ospf = std::move(rows);
}

bool runs_hsrp(const Device& d) {
  if (!d.l3) return false;
  for (const L3If& iface : d.l3->ifaces)
    if (!iface.hsrp.groups.empty()) return true;
  return false;
}

void hsrp_messages(Device& d, bool report, std::vector<std::string>& out) {
  if (!d.l3) return;
  std::vector<HsrpLogMark> marks;
  for (const L3If& iface : d.l3->ifaces) {
    for (const HsrpGroup& g : iface.hsrp.groups) {
      uint32_t seen = 0;
      for (const HsrpLogMark& m : d.logged_state.hsrp) {
        if (m.iface == iface.name && m.group == g.group) {
          seen = m.count;
          break;
        }
      }
      if (report) {
        for (const HsrpStateChange& c : g.history) {
          if (c.count <= seen) continue;
          const bool notable = c.from == HsrpState::Standby || c.from == HsrpState::Active ||
                               c.to == HsrpState::Standby || c.to == HsrpState::Active;
          if (!notable) continue;
          out.push_back("%HSRP-6-STATECHANGE: " + iface.name.to_text() + " Grp " + std::to_string(g.group) +
                        " state " + std::string(kHsrpStateNames[static_cast<std::size_t>(c.from) % 5]) +
                        " -> " + std::string(kHsrpStateNames[static_cast<std::size_t>(c.to) % 5]));
        }
      }
      marks.push_back(HsrpLogMark{iface.name, g.group, g.state_changes});
    }
  }
  d.logged_state.hsrp = std::move(marks);
}

std::string device_display_name(const Device& d) {
  const bool ios_named = d.kind == DeviceKind::Switch || d.kind == DeviceKind::L3Switch ||
                         d.kind == DeviceKind::Router || d.kind == DeviceKind::Firewall;
  if (ios_named && !d.ios.hostname.empty()) return d.ios.hostname;
  return d.name;
}

void look_for_duplex_mismatches(World& world, DeviceKey dev, std::vector<std::string>& out) {
  const Device& d = world.device(dev);
  // This runs after every event of a switch or router: the neighbours are
  // visited in place, and the list of mismatches is written only when it
  // changes, so a quiet network allocates nothing here.
  std::vector<std::size_t> mismatches;
  bool same = true;
  std::size_t seen = 0;
  if (d.ios.cdp_run) {
    each_network_neighbour(world, dev, [&](const NetworkNeighbour& n) {
      const Device* far = world.devices.get(n.device);
      if (!far || !far->ios.cdp_run || n.local_port >= d.ports.size() || n.far_port >= far->ports.size())
        return;
      if (d.ports[n.local_port].medium != Medium::Copper || far->ports[n.far_port].medium != Medium::Copper)
        return;
      const bool local_full = port_duplex(world, dev, n.local_port).full;
      const bool far_full = port_duplex(world, n.device, n.far_port).full;
      if (local_full == far_full) return;
      const auto& known = d.logged_state.duplex_mismatches;
      if (same && (seen >= known.size() || known[seen] != n.local_port)) {
        same = false;
        mismatches.assign(known.begin(), known.begin() + static_cast<std::ptrdiff_t>(seen));
      }
      if (!same) mismatches.push_back(n.local_port);
      ++seen;
      if (std::find(known.begin(), known.end(), n.local_port) != known.end()) return;
      const std::string far_duplex = far_full ? "full" : "half";
      out.push_back("%CDP-4-DUPLEX_MISMATCH: duplex mismatch discovered on " +
                    d.ports[n.local_port].name.to_text() + " (not " + far_duplex + " duplex), with " +
                    device_display_name(*far) + " " + far->ports[n.far_port].name.to_text() + " (" +
                    far_duplex + " duplex).");
    });
  }
  if (same && seen == d.logged_state.duplex_mismatches.size()) return;
  if (same) mismatches.assign(d.logged_state.duplex_mismatches.begin(),
                              d.logged_state.duplex_mismatches.begin() + static_cast<std::ptrdiff_t>(seen));
  world.device(dev).logged_state.duplex_mismatches = std::move(mismatches);
}

// Whether two ends mismatch depends only on cabling, links and
// configuration, and each of these tells the port index when it changes:
// while none did, the neighbours are not visited again.
void duplex_messages(World& world, DeviceKey dev, const PortIndex::View& kept, std::vector<std::string>& out) {
  const bool unchanged = kept.duplex_unchanged();
#ifndef NDEBUG
  if (unchanged) {
    const std::vector<std::size_t> known = world.device(dev).logged_state.duplex_mismatches;
    const std::size_t said = out.size();
    look_for_duplex_mismatches(world, dev, out);
    if (out.size() != said || world.device(dev).logged_state.duplex_mismatches != known) {
      std::fprintf(stderr, "duplex check: a mismatch changed without a change the port index was told of\n");
      std::abort();
    }
  }
#endif
  if (unchanged) return;
  look_for_duplex_mismatches(world, dev, out);
  world.port_index.mark_duplex_checked(dev, world.device(dev).ports);
}

}  // namespace

std::string log_timestamp(const World& world, DeviceKey dev, std::string_view text) {
  const Device& d = world.device(dev);
  if (!d.ios.logging.timestamps) return std::string(text);
  const CivilTime t = device_civil_time(world.clock, d.clock.offset_ms);
  std::string out = clock_is_set(d) ? "" : "*";
  out += t.log_stamp_text();
  out += ": ";
  out += text;
  return out;
}

uint8_t log_severity(std::string_view text) {
  const std::size_t percent = text.find('%');
  if (percent == std::string_view::npos) return kDefaultSeverity;
  const std::size_t first = text.find('-', percent);
  if (first == std::string_view::npos) return kDefaultSeverity;
  const std::size_t second = text.find('-', first + 1);
  std::string_view field =
      text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
  if (field.starts_with('+')) field.remove_prefix(1);
  if (field.empty()) return kDefaultSeverity;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec != std::errc{} || end != field.data() + field.size() || value > 255) return kDefaultSeverity;
  return value < 8 ? static_cast<uint8_t>(value) : kDefaultSeverity;
}

uint64_t device_log_count(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  return d ? d->logged_state.log.count : 0;
}

std::vector<std::string> device_log_console_after(const World& world, DeviceKey dev, uint64_t seq) {
  std::vector<std::string> texts;
  const Device* d = world.devices.get(dev);
  if (!d) return texts;
  for (const LogEntry& e : d->logged_state.log.entries) {
    if (e.seq > seq && e.console) texts.push_back(e.text);
  }
  return texts;
}

void log_device_message(World& world, DeviceKey dev, std::string_view text, uint8_t flag) {
  if (!world.devices.contains(dev)) return;
  std::string stamped = log_timestamp(world, dev, text);
  Device& d = world.device(dev);
  if (d.powered && d.l3) {
    const uint8_t severity = log_severity(stamped);
    if (d.ios.logging.trap >= severity) {
      for (const Ipv4Addr& host : d.ios.logging.hosts)
        world.syslog_queue.push_back(SyslogItem{dev, host, stamped});
    }
  }
  DeviceLog& log = d.logged_state.log;
  log.count += 1;
  log.entries.push_back(LogEntry{std::move(stamped), log.count, flag != 0});
  while (log.entries.size() > kDeviceLogCapacity) log.entries.pop_front();
}

void send_queued_syslog(World& world) {
  if (world.syslog_queue.empty()) return;
  std::vector<SyslogItem> queue = std::move(world.syslog_queue);
  world.syslog_queue.clear();
  for (SyslogItem& item : queue) {
    Device* d = world.devices.get(item.device);
    if (!d || !d->powered || !d->l3) continue;
    d->logged_state.log.sent += 1;
    const uint8_t severity = log_severity(item.text);
    world.note_out_owned(7, "Syslog: send the message to " + item.host.to_text() + ".");
    send_udp(world, item.device, UdpCast::Unicast, 0, Ipv4Addr{}, item.host, kSyslogPort, kSyslogPort,
             SyslogMessage{severity, std::move(item.text)});
  }
}

void syslog_server_receive(World& world, DeviceKey dev, Ipv4Addr src, const SyslogMessage& message) {
  Device* d = world.devices.get(dev);
  if (!d) return;
  if (d->kind != DeviceKind::Server || !d->services.syslog_on) {
    world.note_in_outcome(7, "No Syslog service is running here; message ignored.");
    return;
  }
  world.note_in_owned(7, "Syslog: record the message from " + src.to_text() + ".");
  const std::string time = device_civil_time(world.clock, d->clock.offset_ms).date_time_text();
  std::vector<SyslogEntry>& entries = d->services.syslog;
  entries.push_back(SyslogEntry{time, src, message.text});
  if (entries.size() > kSyslogServerCapacity) entries.erase(entries.begin());
}

void log_state_changes(World& world, DeviceKey dev) {
  // Nothing below adds or removes a device before the messages are logged.
  Device* d = world.devices.get(dev);
  if (!d || !logs_state_changes(*d)) return;
  std::vector<std::string> messages;
  const bool report = d->logged_state.interfaces.has_value();
  bool unchanged = false;
  const PortIndex::View kept = world.port_index.view(dev, d->ports);
  const bool logged = kept.logged_and_unchanged();
  if (report) {
    const std::vector<IfLogState>& before = *d->logged_state.interfaces;
    unchanged =
        logged ? cabled_interfaces_unchanged(world, dev, *d, kept, before) : interfaces_unchanged(world, dev, before);
#ifndef NDEBUG
    if (unchanged && !interfaces_unchanged(world, dev, before)) {
      std::fprintf(stderr, "interface log: a port changed state without a change the port index was told of\n");
      std::abort();
    }
#endif
  }
  if (!unchanged) {
    std::vector<IfLogState> now = current_interfaces(world, dev);
    if (report) interface_messages(*d->logged_state.interfaces, now, messages);
    d->logged_state.interfaces = std::move(now);
  }
  if (!logged) world.port_index.mark_logged(dev, d->ports);
  // Most devices run neither OSPF nor HSRP: then nothing is logged of them
  // and nothing kept.
  if (d->l3 && d->l3->ospf) {
    ospf_messages(world, dev, *d, report, messages);
  } else {
    d->logged_state.ospf.clear();
  }
  if (runs_hsrp(*d)) {
    hsrp_messages(*d, report, messages);
  } else if (d->l3) {
    d->logged_state.hsrp.clear();
  }
  duplex_messages(world, dev, kept, messages);
  for (const std::string& m : messages) log_device_message(world, dev, m, 1);
  // A quiet period that is over ends (and says so) after the event that
  // reaches its end.
  if (d->login_block.quiet_until) quiet_mode_remaining(world, dev);
}

}  // namespace qmx
