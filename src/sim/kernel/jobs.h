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
#include "pdu/tcp.h"
#include "sim/kernel/keys.h"
#include "sim/services/applications/app_job.h"
#include "sim/services/applications/traffic_records.h"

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

namespace ping6 {
struct Reply {
  uint16_t size = 0;
  uint64_t rtt = 0;
  Ipv6Addr from;
  friend bool operator==(const Reply&, const Reply&) = default;
};
struct TimedOut {
  friend bool operator==(const TimedOut&, const TimedOut&) = default;
};
struct Unreachable {
  Ipv6Addr from;
  friend bool operator==(const Unreachable&, const Unreachable&) = default;
};
struct TimeExceeded {
  Ipv6Addr from;
  friend bool operator==(const TimeExceeded&, const TimeExceeded&) = default;
};
}  // namespace ping6
// The outcome of one IPv6 echo.
using Ping6Result = std::variant<ping6::Reply, ping6::TimedOut, ping6::Unreachable, ping6::TimeExceeded>;

namespace notice {
struct PingResult {
  uint16_t seq = 0;
  ProbeResult result;
  friend bool operator==(const PingResult&, const PingResult&) = default;
};
struct Ping6Echo {
  uint16_t seq = 0;
  Ping6Result result;
  friend bool operator==(const Ping6Echo&, const Ping6Echo&) = default;
};
struct TraceHop {
  uint8_t ttl = 0;
  uint8_t probe = 0;  // counted from 1
  ProbeResult result;
  friend bool operator==(const TraceHop&, const TraceHop&) = default;
};
// A terminal or FTP connection's handshake completed.
struct Connected {
  Ipv4Addr address;
  uint16_t port = 0;
  friend bool operator==(const Connected&, const Connected&) = default;
};
struct HttpResponse {
  uint16_t status = 0;
  std::string body;
  std::optional<std::string> set_cookie;
  friend bool operator==(const HttpResponse&, const HttpResponse&) = default;
};
// The remote side echoed a terminal line.
struct TermOutput {
  friend bool operator==(const TermOutput&, const TermOutput&) = default;
};
struct AaaResult {
  TacacsStatus status = TacacsStatus::Pass;
  friend bool operator==(const AaaResult&, const AaaResult&) = default;
};
struct FtpReply {
  qmx::FtpReply reply;
  friend bool operator==(const FtpReply&, const FtpReply&) = default;
};
struct SmtpReply {
  uint16_t code = 0;
  std::string text;
  friend bool operator==(const SmtpReply&, const SmtpReply&) = default;
};
// A POP3 fetch's answer; `count` mails were already put in the inbox.
struct Pop3Result {
  std::string text;
  bool ok = false;
  std::size_t count = 0;
  friend bool operator==(const Pop3Result&, const Pop3Result&) = default;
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
    std::variant<notice::PingResult, notice::Ping6Echo, notice::TraceHop, notice::Line, notice::DnsAnswer,
                 notice::Connected, notice::HttpResponse, notice::TermOutput, notice::AaaResult,
                 notice::TftpResult, notice::FtpReply, notice::SmtpReply, notice::Pop3Result, notice::Error,
                 notice::Traffic, notice::Done>;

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
// The IPv6 ping: one echo at a time, the next after the answer (and the
// pause) or the time-out.
struct Ping6 {
  // A request is outstanding: `outstanding` is its sequence number.
  bool waiting = false;
  uint16_t outstanding = 0;
  uint64_t sent_at = 0;
  Ipv6Addr dst;
  uint32_t count = 0;
  uint32_t sent = 0;
  uint16_t size = 0;
  uint16_t id = 0;
  // Incremented before each request, wrapping.
  uint16_t seq = 0;
  uint64_t timeout = 0;
  uint64_t pause = 0;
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
// An application exchange: what it does (`app`) and, for the exchanges over
// TCP, the connection it holds. The TCP applications come first; the UDP
// jobs (DHCP, DNS, RADIUS, TFTP) append their own alternatives after `Send`,
// each carrying its own state, and leave the TCP members alone.
struct App {
  struct Http {
    std::string host;
    std::string path;
    std::optional<std::string> form;  // present for a POST
    std::optional<std::string> cookie;
    friend bool operator==(const Http&, const Http&) = default;
  };
  // The registration data comes from the device's IoT part when connected.
  struct Iot {
    friend bool operator==(const Iot&, const Iot&) = default;
  };
  struct Terminal {
    std::optional<std::string> user;  // set for SSH
    friend bool operator==(const Terminal&, const Terminal&) = default;
  };
  struct Tacacs {
    std::string user;
    std::string password;
    std::string key;
    friend bool operator==(const Tacacs&, const Tacacs&) = default;
  };
  struct Ftp {
    friend bool operator==(const Ftp&, const Ftp&) = default;
  };
  // One queued request, sent once connected (SMTP and POP3).
  struct Send {
    TcpPayload payload;
    friend bool operator==(const Send&, const Send&) = default;
  };
  using Kind =
      std::variant<Http, Iot, Terminal, Tacacs, Ftp, Send, DhcpJob, DnsJob, TftpJob, RadiusJob, DhcpProbeJob>;
  // How many alternatives of `Kind`, from the first, run over TCP.
  static constexpr std::size_t kTcpKinds = 6;

  Kind app;
  // The connection (TCP applications only).
  Ipv4Addr remote_ip;
  uint16_t local_port = 0;  // ephemeral, chosen at connect
  uint16_t remote_port = 0;
  bool connected = false;  // the SYN+ACK has arrived
  bool awaiting = false;   // a request is out and its answer outstanding
  uint8_t syn_tries = 0;   // SYNs sent again after a connect time-out

  bool is_tcp() const { return app.index() < kTcpKinds; }
  // The UDP jobs carry only their own state.
  static App of(Kind kind) {
    App a;
    a.app = std::move(kind);
    return a;
  }
  friend bool operator==(const App&, const App&) = default;
};
// A traffic-generator flow: at most one packet outstanding, a 2 s wait for
// its answer, then (periodic flows) the next packet.
struct Traffic {
  TrafficSpec spec;
  bool waiting = false;
  uint32_t outstanding = 0;  // the counter value of the packet awaited
  uint64_t sent_at = 0;
  uint32_t counter = 0;  // packets sent so far; the first is 1
  uint16_t id = 0;       // ICMP identifier of the flow
  uint16_t port = 0;     // source port in use, 0 for ICMP
  friend bool operator==(const Traffic&, const Traffic&) = default;
};
}  // namespace job

// The application jobs by the names their users know them by: AppJob::Http, ...
using AppJob = job::App;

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
