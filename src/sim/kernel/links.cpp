#include <algorithm>
#include <utility>

#include "sim/devices/catalogue.h"
#include "sim/devices/device_kind.h"
#include "sim/hooks.h"
#include "sim/kernel/world.h"

namespace qmx {

bool cable_fits(const CableKind& cable, Medium m) {
  switch (cable.index()) {
    case 0:
    case 1:
      return m == Medium::Copper;
    case 2:
      return m == Medium::Fibre;
    case 3:
      return m == Medium::Console || m == Medium::Rs232;
    case 4:
      return m == Medium::Serial;
    case 5:
      return m == Medium::Radio;
    case 6:
      return m == Medium::Phone;
    default:
      return m == Medium::Coaxial;
  }
}

uint64_t cable_delay(const CableKind& cable) {
  static constexpr std::array<uint64_t, 8> kDelay{100, 100, 50, 100, 2000, 300, 1000, 1000};
  return kDelay[cable.index()];
}

std::optional<float> cable_max_length(const CableKind& cable) {
  switch (cable.index()) {
    case 0:
    case 1:
      return kCopperCableLimit;
    case 2:
      return kFibreCableLimit;
    case 3:
      return kConsoleCableLimit;
    default:
      return std::nullopt;
  }
}

std::string_view connect_error_message(ConnectError e) {
  switch (e) {
    case ConnectError::AlreadyConnected:
      return "port is already connected";
    case ConnectError::CableMismatch:
      return "cable type does not fit this port";
    case ConnectError::SamePort:
      return "cannot connect a port to itself";
    case ConnectError::NoSuchPort:
      return "no such port";
  }
  return "no such port";
}

namespace {

const Port* find_port(const World& w, PortRef r) {
  const Device* d = w.devices.get(r.dev);
  if (!d || r.port >= d->ports.size()) return nullptr;
  return &d->ports[r.port];
}

Port* find_port(World& w, PortRef r) {
  Device* d = w.devices.get(r.dev);
  if (!d || r.port >= d->ports.size()) return nullptr;
  return &d->ports[r.port];
}

bool model_has_auto_mdix(const Device& d) {
  auto m = find_model(d.model);
  return m.ok() && (*m)->auto_mdix;
}

}  // namespace

std::variant<LinkKey, ConnectError> World::connect(PortRef a, PortRef b, CableKind cable) {
  if (a == b) return ConnectError::SamePort;
  for (PortRef end : {a, b}) {
    const Port* p = find_port(*this, end);
    if (!p) return ConnectError::NoSuchPort;
    if (p->link) return ConnectError::AlreadyConnected;
    if (!cable_fits(cable, p->medium)) return ConnectError::CableMismatch;
  }
  if (std::holds_alternative<cable::Console>(cable) && find_port(*this, a)->medium == find_port(*this, b)->medium)
    return ConnectError::CableMismatch;
  const LinkKey key = links.insert(Link{a, b, std::move(cable), false});
  find_port(*this, a)->link = key;
  find_port(*this, b)->link = key;
  port_index.changed();
  update_links();
  return key;
}

void World::disconnect(LinkKey key) {
  std::optional<Link> link = links.remove(key);
  if (!link) return;
  for (PortRef end : {link->a, link->b}) {
    if (Port* p = find_port(*this, end)) p->link.reset();
  }
  port_index.changed();
  if (link->up) {
    schedule(ev::PortChange{link->a}, 0);
    schedule(ev::PortChange{link->b}, 0);
  }
}

std::optional<CableKind> World::auto_cable(PortRef a, PortRef b) const {
  const Port* pa = find_port(*this, a);
  const Port* pb = find_port(*this, b);
  if (!pa || !pb) return std::nullopt;
  const Medium ma = pa->medium;
  const Medium mb = pb->medium;
  if (ma == Medium::Copper && mb == Medium::Copper) {
    const bool sa = is_switch_like(device(a.dev).kind);
    const bool sb = is_switch_like(device(b.dev).kind);
    if (sa != sb) return cable::Straight{};
    return cable::Cross{};
  }
  if (ma == Medium::Fibre && mb == Medium::Fibre) return cable::Fibre{};
  if (ma == Medium::Serial && mb == Medium::Serial) return cable::Serial{true};
  if ((ma == Medium::Console && mb == Medium::Rs232) || (ma == Medium::Rs232 && mb == Medium::Console))
    return cable::Console{};
  if (ma == Medium::Phone && mb == Medium::Phone) return cable::Phone{};
  if (ma == Medium::Coaxial && mb == Medium::Coaxial) return cable::Coaxial{};
  return std::nullopt;
}

Point World::device_position(DeviceKey dev) const {
  const Device& d = device(dev);
  return qmx::device_position(places, d.location, d.phys_pos);
}

float World::link_length(const Link& link) const {
  return distance(device_position(link.a.dev), device_position(link.b.dev));
}

namespace {

// Whether a link can carry frames now, by the rules of its cable kind.
bool link_should_be_up(const World& w, const Link& link) {
  const Device& da = w.device(link.a.dev);
  const Device& db = w.device(link.b.dev);
  if (!da.powered || !db.powered) return false;
  if (auto limit = cable_max_length(link.cable); limit && w.link_length(link) > *limit) return false;
  const Port& pa = da.ports[link.a.port];
  const Port& pb = db.ports[link.b.port];
  const bool both_admin = pa.admin_up && pb.admin_up;
  switch (link.cable.index()) {
    case 0:
    case 1: {
      if (!both_admin || pa.l2.err_disabled || pb.l2.err_disabled) return false;
      if (pa.speed && pb.speed && *pa.speed != *pb.speed) return false;
      if (model_has_auto_mdix(da) || model_has_auto_mdix(db)) return true;
      const bool straight_fits = is_switch_like(da.kind) != is_switch_like(db.kind);
      return std::holds_alternative<cable::Straight>(link.cable) ? straight_fits : !straight_fits;
    }
    case 2:
      return both_admin && !pa.l2.err_disabled && !pb.l2.err_disabled;
    case 3:
      return true;
    case 4: {
      const bool dce_is_a = std::get<cable::Serial>(link.cable).dce_is_a;
      return both_admin && (dce_is_a ? pa : pb).clock_rate.has_value();
    }
    default:
      return both_admin;
  }
}

}  // namespace

void World::update_links() {
  for (LinkKey key : links.keys()) {
    Link& link = *links.get(key);
    const bool up = link_should_be_up(*this, link);
    if (up == link.up) continue;
    link.up = up;
    port_index.changed();
    const PortRef a = link.a;
    const PortRef b = link.b;
    // Its ends notice a link going down once what was already on the cable
    // has arrived: the last frame a router sends as it shuts its interface
    // (an HSRP Resign) is still switched on by the switch at the other end.
    const uint64_t noticed = up ? 0 : cable_delay(link.cable);
    schedule(ev::PortChange{a}, noticed);
    schedule(ev::PortChange{b}, noticed);
  }
  std::vector<std::pair<DeviceKey, std::size_t>> changed;
  for (DeviceKey dev : devices.keys()) {
    const Device& d = device(dev);
    if (!d.l2 || d.l2->channels.empty()) continue;
    if (auto port = recompute_channels(*this, dev)) changed.emplace_back(dev, *port);
  }
  for (auto [dev, port] : changed) stp_port_changed(*this, dev, port, port_link_up(dev, port));
  vtp_propagate(*this);
}

namespace {

constexpr std::string_view kStormNote =
    "Broadcast storm under way: 10000 frames are already in flight; frame dropped.";
static_assert(kFramesInFlightCap == 10'000, "the storm note names the cap");
constexpr std::string_view kMostNote =
    "Too many frames in flight: 300000 are already on their way; frame dropped.";
static_assert(kFramesInFlightMost == 300'000, "the note names the limit");

// A frame this event already holds alike (the one arriving, the one the last
// send made) is sent shared; any other becomes the event's last made frame.
template <typename F>
void send_shared(World& w, DeviceKey dev, std::size_t port, F&& frame) {
  if (const SharedFrame* same = w.event_frames.find(frame)) {
    w.transmit(dev, port, *same);
    return;
  }
  w.event_frames.made = share_frame(std::forward<F>(frame));
  w.transmit(dev, port, w.event_frames.made);
}

// A frame a device starts, with no arrival being handled, has a record of
// its own: the notes the device left for it, then `note`. With no trace it
// is only numbered, and not at all while an arrival is handled.
void record_started(World& w, DeviceKey dev, SharedFrame frame, std::initializer_list<std::string_view> note,
                    bool dropped, const std::string* pooled = nullptr) {
  if (w.settings.trace_cap == 0) {
    if (!w.trace.arrival_open) w.trace.next_seq += 1;
    w.pending_out_notes.clear();
    return;
  }
  TraceRecord& r = w.trace.open(w.settings.trace_cap);
  r.time = w.clock;
  r.device = dev;
  r.device_name = w.trace_names.get(dev.idx, w.device(dev).name);
  r.kind = frame->pdu_kind();
  r.frame = std::move(frame);
  r.out_notes.append(w.pending_out_notes);
  w.pending_out_notes.clear();
  if (pooled) {
    r.out_notes.push_back_pooled(1, pooled);
  } else {
    r.out_notes.push_back_joined(1, note);
  }
  if (dropped) {
    r.outcome = outcome::Dropped{r.out_notes.back().text};
  } else {
    r.outcome = outcome::Created{};
  }
  w.trace.commit(w.settings.trace_cap);
}

}  // namespace

void World::transmit(DeviceKey dev, std::size_t port, const Frame& frame) { send_shared(*this, dev, port, frame); }

void World::transmit(DeviceKey dev, std::size_t port, Frame&& frame) {
  send_shared(*this, dev, port, std::move(frame));
}

void World::transmit(DeviceKey dev, std::size_t port, SharedFrame frame) {
  const Device& d = device(dev);
  const Port& p = d.ports.at(port);
  // The name goes only into notes: it is looked up only for one that needs
  // it, and with none kept not at all.
  const auto name = [&] { return notes_kept() ? port_index.short_name(dev, d.ports, port) : std::string_view{}; };
  if (!p.link) {
    note_out_joined(1, {name(), " has no cable; frame dropped."});
    return;
  }
  const LinkKey key = *p.link;
  const Link& link = *links.get(key);
  if (!link.up) {
    note_out_joined(1, {name(), " is down; frame dropped."});
    return;
  }
  // A frame passed on as it arrived counts one more passing; one a device
  // made starts again from none.
  uint32_t hops = 0;
  bool looping = false;
  if (frame == event_frames.arriving) {
    hops = event_frames.arriving_hops + 1;
    looping = event_frames.arriving_looping || hops > forwarders();
  }
  const std::size_t in_flight = events.frame_arrivals();
  if (in_flight >= kFramesInFlightCap && (looping || events.looping_arrivals() > 0)) {
    refuse_in_storm(dev, std::move(frame), kStormNote);
    return;
  }
  if (in_flight >= kFramesInFlightMost) {
    refuse_in_storm(dev, std::move(frame), kMostNote);
    return;
  }
  const PortRef self{dev, port};
  const PortRef far = link.a == self ? link.b : link.a;
  const uint64_t delay = cable_delay(link.cable);
  if (!has_room(delay)) return;  // the end of simulated time: nothing arrives any more
  if (current_record) {
    push_port_note(current_record->out_notes, TracePhrase::PortSends, dev, d, port);
  } else if (notes_kept()) {
    const std::string* text = port_note_text(TracePhrase::PortSends, dev, d, port);
    // Only a note the pool has no room for is written out.
    const TracePhraseText& t = kTracePhraseTexts[static_cast<std::size_t>(TracePhrase::PortSends)];
    record_started(*this, dev, frame, {t.before, text ? std::string_view{} : name(), t.after}, false, text);
  } else {
    // With no trace a frame a device starts is only numbered, and no record
    // keeps it: it is not shared for one, which would cost two atomic
    // updates of its count.
    record_started(*this, dev, SharedFrame{}, {}, false);
  }
  // The event is made in place: every move of a frame in flight costs.
  event_seq += 1;
  events.push(Event{clock + delay, event_seq,
                    EventKind(std::in_place_type<ev::FrameArrival>, std::move(frame), far, self, key, clock,
                              hops, looping)});
}

void World::refuse_in_storm(DeviceKey dev, SharedFrame frame, std::string_view why) {
  if (current_record) {
    current_record->out_notes.push_back(1, why);
    return;
  }
  // A frame the device starts itself still leaves a record, so the learner
  // sees why it never arrived.
  record_started(*this, dev, std::move(frame), {why}, true);
}

uint32_t World::forwarders() {
  if (loop_bound.devices == devices.size()) return loop_bound.forwarders;
  uint32_t n = 0;
  // Hosts never pass a frame on; anything else might.
  devices.for_each([&](DeviceKey, const Device& d) { n += is_host_kind(d.kind) ? 0 : 1; });
  loop_bound.devices = devices.size();
  loop_bound.forwarders = n;
  return n;
}

std::optional<std::pair<LinkKey, const Link*>> World::port_link(PortRef port) const {
  const Port* p = find_port(*this, port);
  if (!p || !p->link) return std::nullopt;
  const Link* link = links.get(*p->link);
  if (!link) return std::nullopt;
  return std::pair{*p->link, link};
}

bool World::port_link_up(DeviceKey dev, std::size_t port) const {
  const Device* d = devices.get(dev);
  return d && port_link_up(*d, port);
}

std::optional<PortRef> World::peer_port(PortRef port) const {
  auto l = port_link(port);
  if (!l) return std::nullopt;
  return l->second->a == port ? l->second->b : l->second->a;
}

uint8_t World::port_light(PortRef port) const {
  if (!port_link_up(port.dev, port.port)) return 0;
  const Device& d = device(port.dev);
  if (!d.l2 || d.ports[port.port].l2.routed) return 2;
  return stp_port_state(*this, port.dev, port.port) ? 2 : 1;
}

}  // namespace qmx
