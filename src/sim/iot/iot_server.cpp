/*
 * Keeps a server device's table of registered things up to date from the messages they send, and
 * turns its conditions into commands for other things. An incoming message passes through
 * iot_server_message_received, which updates the thing's record, runs the conditions of its owner
 * and then answers on the connection it came from. iot_run_rules reads those stored states and
 * hands the resulting changes to iot_command_thing, which sends them out on the target's own
 * connection. Records are tied to connections by the remote address and port saved at
 * registration, so a record must have its endpoint before it can be updated or commanded.
 */
#include "sim/iot/iot_server.h"

#include <utility>
#include <vector>

#include "base/text.h"
#include "sim/hooks.h"
#include "sim/iot/iot.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/services/tcp/tcp.h"

namespace qmx {

namespace {

IotService* service_of(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  return d ? &d->services.iot : nullptr;
}

// The pointer leads into `things` and is valid only until that vector grows or shrinks. Null when
// no record has the serial.
RegisteredThing* thing_by_serial(IotService& s, uint32_t serial) {
  for (RegisteredThing& t : s.things)
    if (t.serial == serial) return &t;
  return nullptr;
}

// The established server connection on the IoT port to the endpoint.
std::optional<std::size_t> thing_connection(const World& world, DeviceKey dev,
                                            const std::pair<Ipv4Addr, uint16_t>& endpoint) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return std::nullopt;
  for (std::size_t i = 0; i < ip->tcp.conns.size(); ++i) {
    const TcpConn& c = ip->tcp.conns[i];
    // Connections that belong to a job are passed over, even when their ports and addresses match.
    if (!c.job && c.local_port == kIotPort && c.state == TcpState::Established && c.remote_ip == endpoint.first &&
        c.remote_port == endpoint.second)
      return i;
  }
  return std::nullopt;
}

// Finds the connection again by endpoint instead of taking an index, because connections may be
// removed between receipt and answer. With no established match the note is still written but
// nothing is sent.
void reply(World& world, DeviceKey dev, const std::pair<Ipv4Addr, uint16_t>& sender, IotMessage message) {
  world.note_out(7, std::holds_alternative<IotAck>(message) ? "IoT: answer with Acknowledgement."
                                                             : "IoT: answer with Registration reply.");
  if (const std::optional<std::size_t> conn = thing_connection(world, dev, sender))
    tcp_reply(world, dev, *conn, TcpPayload{std::move(message)});
}


}  // namespace

bool iot_check_account(const IotService& service, std::string_view user, std::string_view password) {
  for (const IotAccount& a : service.accounts)
    if (a.name == user && a.password == password) return true;
  return false;
}

// The limit is exclusive: a thing last heard at 0 is online at 15'999'999 and offline at
// 16'000'000. Without an endpoint the time doesn't matter.
bool iot_thing_online(const RegisteredThing& thing, uint64_t now) {
  return thing.endpoint && now < thing.last_heard + kIotOnlineWindow;
}

std::string_view iot_op_text(IotOp op) {
  switch (op) {
    case IotOp::Is:
      return "is";
    case IotOp::IsNot:
      return "is not";
    case IotOp::Below:
      return "is below";
    case IotOp::Above:
      return "is above";
  }
  return "is";
}

// A serial with no record still gives readable text: 12 becomes "(thing 12)".
std::string iot_rule_text(const IotService& service, const IotRule& rule) {
  auto name = [&](uint32_t serial) {
    for (const RegisteredThing& t : service.things)
      if (t.serial == serial) return t.name;
    return "(thing " + std::to_string(serial) + ")";
  };
  return "If " + name(rule.when_thing) + " " + rule.when_prop + " " + std::string(iot_op_text(rule.op)) + " " +
         rule.when_value + ", set " + name(rule.then_thing) + " " + rule.then_prop + " to " + rule.then_value;
}

void iot_server_message_received(World& world, DeviceKey dev, std::size_t conn, const IotMessage& message) {
  const IpStack* ip = ip_stack(world, dev);
  IotService* s = service_of(world, dev);
  if (!ip || !s || conn >= ip->tcp.conns.size()) return;
  // Copied out, since the handling below can change the connection list that `conn` indexes.
  const std::pair<Ipv4Addr, uint16_t> sender{ip->tcp.conns[conn].remote_ip, ip->tcp.conns[conn].remote_port};
  if (!s->on) {
    world.note_in(7, "IoT: the IoT service is off; refuse.");
    reply(world, dev, sender, IotRegistered{false, "IoT service is off"});
    return;
  }
  if (const auto* reg = std::get_if<IotRegister>(&message)) {
    const std::optional<ThingType> type = thing_type_by_display(reg->thing);
    if (!type) {
      reply(world, dev, sender, IotRegistered{false, "unknown kind of thing \"" + reg->thing + "\""});
      return;
    }
    if (!iot_check_account(*s, reg->user, reg->password)) {
      bool known = false;
      for (const IotAccount& a : s->accounts) known = known || a.name == reg->user;
      const std::string reason = known ? "wrong password" : "no such account";
      world.note_in_owned(7, "IoT: " + reg->name + " can't register as \"" + reg->user + "\": " + reason + ".");
      reply(world, dev, sender, IotRegistered{false, reason});
      return;
    }
    std::vector<int32_t> state = state_from_pairs(*type, reg->state);
    // Matching by serial lets a thing that registers again, even renamed or from another port,
    // keep its record, so conditions naming the serial still apply.
    RegisteredThing* t = thing_by_serial(*s, reg->serial);
    if (!t) {
      s->things.push_back(RegisteredThing{reg->serial, reg->name, *type, reg->user, {}, std::nullopt, 0});
      // Taken after push_back, which may move the records.
      t = &s->things.back();
    }
    // Read before the endpoint is overwritten. The comparison below spares the session when a
    // thing registers again over the same connection.
    const std::optional<std::pair<Ipv4Addr, uint16_t>> old = t->endpoint;
    t->name = reg->name;
    t->thing = *type;
    t->owner = reg->user;
    t->state = std::move(state);
    t->last_heard = world.clock;
    t->endpoint = sender;
    if (old && *old != sender)
      if (IpStack* mut = ip_stack_mut(world, dev)) remove_iot_sessions(mut->tcp, old->first, old->second);
    world.note_in_owned(7, "IoT: " + reg->name + " registers to account \"" + reg->user + "\".");
    const std::string user = reg->user;
    // Runs once endpoint, time and state are stored, because a condition may command this very
    // thing and iot_command_thing needs it online. Such a command leaves before the registration
    // reply.
    iot_run_rules(world, dev, user);
    reply(world, dev, sender, IotRegistered{true, "registered"});
    return;
  }
  if (const auto* up = std::get_if<IotUpdate>(&message)) {
    RegisteredThing* t = nullptr;
    // An update is matched by its sender's endpoint alone. A record without an endpoint never
    // equals a sender, so a loaded thing must register first.
    for (RegisteredThing& r : s->things)
      if (r.endpoint == sender) {
        t = &r;
        break;
      }
    if (!t) {
      world.note_in(7, "IoT: update from a thing that hasn't registered.");
      reply(world, dev, sender, IotRegistered{false, "not registered"});
      return;
    }
    t->state = state_from_pairs(t->thing, up->state);
    t->last_heard = world.clock;
    world.note_in_owned(7, "IoT: state update from " + t->name + ".");
    // iot_run_rules takes only a view, so a copy keeps the name alive whatever happens to the
    // record meanwhile.
    const std::string owner = t->owner;
    iot_run_rules(world, dev, owner);
    reply(world, dev, sender, IotAck{});
    return;
  }
  world.note_in_outcome(7, "IoT: unexpected message for a server.");
}

// Works in two passes: conditions are tested and their actions queued, then the queue is sent. Say
// one condition turns a fan on when a lamp is on, and another starts a siren when the fan is on.
// If the lamp comes on while the fan is off, this run queues only the fan; the siren waits for a
// later run.
void iot_run_rules(World& world, DeviceKey server, std::string_view owner) {
  IotService* s = service_of(world, server);
  if (!s) return;
  struct Action {
    std::string rule;
    uint32_t thing;
    std::string prop;
    std::string value;
  };
  // Every condition sees the state from before this run: the actions wait.
  std::vector<Action> queued;
  for (const IotRule& r : s->rules) {
    if (r.owner != owner) continue;
    const RegisteredThing* w = thing_by_serial(*s, r.when_thing);
    if (!w) continue;
    const std::optional<std::size_t> wi = find_property(w->thing, r.when_prop);
    // The stored state may be shorter than the kind's property list, so a found position can still
    // lie past its end.
    if (!wi || *wi >= w->state.size()) continue;
    const std::optional<int32_t> v = parse_value(thing_type_info(w->thing).properties[*wi], r.when_value);
    if (!v) continue;
    // For a choice property both numbers are positions in `choices`, so Below and Above compare
    // list order.
    const int32_t c = w->state[*wi];
    const bool holds = (r.op == IotOp::Is && c == *v) || (r.op == IotOp::IsNot && c != *v) ||
                       (r.op == IotOp::Below && c < *v) || (r.op == IotOp::Above && c > *v);
    if (!holds) continue;
    const RegisteredThing* t = thing_by_serial(*s, r.then_thing);
    if (!t) continue;
    const std::optional<std::size_t> ti = find_property(t->thing, r.then_prop);
    if (!ti || *ti >= t->state.size()) continue;
    const std::optional<int32_t> tv = parse_value(thing_type_info(t->thing).properties[*ti], r.then_value);
    // Skipping a target that already has the value keeps repeated reports from sending the same
    // command again.
    if (!tv || *tv == t->state[*ti]) continue;
    queued.push_back({r.name, r.then_thing, r.then_prop, r.then_value});
  }
  // Actions go out in the order of the rules. A failed one, such as for an offline thing, doesn't
  // hold back the rest.
  for (const Action& a : queued) {
    world.note_out_owned(7, "IoT: condition \"" + a.rule + "\" applies.");
    (void)iot_command_thing(world, server, a.thing, a.prop, a.value);
  }
}

Status iot_command_thing(World& world, DeviceKey server, uint32_t serial, std::string_view property,
                         std::string_view value) {
  IotService* s = service_of(world, server);
  RegisteredThing* t = s ? thing_by_serial(*s, serial) : nullptr;
  if (!t) return Status::err("no such thing");
  const std::optional<std::size_t> i = find_property(t->thing, property);
  if (!i) return Status::err("no such property");
  const ThingProperty& p = thing_type_info(t->thing).properties[*i];
  if (!p.settable) return Status::err(std::string(p.name) + " is a reading and can't be set");
  const std::optional<int32_t> v = parse_value(p, value);
  if (!v) return Status::err(std::string(p.name) + " can be " + range_text(p));
  // Also guarantees that the endpoint dereferenced below is present.
  if (!iot_thing_online(*t, world.clock)) return Status::err(t->name + " is offline");
  // A state shorter than the kind's properties (an old file) has no place
  // for the value; nothing is written past its end.
  if (*i < t->state.size()) t->state[*i] = *v;
  const std::string name = t->name;
  const std::optional<std::size_t> conn = thing_connection(world, server, *t->endpoint);
  if (!conn) return Status::err(name + " is offline");
  // Written back from the parsed number, so the thing receives the catalogue's wording and not the
  // caller's spelling.
  const std::string text = value_text(p, *v);
  world.note_out_owned(7, "IoT: tell " + name + " to set " + std::string(p.name) + " to " + text + ".");
  tcp_reply(world, server, *conn, TcpPayload{IotMessage{IotCommand{std::string(p.name), text}}});
  return {};
}

}  // namespace qmx
