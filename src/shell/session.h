// The one interface every terminal of the program talks to: the CLI tab of a
// router or switch, a PC's console-cable terminal and the Command Prompt of
// an end device. A session holds only its own state; the world is lent to
// each call, and devices and jobs are reached through keys, so a session
// survives any change the world goes through between two calls.
//
// Output is always a list of lines. The terminal applies two rules to them: a
// line holding the form-feed byte 0x0C anywhere clears the scrollback (and is
// not shown), and a line whose first byte is 0x01 continues the last shown
// line without that byte (how ping marks grow on one line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// Pager keys passed to Session::more: the next page, one more line; any other
// value drops the held output.
inline constexpr uint8_t kMoreNextPage = 0;
inline constexpr uint8_t kMoreNextLine = 1;
inline constexpr uint8_t kMoreQuit = 2;

// What Tab completion gives back: the new input line and the cursor in it.
struct Completion {
  std::string line;
  std::size_t cursor = 0;
  bool operator==(const Completion&) const = default;
};

// The operations in the order the terminal relies on them. Nothing here
// fails: problems are output lines in the session's own words, and a device
// that has gone stale produces no output.
class Session {
 public:
  virtual ~Session() = default;

  // Called once, before anything else that produces output: the greeting.
  virtual std::vector<std::string> start(World& world) = 0;
  // The text in front of the input line; may be empty.
  virtual std::string prompt(const World& world) const = 0;
  // One submitted line without its line end; Ctrl+Z arrives as the one-byte
  // line 0x1A.
  virtual std::vector<std::string> execute(World& world, std::string_view line) = 0;
  // Every frame: finishes waiting operations, reports progress and console
  // messages.
  virtual std::vector<std::string> poll(World& world) = 0;
  // While true the terminal accepts no line.
  virtual bool is_busy() const = 0;
  // The break key.
  virtual std::vector<std::string> interrupt(World& world) = 0;
  // While true the terminal echoes the prompt alone and keeps the line out of
  // its history and the command log.
  virtual bool is_secret_input() const = 0;
  // Tab. The IOS grammar needs the device's kind to choose its rows, hence
  // the world.
  virtual std::optional<Completion> complete(const World& /*world*/, std::string_view /*line*/,
                                             std::size_t /*cursor*/) {
    return std::nullopt;
  }
  // Whether a typed "?" asks for help at once.
  virtual bool is_at_prompt() const { return false; }
  // "?" help for the line typed so far (without the "?").
  virtual std::vector<std::string> help(const World& /*world*/, std::string_view /*line*/) { return {}; }
  // The device a command-log entry for the next line belongs to; none when
  // the line is not to be logged.
  virtual std::optional<DeviceKey> log_context() const = 0;
  // The line as the command log keeps it: secret arguments masked.
  virtual std::string log_line(const World& /*world*/, std::string_view line) const { return std::string(line); }
  virtual void set_paging(bool on) = 0;
  // True while output waits behind --More--.
  virtual bool has_more() const = 0;
  virtual std::vector<std::string> more(World& world, uint8_t key) = 0;
};

}  // namespace qmx
