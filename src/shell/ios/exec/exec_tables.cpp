// The EXEC tables: user EXEC searches EXEC_COMMANDS, privileged EXEC the same
// rows followed by PRIVILEGED_COMMANDS. No row has a "no" form. Row order is
// part of the data: the first row that matches completely wins, so
// "ping <ip>" stands before "ping <v6>" and "ping <word>".
#include "shell/ios/exec/clock_set.h"
#include "shell/ios/command_tables.h"
#include "shell/ios/exec/exec_commands.h"
#include "shell/ios/routing/show_ospf.h"
#include "shell/ios/routing/show_ospf6.h"
#include "shell/ios/ipv6/ipv6_commands.h"
#include "shell/ios/exec/remote_login_commands.h"
#include "shell/ios/running_config/running_config.h"
#include "shell/ios/show/show_cdp.h"
#include "shell/ios/show/show_device.h"
#include "shell/ios/show/show_interfaces.h"
#include "shell/ios/show/show_ip_route.h"
#include "shell/ios/switching/security_commands.h"
#include "shell/ios/switching/switching_commands.h"
#include "shell/ios/services/dhcp_commands.h"
#include "shell/ios/security/acl_commands.h"
#include "shell/ios/security/nat_commands.h"
#include "shell/ios/show/show_eigrp.h"
#include "shell/ios/show/show_rip.h"
#include "shell/ios/show/show_standby.h"
#include "shell/ios/services/ntp_logging_commands.h"

namespace qmx {
namespace {

// Builds one row. Leaving out the platform opens the row to all of them: row("reload",
// exec_reload) becomes {"reload", exec_reload, PlatformClass::All, Negatable::No}, while the third
// argument of the "delete vlan.dat" row narrows it to kSwitches. Several patterns may name one
// handler, as "exit" and "logout" do with exec_exit. The row has no field for an extra parameter,
// so a handler shared by patterns that should behave differently, such as the "show ip route"
// ones, can tell them apart only by what its CommandContext holds.
constexpr CommandSpec row(std::string_view pattern, CommandHandler handler,
                          PlatformClass platform = PlatformClass::All) {
  // The placeholders of a pattern and the argument reads of its handler have to agree in type and
  // position. The index counts placeholders, not words: in "ping <ip>" the address is the second
  // word but is read with ip_arg(0), "ping <word>" is read with word_arg(0), and "terminal length
  // <num:0-512>" with num_arg(0). A range in the pattern is also what its handler relies on, so
  // widening one means checking the type the handler stores the number in.
  return CommandSpec{pattern, handler, platform, Negatable::No};
}

// Marks the VTP, DHCP snooping, ARP inspection, err-disabled and inconsistent-port rows, and among
// the privileged ones those that delete vlan.dat or clear the MAC table. Plain "show vlan" and
// "show mac address-table" carry no such limit.
constexpr PlatformClass kSwitches = PlatformClass::Switches;
// Marks the standby and DHCPv6 show rows and the clearing of NAT translations and OSPF. It does
// not replace the checks behind the rows: exec_clear_nat_translations and the answer to the OSPF
// question still test whether the device has layer 3 state before touching it.
constexpr PlatformClass kLayer3 = PlatformClass::Layer3;

// The show rows and the commands of families still to come share
// exec_not_yet until their operations land.
constexpr CommandSpec kExecRows[] = {
    row("enable", exec_enable),
    row("exit", exec_exit),
    row("logout", exec_exit),
    row("ping <ip>", exec_ping_ip),
    row("ping <v6>", exec_ping_ipv6),
    row("ping <word>", exec_ping_name),
    row("ping ipv6 <v6>", exec_ping_ipv6),
    row("traceroute <ip>", start_traceroute),
    row("telnet <ip>", exec_telnet),
    row("ssh -l <word> <ip>", exec_ssh),
    row("terminal length <num:0-512>", exec_terminal_length),
    row("terminal monitor", exec_no_effect),
    row("show version", exec_show_version),
    row("show interfaces", exec_show_interfaces),
    row("show interfaces <if>", exec_show_interfaces_named),
    row("show interfaces status", exec_show_interfaces_status),
    row("show interfaces trunk", exec_show_interfaces_trunk),
    row("show etherchannel summary", exec_show_etherchannel_summary),
    row("show etherchannel port-channel", exec_show_etherchannel_port_channel),
    row("show etherchannel load-balance", exec_show_etherchannel_load_balance),
    row("show interfaces <if> switchport", exec_show_interfaces_switchport),
    row("show ip interface brief", exec_show_ip_interface_brief),
    row("show ip route", exec_show_ip_route),
    row("show ip route connected", exec_show_ip_route),
    row("show ip route static", exec_show_ip_route),
    row("show ip route ospf", exec_show_ip_route),
    row("show ip route eigrp", exec_show_ip_route),
    row("show ip route rip", exec_show_ip_route),
    row("show ip interface", exec_show_ip_interface),
    row("show ip interface <if>", exec_show_ip_interface_named),
    row("show interfaces description", exec_show_interfaces_description),
    row("show protocols", exec_show_protocols),
    row("show privilege", exec_show_privilege),
    row("show history", exec_show_history),
    row("show ip route <ip>", exec_show_ip_route_for_address),
    row("show arp", exec_show_arp),
    row("show ip arp", exec_show_arp),
    row("show mac address-table", exec_show_mac_address_table),
    row("show mac-address-table", exec_show_mac_address_table),
    row("show cdp neighbors", exec_show_cdp_neighbors),
    row("show cdp neighbors detail", exec_show_cdp_neighbors_detail),
    row("show lldp", exec_show_lldp),
    row("show lldp neighbors", exec_show_lldp_neighbors),
    row("show lldp neighbors detail", exec_show_lldp_neighbors_detail),
    row("show lldp interface", exec_show_lldp_interface),
    row("show lldp interface <if>", exec_show_lldp_interface_named),
    row("show controllers <if>", exec_show_controllers),
    row("show clock", show_clock),
    row("show ntp associations", show_ntp_associations),
    row("show ntp status", show_ntp_status),
    row("show logging", show_logging),
    row("show flash", exec_show_flash),
    row("show vlan", exec_show_vlan),
    row("show vlan id <num:1-4094>", show_vlan_id),
    row("show vlan brief", exec_show_vlan_brief),
    row("show vtp status", exec_show_vtp_status, kSwitches),
    row("show vtp password", exec_show_vtp_password, kSwitches),
    row("show spanning-tree", exec_show_spanning_tree),
    row("show spanning-tree vlan <num:1-4094>", exec_show_spanning_tree_vlan),
    row("show ip dhcp binding", show_ip_dhcp_binding),
    row("show ip dhcp snooping", exec_show_ip_dhcp_snooping, kSwitches),
    row("show ip dhcp snooping binding", exec_show_ip_dhcp_snooping_binding, kSwitches),
    row("show ip arp inspection", exec_show_ip_arp_inspection, kSwitches),
    row("show ip arp inspection interfaces", exec_show_ip_arp_inspection_interfaces, kSwitches),
    row("show spanning-tree inconsistentports", exec_show_spanning_tree_inconsistentports, kSwitches),
    row("show interfaces status err-disabled", exec_show_interfaces_status_err_disabled, kSwitches),
    row("show ip dhcp pool", show_ip_dhcp_pool),
    row("show ip nat translations", exec_show_ip_nat_translations),
    row("show ip nat statistics", exec_show_ip_nat_statistics),
    row("show access-lists", exec_show_access_lists),
    row("show ip access-lists", exec_show_access_lists),
    row("show access-lists <word>", exec_show_access_list_named),
    row("show ip access-lists <word>", exec_show_access_list_named),
    row("show port-security", exec_show_port_security),
    row("show port-security interface <if>", exec_show_port_security_interface),
    row("show ip ssh", exec_show_ip_ssh),
    row("show ssh", exec_show_ip_ssh),
    row("show ip protocols", exec_show_ip_protocols),
    row("show ip rip database", exec_show_ip_rip_database),
    row("show ip eigrp neighbors", exec_show_ip_eigrp_neighbors),
    row("show ip eigrp topology", exec_show_ip_eigrp_topology),
    row("show ip eigrp topology all-links", exec_show_ip_eigrp_topology_all_links),
    row("show ip eigrp interfaces", exec_show_ip_eigrp_interfaces),
    row("show ip ospf neighbor", exec_show_ip_ospf_neighbor),
    row("show ip ospf interface", exec_show_ip_ospf_interface),
    row("show ip ospf interface brief", exec_show_ip_ospf_interface_brief),
    row("show ip ospf interface <if>", exec_show_ip_ospf_interface_named),
    row("show ip ospf", exec_show_ip_ospf),
    row("show ip ospf database", exec_show_ip_ospf_database),
    row("show standby", exec_show_standby, kLayer3),
    row("show standby brief", exec_show_standby_brief, kLayer3),
    row("show standby <if>", exec_show_standby_interface, kLayer3),
    row("show ipv6 interface brief", exec_show_ipv6_interface_brief),
    row("show ipv6 interface <if>", exec_show_ipv6_interface),
    row("show ipv6 route", exec_show_ipv6_route),
    row("show ipv6 ospf neighbor", exec_show_ipv6_ospf_neighbor),
    row("show ipv6 ospf interface brief", exec_show_ipv6_ospf_interface_brief),
    row("show ipv6 ospf", exec_show_ipv6_ospf),
    row("show ipv6 ospf database", exec_show_ipv6_ospf_database),
    row("show ipv6 protocols", exec_show_ipv6_protocols),
    row("show ipv6 neighbors", exec_show_ipv6_neighbors),
    row("show ipv6 dhcp pool", exec_show_ipv6_dhcp_pool, kLayer3),
    row("show ipv6 dhcp binding", exec_show_ipv6_dhcp_binding, kLayer3),
    row("show ipv6 dhcp interface", exec_show_ipv6_dhcp_interface, kLayer3),
};
// Adding or dropping a row stops the build until this number is changed too, so a row lost in an
// edit or merge is noticed. Only the count is checked: two rows in the wrong order, or one
// replaced by another, still pass.
static_assert(std::size(kExecRows) == 104);

// These rows are searched after the user EXEC ones, so a pattern added here is never reached for
// input that a row of that table already matches completely. Some rows lead to the same work by
// different ways: "write" and "write memory" save at once, while "copy running-config
// startup-config" asks for the file name first, and an empty answer then ends in the same
// exec_write. Likewise "configure terminal" enters configuration directly, while "configure" asks
// for the source and accepts an empty answer or any beginning of "terminal", such as "t".
constexpr CommandSpec kPrivilegedRows[] = {
    row("disable", exec_disable),
    row("configure terminal", exec_configure_terminal),
    row("configure", exec_configure),
    row("copy running-config startup-config", exec_copy_running_startup),
    row("copy running-config tftp:", exec_copy_running_tftp),
    row("copy startup-config tftp:", exec_copy_startup_tftp),
    row("copy tftp: running-config", exec_copy_tftp_running),
    row("copy tftp: startup-config", exec_copy_tftp_startup),
    row("copy flash: tftp:", exec_copy_flash_tftp),
    row("copy tftp: flash:", exec_copy_tftp_flash),
    row("copy startup-config running-config", exec_copy_startup_running),
    row("write", exec_write_memory),
    row("write memory", exec_write_memory),
    row("write erase", exec_erase_startup),
    row("erase startup-config", exec_erase_startup),
    row("erase nvram:", exec_erase_startup),
    row("reload", exec_reload),
    row("delete vlan.dat", exec_delete_vlan_dat, kSwitches),
    row("delete flash:vlan.dat", exec_delete_vlan_dat, kSwitches),
    row("clear mac address-table dynamic", exec_clear_mac_table, kSwitches),
    row("clear mac-address-table dynamic", exec_clear_mac_table, kSwitches),
    row("clear arp-cache", exec_clear_arp_cache),
    row("clear ip nat translation *", exec_clear_nat_translations, kLayer3),
    row("clear ip ospf process", exec_clear_ip_ospf_process, kLayer3),
    row("clock set <line>", exec_clock_set),
    row("debug <line>", exec_debug),
    row("undebug all", exec_no_effect),
    row("show running-config", exec_show_running_config),
    row("show startup-config", exec_show_startup_config),
    row("show running-config interface <if>", exec_show_running_config_interface),
    row("show users", exec_show_users),
    row("show login", exec_show_login),
};
// Counted apart from the user EXEC rows: moving one row from here to that table changes both
// numbers, to 31 here and 105 there.
static_assert(std::size(kPrivilegedRows) == 32);

}  // namespace

// constinit makes the build fail unless the table is initialised at compile time, so static
// initialisers in other files can read it whatever order they run in. Rows must therefore stay
// constant expressions. The row arrays are local to this file, and the two table objects are the
// way to them from outside; being const, they need an extern declaration ahead of them to be
// visible there.
constinit const CommandTable EXEC_COMMANDS{kExecRows};
// Holds only what privileged EXEC adds. Searching this table alone would miss "ping", "exit" and
// most of the show commands, so a lookup for that mode needs both tables, with EXEC_COMMANDS
// first.
constinit const CommandTable PRIVILEGED_COMMANDS{kPrivilegedRows};

}  // namespace qmx
