// What the describer's files share among themselves; not for other layers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pdu/describe.h"
#include "pdu/ipv4.h"
#include "pdu/ipv6.h"

namespace qmx::describe_detail {

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};

enum class HexCase { Lower, Upper };

// `value` in exactly `digits` hexadecimal digits (higher digits dropped).
std::string hex_digits(uint64_t value, int digits, HexCase hex_case);

std::string join_texts(const std::vector<std::string>& parts);

// The network layer of a packet and everything it carries.
void append_ipv4_layers(const Ipv4Packet& packet, std::vector<PduLayer>& layers);
void append_ipv6_layers(const Ipv6Packet& packet, std::vector<PduLayer>& layers);

// The application layer above a transport; a segment without data has none.
PduLayer udp_app_layer(const UdpPayload& payload);
std::optional<PduLayer> tcp_app_layer(const TcpPayload& payload);

}  // namespace qmx::describe_detail
