/*
 * Turns the form's text fields into a checked traffic description and runs it as a job in the
 * world. Sending builds the description first, then replaces any running job and polls once; later
 * polls turn the job's notices into log lines until it finishes. `job` holds a value only while a
 * flow is being followed, and stop, release and poll do nothing without it.
 */
#include "gui/desktop/traffic_generator.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "base/text.h"
#include "sim/kernel/world.h"
#include "sim/services/applications/traffic.h"

namespace qmx {

namespace {

using P = TrafficProtocol;

// The form stores an index into this table, and entry 0 is also the fallback for an index out of
// range. An entry without a port either has no use for one (PING) or needs the user to type it
// (the custom ones).
constexpr std::array<TrafficApplication, kTrafficApplications> kApplications{{
    {"PING", P::Icmp, std::nullopt},
    {"DNS", P::Udp, 53},
    {"FTP", P::Tcp, 21},
    {"HTTP", P::Tcp, 80},
    {"HTTPS", P::Tcp, 443},
    {"NTP", P::Udp, 123},
    {"POP3", P::Tcp, 110},
    {"SMTP", P::Tcp, 25},
    {"SNMP", P::Udp, 161},
    {"SSH", P::Tcp, 22},
    {"SYSLOG", P::Udp, 514},
    {"TELNET", P::Tcp, 23},
    {"TFTP", P::Udp, 69},
    {"Custom TCP", P::Tcp, std::nullopt},
    {"Custom UDP", P::Udp, std::nullopt},
}};

// A decimal number (an optional leading "+") up to `max`.
std::optional<uint64_t> parse_decimal(std::string_view text, uint64_t max) {
  // from_chars does not accept a leading "+". Only one is removed, so "++5" still fails.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing characters such as "80x", which from_chars alone would read as
  // 80.
  if (ec != std::errc{} || end != text.data() + text.size() || value > max) return std::nullopt;
  return value;
}

// Seconds as a plain decimal: digits, at most one point, nothing else.
std::optional<double> parse_seconds(std::string_view text) {
  if (text.empty() || text.size() > 32) return std::nullopt;
  bool point = false;
  bool digit = false;
  // from_chars would also take "1e3", "inf" or a minus sign, so the characters are checked first.
  // ".5" and "5." pass; a lone "." fails the digit test below.
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

const std::array<TrafficApplication, kTrafficApplications>& traffic_applications() { return kApplications; }

std::string_view transport_text(TrafficProtocol transport) {
  switch (transport) {
    case P::Icmp:
      return "ICMP echo request";
    case P::Tcp:
      return "TCP connection request (SYN)";
    case P::Udp:
      break;
  }
  return "UDP datagram";
}

std::variant<std::optional<uint16_t>, std::string> parse_port_field(std::string_view text, std::string_view name) {
  const std::string t = trim(text);
  // An empty field is a success holding no port, distinct from the error string, so the caller can
  // choose its own default.
  if (t.empty()) return std::optional<uint16_t>{};
  const std::optional<uint64_t> port = parse_decimal(t, 65535);
  if (!port || *port == 0) return std::string(name) + " must be 1\u201365535";
  return std::optional<uint16_t>(static_cast<uint16_t>(*port));
}

void TrafficGenerator::choose_application(std::size_t index) {
  // Picking the current application again keeps a destination port the user has typed.
  if (index >= kApplications.size() || index == application) return;
  application = index;
  const auto port = kApplications[index].port;
  destination_port = port ? std::to_string(*port) : std::string();
}

// Checks the fields in a fixed order and returns at the first fault, so one message is shown at a
// time.
std::variant<TrafficSpec, std::string> TrafficGenerator::build_spec() const {
  const TrafficApplication& app = kApplications[application < kApplications.size() ? application : 0];
  TrafficSpec spec;
  spec.protocol = app.transport;
  const auto dst = Ipv4Addr::parse(trim(destination));
  if (!dst) return std::string("Invalid destination IP address");
  spec.dst = *dst;
  // ICMP has no ports, so text left in the port fields is not even parsed.
  if (app.transport != P::Icmp) {
    auto dport = parse_port_field(destination_port, "Destination port");
    if (auto* e = std::get_if<std::string>(&dport)) return std::move(*e);
    std::optional<uint16_t> port = std::get<std::optional<uint16_t>>(dport);
    // The typed port wins, then the preset's: an empty field gives 80 for HTTP, but Custom TCP has
    // none and ends in the message below.
    if (!port) port = app.port;
    if (!port) return std::string("Type a destination port");
    spec.dst_port = *port;
    auto sport = parse_port_field(source_port, "Source port");
    if (auto* e = std::get_if<std::string>(&sport)) return std::move(*e);
    spec.src_port = std::get<std::optional<uint16_t>>(sport);
  }
  const auto ttl_value = parse_decimal(trim(ttl), 255);
  if (!ttl_value || *ttl_value == 0) return std::string("TTL must be 1\u2013255");
  spec.ttl = static_cast<uint8_t>(*ttl_value);
  const auto seq = parse_decimal(trim(sequence), 4294967295u);
  if (!seq) return std::string("Invalid sequence number");
  spec.seq = static_cast<uint32_t>(*seq);
  const auto bytes = parse_decimal(trim(size), 65000);
  if (!bytes) return std::string("Size must be 0\u201365000");
  spec.size = static_cast<uint16_t>(*bytes);
  spec.periodic = periodic;
  if (periodic) {
    const auto secs = parse_seconds(trim(interval));
    // Checked before the conversion, which keeps the product small enough for the integer: "1.5"
    // becomes 1500000.
    if (!secs || *secs < 0.1 || *secs > 3600.0) return std::string("Interval must be 0.1\u20133600 seconds");
    spec.interval = static_cast<uint64_t>(*secs * 1'000'000.0);
  }
  return spec;
}

void TrafficGenerator::send(World& world, DeviceKey dev) {
  auto built = build_spec();
  if (auto* e = std::get_if<std::string>(&built)) {
    // Returning here leaves a flow that is already running untouched.
    error = std::move(*e);
    return;
  }
  if (!world.devices.contains(dev)) return;
  error.reset();
  // The old job leaves the world before its key is overwritten; otherwise nothing here could stop
  // it.
  release(world);
  job = start_traffic(world, dev, std::get<TrafficSpec>(built));
  // Results already waiting reach the log without waiting for the next frame.
  poll(world);
}

void TrafficGenerator::stop(World& world) {
  if (!job) return;
  release(world);
  log.push_back("Stopped.");
  // Drops the oldest lines: with 503 entries the first 3 go and the newest 500 stay.
  if (log.size() > kTrafficLogLimit) log.erase(log.begin(), log.end() - static_cast<std::ptrdiff_t>(kTrafficLogLimit));
}

void TrafficGenerator::release(World& world) {
  if (!job) return;
  const JobKey key = *job;
  job.reset();
  // The world may no longer hold the job, so the key is looked up before removal.
  if (world.jobs.contains(key)) world.remove_job(key);
}

void TrafficGenerator::poll(World& world) {
  if (!job) return;
  const JobNotices notices = world.take_job_notices(*job);
  for (const JobNotice& n : notices.notices) {
    const auto* t = std::get_if<notice::Traffic>(&n);
    if (!t) continue;
    const std::string number = std::to_string(t->seq) + ": ";
    if (const auto* sent = std::get_if<traffic::Sent>(&t->what)) {
      log.push_back(number + "sent " + sent->text);
    } else if (const auto* outcome = std::get_if<traffic::Outcome>(&t->what)) {
      log.push_back(number + traffic_answer_text(outcome->result));
    } else if (const auto* failed = std::get_if<traffic::Failed>(&t->what)) {
      log.push_back(number + "not sent: " + failed->text);
    }
  }
  if (log.size() > kTrafficLogLimit) log.erase(log.begin(), log.end() - static_cast<std::ptrdiff_t>(kTrafficLogLimit));
  // Done last, so notices that arrive together with the finish are still logged.
  if (notices.finished) job.reset();
}

}  // namespace qmx
