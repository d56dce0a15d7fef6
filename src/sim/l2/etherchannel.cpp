// EtherChannel membership judged from the live topology, the representative
// port, load balancing and the recompute after port and link events.
#include "sim/l2/etherchannel.h"

#include <algorithm>
#include <variant>

#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// The settings a member must share with its port-channel.
bool same_channel_settings(const L2Port& a, const L2Port& b) {
  return a.mode == b.mode && a.access_vlan == b.access_vlan && a.native_vlan == b.native_vlan &&
         a.allowed == b.allowed && a.routed == b.routed;
}

// The port at the other end of the cable, or none without a cable. A link keeps its two ends in no
// order the caller can count on, so the end that is not the asking port is taken.
std::optional<PortRef> far_end(const World& world, DeviceKey dev, std::size_t port) {
  const auto link = world.port_link(PortRef{dev, port});
  if (!link) return std::nullopt;
  const PortRef self{dev, port};
  return link->second->a == self ? link->second->b : link->second->a;
}

}  // namespace

// Hands back the far end's mode when it can negotiate with `mine`, else nothing. One side has to
// be Active or Desirable: Active facing Passive gives Passive, while Passive facing Passive gives
// nothing. The LACP and PAgP modes never pair with each other. On gives nothing here because it
// does not negotiate; channel_member_check settles that mode before it asks.
std::optional<ChannelMode> filter_channel_mode(const std::optional<ChannelGroup>& far, ChannelMode mine) {
  if (!far) return std::nullopt;
  const ChannelMode f = far->mode;
  bool pairs = false;
  switch (mine) {
    case ChannelMode::On:
      pairs = false;
      break;
    case ChannelMode::Active:
      pairs = f == ChannelMode::Active || f == ChannelMode::Passive;
      break;
    case ChannelMode::Passive:
      pairs = f == ChannelMode::Active;
      break;
    case ChannelMode::Desirable:
      pairs = f == ChannelMode::Desirable || f == ChannelMode::Auto;
      break;
    case ChannelMode::Auto:
      pairs = f == ChannelMode::Desirable;
      break;
  }
  if (!pairs) return std::nullopt;
  return f;
}

// Judges the far port against the port-channel of its own device, under that device's own group
// number, so the two ends of a bundle may use different numbers.
bool far_port_matches_channel(const Device& device, std::size_t port, uint16_t group) {
  if (!device.l2 || port >= device.ports.size()) return false;
  const auto it = device.l2->channels.find(group);
  if (it == device.l2->channels.end()) return false;
  return same_channel_settings(device.ports[port].l2, it->second.l2);
}

// Judges one port by itself, without regard to the other members of its group;
// channel_member_state adds that comparison and relies on this function not calling back into it.
// The order of the tests decides the answer: a port that is down reports Down even if its settings
// also differ from the port-channel's. The device key must be live and the port in range, as
// neither is tested.
std::optional<ChannelMemberState> channel_member_check(const World& world, DeviceKey dev, std::size_t port) {
  const Device& d = world.device(dev);
  const L2Port& l2 = d.ports[port].l2;
  if (!l2.channel) return std::nullopt;
  if (!world.port_link_up(dev, port)) return ChannelMemberState::Down;
  if (!d.l2) return ChannelMemberState::Suspended;
  const auto pc = d.l2->channels.find(l2.channel->id);
  if (pc == d.l2->channels.end() || !same_channel_settings(l2, pc->second.l2)) return ChannelMemberState::Suspended;
  // On bundles without a look at the far port, even one that has no channel group at all.
  if (l2.channel->mode == ChannelMode::On) return ChannelMemberState::Aggregated;
  const auto far = far_end(world, dev, port);
  const Device* fd = far ? world.devices.get(far->dev) : nullptr;
  if (!fd || far->port >= fd->ports.size()) return ChannelMemberState::StandAlone;
  const auto& far_group = fd->ports[far->port].l2.channel;
  if (!filter_channel_mode(far_group, l2.channel->mode)) return ChannelMemberState::StandAlone;
  // `far_group` holds a value here, since filter_channel_mode returns nothing for an empty one.
  if (!far_port_matches_channel(*fd, far->port, far_group->id)) return ChannelMemberState::StandAlone;
  return ChannelMemberState::Aggregated;
}

// Adds the rule that a bundle leads to a single neighbour. The first port in port order that
// passes its own check sets the far device, and a later member is aggregated only if it reaches
// the same one. With ports 1 and 2 cabled to one switch and port 3 to another, all in group 1 and
// each passing its own check, port 3 is Suspended.
std::optional<ChannelMemberState> channel_member_state(const World& world, DeviceKey dev, std::size_t port) {
  const Device& d = world.device(dev);
  const auto& group = d.ports[port].l2.channel;
  if (!group) return std::nullopt;
  const auto own = channel_member_check(world, dev, port);
  if (own != ChannelMemberState::Aggregated) return own;
  for (std::size_t p = 0; p < d.ports.size(); ++p) {
    const auto& g = d.ports[p].l2.channel;
    if (!g || g->id != group->id) continue;
    // The asked port has already passed its own check above, so only the others are checked again.
    if (p != port && channel_member_check(world, dev, p) != ChannelMemberState::Aggregated) continue;
    const auto first = far_end(world, dev, p);
    const auto mine = far_end(world, dev, port);
    return first && mine && first->dev == mine->dev ? ChannelMemberState::Aggregated : ChannelMemberState::Suspended;
  }
  return own;
}

std::vector<std::size_t> channel_member_ports(const std::vector<Port>& ports, uint16_t group) {
  std::vector<std::size_t> out;
  for (std::size_t p = 0; p < ports.size(); ++p)
    if (ports[p].l2.channel && ports[p].l2.channel->id == group) out.push_back(p);
  return out;
}

// In ascending port order, which callers rely on when they take the front as the default
// representative or compare the list with the stored one.
std::vector<std::size_t> channel_aggregated_members(const World& world, DeviceKey dev, uint16_t group) {
  std::vector<std::size_t> out;
  for (std::size_t p : channel_member_ports(world.device(dev).ports, group))
    if (channel_member_state(world, dev, p) == ChannelMemberState::Aggregated) out.push_back(p);
  return out;
}

// The port that stands for the whole bundle; a port that is not aggregated stands for itself. The
// stored representative is kept while it is still a member, so a lower port that joins does not
// take over: with 3 stored and members 1 and 3, the answer stays 3.
std::size_t channel_representative_port(const World& world, DeviceKey dev, std::size_t port) {
  const Device& d = world.device(dev);
  const auto& group = d.ports[port].l2.channel;
  if (!group || channel_member_state(world, dev, port) != ChannelMemberState::Aggregated) return port;
  const auto members = channel_aggregated_members(world, dev, group->id);
  if (d.l2) {
    const auto pc = d.l2->channels.find(group->id);
    if (pc != d.l2->channels.end() && pc->second.rep &&
        std::find(members.begin(), members.end(), *pc->second.rep) != members.end())
      return *pc->second.rep;
  }
  return members.empty() ? port : members.front();
}

bool is_nonrepresentative_member(const World& world, DeviceKey dev, std::size_t port) {
  if (!world.device(dev).ports[port].l2.channel) return false;
  if (channel_member_state(world, dev, port) != ChannelMemberState::Aggregated) return false;
  return channel_representative_port(world, dev, port) != port;
}

// The flag tells whether the port is bundled now. A configured member that is down or suspended
// still gives its group number, with false; a port without a group gives false and 0.
std::pair<bool, uint16_t> channel_bundle_of_port(const World& world, DeviceKey dev, std::size_t port) {
  const auto& group = world.device(dev).ports[port].l2.channel;
  if (!group) return {false, 0};
  return {channel_member_state(world, dev, port) == ChannelMemberState::Aggregated, group->id};
}

std::string port_interface_name(const World& world, DeviceKey dev, std::size_t port) {
  const Port& p = world.device(dev).ports[port];
  if (p.l2.channel && channel_member_state(world, dev, port) == ChannelMemberState::Aggregated)
    return "Po" + std::to_string(p.l2.channel->id);
  return p.name.short_text();
}

std::string port_interface_long_name(const World& world, DeviceKey dev, std::size_t port) {
  const Port& p = world.device(dev).ports[port];
  if (p.l2.channel && channel_member_state(world, dev, port) == ChannelMemberState::Aggregated)
    return "Port-channel" + std::to_string(p.l2.channel->id);
  return p.name.to_text();
}

bool channel_group_in_use(const World& world, DeviceKey dev, uint16_t group) {
  return !channel_aggregated_members(world, dev, group).empty();
}

uint64_t channel_bundled_speed_kbps(const World& world, DeviceKey dev, uint16_t group) {
  uint64_t sum = 0;
  for (std::size_t m : channel_aggregated_members(world, dev, group)) sum += port_speed_kbps(world, dev, m);
  return sum;
}

// Read from the configured mode of the lowest member port, whether or not its link is up. A group
// without members gives 0, the same as mode On.
uint8_t channel_group_class(const World& world, DeviceKey dev, uint16_t group) {
  const Device& d = world.device(dev);
  const auto members = channel_member_ports(d.ports, group);
  if (members.empty()) return 0;
  switch (d.ports[members.front()].l2.channel->mode) {
    case ChannelMode::On:
      return 0;
    case ChannelMode::Active:
    case ChannelMode::Passive:
      return 1;
    case ChannelMode::Desirable:
    case ChannelMode::Auto:
      return 2;
  }
  return 0;
}

// A keyword's index becomes the enumerator's value, so this list must stay in the order in which
// LoadBalance declares its methods. The match is exact: no abbreviations or capitals.
std::optional<LoadBalance> parse_load_balance(std::string_view keyword) {
  static constexpr std::array<std::string_view, 6> kKeywords{"src-mac", "dst-mac", "src-dst-mac",
                                                             "src-ip",  "dst-ip",  "src-dst-ip"};
  for (std::size_t i = 0; i < kKeywords.size(); ++i)
    if (keyword == kKeywords[i]) return static_cast<LoadBalance>(i);
  return std::nullopt;
}

// Picks the member from the last byte of the addresses, so frames between the same two addresses
// keep to one link while the membership stays the same. With src-dst-mac, last bytes 10 and 3 give
// 9, and 9 % 2 picks the second of two members. The IP methods fall back to the MAC bytes for a
// frame that carries no IPv4 packet.
std::size_t channel_egress_member(World& world, DeviceKey dev, std::size_t port, const Frame& frame) {
  const Device& d = world.device(dev);
  const auto& group = d.ports[port].l2.channel;
  if (!group || !d.l2) return port;
  const auto members = channel_aggregated_members(world, dev, group->id);
  // With one member or none there is nothing to choose, and this also keeps the modulo below from
  // dividing by zero.
  if (members.size() < 2) return port;
  const uint8_t src = frame.src.bytes[5];
  const uint8_t dst = frame.dst.bytes[5];
  const auto* ip = std::get_if<Ipv4Packet>(&frame.payload);
  uint8_t h = 0;
  switch (d.l2->load_balance) {
    case LoadBalance::SrcMac:
      h = src;
      break;
    case LoadBalance::DstMac:
      h = dst;
      break;
    case LoadBalance::SrcDstMac:
      h = src ^ dst;
      break;
    case LoadBalance::SrcIp:
      h = ip ? ip->src.octets()[3] : src;
      break;
    case LoadBalance::DstIp:
      h = ip ? ip->dst.octets()[3] : dst;
      break;
    case LoadBalance::SrcDstIp:
      h = ip ? static_cast<uint8_t>(ip->src.octets()[3] ^ ip->dst.octets()[3]) : static_cast<uint8_t>(src ^ dst);
      break;
  }
  const std::size_t chosen = members[h % members.size()];
  if (chosen != port)
    world.note_out_owned(2, "EtherChannel load balancing picks member " + d.ports[chosen].name.short_text() + ".");
  return chosen;
}

// Brings each port-channel's stored members and representative in line with the live topology.
// Returns the lowest port that was or is a member of a channel whose membership changed, or
// nothing if none did. If port 1 drops out of a bundle of 1 and 2 that it represented, port 2
// takes over and 1 is returned.
std::optional<std::size_t> recompute_channels(World& world, DeviceKey dev) {
  if (!world.device(dev).l2) return std::nullopt;
  std::vector<uint16_t> groups;
  for (const auto& [id, pc] : world.device(dev).l2->channels) groups.push_back(id);
  std::optional<std::size_t> lowest;
  const std::size_t nports = world.device(dev).ports.size();
  auto collect = [&](std::size_t p) {
    if (p < nports) lowest = lowest ? std::min(*lowest, p) : p;
  };
  for (uint16_t id : groups) {
    const auto members = channel_aggregated_members(world, dev, id);
    SwitchFabric& fabric = *world.device(dev).l2;
    PortChannel& pc = fabric.channels.at(id);
    // Entries a damaged file left naming no port are ignored, and kept as
    // they are until the channel really changes, so an opened file saves
    // back as it was read.
    std::vector<std::size_t> bundled_ports;
    for (std::size_t p : pc.bundled)
      if (p < nports) bundled_ports.push_back(p);
    const bool stale_rep = pc.rep && *pc.rep >= nports;
    std::optional<std::size_t> rep;
    if (pc.rep && std::find(members.begin(), members.end(), *pc.rep) != members.end()) {
      rep = pc.rep;
    } else if (!members.empty()) {
      rep = members.front();
    }
    if (stale_rep && members == bundled_ports) rep = pc.rep;
    if (pc.rep && rep && *pc.rep != *rep && !stale_rep) {
      const std::size_t old_rep = *pc.rep;
      // Spanning-tree state and learned addresses are filed under the representative, so they move
      // with the role; otherwise they would still name the port that gave it up. Whatever the new
      // representative had of its own in an instance is overwritten.
      for (auto& [vlan, inst] : fabric.stp.instances) {
        auto node = inst.ports.extract(old_rep);
        if (node.empty()) continue;
        node.key() = *rep;
        inst.ports.insert_or_assign(*rep, std::move(node.mapped()));
      }
      for (auto& [key, entry] : fabric.mac_table)
        if (entry.port == old_rep) entry.port = *rep;
    }
    // Stored even when the membership is unchanged, and cleared when no member is left; in that
    // case the entries above stay under the old port.
    pc.rep = rep;
    if (members != bundled_ports) {
      // The old members count as well as the new, so that a port which has just left is covered by
      // the returned position. `collect` passes over entries that name no port.
      for (std::size_t p : pc.bundled) collect(p);
      for (std::size_t p : members) collect(p);
      pc.bundled = members;
    }
  }
  return lowest;
}

}  // namespace qmx
