#include "sim/routing/dr_election.h"

#include <algorithm>
#include <vector>

namespace qmx {

namespace {

constexpr Ipv4Addr kNone{};

bool declares_dr(const DrCandidate& c) { return c.dr == c.id; }
bool declares_bdr(const DrCandidate& c) { return c.bdr == c.id; }

// The highest (priority, router ID) of the candidates that pass `keep`; the
// later one wins a tie. Null when none passes.
template <typename Keep>
const DrCandidate* best_of(std::span<const DrCandidate> all, Keep keep) {
  const DrCandidate* best = nullptr;
  for (const DrCandidate& c : all) {
    if (!keep(c)) continue;
    if (!best || std::pair(c.priority, c.router_id) >= std::pair(best->priority, best->router_id)) best = &c;
  }
  return best;
}

Ipv4Addr id_of(const DrCandidate* c) { return c ? c->id : kNone; }

DrBdr calculate(std::span<const DrCandidate> all) {
  const auto eligible = [](const DrCandidate& c) { return !declares_dr(c); };
  const DrCandidate* bdr = best_of(all, [&](const DrCandidate& c) { return eligible(c) && declares_bdr(c); });
  if (!bdr) bdr = best_of(all, eligible);
  const DrCandidate* dr = best_of(all, declares_dr);
  return {dr ? dr->id : id_of(bdr), id_of(bdr)};
}

// What the router itself is in a result: DR, BDR, both or neither.
std::pair<bool, bool> role_of(Ipv4Addr own, const DrBdr& r) { return {r.first == own, r.second == own}; }

bool backup_seen(std::span<const DrCandidate> all, Ipv4Addr own) {
  return std::any_of(all.begin(), all.end(), [&](const DrCandidate& c) {
    return c.id != own && (declares_bdr(c) || (declares_dr(c) && c.bdr == kNone));
  });
}

}  // namespace

DrBdr elect_dr_bdr(std::span<const DrCandidate> all, Ipv4Addr own, DrBdr stored, DrWait wait) {
  const bool own_candidate =
      std::any_of(all.begin(), all.end(), [&](const DrCandidate& c) { return c.id == own; });
  // A router that may not be elected has nobody to wait for.
  if (wait == DrWait::Running && own_candidate && stored == DrBdr{} && !backup_seen(all, own)) return {};
  const DrBdr first = calculate(all);
  if (!own_candidate || role_of(own, first) == role_of(own, stored)) return first;
  thread_local std::vector<DrCandidate> again;
  again.assign(all.begin(), all.end());
  for (DrCandidate& c : again) {
    if (c.id != own) continue;
    c.dr = first.first;
    c.bdr = first.second;
  }
  return calculate(again);
}

}  // namespace qmx
