// The TACACS+ half of AAA: the server's judgement of a login request on
// port 49 and the client job's reading of the reply.
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/services/tcp/tcp.h"
#include "sim/services/tcp/tcp_dispatch.h"

namespace qmx {
namespace {

// The server's answer; the `on` switch only opens port 49, so a connection
// opened before the service was switched off is still answered.
TacacsStatus judge_tacacs_start(World& world, const Device& server, Ipv4Addr client, const TacacsStart& start) {
  const AaaClient* entry = nullptr;
  for (const AaaClient& c : server.services.aaa.clients) {
    if (c.ip == client && c.kind == AaaProtocol::Tacacs) {
      entry = &c;
      break;
    }
  }
  if (!entry) {
    world.note_in_owned(7, "TACACS+: " + client.to_text() + " is not a configured TACACS+ client.");
    return TacacsStatus::Error;
  }
  if (start.key != entry->secret) {
    world.note_in(7, "TACACS+: the key doesn't match; the request can't be read.");
    return TacacsStatus::Error;
  }
  for (const AaaUser& u : server.services.aaa.users) {
    if (u.name == start.user && u.password == start.password) {
      world.note_in_owned(7, "TACACS+: user \"" + start.user + "\" is valid; reply PASS.");
      return TacacsStatus::Pass;
    }
  }
  world.note_in_owned(7, "TACACS+: wrong user name or password for \"" + start.user + "\"; reply FAIL.");
  return TacacsStatus::Fail;
}

}  // namespace

void tacacs_message_received(World& world, DeviceKey dev, std::size_t conn, const TacacsMessage& message) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || conn >= ip->tcp.conns.size()) return;
  const TcpConn& c = ip->tcp.conns[conn];
  if (const auto* start = std::get_if<TacacsStart>(&message)) {
    const TacacsStatus status = judge_tacacs_start(world, world.device(dev), c.remote_ip, *start);
    tcp_reply(world, dev, conn, TacacsMessage{TacacsReply{status}});
    return;
  }
  const std::optional<JobKey> job = c.job;
  if (!job || !world.jobs.contains(*job)) return;
  const TacacsStatus status = std::get<TacacsReply>(message).status;
  world.note_in_owned(7, "TACACS+ reply: " + std::string(kTacacsStatusNames[static_cast<std::size_t>(status)]) + ".");
  world.record_job_result(*job, notice::AaaResult{status});
  tcp_end_exchange(world, dev, conn);
}

}  // namespace qmx
