// The text console of a device window: the scrollback, the line being typed
// and its history, driving one Session. The keys of a frame arrive as plain
// flags, so everything here runs without a display; terminal_ui reads the
// toolkit's keys and draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/device_window/command_log_entry.h"
#include "shell/session.h"

namespace qmx {

struct World;

// The scrollback keeps the newest lines only, which also bounds the work of
// measuring it each frame.
inline constexpr std::size_t kTerminalLineLimit = 3000;

struct TerminalView {
  std::optional<std::size_t> history_cursor;
  std::vector<std::string> lines;  // oldest first
  std::string input;
  std::vector<std::string> history;          // submitted lines, oldest first
  std::vector<CommandLogEntry> log_entries;  // waiting to be moved into the command log
  // Lines handed to the session (Ctrl+Z included) since the window last
  // reported them as unsaved changes.
  std::size_t unreported_lines = 0;
  std::unique_ptr<Session> session;
  std::string id;  // base of the widget ids
  bool started = false;
  bool focus_input = true;
  // The GUI frame that last drew the terminal: one drawn again after a gap
  // (its tab or app shown again) takes the keyboard back.
  int drawn_frame = -2;
  // The model changed `input` behind the text field's back (history, Tab,
  // help, a submit): the field takes the new text, cursor at its end.
  bool input_replaced = false;

  // Switches the session's paging on; the session is started by the first
  // poll_terminal.
  static TerminalView create(std::unique_ptr<Session> session, std::string id);
};

// The per-frame service: starts the session once, then takes what it has to
// say.
void poll_terminal(TerminalView& view, World& world);

// Session output into the scrollback: a line holding 0x0C anywhere clears it
// (and is not shown), a line starting with 0x01 continues the last line.
void append_output(TerminalView& view, std::vector<std::string> lines);

// One typed line: echo, command log record, execution, history, and a line
// to report as a possible change of the network.
void submit_line(TerminalView& view, World& world, std::string line);

// The keys of one frame, as far as the terminal uses them.
struct TerminalKeys {
  std::optional<uint8_t> pager = std::nullopt;  // a pager key while output waits behind --More--
  bool interrupt = false;                       // Ctrl+C without a selection in the input line
  bool ctrl_z = false;
  bool up = false, down = false, tab = false, enter = false;
};

// Runs the frame's keys in their order. True when the input line should
// take the keyboard focus again (Enter, Ctrl+C or Ctrl+Z was handled).
bool handle_terminal_keys(TerminalView& view, World& world, const TerminalKeys& keys);

// "?" typed at the prompt: the help for the words before it, which stay in
// the input line. Never while a secret is being read. True when it ran.
bool apply_context_help(TerminalView& view, World& world);

// The session's running operation is stopped (its job leaves the world)
// before the view is dropped, so nothing is left running that no terminal
// shows.
void release_terminal(TerminalView& view, World& world);

// --- Drawing ---
// Reads the frame's keys while the terminal has the keyboard, then draws the
// scrollback and the prompt row over the rest of the page.
void terminal_ui(TerminalView& view, World& world);

}  // namespace qmx
