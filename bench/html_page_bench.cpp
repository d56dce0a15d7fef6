// The browser's page area on a headless ImGui context: a 64 KiB page, the
// IoT server's devices page of 50 things with their controls, and a 1 MiB
// hostile page (deep nesting, thousands of tags). Each frame lays out the
// lines in view; the page is read once when it arrives, measured apart.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "gui/app/app.h"
#include "gui/desktop/desktop_apps.h"
#include "gui/desktop/page_scan.h"
#include "gui/device_window/device_window.h"
#include "gui/theme/theme.h"
#include "gui/theme/theme_colors.h"
#include "sim/iot/iot.h"
#include "sim/iot/iot_web.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

std::string page_64k() {
  std::string p = "<html><head><title>Lab</title></head><body><h1>Lab notes</h1>";
  for (int i = 0; p.size() < 64 * 1024; ++i) {
    p += "<h2>Section " + std::to_string(i) + "</h2><p>Routers forward packets between networks; a <b>switch</b> "
         "learns where each address lives. See <a href=/s" + std::to_string(i) + ".html>more</a>.</p>";
    if (i % 10 == 0) p += "<form action=/f><input name=q" + std::to_string(i) + "><input type=submit></form><hr>";
  }
  return p + "</body></html>";
}

// The IoT server's own devices page of 50 things, as a signed-in browser
// gets it: every row with its values and setting controls.
std::string things_page() {
  World world = World::create();
  const DeviceKey server = *world.add_device("server", 0, 0);
  IotService& s = world.device(server).services.iot;
  s.on = true;
  s.accounts = {IotAccount{"alice", "pw1"}};
  for (uint32_t i = 0; i < 50; ++i) {
    const auto type = static_cast<ThingType>(i % kThingTypeNames.size());
    // Heard just now, so every actuator row carries its setting links.
    const std::pair<Ipv4Addr, uint16_t> endpoint{Ipv4Addr::from_octets(10, 0, 0, static_cast<uint8_t>(10 + i)), 49152};
    s.things.push_back(RegisteredThing{1000 + i, std::string(thing_type_info(type).prefix) + std::to_string(i), type,
                                       "alice", thing_defaults(type), endpoint, world.clock});
  }
  s.sessions = {{"0123456789abcdef", "alice"}};
  const std::optional<HttpResponse> r =
      iot_web_handle(world, server, HttpRequest{"10.0.0.5", "/home", std::nullopt, "session=0123456789abcdef"});
  return r ? r->body : std::string();
}

std::string hostile_page() {
  std::string p;
  while (p.size() < 1024 * 1024) p += "<div><b><i><span><h1><font x='y'>z</font>";
  return p;
}

struct Headless {
  ImGuiContext* ctx = ImGui::CreateContext();
  App app;
  DeviceWindow win;
  explicit Headless(std::string page) {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 800);
    io.DeltaTime = 1.0f / 60.0f;
    install_fonts();
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    win.browser.page = std::move(page);
    win.browser.url = "http://10.0.0.5/";
  }
  ~Headless() { ImGui::DestroyContext(ctx); }
  void frame() {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(700, 500));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings);
    render_page(app, win);
    ImGui::End();
    ImGui::Render();
  }
};

void frames(benchmark::State& state, std::string page) {
  Headless h(std::move(page));
  h.frame();  // the page is read as it arrives
  h.frame();
  for (auto _ : state) h.frame();
}

void scan(benchmark::State& state, const std::string& page) {
  for (auto _ : state) benchmark::DoNotOptimize(scan_page(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

// The baseline: a frame of the same window with a one-word page.
void BM_FrameOneWordPage(benchmark::State& state) { frames(state, "Hello"); }
void BM_Frame64KPage(benchmark::State& state) { frames(state, page_64k()); }
void BM_FrameThingsPage(benchmark::State& state) { frames(state, things_page()); }
void BM_FrameHostilePage(benchmark::State& state) { frames(state, hostile_page()); }
// A megabyte of words without a tag: one text run.
void BM_FrameOneLongText(benchmark::State& state) {
  std::string p;
  while (p.size() < 1024 * 1024) p += "word ";
  frames(state, p);
}
void BM_Scan64KPage(benchmark::State& state) { scan(state, page_64k()); }
void BM_ScanThingsPage(benchmark::State& state) { scan(state, things_page()); }
void BM_ScanHostilePage(benchmark::State& state) { scan(state, hostile_page()); }

BENCHMARK(BM_FrameOneWordPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame64KPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameThingsPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameHostilePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOneLongText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scan64KPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanThingsPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanHostilePage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qmx
