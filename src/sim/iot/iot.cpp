/*
 * Models a simulated IoT thing: the catalogue of types and properties, the conversion of values to
 * and from text, and the TCP session with an IoT server. A thing's state is a vector of numbers
 * parallel to its type's property list, so an index found in the catalogue also addresses the
 * value. iot_tick opens the session, sends the reports that are due and clears away a session that
 * has ended. After the handshake iot_thing_connected registers the thing, and
 * iot_thing_message_received handles the answers and commands that follow. They share the device's
 * IotThing, whose connection, status, retry_at and dirty fields steer the next tick.
 */
#include "sim/iot/iot.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "base/saturating.h"
#include "base/text.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/services/tcp/tcp.h"

namespace qmx {

namespace {

// With `settable` false, a server command for the property is turned down; set_thing_property does
// not look at the flag, so a sensor's reading can still be changed there.
ThingProperty choice(std::string_view name, std::vector<std::string_view> choices, bool settable = true) {
  ThingProperty p;
  p.name = name;
  p.choices = std::move(choices);
  p.settable = settable;
  return p;
}

bool iequal(std::string_view a, std::string_view b) { return to_lower_ascii(a) == to_lower_ascii(b); }

}  // namespace

// Built on the first call and kept for the whole run, so references to rows and properties stay
// valid. thing_type_info indexes the rows by enum value: their order must follow ThingType.
const std::vector<ThingTypeInfo>& thing_catalogue() {
  static const std::vector<ThingTypeInfo> rows = [] {
    ThingProperty temperature;
    temperature.name = "Temperature";
    temperature.unit = "°C";
    temperature.min = -20;
    temperature.max = 50;
    temperature.def = 22;
    temperature.settable = false;
    return std::vector<ThingTypeInfo>{
        {ThingType::Lamp, "lamp", "Smart Lamp", "Lamp", {choice("Status", {"Off", "Dim", "On"})}},
        {ThingType::Fan, "fan", "Ceiling Fan", "Fan", {choice("Speed", {"Off", "Low", "High"})}},
        {ThingType::Door,
         "door",
         "Smart Door",
         "Door",
         {choice("Door", {"Closed", "Open"}), choice("Lock", {"Unlocked", "Locked"})}},
        {ThingType::Window, "window", "Smart Window", "Window", {choice("Window", {"Closed", "Open"})}},
        {ThingType::Siren, "siren", "Siren", "Siren", {choice("Status", {"Off", "On"})}},
        {ThingType::Sprinkler, "sprinkler", "Lawn Sprinkler", "Sprinkler", {choice("Status", {"Off", "On"})}},
        {ThingType::MotionSensor, "motion", "Motion Sensor", "MotionSensor", {choice("Motion", {"No", "Yes"}, false)}},
        {ThingType::TemperatureSensor, "temperature", "Temperature Sensor", "TempSensor", {temperature}},
        {ThingType::SmokeDetector, "smoke", "Smoke Detector", "SmokeDetector", {choice("Alarm", {"Off", "On"}, false)}},
    };
  }();
  return rows;
}

// A value past the last row falls back to the first one, the lamp, so callers get a usable row
// without a test.
const ThingTypeInfo& thing_type_info(ThingType type) {
  const auto& rows = thing_catalogue();
  const auto i = static_cast<std::size_t>(type);
  return i < rows.size() ? rows[i] : rows[0];
}

std::optional<ThingType> thing_type_by_display(std::string_view display) {
  for (const ThingTypeInfo& t : thing_catalogue())
    if (iequal(t.display, display)) return t.type;
  return std::nullopt;
}

std::optional<std::size_t> find_property(ThingType type, std::string_view name) {
  const auto& props = thing_type_info(type).properties;
  for (std::size_t i = 0; i < props.size(); ++i)
    if (iequal(props[i].name, name)) return i;
  return std::nullopt;
}

// One value per property in catalogue order, the layout that every index from find_property relies
// on.
std::vector<int32_t> thing_defaults(ThingType type) {
  std::vector<int32_t> out;
  for (const ThingProperty& p : thing_type_info(type).properties) out.push_back(p.def);
  return out;
}

// A choice is stored as its position: for a lamp's Status, 1 gives "Dim", while 3 or -1 gives "?".
std::string value_text(const ThingProperty& prop, int32_t value) {
  if (prop.is_number()) return std::to_string(value);
  if (value < 0 || static_cast<std::size_t>(value) >= prop.choices.size()) return "?";
  return std::string(prop.choices[static_cast<std::size_t>(value)]);
}

// The inverse of value_text, more lenient about case, outer spaces and units. None means
// unreadable or out of range; nothing is clamped here, unlike in set_thing_property.
std::optional<int32_t> parse_value(const ThingProperty& prop, std::string_view text) {
  const std::string t = trim(text);
  if (!prop.is_number()) {
    for (std::size_t i = 0; i < prop.choices.size(); ++i)
      if (iequal(prop.choices[i], t)) return static_cast<int32_t>(i);
    return std::nullopt;
  }
  // A unit after the number ("22 °C", "22°C") is cut off.
  std::size_t end = t.size();
  while (end > 0 && !(std::isdigit(static_cast<unsigned char>(t[end - 1])) || t[end - 1] == '-')) --end;
  // What is left may still hold other text in the middle, such as "2x2"; the check of the end
  // pointer below rejects it.
  std::string num = trim(std::string_view(t).substr(0, end));
  // std::from_chars takes a minus sign but no plus, so a leading plus is removed by hand.
  const bool plus = !num.empty() && num[0] == '+';
  if (plus) num.erase(0, 1);
  // One sign at most: "+5" and "-5" read; "+-5", "--5" and a sign alone do not.
  if (num.empty() || num[0] == '+' || (plus && num[0] == '-') || num == "-") return std::nullopt;
  int32_t v = 0;
  const auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
  // The whole text must be used up: "22.5" stops at the point and is refused rather than read as
  // 22. A number too big for int32_t fails through `ec`.
  if (ec != std::errc{} || ptr != num.data() + num.size()) return std::nullopt;
  if (v < prop.min || v > prop.max) return std::nullopt;
  return v;
}

std::string range_text(const ThingProperty& prop) {
  if (!prop.is_number()) {
    std::vector<std::string> names(prop.choices.begin(), prop.choices.end());
    return join(names, ", ");
  }
  // For the temperature sensor this reads "a number from -20 to 50 (°C)".
  return "a number from " + std::to_string(prop.min) + " to " + std::to_string(prop.max) + " (" +
         std::string(prop.unit) + ")";
}

IotState state_pairs(ThingType type, const std::vector<int32_t>& state) {
  IotState out;
  const auto& props = thing_type_info(type).properties;
  // Stops at the shorter of the two lists, so a state not yet fitted to its type is read without
  // running past its end.
  for (std::size_t i = 0; i < props.size() && i < state.size(); ++i)
    out.emplace_back(std::string(props[i].name), value_text(props[i], state[i]));
  return out;
}

// Starts from the defaults, so a missing, unknown or unreadable pair leaves a valid value in
// place. When a name comes twice, the later readable value wins.
std::vector<int32_t> state_from_pairs(ThingType type, const IotState& pairs) {
  std::vector<int32_t> state = thing_defaults(type);
  const auto& props = thing_type_info(type).properties;
  for (const auto& [name, value] : pairs) {
    const std::optional<std::size_t> i = find_property(type, name);
    if (!i) continue;
    if (const std::optional<int32_t> v = parse_value(props[*i], value)) state[*i] = *v;
  }
  return state;
}

// Gives the state exactly one value per property: surplus values are cut off and missing ones
// filled with defaults. Values already there are kept without a range check.
void fit_thing_state(IotThing& thing) {
  const std::vector<int32_t> defaults = thing_defaults(thing.thing);
  if (thing.state.size() > defaults.size()) thing.state.resize(defaults.size());
  for (std::size_t i = thing.state.size(); i < defaults.size(); ++i) thing.state.push_back(defaults[i]);
}

void set_thing_property(World& world, DeviceKey dev, std::size_t property, int32_t value) {
  Device* d = world.devices.get(dev);
  if (!d || !d->iot) return;
  IotThing& t = *d->iot;
  const auto& props = thing_type_info(t.thing).properties;
  if (property >= props.size() || property >= t.state.size()) return;
  const ThingProperty& p = props[property];
  if (p.is_number()) {
    value = std::clamp(value, p.min, p.max);
  } else {
    // The last valid choice is the count less one: 7 for a lamp's Status, with three choices,
    // becomes 2, "On".
    value = std::clamp(value, 0, static_cast<int32_t>(p.choices.size()) - 1);
  }
  // Only a real change marks the state dirty, so setting the same value again causes no extra
  // report from iot_tick.
  if (t.state[property] == value) return;
  t.state[property] = value;
  t.dirty = true;
}

void set_iot_server_setting(World& world, DeviceKey dev, const IotServerSetting& setting) {
  Device* d = world.devices.get(dev);
  // An unchanged setting returns here and leaves a running connection alone.
  if (!d || !d->iot || d->iot->server == setting) return;
  IotThing& t = *d->iot;
  t.server = setting;
  t.status = iot_status::NotSet{};
  // Zero lets the next tick connect without waiting out a delay earned with the old server.
  // Clearing `dirty` loses no change, as registration sends the full state.
  t.retry_at = 0;
  t.last_report = 0;
  t.dirty = false;
  // The link is cleared before the job is closed and removed, so the thing never refers to a job
  // that is gone.
  if (const std::optional<JobKey> job = std::exchange(t.connection, std::nullopt)) {
    tcp_close(world, *job);
    world.remove_job(*job);
  }
}

// The case numbers are positions in the IotThingStatus variant, so reordering its alternatives
// means reordering the cases. Without an address the texts simply have a gap where it would stand.
std::string iot_status_text(const IotThingStatus& status, const std::optional<Ipv4Addr>& address) {
  const std::string addr = address ? address->to_text() : std::string();
  switch (status.index()) {
    case 0:
      return "Not registered (no IoT server set).";
    case 1:
      return "Waiting for an IPv4 address.";
    case 2:
      return "Connecting to " + addr + "…";
    case 3:
      return "Registered with " + addr + ".";
    case 4:
      return addr + " refused the registration: " + std::get<iot_status::Refused>(status).text + ".";
    default:
      return "Can't reach " + addr + " (" + std::get<iot_status::Unreachable>(status).text + "); trying again.";
  }
}

std::optional<Ipv4Addr> thing_ipv4_address(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return std::nullopt;
  for (const L3If& i : ip->ifaces) {
    if (!i.v4) continue;
    const Ipv4Addr a = i.v4->addr;
    // A self-assigned link-local address does not count: with nothing else the thing is treated as
    // having no address and keeps waiting.
    if ((a.value >> 16) == 0xA9FE) continue;  // 169.254.0.0/16
    return a;
  }
  return std::nullopt;
}

namespace {

// Null when the job has left the table or is not an App job, so callers look it up afresh after
// calls that may have changed the jobs.
AppJob* iot_job(World& world, JobKey key) {
  Job* j = world.jobs.get(key);
  if (!j) return nullptr;
  return std::get_if<job::App>(&j->kind);
}

// Marks the job as waiting for an answer and schedules its step for the time-out. When the send
// fails, neither happens.
void send_awaiting(World& world, JobKey job, IotMessage message) {
  if (!tcp_send(world, job, TcpPayload{std::move(message)})) return;
  if (AppJob* app = iot_job(world, job)) app->awaiting = true;
  world.schedule_job_step(job, kTcpAnswerTimeout);
}

}  // namespace

bool iot_report_state(World& world, DeviceKey dev, JobKey connection) {
  Device* d = world.devices.get(dev);
  if (!d || !d->iot) return false;
  // Cleared before the send, so the report counts as made even if tcp_send fails; the next one
  // follows a new change or the report interval.
  d->iot->dirty = false;
  d->iot->last_report = world.clock;
  world.note_out(7, "IoT: report the thing's state to the server.");
  IotUpdate update{state_pairs(d->iot->thing, d->iot->state)};
  if (!tcp_send(world, connection, TcpPayload{IotMessage{std::move(update)}})) return false;
  if (AppJob* app = iot_job(world, connection)) app->awaiting = true;
  world.schedule_job_step(connection, kTcpAnswerTimeout);
  return true;
}

void iot_thing_connected(World& world, JobKey job) {
  const Job* j = world.jobs.get(job);
  if (!j) return;
  const DeviceKey dev = j->device;
  Device* d = world.devices.get(dev);
  if (!d || !d->iot) return;
  IotThing& t = *d->iot;
  world.note_out_owned(7, "IoT: register with the server as \"" + t.server.user + "\".");
  // The registration carries the whole state and so doubles as a report: the interval starts anew.
  // The status stays as it is until the server answers.
  t.dirty = false;
  t.last_report = world.clock;
  IotRegister reg{d->name, std::string(thing_type_info(t.thing).display), d->serial, t.server.user,
                  t.server.password, state_pairs(t.thing, t.state)};
  send_awaiting(world, job, IotMessage{std::move(reg)});
}

void iot_thing_message_received(World& world, DeviceKey dev, std::size_t conn, const IotMessage& message) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || conn >= ip->tcp.conns.size()) return;
  const std::optional<JobKey> job = ip->tcp.conns[conn].job;
  Device* d = world.devices.get(dev);
  if (!job || !d || !d->iot) return;
  // A command is the server's own request, not an answer, so it leaves the wait for an outstanding
  // answer in force.
  if (!std::holds_alternative<IotCommand>(message))
    if (AppJob* app = iot_job(world, *job)) app->awaiting = false;
  IotThing& t = *d->iot;
  switch (message.index()) {
    case 1: {  // Registered
      const auto& r = std::get<IotRegistered>(message);
      if (r.ok) {
        world.note_in(7, "IoT: registration accepted.");
        t.status = iot_status::Registered{};
        return;
      }
      world.note_in_owned(7, "IoT: registration refused (" + r.text + "); close.");
      t.status = iot_status::Refused{r.text};
      t.retry_at = later_by(world.clock, kIotRefusedDelay);
      // With the link dropped here, iot_tick does not treat this close as a lost connection, and
      // the refusal keeps its own delay in `retry_at`.
      if (t.connection == job) t.connection.reset();
      tcp_close(world, *job);
      world.remove_job(*job);
      return;
    }
    case 3:  // Ack
      world.note_in(7, "IoT: the server has the update.");
      return;
    case 4: {  // Command
      const auto& c = std::get<IotCommand>(message);
      const std::optional<std::size_t> i = find_property(t.thing, c.property);
      if (!i || *i >= t.state.size()) {
        world.note_in_outcome_owned(7, "IoT: no property \"" + c.property + "\".");
        return;
      }
      const ThingProperty& p = thing_type_info(t.thing).properties[*i];
      const std::optional<int32_t> v = parse_value(p, c.value);
      if (!v || !p.settable) {
        world.note_in_outcome_owned(7, "IoT: can't set " + c.property + " to " + c.value + ".");
        return;
      }
      // A locked door refuses only to open (Door to 1 while Lock is 1); closing it, or changing
      // the lock, goes through.
      const std::optional<std::size_t> lock = find_property(t.thing, "Lock");
      if (t.thing == ThingType::Door && p.name == "Door" && *v == 1 && lock && *lock < t.state.size() &&
          t.state[*lock] == 1) {
        world.note_in(7, "IoT: asked to open, but the door is locked.");
      } else {
        t.state[*i] = *v;
        world.note_in_owned(7, "IoT: set " + c.property + " to " + c.value + ".");
      }
      // Sent even when the lock kept the door shut, so the server learns the actual state. As it
      // goes out at once, `dirty` need not be set.
      iot_report_state(world, dev, *job);
      return;
    }
    default:  // Register, Update
      world.note_in_outcome(7, "IoT: unexpected message for a thing.");
      return;
  }
}

void iot_tick(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  if (!d || !d->iot) return;
  const std::optional<Ipv4Addr> own = thing_ipv4_address(world, dev);
  const bool set = d->iot->server.on && d->iot->server.address;
  if (const std::optional<JobKey> job = d->iot->connection) {
    const JobNotices taken = world.take_job_notices(*job);
    // The session ends when its job has finished, the thing has lost its address or the server
    // setting is off or incomplete. Only a job still running needs closing first.
    if (taken.finished || !own || !set) {
      if (!taken.finished) tcp_close(world, *job);
      world.remove_job(*job);
      // Fetched again because closing and removing the job work on the world.
      d = world.devices.get(dev);
      IotThing& t = *d->iot;
      t.connection.reset();
      // The later time wins, so a longer delay already set is not cut short.
      t.retry_at = std::max(t.retry_at, later_by(world.clock, kIotRetryDelay));
      // A refusal stays on show instead of being replaced by the mere end of the connection.
      // Otherwise the first error notice gives the reason, and "connection closed" stands when
      // there is none.
      if (!std::holds_alternative<iot_status::Refused>(t.status)) {
        std::string text = "connection closed";
        for (const JobNotice& n : taken.notices) {
          if (const auto* e = std::get_if<notice::Error>(&n)) {
            text = e->text == kTcpRefused ? "connection refused" : e->text;
            break;
          }
        }
        t.status = iot_status::Unreachable{text};
      }
    }
  }
  IotThing& t = *d->iot;
  if (!set) {
    t.status = iot_status::NotSet{};
    t.retry_at = 0;
    return;
  }
  if (own) {
    if (t.connection) {
      // Reports wait for the server's acceptance; until then a change just stays marked in
      // `dirty`.
      if (std::holds_alternative<iot_status::Registered>(t.status) &&
          (t.dirty || world.clock >= t.last_report + kIotReportInterval))
        iot_report_state(world, dev, *t.connection);
      return;
    }
    if (world.clock < t.retry_at) return;
    // After a failure the old status stays visible during the new attempt, until the server's
    // answer or another failure replaces it.
    if (!std::holds_alternative<iot_status::Refused>(t.status) &&
        !std::holds_alternative<iot_status::Unreachable>(t.status))
      t.status = iot_status::Connecting{};
    const Ipv4Addr server = *t.server.address;
    const JobKey job = tcp_connect(world, dev, server, kIotPort, AppJob::Iot{});
    // The device is looked up again by key after tcp_connect, rather than relying on `t` from
    // before the call.
    if (Device* again = world.devices.get(dev); again && again->iot) again->iot->connection = job;
    return;
  }
  t.status = iot_status::WaitingForAddress{};
  IpStack* ip = ip_stack_mut(world, dev);
  // Only a DHCP client that has given up is started again here; one still trying is left to its
  // own timers.
  if (!ip || ip->dhcp_client.state != DhcpState::Failed) return;
  const auto it = std::find_if(ip->ifaces.begin(), ip->ifaces.end(), [](const L3If& i) { return i.dhcp; });
  if (it == ip->ifaces.end()) return;
  // Lets a restart through only in the first tenth of each stretch of 10,000,000 clock units:
  // 20,400,000 leaves 400,000 and passes, 21,000,000 leaves 1,000,000 and does not. This keeps a
  // failed client from restarting on every tick.
  if (world.clock % 10'000'000 < 1'000'000) dhcp_client_start(world, dev);
}

}  // namespace qmx
