#include "sim/hooks.h"

#include "sim/kernel/world.h"

// Operations not written yet: each does nothing (or answers "no") until its
// subsystem replaces the body with the real one.

namespace qmx {

void ipv6_received(World&, DeviceKey, std::size_t, Ipv6Packet) {}
void radius_message_received(World&, DeviceKey, const Ipv4Packet&, uint16_t, const RadiusMessage&) {}
void capwap_message_received(World&, DeviceKey, Ipv4Addr, const CapwapMessage&) {}
void ntp_message_received(World&, DeviceKey, const Ipv4Packet&, const NtpMessage&) {}
void tftp_server_receive(World&, DeviceKey, Ipv4Addr, Ipv4Addr, uint16_t, const TftpMessage&) {}
void tftp_client_reply(World&, DeviceKey, uint16_t, const TftpMessage&) {}
bool snooping_check_frame(World&, DeviceKey, std::size_t, uint16_t, const Frame&) { return true; }
void err_disable_port(World&, DeviceKey, std::size_t, ErrCause) {}
void ospf6_refresh(World&, DeviceKey) {}
void ospf6_tick(World&, DeviceKey) {}
void ipv6_rs_tick(World&, DeviceKey) {}
void dhcpv6_client_step(World&, DeviceKey) {}
void deliver_ipv6_locally(World&, DeviceKey, std::size_t, Ipv6Packet) {}
void ping6_job_step(World&, JobKey) {}
void ping6_reply_timed_out(World&, JobKey, uint16_t) {}
void set_learned_dns_server(World&, DeviceKey, std::optional<Ipv4Addr>) {}
bool ntp_synchronised(const World&, DeviceKey) { return false; }
void capwap_tick(World&, DeviceKey) {}
void ntp_tick(World&, DeviceKey) {}
void iot_tick(World&, DeviceKey) {}
std::optional<std::string> apply_home_settings(World&, DeviceKey) { return std::nullopt; }
AclVerdict acl_first_match_verdict(World&, DeviceKey, std::string_view, const Ipv4Packet&) {
  return AclVerdict::NoList;
}
std::optional<uint64_t> quiet_mode_remaining(World&, DeviceKey) { return std::nullopt; }
bool traffic_tcp_answer_received(World&, DeviceKey, const Ipv4Packet&, const TcpSegment&) { return false; }
void iot_thing_connected(World&, JobKey) {}
std::optional<HttpResponse> iot_web_handle(World&, DeviceKey, const HttpRequest&) { return std::nullopt; }
void terminal_input_received(World&, DeviceKey, std::size_t, const TermInput&) {}
void terminal_echo_received(World&, DeviceKey, std::size_t, const TermEcho&) {}
void tacacs_message_received(World&, DeviceKey, std::size_t, const TacacsMessage&) {}
void iot_thing_message_received(World&, DeviceKey, std::size_t, const IotMessage&) {}
void iot_server_message_received(World&, DeviceKey, std::size_t, const IotMessage&) {}
bool traffic_answer_received(World&, DeviceKey, const Ipv4Packet&, const IcmpMessage&) { return false; }
void traffic_job_step(World&, JobKey) {}

}  // namespace qmx
