// ping and tracert of the host prompt.
#include <algorithm>
#include <charconv>
#include <utility>

#include "base/text.h"
#include "shell/host/host_commands.h"
#include "sim/ipv6/host_ipv6.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// The host's echoes wait 1.5 s for an answer.
constexpr uint64_t kHostPingTimeoutUs = 1'500'000;
// The largest uint32_t value, which -t passes on as an ordinary count; "-n 4294967295" therefore
// asks for the same thing.
constexpr uint32_t kForever = 4294967295u;

// Accepts a whole decimal number that fits T, or gives none. std::from_chars takes no plus sign,
// so one is removed first, and it stops at the first non-digit, so the end must be checked too:
// "+5" gives 5, "12x" gives none, and "70000" gives none for uint16_t.
template <typename T>
std::optional<T> parse_unsigned(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Takes microseconds and brings its own sign, since callers put it straight after "time": 999
// gives "<1ms" and 1999 gives "=1ms", the fraction being cut off.
std::string time_text(uint64_t rtt) {
  if (rtt < 1000) return "<1ms";
  std::string out(1, '=');
  out += std::to_string(rtt / 1000);
  out += "ms";
  return out;
}

HostLines usage() { return {"Usage: ping [-n count] [-l size] [-t] target_name", ""}; }

}  // namespace

// Options may stand before or after the target, and a repeated one overrides the earlier. IPv6
// targets start their job here; IPv4 ones go through resolve_host_target, which may put the start
// off until a name is resolved.
void host_ping(HostLines& out, HostSession& s, World& world, const HostWords& words) {
  if (words.empty()) {
    out = usage();
    return;
  }
  uint32_t count = 4;
  uint16_t size = 32;
  bool ipv6 = false;
  std::optional<std::string> target;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string w = to_lower_ascii(words[i]);
    if (w == "-n" || w == "-l") {
      const bool is_count = w == "-n";
      // The default is restored first, so an option standing last without a value leaves 4 echoes
      // or 32 bytes, even after an earlier valid one.
      if (is_count) {
        count = 4;
      } else {
        size = 32;
      }
      if (i + 1 < words.size()) {
        // The next word is used up as the value even when it does not parse: "-n abc" counts as 4
        // and "abc" does not become the target.
        ++i;
        if (is_count) {
          count = parse_unsigned<uint32_t>(words[i]).value_or(4);
        } else {
          size = parse_unsigned<uint16_t>(words[i]).value_or(32);
        }
      }
    } else if (w == "-t") {
      count = kForever;
    } else if (w == "-6") {
      ipv6 = true;
    } else if (w != "-4") {
      // The last word that is no known option wins, in lower case.
      target = w;
    }
  }
  if (!target) {
    out = usage();
    return;
  }
  // A colon cannot occur in an IPv4 literal, so such a target goes to IPv6 without needing -6.
  if (ipv6 || target->find(':') != std::string::npos) {
    HostPing6Start started = host_ping6_target(world, s.device, *target, count);
    const std::optional<Ipv6Addr> addr = Ipv6Addr::parse(*target);
    // Both are needed, as the operation stores the job to poll and the address the statistics will
    // name. Without them the lines from the start are shown, or the could-not-find text if there
    // are none.
    if (!started.job || !addr) {
      out = std::move(started.lines);
      if (out.empty()) out = could_not_find(*target);
      return;
    }
    s.op = hostop::Ping6{{}, *started.job, *addr, 0, 0};
    out = {"", "Pinging " + addr->to_text() + " with 32 bytes of data:", ""};
    return;
  }
  // An address comes back only for a literal. For a name, the count and size travel in after::Ping
  // so that the ping can start with them later.
  if (const auto addr = resolve_host_target(s, world, *target, after::Ping{count, size}, out))
    out = start_host_ping(s, world, *addr, count, size, std::nullopt);
}

// Starts the job, makes it the session's operation and returns the heading. A given name is shown
// as "name [address]"; a literal target has none and shows the address alone.
HostLines start_host_ping(HostSession& s, World& world, Ipv4Addr target, uint32_t count, uint16_t size,
                          std::optional<std::string> name) {
  PingParams params;
  params.timeout = kHostPingTimeoutUs;
  // One second, in the microseconds that the timeout also uses.
  params.interval = 1'000'000;
  params.count = count;
  params.size = size;
  params.ttl = 128;
  const JobKey job = world.start_ping(s.device, target, params);
  s.op = hostop::Ping{{}, job, target, 0, 0};
  const std::string shown = name ? *name + " [" + target.to_text() + "]" : target.to_text();
  return {"", "Pinging " + shown + " with " + std::to_string(size) + " bytes of data:", ""};
}

namespace {

// One pass over a running ping's new echo results, IPv4 and IPv6 alike: each
// prints its line and counts as a reply or a loss; once the job has finished
// the statistics close the ping, otherwise the session waits on.
template <typename Notice, typename Op, typename ReplyLine>
HostLines poll_echoes(HostSession& s, World& world, Op op, ReplyLine reply_line) {
  using Result = decltype(Notice::result);
  const JobNotices notices = world.take_job_notices(op.job);
  HostLines out;
  for (const JobNotice& n : notices.notices) {
    const auto* echo = std::get_if<Notice>(&n);
    if (!echo) continue;
    // Each echo result counts as sent here, so the statistics cover results received, not the
    // count asked for.
    op.sent += 1;
    // The alternatives are told apart by position, which lets one body serve both notice types.
    // Both result variants must therefore keep the order reply, timeout, unreachable; whatever
    // comes after the third is printed as an expired TTL.
    std::visit(
        [&](const auto& r) {
          using T = std::decay_t<decltype(r)>;
          if constexpr (std::is_same_v<T, std::variant_alternative_t<0, Result>>) {
            // The time is kept in microseconds; host_ping_stats rounds only when it prints.
            op.replies.push_back(r.rtt);
            out.push_back(reply_line(r));
          } else if constexpr (std::is_same_v<T, std::variant_alternative_t<1, Result>>) {
            op.lost += 1;
            out.push_back("Request timed out.");
          } else if constexpr (std::is_same_v<T, std::variant_alternative_t<2, Result>>) {
            op.lost += 1;
            out.push_back("Reply from " + r.from.to_text() + ": Destination host unreachable.");
          } else {
            op.lost += 1;
            out.push_back("Reply from " + r.from.to_text() + ": TTL expired in transit.");
          }
        },
        echo->result);
  }
  if (notices.finished) {
    for (std::string& l : host_ping_stats(op.target.to_text(), op.sent, op.replies, op.lost))
      out.push_back(std::move(l));
    return out;
  }
  // The totals live in the operation, so putting it back is what carries them into the next pass.
  s.op = std::move(op);
  return out;
}

}  // namespace

HostLines poll_ping(HostSession& s, World& world, hostop::Ping op) {
  return poll_echoes<notice::PingResult>(s, world, std::move(op), [](const probe::Reply& r) {
    return "Reply from " + r.from.to_text() + ": bytes=" + std::to_string(r.size) + " time" + time_text(r.rtt) +
           " TTL=" + std::to_string(r.ttl);
  });
}

// The size is a fixed 32, matching the heading host_ping prints for IPv6, whatever -l says.
HostLines poll_ping6(HostSession& s, World& world, hostop::Ping6 op) {
  return poll_echoes<notice::Ping6Echo>(s, world, std::move(op), [](const ping6::Reply& r) {
    return "Reply from " + r.from.to_text() + ": bytes=32 time" + time_text(r.rtt);
  });
}

HostLines host_ping_stats(const std::string& target, uint32_t sent, const std::vector<uint64_t>& replies,
                          uint32_t lost) {
  const auto received = static_cast<uint32_t>(replies.size());
  // Echoes sent but not answered count as lost even if `lost` missed them: 4 sent, 3 replies and
  // `lost` 0 show 1 lost, 25%. The comparison keeps the unsigned subtraction from wrapping.
  const uint32_t shown_lost = std::max(lost, sent > received ? sent - received : 0u);
  // The product is taken in 64 bits, as 32 would overflow from 42949673 losses on. With nothing
  // sent the percentage is 0 instead of a division by zero.
  const uint64_t percent = sent == 0 ? 0 : uint64_t{shown_lost} * 100 / sent;
  HostLines out{"", "Ping statistics for " + target + ":",
                "    Packets: Sent = " + std::to_string(sent) + ", Received = " + std::to_string(received) +
                    ", Lost = " + std::to_string(shown_lost) + " (" + std::to_string(percent) + "% loss),"};
  // Without replies there is no minimum to read and the average would divide by zero, so the times
  // are left out.
  if (received > 0) {
    const uint64_t min = *std::min_element(replies.begin(), replies.end());
    const uint64_t max = *std::max_element(replies.begin(), replies.end());
    uint64_t sum = 0;
    for (uint64_t r : replies) sum += r;
    out.push_back("Approximate round trip times in milli-seconds:");
    // Milliseconds are cut, not rounded, and the average is divided down last: 1500, 2500 and 2600
    // us give 1, 2 and 6600 / 3 / 1000 = 2.
    out.push_back("    Minimum = " + std::to_string(min / 1000) + "ms, Maximum = " + std::to_string(max / 1000) +
                  "ms, Average = " + std::to_string(sum / received / 1000) + "ms");
  }
  out.emplace_back();
  return out;
}

// --- tracert ---

void host_tracert(HostLines& out, HostSession& s, World& world, const HostWords& words) {
  // Words starting with a dash are passed over, and the first other word is the target.
  const auto target = std::find_if(words.begin(), words.end(), [](const std::string& w) { return !w.starts_with('-'); });
  if (target == words.end()) {
    out = {"Usage: tracert target_name", ""};
    return;
  }
  if (const auto addr = resolve_host_target(s, world, *target, after::Traceroute{}, out))
    out = start_host_traceroute(s, world, *addr, std::nullopt);
}

HostLines start_host_traceroute(HostSession& s, World& world, Ipv4Addr target, std::optional<std::string> name) {
  // The 3 must match the probe number that closes a row in poll_traceroute, and the 30 the heading
  // below.
  const JobKey job = world.start_traceroute(s.device, target, 3, 30);
  s.op = hostop::Traceroute{"", job, 0, std::nullopt};
  const std::string shown = name ? *name + " [" + target.to_text() + "]" : target.to_text();
  return {"", "Tracing route to " + shown + " over a maximum of 30 hops:", ""};
}

namespace {

// AdminProhibited leaves the switch to use the last return.
std::string_view unreachable_report(UnreachCode code) {
  switch (code) {
    case UnreachCode::Net:
      return "Destination net unreachable.";
    case UnreachCode::Host:
      return "Destination host unreachable.";
    case UnreachCode::Protocol:
      return "Destination protocol unreachable.";
    case UnreachCode::Port:
      return "Destination port unreachable.";
    case UnreachCode::AdminProhibited:
      break;
  }
  return "Communication administratively prohibited.";
}

}  // namespace

// Builds one row per hop from three probe results. They may arrive in different passes, so the
// unfinished row and any unreachable report wait in the operation, and a row is printed only with
// its third probe.
HostLines poll_traceroute(HostSession& s, World& world, hostop::Traceroute op) {
  const JobNotices notices = world.take_job_notices(op.job);
  HostLines out;
  for (const JobNotice& n : notices.notices) {
    const auto* hop = std::get_if<notice::TraceHop>(&n);
    if (!hop) continue;
    // The first probe opens a new row and drops any report left from the hop before.
    if (hop->probe == 1) {
      op.line = pad_left(std::to_string(hop->ttl), 3) + "   ";
      op.hop = hop->ttl;
      op.report.reset();
    }
    // A router that cannot deliver the probe ends the trace there, and its
    // hop says why instead of giving times.
    if (const auto* unreachable = std::get_if<probe::Unreachable>(&hop->result); unreachable && !op.report) {
      // Only the first unreachable result of a hop is kept; later ones do not replace it.
      op.report = pad_left(std::to_string(hop->ttl), 3) + "  " + unreachable->from.to_text() + "  reports: " +
                  std::string(unreachable_report(unreachable->code));
    }
    const bool timed_out = std::holds_alternative<probe::TimedOut>(hop->result);
    // Result types without an rtt member give 0, which lets one visit handle the whole variant.
    const uint64_t rtt = std::visit(
        [](const auto& r) -> uint64_t {
          if constexpr (requires { r.rtt; }) {
            return r.rtt;
          } else {
            return 0;
          }
        },
        hop->result);
    // Each probe fills 10 columns: 2500 us becomes "2 ms" and six spaces, and a timeout a single
    // star padded alike.
    op.line += pad_right(timed_out ? std::string("*") : std::to_string(rtt / 1000) + " ms", 10);
    if (hop->probe == 3 && op.report) {
      out.push_back(std::move(*op.report));
      // Moving the text out leaves the optional still holding a string, so it must be reset, or
      // the next check would find a report. The collected times are dropped, as the report takes
      // their place.
      op.report.reset();
      op.line.clear();
    } else if (hop->probe == 3) {
      if (timed_out) {
        op.line += "Request timed out.";
      } else {
        // The address ending the row is the one that answered the third probe.
        op.line += std::visit(
            [](const auto& r) -> std::string {
              if constexpr (requires { r.from; }) {
                return r.from.to_text();
              } else {
                return "";
              }
            },
            hop->result);
      }
      out.push_back(std::move(op.line));
      // A moved-from string has no guaranteed content, so it is emptied before reuse.
      op.line.clear();
    }
  }
  if (notices.finished) {
    out.insert(out.end(), {"", "Trace complete.", ""});
    return out;
  }
  s.op = std::move(op);
  return out;
}

}  // namespace qmx
