/*
 * Queues steps as closures and polls the current one once per after_frame call, so the window
 * keeps drawing while a script waits. The builders are put together from add, move and frames, and
 * return the script for chaining. Input steps run xdotool as a child process and block the frame
 * until it exits or about five seconds pass; a step that returns false is tried again on the next
 * frame until its frame budget is used up. The window id found by wait_for_window is shared by
 * later steps, so that call has to come before those that use it.
 */
#include "gui/x_script.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "gui/wm_close.h"

extern char** environ;

namespace qmx::test {

namespace {

// Runs xdotool with `args`, at most a few seconds; its standard output
// goes to `out` when given.
bool run_xdotool(const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> all{"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of `all`, so that vector must not change again before the spawn;
  // the null pointer ends the list.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipe_fd[2] = {-1, -1};
  if (pipe(pipe_fd) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipe_fd[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&fa, pipe_fd[0]);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "xdotool", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(pipe_fd[1]);
  if (rc != 0) {
    close(pipe_fd[0]);
    return false;
  }
  // Reads now return at once when the pipe is empty, which lets the loop below also watch for the
  // child's exit and the deadline.
  fcntl(pipe_fd[0], F_SETFL, O_NONBLOCK);
  std::string text;
  int status = 0;
  bool exited = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The pipe is drained while waiting, since a child that filled it would block and never exit.
  while (std::chrono::steady_clock::now() < deadline) {
    char buf[256];
    ssize_t n = 0;
    while ((n = read(pipe_fd[0], buf, sizeof buf)) > 0) text.append(buf, std::size_t(n));
    if (waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!exited) {
    // The blocking waitpid reaps the killed child, so no zombie is left; `exited` stays false and
    // the call reports failure.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  // Picks up what the child wrote between the last read and its exit.
  char buf[256];
  ssize_t n = 0;
  while ((n = read(pipe_fd[0], buf, sizeof buf)) > 0) text.append(buf, std::size_t(n));
  close(pipe_fd[0]);
  if (out) *out = text;
  return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Rounds to the nearest whole number, halves away from zero: 12.5 becomes "13".
std::string coord(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

}  // namespace

bool have_xdotool() { return run_xdotool({"version"}, nullptr); }

bool run_xdotool_once(const std::vector<std::string>& args, std::string* out) {
  return run_xdotool(args, out);
}

// Splits the output at newlines and skips empty lines, so "12\n34\n" gives two ids and no output
// gives an empty list.
std::vector<std::string> shown_windows_named(const std::string& name_regex) {
  std::string out;
  // xdotool fails when nothing matches.
  run_xdotool({"search", "--onlyvisible", "--name", name_regex}, &out);
  std::vector<std::string> ids;
  std::size_t from = 0;
  while (from < out.size()) {
    const std::size_t end = out.find('\n', from);
    const std::string id = out.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (!id.empty()) ids.push_back(id);
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return ids;
}

bool XScript::xdotool(const std::vector<std::string>& args) { return run_xdotool(args, nullptr); }

XScript& XScript::add(std::string what, std::function<bool()> act, int max_frames) {
  steps_.push_back(Step{std::move(what), std::move(act), max_frames});
  return *this;
}

XScript& XScript::wait_for_window() {
  add("the window to exist", [this] {
    std::string out;
    if (!run_xdotool({"search", "--onlyvisible", "--classname", "^quillmesh$"}, &out)) return false;
    // Of several matches, one per line, the first is kept; without a newline, npos makes substr
    // take the whole text.
    const auto end = out.find('\n');
    window_ = out.substr(0, end);
    return !window_.empty();
  });
  add("the keyboard", [this] { return xdotool({"windowfocus", window_}); });
  return frames(3);
}

XScript& XScript::frames(int n) {
  // The count lives behind a shared pointer because the lambda cannot change its own captures.
  // frames(2) answers false, then true, and the budget of n + 1 is never reached.
  auto left = std::make_shared<int>(n);
  return add(
      "frames", [left] { return --*left <= 0; }, n + 1);
}

XScript& XScript::until(std::string what, Check check, int max_frames) {
  return add(std::move(what), std::move(check), max_frames);
}

XScript& XScript::move(std::string what, Where where) {
  add("the pointer at " + what, [this, where] {
    const std::optional<XPoint> p = where();
    return p && xdotool({"mousemove", "--window", window_, coord(p->x), coord(p->y)});
  });
  return frames(2);
}

XScript& XScript::click(std::string what, Where where, int button) {
  const std::string b = std::to_string(button);
  move(std::move(what), std::move(where));
  add("a button pressed", [this, b] { return xdotool({"mousedown", b}); });
  frames(2);
  add("a button released", [this, b] { return xdotool({"mouseup", b}); });
  return frames(2);
}

XScript& XScript::drag(std::string what, Where from, Where to, int button) {
  const std::string b = std::to_string(button);
  move(what + " (start)", from);
  add("a button pressed", [this, b] { return xdotool({"mousedown", b}); });
  frames(2);
  // Half way first, so the toolkit sees a drag before the end point.
  move(what + " (half way)", [from, to]() -> std::optional<XPoint> {
    // Both ends are looked up afresh, and the step waits until both are known. From (10, 20) to
    // (30, 60) the pointer stops at (20, 40).
    const auto a = from(), e = to();
    if (!a || !e) return std::nullopt;
    return XPoint{(a->x + e->x) / 2, (a->y + e->y) / 2};
  });
  move(what + " (end)", to);
  add("a button released", [this, b] { return xdotool({"mouseup", b}); });
  return frames(2);
}

XScript& XScript::press_and_move(std::string what, Where from, Where to, int button) {
  const std::string b = std::to_string(button);
  move(what + " (start)", from);
  add("a press and a quick move: " + what, [this, b, to] {
    const std::optional<XPoint> e = to();
    // While the target is unknown nothing is pressed, so waiting for it does not repeat the press.
    return e && xdotool({"mousedown", b, "mousemove", "--window", window_, coord(e->x), coord(e->y)});
  });
  return frames(2);
}

XScript& XScript::release(int button) {
  const std::string b = std::to_string(button);
  add("a button released", [this, b] { return xdotool({"mouseup", b}); });
  return frames(2);
}

XScript& XScript::wheel(std::string what, Where where, int button, int steps) {
  move(std::move(what), std::move(where));
  const std::string b = std::to_string(button);
  for (int i = 0; i < steps; ++i) {
    add("a wheel step", [this, b] { return xdotool({"click", b}); });
    frames(1);
  }
  return frames(2);
}

XScript& XScript::key(const std::string& combo, int hold_frames) {
  add("key " + combo + " down", [this, combo] { return xdotool({"keydown", combo}); });
  frames(hold_frames);
  add("key " + combo + " up", [this, combo] { return xdotool({"keyup", combo}); });
  return frames(2);
}

XScript& XScript::type(const std::string& text) {
  // The "--" ends xdotool's options, so text that begins with a dash is typed.
  add("typing " + text, [this, text] { return xdotool({"type", "--delay", "8", "--", text}); });
  return frames(3);
}

XScript& XScript::tap(const std::string& combo) {
  add("tap " + combo, [this, combo] { return xdotool({"key", "--delay", "2", combo}); });
  return frames(2);
}

XScript& XScript::xdo(std::string what, std::vector<std::string> args) {
  add(std::move(what), [this, args] { return xdotool(args); });
  return frames(2);
}

XScript& XScript::resize(int width, int height) {
  add("the window resized", [this, width, height] {
    return xdotool({"windowsize", window_, std::to_string(width), std::to_string(height)});
  });
  return frames(3);
}

XScript& XScript::close_request() {
  add("the close request", [this] { return send_close_request(window_); });
  return frames(2);
}

XScript& XScript::run(std::function<void()> f) {
  return add("code", [f] {
    f();
    return true;
  });
}

// Finishes at most one step per call. With a budget of 1, as expect sets, the first false raises
// step_frames_ to 1 and fails the script. Once failure_ is set, finished() holds and later calls
// do nothing; next_ stays on the failed step, and the message gives it as an index counted from
// zero.
void XScript::after_frame() {
  if (finished()) return;
  Step& s = steps_[next_];
  if (s.act()) {
    ++next_;
    step_frames_ = 0;
    return;
  }
  if (++step_frames_ >= s.max_frames) failure_ = "step " + std::to_string(next_) + " never came: " + s.what;
}

}  // namespace qmx::test
