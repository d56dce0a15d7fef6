#include "shell/ios/pending_ops.h"

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/text.h"
#include "base/u128.h"
#include "shell/ios/command_context.h"
#include "shell/ios/pending_services.h"
#include "shell/ios/remote_session.h"
#include "sim/kernel/world.h"

namespace qmx {

char ping_mark(const ProbeResult& result) {
  switch (result.index()) {
    case 0:
      return '!';
    case 1:
      return '.';
    case 2:
      return 'U';
    default:
      return '&';
  }
}

char ping6_mark(const Ping6Result& result) {
  // The IPv6 results stand in the same order as the IPv4 ones.
  static constexpr char kMarks[] = {'!', '.', 'U', '&'};
  return kMarks[result.index()];
}

std::string ping_statistics(uint32_t replies, uint32_t reported, const std::vector<uint64_t>& rtts) {
  // Worked out in 64 bits: a long ping's replies times 100 would not fit in 32.
  const uint64_t rate = reported == 0 ? 0 : uint64_t{replies} * 100 / reported;
  std::string line = "Success rate is " + std::to_string(rate) + " percent (" + std::to_string(replies) +
                     "/" + std::to_string(reported) + ")";
  if (rtts.empty()) return line;
  const auto [min, max] = std::minmax_element(rtts.begin(), rtts.end());
  // The sum of many large times can pass 64 bits; their mean cannot.
  U128 sum;
  for (const uint64_t t : rtts) sum = sum + t;
  const uint64_t avg = (sum / U128{rtts.size()}).low() / 1000;
  line += ", round-trip min/avg/max = " + std::to_string(*min / 1000) + "/" + std::to_string(avg) + "/" +
          std::to_string(*max / 1000) + " ms";
  return line;
}

std::string traceroute_hop_prefix(uint8_t hop) { return pad_left(std::to_string(hop), 3) + " "; }

namespace {

// The marks of one ping share a terminal line: every mark after the first
// continues the line of the one before.
std::optional<PendingOp> step_ping(CommandContext& ctx, pending::Ping ping) {
  JobNotices results = ctx.world.take_job_notices(ping.job);
  for (const JobNotice& entry : results.notices) {
    char mark = 0;
    if (const auto* echo = std::get_if<notice::PingResult>(&entry)) {
      if (const auto* reply = std::get_if<probe::Reply>(&echo->result)) {
        ping.replies += 1;
        ping.rtts.push_back(reply->rtt);
      }
      mark = ping_mark(echo->result);
    } else if (const auto* echo6 = std::get_if<notice::Ping6Echo>(&entry)) {
      if (const auto* reply = std::get_if<ping6::Reply>(&echo6->result)) {
        ping.replies += 1;
        ping.rtts.push_back(reply->rtt);
      }
      mark = ping6_mark(echo6->result);
    } else {
      continue;
    }
    ctx.print(ping.reported == 0 ? std::string(1, mark) : std::string{'\x01', mark});
    ping.reported += 1;
  }
  // A job that is gone (cancelled, or its device switched off or removed)
  // ends the ping like a finished one, with what was reported so far.
  if (!results.finished) return ping;
  ctx.print(ping_statistics(ping.replies, ping.reported, ping.rtts));
  return std::nullopt;
}

struct Answer {
  Ipv4Addr from;
  uint64_t rtt = 0;
};

std::optional<Answer> probe_answer(const ProbeResult& result) {
  return std::visit(
      [](const auto& r) -> std::optional<Answer> {
        if constexpr (requires { r.from; }) {
          return Answer{r.from, r.rtt};
        } else {
          return std::nullopt;
        }
      },
      result);
}

// What a router's traceroute marks a probe with that met a destination
// unreachable: why the router that answered could not deliver it.
std::string_view unreachable_mark(UnreachCode code) {
  switch (code) {
    case UnreachCode::Net:
      return "!N";
    case UnreachCode::Host:
      return "!H";
    case UnreachCode::Protocol:
    case UnreachCode::Port:
      return "!P";
    case UnreachCode::AdminProhibited:
      break;
  }
  return "!A";
}

// A hop's line is printed once its third probe is in; the address stands
// once, after the first probe that was answered.
std::optional<PendingOp> step_traceroute(CommandContext& ctx, pending::Traceroute trace) {
  JobNotices results = ctx.world.take_job_notices(trace.job);
  for (const JobNotice& entry : results.notices) {
    const auto* hop = std::get_if<notice::TraceHop>(&entry);
    if (!hop) continue;
    if (hop->probe == 1) {
      trace.line = traceroute_hop_prefix(hop->ttl);
      trace.hop = hop->ttl;
    }
    if (const auto answer = probe_answer(hop->result)) {
      if (trace.line.find('.') == std::string::npos) trace.line += answer->from.to_text() + " ";
      if (const auto* unreachable = std::get_if<probe::Unreachable>(&hop->result)) {
        trace.line += std::string(unreachable_mark(unreachable->code)) + "  ";
      } else {
        trace.line += std::to_string(answer->rtt / 1000) + " msec ";
      }
    } else {
      trace.line += " * ";
    }
    if (hop->probe == 3) ctx.print(trace.line);
  }
  if (results.finished) return std::nullopt;
  return trace;
}

}  // namespace

std::optional<PendingOp> IosSession::step_pending(CommandContext& ctx, PendingOp op) {
  return std::visit(
      [&](auto&& p) -> std::optional<PendingOp> {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<P, pending::Ping>) {
          return step_ping(ctx, std::move(p));
        } else if constexpr (std::is_same_v<P, pending::Traceroute>) {
          return step_traceroute(ctx, std::move(p));
        } else if constexpr (std::is_same_v<P, pending::Connect>) {
          return finish_remote_connect(ctx, p.job);
        } else if constexpr (std::is_same_v<P, pending::Copy>) {
          auto copy = finish_tftp_copy(ctx, std::move(p));
          if (!copy) return std::nullopt;
          return PendingOp{std::move(*copy)};
        } else {
          if (!p.session) return std::nullopt;
          RemoteSession::Result result = p.session->poll(ctx.world);
          for (std::string& l : result.lines) ctx.print(std::move(l));
          if (result.closed) return std::nullopt;
          return PendingOp{std::move(p)};
        }
      },
      std::move(op));
}

}  // namespace qmx
