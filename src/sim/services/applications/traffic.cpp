/*
 * Runs each Traffic job as a cycle of sending and waiting. start_traffic fills the job and calls
 * traffic_send, which numbers a packet, posts a Sent notice and arms a job step; a matching answer
 * or that step then closes the wait through traffic_record_answer, which ends a one-off flow or
 * schedules the next send. The `waiting` flag ties these together: it decides what a step means
 * and lets one outcome through per packet. Answers carry no job key, so they are matched by
 * scanning the job table for a waiting flow with the same addressing.
 */
#include "sim/services/applications/traffic.h"

#include <utility>

#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/services/tcp/tcp.h"

namespace qmx {

namespace {

// Null for a missing job, a finished one or one of another kind, which callers take as "the flow
// is over". The pointer leads into the job table, so look it up again after a call that may change
// the table.
job::Traffic* flow_of(World& world, JobKey key) {
  Job* j = world.jobs.get(key);
  if (!j || j->finished) return nullptr;
  return std::get_if<job::Traffic>(&j->kind);
}

std::string sent_text(const job::Traffic& t) {
  const TrafficSpec& s = t.spec;
  const std::string dst = s.dst.to_text();
  switch (s.protocol) {
    case TrafficProtocol::Icmp:
      return "ICMP echo request to " + dst + " (" + std::to_string(s.size) + " bytes)";
    case TrafficProtocol::Tcp:
      return "TCP SYN " + std::to_string(t.port) + "\u2192" + dst + ":" + std::to_string(s.dst_port) + " (seq " +
             std::to_string(s.seq) + ")";
    // UDP leaves the switch for the return below it, so the function returns a text on every path.
    case TrafficProtocol::Udp:
      break;
  }
  return "UDP " + std::to_string(t.port) + "\u2192" + dst + ":" + std::to_string(s.dst_port) + " (" +
         std::to_string(s.size) + " bytes)";
}

L4Payload probe_payload(const job::Traffic& t) {
  const TrafficSpec& s = t.spec;
  switch (s.protocol) {
    case TrafficProtocol::Icmp:
      // The echo sequence is sixteen bits wide: the counter's low bits.
      return IcmpMessage{IcmpEchoRequest{t.id, static_cast<uint16_t>(t.counter), s.size}};
    case TrafficProtocol::Tcp:
      return TcpSegment{t.port, s.dst_port, s.seq, 0, tcp_flags::kSyn, TcpNone{}};
    case TrafficProtocol::Udp:
      break;
  }
  return UdpDatagram{t.port, s.dst_port, UdpData{s.size}};
}

std::string_view unreach_text(UnreachCode code) {
  switch (code) {
    case UnreachCode::Net:
      return "network unreachable";
    case UnreachCode::Host:
      return "host unreachable";
    case UnreachCode::Protocol:
      return "protocol unreachable";
    case UnreachCode::Port:
      return "port unreachable";
    case UnreachCode::AdminProhibited:
      break;
  }
  return "administratively prohibited";
}

// Microseconds to whole milliseconds, rounded down: 3999 gives "3ms" and 999 gives "0ms".
std::string ms_text(uint64_t rtt) { return std::to_string(rtt / 1000) + "ms"; }

// The first waiting flow of the device (table order) that `accepts`.
template <typename Pred>
std::optional<JobKey> find_waiting_flow(const World& world, DeviceKey dev, Pred accepts) {
  // for_each runs through the whole table, so once `found` is set the remaining calls return at
  // once and the first match stands.
  std::optional<JobKey> found;
  world.jobs.for_each([&](JobKey key, const Job& j) {
    if (found || j.device != dev || j.finished) return;
    const auto* t = std::get_if<job::Traffic>(&j.kind);
    if (t && t->waiting && accepts(*t)) found = key;
  });
  return found;
}

// The key must name an existing Traffic job: nothing is checked here. Callers pass one that
// find_waiting_flow has just returned.
uint64_t rtt_of(const World& world, JobKey key) {
  const Job* j = world.jobs.get(key);
  return world.clock - std::get<job::Traffic>(j->kind).sent_at;
}

}  // namespace

JobKey start_traffic(World& world, DeviceKey dev, const TrafficSpec& spec) {
  job::Traffic t;
  t.spec = spec;
  // The identifier tells this flow's echo replies from those of other flows; TCP and UDP flows are
  // matched by their ports instead.
  t.id = static_cast<uint16_t>(world.rand_u32());
  if (spec.protocol != TrafficProtocol::Icmp) {
    if (spec.src_port) {
      t.port = *spec.src_port;
    } else if (IpStack* ip = ip_stack_mut(world, dev)) {
      // Taken exactly as a TCP connection takes its local port.
      uint16_t next = static_cast<uint16_t>(ip->tcp.next_port + 1);
      // The sum is cut to sixteen bits, so after 65535 it wraps to 0 and this floor restarts the
      // range at 1025.
      if (next < 1025) next = 1025;
      ip->tcp.next_port = next;
      t.port = next;
    }
  }
  // The job is in the table before the first packet leaves, because traffic_send and the answer
  // matching find it there by key. The key is returned even if that first send already ended the
  // job.
  const JobKey key = world.insert_job(Job{{}, std::move(t), dev, 0, false});
  traffic_send(world, key);
  return key;
}

void traffic_send(World& world, JobKey key) {
  job::Traffic* t = flow_of(world, key);
  if (!t) return;
  // The packet's number, the waiting flag and the send time are set before the send, since an
  // answer can come back while send_ipv4 is still running and would otherwise match no waiting
  // flow.
  t->counter += 1;
  t->waiting = true;
  t->outstanding = t->counter;
  t->sent_at = world.clock;
  const uint32_t counter = t->counter;
  const bool periodic = t->spec.periodic;
  const uint64_t interval = t->spec.interval;
  const Ipv4Addr dst = t->spec.dst;
  const uint8_t ttl = t->spec.ttl;
  std::string text = sent_text(*t);
  L4Payload payload = probe_payload(*t);
  const DeviceKey dev = world.jobs.get(key)->device;
  // Posted ahead of the send, so the log shows Sent before an outcome that arrives during it. If
  // there is no route, a Failed notice with the same number follows.
  world.record_job_result(key, notice::Traffic{counter, traffic::Sent{std::move(text)}});
  uint16_t ident = 0;
  if (IpStack* ip = ip_stack_mut(world, dev)) {
    ip->next_id = static_cast<uint16_t>(ip->next_id + 1);
    ident = ip->next_id;
  }
  // The send may deliver to the device itself and reach back into the job
  // table, so nothing of the job is held across it.
  const bool sent = send_ipv4(world, dev, Ipv4Packet{Ipv4Addr{}, dst, ttl, ident, std::move(payload)});
  if (sent) {
    // A one-off flow answered during the send is already finished and needs no timeout.
    if (flow_of(world, key)) world.schedule_job_step(key, kTrafficAnswerTimeout);
    return;
  }
  job::Traffic* again = flow_of(world, key);
  if (!again) return;
  // No answer can come for a packet that did not leave. With the flag cleared, the next step of a
  // periodic flow sends again instead of reporting a timeout.
  again->waiting = false;
  world.record_job_result(key, notice::Traffic{counter, traffic::Failed{"No route to " + dst.to_text() + "."}});
  if (periodic) {
    world.schedule_job_step(key, interval);
  } else {
    world.finish_job(key);
  }
}

void traffic_record_answer(World& world, JobKey key, TrafficResult result) {
  job::Traffic* t = flow_of(world, key);
  // The first outcome clears `waiting`, so a second answer to the same packet stops here.
  if (!t || !t->waiting) return;
  t->waiting = false;
  const uint32_t outstanding = t->outstanding;
  const bool periodic = t->spec.periodic;
  const uint64_t interval = t->spec.interval;
  const uint64_t elapsed = world.clock - t->sent_at;
  world.record_job_result(key, notice::Traffic{outstanding, traffic::Outcome{std::move(result)}});
  if (!periodic) {
    world.finish_job(key);
    return;
  }
  // The interval runs from send to send, so the time spent waiting is taken off. With an interval
  // of 1000000, an answer after 300000 leaves 700000; a timeout after 2000000 has used it up and
  // the next packet goes out 1 µs later, never with a delay of zero.
  world.schedule_job_step(key, interval > elapsed ? interval - elapsed : 1);
}

void traffic_job_step(World& world, JobKey key) {
  const job::Traffic* t = flow_of(world, key);
  if (!t) return;
  // One kind of step serves both purposes: during a wait it is the timeout, otherwise it is the
  // turn of the next packet.
  if (t->waiting) {
    traffic_record_answer(world, key, traffic::TimedOut{});
  } else {
    traffic_send(world, key);
  }
}

std::optional<JobKey> find_traffic_job(const World& world, DeviceKey dev, const OrigInfo& orig) {
  return find_waiting_flow(world, dev, [&](const job::Traffic& t) {
    if (t.spec.dst != orig.dst) return false;
    // A quote with ports can belong only to a UDP (17) or TCP (6) flow, and both ports must agree
    // in the direction the packet was sent.
    if (orig.ports) {
      const bool same_ports = t.port == orig.ports->first && t.spec.dst_port == orig.ports->second;
      if (orig.protocol == 17) return t.spec.protocol == TrafficProtocol::Udp && same_ports;
      if (orig.protocol == 6) return t.spec.protocol == TrafficProtocol::Tcp && same_ports;
      return false;
    }
    // Without ports, only a quoted echo can match, by its identifier.
    return orig.echo && t.spec.protocol == TrafficProtocol::Icmp && t.id == orig.echo->first;
  });
}

bool traffic_answer_received(World& world, DeviceKey dev, const Ipv4Packet& packet, const IcmpMessage& message) {
  std::optional<JobKey> key;
  TrafficResult result;
  if (const auto* reply = std::get_if<IcmpEchoReply>(&message)) {
    // Only the counter's low sixteen bits travelled as the echo sequence.
    key = find_waiting_flow(world, dev, [&](const job::Traffic& t) {
      // For example, outstanding packet 65537 is matched by a reply with sequence 1.
      return t.spec.protocol == TrafficProtocol::Icmp && t.id == reply->id &&
             static_cast<uint16_t>(t.outstanding) == reply->seq;
    });
    if (key) result = traffic::Answer{packet.ttl, packet.src, rtt_of(world, *key)};
  } else if (const auto* unreach = std::get_if<IcmpDestUnreachable>(&message)) {
    key = find_traffic_job(world, dev, unreach->orig);
    if (key) result = traffic::Unreachable{unreach->code, packet.src, rtt_of(world, *key)};
  } else if (const auto* exceeded = std::get_if<IcmpTimeExceeded>(&message)) {
    key = find_traffic_job(world, dev, exceeded->orig);
    if (key) result = traffic::TimeExceeded{packet.src, rtt_of(world, *key)};
  }
  // Reached both when no waiting flow matches and for the ICMP types not handled above.
  if (!key) return false;
  world.note_in(4, "Answer to a Traffic Generator packet.");
  traffic_record_answer(world, *key, std::move(result));
  return true;
}

bool traffic_tcp_answer_received(World& world, DeviceKey dev, const Ipv4Packet& packet, const TcpSegment& segment) {
  // A segment with RST set counts as a reset even if it also carries SYN and ACK.
  const bool syn_ack = segment.flags.syn && segment.flags.ack && !segment.flags.rst;
  if (!syn_ack && !segment.flags.rst) return false;
  const std::optional<JobKey> key = find_waiting_flow(world, dev, [&](const job::Traffic& t) {
    // The answer travels the other way, so its destination port is the flow's own port and its
    // source port the probed one.
    return t.spec.protocol == TrafficProtocol::Tcp && t.spec.dst == packet.src && t.port == segment.dst_port &&
           t.spec.dst_port == segment.src_port;
  });
  if (!key) return false;
  const uint64_t rtt = rtt_of(world, *key);
  if (syn_ack) {
    world.note_out(4, "SYN+ACK for a Traffic Generator probe: the port is open; reset the half-open connection.");
    // A temporary connection record, never stored: it only gives tcp_send_segment the addresses
    // and numbers for the reset.
    TcpConn half_open;
    half_open.local_ip = packet.dst;
    half_open.local_port = segment.dst_port;
    half_open.remote_ip = packet.src;
    half_open.remote_port = segment.src_port;
    half_open.snd = segment.ack;
    // The peer's SYN takes up one sequence number, so a SYN+ACK with sequence 500 gives 501.
    half_open.rcv = segment.seq + 1;
    tcp_send_segment(world, dev, half_open, tcp_flags::kRst, TcpNone{});
    traffic_record_answer(world, *key, traffic::PortOpen{packet.src, rtt});
    return true;
  }
  world.note_in(4, "Reset for a Traffic Generator probe: the port is closed.");
  traffic_record_answer(world, *key, traffic::PortClosed{packet.src, rtt});
  return true;
}

std::string traffic_answer_text(const TrafficResult& result) {
  return std::visit(
      [](const auto& r) -> std::string {
        using T = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<T, traffic::Answer>) {
          return "Echo reply from " + r.from.to_text() + ": time=" + ms_text(r.rtt) + " TTL=" + std::to_string(r.ttl);
        } else if constexpr (std::is_same_v<T, traffic::PortOpen>) {
          return "SYN+ACK from " + r.from.to_text() + ": port open (time=" + ms_text(r.rtt) + ")";
        } else if constexpr (std::is_same_v<T, traffic::PortClosed>) {
          return "Reset from " + r.from.to_text() + ": port closed (time=" + ms_text(r.rtt) + ")";
        } else if constexpr (std::is_same_v<T, traffic::Unreachable>) {
          return r.from.to_text() + ": destination " + std::string(unreach_text(r.code)) + " (time=" + ms_text(r.rtt) +
                 ")";
        } else if constexpr (std::is_same_v<T, traffic::TimeExceeded>) {
          return r.from.to_text() + ": TTL expired in transit (time=" + ms_text(r.rtt) + ")";
        } else {
          // This branch serves TimedOut, the one alternative left. A new alternative of
          // TrafficResult would also end up here without a compile error, so give it its own
          // branch above.
          return "No reply";
        }
      },
      result);
}

}  // namespace qmx
