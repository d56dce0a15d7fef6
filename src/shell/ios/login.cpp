// Line execution: what one submitted line means in each login state, the
// console and vty logins, and the bookkeeping around a command line
// (history, comments, Ctrl+Z, output modifiers, "do").
#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"
#include "shell/ios/command_context.h"
#include "shell/ios/ios_session.h"
#include "shell/ios/motd_banner.h"
#include "shell/ios/output_filter.h"
#include "shell/ios/grammar/tokenize.h"
#include "sim/kernel/config_change.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

// Tested against the count before the current try: counts 0 and 1 lead to another prompt, and a
// failure at 2 ends the attempt.
constexpr uint8_t kLastAttempt = 2;  // failure counts 0, 1, 2: the third failure ends the attempt
constexpr std::size_t kDefaultHistorySize = 10;

const std::vector<std::string> kVerification{"", "User Access Verification", ""};

std::vector<std::string> framed(std::string text) { return {"", std::move(text), ""}; }

bool ascii_iequal(std::string_view a, std::string_view b) { return to_lower_ascii(a) == to_lower_ascii(b); }

}  // namespace

// Dispatches on a copy of the login state, because the handlers assign `login_state` themselves
// while still reading the failure count, question or banner text they were given. A line for a
// device that is gone or powered off changes nothing. While an AAA check is outstanding, typed
// lines are dropped and finish_aaa_login moves the session on.
std::vector<std::string> IosSession::execute_line(World& world, std::string_view line) {
  if (!world.devices.contains(device) || !world.device(device).powered) return {};
  return std::visit(
      [&](auto state) -> std::vector<std::string> {
        using S = decltype(state);
        if constexpr (std::is_same_v<S, login::AwaitReturn>) {
          return begin_login(world);
        } else if constexpr (std::is_same_v<S, login::Username>) {
          // The name is stored even when empty, so the password step sees an engaged optional and
          // checks the user list; `std::nullopt` there means the line's own password.
          login_state = login::Password{std::string(trim_unicode(line)), state.failures};
          return {};
        } else if constexpr (std::is_same_v<S, login::Password>) {
          return run_password(world, state, line);
        } else if constexpr (std::is_same_v<S, login::LoggedIn>) {
          return run_command(world, line);
        } else if constexpr (std::is_same_v<S, login::EnablePassword>) {
          return run_enable(world, state.tries, line);
        } else if constexpr (std::is_same_v<S, login::Question>) {
          return run_answer(world, std::move(state.question), line);
        } else if constexpr (std::is_same_v<S, login::Banner>) {
          return run_banner(world, std::move(state), line);
        } else {
          return {};  // AwaitAaa, Closed
        }
      },
      login_state);
}

// Chooses the first login state after Return. The banner and its blank line come first in each
// case, even when the vty is then closed. With AAA on, the line's login mode is not consulted,
// except for replayed sessions, which go by the line settings.
std::vector<std::string> IosSession::begin_login(const World& world) {
  const Device& d = world.device(device);
  std::vector<std::string> out = motd_banner_lines(d);
  if (d.ios.banner_motd) out.emplace_back();
  const LineConfig& line = line_config(world);
  if (d.ios.aaa.new_model && access != AccessKind::Replay) {
    const std::string list = line.login_list.value_or("default");
    const auto methods = d.ios.aaa.login_methods(list);
    // Only the first method counts here: a None further down the list still leads to the username
    // prompt, and so does an empty list.
    if (!methods.empty() && methods.front() == AaaMethod::None) {
      login_state = login::LoggedIn{};
      mode = mode::UserExec{};
      return out;
    }
    out.insert(out.end(), kVerification.begin(), kVerification.end());
    login_state = login::Username{0};
    return out;
  }
  const auto log_in_at_once = [&] {
    login_state = login::LoggedIn{};
    if (line.privilege == 15) {
      mode = mode::PrivilegedExec{};
    } else {
      mode = mode::UserExec{};
    }
  };
  switch (line.login) {
    case LoginMode::None:
      log_in_at_once();
      break;
    case LoginMode::Line:
      // Password login without a configured password splits by access: a vty is refused and
      // closed, while other sessions are let in at once.
      if (line.password) {
        out.insert(out.end(), kVerification.begin(), kVerification.end());
        login_state = login::Password{std::nullopt, 0};
      } else if (access == AccessKind::Vty) {
        for (std::string& l : framed("Password required, but none set")) out.push_back(std::move(l));
        login_state = login::Closed{};
      } else {
        log_in_at_once();
      }
      break;
    case LoginMode::Local:
      out.insert(out.end(), kVerification.begin(), kVerification.end());
      login_state = login::Username{0};
      break;
  }
  return out;
}

// The first user entry with the given name decides by its own privilege, whatever the line says: a
// level 1 user on a level 15 line lands in user mode. The line's privilege applies when there is
// no user name or no entry has it.
bool IosSession::lands_privileged(const World& world, const std::optional<std::string>& user) const {
  const Device& d = world.device(device);
  if (user) {
    for (const User& u : d.ios.users) {
      if (u.name == *user) return u.privilege == 15;
    }
  }
  return line_config(world).privilege == 15;
}

// Reads `user_name`, so callers set that first. Sessions other than vty leave no record; a vty
// without a known source is logged with no client address and port 23.
void IosSession::log_login_result(World& world, bool success) {
  if (access != AccessKind::Vty) return;
  const std::optional<Ipv4Addr> client = source ? std::optional<Ipv4Addr>(source->first) : std::nullopt;
  const uint16_t port = source ? source->second : 23;
  if (success) {
    login_succeeded(world, device, user_name, client, port);
  } else {
    login_failed(world, device, user_name, client, port);
  }
}

namespace {

// Without a user, the line must have a password and it must match exactly. With one, a mismatch
// does not stop the scan, so a later entry of the same name can still accept. Secret entries go
// through verify_password and the others are compared as text.
bool check_login_password(const Device& d, const LineConfig& line, const std::optional<std::string>& user,
                          std::string_view typed) {
  if (!user) return line.password && *line.password == typed;
  for (const User& u : d.ios.users) {
    if (u.name != *user) continue;
    if (u.is_secret ? verify_password(u.password, typed) : u.password == typed) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> IosSession::run_password(World& world, const login::Password& state,
                                                  std::string_view line) {
  // Set before any check, since the AAA request and the login record both read it; a line password
  // login leaves it empty.
  user_name = state.user.value_or("");
  if (world.device(device).ios.aaa.new_model) {
    AaaLoginCheck check = start_aaa_login(world, device, access == AccessKind::Vty, user_name, line);
    const AaaOutcome outcome = poll_aaa_login(check, world, device);
    // A check that is settled on the first poll finishes within this line. Otherwise it is parked
    // in `aaa_check`, and the failure count travels in AwaitAaa until finish_aaa_login needs it.
    if (outcome != AaaOutcome::Waiting) {
      return finish_aaa_result(world, outcome == AaaOutcome::Accepted, state.failures);
    }
    aaa_check = std::move(check);
    login_state = login::AwaitAaa{state.failures};
    return {};
  }
  const bool accepted = check_login_password(world.device(device), line_config(world), state.user, line);
  log_login_result(world, accepted);
  if (accepted) {
    note_line_user(world);
    login_state = login::LoggedIn{};
    if (lands_privileged(world, state.user)) {
      mode = mode::PrivilegedExec{};
    } else {
      mode = mode::UserExec{};
    }
    return {};
  }
  // Named users go back to the username prompt with a message, while a wrong line password is
  // asked for again silently. The count passes through the new state: 0, then 1, then 2, and the
  // next failure falls through to the end of the attempt.
  if (state.failures < kLastAttempt) {
    if (state.user) {
      login_state = login::Username{static_cast<uint8_t>(state.failures + 1)};
      return framed("% Login invalid");
    }
    login_state = login::Password{std::nullopt, static_cast<uint8_t>(state.failures + 1)};
    return {};
  }
  // A vty is closed for good; another session waits for Return, and its next line starts
  // begin_login again with a count of 0.
  login_state = access == AccessKind::Vty ? LoginState{login::Closed{}} : LoginState{login::AwaitReturn{}};
  return framed(state.user ? "% Login invalid" : "% Bad passwords");
}

// Meant to be called repeatedly while the session waits: it does nothing in other states and
// returns no lines until the outcome is known. A waiting state with no stored check counts as a
// failed login.
std::vector<std::string> IosSession::finish_aaa_login(World& world) {
  const auto* waiting = std::get_if<login::AwaitAaa>(&login_state);
  if (!waiting) return {};
  const uint8_t failures = waiting->failures;
  if (!aaa_check) return finish_aaa_result(world, false, failures);
  // Moved out for the poll and put back only if it is still waiting, so a settled check cannot be
  // polled again.
  AaaLoginCheck check = std::move(*aaa_check);
  aaa_check.reset();
  const AaaOutcome outcome = poll_aaa_login(check, world, device);
  if (outcome == AaaOutcome::Waiting) {
    aaa_check = std::move(check);
    return {};
  }
  return finish_aaa_result(world, outcome == AaaOutcome::Accepted, failures);
}

// Shared end of immediate and delayed AAA logins. Success lands in user mode whatever the line or
// user privilege, unlike the local path in run_password. Failure returns to the username prompt
// until the third one.
std::vector<std::string> IosSession::finish_aaa_result(World& world, bool accepted, uint8_t failures) {
  aaa_check.reset();
  log_login_result(world, accepted);
  if (accepted) {
    note_line_user(world);
    login_state = login::LoggedIn{};
    mode = mode::UserExec{};
    return {};
  }
  if (failures < kLastAttempt) {
    login_state = login::Username{static_cast<uint8_t>(failures + 1)};
  } else {
    login_state = access == AccessKind::Vty ? LoginState{login::Closed{}} : LoginState{login::AwaitReturn{}};
  }
  return framed("% Authentication failed");
}

std::vector<std::string> IosSession::run_enable(World& world, uint8_t tries, std::string_view line) {
  const IosConfig& ios = world.device(device).ios;
  bool accepted = true;
  // When an enable secret is set it alone decides; the enable password is then not tried.
  if (ios.enable_secret) {
    accepted = verify_password(*ios.enable_secret, line);
  } else if (ios.enable_password) {
    accepted = *ios.enable_password == line;
  }
  if (accepted) {
    login_state = login::LoggedIn{};
    mode = mode::PrivilegedExec{};
    return {};
  }
  if (tries < kLastAttempt) {
    login_state = login::EnablePassword{static_cast<uint8_t>(tries + 1)};
    return {};
  }
  // After the third failure the session is back at its command prompt in the mode it had, because
  // `mode` changes only on success.
  login_state = login::LoggedIn{};
  return {"% Bad secrets", ""};
}

// Collects one banner line per call and puts the state back until the delimiter turns up. Text
// before the delimiter becomes the last line, and the rest of that line is dropped.
std::vector<std::string> IosSession::run_banner(World& world, login::Banner state, std::string_view line) {
  const std::size_t hit = line.find(state.delimiter);
  // The empty test is needed because searching for an empty string succeeds at offset 0, which
  // would end the banner on its first line.
  if (state.delimiter.empty() || hit == std::string_view::npos) {
    state.lines.emplace_back(line);
    login_state = std::move(state);
    return {};
  }
  state.lines.emplace_back(line.substr(0, hit));
  std::string text = join(state.lines, "\n");
  // Strips newlines at both ends but keeps inner ones: in "\nHello\nBye\n" the first kept offset
  // is 1 and the last is 9, giving the 9 characters "Hello\nBye". Text of newlines alone becomes
  // an empty banner, which still counts as set.
  const std::size_t first = text.find_first_not_of('\n');
  if (first == std::string::npos) {
    text.clear();
  } else {
    text = text.substr(first, text.find_last_not_of('\n') - first + 1);
  }
  world.device(device).ios.banner_motd = std::move(text);
  login_state = login::LoggedIn{};
  return {};
}

std::vector<std::string> IosSession::run_answer(World& world, ExecQuestion question, std::string_view line) {
  // Reset before the answer is handled, as answer_dialog receives this session and a state it sets
  // would otherwise be overwritten. The capture must likewise precede the call so that
  // config_changed can compare against it.
  login_state = login::LoggedIn{};
  const ConfigCapture before = ConfigCapture::take(world, device);
  CommandContext ctx{{}, world, device, *this, false, {}};
  answer_dialog(ctx, question, trim_unicode(line));
  world.config_changed(before);
  return std::move(ctx.lines);
}

// Decides whether a bar starts a modifier. The show word must stand before the bar, and in
// configuration modes it must follow "do". "sh" and "sho" pass; "s" is too short and "shows" is no
// prefix of "show".
bool is_show_line(const std::vector<LineToken>& tokens, std::size_t bar_token, bool config_mode) {
  std::size_t word = 0;
  if (config_mode) {
    if (tokens.empty() || !ascii_iequal(tokens[0].text, "do")) return false;
    word = 1;
  }
  if (word >= tokens.size() || word >= bar_token) return false;
  const std::string typed = to_lower_ascii(tokens[word].text);
  return typed.size() >= 2 && std::string_view("show").starts_with(typed);
}

// Runs one line at the command prompt: Ctrl+Z and comments are dealt with first, then history,
// then the modifier is split off, and what remains is dispatched. The modifier is parsed before
// dispatch, so a bad one keeps the command from running.
std::vector<std::string> IosSession::run_command(World& world, std::string_view line) {
  const std::string_view trimmed = trim_unicode(line);
  if (trimmed == "\x1a") {
    if (!is_config_mode(mode)) return {};
    mode = mode::PrivilegedExec{};
    // The appliance's Ctrl+Z is its silent end.
    if (world.device(device).kind == DeviceKind::Firewall) return {};
    const std::string message =
        "%SYS-5-CONFIG_I: Configured from console by " + line_origin(ClientAddress::WithUser);
    log_device_message(world, device, message, false);
    return {log_timestamp(world, device, message)};
  }
  // Blank and comment lines leave before the history step, so they are not recorded.
  if (trimmed.empty() || trimmed.front() == '!' || trimmed.front() == ':') return {};

  // Measured in characters and before dispatch, since the command may change the mode and with it
  // the prompt; error carets are placed relative to this width.
  const std::size_t width = utf8_length(prompt(world));

  if (access != AccessKind::Replay && is_exec_mode(mode)) {
    history.emplace_back(trimmed);
    const std::size_t limit = line_config(world).history_size.value_or(kDefaultHistorySize);
    // Drops the oldest entries: 11 with a limit of 10 lose one, and a limit of 0 empties the list.
    if (history.size() > limit)
      history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(history.size() - limit));
  }

  const std::vector<LineToken> tokens = tokenize_line(line);
  std::string_view command = line;
  std::optional<OutputModifier> modifier;
  const auto bar =
      std::find_if(tokens.begin(), tokens.end(), [](const LineToken& t) { return t.text.starts_with('|'); });
  // On other lines the bar stays an ordinary part of the command text.
  if (bar != tokens.end() &&
      is_show_line(tokens, static_cast<std::size_t>(bar - tokens.begin()), is_config_mode(mode))) {
    const std::size_t after_bar = bar->offset + 1;
    auto parsed = parse_output_modifier(line.substr(after_bar));
    if (auto* error = std::get_if<ModifierError>(&parsed)) {
      if (std::holds_alternative<ModifierIncomplete>(*error)) return {"% Incomplete command.", ""};
      // The parser's offset counts from just after the bar. With a prompt 3 wide and "show run |
      // foo", the bar is at 9, so 3 + 10 + 1 puts the caret in column 14, under the "f".
      const std::size_t column = width + after_bar + std::get<ModifierInvalid>(*error).offset;
      return {std::string(column, ' ') + "^", "% Invalid input detected at '^' marker.", ""};
    }
    modifier = std::move(std::get<OutputModifier>(parsed));
    command = line.substr(0, bar->offset);
  }

  const CliMode match_mode = mode;
  DispatchReply reply;
  if (is_config_mode(mode) && !tokens.empty() && ascii_iequal(tokens[0].text, "do")) {
    const std::string_view rest =
        tokens.size() > 1 ? command.substr(std::min(tokens[1].offset, command.size())) : std::string_view();
    const CliMode saved = mode;
    // The command runs as if typed in privileged mode, and the 3 added to the width covers "do "
    // so that carets still line up. The saved mode returns only if the command left privileged
    // mode in place; a mode it switched to is kept.
    mode = mode::PrivilegedExec{};
    reply = dispatch(world, rest, mode::PrivilegedExec{}, width + 3, GlobalFallback::No);
    if (std::holds_alternative<mode::PrivilegedExec>(mode)) mode = saved;
  } else {
    std::optional<ConfigCapture> before;
    if (is_config_mode(mode) && access != AccessKind::Replay) before = ConfigCapture::take(world, device);
    reply = dispatch(world, command, match_mode, width, GlobalFallback::Yes);
    if (before) world.config_changed(*before);
  }
  // A refused command skips the filter, which could otherwise swallow its error message.
  if (modifier && !reply.refused) return apply_output_modifier(*modifier, std::move(reply.lines));
  return std::move(reply.lines);
}

}  // namespace qmx
