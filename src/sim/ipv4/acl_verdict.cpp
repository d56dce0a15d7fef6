// The verdict of a named list on one packet, for the services that ask a
// list directly (login quiet mode, the vty access class).
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"

namespace qmx {

AclVerdict acl_first_match_verdict(World& world, DeviceKey dev, std::string_view list, const Ipv4Packet& packet) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip) return AclVerdict::NoList;
  const auto it = ip->acls.acls.find(std::string(list));
  if (it == ip->acls.acls.end()) return AclVerdict::NoList;
  Acl& acl = it->second;
  const std::optional<std::size_t> hit = acl.first_match(packet);
  if (!hit) return AclVerdict::NoMatch;
  AclEntry& entry = acl.entries[*hit];
  ++entry.hits;
  return entry.permit ? AclVerdict::Permit : AclVerdict::Deny;
}

}  // namespace qmx
