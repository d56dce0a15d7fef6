/*
 * Steps a simulated network forward to the next event worth showing and back again, and keeps a
 * list of test pings in line with the jobs that run them. A step saves a world snapshot together
 * with a copy of the pings' progress, then runs the world, possibly over several calls, until a
 * record passes the filters or the look-ahead ends. Going back takes the newest pair and merges
 * the saved progress into the current list. SimulationPanel holds the state the functions share,
 * above all the two histories, which must stay equally long, and `step_until`, which is set while
 * a step is under way. The frame tick drives animation and auto-play but leaves the stepping
 * itself to its caller.
 */
#include "workspace/simulation.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <variant>

#include "base/text.h"

namespace qmx {

namespace {

// Copies just the fields a sending changes; address, size and the rest stay in the list itself, so
// step_back has no need to restore them.
PduMemory remember_pdus(const SimulationPanel& panel, const std::vector<UserPdu>& pdus) {
  PduMemory m;
  m.pdus.reserve(pdus.size());
  for (const UserPdu& p : pdus) m.pdus.push_back(PduRun{p.id, p.job, p.replies, p.state});
  m.orphans = panel.orphan_jobs;
  return m;
}

// Setting progress to 0 restarts the animation that sim_tick carries on to 1. `step_hidden` is
// left alone so that the caller can still read it after the step.
void end_step(SimulationPanel& panel) {
  panel.step_until.reset();
  panel.progress = 0.0f;
}

// Starts a sending of the PDU; false when its source cannot send.
bool send(World& world, UserPdu& pdu) {
  const Device* d = world.devices.get(pdu.src);
  if (d == nullptr || !d->l3) return false;
  PingParams params;
  // A count of 0 still sends one ping.
  params.count = std::max<uint32_t>(pdu.count, 1);
  params.size = pdu.size;
  params.ttl = pdu.ttl;
  params.interval = 2'000'000;
  params.timeout = 1'000'000;
  // This overwrites the job key, so a caller resending a PDU must first move the old job to
  // `orphan_jobs`, or nothing would collect its notices any more.
  pdu.job = world.start_ping(pdu.src, pdu.dst, params);
  pdu.replies = 0;
  pdu.state = PduState::InProgress;
  return true;
}

// Digits, optionally after one "+", within [lo, hi]; white space around is
// removed first.
std::optional<uint32_t> read_number(std::string_view text, uint32_t lo, uint32_t hi) {
  std::string t = trim(text);
  std::string_view v = t;
  if (v.starts_with('+')) v.remove_prefix(1);
  if (v.empty()) return std::nullopt;
  for (char c : v)
    if (c < '0' || c > '9') return std::nullopt;
  uint64_t n = 0;
  for (char c : v) {
    n = n * 10 + static_cast<uint64_t>(c - '0');
    // Checked after every digit, so `n` is at most `hi` before the next multiplication and cannot
    // overflow 64 bits however long the text. With `hi` 65535, "70000" is refused at its fifth
    // digit; "+0099" reads as 99.
    if (n > hi) return std::nullopt;
  }
  if (n < lo) return std::nullopt;
  return static_cast<uint32_t>(n);
}

}  // namespace

StepResult step_to_next_event(SimulationPanel& panel, World& world, const std::vector<UserPdu>& pdus,
                              std::optional<std::size_t> budget) {
  // Skipped when a Running step is carried on: one step gets one snapshot, one deadline and one
  // copy of the filters, however many calls it takes.
  if (!panel.step_until) {
    World::snapshot(panel.history, world);
    // Pushed after the snapshot, because the trimming that follows compares with the history's new
    // length and drops the oldest memories until both match.
    panel.pdu_history.push_back(remember_pdus(panel, pdus));
    while (panel.pdu_history.size() > panel.history.entries.size()) panel.pdu_history.pop_front();
    // Caps the deadline at the largest clock value, since a sum that wrapped would put it in the
    // past.
    const uint64_t room = std::numeric_limits<uint64_t>::max() - world.clock;
    panel.step_until = world.clock + std::min(kStepLookahead, room);
    panel.step_filters = panel.filters;
    panel.step_hidden = 0;
  }
  // What is left of the look-ahead. A step begun at 1,000,000 has its deadline at 121,000,000;
  // carried on at 31,000,000 it may run 90,000,000 more. A clock already past the deadline gives 0
  // instead of a wrapped difference.
  const uint64_t limit = *panel.step_until > world.clock ? *panel.step_until - world.clock : 0;
  // The copy made when the step began, so changing the panel's filters meanwhile affects the next
  // step, not this one.
  const PduKindSet& kinds = panel.step_filters;
  uint64_t& hidden = panel.step_hidden;
  const CaptureResult r = world.advance_until(
      limit,
      [&kinds, &hidden](const TraceRecord& rec) {
        if (kind_in(kinds, rec.kind)) return true;
        ++hidden;
        return false;
      },
      budget);
  if (r.accepted) {
    end_step(panel);
    return StepResult::Reached;
  }
  // `step_until` stays set, which is how the next call knows to carry on.
  if (!r.finished) return StepResult::Running;
  // The events that ran stay run; no snapshot leads back to before them.
  end_step(panel);
  panel.auto_play = false;
  // Both histories lose their newest entry together to stay paired. They may be empty here, as
  // follow_network_edits clears them without ending a step.
  if (!panel.history.entries.empty()) panel.history.entries.pop_back();
  if (!panel.pdu_history.empty()) panel.pdu_history.pop_back();
  return StepResult::NoEvent;
}

bool step_back(SimulationPanel& panel, World& world, std::vector<UserPdu>& pdus) {
  // Comes first, so that with no snapshot to restore the panel and the PDUs are left as they are.
  if (!World::restore_snapshot(panel.history, world)) return false;
  panel.step_until.reset();
  PduMemory memory;
  if (!panel.pdu_history.empty()) {
    memory = std::move(panel.pdu_history.back());
    panel.pdu_history.pop_back();
  }
  // The saved list replaces the current one, because job keys gathered since then belong to the
  // world just left.
  panel.orphan_jobs = std::move(memory.orphans);
  for (UserPdu& p : pdus) {
    auto it = std::find_if(memory.pdus.begin(), memory.pdus.end(), [&](const PduRun& r) { return r.id == p.id; });
    // Tests the count as it is now, not the saved one: a PDU with 1 reply now and 0 in the memory
    // keeps its 1.
    if (p.replies > 0) {
      // A reply that came back stays counted: the world goes back, the PDU
      // stays Successful, and the job of that moment runs on only to be
      // collected.
      p.job.reset();
      if (it != memory.pdus.end() && it->job) panel.orphan_jobs.push_back(*it->job);
      continue;
    }
    if (it == memory.pdus.end()) {
      // Made after that moment: not sent yet as far as that world knows.
      p.job.reset();
      p.replies = 0;
      p.state = PduState::Waiting;
      continue;
    }
    p.job = it->job;
    p.replies = it->replies;
    p.state = it->state;
  }
  panel.progress = 1.0f;
  panel.auto_play = false;
  return true;
}

// Both histories go together; an unchanged count costs nothing, so this can be called before every
// step.
void follow_network_edits(SimulationPanel& panel, uint64_t network_edits) {
  if (panel.history_edits == network_edits) return;
  panel.history_edits = network_edits;
  panel.history.clear();
  panel.pdu_history.clear();
}

void enter_simulation(SimulationPanel& panel, const World& world) {
  panel.first_seq = world.trace.next_seq;
  panel.history.clear();
  panel.pdu_history.clear();
  panel.step_until.reset();
  panel.auto_play = false;
  panel.progress = 1.0f;
}

// Unlike enter_simulation, leaves auto-play and the animation's progress as they are.
void reset_simulation(SimulationPanel& panel, const World& world) {
  panel.first_seq = world.trace.next_seq;
  panel.history.clear();
  panel.pdu_history.clear();
  panel.step_until.reset();
}

void leave_simulation(SimulationPanel& panel) {
  panel.auto_play = false;
  panel.step_until.reset();
}

SimTick sim_tick(SimulationPanel& panel, float dt) {
  SimTick t;
  if (panel.step_until) t.repaint = true;
  if (panel.progress < 1.0f) {
    // At rate 2 progress grows by 3 a second, so the animation takes a third of a second, within
    // the half second between auto-play steps. The floor of 0.5 keeps it moving at very low rates.
    panel.progress = std::min(panel.progress + std::max(panel.rate, 0.5f) * dt * 1.5f, 1.0f);
    t.repaint = true;
  }
  if (!panel.auto_play) return t;
  // Time also counts during the animation and a long search, so a step that outlasts the period is
  // followed by the next as soon as its animation ends.
  panel.auto_elapsed += dt;
  if (panel.progress >= 1.0f && !panel.step_until && panel.auto_elapsed >= 1.0f / panel.rate) {
    panel.auto_elapsed = 0.0f;
    t.step = true;
  }
  t.repaint = true;
  return t;
}

// A PDU whose source cannot send is still listed, as Failed. The returned reference points into
// `pdus` and holds only until that vector next grows or loses elements.
UserPdu& fire_pdu(SimulationPanel& panel, World& world, std::vector<UserPdu>& pdus, DeviceKey src, Ipv4Addr dst,
                  std::string label, uint16_t size, uint8_t ttl, uint32_t count) {
  UserPdu p;
  p.id = panel.next_pdu_id++;
  p.src = src;
  p.dst = dst;
  p.dst_label = std::move(label);
  p.size = size;
  p.ttl = ttl;
  p.count = count;
  if (!send(world, p)) p.state = PduState::Failed;
  pdus.push_back(std::move(p));
  return pdus.back();
}

void fire_again(SimulationPanel& panel, World& world, std::vector<UserPdu>& pdus, uint32_t id) {
  auto it = std::find_if(pdus.begin(), pdus.end(), [&](const UserPdu& p) { return p.id == id; });
  if (it == pdus.end()) return;
  // The same test as in send, made before the old job is given up: if it fails, the PDU keeps that
  // job and update_pdu_status goes on collecting it. Once it passes, the send below cannot fail.
  const Device* d = world.devices.get(it->src);
  if (d == nullptr || !d->l3) {
    it->state = PduState::Failed;
    return;
  }
  // The earlier sending runs on, but only to be collected.
  if (it->job) panel.orphan_jobs.push_back(*it->job);
  (void)send(world, *it);
}

bool delete_pdu(SimulationPanel& panel, std::vector<UserPdu>& pdus, uint32_t id) {
  bool removed = false;
  for (auto it = pdus.begin(); it != pdus.end();) {
    if (it->id != id) {
      ++it;
      continue;
    }
    // The world still runs this job, so its key must outlive the PDU for update_pdu_status to take
    // its notices until it finishes.
    if (it->job) panel.orphan_jobs.push_back(*it->job);
    it = pdus.erase(it);
    removed = true;
  }
  return removed;
}

void update_pdu_status(SimulationPanel& panel, World& world, std::vector<UserPdu>& pdus) {
  // A finished job leaves the world as its notices are taken.
  std::erase_if(panel.orphan_jobs, [&](JobKey k) { return world.take_job_notices(k).finished; });
  for (UserPdu& p : pdus) {
    if (!p.job) continue;
    JobNotices n = world.take_job_notices(*p.job);
    for (const JobNotice& notice : n.notices) {
      // Other notices, and ping results that are not replies, add nothing to the count.
      const auto* ping = std::get_if<notice::PingResult>(&notice);
      if (ping != nullptr && std::holds_alternative<probe::Reply>(ping->result)) p.replies += 1;
    }
    // One reply is enough for Successful, but the job is kept until it finishes so that later
    // replies still count. Failed needs a finished job with no reply at all: of 3 pings, 1
    // answered gives Successful with 1 reply.
    if (p.replies > 0) {
      p.state = PduState::Successful;
      if (n.finished) p.job.reset();
    } else if (n.finished) {
      p.job.reset();
      p.state = PduState::Failed;
    }
  }
}

std::vector<std::pair<DeviceKey, std::string>> collect_device_choices(const World& world) {
  std::vector<std::pair<DeviceKey, std::string>> out;
  world.devices.for_each([&](DeviceKey k, const Device& d) {
    if (d.l3) out.emplace_back(k, d.name);
  });
  return out;
}

Result<PduRequest> check_complex_form(const ComplexPduForm& form) {
  if (!form.src) return make_error("Choose a source device");
  const auto dst = Ipv4Addr::parse(trim(form.dst));
  if (!dst) return make_error("Invalid destination IP");
  const auto size = read_number(form.size, 0, 65535);
  if (!size) return make_error("Invalid size");
  const auto ttl = read_number(form.ttl, 1, 255);
  if (!ttl) return make_error("TTL must be 1\u2013255");
  const auto count = read_number(form.count, 1, 100);
  if (!count) return make_error("Count must be 1\u2013100");
  // The ranges checked above make the narrowing casts lossless: size is at most 65535 and TTL at
  // most 255.
  return PduRequest{*form.src, *dst, static_cast<uint16_t>(*size), static_cast<uint8_t>(*ttl), *count};
}

}  // namespace qmx
