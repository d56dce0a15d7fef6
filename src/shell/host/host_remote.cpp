// telnet and ssh from the host prompt into another device.
#include <utility>

#include "shell/host/host_commands.h"
#include "shell/ios/remote_session.h"
#include "sim/kernel/world.h"
#include "sim/services/tcp/tcp.h"

namespace qmx {

namespace {

// Opens telnet, SSH and FTP connections from the host prompt to another device. A literal address
// is connected at once, while a name leaves the session resolving with a record of what to start
// afterwards. Telnet and SSH share one path: host_connect_start starts the connection job, and
// host_connect_poll checks it until it fails or hands over a remote session. A user name on the
// job is what marks it as SSH. FTP has no such job here and puts its client straight into the
// session.
constexpr uint16_t kTelnetPort = 23;
constexpr uint16_t kSshPort = 22;

}  // namespace

void host_telnet(HostLines& out, HostSession& s, World& world, const HostWords& words) {
  if (words.empty()) {
    out = {"Usage: telnet target", ""};
    return;
  }
  if (const auto addr = resolve_host_target(s, world, words[0], after::Telnet{}, out))
    out = host_connect_start(s, world, *addr, std::nullopt);
}

void host_ssh(HostLines& out, HostSession& s, World& world, const HostWords& words) {
  std::optional<std::string> user;
  std::optional<std::string> target;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "-l") {
      if (i + 1 < words.size()) {
        // The word after -l is used up here, so it cannot be taken for the target.
        user = words[++i];
      } else {
        user.reset();
      }
      continue;
    }
    target = words[i];
  }
  if (!user || !target) {
    out = {"Usage: SSH -l username target", ""};
    return;
  }
  // The user goes along in after::Ssh so that it is still known once a name has been resolved.
  if (const auto addr = resolve_host_target(s, world, *target, after::Ssh{*user}, out))
    out = host_connect_start(s, world, *addr, user);
}

// Without an IP stack no job is started and s.op stays as it was.
HostLines host_connect_start(HostSession& s, World& world, Ipv4Addr address, std::optional<std::string> user) {
  if (!world.device(s.device).l3) return {"% Destination unreachable; gateway or host down", ""};
  // The port must be chosen before the next line moves `user` away.
  const uint16_t port = user ? kSshPort : kTelnetPort;
  const JobKey job = start_terminal_connection(world, s.device, address, port, std::move(user));
  s.op = hostop::Connect{job};
  // "Open" follows only once the far end has answered, so a dead target
  // never reads as open.
  return {"Trying " + address.to_text() + " ..."};
}

HostLines host_connect_poll(HostSession& s, World& world, JobKey job) {
  const bool telnet = !terminal_user(world, job).has_value();
  RemoteOpening opening = open_remote_session(world, job);
  if (opening.outcome == RemoteOpening::Outcome::Pending) {
    // Still waiting: the operation is set again so that the next pass asks once more.
    s.op = hostop::Connect{job};
    return {};
  }
  HostLines out;
  // The byte \x01 is part of the line. A hex escape takes in all hex digits that follow, so it
  // ends here only because "O" is not one.
  if (telnet && opening.established) out.push_back("\x01Open");
  for (std::string& l : opening.lines) out.push_back(std::move(l));
  if (opening.outcome == RemoteOpening::Outcome::Failed || !opening.session) return out;
  // The remote session takes over the host's paging setting before it is moved into the session,
  // which then owns it.
  opening.session->session.pager.paging = s.paging;
  s.remote = std::make_unique<RemoteSession>(std::move(*opening.session));
  return out;
}

void host_ftp(HostLines& out, HostSession& s, World& world, const HostWords& words) {
  if (words.empty()) {
    out = {"Usage: ftp target", ""};
    return;
  }
  if (const auto addr = resolve_host_target(s, world, words[0], after::Ftp{}, out)) {
    // The stack is checked before the client is opened, so a host without one gets the error and
    // s.ftp stays untouched.
    if (!world.device(s.device).l3) {
      out = {"%Error opening ftp://" + addr->to_text() + "/ (Timed out)", ""};
      return;
    }
    s.ftp = ftp_client_open(world, s.device, *addr, out);
  }
}

}  // namespace qmx
