// What a traffic-generator flow is asked to send and what it reports back:
// the flow's settings, the outcome of one packet and the notice the
// flow posts for each packet sent, answered or not sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "pdu/addr.h"
#include "pdu/icmp.h"

namespace qmx {

enum class TrafficProtocol : uint8_t { Icmp, Tcp, Udp };

struct TrafficSpec {
  bool periodic = false;
  uint64_t interval = 1'000'000;  // µs between packets of a periodic flow
  std::optional<uint16_t> src_port;  // none: the device's next ephemeral port
  Ipv4Addr dst;
  uint32_t seq = 0;  // sequence number of the TCP SYN
  uint16_t dst_port = 0;
  uint16_t size = 32;  // payload bytes of ICMP and UDP packets
  TrafficProtocol protocol = TrafficProtocol::Icmp;
  uint8_t ttl = 128;
  friend bool operator==(const TrafficSpec&, const TrafficSpec&) = default;
};

namespace traffic {
struct Answer {
  uint8_t ttl = 0;
  Ipv4Addr from;
  uint64_t rtt = 0;
  friend bool operator==(const Answer&, const Answer&) = default;
};
struct PortOpen {
  Ipv4Addr from;
  uint64_t rtt = 0;
  friend bool operator==(const PortOpen&, const PortOpen&) = default;
};
struct PortClosed {
  Ipv4Addr from;
  uint64_t rtt = 0;
  friend bool operator==(const PortClosed&, const PortClosed&) = default;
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
struct TimedOut {
  friend bool operator==(const TimedOut&, const TimedOut&) = default;
};
}  // namespace traffic

// The outcome of one packet of a flow.
using TrafficResult = std::variant<traffic::Answer, traffic::PortOpen, traffic::PortClosed, traffic::Unreachable,
                                   traffic::TimeExceeded, traffic::TimedOut>;

namespace traffic {
// A packet left; `text` describes it.
struct Sent {
  std::string text;
  friend bool operator==(const Sent&, const Sent&) = default;
};
// The outstanding packet was answered or timed out.
struct Outcome {
  TrafficResult result;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};
// A packet could not leave; `text` says why.
struct Failed {
  std::string text;
  friend bool operator==(const Failed&, const Failed&) = default;
};
}  // namespace traffic

namespace notice {
// One entry of a flow's log, numbered by the packet it is about.
struct Traffic {
  uint32_t seq = 0;
  std::variant<traffic::Sent, traffic::Outcome, traffic::Failed> what;
  friend bool operator==(const Traffic&, const Traffic&) = default;
};
}  // namespace notice

}  // namespace qmx
