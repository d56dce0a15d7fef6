#include "sim/hooks.h"

#include "sim/kernel/world.h"

// Operations not written yet: each does nothing (or answers "no") until its
// subsystem replaces the body with the real one.

namespace qmx {

void tcp_close(World&, JobKey) {}
bool check_interface_acl(World&, DeviceKey, std::size_t, AclDirection, const Ipv4Packet&) { return true; }
std::optional<Ipv4Packet> nat_translate_outbound(World&, DeviceKey, Ipv4Packet packet, std::size_t) {
  return packet;
}
Ipv4Packet nat_translate_inbound(World&, DeviceKey, Ipv4Packet packet, std::size_t) { return packet; }
bool host_firewall_allows(World&, DeviceKey, const Ipv4Packet&, std::optional<std::size_t>, std::string_view) {
  return true;
}
void ipv6_received(World&, DeviceKey, std::size_t, Ipv6Packet) {}
void tcp_segment_received(World&, DeviceKey, const Ipv4Packet&) {}
void radius_message_received(World&, DeviceKey, const Ipv4Packet&, uint16_t, const RadiusMessage&) {}
void capwap_message_received(World&, DeviceKey, Ipv4Addr, const CapwapMessage&) {}
void hsrp_message_received(World&, DeviceKey, std::size_t, Ipv4Addr, const HsrpMessage&) {}
void rip_message_received(World&, DeviceKey, std::size_t, Ipv4Addr, const RipMessage&) {}
void ospf_packet_received(World&, DeviceKey, std::size_t, Ipv4Addr, const OspfPacket&) {}
void eigrp_packet_received(World&, DeviceKey, std::size_t, Ipv4Addr, const EigrpPacket&) {}
bool eigrp_enabled_on_interface(const World&, DeviceKey, std::size_t) { return false; }
bool rip_enabled_on_interface(const World&, DeviceKey, std::size_t) { return false; }
bool snooping_check_frame(World&, DeviceKey, std::size_t, uint16_t, const Frame&) { return true; }
void err_disable_port(World&, DeviceKey, std::size_t, ErrCause) {}
bool hsrp_active_virtual_mac(const World&, DeviceKey, std::size_t, const MacAddr&) { return false; }
void ospf_refresh(World&, DeviceKey) {}
void rip_refresh(World&, DeviceKey) {}
void eigrp_refresh(World&, DeviceKey) {}
void ospf6_refresh(World&, DeviceKey) {}
void hsrp_interface_refresh(World&, DeviceKey, std::size_t, std::size_t, bool) {}
void ospf_send_hellos(World&, DeviceKey) {}
void ospf_tick(World&, DeviceKey) {}
void rip_tick(World&, DeviceKey) {}
void eigrp_tick(World&, DeviceKey) {}
void ospf6_tick(World&, DeviceKey) {}
void hsrp_tick(World&, DeviceKey) {}
void ipv6_rs_tick(World&, DeviceKey) {}
void dhcpv6_client_step(World&, DeviceKey) {}
void deliver_ipv6_locally(World&, DeviceKey, std::size_t, Ipv6Packet) {}
void ping6_job_step(World&, JobKey) {}
void ping6_reply_timed_out(World&, JobKey, uint16_t) {}
void set_learned_dns_server(World&, DeviceKey, std::optional<Ipv4Addr>) {}
void capwap_tick(World&, DeviceKey) {}
void iot_tick(World&, DeviceKey) {}
std::optional<std::string> apply_home_settings(World&, DeviceKey) { return std::nullopt; }
bool app_job_holds_connection(const World&, JobKey) { return false; }
bool traffic_answer_received(World&, DeviceKey, const Ipv4Packet&, const IcmpMessage&) { return false; }
void traffic_job_step(World&, JobKey) {}

}  // namespace qmx
