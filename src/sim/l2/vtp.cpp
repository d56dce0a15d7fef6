// VTP propagation along trunk links, the domain test of trunk negotiation, the
// updater address and the configuration digest.
#include "sim/l2/vtp.h"

#include <algorithm>
#include <string>
#include <variant>

#include "sim/l2/etherchannel.h"
#include "sim/hooks.h"
#include "sim/l2/stp.h"
#include "sim/l2/switch.h"
#include "sim/kernel/world.h"

namespace qmx {

// Transparent switches are left out as sources and receivers of a database, yet vtp_propagate
// still walks through them to reach others.
std::vector<DeviceKey> vtp_switch_keys(const World& world) {
  std::vector<DeviceKey> out;
  for (DeviceKey key : world.devices.keys()) {
    const Device& d = world.device(key);
    if (d.powered && d.l2 && d.l2->vtp.mode != VtpMode::Transparent) out.push_back(key);
  }
  return out;
}

bool vtp_domain_mismatch(const World& world, DeviceKey a, DeviceKey b) {
  const Device* da = world.devices.get(a);
  const Device* db = world.devices.get(b);
  if (!da || !db || !da->l2 || !db->l2) return false;
  const std::string& x = da->l2->vtp.domain;
  const std::string& y = db->l2->vtp.domain;
  // An empty domain matches any other, since such a switch can still adopt its neighbour's domain
  // in vtp_propagate.
  return !x.empty() && !y.empty() && x != y;
}

std::optional<std::pair<uint16_t, Ipv4Addr>> vtp_updater_interface(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  if (!d.l3) return std::nullopt;
  std::optional<std::pair<uint16_t, Ipv4Addr>> best;
  for (const L3If& iface : d.l3->ifaces) {
    const auto* svi = std::get_if<bind::Svi>(&iface.bind);
    if (!svi || !iface.v4) continue;
    const std::pair<uint16_t, Ipv4Addr> here{svi->vlan, iface.v4->addr};
    // The result does not depend on the order of the interfaces: with addresses on VLANs 20 and
    // 10, VLAN 10 wins. An interface without an address was skipped above, even if its VLAN is
    // lower.
    if (!best || here.first < best->first ||
        (here.first == best->first && here.second.value < best->second.value))
      best = here;
  }
  return best;
}

std::optional<Ipv4Addr> vtp_updater_address(const World& world, DeviceKey dev) {
  const auto best = vtp_updater_interface(world, dev);
  if (!best) return std::nullopt;
  return best->second;
}

namespace {

uint64_t fnv1a(std::string_view text, uint64_t basis) {
  uint64_t h = basis;
  // Read as unsigned char so that bytes above 127 are not sign-extended into the upper bits of the
  // hash.
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// The switches at the far end of the device's working trunks, each once.
std::vector<DeviceKey> trunk_neighbours(const World& world, DeviceKey dev) {
  std::vector<DeviceKey> out;
  const std::size_t count = world.device(dev).ports.size();
  for (std::size_t p = 0; p < count; ++p) {
    if (!world.port_link_up(dev, p) || !port_is_trunk(world, dev, p)) continue;
    if (channel_member_state(world, dev, p) == ChannelMemberState::Suspended) continue;
    const auto far = world.peer_port(PortRef{dev, p});
    if (!far) continue;
    const Device* fd = world.devices.get(far->dev);
    // Both ends must be trunks; a link that trunks on one side only carries no VTP.
    if (!fd || !fd->l2 || !port_is_trunk(world, far->dev, far->port)) continue;
    if (std::find(out.begin(), out.end(), far->dev) == out.end()) out.push_back(far->dev);
  }
  return out;
}

}  // namespace

std::array<uint8_t, 16> vtp_config_digest(const VtpState& vtp, const std::map<uint16_t, Vlan>& vlans) {
  std::string text;
  // The hashed text for domain "lab", no password, revision 3 and VLAN 1 named "default" is
  // "lab||3|1:default". The map yields VLANs in rising id order, so equal databases give equal
  // text. Mode, updater and change time do not affect the digest.
  text.append(vtp.domain).append(1, '|').append(vtp.password).append(1, '|').append(std::to_string(vtp.revision));
  for (const auto& [id, vlan] : vlans) text.append(1, '|').append(std::to_string(id)).append(1, ':').append(vlan.name);
  const uint64_t a = fnv1a(text, 0xcbf29ce484222325ull);
  const uint64_t b = fnv1a(text, 0x6c62272e07bb0142ull);
  std::array<uint8_t, 16> out{};
  for (int i = 0; i < 8; ++i) {
    // Most significant byte first: i = 0 shifts by 56 and i = 7 by 0. The first hash fills bytes
    // 0-7, the second bytes 8-15.
    out[i] = static_cast<uint8_t>(a >> (56 - 8 * i));
    out[8 + i] = static_cast<uint8_t>(b >> (56 - 8 * i));
  }
  return out;
}

// Lets each source offer its database to the switches it reaches, and repeats until a pass changes
// nothing or n + 1 passes are done. Spanning tree is brought up to date only after that, so
// elections see the final VLAN lists.
void vtp_propagate(World& world) {
  const std::vector<DeviceKey> sources = vtp_switch_keys(world);
  const std::size_t n = sources.size();
  std::vector<DeviceKey> updated;
  for (std::size_t pass = 0; pass < n + 1; ++pass) {
    bool changed = false;
    for (DeviceKey s : sources) {
      // Checked anew in each pass, because a switch without a domain may have adopted one
      // meanwhile and can then act as a source.
      if (world.device(s).l2->vtp.domain.empty()) continue;
      std::vector<DeviceKey> visited{s};
      std::vector<DeviceKey> stack{s};
      std::vector<DeviceKey> targets;
      while (!stack.empty()) {
        const DeviceKey top = stack.back();
        stack.pop_back();
        for (DeviceKey next : trunk_neighbours(world, top)) {
          if (std::find(visited.begin(), visited.end(), next) != visited.end()) continue;
          visited.push_back(next);
          if (world.device(next).l2->vtp.mode == VtpMode::Transparent) {
            // The walk goes on only through Transparent switches. Any other switch ends its branch
            // as a target and passes the database on in its own turn as a source.
            stack.push_back(next);
          } else {
            targets.push_back(next);
          }
        }
      }
      for (DeviceKey t : targets) {
        const SwitchFabric& src = *world.device(s).l2;
        SwitchFabric& dst = *world.device(t).l2;
        // Adopting a domain needs no matching password or higher revision. The switch may then
        // take the VLANs in the same step, if the test below allows it.
        if (dst.vtp.domain.empty()) {
          dst.vtp.domain = src.vtp.domain;
          // Trunk negotiation reads the domain.
          world.port_index.changed();
          changed = true;
        }
        // Only a strictly higher revision is copied: 5 replaces 4, but not another 5, so two equal
        // switches do not keep overwriting each other. The source's mode is not tested, so a
        // Client with a higher revision also updates a Server.
        if (dst.vtp.domain != src.vtp.domain || dst.vtp.password != src.vtp.password ||
            dst.vtp.revision >= src.vtp.revision)
          continue;
        dst.vtp.revision = src.vtp.revision;
        dst.vtp.updater = src.vtp.updater;
        dst.vtp.modified_at = src.vtp.modified_at;
        dst.vlans = src.vlans;
        // Records only switches whose VLANs were replaced; adopting a domain alone leads to no
        // election below.
        if (std::find(updated.begin(), updated.end(), t) == updated.end()) updated.push_back(t);
        changed = true;
      }
    }
    if (!changed) break;
  }
  // The updated switches look again at their VLAN trees, and so do the
  // switches at the far end of their up ports. An election reads only the
  // BPDUs a switch has stored, so one election per switch and VLAN gives what
  // one per up port would, without repeating it for every port of a chain.
  std::vector<DeviceKey> far_ends;
  for (DeviceKey dev : updated) {
    const std::size_t count = world.device(dev).ports.size();
    bool any_up = false;
    for (std::size_t p = 0; p < count && !any_up; ++p) any_up = world.port_link_up(dev, p);
    if (!any_up) continue;
    for (uint16_t vlan : stp_vlans(world, dev)) stp_elect(world, dev, vlan);
    stp_port_states(world, dev);
    for (std::size_t p = 0; p < count; ++p) {
      if (!world.port_link_up(dev, p)) continue;
      const auto far = world.peer_port(PortRef{dev, p});
      if (!far || std::find(far_ends.begin(), far_ends.end(), far->dev) != far_ends.end()) continue;
      // An updated switch runs its own elections in this loop, so it is not listed again as a far
      // end.
      if (std::find(updated.begin(), updated.end(), far->dev) != updated.end()) continue;
      far_ends.push_back(far->dev);
    }
  }
  for (DeviceKey dev : far_ends) {
    const Device* d = world.devices.get(dev);
    if (!d || !d->l2) continue;
    for (uint16_t vlan : stp_vlans(world, dev)) stp_elect(world, dev, vlan);
  }
}

void vtp_vlan_database_changed(World& world, DeviceKey dev) {
  const std::optional<Ipv4Addr> updater = vtp_updater_address(world, dev);
  SwitchFabric* fabric = world.device(dev).l2 ? &*world.device(dev).l2 : nullptr;
  // Client and Transparent switches keep their revision, but propagation below runs for every
  // mode.
  if (fabric && fabric->vtp.mode == VtpMode::Server) {
    // Must come before vtp_propagate: neighbours at revision 4 take the changed VLANs only once
    // this switch stands at 5.
    fabric->vtp.revision += 1;
    // Without a VLAN interface that has an address, the updater becomes a default Ipv4Addr and
    // does not keep the previous one.
    fabric->vtp.updater = updater.value_or(Ipv4Addr{});
    fabric->vtp.modified_at = world.clock;
  }
  vtp_propagate(world);
}

}  // namespace qmx
