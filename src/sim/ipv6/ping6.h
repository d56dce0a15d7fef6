// The IPv6 ping job's side that local delivery reaches: an echo reply or an
// ICMPv6 error quoting one of the job's echoes.
#pragma once

#include <cstdint>

#include "sim/kernel/jobs.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// Finds the device's first unfinished IPv6 ping with echo id `id` waiting
// for `seq` and hands it the result (a Reply's round trip is filled in
// here); an answer that matches no job is ignored.
void ping6_answer_received(World& world, DeviceKey dev, uint16_t id, uint16_t seq, Ping6Result result);
void ping6_reply_received(World& world, JobKey job, uint16_t seq, Ping6Result result);

}  // namespace qmx
