// The DNS server's answers from its records and the lookup job of a client:
// a query, one repeat after 2 s, and an answer notice at the latest 4 s after
// the first query.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pdu/addr.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// The queries of one lookup, each waited for 2 s: the first and its repeat.
inline constexpr int kDnsTries = 2;

// Starts a lookup of `name` at the device's DNS server and sends the first
// query; none (and nothing sent) without an IP stack or a DNS server.
std::optional<JobKey> start_dns_lookup(World& world, DeviceKey dev, std::string_view name);

// Sends (or sends again) a lookup job's query and schedules its next step.
void dns_send_query(World& world, JobKey job);

// The step of a lookup job: the one repeat, then the end without address.
void dns_job_step(World& world, JobKey job);

// The record that answers `name` (ASCII letters compared without case), the
// first entered winning.
std::optional<Ipv4Addr> dns_resolve(const World& world, DeviceKey dev, std::string_view name);

}  // namespace qmx
