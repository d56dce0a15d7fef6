// The describer's entry point and the link layer: Ethernet II, ARP and the
// spanning-tree BPDU.
#include <utility>

#include "pdu/describe_detail.h"
#include "pdu/names.h"

namespace qmx {

using namespace describe_detail;

namespace {

// Fills the link-layer table straight from the frame's own addresses and tag; what the frame
// carries gets its own layer from describe_pdu_layers.
PduLayer ethernet_layer(const Frame& f) {
  std::vector<PduField> rows;
  PduLayer::push_field(rows, "DEST MAC", format_mac(f.dst));
  PduLayer::push_field(rows, "SRC MAC", format_mac(f.src));
  // An untagged frame has no VLAN row at all, rather than a row with an empty value.
  if (f.tag) PduLayer::push_field(rows, "802.1Q VLAN", std::to_string(*f.tag));
  return PduLayer::make(2, "Ethernet II", std::move(rows));
}

// ARP is filed under OSI layer 2, so its table sits beside the Ethernet one and no network layer
// follows it.
PduLayer arp_layer(const ArpPacket& a) {
  std::vector<PduField> rows;
  PduLayer::push_field(rows, "OPCODE", std::string(enum_name(a.op)));
  PduLayer::push_field(rows, "SRC MAC", format_mac(a.sender_mac));
  PduLayer::push_field(rows, "SRC IP", a.sender_ip.to_text());
  PduLayer::push_field(rows, "TARGET MAC", format_mac(a.target_mac));
  PduLayer::push_field(rows, "TARGET IP", a.target_ip.to_text());
  return PduLayer::make(2, "ARP", std::move(rows));
}

std::string bridge_text(const BridgeId& id) { return std::to_string(id.priority) + " " + format_mac(id.mac); }

PduLayer bpdu_layer(const Bpdu& b) {
  std::vector<PduField> rows;
  PduLayer::push_field(rows, "VLAN", std::to_string(b.vlan));
  PduLayer::push_field(rows, "ROOT ID", bridge_text(b.root));
  PduLayer::push_field(rows, "ROOT PATH COST", std::to_string(b.cost));
  PduLayer::push_field(rows, "BRIDGE ID", bridge_text(b.bridge));
  // The high byte is shown before the dot and the low byte after it, both in decimal: a port of
  // 0x8001 reads "128.1".
  PduLayer::push_field(rows, "PORT ID", std::to_string(b.port >> 8) + "." + std::to_string(b.port & 0xFF));
  PduLayer::push_field(rows, "MESSAGE AGE", std::to_string(b.message_age));
  PduLayer::push_field(rows, "TC", b.tc ? "true" : "false");
  return PduLayer::make(2, "STP BPDU (PVST+)", std::move(rows));
}

}  // namespace

// The arguments come in as number, name, rows, but the braces follow the member order name,
// number, rows; keep the two orders apart when adding a member.
PduLayer PduLayer::make(uint8_t osi, std::string name, std::vector<PduField> rows) {
  return PduLayer{std::move(name), osi, std::move(rows)};
}

// The label is copied into a string the row owns, so the view passed in has to stay valid only
// during this call.
void PduLayer::push_field(std::vector<PduField>& rows, std::string_view label, std::string value) {
  rows.emplace_back(std::string(label), std::move(value));
}

// Layers are listed from the outermost inwards: Ethernet first, then whatever the payload handlers
// append to the same vector.
std::vector<PduLayer> describe_pdu_layers(const Frame& frame) {
  std::vector<PduLayer> layers;
  layers.push_back(ethernet_layer(frame));
  // There is no catch-all handler, so a payload alternative that none of these accepts stops the
  // build instead of vanishing from the description.
  std::visit(Overloaded{
                 [&layers](const ArpPacket& a) { layers.push_back(arp_layer(a)); },
                 [&layers](const Ipv4Packet& p) { append_ipv4_layers(p, layers); },
                 [&layers](const Ipv6Packet& p) { append_ipv6_layers(p, layers); },
                 [&layers](const Bpdu& b) { layers.push_back(bpdu_layer(b)); },
             },
             frame.payload);
  return layers;
}

}  // namespace qmx
