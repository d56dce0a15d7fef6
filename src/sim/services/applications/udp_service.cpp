/*
 * Builds and sends the UDP services' datagrams, tells whether a device serves a given port under
 * its present settings, and passes application jobs on to the step of their protocol. send_udp
 * takes its packet from make_udp_packet and either puts it out on the named interface or hands it
 * to routing.
 */
#include "sim/services/applications/udp_service.h"

#include <utility>

#include "sim/hooks.h"
#include "sim/ipv4/ip_output.h"
#include "sim/kernel/world.h"
#include "sim/services/dhcp/dhcp_client.h"
#include "sim/services/dhcp/dhcp_server.h"
#include "sim/services/dns/dns.h"
#include "sim/services/login/radius.h"
#include "sim/services/applications/tftp.h"

namespace qmx {

namespace {

bool is_ios_box(DeviceKind k) {
  return k == DeviceKind::Switch || k == DeviceKind::L3Switch || k == DeviceKind::Router;
}

}  // namespace

Ipv4Packet make_udp_packet(World& world, DeviceKey dev, Ipv4Addr src, Ipv4Addr dst, uint16_t src_port,
                           uint16_t dst_port, UdpPayload payload) {
  IpStack& ip = *world.device(dev).l3;
  // The identification counter belongs to the stack and is shared with its other senders, such as
  // the traffic generator; it wraps from 65535 to 0.
  ip.next_id = static_cast<uint16_t>(ip.next_id + 1);
  return Ipv4Packet{src, dst, static_cast<uint8_t>(ip.host ? 128 : 255), ip.next_id,
                    UdpDatagram{src_port, dst_port, std::move(payload)}};
}

void send_udp(World& world, DeviceKey dev, UdpCast cast, std::size_t iface, Ipv4Addr src, Ipv4Addr dst,
              uint16_t src_port, uint16_t dst_port, UdpPayload payload) {
  Ipv4Packet packet = make_udp_packet(world, dev, src, dst, src_port, dst_port, std::move(payload));
  if (cast == UdpCast::Broadcast) {
    // `dst` is passed a second time as the next hop, since no route is looked up to supply one.
    output_ipv4(world, dev, iface, dst, std::move(packet));
    return;
  }
  send_ipv4(world, dev, std::move(packet));
}

bool udp_service_listening(const World& world, DeviceKey dev, uint16_t port) {
  const Device& d = world.device(dev);
  const Services& s = d.services;
  const bool server = d.kind == DeviceKind::Server;
  switch (port) {
    case 53:
      return server && s.dns_on;
    case 67:
      // A pool is required on every device. A router or switch then serves at once, while other
      // kinds also need the service turned on.
      return !s.dhcp_pools.empty() && (is_ios_box(d.kind) || s.dhcp_on);
    case 69:
      return server && s.tftp_on;
    case 123:
      if (server) return s.ntp_on;
      // A device other than a server gives out time only if it is configured as master or is
      // itself synchronised.
      return d.ios.ntp.master.has_value() || ntp_synchronised(world, dev);
    case 514:
      return server && s.syslog_on;
    case 1812:
      return server && s.aaa.on;
    default:
      return false;
  }
}

bool udp_app_job_step(World& world, JobKey job) {
  const Job* j = world.jobs.get(job);
  if (!j) return false;
  const auto* app = std::get_if<job::App>(&j->kind);
  if (!app) return false;
  // Each branch passes the key and returns without touching `app` again, because a step may finish
  // the job or even remove it from the table, as dhcp_job_step does for a detached one.
  if (std::holds_alternative<TftpJob>(app->app)) {
    tftp_job_step(world, job);
    return true;
  }
  if (std::holds_alternative<DhcpJob>(app->app)) {
    dhcp_job_step(world, job);
    return true;
  }
  if (std::holds_alternative<DnsJob>(app->app)) {
    dns_job_step(world, job);
    return true;
  }
  if (std::holds_alternative<DhcpProbeJob>(app->app)) {
    dhcp_probe_step(world, job);
    return true;
  }
  if (std::holds_alternative<RadiusJob>(app->app)) {
    radius_job_step(world, job);
    return true;
  }
  return false;
}

}  // namespace qmx
