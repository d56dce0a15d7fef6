#include "sim/hooks.h"

#include "sim/kernel/world.h"

// Operations not written yet: each does nothing (or answers "no") until its
// subsystem replaces the body with the real one.

namespace qmx {

// No wireless authenticator waits for a RADIUS answer yet.
bool wireless_radius_answer_received(World&, DeviceKey, const RadiusMessage&) { return false; }
// The host firewall's IPv6 rules are still to come: every packet passes.
void capwap_message_received(World&, DeviceKey, Ipv4Addr, const CapwapMessage&) {}
void ospf6_refresh(World&, DeviceKey) {}
void ospf6_tick(World&, DeviceKey) {}
void set_learned_dns_server(World&, DeviceKey, std::optional<Ipv4Addr>) {}
void ospf6_receive(World&, DeviceKey, std::size_t, const Ipv6Packet&) {}
std::vector<std::size_t> ospf6_active_interfaces(const World&, DeviceKey) { return {}; }
std::vector<Route6> ospf6_routes(const World&, DeviceKey) { return {}; }
void capwap_tick(World&, DeviceKey) {}
std::optional<std::string> apply_home_settings(World&, DeviceKey) { return std::nullopt; }
AclVerdict acl_first_match_verdict(World&, DeviceKey, std::string_view, const Ipv4Packet&) {
  return AclVerdict::NoList;
}
bool traffic_tcp_answer_received(World&, DeviceKey, const Ipv4Packet&, const TcpSegment&) { return false; }
bool traffic_answer_received(World&, DeviceKey, const Ipv4Packet&, const IcmpMessage&) { return false; }
void traffic_job_step(World&, JobKey) {}

}  // namespace qmx
