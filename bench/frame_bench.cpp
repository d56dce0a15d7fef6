// Frame time of the headless application with 200 devices and 300 links on
// the canvas, the whole network in view: 50 switches in a ring with two
// extra chords each, three PCs on every switch. The frame runs the App's
// whole per-frame operation between ImGui's NewFrame and Render on a
// context with the real fonts and icons (textures only numbered). The
// baseline is the frame of an empty network in the same run. The big lab
// (bench/big_lab.h: 500 devices of every kind, 1,000 links) is framed the
// same way, fitted to the window.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "app_frames.h"
#include "big_lab.h"
#include "gui/app/app.h"
#include "gui/canvas/placing.h"
#include "gui/canvas/view.h"
#include "gui/app/frame.h"
#include "gui/theme/theme.h"

namespace {

constexpr int kSwitches = 50;
constexpr int kPcsPerSwitch = 3;

std::optional<std::size_t> free_copper_port(const qmx::World& w, qmx::DeviceKey k) {
  const qmx::Device& d = w.device(k);
  for (std::size_t i = 0; i < d.ports.size(); ++i)
    if (d.ports[i].medium == qmx::Medium::Copper && !d.ports[i].link) return i;
  return std::nullopt;
}

void link(qmx::World& w, qmx::DeviceKey a, qmx::DeviceKey b) {
  const auto pa = free_copper_port(w, a), pb = free_copper_port(w, b);
  if (!pa || !pb) return;
  const qmx::PortRef ra{a, *pa}, rb{b, *pb};
  if (auto cable = w.auto_cable(ra, rb)) (void)w.connect(ra, rb, *cable);
}

void build_network(qmx::App& app) {
  std::vector<qmx::DeviceKey> switches;
  for (int i = 0; i < kSwitches; ++i) {
    const float x = float(i % 10) * 150.0f, y = float(i / 10) * 200.0f;
    switches.push_back(*qmx::place_device(app, "switch-24", qmx::Point{x, y}));
    for (int p = 0; p < kPcsPerSwitch; ++p) {
      auto pc = qmx::place_device(app, "pc", qmx::Point{x - 48.0f + float(p) * 48.0f, y + 96.0f});
      link(app.world, switches.back(), *pc);
    }
  }
  for (int i = 0; i < kSwitches; ++i)
    for (int step = 1; step <= 3; ++step) link(app.world, switches[i], switches[(i + step) % kSwitches]);
}

enum class Network { None, Ring, BigLab };

// The frame on a network of its own, or on an empty one.
class Frames : public qmx::bench::AppFrames {
 public:
  // The pointer over the canvas, so hover tests run.
  explicit Frames(Network network) : AppFrames(ImVec2(640, 400)) {
    if (network == Network::Ring) build_network(app());
    if (network == Network::BigLab) app().world = qmx::bench::big_lab();
    frame();
    qmx::fit_network_to_window(app());
    frame();
  }
};

void run(benchmark::State& st, Network network, bool paused) {
  Frames f(network);
  f.app().paused = paused;
  for (auto _ : st) f.frame();
  st.counters["devices"] = double(f.app().world.devices.size());
  st.counters["links"] = double(f.app().world.links.size());
  st.counters["draw_vertices"] = double(ImGui::GetDrawData()->TotalVtxCount);
}

// Time held: the drawing alone.
void BM_FrameNetworkPaused(benchmark::State& st) { run(st, Network::Ring, true); }
BENCHMARK(BM_FrameNetworkPaused)->Unit(benchmark::kMillisecond);

// Realtime: the frame's sixtieth of a second of spanning tree and the rest.
void BM_FrameNetworkRealtime(benchmark::State& st) { run(st, Network::Ring, false); }
BENCHMARK(BM_FrameNetworkRealtime)->Unit(benchmark::kMillisecond);

// 500 devices and 1,000 links, time held.
void BM_FrameBigLabPaused(benchmark::State& st) { run(st, Network::BigLab, true); }
BENCHMARK(BM_FrameBigLabPaused)->Unit(benchmark::kMillisecond);

void BM_BaselineFrameEmptyNetwork(benchmark::State& st) { run(st, Network::None, true); }
BENCHMARK(BM_BaselineFrameEmptyNetwork)->Unit(benchmark::kMillisecond);

}  // namespace
