/*
 * Models a terminal over a Session without drawing anything: keys and typed lines go to the
 * session, and the text it returns goes through append_output into the scrollback. The input text
 * is shared with the text field, so code that changes it here also sets input_replaced, which
 * makes the field's callback reload its own buffer. Apart from append_output and release_terminal,
 * the functions taking a view need its session to be set.
 */
#include "gui/device_window/terminal_view.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "sim/kernel/world.h"

namespace qmx {

TerminalView TerminalView::create(std::unique_ptr<Session> session, std::string id) {
  TerminalView v;
  session->set_paging(true);
  v.session = std::move(session);
  v.id = std::move(id);
  return v;
}

void poll_terminal(TerminalView& view, World& world) {
  if (!view.started) {
    view.started = true;
    append_output(view, view.session->start(world));
  }
  append_output(view, view.session->poll(world));
}

// Two markers steer the output. A line containing \x0c empties the scrollback and is itself
// dropped; a line starting with \x01 continues the last one, so "abc" followed by "\x01def"
// becomes "abcdef".
void append_output(TerminalView& view, std::vector<std::string> lines) {
  for (std::string& line : lines) {
    if (line.find('\x0c') != std::string::npos) {
      view.lines.clear();
      continue;
    }
    if (!line.empty() && line.front() == '\x01') {
      if (view.lines.empty())
        view.lines.push_back(line.substr(1));
      else
        view.lines.back().append(line, 1);
      continue;
    }
    view.lines.push_back(std::move(line));
  }
  if (view.lines.size() > kTerminalLineLimit)
    view.lines.erase(view.lines.begin(), view.lines.begin() + static_cast<std::ptrdiff_t>(
                                                                  view.lines.size() - kTerminalLineLimit));
}

void submit_line(TerminalView& view, World& world, std::string line) {
  Session& s = *view.session;
  // Prompt and secrecy are read before execute, which may change both; the echo must show the
  // state the line was typed in.
  const std::string prompt = s.prompt(world);
  const bool secret = s.is_secret_input();
  view.lines.push_back(secret ? prompt : prompt + line);
  if (!secret)
    if (const auto dev = s.log_context())
      if (auto entry = command_log_entry(world, *dev, prompt, s.log_line(world, line)))
        view.log_entries.push_back(std::move(*entry));
  append_output(view, s.execute(world, line));
  ++view.unreported_lines;
  // The line is moved only here, after the log and execute have used it. Secret and blank lines
  // stay out of the history.
  if (!secret && !trim(line).empty()) view.history.push_back(std::move(line));
  view.history_cursor.reset();
}

namespace {

void replace_input(TerminalView& view, std::string text) {
  view.input = std::move(text);
  view.input_replaced = true;
}

}  // namespace

bool handle_terminal_keys(TerminalView& view, World& world, const TerminalKeys& keys) {
  Session& s = *view.session;
  bool refocus = false;
  if (keys.pager && s.has_more()) append_output(view, s.more(world, *keys.pager));
  if (keys.interrupt) {
    append_output(view, s.interrupt(world));
    replace_input(view, {});
    refocus = true;
  }
  if (keys.ctrl_z) {
    refocus = true;
    if (!s.is_busy()) {
      view.lines.push_back(s.prompt(world) + "^Z");
      append_output(view, s.execute(world, "\x1a"));
      ++view.unreported_lines;
    }
  }
  if (keys.up && !view.history.empty()) {
    // With three entries, repeated Up gives indexes 2, 1, 0 and then stays at 0; Down from 2
    // leaves the history and empties the input.
    const std::size_t i = view.history_cursor ? (*view.history_cursor > 0 ? *view.history_cursor - 1 : 0)
                                              : view.history.size() - 1;
    view.history_cursor = i;
    replace_input(view, view.history[i]);
  }
  if (keys.down && view.history_cursor) {
    const std::size_t next = *view.history_cursor + 1;
    if (next < view.history.size()) {
      view.history_cursor = next;
      replace_input(view, view.history[next]);
    } else {
      view.history_cursor.reset();
      replace_input(view, {});
    }
  }
  // A password is never completed: the completion would show what was typed.
  if (keys.tab && !s.is_secret_input())
    if (auto c = s.complete(world, view.input, view.input.size())) replace_input(view, std::move(c->line));
  if (keys.enter) {
    refocus = true;
    // While a command runs or the pager waits, Enter submits nothing and the typed text stays.
    if (!s.is_busy() && !s.has_more()) {
      std::string line = std::exchange(view.input, {});
      view.input_replaced = true;
      submit_line(view, world, std::move(line));
    }
  }
  return refocus;
}

bool apply_context_help(TerminalView& view, World& world) {
  Session& s = *view.session;
  // A "?" in a password is part of the password.
  if (s.is_secret_input() || !s.is_at_prompt() || !view.input.ends_with('?')) return false;
  // "sh?" asks for help on "sh", which then goes back into the field without the question mark.
  std::string prefix = view.input;
  while (!prefix.empty() && prefix.back() == '?') prefix.pop_back();
  view.lines.push_back(s.prompt(world) + prefix + "?");
  append_output(view, s.help(world, prefix));
  replace_input(view, std::move(prefix));
  return true;
}

void release_terminal(TerminalView& view, World& world) {
  // Stops a running command and discards what the interrupt returns; a view without a session is
  // accepted.
  if (view.session && view.session->is_busy()) (void)view.session->interrupt(world);
}

}  // namespace qmx
