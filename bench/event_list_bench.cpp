// The simulation panel's event list with a full trace ring: trace_cap 100,000
// and 100,000 records, simulation mode listing all of them. Frames scrolled
// to the end and to the middle, with every kind listed and with ICMP only,
// and frames that toggle the filter every time; the baseline is the same
// frame with an empty list. Then Forward (with its Back, so every iteration
// starts alike) on a full ring against an empty one.
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "app_frames.h"
#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/app/view_commands.h"
#include "workspace/simulation.h"

namespace {

constexpr uint64_t kRecords = 100'000;

// A ring of ARP, ICMP and STP records in turn, as a busy lab leaves it.
void fill_ring(qmx::World& w, uint64_t n) {
  w.settings.trace_cap = kRecords;
  const qmx::PduKind kinds[] = {qmx::PduKind::Arp, qmx::PduKind::Icmp, qmx::PduKind::Stp};
  for (uint64_t i = 0; i < n; ++i) {
    qmx::TraceRecord r;
    r.time = i * 1'000;
    r.device_name = "PC" + std::to_string(i % 7);
    if (i % 3) r.from_name = "Switch0";
    r.kind = kinds[i % 3];
    w.trace.push(std::move(r), w.settings.trace_cap);
  }
}

enum class Scroll : uint8_t { End, Middle };

class Frames : public qmx::bench::AppFrames {
 public:
  explicit Frames(uint64_t records) {
    qmx::enter_simulation_mode(app());
    fill_ring(app().world, records);
    app().simpanel.first_seq = 0;
    frame();
    frame();
  }
  // The event list's scroll area, found by its id text.
  ImGuiWindow* list() const {
    for (ImGuiWindow* w : GImGui->Windows)
      if (std::string_view(w->Name).find("/event-list_") != std::string_view::npos) return w;
    return nullptr;
  }
  void scroll_middle() {
    if (ImGuiWindow* w = list()) {
      w->Scroll.y = w->ScrollMax.y * 0.5f;
      w->ScrollTarget.y = FLT_MAX;
    }
  }
};

void run(benchmark::State& st, uint64_t records, Scroll scroll, bool icmp_only, bool toggle) {
  Frames f(records);
  qmx::PduKindSet icmp;
  icmp.set(static_cast<std::size_t>(qmx::PduKind::Icmp));
  if (icmp_only) f.app().simpanel.filters = icmp;
  bool flip = false;
  for (auto _ : st) {
    if (toggle) f.app().simpanel.filters = (flip = !flip) ? icmp : qmx::all_pdu_kinds();
    if (scroll == Scroll::Middle) f.scroll_middle();
    f.frame();
  }
  st.counters["rows"] = double(f.app().event_rows.size());
  st.counters["draw_vertices"] = double(ImGui::GetDrawData()->TotalVtxCount);
}

void BM_BaselineEmptyList(benchmark::State& st) { run(st, 0, Scroll::End, false, false); }
BENCHMARK(BM_BaselineEmptyList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullRingAllKindsAtEnd(benchmark::State& st) { run(st, kRecords, Scroll::End, false, false); }
BENCHMARK(BM_FullRingAllKindsAtEnd)->Unit(benchmark::kMillisecond);

void BM_FullRingAllKindsMiddle(benchmark::State& st) { run(st, kRecords, Scroll::Middle, false, false); }
BENCHMARK(BM_FullRingAllKindsMiddle)->Unit(benchmark::kMillisecond);

void BM_FullRingIcmpAtEnd(benchmark::State& st) { run(st, kRecords, Scroll::End, true, false); }
BENCHMARK(BM_FullRingIcmpAtEnd)->Unit(benchmark::kMillisecond);

void BM_FullRingIcmpMiddle(benchmark::State& st) { run(st, kRecords, Scroll::Middle, true, false); }
BENCHMARK(BM_FullRingIcmpMiddle)->Unit(benchmark::kMillisecond);

void BM_FullRingFilterToggle(benchmark::State& st) { run(st, kRecords, Scroll::End, false, true); }
BENCHMARK(BM_FullRingFilterToggle)->Unit(benchmark::kMillisecond);

// Forward on two PCs pinging each other, then Back; the ring beforehand
// either empty or full.
void forward(benchmark::State& st, uint64_t records) {
  qmx::World w = qmx::World::create(qmx::kWorldSeed);
  w.settings.fast_stp = true;
  const qmx::DeviceKey a = *w.add_device("pc", 0, 0), b = *w.add_device("pc", 100, 0);
  const qmx::DeviceKey sw = *w.add_device("switch-24", 50, 0);
  int n = 0;
  for (qmx::DeviceKey pc : {a, b}) {
    auto& f = w.device(pc).l3->ifaces[0];
    f.v4 = qmx::Ipv4Cidr::parse(n == 0 ? "10.0.0.1/24" : "10.0.0.2/24");
    f.admin_up = true;
    const qmx::PortRef pr{pc, *w.device(pc).first_network_port()}, sr{sw, static_cast<std::size_t>(n++)};
    (void)w.connect(pr, sr, *w.auto_cable(pr, sr));
  }
  (void)w.advance(40'000'000);
  fill_ring(w, records);
  qmx::SimulationPanel panel;
  qmx::enter_simulation(panel, w);
  std::vector<qmx::UserPdu> pdus;
  (void)qmx::fire_pdu(panel, w, pdus, a, *qmx::Ipv4Addr::parse("10.0.0.2"), "PC1", 32, 32, 100);
  for (auto _ : st) {
    const auto r = qmx::step_to_next_event(panel, w, pdus);
    benchmark::DoNotOptimize(r);
    (void)qmx::step_back(panel, w, pdus);
  }
  st.counters["ring"] = double(w.trace.records.size());
}

void BM_BaselineForwardEmptyRing(benchmark::State& st) { forward(st, 0); }
BENCHMARK(BM_BaselineForwardEmptyRing)->Unit(benchmark::kMicrosecond);

void BM_ForwardFullRing(benchmark::State& st) { forward(st, kRecords); }
BENCHMARK(BM_ForwardFullRing)->Unit(benchmark::kMicrosecond);

}  // namespace
