// Worlds for the IPv4 tests: devices from the palette, cabled with the cable
// the GUI would choose, addressed, and pinged through the real jobs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/trace_notes.h"

namespace qmx::test {

// A malformed literal fails the test through EXPECT, which does not stop it: the helper carries on
// with a default-constructed address, so later checks may fail as a consequence of the first.
inline Ipv4Addr ip(std::string_view text) {
  auto a = Ipv4Addr::parse(text);
  EXPECT_TRUE(a.has_value()) << text;
  return a.value_or(Ipv4Addr{});
}

inline Ipv4Cidr cidr(std::string_view text) {
  auto c = Ipv4Cidr::parse(text);
  EXPECT_TRUE(c.has_value()) << text;
  return c.value_or(Ipv4Cidr{});
}

struct IpWorld {
  World w = World::create();

  // The setting is written before a test can add its first device.
  explicit IpWorld(bool fast_stp = true) { w.settings.fast_stp = fast_stp; }

  // Every note (in and out) of the records from `from_seq` on, in order.
  std::vector<std::string> notes(uint64_t from_seq = 0) const {
    std::vector<std::string> out;
    for (const TraceRecord& r : w.trace.records) {
      if (r.seq < from_seq) continue;
      for (const TraceNote& n : r.in_notes) out.emplace_back(n.text);
      for (const TraceNote& n : r.out_notes) out.emplace_back(n.text);
    }
    return out;
  }
  // Compares whole notes, not substrings, so the wording and the final full stop must match
  // exactly.
  bool noted(std::string_view text, uint64_t from_seq = 0) const {
    for (const std::string& n : notes(from_seq))
      if (n == text) return true;
    return false;
  }
  // Each comparison adds 0 or 1. A record carrying the text among both its in and out notes counts
  // twice.
  std::size_t count(std::string_view text, uint64_t from_seq = 0) const {
    std::size_t n = 0;
    for (const std::string& t : notes(from_seq)) n += t == text;
    return n;
  }

  // Every device gets the same physical position, so no test built on this helper depends on
  // distance.
  DeviceKey add(std::string_view templ) {
    auto key = w.add_device(templ, 0, 0);
    EXPECT_TRUE(key.ok()) << templ;
    w.device(*key).phys_pos = Point{10, 10};
    return *key;
  }

  // pa and pb are port indexes. The crossover fallback merely lets the test run on after the
  // failed expectation; if connect refuses the pair, std::get throws std::bad_variant_access and
  // ends the test there.
  LinkKey link(DeviceKey a, std::size_t pa, DeviceKey b, std::size_t pb) {
    auto cable = w.auto_cable({a, pa}, {b, pb});
    EXPECT_TRUE(cable.has_value());
    auto result = w.connect({a, pa}, {b, pb}, cable.value_or(CableKind{cable::Cross{}}));
    EXPECT_TRUE(std::holds_alternative<LinkKey>(result));
    return std::get<LinkKey>(result);
  }

  // Dereferences l3 without a check, so dev must be a device that has an IP stack.
  IpStack& stack(DeviceKey dev) { return *w.device(dev).l3; }

  // "ip address ..." and "no shutdown": routers start with their ports
  // shut down.
  void address(DeviceKey dev, std::size_t iface, std::string_view text) {
    L3If& i = stack(dev).ifaces[iface];
    // Replaces the interface's address: a second call for the same interface does not add one.
    i.v4 = cidr(text);
    i.admin_up = true;
    // The port carries its own admin flag beside the interface's, so both are raised. A
    // subinterface raises the port it sits on.
    if (const auto* p = std::get_if<bind::Port>(&i.bind)) w.device(dev).ports[p->port].admin_up = true;
    if (const auto* p = std::get_if<bind::Sub>(&i.bind)) w.device(dev).ports[p->port].admin_up = true;
    // Told as a configuration command tells it.
    w.port_index.changed();
    w.update_links();
  }
  void gateway(DeviceKey dev, std::string_view text) { stack(dev).default_gateway = ip(text); }
  void route(DeviceKey dev, std::string_view net, std::string_view next_hop) {
    stack(dev).static_routes.push_back(StaticRoute{cidr(net), ip(next_hop), std::nullopt, 1});
  }

  void run_us(uint64_t us) { w.advance(us); }
  void run_seconds(uint64_t s) { w.advance(s * 1'000'000); }

  // Runs the job until it finishes (or the time runs out) and returns every
  // notice it posted.
  std::vector<JobNotice> collect(JobKey job, uint64_t max_seconds = 60) {
    std::vector<JobNotice> out;
    // Steps of 100,000 us make ten per second, so the default 60 allows 600. Notices are taken
    // before time moves, which means a job already finished costs no simulated time.
    for (uint64_t t = 0; t < max_seconds * 10; ++t) {
      JobNotices n = w.take_job_notices(job);
      out.insert(out.end(), n.notices.begin(), n.notices.end());
      // Tested after the append, so the batch that comes with the finish is returned too.
      if (n.finished) return out;
      w.advance(100'000);
    }
    ADD_FAILURE() << "job did not finish";
    return out;
  }

  // Simulated time has moved on by the time this returns, since collect drives the clock.
  std::vector<JobNotice> ping(DeviceKey from, std::string_view to, uint32_t count = 4) {
    PingParams p;
    p.count = count;
    return collect(w.start_ping(from, ip(to), p));
  }

  // Spanning tree frames are left out, so a test can expect an empty result from a device that
  // still hears BPDUs.
  std::vector<TraceRecord> records_at(DeviceKey dev, uint64_t from_seq = 0) const {
    std::vector<TraceRecord> out;
    for (const TraceRecord& r : w.trace.records)
      if (r.seq >= from_seq && r.device == dev && !std::holds_alternative<Bpdu>(r.frame->payload)) out.push_back(r);
    return out;
  }
};

// One letter per ping notice: R reply, T timed out, U unreachable, X time
// exceeded; D for Done.
inline std::string outcome_letters(const std::vector<JobNotice>& notices) {
  std::string s;
  for (const JobNotice& n : notices) {
    const ProbeResult* r = nullptr;
    if (const auto* p = std::get_if<notice::PingResult>(&n)) r = &p->result;
    if (const auto* t = std::get_if<notice::TraceHop>(&n)) r = &t->result;
    if (std::holds_alternative<notice::Done>(n)) s += 'D';
    if (!r) continue;
    // Indexed by the position of the alternative in ProbeResult, so index 2 gives U. Reordering or
    // extending that variant means changing this array with it.
    static constexpr char kLetters[] = {'R', 'T', 'U', 'X'};
    s += kLetters[r->index()];
  }
  return s;
}

inline std::vector<std::string> texts(const TraceNotes& notes) {
  std::vector<std::string> out;
  for (const TraceNote& n : notes) out.emplace_back(n.text);
  return out;
}

inline bool any_note(const std::vector<TraceRecord>& records, std::string_view text) {
  return std::any_of(records.begin(), records.end(), [&](const TraceRecord& r) { return has_note(r, text); });
}

inline std::string dropped(const TraceRecord& r) {
  if (const auto* d = std::get_if<outcome::Dropped>(&r.outcome)) return d->text;
  return {};
}

}  // namespace qmx::test
