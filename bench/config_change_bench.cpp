// Configuration lines typed into the VTP server of 200 switches joined in a
// trunk chain: the cost of one line with the change propagation around it,
// for lines that leave the VLAN database alone and for a new VLAN that must
// reach all 199 clients. The bare command dispatch (no propagation) is the
// baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "shell/ios/ios_session.h"
#include "sim/kernel/config_change.h"
#include "sim/kernel/world.h"

namespace {

constexpr int kSwitches = 200;

struct Chain {
  qmx::World w = qmx::World::create();
  std::vector<qmx::DeviceKey> s;
  std::unique_ptr<qmx::IosSession> session;
  uint16_t next_vlan = 2;

  Chain() {
    w.settings.fast_stp = true;
    for (int i = 0; i < kSwitches; ++i) {
      const qmx::DeviceKey k = *w.add_device("switch-24", static_cast<float>(i * 10), 0);
      qmx::Device& d = w.device(k);
      d.phys_pos = qmx::Point{10, 10};
      // Gi0/1 and Gi0/2 are the last two network ports.
      d.ports[24].l2.mode = qmx::SwitchportMode::Trunk;
      d.ports[25].l2.mode = qmx::SwitchportMode::Trunk;
      d.l2->vtp.domain = "LAB";
      if (i > 0) d.l2->vtp.mode = qmx::VtpMode::Client;
      s.push_back(k);
    }
    for (int i = 0; i + 1 < kSwitches; ++i) {
      const qmx::PortRef a{s[i], 25};
      const qmx::PortRef b{s[i + 1], 24};
      (void)w.connect(a, b, w.auto_cable(a, b).value_or(qmx::CableKind{qmx::cable::Cross{}}));
    }
    w.advance(60'000'000);
    session = qmx::IosSession::create(s[0], qmx::AccessKind::CliTab);
    (void)session->start(w);
    for (const char* line : {"", "enable", "configure terminal", "interface fa0/3"}) (void)session->execute(w, line);
  }

  // A new VLAN as the vlan command makes it: capture, change, propagate.
  void add_vlan() {
    const qmx::ConfigCapture before = qmx::ConfigCapture::take(w, s[0]);
    w.device(s[0]).l2->vlans[next_vlan] = qmx::Vlan{"VLAN" + std::to_string(next_vlan)};
    ++next_vlan;
    w.config_changed(before);
  }
};

// 1,000 lines, every 50th a new VLAN.
void BM_ThousandLinesEachFiftiethAVlan(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    Chain c;
    st.ResumeTiming();
    for (int i = 1; i <= 1000; ++i) {
      if (i % 50 == 0) {
        c.add_vlan();
      } else {
        benchmark::DoNotOptimize(c.session->execute(c.w, i % 2 ? "description uplink" : "no description"));
      }
    }
    if (c.w.device(c.s.back()).l2->vlans.size() < 25) st.SkipWithError("the VLANs did not reach the last client");
  }
  st.SetItemsProcessed(st.iterations() * 1000);
}
BENCHMARK(BM_ThousandLinesEachFiftiethAVlan)->Unit(benchmark::kMillisecond)->Iterations(3);

// One line that leaves the VLANs alone, propagation included.
void BM_LineLeavingVlansAlone(benchmark::State& st) {
  Chain c;
  int i = 0;
  for (auto _ : st) benchmark::DoNotOptimize(c.session->execute(c.w, ++i % 2 ? "description uplink" : "no description"));
}
BENCHMARK(BM_LineLeavingVlansAlone)->Unit(benchmark::kMicrosecond);

// One new VLAN reaching all 199 clients, over the 20 VLANs of the 1,000
// lines above (the chain starts afresh after every 20).
void BM_VlanReachingEveryClient(benchmark::State& st) {
  Chain c;
  for (auto _ : st) {
    if (c.next_vlan > 21) {
      st.PauseTiming();
      c = Chain();
      st.ResumeTiming();
    }
    c.add_vlan();
  }
}
BENCHMARK(BM_VlanReachingEveryClient)->Unit(benchmark::kMicrosecond);

// Baseline: the capture and the propagation alone, with nothing changed.
void BM_CaptureAndPropagateNothing(benchmark::State& st) {
  Chain c;
  for (auto _ : st) {
    const qmx::ConfigCapture before = qmx::ConfigCapture::take(c.w, c.s[0]);
    c.w.config_changed(before);
  }
}
BENCHMARK(BM_CaptureAndPropagateNothing)->Unit(benchmark::kMicrosecond);

}  // namespace
