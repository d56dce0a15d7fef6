/*
 * Handles each line typed at an end device's prompt. An open remote login gets the line first,
 * then an open FTP client, and only with neither open does dispatch match the first word to a
 * command. A command that needs simulated time parks one HostOp in `op`; poll later takes it out,
 * and the function for its type may park it again. A name that needs DNS is parked the same way
 * with the action to follow, which starts once the answer arrives.
 */
#include "shell/host/host_session.h"

#include <utility>

#include "base/text.h"
#include "base/utf8.h"
#include "shell/host/host_commands.h"
#include "shell/ios/remote_session.h"
#include "sim/ipv6/host_ipv6.h"
#include "sim/kernel/world.h"
#include "sim/services/dns/dns.h"

namespace qmx {

namespace {

// The range 0x2000 to 0x200A stops just before U+200B, so a zero width space stays part of a word.
bool is_unicode_space(char32_t c) {
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return true;
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

// Words at any run of white space, Unicode's included.
std::vector<std::string> line_words(std::string_view line) {
  std::vector<std::string> out;
  std::string word;
  while (!line.empty()) {
    const Decoded d = decode_or_replace(line);
    // At least one byte is consumed per round; a zero length would leave the line unchanged and
    // the loop endless.
    const std::size_t len = d.len == 0 ? 1 : d.len;
    if (is_unicode_space(d.cp)) {
      if (!word.empty()) out.push_back(std::move(word));
      // A moved-from string has unspecified content, so it is cleared before it collects the next
      // word.
      word.clear();
    } else {
      // The bytes are copied from the line, not re-encoded from the decoded character, so
      // malformed input reaches the command as typed.
      word.append(line.substr(0, len));
    }
    line.remove_prefix(len);
  }
  // The last word has no white space after it to trigger the push in the loop.
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

void append(HostLines& out, HostLines more) {
  for (std::string& l : more) out.push_back(std::move(l));
}

}  // namespace

HostLines could_not_find(std::string_view name) {
  return {"Ping request could not find host " + std::string(name) + ". Please check the name and try again.", ""};
}

std::vector<std::string> host_help_lines() {
  return {"Available commands:",
          "  arp -a | -d             Show or clear the ARP cache",
          "  dir                     List the files on this computer",
          "  ftp <target>            Copy files to and from an FTP server",
          "  ipconfig [/all|/release|/renew]",
          "  ipv6config              Show IPv6 addresses",
          "  netstat                 Show TCP connections",
          "  nslookup <name>         Resolve a name with DNS",
          "  ping [-n count] [-l size] [-t] <target>",
          "  ssh -l <user> <target>  Secure shell to a device",
          "  telnet <target>         Remote terminal to a device",
          "  tracert <target>        Trace the route to a host",
          ""};
}

HostSession::HostSession(DeviceKey dev) : device(dev) {}
// Defined here because the header only forward-declares RemoteSession, and destroying the
// unique_ptr needs the complete type.
HostSession::~HostSession() = default;

std::vector<std::string> HostSession::start(World&) {
  return {"Command line for simulated end devices. Type 'help' for commands.", ""};
}

std::string HostSession::prompt(const World& world) const {
  if (ftp) return ftp_client_prompt(*ftp);
  if (!remote) return "C:\\>";
  return remote->prompt(world);
}

std::vector<std::string> HostSession::execute(World& world, std::string_view line) {
  if (remote) {
    RemoteSession::Result r = remote->execute(world, line);
    if (r.closed) remote.reset();
    // The result is a local value, so its lines survive the reset of the session that produced
    // them. The explicit move avoids a copy, since a member of a local is not moved implicitly.
    return std::move(r.lines);
  }
  if (ftp) {
    FtpStep step = host_ftp_client(*ftp, world, line);
    if (step.closed) ftp.reset();
    return std::move(step.lines);
  }
  // A line typed while an operation is running is dropped without output, which keeps a second
  // command from replacing `op`.
  if (op) return {};
  return dispatch(world, line);
}

std::vector<std::string> HostSession::dispatch(World& world, std::string_view line) {
  std::vector<std::string> words = line_words(line);
  if (words.empty()) return {};
  const Device* host = world.devices.get(device);
  // The device is looked up by key for each line, because it may have been removed or powered off
  // since the last one; the line then prints nothing.
  if (!host || !host->powered) return {};
  // Only the command word is lowercased. In "SSH -l Admin R1" the command becomes "ssh", while
  // "Admin" and "R1" keep their case.
  const std::string cmd = to_lower_ascii(words.front());
  words.erase(words.begin());
  HostLines out;
  if (cmd == "help" || cmd == "?") return host_help_lines();
  if (cmd == "cls" || cmd == "clear") return {"\x0c"};
  if (cmd == "exit" || cmd == "quit") return {};
  if (cmd == "ping") {
    host_ping(out, *this, world, words);
  } else if (cmd == "tracert" || cmd == "traceroute") {
    host_tracert(out, *this, world, words);
  } else if (cmd == "ipconfig") {
    host_ipconfig(out, *this, world, words);
  } else if (cmd == "arp") {
    host_arp(out, world, device, words);
  } else if (cmd == "nslookup") {
    host_nslookup(out, *this, world, words);
  } else if (cmd == "dir") {
    host_dir(out, world, device);
  } else if (cmd == "netstat") {
    host_netstat(out, world, device);
  } else if (cmd == "telnet") {
    host_telnet(out, *this, world, words);
  } else if (cmd == "ssh") {
    host_ssh(out, *this, world, words);
  } else if (cmd == "ftp") {
    host_ftp(out, *this, world, words);
  } else if (cmd == "ipv6config") {
    // Like dir and netstat, this command is not given the words, so arguments typed after it have
    // no effect.
    out = host_ipv6config(world, device);
  } else {
    return {"Invalid Command.", ""};
  }
  return out;
}

std::vector<std::string> HostSession::poll(World& world) {
  if (remote) {
    RemoteSession::Result r = remote->poll(world);
    if (r.closed) remote.reset();
    return std::move(r.lines);
  }
  if (ftp) {
    FtpStep step = ftp_client_poll(*ftp, world);
    if (step.closed) ftp.reset();
    return std::move(step.lines);
  }
  // Reached only with no remote login and no FTP client open; while either is open, a parked
  // operation is not polled.
  return poll_pending(world);
}

std::vector<std::string> HostSession::poll_pending(World& world) {
  if (!op) return {};
  HostOp taken = std::move(*op);
  // The slot is emptied before the operation runs, because poll_host_resolution and its like may
  // store a new or continued operation in it. A reset after the visit would erase that.
  op.reset();
  return std::visit(
      [&](auto& o) -> HostLines {
        using T = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<T, hostop::Ping6>) {
          return poll_ping6(*this, world, std::move(o));
        } else if constexpr (std::is_same_v<T, hostop::Ping>) {
          return poll_ping(*this, world, std::move(o));
        } else if constexpr (std::is_same_v<T, hostop::Traceroute>) {
          return poll_traceroute(*this, world, std::move(o));
        } else if constexpr (std::is_same_v<T, hostop::Resolving>) {
          return poll_host_resolution(*this, world, std::move(o));
        } else if constexpr (std::is_same_v<T, hostop::DhcpRenew>) {
          return poll_dhcp_renew(*this, world, std::move(o));
        } else {
          // Connect is the one type left for this branch. A type added to HostOp with a `job` key
          // would also land here without a compile error, so it needs its own test above.
          return host_connect_poll(*this, world, o.job);
        }
      },
      taken);
}

bool HostSession::is_busy() const {
  if (op) return true;
  if (remote) return remote->is_busy();
  return ftp && ftp->is_busy();
}

std::vector<std::string> HostSession::interrupt(World& world) {
  if (ftp) {
    FtpClient client = std::move(*ftp);
    // The client is moved out first, so FTP is closed for this session whatever the interrupt call
    // prints.
    ftp.reset();
    return ftp_client_interrupt(client, world);
  }
  if (!op) return {};
  HostOp taken = std::move(*op);
  op.reset();
  HostLines out;
  // An interrupted IPv4 ping still reports the counts gathered so far, ahead of the "^C" line.
  if (const auto* ping = std::get_if<hostop::Ping>(&taken))
    out = host_ping_stats(ping->target.to_text(), ping->sent, ping->replies, ping->lost);
  // This compiles only while every HostOp type has a member named `job`.
  const JobKey job = std::visit([](const auto& o) { return o.job; }, taken);
  // Removing an application job closes its connection first; the job's
  // queued events find its key stale.
  world.remove_job(job);
  out.push_back("^C");
  return out;
}

bool HostSession::is_secret_input() const {
  if (remote) return remote->is_secret_input();
  return ftp && ftp->is_secret_input();
}

std::optional<DeviceKey> HostSession::log_context() const {
  if (!remote) return std::nullopt;
  return remote->log_context();
}

void HostSession::set_paging(bool on) {
  // The setting is stored even with no remote login open; an open one is updated at once.
  paging = on;
  if (remote) remote->session.pager.paging = on;
}

bool HostSession::has_more() const { return remote && remote->has_more(); }

std::vector<std::string> HostSession::more(World& world, uint8_t key) {
  if (!remote) return {};
  return remote->more(world, key);
}

// --- Name resolution ---

std::optional<Ipv4Addr> resolve_host_target(HostSession& s, World& world, std::string_view text, AfterResolve then,
                                            HostLines& out) {
  // A returned address means the caller can go on now. An empty result means either that a lookup
  // is parked in `op`, with nothing written to `out`, or that no lookup could start and `out`
  // holds the error.
  if (auto addr = Ipv4Addr::parse(text)) return addr;
  if (const std::optional<JobKey> job = start_dns_lookup(world, s.device, text)) {
    // `then` travels with the operation, so poll_host_resolution knows which command to resume and
    // with which options.
    s.op = hostop::Resolving{std::string(text), *job, std::move(then)};
    return std::nullopt;
  }
  append(out, could_not_find(text));
  return std::nullopt;
}

HostLines poll_host_resolution(HostSession& s, World& world, hostop::Resolving op) {
  const JobNotices notices = world.take_job_notices(op.job);
  std::optional<notice::DnsAnswer> answer;
  for (const JobNotice& n : notices.notices)
    if (const auto* a = std::get_if<notice::DnsAnswer>(&n)) answer = *a;
  if (!notices.finished) {
    // poll_pending has already emptied the slot, so an unfinished lookup must be put back or it
    // would never be polled again.
    s.op = std::move(op);
    return {};
  }
  // Handled before the failure test below, because nslookup reports a failed lookup itself:
  // without an answer it gets no server, no address and false.
  if (std::holds_alternative<after::Nslookup>(op.then)) {
    return nslookup_answer(world, s.device, op.name, answer ? std::optional<Ipv4Addr>(answer->server) : std::nullopt,
                           answer ? answer->address : std::nullopt, answer && answer->answered);
  }
  // Covers both a lookup that ended without an answer and an answer that carries no address.
  if (!answer || !answer->address) return could_not_find(op.name);
  const Ipv4Addr addr = *answer->address;
  HostLines out;
  std::visit(
      [&](const auto& then) {
        using T = std::decay_t<decltype(then)>;
        // Nslookup matches no branch here, as it has returned above.
        if constexpr (std::is_same_v<T, after::Ping>) {
          out = start_host_ping(s, world, addr, then.count, then.size, op.name);
        } else if constexpr (std::is_same_v<T, after::Traceroute>) {
          out = start_host_traceroute(s, world, addr, op.name);
        } else if constexpr (std::is_same_v<T, after::Telnet>) {
          out = host_connect_start(s, world, addr, std::nullopt);
        } else if constexpr (std::is_same_v<T, after::Ssh>) {
          // Telnet and SSH share one start function; the user name is present only for SSH.
          out = host_connect_start(s, world, addr, then.user);
        } else if constexpr (std::is_same_v<T, after::Ftp>) {
          s.ftp = ftp_client_open(world, s.device, addr, out);
        }
      },
      op.then);
  return out;
}

}  // namespace qmx
