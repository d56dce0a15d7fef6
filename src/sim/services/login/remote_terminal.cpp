// The network half of telnet and SSH sessions: each typed line crosses to
// the target as terminal data and comes back as an echo. The target neither
// reads nor runs the line here; the console session of the client's side
// runs it once the echo has arrived, so the exchange takes the path's time
// and fails when the path breaks.
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/services/tcp/tcp.h"

namespace qmx {

void terminal_input_received(World& world, DeviceKey dev, std::size_t conn, const TermInput& input) {
  world.note_in(7, input.encrypted ? "SSH data for the terminal session." : "Telnet data for the terminal session.");
  tcp_reply(world, dev, conn, TermEcho{input.encrypted});
}

void terminal_echo_received(World& world, DeviceKey dev, std::size_t conn, const TermEcho&) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || conn >= ip->tcp.conns.size()) return;
  const std::optional<JobKey> key = ip->tcp.conns[conn].job;
  if (!key) return;
  Job* job = world.jobs.get(*key);
  if (!job) return;
  auto* app = std::get_if<job::App>(&job->kind);
  if (!app) return;
  world.note_in(7, "Terminal output from the remote device.");
  app->awaiting = false;
  world.record_job_result(*key, notice::TermOutput{});
}

}  // namespace qmx
