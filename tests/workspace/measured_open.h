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
