// Saving and opening a workspace of 500 devices (every palette entry in
// turn, neighbours cabled): the archive built in memory, then read back with
// the index check and the repair after loading; and the world's text alone,
// written and read, without the archive.
#include <benchmark/benchmark.h>

#include <optional>
#include <variant>

#include "record/record.h"
#include "sim/devices/palette.h"
#include "sim/kernel/world.h"
#include "workspace/archive.h"

namespace {

constexpr int kDevices = 500;

qmx::World big_world() {
  qmx::World w = qmx::World::create();
  const auto& entries = qmx::all_palette_entries();
  std::optional<qmx::DeviceKey> prev;
  for (int i = 0; i < kDevices; ++i) {
    auto k = w.add_device(entries[i % entries.size()].id, float(i % 25) * 60, float(i / 25) * 60);
    if (!k) continue;
    if (prev) {
      qmx::PortRef a{*prev, 0}, b{*k, 0};
      if (auto cable = w.auto_cable(a, b)) (void)w.connect(a, b, *cable);
    }
    prev = *k;
  }
  return w;
}

const qmx::World& world() {
  static const qmx::World w = big_world();
  return w;
}

void BM_SaveWorkspace(benchmark::State& st) {
  for (auto _ : st) {
    auto bytes = qmx::encode_workspace(world(), nlohmann::json::object(), 1, 2);
    benchmark::DoNotOptimize(bytes);
  }
  st.counters["bytes"] = double(qmx::encode_workspace(world(), nullptr, 1, 2).value().size());
}
BENCHMARK(BM_SaveWorkspace)->Unit(benchmark::kMillisecond);

void BM_OpenWorkspace(benchmark::State& st) {
  const std::string bytes = qmx::encode_workspace(world(), nlohmann::json::object(), 1, 2).value();
  for (auto _ : st) {
    auto opened = qmx::decode_workspace(bytes);
    if (!opened) st.SkipWithError(opened.error().text().c_str());
    benchmark::DoNotOptimize(opened);
  }
}
BENCHMARK(BM_OpenWorkspace)->Unit(benchmark::kMillisecond);

// The saved-record engine alone: the world's text written, and read back.
void BM_WriteWorldRecord(benchmark::State& st) {
  for (auto _ : st) {
    auto text = qmx::rec::write_file(world());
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

}  // namespace
