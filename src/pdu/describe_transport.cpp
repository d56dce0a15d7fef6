// The transport layers: UDP and TCP, each followed by its application layer.
#include <utility>

#include "pdu/describe_detail.h"

namespace qmx {

using namespace describe_detail;

// Adds two layers for every datagram, since udp_app_layer returns a layer for any payload, unlike
// its TCP counterpart.
void describe_udp_layers(const UdpDatagram& datagram, std::vector<PduLayer>& layers) {
  std::vector<PduField> rows;
  PduLayer::push_field(rows, "SRC PORT", std::to_string(datagram.src_port));
  PduLayer::push_field(rows, "DST PORT", std::to_string(datagram.dst_port));
  layers.push_back(PduLayer::make(4, "UDP", std::move(rows)));
  // Must follow the UDP layer, because the order in the vector is the order of the stack.
  layers.push_back(udp_app_layer(datagram.payload));
}

void describe_tcp_layers(const TcpSegment& segment, std::vector<PduLayer>& layers) {
  std::vector<PduField> rows;
  PduLayer::push_field(rows, "SRC PORT", std::to_string(segment.src_port));
  PduLayer::push_field(rows, "DST PORT", std::to_string(segment.dst_port));
  PduLayer::push_field(rows, "SEQ", std::to_string(segment.seq));
  PduLayer::push_field(rows, "ACK", std::to_string(segment.ack));
  PduLayer::push_field(rows, "FLAGS", segment.flags.to_text());
  layers.push_back(PduLayer::make(4, "TCP", std::move(rows)));
  // A segment without data, such as a bare acknowledgement, yields no application layer, so the
  // description ends at TCP.
  if (auto app = tcp_app_layer(segment.payload)) layers.push_back(std::move(*app));
}

}  // namespace qmx
