// The operations of the data plane, the routing engines and the services
// that the world kernel calls: frame reception, local delivery, EtherChannel,
// spanning tree and VTP, the IPv4 send path and ARP, the routing engines'
// timers and re-evaluation, the DHCP client, logging and syslog, the wireless,
// NTP and IoT timers and the application jobs. The kernel is written against
// these declarations; each subsystem supplies the bodies of its own
// operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdu/addr.h"
#include "pdu/frame.h"
#include "pdu/icmp.h"
#include "pdu/ipv4.h"
#include "pdu/ipv6.h"
#include "pdu/tcp.h"
#include "sim/ipv6/route6.h"
#include "sim/kernel/keys.h"
#include "sim/l2/l2_port.h"

namespace qmx {

struct Device;
struct World;

// --- Switching and IPv4 data plane ---

// A frame reaches port `port` of a powered device; the trace record is open.
void receive_frame(World& world, DeviceKey dev, std::size_t port, Frame frame);
// An IPv4 packet addressed to the device, on layer-3 interface `iface`.
void deliver_ipv4_locally(World& world, DeviceKey dev, std::size_t iface, Ipv4Packet packet);
// Recomputes the device's EtherChannel bundles; the lowest port whose bundle
// changed, or none.
std::optional<std::size_t> recompute_channels(World& world, DeviceKey dev);
void stp_port_changed(World& world, DeviceKey dev, std::size_t port, bool link_up);
// The link-light test: true when the port passes traffic.
bool stp_port_state(const World& world, DeviceKey dev, std::size_t port);
void stp_hello_tick(World& world, DeviceKey dev);
void stp_tick(World& world, DeviceKey dev);
void vtp_propagate(World& world);
// True when the packet was handed on, false when it was dropped.
bool send_ipv4(World& world, DeviceKey dev, Ipv4Packet packet);
void arp_tick(World& world, DeviceKey dev, Ipv4Addr target, std::size_t iface, uint8_t attempt);
// Whether layer-3 interface `iface` can pass traffic now.
bool ip_interface_is_up(const World& world, DeviceKey dev, std::size_t iface);
// The same for the device `d` that `dev` names, already at hand.
bool ip_interface_is_up(const World& world, DeviceKey dev, const Device& d, std::size_t iface);
// A frame accepted for layer-3 interface `iface` (a routed port, a
// sub-interface or a VLAN interface).
void receive_on_routed_interface(World& world, DeviceKey dev, std::size_t iface, Frame frame);
// DHCP snooping and ARP inspection of a frame arriving on a switch port in
// `vlan`: false when it was dropped (the check wrote its own notes).
bool snooping_check_frame(World& world, DeviceKey dev, std::size_t port, uint16_t vlan, const Frame& frame);
// The one way a switch port becomes err-disabled.
void err_disable_port(World& world, DeviceKey dev, std::size_t port, ErrCause cause);
// Closes the job's TCP connection (when it holds one) and finishes the job.
void tcp_close(World& world, JobKey job);

// --- Access lists, NAT and the host firewall on the IPv4 path ---

enum class AclDirection : uint8_t { Inbound, Outbound };
// The access list bound to layer-3 interface `iface` in that direction: false
// when it denies the packet (the list writes its own notes and answers).
bool check_interface_acl(World& world, DeviceKey dev, std::size_t iface, AclDirection dir,
                         const Ipv4Packet& packet);
// The outbound list of outside interface `iface`, which sees the packet as
// NAT translated it. The device's own packets pass unchecked, known by the
// source they were sent from; a denied packet is answered at that source,
// quoting the packet as it was sent (`as_sent`).
bool check_translated_outbound_acl(World& world, DeviceKey dev, std::size_t iface, const Ipv4Packet& translated,
                                   Ipv4Addr sent_from, const OrigInfo& as_sent);
// The packet leaving through outside interface `iface`, its source
// translated; none when NAT dropped it.
std::optional<Ipv4Packet> nat_translate_outbound(World& world, DeviceKey dev, Ipv4Packet packet,
                                                 std::size_t iface);
// The packet arriving on outside interface `iface`, its destination
// translated back where a translation applies.
Ipv4Packet nat_translate_inbound(World& world, DeviceKey dev, Ipv4Packet packet, std::size_t iface);
// The end host's firewall verdict on a packet for it (IPv4 or IPv6): the
// reply check, then the first matching rule; declared with the packet
// summary in sim/firewall/host_firewall.h.

// An IPv6 packet accepted by routed ingress on interface `iface`: the IPv6
// stack's own checks, local delivery or forwarding.
void ipv6_received(World& world, DeviceKey dev, std::size_t iface, Ipv6Packet packet);
// The end host's IPv6 firewall verdict on a packet for it; writes its notes
// under `label`.
bool host_firewall6_allows(World& world, DeviceKey dev, const Ipv6Packet& packet, std::string_view label);

// --- Receivers of what IPv4 local delivery hands on ---

void tcp_segment_received(World& world, DeviceKey dev, const Ipv4Packet& packet);
void dns_query_received(World& world, DeviceKey dev, const Ipv4Packet& packet, const UdpDatagram& datagram);
void dhcp_server_received(World& world, DeviceKey dev, std::size_t iface, const Ipv4Packet& packet,
                          const UdpDatagram& datagram);
void dhcp_client_received(World& world, DeviceKey dev, const Ipv4Packet& packet, const DhcpMessage& message);
void dns_response_received(World& world, DeviceKey dev, Ipv4Addr src, const DnsMessage& message);
void radius_message_received(World& world, DeviceKey dev, const Ipv4Packet& packet, uint16_t src_port,
                             const RadiusMessage& message);
// The wireless authenticator's reading of a RADIUS answer no login request
// took: whether it completed one of its pending WPA2-Enterprise checks.
bool wireless_radius_answer_received(World& world, DeviceKey dev, const RadiusMessage& message);
void capwap_message_received(World& world, DeviceKey dev, Ipv4Addr src, const CapwapMessage& message);
void hsrp_message_received(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr src,
                           const HsrpMessage& message);
void ntp_message_received(World& world, DeviceKey dev, const Ipv4Packet& packet, const NtpMessage& message);
void syslog_server_receive(World& world, DeviceKey dev, Ipv4Addr src, const SyslogMessage& message);
void tftp_server_receive(World& world, DeviceKey dev, Ipv4Addr src, Ipv4Addr dst, uint16_t src_port,
                         const TftpMessage& message);
void tftp_client_reply(World& world, DeviceKey dev, Ipv4Addr src, uint16_t dst_port,
                       const TftpMessage& message);
void rip_message_received(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr src, const RipMessage& message);
// Whether a service takes generated UDP data on the port (and ignores it).
bool udp_service_listening(const World& world, DeviceKey dev, uint16_t port);
void ospf_packet_received(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr src, const OspfPacket& packet);
// `dst` tells a neighbour's full table (sent to this router alone) from its
// multicast updates.
void eigrp_packet_received(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr src, Ipv4Addr dst,
                           const EigrpPacket& packet);
// The routing engines' interface tests, for multicast group membership.
bool eigrp_enabled_on_interface(const World& world, DeviceKey dev, std::size_t iface);
bool rip_enabled_on_interface(const World& world, DeviceKey dev, std::size_t iface);

// --- Routing protocols, first-hop redundancy and IPv6 ---

void ospf_refresh(World& world, DeviceKey dev);
void rip_refresh(World& world, DeviceKey dev);
void eigrp_refresh(World& world, DeviceKey dev);
void ospf6_refresh(World& world, DeviceKey dev);
// default-information originate follows the routing table: the default is
// announced while the table holds one from another source and withdrawn
// when it no longer does. Cheap when nothing changed; run when a lease
// binds or ends and on every OSPF tick, which catches the table changes
// that come with no event of their own (a RIP or EIGRP default learned or
// lost, a static route's next hop resolving anew).
void ospf_follow_table_default(World& world, DeviceKey dev);
// The same for OSPFv3 and the IPv6 table's static default, on every tick.
void ospf6_follow_table_default(World& world, DeviceKey dev);
void hsrp_interface_refresh(World& world, DeviceKey dev, std::size_t iface, std::size_t group, bool flag);
// Sends one HSRP message for group position `group` of layer-3 interface `iface`.
void hsrp_send(World& world, DeviceKey dev, std::size_t iface, std::size_t group, HsrpOp op);
// Whether `mac` is the virtual MAC of an HSRP group Active on the interface.
bool hsrp_active_virtual_mac(const World& world, DeviceKey dev, std::size_t iface, const MacAddr& mac);
void ospf_send_hellos(World& world, DeviceKey dev);
void ospf_tick(World& world, DeviceKey dev);
void rip_tick(World& world, DeviceKey dev);
void eigrp_tick(World& world, DeviceKey dev);
void ospf6_tick(World& world, DeviceKey dev);
void hsrp_tick(World& world, DeviceKey dev);
void ipv6_rs_tick(World& world, DeviceKey dev);
void dhcpv6_client_step(World& world, DeviceKey dev);
void deliver_ipv6_locally(World& world, DeviceKey dev, std::size_t iface, Ipv6Packet packet);
// Sends the next echo of a Ping6 job or finishes it.
void ping6_job_step(World& world, JobKey job);
// The Ping6 job's answer routine with a time-out for echo `seq`.
void ping6_reply_timed_out(World& world, JobKey job, uint16_t seq);
// Drops the IPv6 packets that waited 3 s for their neighbour in vain.
void ipv6_wait_queue_expiry(World& world, DeviceKey dev);
// An OSPFv3 packet delivered to the device on interface `iface`.
void ospf6_receive(World& world, DeviceKey dev, std::size_t iface, const Ipv6Packet& packet);
// The interfaces that run OSPFv3 and so listen to ff02::5 and ff02::6.
std::vector<std::size_t> ospf6_active_interfaces(const World& world, DeviceKey dev);
// The OSPFv3 engine's routes for the IPv6 routing table, in its order.
std::vector<Route6> ospf6_routes(const World& world, DeviceKey dev);

// --- Network services, security, wireless and IoT ---

void log_state_changes(World& world, DeviceKey dev);
// Records an IOS-style log message on the device (and queues it for syslog).
void log_device_message(World& world, DeviceKey dev, std::string_view text, uint8_t flag);
void send_queued_syslog(World& world);
void dhcp_client_start(World& world, DeviceKey dev);
void dhcp_client_retry(World& world, DeviceKey dev, uint32_t xid);
// The echo of a DHCP server's probe job was answered: the address is in use.
void dhcp_probe_answered(World& world, JobKey job);
// A client that waits for its interface looks again (device timer DhcpWait).
void dhcp_client_wait(World& world, DeviceKey dev, uint32_t xid);
// The end of a link-local address's ARP probe (device timer DhcpClaim).
void dhcp_client_claim(World& world, DeviceKey dev, uint32_t xid, Ipv4Addr candidate);
// What an ARP packet on a DHCP client's interface says of the link-local
// address the client is probing.
void dhcp_client_arp_seen(World& world, DeviceKey dev, std::size_t iface, const ArpPacket& arp);
// Whether an ARP packet can say anything of such a probe: a client claims
// only addresses of 169.254.0.0/16 and hears of one only as a packet's
// sender, or as the target of another's probe from 0.0.0.0. Asked first, so
// that the packets every host overhears leave the client's state unread.
inline bool arp_may_concern_claim(const ArpPacket& arp) {
  const auto link_local = [](Ipv4Addr a) { return (a.value >> 16) == 0xA9FEu; };
  return link_local(arp.sender_ip) || (arp.sender_ip == Ipv4Addr{} && link_local(arp.target_ip));
}
// A DNS server learned from a DHCP Ack (a home router passes it on to its LAN).
void set_learned_dns_server(World& world, DeviceKey dev, std::optional<Ipv4Addr> dns);
// Whether the device's clock is synchronised by NTP.
bool ntp_synchronised(const World& world, DeviceKey dev);
void capwap_tick(World& world, DeviceKey dev);
void ntp_tick(World& world, DeviceKey dev);
void iot_tick(World& world, DeviceKey dev);
// Applies a home router's settings to its addressing and services; an error
// text (the device unchanged) when the device is not a home router, its
// settings do not hold together or it lacks its Internet port.
std::optional<std::string> apply_home_settings(World& world, DeviceKey dev);
// The step of an App job.
void app_job_step(World& world, JobKey job);
// Whether the App job holds a TCP connection that must be closed before the
// job is removed.
bool app_job_holds_connection(const World& world, JobKey job);
// A job leaves the job table: its TCP entries, closed ones included, go with it.
void tcp_job_leaving(World& world, JobKey job);
// The step of an App job that does not run over TCP (DHCP, DNS, RADIUS, TFTP).
bool udp_app_job_step(World& world, JobKey job);

// --- What the simulated TCP hands to the applications on it ---

// The verdict of a device's named access list on a packet, from its first
// matching entry (whose hits it raises).
enum class AclVerdict : uint8_t { NoList, Permit, Deny, NoMatch };
AclVerdict acl_first_match_verdict(World& world, DeviceKey dev, std::string_view list, const Ipv4Packet& packet);
// The time left of the device's login quiet mode (µs), none when not quiet;
// ends an expired quiet mode.
std::optional<uint64_t> quiet_mode_remaining(World& world, DeviceKey dev);
// Whether a traffic-generator probe of the device took the segment (a
// SYN+ACK or RST for no connection).
bool traffic_tcp_answer_received(World& world, DeviceKey dev, const Ipv4Packet& packet, const TcpSegment& segment);
// An IoT thing's connection job completed its handshake: it registers.
void iot_thing_connected(World& world, JobKey job);
// The IoT server's web pages: a complete response, or none to let the page
// lookup answer.
std::optional<HttpResponse> iot_web_handle(World& world, DeviceKey dev, const HttpRequest& request);
// Payloads on connection `conn` of the device's TCP table (its `rcv` already
// includes them): terminal lines and their echoes, TACACS+ messages, and IoT
// messages for the thing (a connection with a job) or the server.
void terminal_input_received(World& world, DeviceKey dev, std::size_t conn, const TermInput& input);
void terminal_echo_received(World& world, DeviceKey dev, std::size_t conn, const TermEcho& echo);
void tacacs_message_received(World& world, DeviceKey dev, std::size_t conn, const TacacsMessage& message);
void iot_thing_message_received(World& world, DeviceKey dev, std::size_t conn, const IotMessage& message);
void iot_server_message_received(World& world, DeviceKey dev, std::size_t conn, const IotMessage& message);

// --- Traffic generator ---

// Whether a traffic job took the ICMP answer.
bool traffic_answer_received(World& world, DeviceKey dev, const Ipv4Packet& packet, const IcmpMessage& message);
// The JobStep of a Traffic job.
void traffic_job_step(World& world, JobKey job);

}  // namespace qmx
