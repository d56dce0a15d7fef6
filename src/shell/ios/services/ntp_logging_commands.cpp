/*
 * Stores the NTP and logging settings in the device's configuration and prints the clock, NTP and
 * log state. The configuration commands change only stored values; the show commands combine them
 * with the state that the simulation keeps, such as the NTP client's peers and the device log.
 * Whether the clock is synchronised is asked of ntp_status on each call, so show clock and show
 * ntp status agree.
 */
#include "shell/ios/services/ntp_logging_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "sim/kernel/clock.h"
#include "sim/kernel/world.h"
#include "sim/services/ntp/ntp.h"

namespace qmx {

namespace {

constexpr std::string_view kInvalid = "% Invalid input detected at '^' marker.";
// The trap level that "no logging trap" goes back to; it is the index of "informational" in
// kLevelNames.
constexpr uint8_t kInformational = 6;
constexpr uint8_t kPlainMasterStratum = 8;
// The position of a name is its numeric level, so the order must not change. It also decides which
// name wins for a short abbreviation.
constexpr std::array<std::string_view, 8> kLevelNames{
    "emergencies", "alerts", "critical", "errors", "warnings", "notifications", "informational", "debugging"};

// A saved file may hold any number; one outside the named levels shows as is.
std::string level_name(uint8_t level) {
  return level < kLevelNames.size() ? std::string(kLevelNames[level]) : std::to_string(level);
}

// Takes a number from 0 to 7 or the beginning of a level name, in either case. "warn" gives 4 and
// "007" gives 7, while "8" gives none. The first match wins, so "e" means "emergencies" (0) and
// "errors" needs at least "er".
std::optional<uint8_t> parse_level(std::string word) {
  word = to_lower_ascii(word);
  std::string_view digits = word;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (!digits.empty() &&
      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // Leading zeros are removed and the rest must be one digit, so a number of any length is
    // judged without converting it and cannot overflow.
    const std::size_t first = digits.find_first_not_of('0');
    const std::string_view value = first == std::string_view::npos ? "0" : digits.substr(first);
    if (value.size() != 1 || value[0] > '7') return std::nullopt;
    return static_cast<uint8_t>(value[0] - '0');
  }
  // Every name starts with the empty text, so without this test an empty word would select level
  // 0.
  if (word.empty()) return std::nullopt;
  for (std::size_t i = 0; i < kLevelNames.size(); ++i)
    if (kLevelNames[i].starts_with(word)) return static_cast<uint8_t>(i);
  return std::nullopt;
}

// An address listed once, at the end; "no" takes it out.
void move_to_end(std::vector<Ipv4Addr>& list, Ipv4Addr addr, bool remove) {
  std::erase(list, addr);
  if (!remove) list.push_back(addr);
}

// Text that is already wider than the column is kept whole and pushes the later columns to the
// right.
std::string pad(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string device_clock_text(const World& world, const Device& d) {
  return device_civil_time(world.clock, d.clock.offset_ms).clock_text();
}

}  // namespace

// Without a number the stratum is 8. The "no" form empties the setting, which is different from
// storing any stratum.
std::optional<std::string> cfg_ntp_master(CommandContext& ctx) {
  auto& ntp = ctx.device_mut().ios.ntp;
  if (ctx.no) {
    ntp.master.reset();
  } else {
    const auto nums = ctx.args.num_args();
    ntp.master = nums.empty() ? kPlainMasterStratum : static_cast<uint8_t>(nums[0]);
  }
  return std::nullopt;
}

// Typing a server again does not list it twice but moves it to the end, which also changes its row
// in show ntp associations.
std::optional<std::string> cfg_ntp_server(CommandContext& ctx) {
  move_to_end(ctx.device_mut().ios.ntp.servers, ctx.args.ip_arg(0), ctx.no);
  return std::nullopt;
}

std::optional<std::string> cfg_ntp_update_calendar(CommandContext& ctx) {
  ctx.device_mut().ios.ntp.update_calendar = !ctx.no;
  return std::nullopt;
}

// Only the first word counts. "log" sets or clears the flag, and another kind of timestamp is
// accepted without changing anything.
std::optional<std::string> cfg_service_timestamps(CommandContext& ctx) {
  const std::vector<std::string> words = split_words(ctx.args.line_arg());
  // The bare no form takes every kind of timestamp away, the log's among them.
  if (ctx.no && words.empty()) ctx.device_mut().ios.logging.timestamps = false;
  if (!words.empty() && to_lower_ascii(words[0]) == "log") ctx.device_mut().ios.logging.timestamps = !ctx.no;
  return std::nullopt;
}

std::optional<std::string> cfg_logging_host(CommandContext& ctx) {
  move_to_end(ctx.device_mut().ios.logging.hosts, ctx.args.ip_arg(0), ctx.no);
  return std::nullopt;
}

// The "no" form restores the default level whatever follows it. A level that cannot be read is
// refused before the stored one is touched.
std::optional<std::string> cfg_logging_trap(CommandContext& ctx) {
  LoggingConfig& logging = ctx.device_mut().ios.logging;
  if (ctx.no) {
    logging.trap = kInformational;
    return std::nullopt;
  }
  // The bare row only exists for its "no" form.
  const auto& values = ctx.args.values();
  // The arguments are searched by type, because reading a word that was not typed has to be
  // avoided for the bare row.
  const auto word = std::find_if(values.begin(), values.end(),
                                 [](const Arg& a) { return std::holds_alternative<arg::Word>(a); });
  if (word == values.end()) return std::nullopt;
  const std::optional<uint8_t> level = parse_level(std::get<arg::Word>(*word).text);
  if (!level) return std::string(kInvalid);
  logging.trap = *level;
  return std::nullopt;
}

std::optional<std::string> show_clock(CommandContext& ctx) {
  const Device& d = ctx.device();
  const bool set = ntp_status(ctx.world, ctx.key).synchronised;
  // The leading asterisk marks a time that is not synchronised.
  std::string line = set ? "" : "*";
  line += device_clock_text(ctx.world, d);
  ctx.print(std::move(line));
  return std::nullopt;
}

std::optional<std::string> show_ntp_status(CommandContext& ctx) {
  const Device& d = ctx.device();
  const NtpStatus status = ntp_status(ctx.world, ctx.key);
  if (status.synchronised) {
    ctx.print("Clock is synchronized, stratum " + std::to_string(status.stratum) + ", reference is " +
              status.reference.to_text());
  } else {
    ctx.print("Clock is unsynchronized, stratum 16, no reference clock");
  }
  ctx.print("nominal freq is 250.0000 Hz, actual freq is 250.0000 Hz, precision is 2**24");
  // The remaining lines describe the synchronised state, so an unsynchronised clock ends here.
  if (!status.synchronised) return std::nullopt;
  ctx.print("reference time is (" + device_clock_text(ctx.world, d) + ")");
  ctx.print("clock offset is 0.00 msec, root delay is 0.00 msec");
  // A device that is its own master has no last update from a server to report. For the others the
  // microsecond clock is divided down to whole seconds.
  if (!status.master) {
    const uint64_t ago = (ctx.world.clock - d.ntp_client.synced_at) / 1'000'000;
    ctx.print("last update was " + std::to_string(ago) + " sec ago.");
  }
  return std::nullopt;
}

// Lists each configured server, also one the client has no peer entry for yet. Such a row shows
// stratum 16, reach 0 and ".INIT.", and a peer that has not replied shows ".INIT." and "-" as
// well.
std::optional<std::string> show_ntp_associations(CommandContext& ctx) {
  const Device& d = ctx.device();
  const NtpClientState& client = d.ntp_client;
  const auto row = [](std::string address, std::string ref, std::string st, std::string when,
                      std::string poll, std::string reach, std::string delay, std::string offset,
                      std::string disp) {
    return pad(std::move(address), 16) + pad(std::move(ref), 16) + pad(std::move(st), 5) +
           pad(std::move(when), 9) + pad(std::move(poll), 8) + pad(std::move(reach), 7) +
           pad(std::move(delay), 15) + pad(std::move(offset), 18) + disp;
  };
  ctx.print(row("address", "ref clock", "st", "when", "poll", "reach", "delay", "offset", "disp"));
  for (const Ipv4Addr server : d.ios.ntp.servers) {
    const NtpPeer* peer = client.peer(server);
    const bool replied = peer && peer->replied;
    // The server comparison counts only while the client is synced, so an address left in
    // sync_server cannot earn the asterisk.
    const bool chosen = client.synced && client.sync_server == server;
    char reach[8];
    // Reach is printed in octal, so a value of 255 appears as 377 and a value of 8 as 10.
    std::snprintf(reach, sizeof reach, "%o", peer ? unsigned{peer->reach} : 0u);
    ctx.print(row(std::string(chosen ? "*" : " ") + "~" + server.to_text(),
                  replied ? peer->reference.to_text() : ".INIT.", std::to_string(peer ? peer->stratum : 16),
                  replied ? std::to_string((ctx.world.clock - *peer->replied) / 1'000'000) : "-",
                  replied ? "64" : "16", reach, "0.00", "0.00", replied ? "0.12" : "16000.00"));
  }
  ctx.print(" * sys.peer, # selected, + candidate, - outlyer, x falseticker, ~ configured");
  return std::nullopt;
}

// The console and buffer lines share one count of logged messages. The trap line and each host
// share the separate count of sent ones, so the hosts are not counted individually.
std::optional<std::string> show_logging(CommandContext& ctx) {
  const Device& d = ctx.device();
  const DeviceLog& log = d.logged_state.log;
  const std::string logged = std::to_string(log.count);
  const std::string sent = std::to_string(log.sent);
  ctx.print("Syslog logging: enabled (0 messages dropped, 0 messages rate-limited,");
  ctx.print("                0 flushes, 0 overruns, xml disabled, filtering disabled)");
  ctx.print("");
  ctx.print("    Console logging: level debugging, " + logged + " messages logged, xml disabled,");
  ctx.print("                     filtering disabled");
  ctx.print("    Buffer logging:  level debugging, " + logged + " messages logged, xml disabled,");
  ctx.print("                     filtering disabled");
  ctx.print(std::string("    Timestamp logging messages: ") +
            (d.ios.logging.timestamps ? "enabled" : "disabled"));
  ctx.print("");
  ctx.print("    Trap logging: level " + level_name(d.ios.logging.trap) + ", " + sent +
            " message lines logged");
  for (const Ipv4Addr host : d.ios.logging.hosts) {
    ctx.print("        Logging to " + host.to_text() + "  (udp port 514, audit disabled,");
    ctx.print("              link up),");
    ctx.print("              " + sent + " message lines logged,");
    ctx.print("              xml disabled, sequence number disabled");
  }
  ctx.print("");
  ctx.print("Log Buffer (4096 bytes):");
  ctx.print("");
  // Entries are printed as stored; the timestamp setting affects only the status line above, not
  // the text of older entries.
  for (const LogEntry& e : log.entries) ctx.print(e.text);
  return std::nullopt;
}

}  // namespace qmx
