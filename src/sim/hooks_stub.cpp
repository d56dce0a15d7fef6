#include "sim/hooks.h"

#include "sim/kernel/world.h"

// Operations not written yet: each does nothing (or answers "no") until its
// subsystem replaces the body with the real one.

namespace qmx {

// No wireless authenticator waits for a RADIUS answer yet.
bool wireless_radius_answer_received(World&, DeviceKey, const RadiusMessage&) { return false; }
// The host firewall's IPv6 rules are still to come: every packet passes.
void capwap_message_received(World&, DeviceKey, Ipv4Addr, const CapwapMessage&) {}
void set_learned_dns_server(World&, DeviceKey, std::optional<Ipv4Addr>) {}
void capwap_tick(World&, DeviceKey) {}
void iot_tick(World&, DeviceKey) {}
std::optional<std::string> apply_home_settings(World&, DeviceKey) { return std::nullopt; }
AclVerdict acl_first_match_verdict(World&, DeviceKey, std::string_view, const Ipv4Packet&) {
  return AclVerdict::NoList;
}
void iot_thing_connected(World&, JobKey) {}
std::optional<HttpResponse> iot_web_handle(World&, DeviceKey, const HttpRequest&) { return std::nullopt; }
void iot_thing_message_received(World&, DeviceKey, std::size_t, const IotMessage&) {}
void iot_server_message_received(World&, DeviceKey, std::size_t, const IotMessage&) {}

}  // namespace qmx
