// Jobs: activities that run over simulated time inside the world for an owner
// outside it (a terminal's ping or traceroute, an application exchange, the
// traffic generator). The owner keeps only the key and collects the notices
// the job posts to its inbox.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pdu/addr.h"
#include "pdu/icmp.h"
#include "sim/kernel/keys.h"
#include "sim/services/app_job.h"

namespace qmx {

namespace probe {
struct Reply {
  uint8_t ttl = 0;
  uint16_t size = 0;
  Ipv4Addr from;
  uint64_t rtt = 0;
  friend bool operator==(const Reply&, const Reply&) = default;
};
struct TimedOut {
  friend bool operator==(const TimedOut&, const TimedOut&) = default;
};
struct Unreachable {
  UnreachCode code = UnreachCode::Net;
  Ipv4Addr from;
  uint64_t rtt = 0;
  friend bool operator==(const Unreachable&, const Unreachable&) = default;
};
struct TimeExceeded {
  Ipv4Addr from;
  uint64_t rtt = 0;
  friend bool operator==(const TimeExceeded&, const TimeExceeded&) = default;
};
}  // namespace probe

// The outcome of one echo or probe.
using ProbeResult = std::variant<probe::Reply, probe::TimedOut, probe::Unreachable, probe::TimeExceeded>;

namespace notice {
struct PingResult {
  uint16_t seq = 0;
  ProbeResult result;
  friend bool operator==(const PingResult&, const PingResult&) = default;
};
struct TraceHop {
  uint8_t ttl = 0;
  uint8_t probe = 0;  // counted from 1
  ProbeResult result;
  friend bool operator==(const TraceHop&, const TraceHop&) = default;
};
// PLACEHOLDER: the notices of the IPv6 ping, the application exchanges and
// the traffic generator; each owner replaces its entry with its own record
// when it lands, keeping the position.
template <std::size_t Index>
struct Reserved {
  friend bool operator==(const Reserved&, const Reserved&) = default;
};
struct Error {
  std::string text;
  friend bool operator==(const Error&, const Error&) = default;
};
struct Done {
  friend bool operator==(const Done&, const Done&) = default;
};
}  // namespace notice

using JobNotice =
    std::variant<notice::PingResult, notice::Reserved<1>, notice::TraceHop, notice::Line, notice::DnsAnswer,
                 notice::Reserved<5>, notice::Reserved<6>, notice::Reserved<7>, notice::Reserved<8>,
                 notice::TftpResult, notice::Reserved<10>, notice::Reserved<11>, notice::Reserved<12>,
                 notice::Error, notice::Reserved<14>, notice::Done>;

// What the owner of a ping chooses.
struct PingParams {
  uint64_t timeout = 2'000'000;
  uint64_t interval = 1'000'000;
  uint32_t count = 4;
  uint16_t size = 32;
  uint8_t ttl = 128;
  std::optional<Ipv4Addr> source;
  friend bool operator==(const PingParams&, const PingParams&) = default;
};

namespace job {
struct Ping {
  bool waiting = false;
  uint16_t outstanding = 0;
  uint64_t sent_at = 0;
  std::vector<uint64_t> rtts;
  uint64_t timeout = 0;
  uint64_t interval = 0;
  uint32_t count = 0;
  uint16_t size = 0;
  uint8_t ttl = 0;
  std::optional<Ipv4Addr> source;
  Ipv4Addr dst;
  uint32_t sent = 0;
  uint32_t received = 0;
  uint16_t id = 0;
  uint16_t last_seq = 0;
  friend bool operator==(const Ping&, const Ping&) = default;
};
// PLACEHOLDER: the IPv6 ping's state, owned by the IPv6 stack.
struct Ping6 {
  bool waiting = false;
  uint16_t outstanding = 0;
  friend bool operator==(const Ping6&, const Ping6&) = default;
};
struct Traceroute {
  bool waiting = false;
  uint16_t outstanding = 0;
  uint64_t sent_at = 0;
  uint64_t timeout = 1'000'000;
  Ipv4Addr dst;
  uint16_t id = 0;
  uint16_t hop_seq = 0;
  bool reached = false;
  uint8_t ttl = 1;
  uint8_t probe = 0;
  uint8_t probes = 3;
  uint8_t max_ttl = 30;
  friend bool operator==(const Traceroute&, const Traceroute&) = default;
};
// PLACEHOLDER: an application exchange's state, owned by the services and TCP.
struct App {
  std::variant<std::monostate, DhcpJob, DnsJob, TftpJob> app;
  friend bool operator==(const App&, const App&) = default;
};
// PLACEHOLDER: the traffic generator's state.
struct Traffic {
  friend bool operator==(const Traffic&, const Traffic&) = default;
};
}  // namespace job

using JobKind = std::variant<job::Ping, job::Ping6, job::Traceroute, job::App, job::Traffic>;
inline constexpr std::array<std::string_view, 5> kJobKindNames{"Ping", "Ping6", "Traceroute", "App", "Traffic"};
constexpr const auto& variant_names(const JobKind&) { return kJobKindNames; }

struct Job {
  std::vector<JobNotice> inbox;
  JobKind kind;
  DeviceKey device;
  // Raised for every scheduled step and on finishing; a step carrying an
  // older value is void.
  uint32_t epoch = 0;
  bool finished = false;
  friend bool operator==(const Job&, const Job&) = default;
};

// What an owner collects each frame.
struct JobNotices {
  std::vector<JobNotice> notices;
  bool finished = false;
  friend bool operator==(const JobNotices&, const JobNotices&) = default;
};

}  // namespace qmx
