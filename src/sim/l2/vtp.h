// VTP: VLAN databases copied from switch to switch along trunk links by the
// rules of domain, password, mode and revision. No VTP frames travel; the
// world propagates after every link update and VLAN change. vtp_propagate
// itself is declared in hooks.h.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "sim/kernel/keys.h"
#include "sim/l2/switch_fabric.h"

namespace qmx {

struct World;

// Powered switching devices whose VTP mode is not Transparent, in slot order.
std::vector<DeviceKey> vtp_switch_keys(const World& world);
// Both have switching parts and different, non-empty domains.
bool vtp_domain_mismatch(const World& world, DeviceKey a, DeviceKey b);
// The device's VLAN interface with an address that names it as updater: the
// lowest VLAN, then the lowest address. (VLAN number, address).
std::optional<std::pair<uint16_t, Ipv4Addr>> vtp_updater_interface(const World& world, DeviceKey dev);
// The IPv4 address of that interface.
std::optional<Ipv4Addr> vtp_updater_address(const World& world, DeviceKey dev);
// The "MD5 digest" of show vtp status: two FNV-1a hashes of the database.
std::array<uint8_t, 16> vtp_config_digest(const VtpState& vtp, const std::map<uint16_t, Vlan>& vlans);
// The device's VLAN database was changed by configuration: a Server raises
// its revision and records itself as updater; then the domain propagates.
void vtp_vlan_database_changed(World& world, DeviceKey dev);

}  // namespace qmx
