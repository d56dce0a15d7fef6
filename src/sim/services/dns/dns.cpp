/*
 * Answers DNS queries from a device's own records and runs client lookups as jobs.
 * start_dns_lookup inserts a DnsJob, dns_send_query sends its query and schedules the wait, and
 * dns_job_step repeats or gives up when the wait ends. A matching response ends the job sooner;
 * either way the result is recorded before the job is finished.
 */
#include "sim/services/dns/dns.h"

#include <string>

#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/services/applications/udp_service.h"

namespace qmx {

namespace {

constexpr uint64_t kQueryWait = 2'000'000;

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

DnsJob* dns_job(World& world, JobKey key) {
  Job* j = world.jobs.get(key);
  if (!j) return nullptr;
  auto* app = std::get_if<job::App>(&j->kind);
  return app ? std::get_if<DnsJob>(&app->app) : nullptr;
}

}  // namespace

std::optional<Ipv4Addr> dns_resolve(const World& world, DeviceKey dev, std::string_view name) {
  for (const DnsRecord& r : world.device(dev).services.dns_records)
    if (same_name(r.name, name)) return r.ip;
  return std::nullopt;
}

void dns_query_received(World& world, DeviceKey dev, const Ipv4Packet& packet, const UdpDatagram& datagram) {
  const auto* q = std::get_if<DnsMessage>(&datagram.payload);
  if (!q) return;
  if (!world.device(dev).services.dns_on) {
    world.note_in_outcome(7, "DNS service is off on this server.");
    return;
  }
  const auto answer = dns_resolve(world, dev, q->name);
  world.note_in_owned(7, "DNS query for " + q->name + ": " + (answer ? answer->to_text() : "no such name") + ".");
  // The identifier and name go back as received, because dns_response_received compares both, the
  // name with its letter case.
  DnsMessage reply{q->id, q->name, true, answer, answer ? DnsRcode::NoError : DnsRcode::NameError};
  send_udp(world, dev, UdpCast::Unicast, 0, packet.dst, packet.src, 53, datagram.src_port, std::move(reply));
}

void dns_response_received(World& world, DeviceKey dev, Ipv4Addr src, const DnsMessage& message) {
  // An answer counts only from the server asked and for the name asked: the
  // 16-bit identifier alone is easily matched by a forged reply.
  for (JobKey key : world.device_job_keys(dev)) {
    const DnsJob* lookup = dns_job(world, key);
    if (!lookup || lookup->id != message.id || lookup->server != src || lookup->name != message.name) continue;
    world.note_in(7, "DNS response for a pending lookup.");
    world.record_job_result(key, notice::DnsAnswer{lookup->name, src, message.answer});
    world.finish_job(key);
    return;
  }
  world.note_in_outcome(7, "Unexpected DNS response.");
}

std::optional<JobKey> start_dns_lookup(World& world, DeviceKey dev, std::string_view name) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->dns_server) return std::nullopt;
  const Ipv4Addr server = *d->l3->dns_server;
  const auto id = static_cast<uint16_t>(world.rand_u32());
  // The job must exist before the first send, since dns_send_query reads the server, name and
  // identifier from it.
  const JobKey key = world.insert_job(Job{{}, job::App::of(DnsJob{std::string(name), server, id, 0}), dev, 0, false});
  dns_send_query(world, key);
  return key;
}

void dns_send_query(World& world, JobKey key) {
  const DnsJob* lookup = dns_job(world, key);
  if (!lookup) return;
  const DeviceKey dev = world.jobs.get(key)->device;
  if (!world.devices.get(dev) || !world.device(dev).l3) return;
  const Ipv4Addr server = lookup->server;
  // A repeat keeps the identifier, and with it the port, so a late answer to the first query still
  // matches.
  const uint16_t id = lookup->id;
  DnsMessage query{id, lookup->name, false, std::nullopt, DnsRcode::NoError};
  // Gives 1024 to 51023: identifier 60000 becomes port 11024.
  const auto port = static_cast<uint16_t>(1024 + id % 50000);
  send_udp(world, dev, UdpCast::Unicast, 0, Ipv4Addr{}, server, port, 53, std::move(query));
  world.schedule_job_step(key, kQueryWait);
}

void dns_job_step(World& world, JobKey key) {
  DnsJob* lookup = dns_job(world, key);
  if (!lookup) return;
  // With kDnsTries at 2, `tries` 0 sends the repeat and becomes 1; at the next step 1 + 1 is not
  // below 2 and the lookup ends.
  if (lookup->tries + 1 < kDnsTries) {
    lookup->tries += 1;
    dns_send_query(world, key);
    return;
  }
  world.record_job_result(key, notice::DnsAnswer{lookup->name, lookup->server, std::nullopt, false});
  world.finish_job(key);
}

}  // namespace qmx
