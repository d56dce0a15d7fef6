/*
 * Grades a network against an activity's list of checks, words those checks for display and
 * derives a list of checks from a finished network. Grading hands each item to a visitor that
 * looks up devices and interfaces by the text stored in the check, so a name that no longer
 * resolves makes the check fail instead of raising an error. The graded world is read only; the
 * ping check, which has to run the simulation, does so on a copy. The starting network is written
 * and read through the record layer, with a repair step after reading.
 */
#include "workspace/activity_check.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "base/text.h"
#include "record/record.h"
#include "shell/ios/console_services.h"
#include "sim/hooks.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

bool has_ios(DeviceKind k) { return k == DeviceKind::Router || k == DeviceKind::Switch || k == DeviceKind::L3Switch; }

// Case is ignored, and a device name and an IOS hostname count equally: the first device in
// iteration order that matches on either one wins. Kinds without IOS match on their name alone.
std::optional<DeviceKey> find_device(const World& w, std::string_view name) {
  const std::string want = to_lower_ascii(name);
  std::optional<DeviceKey> found;
  w.devices.for_each([&](DeviceKey k, const Device& d) {
    if (found) return;
    if (to_lower_ascii(d.name) == want || (has_ios(d.kind) && to_lower_ascii(d.ios.hostname) == want)) found = k;
  });
  return found;
}

// A layer-3 interface by its own name, else the one bound to the named port.
std::optional<std::size_t> find_l3(const Device& d, std::string_view text) {
  if (!d.l3) return std::nullopt;
  const auto name = IfName::parse(text);
  if (!name) return std::nullopt;
  for (std::size_t i = 0; i < d.l3->ifaces.size(); ++i)
    if (d.l3->ifaces[i].name == *name) return i;
  const auto port = d.find_port(*name);
  if (!port) return std::nullopt;
  for (std::size_t i = 0; i < d.l3->ifaces.size(); ++i) {
    const auto* b = std::get_if<bind::Port>(&d.l3->ifaces[i].bind);
    if (b != nullptr && b->port == *port) return i;
  }
  return std::nullopt;
}

// True at the first echo reply, false once the job finishes without one or the time limit runs
// out.
bool ping_reaches(const World& world, DeviceKey from, Ipv4Addr to) {
  // A private copy: the real network, its clock and its random stream stay
  // as they were.
  World w = world;
  // The copy first runs 7 simulated seconds with fast_stp set and 33 without, so the ping doesn't
  // start in a network that is still settling.
  const uint64_t settle = w.settings.fast_stp ? 7'000'000 : 33'000'000;
  (void)w.advance(settle);
  PingParams params;
  params.count = 4;
  params.size = 32;
  params.ttl = 128;
  params.timeout = 1'500'000;
  params.interval = 1'000'000;
  const JobKey job = w.start_ping(from, to, params);
  // At most 200 steps of 0.2 s, 40 simulated seconds in all, so a job that never reports its end
  // can't hang the grading.
  for (int i = 0; i < 200; ++i) {
    (void)w.advance(200'000);
    // The notices are searched before the finished flag is tested, so a reply that arrives in the
    // same step as the job's end still counts.
    const JobNotices n = w.take_job_notices(job);
    for (const JobNotice& notice : n.notices) {
      const auto* ping = std::get_if<notice::PingResult>(&notice);
      if (ping != nullptr && std::holds_alternative<probe::Reply>(ping->result)) return true;
    }
    if (n.finished) return false;
  }
  return false;
}

// Puts a newline between lines but none after the last: "a", "b" gives "a\nb". The saved check
// compares this text exactly with the startup configuration.
std::string join_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

// std::visit needs an overload here and in Describe for every alternative of Check; a new kind of
// check doesn't compile until both have one.
struct Passed {
  const World& w;

  // The device is found without regard to case, but the hostname itself must match exactly: "r1"
  // fails where "R1" is expected.
  bool operator()(const check::Hostname& c) const {
    const auto k = find_device(w, c.device);
    return k && w.device(*k).ios.hostname == c.expect;
  }
  // Both sides are trimmed, so indentation doesn't matter, and neither does the section in which
  // the line stands.
  bool operator()(const check::ConfigLine& c) const {
    const auto k = find_device(w, c.device);
    if (!k) return false;
    const std::string want = trim(c.line);
    for (const std::string& line : render_running_config(w, *k))
      if (trim(line) == want) return true;
    return false;
  }
  bool operator()(const check::InterfaceIp& c) const {
    const auto k = find_device(w, c.device);
    const auto cidr = Ipv4Cidr::parse(c.cidr);
    if (!k || !cidr) return false;
    const Device& d = w.device(*k);
    const auto i = find_l3(d, c.iface);
    if (!i) return false;
    const auto& v4 = d.l3->ifaces[*i].v4;
    return v4 && v4->len == cidr->len && v4->addr == cidr->addr;
  }
  bool operator()(const check::InterfaceUp& c) const {
    const auto k = find_device(w, c.device);
    if (!k) return false;
    const Device& d = w.device(*k);
    // A layer-3 interface decides the result when one is found; only otherwise is the text read as
    // a port and its link state used.
    if (const auto i = find_l3(d, c.iface)) return ip_interface_is_up(w, *k, *i);
    const auto port = d.find_port_by_text(c.iface);
    return port && w.port_link_up(*k, *port);
  }
  bool operator()(const check::Link& c) const {
    const auto a = find_device(w, c.a);
    const auto b = find_device(w, c.b);
    if (!a || !b) return false;
    const auto ap = w.device(*a).find_port_by_text(c.a_port);
    const auto bp = w.device(*b).find_port_by_text(c.b_port);
    if (!ap || !bp) return false;
    const auto peer = w.peer_port(PortRef{*a, *ap});
    return peer && *peer == PortRef{*b, *bp};
  }
  bool operator()(const check::Ping& c) const {
    if (c.to.size() > 15) return false;
    const auto to = Ipv4Addr::parse(c.to);
    const auto from = find_device(w, c.from);
    return to && from && ping_reaches(w, *from, *to);
  }
  bool operator()(const check::Saved& c) const {
    const auto k = find_device(w, c.device);
    if (!k) return false;
    const auto& startup = w.device(*k).ios.startup_config;
    // Fails without a startup configuration, and again as soon as the running configuration
    // differs from the saved text.
    return startup && join_lines(render_running_config(w, *k)) == *startup;
  }
};

struct Describe {
  std::string operator()(const check::Hostname& c) const { return c.device + ": hostname is " + c.expect; }
  std::string operator()(const check::ConfigLine& c) const {
    return c.device + ": running-config has \"" + trim(c.line) + "\"";
  }
  std::string operator()(const check::InterfaceIp& c) const {
    return c.device + " " + c.iface + ": address " + c.cidr;
  }
  std::string operator()(const check::InterfaceUp& c) const {
    return c.device + " " + c.iface + ": line protocol up";
  }
  std::string operator()(const check::Link& c) const {
    return "Cable " + c.a + " " + c.a_port + " \u2194 " + c.b + " " + c.b_port;
  }
  std::string operator()(const check::Ping& c) const { return c.from + " can ping " + c.to; }
  std::string operator()(const check::Saved& c) const { return c.device + ": configuration saved"; }
};

}  // namespace

bool check_passed(const World& world, const Check& check) { return std::visit(Passed{world}, check); }

std::string describe_check(const Check& check) { return std::visit(Describe{}, check); }

std::string_view check_kind_label(const Check& check) {
  // Indexed by the variant's position, so the labels must keep the order of Check's alternatives.
  static constexpr std::string_view kLabels[] = {"Hostname", "Config line", "Interface IP", "Interface up",
                                                 "Cable",    "Connectivity", "Config saved"};
  return kLabels[check.index()];
}

// Results stay in item order, and an item earns its full points or none.
Grade grade_activity(const World& world, const Activity& activity) {
  Grade g;
  for (const Item& item : activity.items) {
    const bool ok = check_passed(world, item.check);
    g.results.push_back(ok);
    g.total += item.points;
    if (ok) g.got += item.points;
  }
  return g;
}

// Rounds down, so 2 of 3 points gives 66 and 100 appears only when every point is earned. An
// activity without points gives 0.
uint64_t completion_percent(uint64_t got, uint64_t total) {
  if (total == 0) return 0;
  // Each item holds at most 2^32 - 1 points, so got × 100 stays far inside
  // 64 bits for any list of items a file can hold.
  return got * 100 / total;
}

std::string completion_text(uint64_t got, uint64_t total) {
  return "Completion: " + std::to_string(completion_percent(got, total)) + "% (" + std::to_string(got) + " of " +
         std::to_string(total) + " points)";
}

Result<nlohmann::json> starting_network_value(const World& world) { return rec::write_value(world); }

Result<World> read_starting_network(const nlohmann::json& value) {
  Result<World> world = rec::read_tree<World>(value);
  if (!world) return world;
  // The world is handed out only after after_load has succeeded; its error is returned like a read
  // error.
  Status repaired = world->after_load();
  if (!repaired) return make_error(repaired.error());
  return world;
}

// Gives one point per check: the devices' checks in name order, then the cables. The stable sort
// leaves devices of equal name in iteration order.
std::vector<Item> generate_checks(const World& world) {
  std::vector<std::pair<DeviceKey, const Device*>> devices;
  world.devices.for_each([&](DeviceKey k, const Device& d) { devices.emplace_back(k, &d); });
  std::stable_sort(devices.begin(), devices.end(),
                   [](const auto& a, const auto& b) { return a.second->name < b.second->name; });
  std::vector<Item> out;
  for (const auto& [key, d] : devices) {
    // A hostname still at one of these two values gives no check.
    if (has_ios(d->kind) && d->ios.hostname != "Router" && d->ios.hostname != "Switch")
      out.push_back(Item{check::Hostname{d->name, d->ios.hostname}, 1});
    if (d->l3)
      for (const L3If& i : d->l3->ifaces) {
        // A DHCP address comes from a lease, not from the device's own configuration.
        if (!i.v4 || i.dhcp) continue;
        out.push_back(Item{check::InterfaceIp{d->name, i.name.short_text(),
                                              i.v4->addr.to_text() + "/" + std::to_string(i.v4->len)},
                           1});
      }
    if (has_ios(d->kind) && d->ios.service_password_encryption)
      out.push_back(Item{check::ConfigLine{d->name, "service password-encryption"}, 1});
  }
  world.links.for_each([&](LinkKey, const Link& l) {
    const Device* a = world.devices.get(l.a.dev);
    const Device* b = world.devices.get(l.b.dev);
    // Both ends must exist and their port numbers be in range before the ports are indexed below;
    // other links are left out.
    if (!a || !b || l.a.port >= a->ports.size() || l.b.port >= b->ports.size()) return;
    out.push_back(Item{check::Link{a->name, a->ports[l.a.port].name.short_text(), b->name,
                                   b->ports[l.b.port].name.short_text()},
                       1});
  });
  return out;
}

}  // namespace qmx
