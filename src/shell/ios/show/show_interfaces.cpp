/*
 * Turns a device's interface state into the text lines of the IOS interface commands. An exec
 * handler passes the world, the device key and any interface argument to a show function, gets
 * back a vector of lines and prints them in order. The forms without an argument walk
 * sorted_interface_names, while the named forms first check that the name exists on the device.
 * Status and description resolve a name in the same order: physical port, then a switch's
 * port-channel, then layer-3 record. The status words come from interface_status, so the full
 * blocks and the tables agree on them.
 */
#include "shell/ios/show/show_interfaces.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/running_config/running_config.h"
#include "sim/devices/device_defaults.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/l2/etherchannel.h"

namespace qmx {

namespace {

// Stands alone as the whole output when a named command is given a name the device does not have,
// or when show_controllers gets one that is not a physical port.
constexpr std::string_view kInvalidInput = "% Invalid input detected at '^' marker.";

// Layer-2 and layer-3 switches count alike here. The answer picks the switch wording and also
// decides whether a port must be routed before its layer-3 record counts.
bool is_switch(const Device& d) { return d.kind == DeviceKind::Switch || d.kind == DeviceKind::L3Switch; }

// A name with a sub-interface number never names a port.
std::optional<std::size_t> physical_port(const Device& d, const IfName& name) {
  if (name.sub) return std::nullopt;
  return d.find_port(name);
}

// False for a port without a cable, for a link key the world no longer resolves and for a link
// that is down. It does not look at the port's own shutdown or err-disabled flags, so
// interface_status tests those first.
bool port_link_up(const World& world, const Port& p) {
  if (!p.link) return false;
  const Link* link = world.links.get(*p.link);
  return link && link->up;
}

// The EtherChannel a port-channel name stands for on a switch, when it has
// no layer-3 interface of its own.
std::optional<uint16_t> switched_port_channel(const Device& d, const IfName& name) {
  // A returned number proves that d.l2 is set and that its channels hold the group. Callers rely
  // on this when they dereference d.l2 and call channels.at() without checking again.
  if (name.kind != IfKind::PortChannel || name.sub || name.path.size() != 1 || !d.l2) return std::nullopt;
  if (d.l3 && find_interface(*d.l3, name)) return std::nullopt;
  if (!d.l2->channels.contains(name.path.front())) return std::nullopt;
  return name.path.front();
}

// A name the show commands accept: a port, an interface of exactly that
// name, or a switch's port-channel.
bool names_interface(const Device& d, const IfName& name) {
  // Tries the cheap port match first, then the port-channel, then an exact layer-3 name. Virtual
  // interfaces such as a loopback or a VLAN interface are accepted through the last test.
  if (physical_port(d, name)) return true;
  if (switched_port_channel(d, name)) return true;
  return d.l3 && find_interface(*d.l3, name).has_value();
}

// A switched port-channel's address is its first member's, as the
// aggregator takes it from the first port put in the group.
MacAddr channel_mac(const Device& d, uint16_t group) {
  // This looks at the configured members, bundled or not, so the address does not depend on which
  // links are up. A group without members shows the device's base address.
  const std::vector<std::size_t> members = channel_member_ports(d.ports, group);
  return members.empty() ? d.base_mac : d.ports[members.front()].mac;
}

// What the bundled members run at together; an empty channel counts as one
// FastEthernet link.
uint32_t channel_bandwidth_kbps(const World& world, DeviceKey dev, uint16_t group) {
  const uint64_t sum = channel_bundled_speed_kbps(world, dev, group);
  if (sum == 0) return 100000;
  // The sum is 64 bits wide, so it is capped before narrowing; a plain cast would wrap a very
  // large total round to a small bandwidth.
  return static_cast<uint32_t>(std::min<uint64_t>(sum, UINT32_MAX));
}

// The steps follow bandwidth in kbit/s: 10000 gives 1000 usec, 100000 gives 100 and 1000000 gives
// 10. A channel of two 100000 links has 200000 and so still gets 100.
uint32_t ethernet_delay_us(uint32_t bw) {
  if (bw >= 1000000) return 10;
  if (bw < 100000) return 1000;
  return 100;
}

std::string hardware_text(const Device& d, const Port& p) {
  // The medium is tested before the name, so a fibre port reads as an SFP even when it is named
  // FastEthernet. The name kind matters just for the remaining media.
  if (p.medium == Medium::Fibre) return "Gigabit Ethernet SFP";
  if (p.medium == Medium::Serial) return "Serial WAN card";
  switch (p.name.kind) {
    case IfKind::Ethernet:
      return "Ethernet";
    case IfKind::GigabitEthernet:
      return is_switch(d) ? "Gigabit Ethernet" : "CN Gigabit Ethernet";
    default:
      return "Fast Ethernet";
  }
}

// Nominal kbit/s per kind, used by interfaces_block as the last resort when a name has no layer-3
// record, port or switched channel to take a bandwidth from.
uint32_t kind_bandwidth(IfKind kind) {
  switch (kind) {
    case IfKind::FastEthernet:
    case IfKind::Internet:
      return 100000;
    case IfKind::GigabitEthernet:
    case IfKind::Vlan:
    case IfKind::Loopback:
    case IfKind::PortChannel:
      return 1000000;
    case IfKind::Serial:
      return 1544;
    case IfKind::Console:
    case IfKind::Rs232:
      return 9;
    case IfKind::Wireless:
      return 54000;
    case IfKind::Null:
      return 10000000;
    default:
      return 10000;
  }
}

// Rounds down to one of three steps: below 100000 reads as 10, below 1000000 as 100, and the rest
// as 1000 (written 1Gbps in the router style).
std::string speed_text(uint32_t kbps, bool switch_style) {
  if (kbps < 100000) return switch_style ? "10Mb/s" : "10Mbps";
  if (kbps < 1000000) return switch_style ? "100Mb/s" : "100Mbps";
  return switch_style ? "1000Mb/s" : "1Gbps";
}

// Cuts at each newline and keeps empty pieces, so the result has at least one entry: "a\nb" gives
// "a" and "b", and an empty text gives one empty line.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = text.find('\n', start);
    out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) return out;
    start = nl + 1;
  }
}

// Appends the block for one name. A port, a channel and a layer-3 record are looked up separately,
// and a routed port can have both a port and a record, so the order of the tests below decides
// which one supplies each value.
void interfaces_block(std::vector<std::string>& out, const World& world, DeviceKey dev, const IfName& name) {
  const Device& d = world.device(dev);
  const InterfaceStatus st = interface_status(world, dev, name);
  const std::optional<std::size_t> port = physical_port(d, name);
  const std::optional<std::size_t> l3 = l3_record_for(d, name);
  // The pointer refers into the device's own interface list. It is null when the name has no
  // record, which is normal for a switched port-channel, so later uses test it first.
  const L3If* rec = l3 ? &d.l3->ifaces[*l3] : nullptr;

  const std::optional<uint16_t> channel = switched_port_channel(d, name);

  std::string suffix;
  // On a switch the state in brackets belongs to ports and channels: a shut VLAN interface has the
  // state "disabled" but shows no suffix. On other devices just "err-disabled" is worth showing,
  // since the status words alone read as a plain "down".
  const bool switch_port = port || channel;
  if (!st.port_state.empty() && ((is_switch(d) && switch_port) || st.port_state == "err-disabled"))
    suffix = " (" + st.port_state + ")";
  out.push_back(name.to_text() + " is " + st.status + ", line protocol is " + st.protocol + suffix);

  if (name.kind == IfKind::Loopback) {
    out.push_back("  Hardware is Loopback");
  } else if (port && d.ports[*port].medium == Medium::Serial) {
    out.push_back("  Hardware is " + hardware_text(d, d.ports[*port]));
  } else {
    std::string hw;
    MacAddr mac;
    if (port) {
      hw = hardware_text(d, d.ports[*port]);
      mac = d.ports[*port].mac;
    } else if (channel) {
      hw = "EtherChannel";
      mac = channel_mac(d, *channel);
    } else {
      hw = name.kind == IfKind::Vlan ? "EtherSVI" : "Logical interface";
      // An interface that is neither port nor channel uses its record's address and falls back to
      // the device's base address if it has no record.
      mac = rec ? rec->mac : d.base_mac;
    }
    out.push_back("  Hardware is " + hw + ", address is " + mac.to_text() + " (bia " + mac.to_text() + ")");
  }

  // The last branch is a temporary, so the whole conditional yields a string by value, and binding
  // it to a const reference keeps it alive until the end of the function. The at() call relies on
  // the check made by switched_port_channel.
  const std::string& description = port      ? d.ports[*port].description
                                   : channel ? d.l2->channels.at(*channel).description
                                   : rec     ? rec->description
                                             : std::string();
  if (!description.empty()) out.push_back("  Description: " + description);
  if (rec && rec->v4) out.push_back("  Internet address is " + rec->v4->to_text());

  uint32_t bw = 0;
  uint32_t dly = 10;
  // The layer-3 record goes first, ahead of the port, so that its bandwidth and delay functions
  // decide the figures when there is one. The port's speed counts when no record exists, as on a
  // plain switch port. In the final branch the delay keeps its initial 10.
  if (rec) {
    bw = interface_bandwidth_kbps(world, dev, *l3);
    dly = interface_delay_us(world, dev, *l3);
  } else if (port) {
    bw = port_speed_kbps(world, dev, *port);
    dly = name.kind == IfKind::Serial ? 20000 : ethernet_delay_us(bw);
  } else if (channel) {
    bw = channel_bandwidth_kbps(world, dev, *channel);
    dly = ethernet_delay_us(bw);
  } else {
    bw = kind_bandwidth(name.kind);
  }
  out.push_back("  MTU 1500 bytes, BW " + std::to_string(bw) + " Kbit/sec, DLY " + std::to_string(dly) + " usec,");
  out.push_back("     reliability 255/255, txload 1/255, rxload 1/255");

  std::string encapsulation = "ARPA";
  if (name.kind == IfKind::Loopback) {
    encapsulation = "LOOPBACK";
  } else if (port && name.kind == IfKind::Serial) {
    if (!d.ports[*port].ppp) {
      encapsulation = "HDLC";
    } else if (rec && ip_interface_is_up(world, dev, *l3)) {
      // The newline makes this two output lines once split_lines has run: "  Encapsulation PPP,
      // LCP Open" and "  Open: IPCP, CDPCP, loopback not set". The common ending thus lands on the
      // second line.
      encapsulation = "PPP, LCP Open\n  Open: IPCP, CDPCP";
    } else {
      encapsulation = "PPP, LCP Listen";
    }
  } else if (name.kind == IfKind::Serial) {
    encapsulation = "HDLC";
  } else if (rec) {
    // Reached for interfaces that are neither loopback nor serial. A record bound as a
    // sub-interface with a VLAN number shows the 802.1Q tag; one without a number stays at ARPA.
    if (const auto* sub = std::get_if<bind::Sub>(&rec->bind); sub && sub->vlan)
      encapsulation = "802.1Q Virtual LAN, Vlan ID  " + std::to_string(*sub->vlan);
  }
  for (std::string& line : split_lines("  Encapsulation " + encapsulation + ", loopback not set"))
    out.push_back(std::move(line));
  out.push_back(name.kind == IfKind::Vlan ? "  Keepalive not supported" : "  Keepalive set (10 sec)");

  // Duplex, speed and media lines are for physical Ethernet ports. Real values are printed while
  // the link is up; otherwise the Auto wording is shown, since nothing has been negotiated.
  if (port && (name.kind == IfKind::Ethernet || name.kind == IfKind::FastEthernet ||
               name.kind == IfKind::GigabitEthernet)) {
    const Port& p = d.ports[*port];
    const bool up = port_link_up(world, p);
    const uint32_t speed = port_speed_kbps(world, dev, *port);
    const bool full = port_duplex(world, dev, *port).full;
    if (is_switch(d)) {
      const std::string media = p.medium == Medium::Fibre                ? "1000BaseSX SFP"
                                : name.kind == IfKind::GigabitEthernet ? "10/100/1000BaseTX"
                                                                       : "10/100BaseTX";
      out.push_back(up ? "  " + std::string(full ? "Full-duplex" : "Half-duplex") + ", " + speed_text(speed, true) +
                             ", media type is " + media
                       : "  Auto-duplex, Auto-speed, media type is " + media);
      out.push_back("  input flow-control is off, output flow-control is unsupported");
    } else {
      const std::string media = p.medium == Medium::Fibre ? "SFP" : "RJ45";
      out.push_back(up ? "  " + std::string(full ? "Full Duplex" : "Half Duplex") + ", " + speed_text(speed, false) +
                             ", media type is " + media
                       : "  Auto Duplex, Auto Speed, media type is " + media);
      out.push_back("  output flow-control is unsupported, input flow-control is unsupported");
    }
  }
  if (channel) {
    std::string members = "  Members in this channel:";
    // These are the members actually bundled, which can be fewer than the configured ones that
    // channel_mac looks at. With none bundled the line is left out.
    const std::vector<std::size_t> bundled = channel_aggregated_members(world, dev, *channel);
    for (std::size_t m : bundled) {
      members += ' ';
      members += d.ports[m].name.short_text();
    }
    if (!bundled.empty()) out.push_back(std::move(members));
  }
  out.push_back("  ARP type: ARPA, ARP Timeout 04:00:00");
}

void ip_interface_block(std::vector<std::string>& out, const World& world, DeviceKey dev, const IfName& name) {
  const Device& d = world.device(dev);
  const InterfaceStatus st = interface_status(world, dev, name);
  out.push_back(name.to_text() + " is " + st.status + ", line protocol is " + st.protocol);
  // This test guards the two dereferences below: when it passes, l3_record_for has a value and the
  // record has an IPv4 address. Without the early return, an interface without an address would
  // read an empty optional.
  if (!interface_ip_enabled(d, name)) {
    out.push_back("  Internet protocol processing disabled");
    return;
  }
  const L3If& f = d.l3->ifaces[*l3_record_for(d, name)];
  out.push_back("  Internet address is " + f.v4->to_text());
  out.push_back("  Broadcast address is 255.255.255.255");
  out.push_back(f.dhcp ? "  Address determined by DHCP" : "  Address determined by setup command");
  out.push_back("  MTU is 1500 bytes");
  if (f.helpers.empty()) {
    out.push_back("  Helper address is not set");
  } else if (f.helpers.size() == 1) {
    out.push_back("  Helper address is " + f.helpers[0].to_text());
  } else {
    std::string line = "  Helper addresses are ";
    for (std::size_t i = 0; i < f.helpers.size(); ++i) {
      // The 23 blanks equal the length of "  Helper addresses are ", so further addresses line up
      // under the first. The newlines stay inside one output entry.
      if (i > 0) line += "\n" + std::string(23, ' ');
      line += f.helpers[i].to_text();
    }
    out.push_back(std::move(line));
  }
  out.push_back("  Directed broadcast forwarding is disabled");
  out.push_back("  Outgoing access list is " + f.acl_out.value_or("not set"));
  out.push_back("  Inbound  access list is " + f.acl_in.value_or("not set"));
  // These lines are constant text and reflect no state of the device.
  for (std::string_view fixed :
       {"  Proxy ARP is enabled", "  Local Proxy ARP is disabled", "  Security level is default",
        "  Split horizon is enabled", "  ICMP redirects are always sent", "  ICMP unreachables are always sent",
        "  ICMP mask replies are never sent", "  IP fast switching is enabled", "  IP CEF switching is enabled",
        "  Router Discovery is disabled", "  IP output packet accounting is disabled",
        "  IP access violation accounting is disabled", "  TCP/IP header compression is disabled",
        "  RTP/IP header compression is disabled", "  Policy routing is disabled"})
    out.emplace_back(fixed);
  switch (f.nat) {
    case NatRole::Inside:
      out.push_back("  Network address translation is enabled, interface in domain inside");
      break;
    case NatRole::Outside:
      out.push_back("  Network address translation is enabled, interface in domain outside");
      break;
    default:
      out.push_back("  Network address translation is disabled");
      break;
  }
  out.push_back("  BGP Policy Mapping is disabled");
}

// Takes the lines by value so that each string can be moved into the context's output instead of
// being copied.
void handler_lines(CommandContext& ctx, std::vector<std::string> lines) {
  for (std::string& l : lines) ctx.print(std::move(l));
}

}  // namespace

std::optional<std::size_t> l3_record_for(const Device& d, const IfName& name) {
  if (!d.l3) return std::nullopt;
  // The exact name wins over the binding to a port. A sub-interface name with no record of its own
  // does not fall back to its parent's record, because physical_port rejects names with a
  // sub-interface number.
  if (auto exact = find_interface(*d.l3, name)) return exact;
  const std::optional<std::size_t> port = physical_port(d, name);
  if (!port) return std::nullopt;
  return interface_for_port(*d.l3, *port);
}

bool interface_ip_enabled(const Device& d, const IfName& name) {
  const std::optional<std::size_t> l3 = l3_record_for(d, name);
  if (!l3 || !d.l3->ifaces[*l3].v4) return false;
  if (is_switch(d)) {
    // Names that are not ports, such as VLAN interfaces, skip the routed test, so on a switch
    // their address alone is enough.
    if (auto port = physical_port(d, name); port && !d.ports[*port].l2.routed) return false;
  }
  return true;
}

InterfaceStatus interface_status(const World& world, DeviceKey dev, const IfName& name) {
  const Device& d = world.device(dev);
  if (const std::optional<std::size_t> port = physical_port(d, name)) {
    const Port& p = d.ports[*port];
    // The order sets which reason is shown: a port that is both err-disabled and shut down reports
    // "err-disabled", and the link is looked at just when neither applies.
    if (p.l2.err_disabled) return {"down", "down", "err-disabled"};
    if (!p.admin_up) return {"administratively down", "down", "disabled"};
    const bool up = port_link_up(world, p);
    InterfaceStatus st{up ? "up" : "down", up ? "up" : "down", up ? "connected" : "notconnect"};
    // For a router port or a routed switch port the protocol word follows the layer-3 interface
    // bound to it, so a port can read "up" with protocol "down". A switched port, or one with no
    // bound interface, keeps the link's answer. The port state is left as the link gave it.
    if (d.l3 && (!is_switch(d) || p.l2.routed)) {
      if (const auto i = interface_for_port(*d.l3, *port)) st.protocol = ip_interface_is_up(world, dev, *i) ? "up" : "down";
    }
    return st;
  }
  // A switched port-channel is up while a member is bundled into it.
  if (const std::optional<uint16_t> group = switched_port_channel(d, name)) {
    const bool up = channel_group_in_use(world, dev, *group);
    return {up ? "up" : "down", up ? "up" : "down", up ? "connected" : "notconnect"};
  }
  const std::optional<std::size_t> l3 = d.l3 ? find_interface(*d.l3, name) : std::nullopt;
  // An unknown name reads as down with an empty port state, not as an error; the named commands
  // reject such names before they get here.
  if (!l3) return {"down", "down", ""};
  if (!interface_admin_up(world, dev, *l3)) return {"administratively down", "down", "disabled"};
  const bool up = ip_interface_is_up(world, dev, *l3);
  return {up ? "up" : "down", up ? "up" : "down", ""};
}

std::vector<std::string> show_interfaces(const World& world, DeviceKey dev) {
  std::vector<std::string> out;
  for (const IfName& name : sorted_interface_names(world.device(dev))) interfaces_block(out, world, dev, name);
  return out;
}

std::vector<std::string> show_interfaces_named(const World& world, DeviceKey dev, const IfName& name) {
  // Without this check an unknown name would print a believable block for a logical interface that
  // is down.
  if (!names_interface(world.device(dev), name)) return {std::string(kInvalidInput)};
  std::vector<std::string> out;
  interfaces_block(out, world, dev, name);
  return out;
}

std::vector<std::string> show_interfaces_description(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  const std::vector<Column> cols{{31}, {15}, {9}, {0}};
  std::vector<std::string> out{columns(cols, {"Interface", "Status", "Protocol", "Description"})};
  for (const IfName& name : sorted_interface_names(d)) {
    InterfaceStatus st = interface_status(world, dev, name);
    // The Status column is 15 wide and "administratively down" has 21 characters, so the short
    // form is needed here. The change touches this table's local copy of the status and nothing
    // else.
    if (st.status == "administratively down") st.status = "admin down";
    std::string description;
    if (auto port = physical_port(d, name)) {
      description = d.ports[*port].description;
    } else if (auto channel = switched_port_channel(d, name)) {
      description = d.l2->channels.at(*channel).description;
    } else if (auto l3 = d.l3 ? find_interface(*d.l3, name) : std::nullopt) {
      description = d.l3->ifaces[*l3].description;
    }
    // The blanks at the end of the row are removed below, so an interface without a description
    // leaves no trailing padding.
    std::string row = columns(cols, {name.short_text(), st.status, st.protocol, description});
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<std::string> show_ip_interface(const World& world, DeviceKey dev) {
  std::vector<std::string> out;
  for (const IfName& name : sorted_interface_names(world.device(dev))) ip_interface_block(out, world, dev, name);
  return out;
}

std::vector<std::string> show_ip_interface_named(const World& world, DeviceKey dev, const IfName& name) {
  if (!names_interface(world.device(dev), name)) return {std::string(kInvalidInput)};
  std::vector<std::string> out;
  ip_interface_block(out, world, dev, name);
  return out;
}

std::vector<std::string> show_ip_interface_brief(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  const std::vector<Column> cols{{23}, {16}, {4}, {7}, {22}, {0}};
  std::vector<std::string> out{columns(cols, {"Interface", "IP-Address", "OK?", "Method", "Status", "Protocol"})};
  for (const IfName& name : sorted_interface_names(d)) {
    const InterfaceStatus st = interface_status(world, dev, name);
    const std::optional<std::size_t> port = physical_port(d, name);
    std::optional<std::size_t> l3 = l3_record_for(d, name);
    // A port in switched mode may still have a layer-3 record. Dropping it here makes the row read
    // "unassigned" and "unset", in line with interface_ip_enabled.
    if (is_switch(d) && port && !d.ports[*port].l2.routed) l3.reset();
    std::string address = "unassigned";
    std::string method = "unset";
    if (l3) {
      const L3If& f = d.l3->ifaces[*l3];
      if (f.v4) address = f.v4->addr.to_text();
      // DHCP is tested before the address, so an interface still waiting for a lease shows
      // "unassigned" with the method "DHCP".
      if (f.dhcp) {
        method = "DHCP";
      } else if (f.v4) {
        method = "manual";
      }
    }
    out.push_back(columns(cols, {name.to_text(), address, "YES", method, st.status, st.protocol}));
  }
  return out;
}

std::vector<std::string> show_controllers(const World& world, DeviceKey dev, const IfName& name) {
  const Device& d = world.device(dev);
  const std::optional<std::size_t> port = physical_port(d, name);
  if (!port) return {std::string(kInvalidInput)};
  const Port& p = d.ports[*port];
  std::vector<std::string> out{"Interface " + name.to_text()};
  if (p.medium != Medium::Serial) {
    out.push_back("Hardware is Ethernet, address is " + p.mac.to_text());
    return out;
  }
  out.push_back("Hardware is serial WAN card");
  // A missing cable and a link key that no longer resolves both end up as a null pointer and give
  // the same message.
  const Link* link = p.link ? world.links.get(*p.link) : nullptr;
  if (!link) {
    out.push_back("No serial cable attached");
    return out;
  }
  const auto* serial = std::get_if<cable::Serial>(&link->cable);
  // The DCE end is a or b depending on the cable's flag. If the cable is not serial this falls to
  // b, but the test below checks serial first, so that value is not used.
  const PortRef dce = serial && serial->dce_is_a ? link->a : link->b;
  // Device and port must both match, since both ends of a cable may sit on the same device. If a
  // is the DCE, the port at a shows its clock rate and the port at b prints the DTE line.
  if (serial && dce.dev == dev && dce.port == *port) {
    out.push_back(p.clock_rate ? "DCE V.35, clock rate " + std::to_string(*p.clock_rate)
                               : "DCE V.35, clock rate not set");
  } else {
    out.push_back("DTE V.35 TX and RX clocks detected.");
  }
  return out;
}

// This and the handlers below share one shape: build the lines for the current device, print them
// and return an empty result. The named ones also pass on the interface argument of the command.
HandlerResult exec_show_interfaces(CommandContext& ctx) {
  handler_lines(ctx, show_interfaces(ctx.world, ctx.key));
  return std::nullopt;
}
HandlerResult exec_show_interfaces_named(CommandContext& ctx) {
  handler_lines(ctx, show_interfaces_named(ctx.world, ctx.key, ctx.args.if_arg()));
  return std::nullopt;
}
HandlerResult exec_show_interfaces_description(CommandContext& ctx) {
  handler_lines(ctx, show_interfaces_description(ctx.world, ctx.key));
  return std::nullopt;
}
HandlerResult exec_show_ip_interface(CommandContext& ctx) {
  handler_lines(ctx, show_ip_interface(ctx.world, ctx.key));
  return std::nullopt;
}
HandlerResult exec_show_ip_interface_named(CommandContext& ctx) {
  handler_lines(ctx, show_ip_interface_named(ctx.world, ctx.key, ctx.args.if_arg()));
  return std::nullopt;
}
HandlerResult exec_show_ip_interface_brief(CommandContext& ctx) {
  handler_lines(ctx, show_ip_interface_brief(ctx.world, ctx.key));
  return std::nullopt;
}
HandlerResult exec_show_controllers(CommandContext& ctx) {
  handler_lines(ctx, show_controllers(ctx.world, ctx.key, ctx.args.if_arg()));
  return std::nullopt;
}

}  // namespace qmx
