// The IPv6 ping job: one echo request at a time, the next one after the
// answer (and the pause) or the time-out, each outcome posted to the inbox.
#include "sim/ipv6/ping6.h"

#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv6/ipv6.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

job::Ping6* ping6_of(World& world, JobKey key) {
  Job* j = world.jobs.get(key);
  return j ? std::get_if<job::Ping6>(&j->kind) : nullptr;
}

}  // namespace

JobKey start_ping6_job(World& world, DeviceKey dev, const Ipv6Addr& dst, uint32_t count, uint16_t size,
                       uint64_t timeout, uint64_t pause) {
  job::Ping6 p;
  p.dst = dst;
  p.count = count;
  p.size = size;
  p.timeout = timeout;
  p.pause = pause;
  p.id = static_cast<uint16_t>(world.rand_u32());
  const JobKey key = world.insert_job(Job{{}, std::move(p), dev, 0, false});
  ping6_job_step(world, key);
  return key;
}

void ping6_job_step(World& world, JobKey key) {
  job::Ping6* p = ping6_of(world, key);
  if (!p) return;
  if (p->sent >= p->count) {
    world.finish_job(key);
    return;
  }
  p->seq = static_cast<uint16_t>(p->seq + 1);
  p->sent += 1;
  p->waiting = true;
  p->outstanding = p->seq;
  p->sent_at = world.clock;
  const DeviceKey dev = world.jobs.get(key)->device;
  const IpStack* ip = ip_stack(world, dev);
  const uint8_t hops = ip && !ip->host ? 64 : 128;
  const Ipv6Packet echo{Ipv6Addr{}, p->dst, hops, Icmp6Message{Icmp6EchoRequest{p->id, p->seq, p->size}}};
  const uint64_t timeout = p->timeout;
  // The send never answers at once, but it may insert events and grow the
  // tables, so nothing from the job table is held across it.
  send_ipv6(world, dev, echo);
  world.schedule_job_step(key, timeout);
}

void ping6_reply_timed_out(World& world, JobKey key, uint16_t seq) {
  ping6_reply_received(world, key, seq, ping6::TimedOut{});
}

void ping6_reply_received(World& world, JobKey key, uint16_t seq, Ping6Result result) {
  job::Ping6* p = ping6_of(world, key);
  if (!p) return;
  p->waiting = false;
  const bool timed_out = std::holds_alternative<ping6::TimedOut>(result);
  const bool more = p->sent < p->count;
  const uint64_t pause = p->pause;
  world.record_job_result(key, notice::Ping6Echo{seq, std::move(result)});
  if (!more) {
    world.finish_job(key);
    return;
  }
  if (timed_out || pause == 0) {
    ping6_job_step(world, key);
    return;
  }
  world.schedule_job_step(key, pause);
}

void ping6_answer_received(World& world, DeviceKey dev, uint16_t id, uint16_t seq, Ping6Result result) {
  for (JobKey key : world.device_job_keys(dev)) {
    const job::Ping6* p = ping6_of(world, key);
    if (!p || p->id != id || !p->waiting || p->outstanding != seq) continue;
    if (auto* reply = std::get_if<ping6::Reply>(&result)) reply->rtt = world.clock - std::min(p->sent_at, world.clock);
    ping6_reply_received(world, key, seq, std::move(result));
    return;
  }
}

}  // namespace qmx
