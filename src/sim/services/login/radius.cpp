/*
 * Plays both ends of a RADIUS login over simulated UDP. On the client, a job holds the request: it
 * is sent at once, repeated by the job step, and closed by an answer or by the last step. On the
 * server, a request is judged against the AAA service's clients and users. Messages for either end
 * arrive through one function, which splits them by code.
 */
#include "sim/services/login/radius.h"

#include <string>
#include <utility>

#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/route_table.h"
#include "sim/kernel/world.h"
#include "sim/services/applications/udp_service.h"

namespace qmx {
namespace {

// Simulated microseconds, so 2 s; the first request and its repeat each wait this long, which
// gives the 4 s limit.
constexpr uint64_t kRequestWait = 2'000'000;
constexpr uint16_t kClientPort = 1645;
constexpr uint16_t kServerPort = 1812;

// Null for a job that is gone, finished or of another kind. The finished check matters: a step
// still scheduled after an answer does nothing, and a second answer finds no job.
RadiusJob* radius_job(World& world, JobKey key) {
  Job* j = world.jobs.get(key);
  if (!j || j->finished) return nullptr;
  auto* app = std::get_if<job::App>(&j->kind);
  return app ? std::get_if<RadiusJob>(&app->app) : nullptr;
}

// The address of the interface that leads to the server; without a route,
// the first interface that has one.
std::optional<Ipv4Addr> request_source(const World& world, DeviceKey dev, Ipv4Addr server) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return std::nullopt;
  if (const auto route = lookup_route(world, dev, server)) {
    // A route whose interface has no IPv4 address yields none; the fallback below is for a missing
    // route.
    if (route->iface < ip->ifaces.size() && ip->ifaces[route->iface].v4) return ip->ifaces[route->iface].v4->addr;
    return std::nullopt;
  }
  for (const L3If& f : ip->ifaces) {
    if (f.v4) return f.v4->addr;
  }
  return std::nullopt;
}

void send_job_request(World& world, JobKey key) {
  const RadiusJob* request = radius_job(world, key);
  if (!request) return;
  const DeviceKey dev = world.jobs.get(key)->device;
  if (world.devices.contains(dev)) {
    radius_send_request(world, dev, request->server, request->id, request->user, request->password,
                        request->secret, MacAddr{});
  }
  // Scheduled even when nothing could be sent, so a request from a device without an address still
  // ends in Error.
  world.schedule_job_step(key, kRequestWait);
}

// An answer belongs to the first outstanding login request (in job order)
// asked of the server it came from, for the user it names, with its id.
std::optional<JobKey> answered_job(World& world, DeviceKey dev, Ipv4Addr from, const RadiusMessage& answer) {
  for (JobKey key : world.device_job_keys(dev)) {
    const RadiusJob* request = radius_job(world, key);
    if (request && request->id == answer.id && request->server == from && request->user == answer.user) return key;
  }
  return std::nullopt;
}

void client_answer_received(World& world, DeviceKey dev, const Ipv4Packet& packet, const RadiusMessage& answer) {
  const bool accept = answer.code == RadiusCode::AccessAccept;
  // Login jobs are tried before the wireless side, so an answer that fits both goes to the login.
  // Any code other than AccessAccept counts as a rejection.
  if (const std::optional<JobKey> key = answered_job(world, dev, packet.src, answer)) {
    world.note_in(7, accept ? "RADIUS Access-Accept: the login is allowed."
                            : "RADIUS Access-Reject: wrong user name or password.");
    if (world.current_record) world.current_record->outcome = outcome::Processed{};
    world.record_job_result(*key, notice::AaaResult{accept ? TacacsStatus::Pass : TacacsStatus::Fail});
    world.finish_job(*key);
    return;
  }
  if (wireless_radius_answer_received(world, dev, answer)) return;
  world.note_in_outcome(7, "RADIUS reply matches no outstanding request; ignored.");
}

}  // namespace

JobKey start_radius_request(World& world, DeviceKey dev, Ipv4Addr server, std::string secret, std::string user,
                            std::string password) {
  // Keeps the low 8 bits, so 0x1234 becomes 0x34. Ids can repeat between jobs, which is why an
  // answer is also matched on server and user.
  const auto id = static_cast<uint8_t>(world.rand_u32());
  const JobKey key = world.insert_job(Job{
      {}, job::App::of(RadiusJob{std::move(user), std::move(password), std::move(secret), server, id, 0}), dev, 0,
      false});
  send_job_request(world, key);
  return key;
}

void radius_job_step(World& world, JobKey key) {
  RadiusJob* request = radius_job(world, key);
  if (!request) return;
  // With the first request at 0 s, the step at 2 s finds tries 0 and repeats it under the same id,
  // so an answer to either copy fits; the step at 4 s finds tries 1 and reports Error.
  if (request->tries == 0) {
    request->tries = 1;
    send_job_request(world, key);
    return;
  }
  world.record_job_result(key, notice::AaaResult{TacacsStatus::Error});
  world.finish_job(key);
}

void radius_send_request(World& world, DeviceKey dev, Ipv4Addr server, uint8_t id, const std::string& user,
                         const std::string& password, const std::string& secret, MacAddr calling_station) {
  const std::optional<Ipv4Addr> source = request_source(world, dev, server);
  if (!source) return;
  world.note_out_owned(7, "RADIUS: ask " + server.to_text() + " whether user \"" + user + "\" may join the network.");
  send_udp(world, dev, UdpCast::Unicast, 0, *source, server, kClientPort, kServerPort,
           RadiusMessage{RadiusCode::AccessRequest, id, user, password, secret, calling_station});
}

// None and AccessReject differ for the asker: silence lets its job run on to Error, a rejection
// ends it at once with Fail.
std::optional<RadiusCode> radius_server_verdict(World& world, DeviceKey server, Ipv4Addr client,
                                                const RadiusMessage& request) {
  if (!world.devices.contains(server)) return std::nullopt;
  const AaaService& aaa = world.device(server).services.aaa;
  if (!aaa.on) {
    world.note_in_outcome(7, "The AAA service is off; RADIUS request ignored.");
    return std::nullopt;
  }
  const AaaClient* entry = nullptr;
  for (const AaaClient& c : aaa.clients) {
    // The first entry that fits decides; a later one for the same address with another secret is
    // not tried.
    if (c.ip == client && c.kind != AaaProtocol::Tacacs) {
      entry = &c;
      break;
    }
  }
  if (!entry) {
    world.note_in_outcome_owned(7, client.to_text() + " is not a configured RADIUS client; request ignored.");
    return std::nullopt;
  }
  if (request.secret != entry->secret) {
    world.note_in_outcome_owned(7, "Shared secret from " + entry->name + " does not match; request ignored.");
    return std::nullopt;
  }
  for (const AaaUser& u : aaa.users) {
    if (u.name == request.user && u.password == request.password) {
      world.note_out_owned(7, "RADIUS: user \"" + request.user + "\" is valid; send Access-Accept.");
      return RadiusCode::AccessAccept;
    }
  }
  world.note_out_owned(7, "RADIUS: wrong user name or password for \"" + request.user + "\"; send Access-Reject.");
  return RadiusCode::AccessReject;
}

void radius_message_received(World& world, DeviceKey dev, const Ipv4Packet& packet, uint16_t src_port,
                             const RadiusMessage& message) {
  if (message.code != RadiusCode::AccessRequest) {
    client_answer_received(world, dev, packet, message);
    return;
  }
  const std::optional<RadiusCode> verdict = radius_server_verdict(world, dev, packet.src, message);
  if (!verdict) return;
  // The reply comes from the address that was asked and copies the id and user, because the client
  // matches its job on all three.
  send_udp(world, dev, UdpCast::Unicast, 0, packet.dst, packet.src, kServerPort, src_port,
           RadiusMessage{*verdict, message.id, message.user, {}, {}, message.calling_station});
}

}  // namespace qmx
