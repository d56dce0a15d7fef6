// Stands in for the RADIUS client's request sender until the AAA engine
// provides its own: the message and the trace note are the ones the RADIUS
// client sends, so the server side and the answer are the same either way.
#include "sim/wireless/wpa2_radius.h"

#include <string>

#include "sim/ipv4/route_table.h"
#include "sim/kernel/world.h"
#include "sim/services/udp_service.h"

namespace qmx {

namespace {

std::optional<Ipv4Addr> request_source(const World& world, DeviceKey dev, Ipv4Addr server) {
  const IpStack& ip = *world.device(dev).l3;
  if (const auto route = lookup_route(world, dev, server)) {
    if (route->iface < ip.ifaces.size() && ip.ifaces[route->iface].v4) return ip.ifaces[route->iface].v4->addr;
    return std::nullopt;
  }
  for (const L3If& f : ip.ifaces)
    if (f.v4) return f.v4->addr;
  return std::nullopt;
}

}  // namespace

void send_wpa2_access_request(World& world, DeviceKey dev, Ipv4Addr server, uint8_t id, std::string_view user,
                              std::string_view password, std::string_view secret, const MacAddr& station) {
  if (!world.device(dev).l3) return;
  const auto src = request_source(world, dev, server);
  if (!src) return;
  world.note_out_owned(7, "RADIUS: ask " + server.to_text() + " whether user \"" + std::string(user) +
                              "\" may join the network.");
  RadiusMessage m;
  m.code = RadiusCode::AccessRequest;
  m.id = id;
  m.user = std::string(user);
  m.password = std::string(password);
  m.secret = std::string(secret);
  m.calling_station = station;
  send_udp(world, dev, UdpCast::Unicast, 0, *src, server, 1645, 1812, std::move(m));
}

}  // namespace qmx
