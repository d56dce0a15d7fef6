// Saving and opening the big lab (bench/big_lab.h: 500 devices of every kind,
// routers and switches configured at their consoles, 1,000 links): the
// archive built in memory, and saved to a file as the window saves it; read
// back with the index check and the repair after loading, and opened as the
// window opens it (the GUI's data settled, what was built measured against a
// save's bounds); the world's text alone, written and read, without the
// archive; and the first open of the saved file in a fresh process, as a
// learner opens it after starting the program.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "big_lab.h"
#include "record/record.h"
#include "workspace/archive.h"
#include "workspace/workspace_file.h"

extern char** environ;

namespace {

const qmx::World& world() {
  static const qmx::World w = qmx::bench::big_lab();
  return w;
}

void lab_counters(benchmark::State& st) {
  st.counters["devices"] = double(world().devices.size());
  st.counters["links"] = double(world().links.size());
}

// The lab is built once, before the first timed loop that needs it.
void BM_SaveWorkspace(benchmark::State& st) {
  const qmx::World& w = world();
  for (auto _ : st) {
    auto bytes = qmx::encode_workspace(w, nlohmann::json::object(), 1, 2);
    benchmark::DoNotOptimize(bytes);
  }
  lab_counters(st);
  st.counters["bytes"] = double(qmx::encode_workspace(world(), nullptr, 1, 2).value().size());
}
BENCHMARK(BM_SaveWorkspace)->Unit(benchmark::kMillisecond);

// Saving as File > Save does: the archive written through its temporary
// file, flushed and renamed over the lab saved the round before.
void BM_SaveWorkspaceFile(benchmark::State& st) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("qmx_save_" + std::to_string(getpid()) + ".qmx");
  for (auto _ : st) {
    if (!qmx::save_workspace(file, world(), nlohmann::json::object(), 1, 2)) {
      st.SkipWithError("the lab could not be saved");
      break;
    }
  }
  std::error_code ec;
  std::filesystem::remove(file, ec);
  lab_counters(st);
}
BENCHMARK(BM_SaveWorkspaceFile)->Unit(benchmark::kMillisecond);

void BM_OpenWorkspace(benchmark::State& st) {
  const std::string bytes = qmx::encode_workspace(world(), nlohmann::json::object(), 1, 2).value();
  for (auto _ : st) {
    auto opened = qmx::decode_workspace(bytes);
    if (!opened) st.SkipWithError(opened.error().text().c_str());
    benchmark::DoNotOptimize(opened);
  }
  lab_counters(st);
}
BENCHMARK(BM_OpenWorkspace)->Unit(benchmark::kMillisecond);

// Opening as the window does: the archive, then the GUI's data settled and
// what was built measured against the bounds of a save.
void BM_OpenWorkspaceFile(benchmark::State& st) {
  const std::string bytes = qmx::encode_workspace(world(), nlohmann::json::object(), 1, 2).value();
  for (auto _ : st) {
    auto opened = qmx::open_workspace_bytes(bytes);
    if (!opened) st.SkipWithError(opened.error().text().c_str());
    benchmark::DoNotOptimize(opened);
  }
  lab_counters(st);
}
BENCHMARK(BM_OpenWorkspaceFile)->Unit(benchmark::kMillisecond);

// The saved-record engine alone: the world's text written, and read back.
void BM_WriteWorldRecord(benchmark::State& st) {
  const qmx::World& w = world();
  for (auto _ : st) {
    auto text = qmx::rec::write_file(w);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_WriteWorldRecord)->Unit(benchmark::kMillisecond);

void BM_ReadWorldRecord(benchmark::State& st) {
  const std::string text = qmx::rec::write_file(world()).value();
  st.counters["bytes"] = double(text.size());
  for (auto _ : st) {
    auto back = qmx::rec::read_document<qmx::World>(text);
    if (!back) st.SkipWithError("the world's text did not read back");
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(BM_ReadWorldRecord)->Unit(benchmark::kMillisecond);

// The first open in a fresh process: this program started again with the
// file named in its environment; the child opens it once, from the file,
// and leaves the time that took beside it.
constexpr const char* kFileVar = "QMX_FIRST_OPEN_FILE";

void first_open_child(benchmark::State& st) {
  const std::string path = std::getenv(kFileVar);
  for (auto _ : st) {
    const auto t0 = std::chrono::steady_clock::now();
    auto opened = qmx::load_workspace(path);
    const auto t1 = std::chrono::steady_clock::now();
    if (!opened) std::_Exit(2);
    std::ofstream(path + ".ns") << std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
    std::_Exit(0);
  }
}
const bool child_registered =
    std::getenv(kFileVar) && benchmark::RegisterBenchmark("BM_FirstOpenChild", first_open_child) != nullptr;

void BM_FirstOpenFreshProcess(benchmark::State& st) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("qmx_first_open_" + std::to_string(getpid()) + ".qmx");
  if (!qmx::save_workspace(file, world(), nlohmann::json::object(), 1, 2)) {
    st.SkipWithError("the lab could not be saved");
    return;
  }
  const std::string var = std::string(kFileVar) + "=" + file.string();
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(const_cast<char*>(var.c_str()));
  env.push_back(nullptr);
  std::string filter = "--benchmark_filter=^BM_FirstOpenChild$";
  std::string self = "/proc/self/exe";
  char* argv[] = {self.data(), filter.data(), nullptr};
  for (auto _ : st) {
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      st.SkipWithError("the fresh process did not open the lab");
      break;
    }
    long long ns = 0;
    std::ifstream(file.string() + ".ns") >> ns;
    st.SetIterationTime(double(ns) * 1e-9);
  }
  std::filesystem::remove(file);
  std::filesystem::remove(file.string() + ".ns");
  lab_counters(st);
}
BENCHMARK(BM_FirstOpenFreshProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
