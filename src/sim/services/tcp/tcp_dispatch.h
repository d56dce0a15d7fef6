// The TCP application dispatcher: a payload that reaches a device on one of
// its connections is handed, by the payload's kind, to the service that
// answers it (the device is the server) or to the job that opened the
// connection (the device is the client).
#pragma once

#include <cstddef>
#include <cstdint>

#include "pdu/tcp.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// A payload on connection `conn` of the device's table: an established one,
// or one whose handshake this very segment completed.
void tcp_app_dispatch(World& world, DeviceKey dev, std::size_t conn, const TcpSegment& segment);

// The end of a client exchange that the reply itself closes (a web page, a
// TACACS+ answer): ACK+FIN from the connection's values, the entry closed,
// the job finished.
void tcp_end_exchange(World& world, DeviceKey dev, std::size_t conn);

// The peer's FIN closes connection `conn`; `ack` is what it acknowledges.
void tcp_connection_closing(World& world, DeviceKey dev, std::size_t conn, uint32_t ack);

}  // namespace qmx
