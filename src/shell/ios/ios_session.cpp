/*
 * Runs one line of an IOS-style device: it shows the prompt, takes typed lines, and moves a
 * running operation forward at each poll. While `pending` holds an open remote login, input,
 * prompt and state queries go to that far session; any other pending operation makes typed lines
 * do nothing until polling ends it or an interrupt drops it. The `life` and `log_cursor` values
 * set by start tell whether the device has restarted and which log messages are new. A restart
 * sends the line through start_over before anything else is done with it.
 */
#include "shell/ios/ios_session.h"

#include "shell/ios/command_context.h"
#include "shell/ios/log_mask.h"
#include "shell/ios/remote_session.h"
#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/services/login/vty_lines.h"

namespace qmx {

IosSession::IosSession(DeviceKey dev, AccessKind kind) : access(kind), device(dev) {
  // A replay has nobody to log in, so it begins logged in and in global configuration.
  if (kind == AccessKind::Replay) {
    login_state = login::LoggedIn{};
    mode = mode::GlobalConfig{};
    replaying = true;
  } else {
    login_state = login::AwaitReturn{};
    mode = mode::UserExec{};
  }
}

std::string IosSession::display_name(const World& world) const {
  const Device& d = world.device(device);
  const bool ios_named = d.kind == DeviceKind::Switch || d.kind == DeviceKind::L3Switch ||
                         d.kind == DeviceKind::Router || d.kind == DeviceKind::Firewall;
  if (ios_named && !d.ios.hostname.empty()) return d.ios.hostname;
  return d.name;
}

const LineConfig& IosSession::line_config(const World& world) const {
  const Device& d = world.device(device);
  return access == AccessKind::Vty ? d.ios.vty : d.ios.console;
}

std::string IosSession::line_origin(ClientAddress shown) const {
  const bool vty = access == AccessKind::Vty;
  std::string out = vty ? "vty" + std::to_string(vty_line) : "console";
  if (!user_name.empty()) out = user_name + " on " + out;
  if (vty && source && (!user_name.empty() || shown == ClientAddress::Always))
    out += " (" + source->first.to_text() + ")";
  return out;
}

void IosSession::note_line_user(World& world) const {
  if (access == AccessKind::Vty) {
    name_vty_user(world, device, vty_line, user_name);
  } else if (access != AccessKind::Replay) {
    name_console_user(world, device, user_name);
  }
}

std::vector<std::string> IosSession::start(World& world) {
  if (!world.devices.contains(device)) return {};
  // State changes are logged before the cursor is taken, so they count as already seen and are not
  // printed as news later.
  log_state_changes(world, device);
  log_cursor = console_message_count(world, device);
  life = world.device(device).epoch;
  if (access == AccessKind::CliTab || access == AccessKind::ConsoleCable)
    return {"", "Press RETURN to get started!", ""};
  return {};
}

std::string IosSession::prompt(const World& world) const {
  // Tested before the remote session, so a restart of the near device hides the far prompt too.
  if (device_restarted(world)) return "";
  if (const RemoteSession* remote = open_remote()) return remote->prompt(world);
  if (pending && std::holds_alternative<pending::Remote>(*pending)) return "";
  return std::visit(
      [&](const auto& s) -> std::string {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, login::Username>) {
          return "Username: ";
        } else if constexpr (std::is_same_v<S, login::Password> || std::is_same_v<S, login::EnablePassword>) {
          return "Password: ";
        } else if constexpr (std::is_same_v<S, login::LoggedIn>) {
          if (!world.devices.contains(device)) return "";
          return display_name(world) + std::string(cli_mode_suffix(mode));
        } else if constexpr (std::is_same_v<S, login::Question>) {
          if (!world.devices.contains(device)) return "";
          return exec_question_prompt(world, device, s.question);
        } else {
          // Waiting for RETURN, waiting for AAA, entering a banner and a closed line all show no
          // prompt.
          return "";
        }
      },
      login_state);
}

std::vector<std::string> IosSession::execute(World& world, std::string_view line) {
  // A line typed at a device that is still booting is lost.
  if (device_restarted(world)) return start_over(world);
  if (RemoteSession* remote = open_remote()) {
    RemoteSession::Result result = remote->execute(world, line);
    // The remote pointer leads into `pending` and must not be used after this reset; the result is
    // a separate value and survives it.
    if (result.closed) pending.reset();
    return std::move(result.lines);
  }
  if (pending) return {};
  if (!world.devices.contains(device)) return {};
  std::vector<std::string> out = execute_line(world, line);
  // The line ran with the whole world at hand, so the device is looked up again before its log is
  // read.
  if (world.devices.contains(device)) {
    std::vector<std::string> messages = console_messages(world);
    out.insert(out.end(), std::make_move_iterator(messages.begin()), std::make_move_iterator(messages.end()));
  }
  return pager.paginate(std::move(out));
}

std::vector<std::string> IosSession::poll(World& world) {
  if (!world.devices.contains(device)) return {};
  // Starting over comes first because it drops the old AAA check and pending operation, which the
  // two steps below would otherwise carry on.
  std::vector<std::string> out = device_restarted(world) ? start_over(world) : std::vector<std::string>{};
  std::vector<std::string> login = finish_aaa_login(world);
  out.insert(out.end(), std::make_move_iterator(login.begin()), std::make_move_iterator(login.end()));
  std::vector<std::string> stepped = step_operation(world);
  out.insert(out.end(), std::make_move_iterator(stepped.begin()), std::make_move_iterator(stepped.end()));
  std::vector<std::string> messages = console_messages(world);
  out.insert(out.end(), std::make_move_iterator(messages.begin()), std::make_move_iterator(messages.end()));
  return out;
}

std::vector<std::string> IosSession::step_operation(World& world) {
  if (!pending || !world.devices.contains(device)) return {};
  // Moving the operation out leaves the optional engaged, hence the reset. What step_pending
  // returns is put back, and none ends the operation.
  PendingOp op = std::move(*pending);
  pending.reset();
  CommandContext ctx{{}, world, device, *this, false, {}};
  pending = step_pending(ctx, std::move(op));
  return std::move(ctx.lines);
}

bool IosSession::is_busy() const {
  if (const RemoteSession* remote = open_remote()) return remote->is_busy();
  // Waiting for AAA counts as busy even though nothing is in `pending`.
  return std::holds_alternative<login::AwaitAaa>(login_state) || pending.has_value();
}

namespace {

std::optional<JobKey> pending_job(const PendingOp& op) {
  return std::visit(
      [](const auto& p) -> std::optional<JobKey> {
        using P = std::decay_t<decltype(p)>;
        // A remote login keeps its job in the remote session, so start_over reads it from there.
        if constexpr (std::is_same_v<P, pending::Remote>) {
          return std::nullopt;
        } else if constexpr (std::is_same_v<P, pending::Copy>) {
          return p.job;
        } else {
          return p.job;
        }
      },
      op);
}

// Only the terminal connections and TFTP transfers hold a TCP connection.
bool holds_connection(const PendingOp& op) {
  return std::holds_alternative<pending::Connect>(op) || std::holds_alternative<pending::Copy>(op);
}

}  // namespace

bool IosSession::device_restarted(const World& world) const {
  // Without `life` the session has not started and there is no earlier epoch to compare with.
  if (!life || access == AccessKind::Replay) return false;
  const Device* d = world.devices.get(device);
  // A device that is off does not count as restarted yet: a session begun at epoch 3 notices epoch
  // 4 only once the power is on.
  return d && d->powered && d->epoch != *life;
}

std::vector<std::string> IosSession::start_over(World& world) {
  // Without taking the new epoch, device_restarted would stay true and every poll would start the
  // line over again.
  life = world.device(device).epoch;
  if (pending) {
    if (RemoteSession* remote = open_remote()) {
      if (world.jobs.contains(remote->job)) {
        // The connection is closed through its job key, so this must come before the job is
        // removed.
        tcp_close(world, remote->job);
        world.remove_job(remote->job);
      }
    } else if (const auto job = pending_job(*pending); job && world.jobs.contains(*job)) {
      if (holds_connection(*pending)) tcp_close(world, *job);
      world.remove_job(*job);
    }
    pending.reset();
  }
  aaa_check.reset();
  user_name.clear();
  history.clear();
  pager.held.clear();
  mode = mode::UserExec{};
  config_dirty = false;
  aux_line = false;
  // The log started afresh with the device: what the new life has logged so
  // far is news to this line too.
  log_cursor = 0;
  if (access == AccessKind::Vty) {
    login_state = login::Closed{};
    return {};
  }
  login_state = login::AwaitReturn{};
  std::vector<std::string> out;
  if (const auto& why = world.device(device).logged_state.reload_message) out.push_back(*why);
  for (const char* line : {"", "System Bootstrap (simulated)", "Loading configuration from startup-config...",
                           "", "Press RETURN to get started!", ""})
    out.emplace_back(line);
  return out;
}

std::vector<std::string> IosSession::interrupt(World& world) {
  if (!pending) return {};
  if (RemoteSession* remote = open_remote()) return remote->interrupt(world);
  PendingOp op = std::move(*pending);
  pending.reset();
  // A remote operation for which open_remote gave no session is put back, so the interrupt does
  // not end it.
  if (std::holds_alternative<pending::Remote>(op)) {
    pending = std::move(op);
    return {};
  }
  if (const auto job = pending_job(op); job && world.jobs.contains(*job)) {
    if (holds_connection(op)) tcp_close(world, *job);
    world.remove_job(*job);
  }
  return {""};
}

bool IosSession::is_secret_input() const {
  if (const RemoteSession* remote = open_remote()) return remote->is_secret_input();
  return std::holds_alternative<login::Password>(login_state) ||
         std::holds_alternative<login::EnablePassword>(login_state);
}

bool IosSession::is_at_prompt() const {
  if (const RemoteSession* remote = open_remote()) return remote->is_at_prompt();
  return std::holds_alternative<login::LoggedIn>(login_state) && !pending;
}

std::optional<DeviceKey> IosSession::log_context() const {
  if (const RemoteSession* remote = open_remote()) return remote->log_context();
  // Neither a running operation nor a login state yields a device, so names and passwords typed at
  // login have no log context.
  if (pending) return std::nullopt;
  if (std::holds_alternative<login::LoggedIn>(login_state)) return device;
  return std::nullopt;
}

std::string IosSession::log_line(const World& world, std::string_view line) const {
  if (const RemoteSession* remote = open_remote()) return remote->log_line(world, line);
  return loggable_command(world, device, mode, line);
}

bool IosSession::has_more() const {
  if (const RemoteSession* remote = open_remote()) return remote->has_more();
  return pager.has_more();
}

std::vector<std::string> IosSession::more(World& world, uint8_t key) {
  if (RemoteSession* remote = open_remote()) return remote->more(world, key);
  return pager.more(key);
}

std::vector<std::string> IosSession::console_messages(World& world) {
  if (access == AccessKind::Replay) return {};
  if (!world.device(device).powered) return {};
  log_state_changes(world, device);
  const uint64_t count = console_message_count(world, device);
  // A line without a cursor adopts the current count and prints nothing, so it does not replay the
  // older log.
  if (!log_cursor) {
    log_cursor = count;
    return {};
  }
  // With the cursor at 5 and a count of 8, the entries after 5 are fetched and the cursor moves to
  // 8, so the next call does not repeat them.
  std::vector<std::string> texts = console_entries_after(world, device, *log_cursor);
  log_cursor = count;
  if (texts.empty()) return {};
  std::vector<std::string> out;
  out.reserve(texts.size() + 2);
  out.emplace_back();
  for (std::string& t : texts) out.push_back(std::move(t));
  out.emplace_back();
  return out;
}

}  // namespace qmx
