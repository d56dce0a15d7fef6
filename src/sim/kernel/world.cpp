#include "sim/kernel/world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "base/saturating.h"
#include "sim/hooks.h"

namespace qmx {

World World::create(uint64_t seed) {
  World w;
  w.rng = ChaCha8::seed_from_u64(seed);
  w.places = default_places();
  return w;
}

namespace {

[[noreturn]] void stale_device_key(DeviceKey key) {
  std::fprintf(stderr, "internal error: stale device key %u/%u\n", key.idx, key.version);
  std::abort();
}

}  // namespace

Device& World::device(DeviceKey key) {
  Device* d = devices.get(key);
  if (!d) stale_device_key(key);
  return *d;
}

const Device& World::device(DeviceKey key) const {
  const Device* d = devices.get(key);
  if (!d) stale_device_key(key);
  return *d;
}

void World::schedule(EventKind kind, uint64_t delay) {
  // An event due past the end of simulated time is dropped: a timer that
  // wrapped round to a time already gone would run at once and re-arm itself
  // for ever.
  if (!has_room(delay)) return;
  event_seq += 1;
  events.push(Event{clock + delay, event_seq, std::move(kind)});
}

bool World::step() {
  if (TimerQueue::Entry t; events.pop_timer(t)) {
    clock = std::max(clock, t.time);
    pending_out_notes.clear();
    const Device* d = devices.get(t.timer.device);
    if (d && d->powered && d->epoch == t.timer.epoch) run_device_timer(t.timer.device, t.timer.timer);
    event_frames.clear();
    log_state_changes(*this, t.timer.device);
    if (!syslog_queue.empty()) send_queued_syslog(*this);
    return true;
  }
  std::optional<Event> next = events.pop();
  if (!next) return false;
  clock = std::max(clock, next->time);
  pending_out_notes.clear();

  // The device the event concerns, looked up before it runs: a job may be
  // gone afterwards, and its device still needs its log follow-up.
  std::optional<DeviceKey> concerned;
  std::visit(
      [&](const auto& k) {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, ev::DeviceTimer> || std::is_same_v<K, ev::Ipv4Local> ||
                      std::is_same_v<K, ev::Ipv6Local>) {
          concerned = k.device;
        } else if constexpr (std::is_same_v<K, ev::PortChange>) {
          concerned = k.port.dev;
        } else if constexpr (std::is_same_v<K, ev::FrameArrival>) {
          concerned = k.to.dev;
        } else if constexpr (std::is_same_v<K, ev::JobStep>) {
          if (const Job* j = jobs.get(k.job)) concerned = j->device;
        }
      },
      next->kind);

  dispatch(std::move(*next));
  event_frames.clear();
  if (concerned) log_state_changes(*this, *concerned);
  if (!syslog_queue.empty()) send_queued_syslog(*this);
  return true;
}

uint64_t World::advance(uint64_t span) { return advance(span, std::nullopt).clock; }

AdvanceResult World::advance(uint64_t span, std::optional<std::size_t> max_events) {
  // Time stops at its end; a clock set beyond it (only by hand) stays put.
  const uint64_t target = std::min(later_by(clock, span), std::max(clock, kLatestClock));
  std::size_t ran = 0;
  while (true) {
    auto due = events.peek_time();
    if (!due || *due > target) break;
    if (max_events && ran >= *max_events) return AdvanceResult{clock, false};
    step();
    ++ran;
  }
  clock = std::max(clock, target);
  return AdvanceResult{clock, true};
}

bool World::advance_until(uint64_t limit, const std::function<bool(const TraceRecord&)>& accept) {
  return advance_until(limit, accept, std::nullopt).accepted;
}

CaptureResult World::advance_until(uint64_t limit, const std::function<bool(const TraceRecord&)>& accept,
                                   std::optional<std::size_t> max_events) {
  if (events.empty()) return CaptureResult{false, true};
  const uint64_t c0 = clock;
  const uint64_t s0 = trace.next_seq;
  std::size_t ran = 0;
  // Each event's new records are offered once, without a rescan.
  uint64_t offered = s0;
  while (true) {
    auto due = events.peek_time();
    if (!due) return CaptureResult{false, true};
    if (*due > later_by(c0, limit)) return CaptureResult{false, true};
    if (max_events && ran >= *max_events) return CaptureResult{false, false};
    step();
    ++ran;
    for (auto it = trace.first_from(offered); it != trace.records.end(); ++it)
      if (accept(*it)) return CaptureResult{true, true};
    offered = trace.next_seq;
  }
}

std::vector<FrameInFlight> World::frames_in_flight() const {
  std::vector<FrameInFlight> out;
  events.for_each([&](uint64_t time, uint64_t, const EventKind& kind) {
    if (const auto* fa = std::get_if<ev::FrameArrival>(&kind))
      out.push_back(FrameInFlight{fa->from, fa->to, fa->sent_at, time, fa->frame->pdu_kind()});
  });
  return out;
}

void World::dispatch(Event&& event) {
  switch (event.kind.index()) {
    case 0: {
      auto& t = std::get<ev::DeviceTimer>(event.kind);
      const Device* d = devices.get(t.device);
      if (!d || !d->powered || d->epoch != t.epoch) return;
      run_device_timer(t.device, t.timer);
      return;
    }
    case 1: {
      auto& s = std::get<ev::JobStep>(event.kind);
      run_job_step(s.job, s.epoch);
      return;
    }
    case 2: {
      auto& l = std::get<ev::Ipv4Local>(event.kind);
      const Device* d = devices.get(l.device);
      if (!d || !d->powered) return;
      std::size_t iface = 0;
      if (d->l3) {
        for (std::size_t i = 0; i < d->l3->ifaces.size(); ++i) {
          const auto& v4 = d->l3->ifaces[i].v4;
          if (v4 && v4->addr == l.packet->dst) {
            iface = i;
            break;
          }
        }
      }
      deliver_ipv4_locally(*this, l.device, iface, std::move(*l.packet));
      return;
    }
    case 3: {
      auto& l = std::get<ev::Ipv6Local>(event.kind);
      const Device* d = devices.get(l.device);
      if (!d || !d->powered) return;
      deliver_ipv6_locally(*this, l.device, 0, std::move(*l.packet));
      return;
    }
    case 4:
      port_changed(std::get<ev::PortChange>(event.kind).port);
      return;
    default: {
      auto& fa = std::get<ev::FrameArrival>(event.kind);
      // A frame on a cable that has gone down since it was sent still
      // arrives: it was on the wire already (a link that is down takes no
      // new frame).
      const Link* link = links.get(fa.link);
      if (!link) return;
      if (!(link->a == fa.to || link->b == fa.to)) return;
      const Device* d = devices.get(fa.to.dev);
      if (!d || !d->powered) return;
      trace_begin(d, fa.to.dev, fa.from.dev, fa.frame);
      // The device works on its own copy; the shared frame stays as it came,
      // for the record and for the copies a flood sends on unchanged.
      Frame frame = *fa.frame;
      event_frames.arriving = std::move(fa.frame);
      event_frames.arriving_hops = fa.hops;
      event_frames.arriving_looping = fa.looping;
      receive_frame(*this, fa.to.dev, fa.to.port, std::move(frame));
      trace_flush();
      return;
    }
  }
}

// A port's link came up or went down. The device need not be powered: a
// switched-off device still forgets what it learned through the port.
void World::port_changed(PortRef port) {
  const DeviceKey dev = port.dev;
  {
    const Device* d = devices.get(dev);
    if (!d || port.port >= d->ports.size()) return;
  }
  if (device(dev).l2) {
    if (auto changed = recompute_channels(*this, dev)) stp_port_changed(*this, dev, *changed, port_link_up(dev, *changed));
  }
  const bool up = port_link_up(dev, port.port);
  if (device(dev).l2) {
    if (!up) {
      auto& table = device(dev).l2->mac_table;
      erase_if(table, [&](const auto& e) { return e.second.kind == MacKind::Dynamic && e.second.port == port.port; });
    }
    stp_port_changed(*this, dev, port.port, up);
  }
  if (!device(dev).l3) return;

  auto bound_here = [&](const L3If& iface) {
    if (const auto* p = std::get_if<bind::Port>(&iface.bind)) return p->port == port.port;
    if (const auto* s = std::get_if<bind::Sub>(&iface.bind)) return s->port == port.port;
    return false;
  };
  if (!up) {
    // What was learned or queued through the port is void once it is down: the
    // peer may be gone or replaced. Static entries are configuration and stay.
    IpStack& ip = *device(dev).l3;
    auto bound_index = [&](std::size_t i) { return i < ip.ifaces.size() && bound_here(ip.ifaces[i]); };
    std::erase_if(ip.arp, [&](const auto& e) { return !e.second.is_static && bound_index(e.second.iface); });
    std::erase_if(ip.pending, [&](const Pending& p) { return bound_index(p.iface); });
  }
  {
    IpStack& ip = *device(dev).l3;
    // The DHCP client looks only at the first interface that uses it.
    for (std::size_t i = 0; i < ip.ifaces.size(); ++i) {
      if (!ip.ifaces[i].dhcp) continue;
      if (!up) {
        ip.dhcp_client.state = DhcpState::Idle;
      } else if (ip_interface_is_up(*this, dev, i)) {
        const DhcpState st = device(dev).l3->dhcp_client.state;
        const bool running = st == DhcpState::Selecting || st == DhcpState::Requesting || st == DhcpState::Bound;
        if (!(running && device(dev).l3->ifaces[i].v4)) dhcp_client_start(*this, dev);
      }
      break;
    }
  }
  {
    IpStack& ip = *device(dev).l3;
    if (!up) {
      std::vector<std::size_t> bound;
      for (std::size_t i = 0; i < ip.ifaces.size(); ++i)
        if (bound_here(ip.ifaces[i])) bound.push_back(i);
      std::erase_if(ip.v6.neighbors, [&](const auto& e) {
        return std::find(bound.begin(), bound.end(), e.first.iface) != bound.end();
      });
    } else {
      for (const L3If& iface : ip.ifaces) {
        if (!bound_here(iface) || !(iface.v6.autoconfig || iface.v6.dhcp6)) continue;
        schedule_device_timer(dev, timer::RouterSolicit{}, 200'000);
        break;
      }
    }
  }
  ospf_refresh(*this, dev);
  rip_refresh(*this, dev);
  eigrp_refresh(*this, dev);
  ospf6_refresh(*this, dev);
  if (!devices.get(dev) || !device(dev).l3) return;
  for (std::size_t i = 0; i < device(dev).l3->ifaces.size(); ++i) {
    if (ip_interface_is_up(*this, dev, i)) continue;
    const std::size_t groups = device(dev).l3->ifaces[i].hsrp.groups.size();
    for (std::size_t g = 0; g < groups; ++g) hsrp_interface_refresh(*this, dev, i, g, false);
  }
}

void World::snapshot(SnapshotHistory& history, World& world) {
  TraceRing ring = std::move(world.trace);
  world.trace = TraceRing{};
  const uint64_t next = ring.next_seq;
  history.entries.push_back(Snapshot{world, next});
  world.trace = std::move(ring);
  const std::size_t limit = std::max<std::size_t>(history.limit, 1);
  while (history.entries.size() > limit) history.entries.pop_front();
}

bool World::restore_snapshot(SnapshotHistory& history, World& world) {
  if (history.entries.empty()) return false;
  Snapshot entry = std::move(history.entries.back());
  history.entries.pop_back();
  TraceRing ring = std::move(world.trace);
  ring.trim_from(entry.trace_next);
  world = std::move(entry.world);
  world.trace = std::move(ring);
  return true;
}

}  // namespace qmx
