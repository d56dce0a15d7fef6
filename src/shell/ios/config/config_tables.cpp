// The configuration-mode tables, one static table per mode. Row order is
// part of the data: the first row that matches a whole line wins.
#include "shell/ios/command_tables.h"
#include "shell/firewall/fw_tables.h"
#include "shell/ios/config/config_commands.h"
#include "shell/ios/config/leave_rows.h"
#include "shell/ios/interface/config_interface.h"
#include "shell/ios/routing/config_eigrp.h"
#include "shell/ios/routing/config_ospf.h"
#include "shell/ios/routing/config_ospf6.h"
#include "shell/ios/routing/config_hsrp.h"
#include "shell/ios/routing/config_rip.h"
#include "shell/ios/ipv6/ipv6_commands.h"
#include "shell/ios/routing/config_routes.h"
#include "shell/ios/switching/security_commands.h"
#include "shell/ios/switching/switching_commands.h"
#include "shell/ios/services/dhcp_commands.h"
#include "shell/ios/security/acl_commands.h"
#include "shell/ios/security/nat_commands.h"
#include "shell/ios/services/ntp_logging_commands.h"
#include "shell/ios/security/security_commands.h"
#include "shell/ios/security/aaa_commands.h"

namespace qmx {
namespace {

// Makes one table row. The platform comes last and defaults to All, so a row for every device
// stays short and a restricted one adds a fourth argument. Negatable has no default, so each row
// must state how it treats "no". For example, "hostname R1" and "no hostname R1" share the first
// row of the global table, a Yes row, while the bare "hostname" row is marked Only and serves just
// "no hostname". The function must stay constexpr, as the constexpr arrays below are filled by
// calling it.
constexpr CommandSpec row(std::string_view pattern, CommandHandler handler, Negatable negatable,
                          PlatformClass platform = PlatformClass::All) {
  // The braces fill CommandSpec by position, and the order differs from the parameters above:
  // platform goes before negatable here and after it in row(). This is the one place in the file
  // that spells out a CommandSpec field by field, so a field added or moved there has to be
  // matched on this line. The patterns passed in are string literals, which live as long as the
  // program, so a view of one cannot dangle.
  return CommandSpec{pattern, handler, platform, negatable};
}

// Short names that keep a row on one or two lines. This one marks "line aux" and the address
// translation rows, both the global "ip nat" rows and the "ip nat inside" and "ip nat outside"
// rows of interface mode. A row only records its class; the check against the device belongs to
// the code that reads the table.
constexpr PlatformClass kRouters = PlatformClass::Routers;
// Carried by the VLAN, VTP, spanning tree, EtherChannel, port security, snooping and ARP
// inspection rows, and by "ip default-gateway". The group comments in the tables do not set it:
// the "lldp" rows stand among the switching rows but name no class, so they fall back to All. A
// new switching row has to pass it itself.
constexpr PlatformClass kSwitches = PlatformClass::Switches;
// Carried by the routing, DHCP service, HSRP and IPv6 rows. Access lists show how one command can
// be split by class: "access-list 10 permit any" matches the 1-99 row, open to all platforms,
// while "access-list 110 permit ip any any" matches the 100-199 row, which asks for this class.
// The removal row covers 1-199 in one pattern and names no class.
constexpr PlatformClass kLayer3 = PlatformClass::Layer3;
// Used by four rows: "ip routing", "no switchport" and the two "switchport trunk encapsulation"
// rows. Neighbouring trunk rows, such as the native VLAN ones, take the wider kSwitches, so check
// the class of a new trunk row rather than copying the line above it.
constexpr PlatformClass kMultilayer = PlatformClass::MultilayerSwitches;

// Several rows often share a handler, and the matched arguments tell the forms apart: "line vty 0"
// brings one number, while "line vty 0 4" matches the next row and brings 0 and 4. A row whose
// pattern holds a password or key is wrapped in secret_row; its bare removal row holds none and is
// not. Keep that split when adding a command. "end" and "exit" are written out here, as this array
// becomes a table without passing through with_leave_rows. A range is all that a number pattern
// checks: spanning tree priority 5000 fits 0-61440, and any finer rule is up to the handler.
constexpr CommandSpec kGlobalRows[] = {
    row("hostname <word>", cfg_hostname, Negatable::Yes),
    row("hostname", cfg_hostname, Negatable::Only),
    row("interface <if>", cfg_interface, Negatable::Yes),
    row("line console <num:0-0>", cfg_line_console, Negatable::No),
    row("interface range <ifr>", cfg_interface_range, Negatable::No),
    row("line aux <num:0-0>", cfg_line_aux, Negatable::No, kRouters),
    row("line vty <num:0-15>", cfg_line_vty, Negatable::No),
    row("line vty <num:0-15> <num:0-15>", cfg_line_vty, Negatable::No),
    row("banner motd <line>", cfg_banner_motd, Negatable::Yes),
    row("banner motd", cfg_banner_motd, Negatable::Only),
    row("end", cfg_end, Negatable::No),
    row("exit", cfg_exit, Negatable::No),
    row("version <line>", cfg_no_effect, Negatable::No),
    row("logging on", cfg_no_effect, Negatable::No),
    row("ip classless", cfg_no_effect, Negatable::Yes, kLayer3),
    row("ip cef", cfg_no_effect, Negatable::Yes, kLayer3),
    row("no <line>", cfg_no_effect, Negatable::Yes),
    row("logging synchronous", cfg_no_effect, Negatable::Yes),
    row("logging console", cfg_no_effect, Negatable::Yes),
    // A next hop before an interface: "ip route N M 10.0.0.2" is never read
    // as an interface name.
    row("ip route <ip> <mask> <ip>", cfg_ip_route, Negatable::Yes, kLayer3),
    row("ip route <ip> <mask> <ip> <num:1-255>", cfg_ip_route, Negatable::Yes, kLayer3),
    row("ip route <ip> <mask> <if>", cfg_ip_route, Negatable::Yes, kLayer3),
    row("ip route <ip> <mask> <if> <num:1-255>", cfg_ip_route, Negatable::Yes, kLayer3),
    row("ip route <ip> <mask> <if> <ip>", cfg_ip_route, Negatable::Yes, kLayer3),
    row("ip route <ip> <mask>", cfg_ip_route, Negatable::Only, kLayer3),
    row("ip routing", cfg_ip_routing, Negatable::Yes, kMultilayer),
    row("ip default-gateway <ip>", cfg_ip_default_gateway, Negatable::Yes, kSwitches),
    row("ip default-gateway", cfg_ip_default_gateway, Negatable::Only, kSwitches),
    row("ip host <word> <ip>", cfg_ip_host, Negatable::Yes),
    row("ip host <word>", cfg_ip_host, Negatable::Only),
    row("ip domain-lookup", cfg_ip_domain_lookup, Negatable::Yes),
    row("ip domain lookup", cfg_ip_domain_lookup, Negatable::Yes),
    row("service dhcp", cfg_service_dhcp, Negatable::Yes, kLayer3),
    row("ip dhcp excluded-address <ip>", cfg_ip_dhcp_excluded, Negatable::Yes, kLayer3),
    row("ip dhcp excluded-address <ip> <ip>", cfg_ip_dhcp_excluded, Negatable::Yes, kLayer3),
    row("ip dhcp pool <word>", cfg_ip_dhcp_pool, Negatable::Yes, kLayer3),
    row("cdp run", cfg_cdp_run, Negatable::Yes),
    // Switching: VLANs, VTP, spanning tree, EtherChannel, LLDP.
    row("vlan <word>", cfg_vlan, Negatable::Yes, kSwitches),
    row("vtp mode server", cfg_vtp_mode, Negatable::Yes, kSwitches),
    row("vtp mode client", cfg_vtp_mode, Negatable::Yes, kSwitches),
    row("vtp mode transparent", cfg_vtp_mode, Negatable::Yes, kSwitches),
    row("vtp mode", cfg_vtp_mode, Negatable::Yes, kSwitches),
    row("vtp domain <word>", cfg_vtp_domain, Negatable::No, kSwitches),
    secret_row(row("vtp password <word>", cfg_vtp_password, Negatable::Yes, kSwitches)),
    row("vtp password", cfg_vtp_password, Negatable::Only, kSwitches),
    row("vtp version <num:1-2>", cfg_vtp_version, Negatable::Yes, kSwitches),
    row("vtp version", cfg_vtp_version, Negatable::Only, kSwitches),
    row("spanning-tree mode pvst", cfg_spanning_tree_mode, Negatable::Yes, kSwitches),
    row("spanning-tree mode rapid-pvst", cfg_spanning_tree_mode, Negatable::Yes, kSwitches),
    row("spanning-tree mode", cfg_spanning_tree_mode, Negatable::Only, kSwitches),
    row("spanning-tree vlan <word> priority <num:0-61440>", cfg_spanning_tree_priority, Negatable::Yes, kSwitches),
    row("spanning-tree vlan <word> priority", cfg_spanning_tree_priority, Negatable::Only, kSwitches),
    row("spanning-tree vlan <word> root primary", cfg_spanning_tree_root, Negatable::Yes, kSwitches),
    row("spanning-tree vlan <word> root secondary", cfg_spanning_tree_root, Negatable::Yes, kSwitches),
    row("spanning-tree vlan <word> root", cfg_spanning_tree_root, Negatable::Only, kSwitches),
    row("spanning-tree portfast default", cfg_spanning_tree_portfast_default, Negatable::Yes, kSwitches),
    row("port-channel load-balance <word>", cfg_port_channel_load_balance, Negatable::Yes, kSwitches),
    row("port-channel load-balance", cfg_port_channel_load_balance, Negatable::Only, kSwitches),
    row("lldp run", cfg_lldp_run, Negatable::Yes),
    row("lldp timer <num:5-65534>", cfg_lldp_timers, Negatable::Yes),
    row("lldp timer", cfg_lldp_timers, Negatable::Only),
    row("lldp holdtime <num:0-65535>", cfg_lldp_timers, Negatable::Yes),
    row("lldp holdtime", cfg_lldp_timers, Negatable::Only),
    row("lldp reinit <num:2-5>", cfg_lldp_timers, Negatable::Yes),
    row("lldp reinit", cfg_lldp_timers, Negatable::Only),
    row("router ospf <num:1-65535>", cfg_router_ospf, Negatable::Yes, kLayer3),
    row("router eigrp <num:1-65535>", cfg_router_eigrp, Negatable::Yes, kLayer3),
    row("access-list <num:1-99> <line>", cfg_access_list, Negatable::Yes),
    row("access-list <num:100-199> <line>", cfg_access_list, Negatable::Yes, kLayer3),
    row("access-list <num:1-199>", cfg_access_list, Negatable::Only),
    row("ip access-list standard <word>", cfg_ip_access_list, Negatable::Yes),
    row("ip access-list extended <word>", cfg_ip_access_list, Negatable::Yes, kLayer3),
    row("ip nat pool <word> <ip> <ip> netmask <mask>", cfg_ip_nat_pool, Negatable::Yes, kRouters),
    row("ip nat pool <word>", cfg_ip_nat_pool, Negatable::Only, kRouters),
    row("ip nat inside source list <word> interface <if> overload", cfg_ip_nat_source_list, Negatable::Yes, kRouters),
    row("ip nat inside source list <word> pool <word>", cfg_ip_nat_source_list, Negatable::Yes, kRouters),
    row("ip nat inside source list <word> pool <word> overload", cfg_ip_nat_source_list, Negatable::Yes, kRouters),
    row("ip nat inside source static <ip> <ip>", cfg_ip_nat_source_static, Negatable::Yes, kRouters),
    row("ip nat inside source static tcp <ip> <num:1-65535> <ip> <num:1-65535>", cfg_ip_nat_source_static_port,
        Negatable::Yes, kRouters),
    row("ip nat inside source static udp <ip> <num:1-65535> <ip> <num:1-65535>", cfg_ip_nat_source_static_port,
        Negatable::Yes, kRouters),
    row("router rip", router_rip, Negatable::Yes, kLayer3),
    // Switch security: the MAC address table, DHCP snooping, ARP inspection.
    row("mac address-table static <mac> vlan <num:1-4094> interface <if>", cfg_mac_address_table_static,
        Negatable::Yes, kSwitches),
    row("mac address-table static <mac> vlan <num:1-4094>", cfg_mac_address_table_static, Negatable::Only,
        kSwitches),
    row("mac address-table aging-time <num:0-1000000>", cfg_mac_address_table_aging, Negatable::Yes, kSwitches),
    row("mac address-table aging-time", cfg_mac_address_table_aging, Negatable::Only, kSwitches),
    row("ip dhcp snooping", cfg_ip_dhcp_snooping, Negatable::Yes, kSwitches),
    row("ip dhcp snooping vlan <word>", cfg_ip_dhcp_snooping_vlan, Negatable::Yes, kSwitches),
    row("ip dhcp snooping information option", cfg_ip_dhcp_snooping, Negatable::Yes, kSwitches),
    row("ip dhcp snooping verify mac-address", cfg_ip_dhcp_snooping, Negatable::Yes, kSwitches),
    row("ip arp inspection vlan <word>", cfg_ip_arp_inspection_vlan, Negatable::Yes, kSwitches),
    row("ip arp inspection validate <line>", cfg_ip_arp_inspection_validate, Negatable::Yes, kSwitches),
    row("ip arp inspection validate", cfg_ip_arp_inspection_validate, Negatable::Only, kSwitches),
    row("ipv6 unicast-routing", cfg_ipv6_unicast_routing, Negatable::Yes, kLayer3),
    // As for "ip route": a next hop before an interface.
    row("ipv6 route <v6p> <v6>", cfg_ipv6_route, Negatable::Yes, kLayer3),
    row("ipv6 route <v6p> <v6> <num:1-254>", cfg_ipv6_route, Negatable::Yes, kLayer3),
    row("ipv6 route <v6p> <if>", cfg_ipv6_route, Negatable::Yes, kLayer3),
    row("ipv6 route <v6p> <if> <num:1-254>", cfg_ipv6_route, Negatable::Yes, kLayer3),
    row("ipv6 route <v6p> <if> <v6>", cfg_ipv6_route, Negatable::Yes, kLayer3),
    row("ipv6 route <v6p> <if> <v6> <num:1-254>", cfg_ipv6_route, Negatable::Yes, kLayer3),
    row("ipv6 dhcp pool <word>", cfg_ipv6_dhcp_pool, Negatable::Yes, kLayer3),
    row("ipv6 router ospf <num:1-65535>", cfg_ipv6_router_ospf, Negatable::Yes, kLayer3),
    row("ntp master", cfg_ntp_master, Negatable::Yes),
    row("ntp master <num:1-15>", cfg_ntp_master, Negatable::Yes),
    row("ntp server <ip>", cfg_ntp_server, Negatable::Yes),
    row("ntp update-calendar", cfg_ntp_update_calendar, Negatable::Yes),
    row("service timestamps <line>", cfg_service_timestamps, Negatable::Yes),
    row("service timestamps", cfg_service_timestamps, Negatable::Yes),
    row("logging host <ip>", cfg_logging_host, Negatable::Yes),
    row("logging <ip>", cfg_logging_host, Negatable::Yes),
    row("logging trap <word>", cfg_logging_trap, Negatable::Yes),
    row("logging trap", cfg_logging_trap, Negatable::Yes),
    secret_row(row("enable secret <line>", cfg_enable_secret, Negatable::Yes)),
    row("enable secret", cfg_enable_secret, Negatable::Only),
    secret_row(row("enable password <line>", cfg_enable_password, Negatable::Yes)),
    row("enable password", cfg_enable_password, Negatable::Only),
    row("service password-encryption", cfg_service_password_encryption, Negatable::Yes),
    row("security passwords min-length <num:0-16>", cfg_security_min_length, Negatable::Yes),
    row("security passwords min-length", cfg_security_min_length, Negatable::Only),
    secret_row(row("username <word> password <line>", cfg_username, Negatable::Yes)),
    secret_row(row("username <word> secret <line>", cfg_username, Negatable::Yes)),
    secret_row(row("username <word> privilege <num:0-15> password <line>", cfg_username, Negatable::Yes)),
    secret_row(row("username <word> privilege <num:0-15> secret <line>", cfg_username, Negatable::Yes)),
    row("username <word>", cfg_username, Negatable::Yes),
    row("login block-for <num:1-65535> attempts <num:1-65535> within <num:1-65535>", cfg_login_block_for,
        Negatable::Yes),
    row("login block-for", cfg_login_block_for, Negatable::Only),
    row("login quiet-mode access-class <word>", cfg_login_quiet_acl, Negatable::Yes),
    row("login quiet-mode access-class", cfg_login_quiet_acl, Negatable::Only),
    row("login on-failure log", cfg_login_on_failure, Negatable::Yes),
    row("login on-success log", cfg_login_on_success, Negatable::Yes),
    row("ip domain-name <word>", cfg_ip_domain_name, Negatable::Yes),
    row("ip domain name <word>", cfg_ip_domain_name, Negatable::Yes),
    row("ip domain-name", cfg_ip_domain_name, Negatable::Only),
    row("ip domain name", cfg_ip_domain_name, Negatable::Only),
    row("crypto key generate rsa", cfg_crypto_key_generate, Negatable::Yes),
    row("crypto key generate rsa general-keys", cfg_crypto_key_generate, Negatable::Yes),
    row("crypto key generate rsa general-keys modulus <num:360-4096>", cfg_crypto_key_generate, Negatable::Yes),
    row("crypto key generate rsa modulus <num:360-4096>", cfg_crypto_key_generate, Negatable::Yes),
    row("crypto key zeroize rsa", cfg_crypto_key_zeroize, Negatable::Yes),
    row("ip ssh version <num:1-2>", cfg_ip_ssh_version, Negatable::Yes),
    row("ip ssh version", cfg_ip_ssh_version, Negatable::Only),
    row("ip ssh time-out <num:1-120>", cfg_ip_ssh_timeout, Negatable::Yes),
    row("ip ssh time-out", cfg_ip_ssh_timeout, Negatable::Only),
    row("ip ssh authentication-retries <num:0-5>", cfg_ip_ssh_retries, Negatable::Yes),
    row("ip ssh authentication-retries", cfg_ip_ssh_retries, Negatable::Only),
    // AAA: login method lists and the RADIUS and TACACS+ servers.
    row("aaa new-model", cfg_aaa_new_model, Negatable::Yes),
    row("aaa authentication login <word> <line>", cfg_aaa_authentication_login, Negatable::Yes),
    row("aaa authentication login <word>", cfg_aaa_authentication_login, Negatable::Yes),
    row("radius-server host <ip>", cfg_aaa_server_host, Negatable::Yes),
    secret_row(row("radius-server host <ip> key <word>", cfg_aaa_server_host, Negatable::Yes)),
    secret_row(row("radius-server key <word>", cfg_aaa_server_key, Negatable::Yes)),
    row("radius-server key", cfg_aaa_server_key, Negatable::Only),
    row("tacacs-server host <ip>", cfg_aaa_server_host, Negatable::Yes),
    secret_row(row("tacacs-server host <ip> key <word>", cfg_aaa_server_host, Negatable::Yes)),
    secret_row(row("tacacs-server key <word>", cfg_aaa_server_key, Negatable::Yes)),
    row("tacacs-server key", cfg_aaa_server_key, Negatable::Only),
    row("radius server <word>", cfg_aaa_named_server, Negatable::Yes),
    row("tacacs server <word>", cfg_aaa_named_server, Negatable::Yes),
};

// Fixed choices get a row each, so "speed 100" matches and "speed 50" finds no row. "switchport
// trunk allowed vlan all" and "none" stand before the <word> row, or the words would be taken as a
// VLAN list. The standby rows come with and without a group, which shifts the numbers: "standby
// priority 110" brings 110, "standby 10 priority 110" brings 10 and 110. Counting them is not
// enough for "track", where "standby 1 track <if>" and "standby track <if> 20" bring one number
// each, the first a group and the second the value after the interface.
constexpr CommandSpec kInterfaceRows[] = {
    row("shutdown", if_shutdown, Negatable::Yes),
    row("ip address <ip> <mask>", if_ip_address, Negatable::Yes),
    row("ip address", if_ip_address, Negatable::Only),
    row("ip address dhcp", if_ip_address_dhcp, Negatable::Yes),
    row("ip helper-address <ip>", if_ip_helper_address, Negatable::Yes, kLayer3),
    row("ip helper-address", if_ip_helper_address, Negatable::Only, kLayer3),
    row("description <line>", if_description, Negatable::Yes),
    row("description", if_description, Negatable::Only),
    row("encapsulation dot1Q <num:1-4094>", if_encapsulation_dot1q, Negatable::Yes, kLayer3),
    row("encapsulation dot1Q <num:1-4094> native", if_encapsulation_dot1q, Negatable::Yes, kLayer3),
    row("encapsulation dot1Q", if_encapsulation_dot1q, Negatable::Only, kLayer3),
    row("encapsulation hdlc", if_encapsulation_serial, Negatable::Yes),
    row("encapsulation ppp", if_encapsulation_serial, Negatable::Yes),
    row("clock rate <num:300-8000000>", if_clock_rate, Negatable::Yes),
    row("clock rate", if_clock_rate, Negatable::Only),
    row("clockrate <num:300-8000000>", if_clock_rate, Negatable::Yes),
    row("clockrate", if_clock_rate, Negatable::Only),
    row("bandwidth <num:1-10000000>", if_bandwidth, Negatable::Yes),
    row("bandwidth", if_bandwidth, Negatable::Only),
    row("speed 10", if_speed, Negatable::Yes),
    row("speed 100", if_speed, Negatable::Yes),
    row("speed 1000", if_speed, Negatable::Yes),
    row("speed auto", if_speed, Negatable::Yes),
    row("speed", if_speed, Negatable::Only),
    row("duplex auto", if_duplex, Negatable::Yes),
    row("duplex full", if_duplex, Negatable::Yes),
    row("duplex half", if_duplex, Negatable::Yes),
    row("duplex", if_duplex, Negatable::Only),
    row("mdix auto", cfg_no_effect, Negatable::Yes),
    // Switchports and trunks. A typed "no switchport" reaches the negatable
    // "switchport" row, as the dispatcher strips "no" first; the bare rows
    // exist for their "no" forms.
    row("no switchport", if_no_switchport, Negatable::No, kMultilayer),
    row("switchport", if_switchport, Negatable::Yes, kSwitches),
    row("switchport mode access", if_switchport_mode, Negatable::Yes, kSwitches),
    row("switchport mode trunk", if_switchport_mode, Negatable::Yes, kSwitches),
    row("switchport mode dynamic auto", if_switchport_mode, Negatable::Yes, kSwitches),
    row("switchport mode dynamic desirable", if_switchport_mode, Negatable::Yes, kSwitches),
    row("switchport mode", if_switchport_mode, Negatable::Only, kSwitches),
    row("switchport access vlan <num:1-4094>", if_switchport_access_vlan, Negatable::Yes, kSwitches),
    row("switchport access vlan", if_switchport_bare, Negatable::Only, kSwitches),
    row("switchport trunk native vlan <num:1-4094>", if_switchport_native_vlan, Negatable::Yes, kSwitches),
    row("switchport trunk native vlan", if_switchport_bare, Negatable::Only, kSwitches),
    row("switchport trunk allowed vlan all", if_switchport_allowed_vlan, Negatable::Yes, kSwitches),
    row("switchport trunk allowed vlan none", if_switchport_allowed_vlan, Negatable::Yes, kSwitches),
    row("switchport trunk allowed vlan add <word>", if_switchport_allowed_vlan, Negatable::Yes, kSwitches),
    row("switchport trunk allowed vlan remove <word>", if_switchport_allowed_vlan, Negatable::Yes, kSwitches),
    row("switchport trunk allowed vlan except <word>", if_switchport_allowed_vlan, Negatable::Yes, kSwitches),
    row("switchport trunk allowed vlan <word>", if_switchport_allowed_vlan, Negatable::Yes, kSwitches),
    row("switchport trunk allowed vlan", if_switchport_bare, Negatable::Only, kSwitches),
    row("switchport trunk encapsulation dot1q", if_switchport_encapsulation, Negatable::Yes, kMultilayer),
    row("switchport trunk encapsulation", if_switchport_encapsulation, Negatable::Only, kMultilayer),
    row("switchport nonegotiate", if_switchport_nonegotiate, Negatable::Yes, kSwitches),
    row("switchport voice vlan <num:1-4094>", if_switchport_voice_vlan, Negatable::Yes, kSwitches),
    row("switchport voice vlan", if_switchport_bare, Negatable::Only, kSwitches),
    // Spanning tree, EtherChannel and LLDP on the addressed ports.
    row("spanning-tree portfast", if_spanning_tree_portfast, Negatable::Yes, kSwitches),
    row("spanning-tree bpduguard enable", if_spanning_tree_bpduguard, Negatable::Yes, kSwitches),
    row("spanning-tree bpduguard", if_spanning_tree_bpduguard, Negatable::Only, kSwitches),
    row("spanning-tree cost <num:1-200000000>", if_spanning_tree_cost, Negatable::Yes, kSwitches),
    row("spanning-tree port-priority <num:0-240>", if_spanning_tree_port_priority, Negatable::Yes, kSwitches),
    row("spanning-tree cost", if_spanning_tree_cost, Negatable::Only, kSwitches),
    row("spanning-tree port-priority", if_spanning_tree_port_priority, Negatable::Only, kSwitches),
    row("channel-group <num:1-64> mode active", if_channel_group, Negatable::Yes, kSwitches),
    row("channel-group <num:1-64> mode passive", if_channel_group, Negatable::Yes, kSwitches),
    row("channel-group <num:1-64> mode desirable", if_channel_group, Negatable::Yes, kSwitches),
    row("channel-group <num:1-64> mode auto", if_channel_group, Negatable::Yes, kSwitches),
    row("channel-group <num:1-64> mode on", if_channel_group, Negatable::Yes, kSwitches),
    row("channel-group", if_channel_group, Negatable::Only, kSwitches),
    row("channel-protocol lacp", if_channel_protocol, Negatable::Yes, kSwitches),
    row("channel-protocol pagp", if_channel_protocol, Negatable::Yes, kSwitches),
    row("channel-protocol", if_channel_protocol, Negatable::Only, kSwitches),
    row("lldp transmit", if_lldp_transmit_receive, Negatable::Yes),
    row("lldp receive", if_lldp_transmit_receive, Negatable::Yes),
    row("ip ospf cost <num:1-65535>", if_ip_ospf_cost, Negatable::Yes, kLayer3),
    row("ip ospf priority <num:0-255>", if_ip_ospf_priority, Negatable::Yes, kLayer3),
    row("ip ospf hello-interval <num:1-65535>", if_ip_ospf_hello, Negatable::Yes, kLayer3),
    row("ip ospf cost", if_ip_ospf_cost, Negatable::Only, kLayer3),
    row("ip ospf priority", if_ip_ospf_priority, Negatable::Only, kLayer3),
    row("ip ospf hello-interval", if_ip_ospf_hello, Negatable::Only, kLayer3),
    row("ip ospf dead-interval <num:1-65535>", if_ip_ospf_dead, Negatable::Yes, kLayer3),
    row("ip ospf dead-interval", if_ip_ospf_dead, Negatable::Only, kLayer3),
    row("ip ospf <num:1-65535> area <area>", if_ip_ospf_area, Negatable::Yes, kLayer3),
    row("delay <num:1-16777215>", if_delay, Negatable::Yes),
    row("delay", if_delay, Negatable::Only),
    row("ip hello-interval eigrp <num:1-65535> <num:1-65535>", if_ip_hello_eigrp, Negatable::Yes),
    row("ip hold-time eigrp <num:1-65535> <num:1-65535>", if_ip_hold_eigrp, Negatable::Yes),
    row("ip hello-interval eigrp <num:1-65535>", if_ip_hello_eigrp, Negatable::Only),
    row("ip hold-time eigrp <num:1-65535>", if_ip_hold_eigrp, Negatable::Only),
    row("ip access-group <word> in", if_ip_access_group, Negatable::Yes, kLayer3),
    row("ip access-group <word> out", if_ip_access_group, Negatable::Yes, kLayer3),
    row("ip nat inside", if_ip_nat_inside, Negatable::Yes, kRouters),
    row("ip nat outside", if_ip_nat_outside, Negatable::Yes, kRouters),
    row("standby version <num:1-2>", standby_version, Negatable::Yes, kLayer3),
    row("standby version", standby_version, Negatable::Only, kLayer3),
    row("standby ip", standby_ip, Negatable::Yes, kLayer3),
    row("standby ip <ip>", standby_ip, Negatable::Yes, kLayer3),
    row("standby <num:0-4095> ip", standby_ip, Negatable::Yes, kLayer3),
    row("standby <num:0-4095> ip <ip>", standby_ip, Negatable::Yes, kLayer3),
    row("standby priority <num:0-255>", standby_priority, Negatable::Yes, kLayer3),
    row("standby <num:0-4095> priority <num:0-255>", standby_priority, Negatable::Yes, kLayer3),
    row("standby priority", standby_priority, Negatable::Only, kLayer3),
    row("standby <num:0-4095> priority", standby_priority, Negatable::Only, kLayer3),
    row("standby preempt", standby_preempt, Negatable::Yes, kLayer3),
    row("standby <num:0-4095> preempt", standby_preempt, Negatable::Yes, kLayer3),
    row("standby timers <num:1-254> <num:2-255>", standby_timers, Negatable::Yes, kLayer3),
    row("standby <num:0-4095> timers <num:1-254> <num:2-255>", standby_timers, Negatable::Yes, kLayer3),
    row("standby timers", standby_timers, Negatable::Only, kLayer3),
    row("standby <num:0-4095> timers", standby_timers, Negatable::Only, kLayer3),
    row("standby track <if>", standby_track, Negatable::Yes, kLayer3),
    row("standby track <if> <num:1-255>", standby_track, Negatable::Yes, kLayer3),
    row("standby <num:0-4095> track <if>", standby_track, Negatable::Yes, kLayer3),
    row("standby <num:0-4095> track <if> <num:1-255>", standby_track, Negatable::Yes, kLayer3),
    row("standby <num:0-4095>", standby_group, Negatable::Only, kLayer3),
    // Port security, DHCP snooping, ARP inspection and root guard.
    row("switchport port-security", if_port_security, Negatable::Yes, kSwitches),
    row("switchport port-security maximum <num:1-132>", if_port_security, Negatable::Yes, kSwitches),
    row("switchport port-security maximum", if_port_security, Negatable::Only, kSwitches),
    row("switchport port-security mac-address sticky", if_port_security, Negatable::Yes, kSwitches),
    row("switchport port-security mac-address sticky <mac>", if_port_security, Negatable::Yes, kSwitches),
    row("switchport port-security mac-address <mac>", if_port_security, Negatable::Yes, kSwitches),
    row("switchport port-security violation shutdown", if_port_security, Negatable::Yes, kSwitches),
    row("switchport port-security violation restrict", if_port_security, Negatable::Yes, kSwitches),
    row("switchport port-security violation protect", if_port_security, Negatable::Yes, kSwitches),
    row("switchport port-security violation", if_port_security, Negatable::Only, kSwitches),
    row("ip dhcp snooping trust", if_ip_dhcp_snooping_trust, Negatable::Yes, kSwitches),
    row("ip dhcp snooping limit rate <num:1-2048>", if_ip_dhcp_snooping_limit, Negatable::Yes, kSwitches),
    row("ip dhcp snooping limit rate", if_ip_dhcp_snooping_limit, Negatable::Only, kSwitches),
    row("ip arp inspection trust", if_ip_arp_inspection_trust, Negatable::Yes, kSwitches),
    row("ip arp inspection limit rate <num:0-2048>", if_ip_arp_inspection_limit, Negatable::Yes, kSwitches),
    row("ip arp inspection limit none", if_ip_arp_inspection_limit, Negatable::Yes, kSwitches),
    row("ip arp inspection limit rate", if_ip_arp_inspection_limit, Negatable::Only, kSwitches),
    row("ip arp inspection limit", if_ip_arp_inspection_limit, Negatable::Only, kSwitches),
    row("spanning-tree guard root", if_spanning_tree_guard, Negatable::Yes, kSwitches),
    row("spanning-tree guard none", if_spanning_tree_guard, Negatable::Yes, kSwitches),
    row("spanning-tree guard", if_spanning_tree_guard, Negatable::Yes, kSwitches),
    row("ipv6 address <v6p>", if_ipv6_address, Negatable::Yes, kLayer3),
    row("ipv6 address <v6p> eui-64", if_ipv6_address, Negatable::Yes, kLayer3),
    row("ipv6 address <v6> link-local", if_ipv6_address, Negatable::Yes, kLayer3),
    row("ipv6 address autoconfig", if_ipv6_address, Negatable::Yes, kLayer3),
    row("ipv6 address", if_ipv6_address, Negatable::Only, kLayer3),
    row("ipv6 enable", if_ipv6_enable, Negatable::Yes, kLayer3),
    row("ipv6 dhcp server <word>", if_ipv6_dhcp_server, Negatable::Yes, kLayer3),
    row("ipv6 dhcp server <word> <line>", if_ipv6_dhcp_server, Negatable::Yes, kLayer3),
    row("ipv6 dhcp server", if_ipv6_dhcp_server, Negatable::Only, kLayer3),
    row("ipv6 nd managed-config-flag", if_ipv6_nd_managed, Negatable::Yes, kLayer3),
    row("ipv6 nd other-config-flag", if_ipv6_nd_other, Negatable::Yes, kLayer3),
    row("ipv6 nd prefix default no-autoconfig", if_ipv6_nd_no_autoconfig, Negatable::Yes, kLayer3),
    row("ipv6 ospf <num:1-65535> area <area>", if_ipv6_ospf_area, Negatable::Yes, kLayer3),
    row("ipv6 ospf cost <num:1-65535>", if_ipv6_ospf_cost, Negatable::Yes, kLayer3),
    row("ipv6 ospf priority <num:0-255>", if_ipv6_ospf_priority, Negatable::Yes, kLayer3),
    row("ipv6 ospf cost", if_ipv6_ospf_cost, Negatable::Only, kLayer3),
    row("ipv6 ospf priority", if_ipv6_ospf_priority, Negatable::Only, kLayer3),
};

// Matching covers the whole line, so "login" can stand before "login local" without hiding it.
// "exec-timeout 10 30" brings two numbers and "exec-timeout 10" one, both to the same handler,
// which must cope with the second being absent. Zero is inside the ranges for the timeout, the
// privilege level and the history size, so handlers do receive it. "access-class" has a row for
// "in" alone. "logging synchronous" has a real handler here, while the same words in global mode
// go to cfg_no_effect, so the mode decides whether the command does anything.
constexpr CommandSpec kLineRows[] = {
    secret_row(row("password <line>", line_password, Negatable::Yes)),
    row("password", line_password, Negatable::Only),
    row("login", line_login, Negatable::Yes),
    row("login local", line_login, Negatable::Yes),
    row("exec-timeout <num:0-35791> <num:0-2147483>", line_exec_timeout, Negatable::Yes),
    row("exec-timeout <num:0-35791>", line_exec_timeout, Negatable::Yes),
    row("exec-timeout", line_exec_timeout, Negatable::Only),
    row("logging synchronous", line_logging_synchronous, Negatable::Yes),
    row("transport input <line>", line_transport_input, Negatable::Yes),
    row("transport input", line_transport_input, Negatable::Only),
    row("privilege level <num:0-15>", line_privilege_level, Negatable::Yes),
    row("privilege level", line_privilege_level, Negatable::Only),
    row("history size <num:0-256>", line_history_size, Negatable::Yes),
    row("history size", line_history_size, Negatable::Only),
    row("access-class <word> in", line_access_class, Negatable::Yes),
    row("login authentication <word>", line_login_authentication, Negatable::Yes),
    row("login authentication", line_login_authentication, Negatable::Only),
};

constexpr CommandSpec kOspfRows[] = {
    row("network <ip> <wild> area <area>", ospf_network, Negatable::Yes),
    row("router-id <ip>", ospf_router_id_cmd, Negatable::Yes),
    row("router-id", ospf_router_id_cmd, Negatable::Only),
    row("area <area> range <ip> <mask>", ospf_area_range, Negatable::Yes),
    row("passive-interface <if>", ospf_passive_interface, Negatable::Yes),
    row("passive-interface default", ospf_passive_interface, Negatable::Yes),
    row("default-information originate", ospf_default_information, Negatable::Yes),
    row("auto-cost reference-bandwidth <num:1-4294967>", ospf_auto_cost, Negatable::Yes),
    row("auto-cost reference-bandwidth", ospf_auto_cost, Negatable::Only),
    row("log-adjacency-changes", cfg_no_effect, Negatable::Yes),
};

// There is no "network" row, since an interface joins the process from its own mode with "ipv6
// ospf <num> area <area>". The router ID is still an <ip>, because OSPF for IPv6 keeps a 32-bit ID
// written like an IPv4 address. Apart from cfg_no_effect, the handlers are separate from those of
// the OSPF table above, so a change to a command the two share, such as the passive interfaces,
// has to be made in both families.
constexpr CommandSpec kOspf6Rows[] = {
    row("router-id <ip>", ospf6_router_id_cmd, Negatable::Yes),
    row("router-id", ospf6_router_id_cmd, Negatable::Only),
    row("passive-interface <if>", ospf6_passive_interface, Negatable::Yes),
    row("passive-interface default", ospf6_passive_interface, Negatable::Yes),
    row("default-information originate", ospf6_default_information, Negatable::Yes),
    row("auto-cost reference-bandwidth <num:1-4294967>", ospf6_auto_cost, Negatable::Yes),
    row("auto-cost reference-bandwidth", ospf6_auto_cost, Negatable::Only),
    row("log-adjacency-changes", cfg_no_effect, Negatable::Yes),
};

constexpr CommandSpec kEigrpRows[] = {
    row("network <ip>", eigrp_network, Negatable::Yes),
    row("network <ip> <wild>", eigrp_network, Negatable::Yes),
    row("eigrp router-id <ip>", eigrp_router_id_cmd, Negatable::Yes),
    row("eigrp router-id", eigrp_router_id_cmd, Negatable::Only),
    row("auto-summary", eigrp_auto_summary, Negatable::Yes),
    row("passive-interface <if>", eigrp_passive_interface, Negatable::Yes),
    row("passive-interface default", eigrp_passive_interface, Negatable::Yes),
    row("redistribute static", eigrp_redistribute_static, Negatable::Yes),
    row("variance <num:1-128>", eigrp_variance, Negatable::Yes),
    row("variance", eigrp_variance, Negatable::Only),
    row("eigrp log-neighbor-changes", cfg_no_effect, Negatable::Yes),
};

// "version 2" sets something here, while in global mode "version <line>" is accepted and changes
// nothing; the two never compete, because each sits in its own table. "network" takes an address
// alone, so a line with a wildcard after it, which the EIGRP table accepts, matches no row here.
// "passive-interface default" stands before the <if> form, so the keyword is settled before an
// interface name is tried.
constexpr CommandSpec kRipRows[] = {
    row("version <num:1-2>", rip_version, Negatable::Yes),
    row("version", rip_version, Negatable::Only),
    row("network <ip>", rip_network, Negatable::Yes),
    row("auto-summary", rip_auto_summary, Negatable::Yes),
    row("passive-interface default", rip_passive_interface, Negatable::Yes),
    row("passive-interface <if>", rip_passive_interface, Negatable::Yes),
    row("default-information originate", rip_default_originate, Negatable::Yes),
};

// The name is a <word> and not a <line>, so a name of two words leaves text over and does not
// match the whole line. "no name" works with or without the old name, through the Only row and the
// Yes row. The class check sits on the global "vlan <word>" row, which asks for switches, so these
// rows need none.
constexpr CommandSpec kVlanRows[] = {
    row("name <word>", vlan_name, Negatable::Yes),
    row("name", vlan_name, Negatable::Only),
};

// One table for standard and extended named lists; the mode carries which.
constexpr CommandSpec kNamedAclRows[] = {
    row("<num:1-2147483647> <line>", nacl_numbered_entry, Negatable::Yes),
    row("<num:1-2147483647>", nacl_numbered_entry, Negatable::Only),
    row("permit <line>", nacl_entry, Negatable::Yes),
    row("deny <line>", nacl_entry, Negatable::Yes),
    row("remark <line>", nacl_entry, Negatable::Yes),
};

// A prefix may come with or without a lifetime, as two rows with one handler, so
// dhcp6_address_prefix must accept a match that has no <line> argument. "domain-name" has a bare
// row and can be removed without repeating the name, but "dns-server" has none: "no dns-server"
// needs the address of the server to drop. "information refresh" is accepted so that a pasted
// configuration goes through, and it changes nothing.
constexpr CommandSpec kIpv6DhcpPoolRows[] = {
    row("address prefix <v6p>", dhcp6_address_prefix, Negatable::Yes),
    row("address prefix <v6p> lifetime <line>", dhcp6_address_prefix, Negatable::Yes),
    row("dns-server <v6>", dhcp6_dns_server, Negatable::Yes),
    row("domain-name <word>", dhcp6_domain_name, Negatable::Yes),
    row("domain-name", dhcp6_domain_name, Negatable::Only),
    row("information refresh <line>", cfg_no_effect, Negatable::Yes),
};

// The AAA server mode's exit belongs to the AAA commands.
constexpr CommandSpec kAaaServerRows[] = {
    kEndRow,
    row("exit", aaa_server_exit, Negatable::No),
    row("address ipv4 <ip>", aaa_server_address, Negatable::Yes),
    row("address ipv4 <ip> auth-port <num:0-65535> acct-port <num:0-65535>", aaa_server_address, Negatable::Yes),
    row("address ipv4", aaa_server_address, Negatable::Only),
    secret_row(row("key <line>", aaa_server_key, Negatable::Yes)),
    row("key", aaa_server_key, Negatable::Only),
    row("single-connection", cfg_no_effect, Negatable::Yes),
};

// The result of with_leave_rows gets a name because it must outlive the table built on it: passed
// straight to CommandTable, it would be a temporary that ends with the initialiser. Being
// constexpr at namespace scope, it lasts for the whole run. With auto and unsized row arrays there
// is no count to keep in step, so adding a row to a mode needs no edit here.
constexpr auto kInterfaceTable = with_leave_rows(kInterfaceRows);
// Modes that are left in the shared way all go through the same helper, so their row arrays hold
// only the commands of the mode. Do not write "end" or "exit" into such an array as well: the
// first match wins, so one of the two rows would never be reached.
constexpr auto kLineTable = with_leave_rows(kLineRows);
constexpr auto kOspfTable = with_leave_rows(kOspfRows);
constexpr auto kOspf6Table = with_leave_rows(kOspf6Rows);
constexpr auto kEigrpTable = with_leave_rows(kEigrpRows);
constexpr auto kRipTable = with_leave_rows(kRipRows);
constexpr auto kVlanTable = with_leave_rows(kVlanRows);
// This is the one mode here whose lines may start with a number: "10 permit any" matches the
// numbered row, "no 10" the bare one, and "permit any" the row for entries typed without a number.
// A mode-leaving word is neither a number nor one of permit, deny and remark, so the ACL rows
// cannot catch it, wherever the helper puts its rows.
constexpr auto kNamedAclTable = with_leave_rows(kNamedAclRows);
constexpr auto kIpv6DhcpPoolTable = with_leave_rows(kIpv6DhcpPoolRows);

}  // namespace

// constinit makes the compiler reject a table that cannot be built at compile time, so these
// tables are ready before any dynamic initialiser runs and do not depend on the order in which
// source files are initialised. A const object at namespace scope is private to its file unless an
// earlier declaration says extern, so a new table that other files use also needs an extern
// declaration in a header included above. This first table takes its array directly, with its own
// "end" and "exit" rows.
constinit const CommandTable GLOBAL_CONFIG_COMMANDS{kGlobalRows};
// One table serves a single interface and a range. enter_interface_mode enters the mode with a
// list of names, so a handler reached from here may have several interfaces to act on, and a new
// one should not assume there is just one.
constinit const CommandTable INTERFACE_COMMANDS{kInterfaceTable};
// Console, aux and vty lines share this table, and the rows do not say which is meant. Handlers
// find the addressed line through current_line_config, so the same "password" or "login" row works
// for all three.
constinit const CommandTable LINE_COMMANDS{kLineTable};
constinit const CommandTable ROUTER_OSPF_COMMANDS{kOspfTable};
constinit const CommandTable IPV6_ROUTER_OSPF_COMMANDS{kOspf6Table};
constinit const CommandTable ROUTER_RIP_COMMANDS{kRipTable};
constinit const CommandTable ROUTER_EIGRP_COMMANDS{kEigrpTable};
constinit const CommandTable VLAN_COMMANDS{kVlanTable};
constinit const CommandTable NAMED_ACL_COMMANDS{kNamedAclTable};
constinit const CommandTable IPV6_DHCP_POOL_COMMANDS{kIpv6DhcpPoolTable};
constinit const CommandTable AAA_SERVER_COMMANDS{kAaaServerRows};

// Gathers the tables under their names, for code that has to walk all of them rather than look up
// a line in one mode. Each call builds a new vector, so the caller may sort or filter its copy
// without affecting others, but should keep the result rather than call again in a loop. Names are
// not checked for duplicates, so a search by name depends on their being unique across the shell
// and firewall tables.
std::vector<NamedTable> all_command_tables() {
  // Each name is the variable's own name typed as text, and the compiler compares neither the two
  // nor the list with the tables that exist. A new mode therefore needs its line here by hand:
  // without it the program still builds, but code that walks this list passes over the table.
  // Rename the text together with the variable. The order here is the order callers see.
  std::vector<NamedTable> tables{
      {"EXEC_COMMANDS", EXEC_COMMANDS},
      {"PRIVILEGED_COMMANDS", PRIVILEGED_COMMANDS},
      {"GLOBAL_CONFIG_COMMANDS", GLOBAL_CONFIG_COMMANDS},
      {"INTERFACE_COMMANDS", INTERFACE_COMMANDS},
      {"LINE_COMMANDS", LINE_COMMANDS},
      {"ROUTER_OSPF_COMMANDS", ROUTER_OSPF_COMMANDS},
      {"IPV6_ROUTER_OSPF_COMMANDS", IPV6_ROUTER_OSPF_COMMANDS},
      {"ROUTER_RIP_COMMANDS", ROUTER_RIP_COMMANDS},
      {"ROUTER_EIGRP_COMMANDS", ROUTER_EIGRP_COMMANDS},
      {"VLAN_COMMANDS", VLAN_COMMANDS},
      {"DHCP_POOL_COMMANDS", DHCP_POOL_COMMANDS},
      {"IPV6_DHCP_POOL_COMMANDS", IPV6_DHCP_POOL_COMMANDS},
      {"NAMED_ACL_COMMANDS", NAMED_ACL_COMMANDS},
      {"AAA_SERVER_COMMANDS", AAA_SERVER_COMMANDS},
  };
  // The firewall tables come from their own function, so a table added there turns up here without
  // an edit. They go in after the shell's tables and keep their own order; when that function
  // returns none, the list simply ends with the AAA server table. The push_back copies each entry,
  // so the result does not depend on the container being walked.
  for (const NamedTable& t : all_fw_command_tables()) tables.push_back(t);
  return tables;
}

}  // namespace qmx
