#include "sim/hooks.h"

#include "sim/world.h"

// Operations not written yet: each does nothing (or answers "no") until its
// subsystem replaces the body with the real one.

namespace qmx {

void deliver_ipv4_locally(World&, DeviceKey, std::size_t, Ipv4Packet) {}
bool send_ipv4(World&, DeviceKey, Ipv4Packet) { return false; }
void arp_tick(World&, DeviceKey, Ipv4Addr, std::size_t, uint8_t) {}
bool ip_interface_is_up(const World&, DeviceKey, std::size_t) { return false; }
void tcp_close(World&, JobKey) {}
void receive_on_routed_interface(World&, DeviceKey, std::size_t, Frame) {}
bool snooping_check_frame(World&, DeviceKey, std::size_t, uint16_t, const Frame&) { return true; }
void err_disable_port(World&, DeviceKey, std::size_t, ErrCause) {}
bool hsrp_active_virtual_mac(const World&, DeviceKey, std::size_t, const MacAddr&) { return false; }
void log_device_message(World&, DeviceKey, std::string_view, uint8_t) {}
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
void log_state_changes(World&, DeviceKey) {}
void send_queued_syslog(World&) {}
void dhcp_client_start(World&, DeviceKey) {}
void dhcp_client_retry(World&, DeviceKey, uint32_t) {}
void capwap_tick(World&, DeviceKey) {}
void ntp_tick(World&, DeviceKey) {}
void iot_tick(World&, DeviceKey) {}
std::optional<std::string> apply_home_settings(World&, DeviceKey) { return std::nullopt; }
void app_job_step(World&, JobKey) {}
bool app_job_holds_connection(const World&, JobKey) { return false; }
bool traffic_answer_received(World&, DeviceKey, const Ipv4Packet&, const IcmpMessage&) { return false; }
void traffic_job_step(World&, JobKey) {}

}  // namespace qmx
