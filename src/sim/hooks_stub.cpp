#include "sim/hooks.h"

#include "sim/kernel/world.h"

// Operations not written yet: each does nothing (or answers "no") until its
// subsystem replaces the body with the real one.

namespace qmx {

// The host firewall's IPv6 rules are still to come: every packet passes.
void radius_message_received(World&, DeviceKey, const Ipv4Packet&, uint16_t, const RadiusMessage&) {}
void ospf6_refresh(World&, DeviceKey) {}
void ospf6_tick(World&, DeviceKey) {}
void ospf6_receive(World&, DeviceKey, std::size_t, const Ipv6Packet&) {}
std::vector<std::size_t> ospf6_active_interfaces(const World&, DeviceKey) { return {}; }
std::vector<Route6> ospf6_routes(const World&, DeviceKey) { return {}; }
void iot_tick(World&, DeviceKey) {}
AclVerdict acl_first_match_verdict(World&, DeviceKey, std::string_view, const Ipv4Packet&) {
  return AclVerdict::NoList;
}
bool traffic_tcp_answer_received(World&, DeviceKey, const Ipv4Packet&, const TcpSegment&) { return false; }
void iot_thing_connected(World&, JobKey) {}
std::optional<HttpResponse> iot_web_handle(World&, DeviceKey, const HttpRequest&) { return std::nullopt; }
void iot_thing_message_received(World&, DeviceKey, std::size_t, const IotMessage&) {}
void iot_server_message_received(World&, DeviceKey, std::size_t, const IotMessage&) {}
bool traffic_answer_received(World&, DeviceKey, const Ipv4Packet&, const IcmpMessage&) { return false; }
void traffic_job_step(World&, JobKey) {}

}  // namespace qmx
