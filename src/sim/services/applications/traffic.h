// The traffic generator's flows inside the world: a Traffic job sends ICMP
// echoes, TCP SYNs or UDP datagrams from a computer, once or periodically,
// and matches each answer (echo reply, SYN+ACK, reset, ICMP error) to the
// packet it answers. The hooks traffic_job_step, traffic_answer_received and
// traffic_tcp_answer_received (sim/hooks.h) are its entry points from the
// scheduler, ICMP delivery and TCP.
#pragma once

#include <optional>
#include <string>

#include "pdu/ipv4.h"
#include "sim/kernel/keys.h"
#include "sim/services/applications/traffic_records.h"

namespace qmx {

struct World;

// Answers are waited for this long (µs).
inline constexpr uint64_t kTrafficAnswerTimeout = 2'000'000;

// Starts a flow from the device and sends its first packet at once.
JobKey start_traffic(World& world, DeviceKey dev, const TrafficSpec& spec);
// Sends the flow's next packet.
void traffic_send(World& world, JobKey job);
// Records the outcome of the outstanding packet; a late answer is ignored.
void traffic_record_answer(World& world, JobKey job, TrafficResult result);
// The live flow of the device a quoted packet (of an ICMP error) belongs to.
std::optional<JobKey> find_traffic_job(const World& world, DeviceKey dev, const OrigInfo& orig);

// "Echo reply from 10.0.0.1: time=3ms TTL=128", "No reply", ...
std::string traffic_answer_text(const TrafficResult& result);

}  // namespace qmx
