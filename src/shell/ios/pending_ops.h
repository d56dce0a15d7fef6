// How the console turns what a ping or traceroute job reports into the lines
// the emulated software prints while it waits; IosSession::step_pending
// drives these once per poll.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/kernel/jobs.h"

namespace qmx {

// The mark of one echo: "!" reply, "." time-out, "U" unreachable, "&" time
// exceeded.
char ping_mark(const ProbeResult& result);
// The same marks for an IPv6 echo.
char ping6_mark(const Ping6Result& result);

// The closing line of a ping. Every division truncates, so the times are
// whole milliseconds: 1500, 2500 and 999 microseconds read "0/1/2 ms".
std::string ping_statistics(uint32_t replies, uint32_t reported, const std::vector<uint64_t>& rtts);

// The start of a traceroute hop line: the hop right-aligned in three columns
// and a blank ("  1 ").
std::string traceroute_hop_prefix(uint8_t hop);

}  // namespace qmx
