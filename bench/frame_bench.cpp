// Frame time of the headless application with 200 devices and 300 links on
// the canvas, the whole network in view: 50 switches in a ring with two
// extra chords each, three PCs on every switch. The frame runs the App's
// whole per-frame operation between ImGui's NewFrame and Render on a
// context with the real fonts and icons (textures only numbered). The
// baseline is the frame of an empty network in the same run.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/app/app.h"
#include "gui/canvas/placing.h"
#include "gui/canvas/view.h"
#include "gui/app/frame.h"
#include "gui/theme/icons.h"
#include "gui/theme/theme.h"
#include "gui/app/workspace_io.h"

namespace {

constexpr int kSwitches = 50;
constexpr int kPcsPerSwitch = 3;

class NoIo final : public qmx::WorkspaceIo {
 public:
  qmx::Result<qmx::OpenedWorkspace> open(const std::filesystem::path&) override {
    return qmx::make_error("not in the benchmark");
  }
  qmx::Status save(const std::filesystem::path&, const qmx::World&, const qmx::Extras&,
                   std::optional<uint64_t>) override {
    return {};
  }
};

class NoDialog final : public qmx::FileDialog {
 public:
  std::optional<std::filesystem::path> choose_open() override { return std::nullopt; }
  std::optional<std::filesystem::path> choose_save(std::string_view) override { return std::nullopt; }
};

class NumberingUploader final : public qmx::IconUploader {
 public:
  void* upload(const qmx::RgbaImage&) override { return reinterpret_cast<void*>(++count_); }
  void release(void*) override {}

 private:
  std::uintptr_t count_ = 0;
};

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

// One ImGui context for the run: the frame, the fonts and the icons.
class Frames {
 public:
  explicit Frames(bool with_network) {
    ctx_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 800);
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = ImVec2(640, 400);  // over the canvas, so hover tests run
    // As the OpenGL 3 renderer of the window declares: a draw list may pass
    // 65536 vertices, which this network's canvas does.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    textures_.emplace(uploader_);
    qmx::set_icon_textures(&*textures_);
    if (with_network) build_network(app_);
    frame();
    qmx::fit_network_to_window(app_);
    frame();
  }
  ~Frames() {
    qmx::set_icon_textures(nullptr);
    textures_.reset();
    ImGui::DestroyContext(ctx_);
  }
  Frames(const Frames&) = delete;
  Frames& operator=(const Frames&) = delete;

  void frame() {
    qmx::prepare_frame(app_);
    if (!ImGui::GetIO().Fonts->IsBuilt()) {
      unsigned char* px = nullptr;
      int w = 0, h = 0;
      ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    }
    ImGui::NewFrame();
    qmx::FrameServices services{io_, dialog_};
    auto req = qmx::app_ui(app_, services, 1.0 / 60.0, now_);
    benchmark::DoNotOptimize(req);
    ImGui::Render();
    now_ += 1.0 / 60.0;
  }
  qmx::App& app() { return app_; }

 private:
  ImGuiContext* ctx_ = nullptr;
  NumberingUploader uploader_;
  std::optional<qmx::IconTextures> textures_;
  NoIo io_;
  NoDialog dialog_;
  qmx::App app_;
  double now_ = 0.0;
};

void run(benchmark::State& st, bool with_network, bool paused) {
  Frames f(with_network);
  f.app().paused = paused;
  for (auto _ : st) f.frame();
  st.counters["devices"] = double(f.app().world.devices.size());
  st.counters["links"] = double(f.app().world.links.size());
  st.counters["draw_vertices"] = double(ImGui::GetDrawData()->TotalVtxCount);
}

// Time held: the drawing alone.
void BM_FrameNetworkPaused(benchmark::State& st) { run(st, true, true); }
BENCHMARK(BM_FrameNetworkPaused)->Unit(benchmark::kMillisecond);

// Realtime: the frame's sixtieth of a second of spanning tree and the rest.
void BM_FrameNetworkRealtime(benchmark::State& st) { run(st, true, false); }
BENCHMARK(BM_FrameNetworkRealtime)->Unit(benchmark::kMillisecond);

void BM_BaselineFrameEmptyNetwork(benchmark::State& st) { run(st, false, true); }
BENCHMARK(BM_BaselineFrameEmptyNetwork)->Unit(benchmark::kMillisecond);

}  // namespace
