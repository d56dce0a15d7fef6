// Frame time of the physical view: 500 devices in 20 places (one city, four
// buildings, fifteen wiring closets), 500 cables of which the ones between
// buildings are too long, and 10 access points with their radio ranges. The
// frames are the App's whole per-frame operation on a headless context with
// the real fonts and icons (textures only numbered): at the top level, in a
// building, in the fullest closet, in that closet with the pointer on a
// cable (its tip shown), and the logical canvas of the same network.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app_frames.h"
#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/app/widget_probe.h"
#include "gui/canvas/placing.h"
#include "gui/canvas/view.h"
#include "sim/kernel/world_places.h"

namespace {

std::optional<std::size_t> free_copper_port(const qmx::World& w, qmx::DeviceKey k) {
  const qmx::Device& d = w.device(k);
  for (std::size_t i = 0; i < d.ports.size(); ++i)
    if (d.ports[i].medium == qmx::Medium::Copper && !d.ports[i].link) return i;
  return std::nullopt;
}

bool link(qmx::World& w, qmx::DeviceKey a, qmx::DeviceKey b) {
  const auto pa = free_copper_port(w, a), pb = free_copper_port(w, b);
  if (!pa || !pb) return false;
  return std::holds_alternative<qmx::LinkKey>(w.connect({a, *pa}, {b, *pb}, qmx::cable::Straight{}));
}

constexpr const char* kFullest = "Main Wiring Closet";

// 100 switches, 390 PCs and 10 access points. Every closet has its
// switches in a chain; the chains of neighbouring closets meet, so the
// cables between buildings run far beyond their 100 m.
void build_network(qmx::App& app) {
  qmx::World& w = app.world;
  std::vector<std::string> buildings{"Corporate Office"};
  for (int b = 1; b < 4; ++b) {
    buildings.push_back("Building " + std::to_string(b));
    (void)qmx::add_place(w, qmx::PlaceKind::Building, buildings.back(), "Home City");
  }
  std::vector<std::string> closets{kFullest};
  for (int c = 1; c < 15; ++c) {
    closets.push_back("Closet " + std::to_string(c));
    (void)qmx::add_place(w, qmx::PlaceKind::Closet, closets.back(), buildings[static_cast<std::size_t>(c) % 4]);
  }
  // The first closet holds 80 devices, the others 30 each.
  std::vector<std::vector<qmx::DeviceKey>> switches(closets.size());
  int made = 0;
  for (std::size_t c = 0; c < closets.size(); ++c) {
    const int count = c == 0 ? 80 : 30;
    for (int i = 0; i < count && made < 500; ++i, ++made) {
      const char* id = made % 50 == 7 ? "ap" : (i % 5 == 0 ? "switch-24" : "pc");
      const qmx::Point at{float(made % 25) * 80.0f, float(made / 25) * 80.0f};
      const qmx::DeviceKey k = *qmx::place_device(app, id, at);
      (void)qmx::move_device_to_place(w, k, closets[c], std::nullopt);
      if (std::string_view(id) == "switch-24") {
        if (!switches[c].empty()) link(w, switches[c].back(), k);
        switches[c].push_back(k);
      } else if (!switches[c].empty()) {
        link(w, switches[c].back(), k);
      }
    }
  }
  for (std::size_t c = 0; c + 1 < closets.size(); ++c)
    if (!switches[c].empty() && !switches[c + 1].empty()) link(w, switches[c].front(), switches[c + 1].back());
  // Top up to 500 cables inside the closets, switch to switch.
  for (std::size_t c = 0; w.links.size() < 500 && c < 200; ++c) {
    const auto& s = switches[c % switches.size()];
    if (s.size() > 2) link(w, s[c % s.size()], s[(c + 2) % s.size()]);
  }
}

enum class View { Top, Building, Closet, ClosetOnCable, Logical };

class Frames : public qmx::bench::AppFrames {
 public:
  explicit Frames(View view) : AppFrames(ImVec2(400, 400)) {
    build_network(app());
    app().paused = true;
    app().physical_mode = view != View::Logical;
    app().physical_ready = true;
    if (view == View::Top) app().current_place.reset();
    if (view == View::Building) app().current_place = "Corporate Office";
    if (view == View::Closet || view == View::ClosetOnCable) app().current_place = kFullest;
    frame();
    if (view == View::Logical) qmx::fit_network_to_window(app());
    if (view == View::ClosetOnCable) point_at_a_cable();
    frame();
  }
  bool pointed() const { return pointed_; }

 private:
  // The middle of the first cable between two devices of the closet, found
  // from where the view drew their boxes.
  void point_at_a_cable() {
    qmx::enable_widget_probe(true);
    frame();
    app().world.links.for_each([&](qmx::LinkKey, const qmx::Link& l) {
      if (pointed_) return;
      const auto a = qmx::widget_rect("phys-dev:" + app().world.device(l.a.dev).name);
      const auto b = qmx::widget_rect("phys-dev:" + app().world.device(l.b.dev).name);
      if (app().world.device(l.a.dev).location != kFullest || app().world.device(l.b.dev).location != kFullest ||
          !a || !b)
        return;
      // Far enough apart that the middle is clear of both boxes.
      const float dx = a->cx() - b->cx(), dy = a->cy() - b->cy();
      if (dx * dx + dy * dy < 50.0f * 50.0f) return;
      ImGui::GetIO().MousePos = ImVec2((a->cx() + b->cx()) / 2, (a->cy() + b->cy()) / 2);
      pointed_ = true;
    });
    qmx::enable_widget_probe(false);
  }

  bool pointed_ = false;
};

void run(benchmark::State& st, View view) {
  Frames f(view);
  for (auto _ : st) f.frame();
  st.counters["on_cable"] = f.pointed() ? 1 : 0;
  std::size_t too_long = 0;
  f.app().world.links.for_each([&](qmx::LinkKey, const qmx::Link& l) {
    if (f.app().world.link_length(l) > 100.0f) ++too_long;
  });
  st.counters["devices"] = double(f.app().world.devices.size());
  st.counters["links"] = double(f.app().world.links.size());
  st.counters["too_long"] = double(too_long);
  st.counters["places"] = double(f.app().world.places.size());
  st.counters["draw_vertices"] = double(ImGui::GetDrawData()->TotalVtxCount);
}

void BM_PhysicalTopLevel(benchmark::State& st) { run(st, View::Top); }
void BM_PhysicalBuilding(benchmark::State& st) { run(st, View::Building); }
void BM_PhysicalFullestCloset(benchmark::State& st) { run(st, View::Closet); }
void BM_PhysicalClosetPointerOnCable(benchmark::State& st) { run(st, View::ClosetOnCable); }
void BM_LogicalCanvasSameNetwork(benchmark::State& st) { run(st, View::Logical); }
BENCHMARK(BM_PhysicalTopLevel)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PhysicalBuilding)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PhysicalFullestCloset)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PhysicalClosetPointerOnCable)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LogicalCanvasSameNetwork)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
