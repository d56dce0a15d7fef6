#include "shell/ios/remote_session.h"

#include "shell/ios/command_context.h"
#include "shell/ios/motd_banner.h"
#include "shell/ios/pending_services.h"
#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/services/tcp/tcp.h"
#include "sim/services/login/vty_lines.h"

namespace qmx {

// --- pending::Remote: a deep copy of the session it holds ---

namespace pending {
Remote::Remote() = default;
Remote::Remote(std::unique_ptr<RemoteSession> s) : session(std::move(s)) {}
Remote::Remote(const Remote& other)
    : session(other.session ? std::make_unique<RemoteSession>(*other.session) : nullptr) {}
Remote& Remote::operator=(const Remote& other) {
  if (this != &other) session = other.session ? std::make_unique<RemoteSession>(*other.session) : nullptr;
  return *this;
}
Remote::Remote(Remote&&) noexcept = default;
Remote& Remote::operator=(Remote&&) noexcept = default;
Remote::~Remote() = default;
bool Remote::operator==(const Remote& other) const {
  if (!session || !other.session) return !session && !other.session;
  return *session == *other.session;
}
}  // namespace pending

RemoteSession* IosSession::open_remote() {
  if (!pending) return nullptr;
  auto* remote = std::get_if<pending::Remote>(&*pending);
  return remote ? remote->session.get() : nullptr;
}

const RemoteSession* IosSession::open_remote() const {
  if (!pending) return nullptr;
  const auto* remote = std::get_if<pending::Remote>(&*pending);
  return remote ? remote->session.get() : nullptr;
}

// --- Opening ---

namespace {

std::string closed_by_foreign_host(Ipv4Addr address) {
  return "[Connection to " + address.to_text() + " closed by foreign host]";
}

std::string connection_error_line(std::string_view reason) {
  if (reason == kTcpRefused) return "% Connection refused by remote host";
  if (reason == kTcpUnreachable) return "% Destination unreachable; gateway or host down";
  return "% Connection timed out; remote host not responding";
}

RemoteOpening failed(std::vector<std::string> lines, std::string last, bool established = false) {
  RemoteOpening out;
  out.outcome = RemoteOpening::Outcome::Failed;
  out.lines = std::move(lines);
  out.lines.push_back(std::move(last));
  out.lines.emplace_back();
  out.established = established;
  return out;
}

// The privilege a logged-in user lands with: a local user's own level when
// the name is one, else the line's.
bool lands_privileged(const Device& d, const std::optional<std::string>& user) {
  if (user) {
    for (const User& u : d.ios.users) {
      if (u.name == *user) return u.privilege == 15;
    }
  }
  return d.ios.vty.privilege == 15;
}

}  // namespace

RemoteSession::RemoteSession(DeviceKey remote, JobKey connection, Ipv4Addr address)
    : session(remote, AccessKind::Vty), job(connection), remote_device(remote), remote_address(address) {}

RemoteOpening open_remote_session(World& world, JobKey job) {
  const std::optional<std::string> user = terminal_user(world, job);
  const std::optional<std::pair<DeviceKey, TcpConn>> peer = tcp_peer_connection(world, job);
  const JobNotices notices = world.take_job_notices(job);
  for (const JobNotice& notice : notices.notices) {
    if (const auto* error = std::get_if<notice::Error>(&notice)) {
      return failed({}, connection_error_line(error->text));
    }
    const auto* connected = std::get_if<notice::Connected>(&notice);
    if (!connected) continue;
    if (!peer || !world.devices.contains(peer->first)) {
      if (world.jobs.contains(job)) tcp_close(world, job);
      return failed({}, "% Connection refused by remote host", true);
    }
    // Every line busy: the far device takes the connection and closes it.
    const std::optional<uint8_t> line = take_vty_line(world, peer->first, job, peer->second.remote_ip);
    if (!line) {
      tcp_close(world, job);
      return failed({}, closed_by_foreign_host(connected->address), true);
    }
    RemoteSession remote(peer->first, job, connected->address);
    remote.session.vty_line = *line;
    remote.session.life = world.device(peer->first).epoch;
    remote.session.source = std::make_pair(peer->second.remote_ip, peer->second.local_port);
    RemoteOpening out;
    out.established = true;
    if (connected->port == 22) {
      remote.session.login_state = login::LoggedIn{};
      remote.session.mode = mode::UserExec{};
      remote.state = RemoteState::PasswordPrompt;
      remote.ssh_user = user.value_or("");
    } else {
      out.lines.emplace_back();
      for (std::string& l : remote.session.begin_login(world)) out.lines.push_back(std::move(l));
      if (std::holds_alternative<login::Closed>(remote.session.login_state)) {
        tcp_close(world, job);
        return failed(std::move(out.lines), closed_by_foreign_host(connected->address), true);
      }
    }
    out.outcome = RemoteOpening::Outcome::Opened;
    out.session = std::move(remote);
    return out;
  }
  if (notices.finished) return failed({}, connection_error_line(kTcpTimedOut));
  return {};
}

// The connection's per-frame step while the console waits for it. Telnet
// said "Trying ..." when it started; "Open" follows only once the far end
// answered, so a dead target never reads as open.
std::optional<PendingOp> finish_remote_connect(CommandContext& ctx, JobKey job) {
  const bool telnet = !terminal_user(ctx.world, job).has_value();
  RemoteOpening opening = open_remote_session(ctx.world, job);
  if (opening.outcome == RemoteOpening::Outcome::Pending) return pending::Connect{job};
  if (telnet && opening.established) ctx.print("\x01Open");
  for (std::string& l : opening.lines) ctx.print(std::move(l));
  if (opening.outcome == RemoteOpening::Outcome::Failed || !opening.session) return std::nullopt;
  opening.session->session.pager.paging = ctx.session.pager.paging;
  return pending::Remote{std::make_unique<RemoteSession>(std::move(*opening.session))};
}

// --- Lines and polling ---

void RemoteSession::close_connection(World& world) {
  if (world.jobs.contains(job)) tcp_close(world, job);
  closed = true;
}

std::vector<std::string> RemoteSession::closing_lines() const { return {"", closed_by_foreign_host(remote_address)}; }

RemoteSession::Result RemoteSession::execute(World& world, std::string_view line) {
  if (closed) return {{}, true};
  if (session.device_restarted(world)) {
    close_connection(world);
    if (world.jobs.contains(job)) world.take_job_notices(job);
    return {closing_lines(), true};
  }
  if (line_in_flight) return {};
  // The far end needs only the line's length from the wire; a password
  // travels masked so no trace record ever holds it.
  std::string wire = is_secret_input() ? std::string(line.size(), '*') : std::string(line);
  if (terminal_send_input(world, job, std::move(wire))) {
    line_in_flight = std::string(line);
    return {};
  }
  closed = true;
  return {closing_lines(), true};
}

std::vector<std::string> RemoteSession::run_arrived_line(World& world, std::string line) {
  switch (state) {
    case RemoteState::AwaitAaa:
      return {};
    case RemoteState::PasswordPrompt:
      return check_ssh_password(world, line);
    case RemoteState::Connected:
      break;
  }
  // A further login opened from the far device takes the line on.
  if (session.open_remote()) return session.execute(world, line);
  return session.pager.paginate(session.execute_line(world, line));
}

std::vector<std::string> RemoteSession::check_ssh_password(World& world, const std::string& password) {
  login_name = ssh_user;
  session.user_name = ssh_user;
  const Device& d = world.device(remote_device);
  if (d.ios.aaa.new_model) {
    AaaLoginCheck check = start_aaa_login(world, remote_device, true, ssh_user, password);
    const AaaOutcome outcome = poll_aaa_login(check, world, remote_device);
    if (outcome == AaaOutcome::Waiting) {
      state = RemoteState::AwaitAaa;
      aaa_check = std::move(check);
      return {};
    }
    return check_password(world, outcome == AaaOutcome::Accepted);
  }
  bool accepted = false;
  if (d.ios.vty.login == LoginMode::Local) {
    for (const User& u : d.ios.users) {
      if (u.name != ssh_user) continue;
      accepted = u.is_secret ? verify_password(u.password, password) : u.password == password;
      break;
    }
  }
  return check_password(world, accepted);
}

std::vector<std::string> RemoteSession::check_password(World& world, bool accepted) {
  state = RemoteState::Connected;
  aaa_check.reset();
  const std::optional<Ipv4Addr> client =
      session.source ? std::optional<Ipv4Addr>(session.source->first) : std::nullopt;
  const uint16_t port = session.source ? session.source->second : 22;
  const std::string name = login_name.value_or("");
  if (!accepted) {
    login_failed(world, remote_device, name, client, port);
    tcp_close(world, job);
    closed = true;
    return {"% Authentication failed."};
  }
  login_succeeded(world, remote_device, name, client, port);
  session.note_line_user(world);
  const Device& d = world.device(remote_device);
  if (lands_privileged(d, login_name)) {
    session.mode = mode::PrivilegedExec{};
  } else {
    session.mode = mode::UserExec{};
  }
  std::vector<std::string> out = motd_banner_lines(d);
  out.emplace_back();
  return out;
}

RemoteSession::Result RemoteSession::poll(World& world) {
  if (closed) return {{}, true};
  Result out;
  const auto add = [&](std::vector<std::string> lines) {
    for (std::string& l : lines) out.lines.push_back(std::move(l));
  };
  const bool device_there = world.devices.contains(remote_device);
  // A far device that restarted has forgotten the connection: the login
  // ends as when the device closes the line itself.
  if (device_there && session.device_restarted(world)) {
    (void)session.start_over(world);
    state = RemoteState::Connected;
    aaa_check.reset();
  }
  if (device_there && state == RemoteState::AwaitAaa) {
    if (!aaa_check) {
      add(check_password(world, false));
    } else if (const AaaOutcome outcome = poll_aaa_login(*aaa_check, world, remote_device);
               outcome != AaaOutcome::Waiting) {
      add(check_password(world, outcome == AaaOutcome::Accepted));
    }
  }
  if (device_there && state == RemoteState::Connected && !closed) {
    add(session.finish_aaa_login(world));
    add(session.step_operation(world));
  }
  const JobNotices notices = world.take_job_notices(job);
  for (const JobNotice& notice : notices.notices) {
    if (std::holds_alternative<notice::TermOutput>(notice)) {
      if (!line_in_flight) continue;
      std::string line = std::move(*line_in_flight);
      line_in_flight.reset();
      if (!closed && device_there) add(run_arrived_line(world, std::move(line)));
    } else if (std::holds_alternative<notice::Error>(notice)) {
      closed = true;
    }
  }
  if (!closed && (!device_there || std::holds_alternative<login::Closed>(session.login_state)))
    close_connection(world);
  if (closed || notices.finished) {
    closed = true;
    // The job may have finished on this step's close: let it go.
    if (world.jobs.contains(job)) world.take_job_notices(job);
    add(closing_lines());
    out.closed = true;
  }
  return out;
}

// --- Queries the owner forwards ---

std::string RemoteSession::prompt(const World& world) const {
  if (closed || line_in_flight) return "";
  switch (state) {
    case RemoteState::PasswordPrompt:
      return "Password: ";
    case RemoteState::AwaitAaa:
      return "";
    case RemoteState::Connected:
      break;
  }
  if (!world.devices.contains(remote_device)) return "";
  return session.prompt(world);
}

bool RemoteSession::is_secret_input() const {
  if (state == RemoteState::PasswordPrompt) return true;
  return session.is_secret_input();
}

bool RemoteSession::is_busy() const {
  if (line_in_flight || state == RemoteState::AwaitAaa) return true;
  return session.is_busy();
}

bool RemoteSession::has_more() const { return session.has_more(); }

std::vector<std::string> RemoteSession::more(World& world, uint8_t key) { return session.more(world, key); }

std::optional<DeviceKey> RemoteSession::log_context() const {
  if (state != RemoteState::Connected) return std::nullopt;
  return session.log_context();
}

bool RemoteSession::is_at_prompt() const {
  return !closed && !line_in_flight && state == RemoteState::Connected && session.is_at_prompt();
}

std::vector<std::string> RemoteSession::help(const World& world, std::string_view line) {
  if (!is_at_prompt() || !world.devices.contains(remote_device)) return {};
  return session.help(world, line);
}

std::optional<Completion> RemoteSession::complete(const World& world, std::string_view line, std::size_t cursor) {
  if (!is_at_prompt() || !world.devices.contains(remote_device)) return std::nullopt;
  return session.complete(world, line, cursor);
}

std::string RemoteSession::log_line(const World& world, std::string_view line) const {
  return session.log_line(world, line);
}

std::vector<std::string> RemoteSession::interrupt(World& world) {
  if (closed || state != RemoteState::Connected || !world.devices.contains(remote_device)) return {};
  return session.interrupt(world);
}

bool RemoteSession::operator==(const RemoteSession& other) const {
  return job == other.job && remote_device == other.remote_device && remote_address == other.remote_address &&
         state == other.state && line_in_flight == other.line_in_flight && login_name == other.login_name &&
         closed == other.closed && session.login_state == other.session.login_state &&
         session.pending == other.session.pending;
}

}  // namespace qmx
