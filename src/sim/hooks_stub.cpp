#include "sim/hooks.h"

#include "sim/kernel/world.h"

// Operations not written yet: each does nothing (or answers "no") until its
// subsystem replaces the body with the real one.

namespace qmx {

bool check_interface_acl(World&, DeviceKey, std::size_t, AclDirection, const Ipv4Packet&) { return true; }
std::optional<Ipv4Packet> nat_translate_outbound(World&, DeviceKey, Ipv4Packet packet, std::size_t) {
  return packet;
}
Ipv4Packet nat_translate_inbound(World&, DeviceKey, Ipv4Packet packet, std::size_t) { return packet; }
bool host_firewall_allows(World&, DeviceKey, const Ipv4Packet&, std::optional<std::size_t>, std::string_view) {
  return true;
}
void ipv6_received(World&, DeviceKey, std::size_t, Ipv6Packet) {}
void dns_query_received(World&, DeviceKey, const Ipv4Packet&, const UdpDatagram&) {}
void dhcp_server_received(World&, DeviceKey, std::size_t, const Ipv4Packet&, const UdpDatagram&) {}
void dhcp_client_received(World&, DeviceKey, const Ipv4Packet&, const DhcpMessage&) {}
void dns_response_received(World&, DeviceKey, Ipv4Addr, const DnsMessage&) {}
void radius_message_received(World&, DeviceKey, const Ipv4Packet&, uint16_t, const RadiusMessage&) {}
void capwap_message_received(World&, DeviceKey, Ipv4Addr, const CapwapMessage&) {}
void hsrp_message_received(World&, DeviceKey, std::size_t, Ipv4Addr, const HsrpMessage&) {}
void ntp_message_received(World&, DeviceKey, const Ipv4Packet&, const NtpMessage&) {}
void tftp_server_receive(World&, DeviceKey, Ipv4Addr, Ipv4Addr, uint16_t, const TftpMessage&) {}
void tftp_client_reply(World&, DeviceKey, uint16_t, const TftpMessage&) {}
void rip_message_received(World&, DeviceKey, std::size_t, Ipv4Addr, const RipMessage&) {}
bool udp_service_listening(const World&, DeviceKey, uint16_t) { return false; }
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
void dhcp_client_start(World&, DeviceKey) {}
void dhcp_client_retry(World&, DeviceKey, uint32_t) {}
void capwap_tick(World&, DeviceKey) {}
void ntp_tick(World&, DeviceKey) {}
void iot_tick(World&, DeviceKey) {}
std::optional<std::string> apply_home_settings(World&, DeviceKey) { return std::nullopt; }
void udp_app_job_step(World&, JobKey) {}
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
