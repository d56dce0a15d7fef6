/*
 * Derives the prompt suffix and the addressed interfaces from the mode value alone, without
 * looking at the device or session.
 */
#include "shell/ios/cli_mode.h"

namespace qmx {

std::string_view cli_mode_suffix(const CliMode& m) {
  // The case numbers are positions in the CliMode variant, so VlanConfig, the tenth type, is case
  // 9. Inserting or moving a type there means renumbering here.
  switch (m.index()) {
    case 0:
      return ">";
    case 1:
      return "#";
    case 2:
      return "(config)#";
    case 3: {
      const auto& ifc = std::get<mode::InterfaceConfig>(m);
      if (ifc.range) return "(config-if-range)#";
      // Only the first interface decides, and a range has already returned above even if it starts
      // with a sub-interface.
      if (!ifc.interfaces.empty() && ifc.interfaces.front().sub) return "(config-subif)#";
      return "(config-if)#";
    }
    case 4:
      return "(config-line)#";
    case 5:
      return "(config-router)#";
    case 6:
      return "(config-rtr)#";
    case 7:
    case 8:
      return "(config-router)#";
    case 9:
      return "(config-vlan)#";
    case 10:
      return "(dhcp-config)#";
    case 11:
      return "(config-dhcpv6)#";
    case 12:
      return std::get<mode::NamedAcl>(m).extended ? "(config-ext-nacl)#" : "(config-std-nacl)#";
    case 13:
      return "(config-network-object)#";
    case 14:
      return "(config-pmap)#";
    case 15:
      return "(config-pmap-c)#";
    case 16:
      return std::get<mode::AaaServerConfig>(m).tacacs ? "(config-server-tacacs)#"
                                                       : "(config-radius-server)#";
  }
  // Each of the 17 modes has a case, so none of them gets here.
  return "#";
}

std::vector<IfName> cli_mode_interfaces(const CliMode& m) {
  if (const auto* ifc = std::get_if<mode::InterfaceConfig>(&m)) return ifc->interfaces;
  return {};
}

}  // namespace qmx
