// The packet inspector's view of a frame: for each protocol layer the frame
// carries, the layer's title, the OSI layer it is filed under and its
// labelled field values. The simulation panel renders the result as it is,
// so every text here is final.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdu/frame.h"
#include "pdu/tcp.h"
#include "pdu/udp.h"
#include "pdu/udp_messages.h"

namespace qmx {

// One row of a layer: (label, value).
using PduField = std::pair<std::string, std::string>;

struct PduLayer {
  std::string name;  // the layer's title, for example "Ethernet II"
  uint8_t osi = 0;   // 2, 3, 4 or 7
  std::vector<PduField> fields;

  // Every layer is built by collecting its rows in order and then wrapping them.
  static PduLayer make(uint8_t osi, std::string name, std::vector<PduField> rows);
  static void push_field(std::vector<PduField>& rows, std::string_view label, std::string value);

  bool operator==(const PduLayer&) const = default;
};

// The layers of a frame, lowest first: "Ethernet II", then the frame's
// payload and what it carries.
std::vector<PduLayer> describe_pdu_layers(const Frame& frame);

// Append "UDP" and the layer of the application message the datagram
// carries; the message is chosen by payload, never by port.
void describe_udp_layers(const UdpDatagram& datagram, std::vector<PduLayer>& layers);
// Append "TCP" and, unless the segment carries no data, the application
// layer of its payload.
void describe_tcp_layers(const TcpSegment& segment, std::vector<PduLayer>& layers);

// "none" for no WLAN, otherwise "ssid (security), ...".
std::string wlan_list_text(const std::vector<Wlan>& wlans);
// "property = value, ..."; empty for an empty state.
std::string iot_state_text(const IotState& state);

}  // namespace qmx
