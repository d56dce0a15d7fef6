// DHCP snooping and dynamic ARP inspection of the frames arriving on a switch
// port: server messages only from trusted ports, bindings learned from the
// acknowledgements that pass, ARP checked against those bindings, and both
// rates limited per port.
#include "sim/l2/snooping.h"

#include <algorithm>
#include <string>
#include <variant>

#include "sim/hooks.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// Decides whether a frame arriving on a switch port may go on, and learns from what passes.
// snooping_check_frame looks at the VLAN and the payload and hands the frame to snoop_dhcp or
// inspect_arp; false from any of them means the frame is dropped. Both count the packet against
// the port's rate before they look at trust, and going over the rate err-disables the port. They
// meet in fabric.snoop_bindings: snoop_dhcp writes it when an acknowledgement passes, and
// inspect_arp reads it, so a client's ARP matches only after its lease was seen.
constexpr uint64_t kSecondUs = 1'000'000;
constexpr uint64_t kDayUs = 86'400 * kSecondUs;

std::string_view dhcp_type_name(DhcpOp op) {
  switch (op) {
    case DhcpOp::Discover:
      return "DHCPDISCOVER";
    case DhcpOp::Offer:
      return "DHCPOFFER";
    case DhcpOp::Request:
      return "DHCPREQUEST";
    case DhcpOp::Ack:
      return "DHCPACK";
    case DhcpOp::Nak:
      return "DHCPNAK";
    case DhcpOp::Release:
      return "DHCPRELEASE";
  }
  return "DHCP";
}

bool is_server_message(DhcpOp op) { return op == DhcpOp::Offer || op == DhcpOp::Ack || op == DhcpOp::Nak; }

// Counts one packet in the port's one-second window; the new count.
uint32_t count_in_window(std::map<std::size_t, RateWindow>& windows, std::size_t port, uint64_t now) {
  // The window is fixed, not sliding: it opens with the first packet after the old one ran out.
  // With a start of 5,000,000, a packet at 5,999,999 still adds to the count, and one at 6,000,000
  // opens a new window with count 1.
  RateWindow& w = windows[port];
  // A clock behind the window's start counts as no time elapsed; the unsigned subtraction would
  // otherwise wrap to a huge value and reset the count.
  const uint64_t since = now > w.window_start ? now - w.window_start : 0;
  if (since < kSecondUs) {
    w.count += 1;
  } else {
    w.window_start = now;
    w.count = 1;
  }
  return w.count;
}

// Relies on snooping_check_frame having checked that the device has a switch fabric and that the
// port exists; both are used here without a further test.
bool snoop_dhcp(World& world, DeviceKey dev, std::size_t port, uint16_t vlan, const Frame& frame,
                const DhcpMessage& m) {
  Device& d = world.device(dev);
  SwitchFabric& fabric = *d.l2;
  const L2Port& l2 = d.ports[port].l2;
  const std::string name = d.ports[port].name.short_text();
  const std::string type(dhcp_type_name(m.op));

  // The limit holds on trusted ports too, and a port without one is not counted at all. With a
  // limit of 10, ten packets in a window pass and the eleventh err-disables the port.
  if (l2.snoop_rate) {
    const uint32_t count = count_in_window(fabric.snoop_counters, port, world.clock);
    if (count > *l2.snoop_rate) {
      log_device_message(world, dev,
                         "%DHCP_SNOOPING-4-DHCP_SNOOPING_ERRDISABLE_WARNING: DHCP Snooping received " +
                             std::to_string(count) + " DHCP packets on interface " + name,
                         1);
      world.note_in_outcome_owned(2, "DHCP snooping: more than " + std::to_string(*l2.snoop_rate) +
                                         " DHCP packets a second on " + name + "; err-disable the port.");
      err_disable_port(world, dev, port, ErrCause::DhcpRateLimit);
      return false;
    }
  }

  if (!l2.snoop_trust) {
    if (is_server_message(m.op)) {
      log_device_message(
          world, dev,
          "%DHCP_SNOOPING-5-DHCP_SNOOPING_UNTRUSTED_PORT: DHCP_SNOOPING drop message on untrusted "
          "port, message type: " +
              type + ", MAC sa: " + format_mac(frame.src),
          1);
      world.note_in_outcome_owned(
          2, "DHCP snooping: " + type + " from a server on untrusted port " + name + "; dropped.");
      return false;
    }
    // Compares the address inside the DHCP message with the one on the frame. This point is
    // reached only by client messages on untrusted ports, as server messages have already been
    // dropped.
    if (fabric.snooping.verify_mac && m.client_mac != frame.src) {
      log_device_message(
          world, dev,
          "%DHCP_SNOOPING-5-DHCP_SNOOPING_MATCH_MAC_FAIL: DHCP_SNOOPING drop message because the "
          "chaddr doesn't match source mac, message type: " +
              type + ", chaddr: " + format_mac(m.client_mac) + ", MAC sa: " + format_mac(frame.src),
          1);
      world.note_in_outcome(
          2,
          "DHCP snooping: the client hardware address doesn't match the frame's source MAC; "
          "dropped.");
      return false;
    }
    // Coming after the MAC check, a release that fails it leaves the binding in place.
    if (m.op == DhcpOp::Release) {
      std::erase_if(fabric.snoop_bindings,
                    [&](const SnoopBinding& b) { return b.mac == m.client_mac && b.vlan == vlan; });
      world.note_in(2, "DHCP snooping: client released its address; remove the binding.");
      return true;
    }
    world.note_in_owned(2, "DHCP snooping: " + type + " from a client on " + name + "; allow.");
    return true;
  }

  world.note_in_owned(2, "DHCP snooping: " + name + " is trusted; allow " + type + ".");
  // Bindings come only from acknowledgements that assign an address; other messages on a trusted
  // port pass without leaving a trace in the table.
  if (m.op != DhcpOp::Ack || m.yiaddr == Ipv4Addr{}) return true;
  // The acknowledgement arrives on the server's side, so the client's port has to come from the
  // MAC table. If the address is unknown there, or lies behind a trusted port, the message still
  // passes but nothing is bound.
  const auto client_port = fabric.lookup_mac(vlan, m.client_mac, world.clock);
  if (!client_port || d.ports[*client_port].l2.snoop_trust) return true;
  const uint64_t lease = snoop_lease_us(m.lease_secs);
  // A lease that reaches past the end of simulated time simply never lapses.
  const uint64_t expires = world.clock > UINT64_MAX - lease ? UINT64_MAX : world.clock + lease;
  // Removing the client's earlier binding in this VLAN keeps one per MAC and VLAN, so a renewal
  // replaces the old expiry and address instead of adding a second entry.
  std::erase_if(fabric.snoop_bindings,
                [&](const SnoopBinding& b) { return b.mac == m.client_mac && b.vlan == vlan; });
  fabric.snoop_bindings.push_back(SnoopBinding{*client_port, expires, m.yiaddr, m.client_mac, vlan});
  world.note_in_owned(2, "DHCP snooping: bind " + m.yiaddr.to_text() + " to " + format_mac(m.client_mac) +
                             " on " + d.ports[*client_port].name.short_text() + " (VLAN " +
                             std::to_string(vlan) + ").");
  return true;
}

bool invalid_ip(const Ipv4Addr& a) {
  return a.value == 0 || a.value == 0xFFFFFFFFu || (a.value >> 28) == 0xE;
}

bool inspect_arp(World& world, DeviceKey dev, std::size_t port, uint16_t vlan, const Frame& frame,
                 const ArpPacket& a) {
  Device& d = world.device(dev);
  SwitchFabric& fabric = *d.l2;
  const L2Port& l2 = d.ports[port].l2;
  const std::string name = d.ports[port].name.short_text();
  const bool reply = a.op == ArpOp::Reply;
  const std::string op = reply ? "Res" : "Req";

  // A configured limit applies whether or not the port is trusted. Without one, an untrusted port
  // gets the default of 15, so its sixteenth ARP packet in a window err-disables it, while a
  // trusted port goes uncounted. kDaiLimitNone switches counting off.
  std::optional<uint32_t> limit = l2.dai_rate;
  if (!limit && !l2.dai_trust) limit = kDaiDefaultRate;
  if (limit && *limit != kDaiLimitNone) {
    const uint32_t count = count_in_window(fabric.dai_counters, port, world.clock);
    if (count > *limit) {
      log_device_message(world, dev,
                         "%SW_DAI-4-PACKET_RATE_EXCEEDED: " + std::to_string(count) +
                             " packets received in 1000 milliseconds on " + name + ".",
                         1);
      world.note_in_outcome_owned(2, "DAI: more than " + std::to_string(*limit) +
                                         " ARP packets a second on " + name + "; err-disable the port.");
      err_disable_port(world, dev, port, ErrCause::ArpInspection);
      return false;
    }
  }

  // Fetched after the rate check, so a packet refused for its rate shows up in neither the
  // forwarded nor the dropped count of the VLAN.
  DaiStats& stats = fabric.dai_stats[vlan];
  if (l2.dai_trust) {
    world.note_in_owned(2, "DAI: " + name + " is trusted; allow the ARP packet.");
    stats.forwarded += 1;
    return true;
  }

  const std::string detail = format_mac(a.sender_mac) + "/" + a.sender_ip.to_text() + "/" +
                             format_mac(a.target_mac) + "/" + a.target_ip.to_text();
  const DaiConfig& cfg = fabric.dai;
  const char* reason = nullptr;
  uint32_t* failures = nullptr;
  // The checks form one chain, so a packet that fails several is counted under the first alone.
  // The target MAC is compared for replies only, because a request is sent before the target's MAC
  // is known.
  if (cfg.validate_src_mac && frame.src != a.sender_mac) {
    reason = "the sender MAC doesn't match the frame's source MAC";
    failures = &stats.src_mac_failures;
  } else if (cfg.validate_dst_mac && reply && frame.dst != a.target_mac) {
    reason = "the target MAC doesn't match the frame's destination MAC";
    failures = &stats.dst_mac_failures;
  } else if (cfg.validate_ip && (invalid_ip(a.sender_ip) || (reply && invalid_ip(a.target_ip)))) {
    reason = "the packet carries an invalid IP address";
    failures = &stats.ip_failures;
  }
  if (failures) {
    stats.dropped += 1;
    *failures += 1;
    log_device_message(world, dev,
                       "%SW_DAI-4-INVALID_ARP: 1 Invalid ARPs (" + op + ") on " + name + ", vlan " +
                           std::to_string(vlan) + ".([" + detail + "])",
                       1);
    world.note_in_outcome_owned(2, std::string("DAI: ") + reason + "; ARP packet dropped.");
    return false;
  }

  // A lapsed binding can still be in the list, so the match runs over the current ones only. VLAN,
  // sender MAC and sender IP must all agree with the same binding.
  const auto current = snooping_bindings_current(fabric.snoop_bindings, world.clock);
  const bool bound = std::any_of(current.begin(), current.end(), [&](const SnoopBinding& b) {
    return b.vlan == vlan && b.mac == a.sender_mac && b.ip == a.sender_ip;
  });
  const std::string who = a.sender_ip.to_text();
  const std::string mac = format_mac(a.sender_mac);
  if (bound || a.sender_ip == Ipv4Addr{}) {
    world.note_in_owned(2, "DAI: " + who + " → " + mac + " matches the DHCP snooping binding table; allow.");
    stats.forwarded += 1;
    return true;
  }
  stats.dropped += 1;
  stats.dhcp_drops += 1;
  log_device_message(world, dev,
                     "%SW_DAI-4-DHCP_SNOOPING_DENY: 1 Invalid ARPs (" + op + ") on " + name + ", vlan " +
                         std::to_string(vlan) + ".([" + detail + "])",
                     1);
  world.note_in_owned(2, "DAI: no DHCP snooping binding for " + who + " at " + mac + "; ARP packet dropped.");
  world.set_trace_outcome("DAI: no binding for " + who + " at " + mac + ".");
  return false;
}

}  // namespace

// The expiry itself is outside the lease: a binding with expires equal to now is left out.
std::vector<SnoopBinding> snooping_bindings_current(const std::vector<SnoopBinding>& bindings, uint64_t now) {
  std::vector<SnoopBinding> out;
  for (const SnoopBinding& b : bindings)
    if (now < b.expires) out.push_back(b);
  return out;
}

// The test is for presence, not value: an absent lease gives a day, while a lease of 0 seconds
// gives 0 and a binding that has lapsed as soon as it is made.
uint64_t snoop_lease_us(const std::optional<uint32_t>& lease_secs) {
  return lease_secs ? static_cast<uint64_t>(*lease_secs) * kSecondUs : kDayUs;
}

bool snooping_check_frame(World& world, DeviceKey dev, std::size_t port, uint16_t vlan, const Frame& frame) {
  if (!world.devices.contains(dev)) return true;
  const Device& d = world.device(dev);
  // Frames on a device without a switch fabric, or on a port index out of range, pass unchecked;
  // the two inspectors depend on this test.
  if (!d.l2 || port >= d.ports.size()) return true;
  const SwitchFabric& fabric = *d.l2;
  // DHCP snooping needs both the global switch and the VLAN in its list, whereas ARP inspection
  // has no global switch and goes by its VLAN list alone.
  const bool snoop = fabric.snooping.enabled && vlan_ranges::contains(fabric.snooping.vlans, vlan);
  const bool dai = vlan_ranges::contains(fabric.dai.vlans, vlan);
  if (snoop) {
    if (const auto* ip = std::get_if<Ipv4Packet>(&frame.payload)) {
      if (const auto* udp = std::get_if<UdpDatagram>(&ip->payload)) {
        if (const auto* m = std::get_if<DhcpMessage>(&udp->payload))
          return snoop_dhcp(world, dev, port, vlan, frame, *m);
      }
      return true;
    }
  }
  if (dai) {
    if (const auto* a = std::get_if<ArpPacket>(&frame.payload))
      return inspect_arp(world, dev, port, vlan, frame, *a);
  }
  return true;
}

}  // namespace qmx
