// Which records a "no" form removes, and which record a repeated positive
// form replaces: one match rule per list of the device's configuration.
// Every rule removes all matching records (not only the first), keeps the
// others in order and reports nothing; names compare exactly, case
// included. The commands' messages and other effects stay with the commands.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "sim/devices/ifname.h"
#include "sim/devices/ios_config.h"
#include "sim/firewall/firewall_records.h"
#include "sim/ipv4/nat_records.h"
#include "sim/ipv4/routes.h"
#include "sim/ipv6/dhcp6_records.h"
#include "sim/ipv6/ipv6_records.h"
#include "sim/routing/hsrp/hsrp_records.h"
#include "sim/services/login/aaa_records.h"
#include "sim/services/dhcp/dhcp_records.h"

namespace qmx {

// Same network and prefix length, same next hop and interface (both absent
// or equal); the distance is not compared, so a route typed again with
// another distance replaces the old one.
void remove_static_route(std::vector<StaticRoute>& routes, Ipv4Addr net, uint8_t len,
                         const std::optional<Ipv4Addr>& next_hop, const std::optional<IfName>& iface);
// Every route to the network and prefix length, whatever its next hop,
// interface or distance: "no ip route" given only the prefix.
void remove_static_routes_to(std::vector<StaticRoute>& routes, Ipv4Addr net, uint8_t len);
// The firewall's "route": same network and prefix length and a next hop
// equal to the gateway; neither interface nor distance is compared.
void remove_fw_route(std::vector<StaticRoute>& routes, Ipv4Addr net, uint8_t len, Ipv4Addr gateway);
void remove_ipv6_static_route(std::vector<V6Static>& routes, const Ipv6Cidr& prefix,
                              const std::optional<Ipv6Addr>& next_hop, const std::optional<IfName>& iface);
// Nameless servers with that address; a named server is never removed here.
void remove_aaa_server_by_address(std::vector<AaaServer>& servers, Ipv4Addr ip);
void remove_aaa_server_by_name(std::vector<AaaServer>& servers, std::string_view name);
void remove_aaa_method_list(std::vector<AaaLoginList>& lists, std::string_view name);
void remove_user(std::vector<User>& users, std::string_view name);
// By host name; the address is not compared.
void remove_ip_host(std::vector<std::pair<std::string, Ipv4Addr>>& hosts, std::string_view name);
void remove_dhcp_pool(std::vector<DhcpPool>& pools, std::string_view name);
void remove_ipv6_dhcp_pool(std::vector<Dhcp6Pool>& pools, std::string_view name);
// One NAT source rule per access list: target and overload are not compared.
void remove_nat_source_rule(std::vector<NatRule>& rules, std::string_view acl);
// By interface; the decrement is not compared.
void remove_standby_track(std::vector<HsrpTrack>& tracks, const IfName& iface);
// The passive-interface exception list of a routing process.
void remove_passive_interface(std::vector<IfName>& exceptions, const IfName& iface);
// One access group per interface: the list name is not compared.
void remove_fw_access_group(std::vector<AccessGroup>& groups, std::string_view nameif);
void remove_fw_network_object(std::vector<NetObject>& objects, std::string_view name);

// The records whose text member equals `text`: NAT pools by name, the
// firewall's DHCP ranges by interface name-if.
template <typename T>
void remove_string(std::vector<T>& list, std::string T::*member, std::string_view text) {
  std::erase_if(list, [&](const T& item) { return item.*member == text; });
}

// "passive-interface <if>" and its no form in any routing mode: the list
// holds the exceptions to the passive default, so the typed interface is
// listed exactly when the form disagrees with the default.
void set_passive_interface(std::vector<IfName>& exceptions, bool passive_default, const IfName& iface,
                           bool passive);
// Whether an interface is passive under a process's default and exceptions.
bool interface_is_passive(const std::vector<IfName>& exceptions, bool passive_default, const IfName& iface);

// The lines of one access list out of the full listing: a header line (empty,
// or not starting with a space) is kept when its last word is the name; an
// indented line when the header before it was kept.
std::vector<std::string> keep_named_acl(const std::vector<std::string>& lines, std::string_view name);

}  // namespace qmx
