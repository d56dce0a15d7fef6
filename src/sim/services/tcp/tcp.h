// The simulated TCP: connection jobs on the client side, connection entries
// on the server side, the three-way handshake, FIN and RST, and the connect
// and answer time-outs. Segments travel as IPv4 packets through the normal
// send path, so routing, ARP, access lists and NAT act on them as on any
// other packet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "pdu/tcp.h"
#include "sim/kernel/jobs.h"
#include "sim/kernel/keys.h"
#include "sim/services/tcp/tcp_records.h"

namespace qmx {

struct World;

// Connect and answer time-outs (µs).
inline constexpr uint64_t kTcpConnectTimeout = 3'000'000;
inline constexpr uint64_t kTcpAnswerTimeout = 5'000'000;

// The texts of the connection errors a job's owner receives.
inline constexpr std::string_view kTcpUnreachable = "unreachable";
inline constexpr std::string_view kTcpTimedOut = "timed out";
inline constexpr std::string_view kTcpConnectionLost = "connection lost";
inline constexpr std::string_view kTcpRefused = "refused";
inline constexpr std::string_view kTcpReset = "reset";
inline constexpr std::string_view kTcpClosedByForeignHost = "closed by foreign host";

// --- Client side ---

// Opens a connection job from the device to the remote port; the SYN leaves
// at once. The device must have an IP stack.
JobKey tcp_connect(World& world, DeviceKey dev, Ipv4Addr remote, uint16_t port, AppJob::Kind app);
JobKey start_http_request(World& world, DeviceKey dev, Ipv4Addr server, std::string host, std::string path,
                          std::optional<std::string> form, std::optional<std::string> cookie);
JobKey start_terminal_connection(World& world, DeviceKey dev, Ipv4Addr server, uint16_t port,
                                 std::optional<std::string> user);
JobKey start_tacacs_request(World& world, DeviceKey dev, Ipv4Addr server, std::string user, std::string password,
                            std::string key);
// The SYN of a connection job: the first attempt and each one after a
// connect time-out.
void tcp_send_syn(World& world, JobKey job);
// Sends the payload on the job's established connection; false (the payload
// dropped) when it has none.
bool tcp_send(World& world, JobKey job, TcpPayload payload);
// One typed line of a telnet or SSH session, with its 5 s answer time-out.
bool terminal_send_input(World& world, JobKey job, std::string line);
// The first application step once the handshake completed.
void tcp_client_connected(World& world, JobKey job);
// The connect and answer time-outs of a TCP application job.
void tcp_job_step(World& world, JobKey job);
// The user name of a terminal job; none for every other job.
std::optional<std::string> terminal_user(const World& world, JobKey job);

// --- Server side and queries ---

bool tcp_port_listening(const World& world, DeviceKey dev, uint16_t port);
// Sends a payload on the device's n-th connection and advances its `snd`.
// An index past the end (a service removed entries) drops the payload.
void tcp_reply(World& world, DeviceKey dev, std::size_t conn, TcpPayload payload);
// Builds and sends one segment from a connection's values; changes nothing
// in the table.
void tcp_send_segment(World& world, DeviceKey dev, const TcpConn& conn, TcpFlags flags, TcpPayload payload);
// The server end of a client job's connection, with its device.
std::optional<std::pair<DeviceKey, TcpConn>> tcp_peer_connection(const World& world, JobKey job);
std::optional<DeviceKey> tcp_peer_device(const World& world, JobKey job);
// The client's address as the server sees it, and the server port.
std::optional<std::pair<Ipv4Addr, uint16_t>> tcp_peer_endpoint(const World& world, JobKey job);
// Every connection of the device that is not closed; empty without a stack.
std::vector<TcpConn> device_live_connections(const World& world, DeviceKey dev);

// --- Table operations (each keeps the order of the entries that remain) ---

void drop_closed_connections(TcpTable& table);
void remove_port_job_connections(TcpTable& table, uint16_t port, JobKey job);
void remove_job_connections(TcpTable& table, JobKey job);
// The IoT server dropping a thing's session.
void remove_iot_sessions(TcpTable& table, Ipv4Addr addr, uint16_t port);
std::vector<TcpConn> live_tcp_connections(const TcpTable& table);

// Flag sets the simulated TCP sends.
namespace tcp_flags {
inline constexpr TcpFlags kSyn{.syn = true};
inline constexpr TcpFlags kSynAck{.syn = true, .ack = true};
inline constexpr TcpFlags kAck{.ack = true};
inline constexpr TcpFlags kAckFin{.ack = true, .fin = true};
inline constexpr TcpFlags kAckRst{.ack = true, .rst = true};
inline constexpr TcpFlags kRst{.rst = true};
inline constexpr TcpFlags kAckPsh{.ack = true, .psh = true};
}  // namespace tcp_flags

}  // namespace qmx
