// Opening a workspace in a child process of its own and measuring it, so
// that what an open costs is neither hidden by memory this program already
// holds nor left behind for the tests that follow.
#pragma once

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <new>
#include <string>

#include "workspace/workspace_file.h"

namespace qmx::test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMeasured = false;  // the sanitizers' own bookkeeping would be counted
#elif defined(NDEBUG)
constexpr bool kMeasured = true;
#else
constexpr bool kMeasured = false;
#endif

// A line of /proc/self/status in kilobytes ("VmHWM", "VmRSS"), 0 if absent.
inline uint64_t status_kb(const std::string& field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1));
  return 0;
}

struct OpenCost {
  bool measured = false;  // the child reported back
  bool opened = false;
  std::size_t devices = 0, device_slots = 0, link_slots = 0;
  double seconds = 0;
  uint64_t peak_kb = 0;  // how far the open raised the peak resident size
  char error[240] = {};  // the refusal, cut short
};

// Opens `bytes` in a child process and reports how far its resident size
// rose above what it held before. The child may use at most `room` bytes
// (3 GB unless told) more address space than it started with, so a
// regression fails the test rather than the machine.
inline OpenCost open_measured(const std::string& bytes, uint64_t room = uint64_t{3} << 30) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::fflush(nullptr);  // or the child would print what is still buffered again
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    OpenCost cost;
    malloc_trim(0);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = (status_kb("VmSize") << 10) + room;
    (void)setrlimit(RLIMIT_AS, &limit);
    {
      std::ofstream reset("/proc/self/clear_refs");
      reset << "5";  // the peak resident size starts again from the current one
    }
    const uint64_t before_kb = status_kb("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    try {
      WorkspaceResult<OpenedFile> opened = open_workspace_bytes(bytes);
      cost.opened = opened.ok();
      if (!opened.ok()) {
        opened.error().text().copy(cost.error, sizeof cost.error - 1);
      } else {
        cost.devices = opened->world.devices.size();
        cost.device_slots = opened->world.devices.slot_count();
        cost.link_slots = opened->world.links.slot_count();
      }
    } catch (const std::bad_alloc&) {
      std::string("ran out of its address space").copy(cost.error, sizeof cost.error - 1);
    } catch (...) {
      std::string("threw").copy(cost.error, sizeof cost.error - 1);
    }
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.peak_kb = status_kb("VmHWM") - before_kb;
    cost.measured = true;
    (void)!write(fds[1], &cost, sizeof cost);
    _exit(0);
  }
  close(fds[1]);
  OpenCost cost;
  if (pid < 0 || read(fds[0], &cost, sizeof cost) != static_cast<ssize_t>(sizeof cost)) cost = OpenCost{};
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return cost;
}

}  // namespace qmx::test

namespace qmx::test {

// One measured step of a child process: whether it succeeded (or its
// refusal), its time, how far it raised the peak resident size, and a count
// it reports (shapes opened, bytes written).
struct StepCost {
  bool done = false;
  bool ok = false;
  double seconds = 0;
  uint64_t peak_kb = 0;
  uint64_t hwm_kb = 0;  // the process's peak resident size during the step
  uint64_t count = 0;
  char error[240] = {};
};

inline constexpr std::size_t kMostSteps = 4;

struct StepsCost {
  bool measured = false;  // the child reported back
  uint64_t start_kb = 0;  // the child's resident size before its first step
  StepCost steps[kMostSteps];
};

// Runs the steps of a child process one after another, measuring each from
// its own start. A step gives the empty text when it succeeds, otherwise its
// refusal; it may set `count`.
class Steps {
 public:
  explicit Steps(StepsCost& cost) : cost_(cost) {}

  template <typename F>
  bool step(F&& run) {
    if (next_ == kMostSteps) return false;
    StepCost& s = cost_.steps[next_++];
    malloc_trim(0);
    {
      std::ofstream reset("/proc/self/clear_refs");
      reset << "5";
    }
    const uint64_t before_kb = status_kb("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    std::string refusal;
    try {
      refusal = run(s.count);
    } catch (const std::bad_alloc&) {
      refusal = "ran out of its address space";
    } catch (...) {
      refusal = "threw";
    }
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    s.hwm_kb = status_kb("VmHWM");
    s.peak_kb = s.hwm_kb - before_kb;
    s.done = true;
    s.ok = refusal.empty();
    refusal.copy(s.error, sizeof s.error - 1);
    return s.ok;
  }

 private:
  StepsCost& cost_;
  std::size_t next_ = 0;
};

// `body` (which takes a Steps&) in a child process that may use at most
// `room` bytes more address space than it started with.
template <typename F>
StepsCost measure_steps(F&& body, uint64_t room = uint64_t{3} << 30) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    StepsCost cost;
    malloc_trim(0);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = (status_kb("VmSize") << 10) + room;
    (void)setrlimit(RLIMIT_AS, &limit);
    cost.start_kb = status_kb("VmRSS");
    Steps steps(cost);
    try {
      body(steps);
    } catch (...) {
    }
    cost.measured = true;
    (void)!write(fds[1], &cost, sizeof cost);
    _exit(0);
  }
  close(fds[1]);
  StepsCost cost;
  if (pid < 0 || read(fds[0], &cost, sizeof cost) != static_cast<ssize_t>(sizeof cost)) cost = StepsCost{};
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return cost;
}

}  // namespace qmx::test
