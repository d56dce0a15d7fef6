// Running-configuration lines of the switching part: VTP, the VLAN database
// in transparent mode, switch security, LLDP and the switch-port block.
#include "base/text.h"
#include "shell/ios/running_config/running_config_sections.h"
#include "sim/l2/snooping.h"
#include "shell/ios/selections.h"

namespace qmx {
namespace {


std::string default_vlan_name(uint16_t id) { return "VLAN" + zpad(id, 4); }

}  // namespace

ConfigLines render_vtp_transparent(const SwitchFabric& fabric) {
  const VtpState& vtp = fabric.vtp;
  if (vtp.mode != VtpMode::Transparent) return {};
  ConfigLines out;
  if (!vtp.domain.empty()) out.push_back("vtp domain " + vtp.domain);
  out.emplace_back("vtp mode transparent");
  if (vtp.version != 1) out.push_back("vtp version " + std::to_string(vtp.version));
  out.emplace_back("!");
  return out;
}

ConfigLines render_mac_address_table(const Device& device) {
  if (!device.l2) return {};
  const SwitchFabric& fabric = *device.l2;
  ConfigLines out;
  if (fabric.aging != kDefaultMacAging) {
    const uint64_t secs = fabric.aging == kMacAgingNever ? 0 : fabric.aging / 1'000'000;
    out.push_back("mac address-table aging-time " + std::to_string(secs));
  }
  // Learned and port-security entries are the switch's own doing; only
  // what was typed is configuration.
  for (const auto& [key, entry] : fabric.mac_table) {
    if (entry.kind != MacKind::Static || entry.port >= device.ports.size()) continue;
    out.push_back("mac address-table static " + format_mac(key.second) + " vlan " + std::to_string(key.first) +
                  " interface " + device.ports[entry.port].name.to_text());
  }
  if (!out.empty()) out.emplace_back("!");
  return out;
}

ConfigLines render_vlans(const SwitchFabric& fabric) {
  if (fabric.vtp.mode != VtpMode::Transparent) return {};
  ConfigLines out;
  for (const auto& [id, vlan] : fabric.vlans) {
    if (id < 2 || id > 1001) continue;
    out.push_back("vlan " + std::to_string(id));
    if (vlan.name != default_vlan_name(id)) out.push_back(" name " + vlan.name);
    out.emplace_back("!");
  }
  return out;
}

ConfigLines render_l2_security(const SwitchFabric& fabric) {
  ConfigLines out;
  const SnoopingConfig& snoop = fabric.snooping;
  if (!snoop.vlans.empty()) out.push_back("ip dhcp snooping vlan " + vlan_ranges::to_text(snoop.vlans));
  if (!snoop.option82) out.emplace_back("no ip dhcp snooping information option");
  if (!snoop.verify_mac) out.emplace_back("no ip dhcp snooping verify mac-address");
  if (snoop.enabled) out.emplace_back("ip dhcp snooping");
  const DaiConfig& dai = fabric.dai;
  if (!dai.vlans.empty()) out.push_back("ip arp inspection vlan " + vlan_ranges::to_text(dai.vlans));
  const std::vector<std::string> checks = arp_inspection_validate_words(dai);
  if (!checks.empty()) out.push_back("ip arp inspection validate " + join(checks, " "));
  if (!out.empty()) out.emplace_back("!");
  return out;
}

ConfigLines render_l2_security_interface(const L2Port& l2) {
  ConfigLines out;
  if (l2.guard_root) out.emplace_back(" spanning-tree guard root");
  if (l2.snoop_trust) out.emplace_back(" ip dhcp snooping trust");
  if (l2.snoop_rate) out.push_back(" ip dhcp snooping limit rate " + std::to_string(*l2.snoop_rate));
  if (l2.dai_trust) out.emplace_back(" ip arp inspection trust");
  if (l2.dai_rate) {
    out.push_back(*l2.dai_rate == kDaiLimitNone
                      ? std::string(" ip arp inspection limit none")
                      : " ip arp inspection limit rate " + std::to_string(*l2.dai_rate));
  }
  return out;
}

ConfigLines render_lldp(const LldpGlobal& lldp) {
  ConfigLines out;
  if (lldp.timer != 30) out.push_back("lldp timer " + std::to_string(lldp.timer));
  if (lldp.holdtime != 120) out.push_back("lldp holdtime " + std::to_string(lldp.holdtime));
  if (lldp.reinit != 2) out.push_back("lldp reinit " + std::to_string(lldp.reinit));
  if (lldp.run) out.emplace_back("lldp run");
  return out;
}

ConfigLines render_switchport(const L2Port& l2) {
  ConfigLines out;
  if (l2.dot1q_encap) out.emplace_back(" switchport trunk encapsulation dot1q");
  if (l2.access_vlan != 1) out.push_back(" switchport access vlan " + std::to_string(l2.access_vlan));
  if (l2.native_vlan != 1) out.push_back(" switchport trunk native vlan " + std::to_string(l2.native_vlan));
  const bool all_vlans = l2.allowed.size() == 1 && l2.allowed[0] == VlanRange{kFirstVlan, kLastVlan};
  if (!all_vlans) out.push_back(" switchport trunk allowed vlan " + vlan_ranges::to_text(l2.allowed));
  switch (l2.mode) {
    case SwitchportMode::Access:
      out.emplace_back(" switchport mode access");
      break;
    case SwitchportMode::Trunk:
      out.emplace_back(" switchport mode trunk");
      break;
    case SwitchportMode::DynamicDesirable:
      out.emplace_back(" switchport mode dynamic desirable");
      break;
    case SwitchportMode::DynamicAuto:
      break;
  }
  if (l2.voice_vlan) out.push_back(" switchport voice vlan " + std::to_string(*l2.voice_vlan));
  if (l2.nonegotiate) out.emplace_back(" switchport nonegotiate");
  const PortSecurity& sec = l2.security;
  if (sec.enabled) out.emplace_back(" switchport port-security");
  if (sec.maximum != 1) out.push_back(" switchport port-security maximum " + std::to_string(sec.maximum));
  if (sec.sticky) out.emplace_back(" switchport port-security mac-address sticky");
  for (const MacAddr& mac : sec.sticky_macs)
    out.push_back(" switchport port-security mac-address sticky " + format_mac(mac));
  for (const MacAddr& mac : sec.static_macs)
    out.push_back(" switchport port-security mac-address " + format_mac(mac));
  if (sec.violation == Violation::Restrict) out.emplace_back(" switchport port-security violation restrict");
  if (sec.violation == Violation::Protect) out.emplace_back(" switchport port-security violation protect");
  if (l2.portfast) out.emplace_back(" spanning-tree portfast");
  if (l2.bpduguard) out.emplace_back(" spanning-tree bpduguard enable");
  if (l2.stp_cost) out.push_back(" spanning-tree cost " + std::to_string(*l2.stp_cost));
  for (std::string& line : render_l2_security_interface(l2)) out.push_back(std::move(line));
  if (l2.stp_priority != 128)
    out.push_back(" spanning-tree port-priority " + std::to_string(l2.stp_priority));
  return out;
}

}  // namespace qmx
