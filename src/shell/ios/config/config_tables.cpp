// The configuration-mode tables, one static table per mode. Row order is
// part of the data: the first row that matches a whole line wins.
#include "shell/ios/command_tables.h"
#include "shell/ios/config/config_commands.h"
#include "shell/ios/interface/config_interface.h"
#include "shell/ios/routing/config_routes.h"
#include "shell/ios/services/dhcp_commands.h"
#include "shell/ios/services/ntp_logging_commands.h"

namespace qmx {
namespace {

constexpr CommandSpec row(std::string_view pattern, CommandHandler handler, Negatable negatable,
                          PlatformClass platform = PlatformClass::All) {
  return CommandSpec{pattern, handler, platform, negatable};
}

constexpr PlatformClass kRouters = PlatformClass::Routers;
constexpr PlatformClass kSwitches = PlatformClass::Switches;
constexpr PlatformClass kLayer3 = PlatformClass::Layer3;
constexpr PlatformClass kMultilayer = PlatformClass::MultilayerSwitches;

constexpr CommandSpec kGlobalRows[] = {
    row("hostname <word>", cfg_hostname, Negatable::Yes),
    row("interface <if>", cfg_interface, Negatable::Yes),
    row("line console <num:0-0>", cfg_line_console, Negatable::No),
    row("interface range <ifr>", cfg_interface_range, Negatable::No),
    row("line aux <num:0-0>", cfg_line_aux, Negatable::No, kRouters),
    row("line vty <num:0-15>", cfg_line_vty, Negatable::No),
    row("line vty <num:0-15> <num:0-15>", cfg_line_vty, Negatable::No),
    row("banner motd <line>", cfg_banner_motd, Negatable::Yes),
    row("banner motd", cfg_banner_motd, Negatable::Yes),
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
    row("ip routing", cfg_ip_routing, Negatable::Yes, kMultilayer),
    row("ip default-gateway <ip>", cfg_ip_default_gateway, Negatable::Yes, kSwitches),
    row("ip host <word> <ip>", cfg_ip_host, Negatable::Yes),
    row("ip domain-lookup", cfg_ip_domain_lookup, Negatable::Yes),
    row("ip domain lookup", cfg_ip_domain_lookup, Negatable::Yes),
    row("service dhcp", cfg_service_dhcp, Negatable::Yes, kLayer3),
    row("ip dhcp excluded-address <ip>", cfg_ip_dhcp_excluded, Negatable::Yes, kLayer3),
    row("ip dhcp excluded-address <ip> <ip>", cfg_ip_dhcp_excluded, Negatable::Yes, kLayer3),
    row("ip dhcp pool <word>", cfg_ip_dhcp_pool, Negatable::Yes, kLayer3),
    row("cdp run", cfg_cdp_run, Negatable::Yes),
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
};

constexpr CommandSpec kInterfaceRows[] = {
    row("shutdown", if_shutdown, Negatable::Yes),
    row("ip address <ip> <mask>", if_ip_address, Negatable::Yes),
    row("ip address", if_ip_address, Negatable::Yes),
    row("ip address dhcp", if_ip_address_dhcp, Negatable::Yes),
    row("ip helper-address <ip>", if_ip_helper_address, Negatable::Yes, kLayer3),
    row("description <line>", if_description, Negatable::Yes),
    row("encapsulation dot1Q <num:1-4094>", if_encapsulation_dot1q, Negatable::Yes, kLayer3),
    row("encapsulation dot1Q <num:1-4094> native", if_encapsulation_dot1q, Negatable::Yes, kLayer3),
    row("encapsulation hdlc", if_encapsulation_serial, Negatable::Yes),
    row("encapsulation ppp", if_encapsulation_serial, Negatable::Yes),
    row("clock rate <num:300-8000000>", if_clock_rate, Negatable::Yes),
    row("clock rate", if_clock_rate, Negatable::Yes),
    row("clockrate <num:300-8000000>", if_clock_rate, Negatable::Yes),
    row("bandwidth <num:1-10000000>", if_bandwidth, Negatable::Yes),
    row("speed 10", if_speed, Negatable::Yes),
    row("speed 100", if_speed, Negatable::Yes),
    row("speed 1000", if_speed, Negatable::Yes),
    row("speed auto", if_speed, Negatable::Yes),
    row("duplex auto", if_duplex, Negatable::Yes),
    row("duplex full", if_duplex, Negatable::Yes),
    row("duplex half", if_duplex, Negatable::Yes),
    row("mdix auto", cfg_no_effect, Negatable::Yes),
    row("end", cfg_end, Negatable::No),
    row("exit", cfg_exit, Negatable::No),
};

constexpr CommandSpec kLineRows[] = {
    row("history size <num:0-256>", line_history_size, Negatable::Yes),
    row("end", cfg_end, Negatable::No),
    row("exit", cfg_exit, Negatable::No),
};

// Every sub-mode leaves with end and exit; a sub-mode's exit must not fall
// back to the global row, which would leave configuration altogether.
constexpr CommandSpec kOspfRows[] = {
    row("end", cfg_end, Negatable::No),
    row("exit", cfg_exit, Negatable::No),
    row("log-adjacency-changes", cfg_no_effect, Negatable::Yes),
};

constexpr CommandSpec kEigrpRows[] = {
    row("end", cfg_end, Negatable::No),
    row("exit", cfg_exit, Negatable::No),
    row("eigrp log-neighbor-changes", cfg_no_effect, Negatable::Yes),
};

constexpr CommandSpec kEndExitRows[] = {
    row("end", cfg_end, Negatable::No),
    row("exit", cfg_exit, Negatable::No),
};

// The AAA server mode's exit belongs to the AAA commands.
constexpr CommandSpec kAaaServerRows[] = {
    row("end", cfg_end, Negatable::No),
};

}  // namespace

constinit const CommandTable GLOBAL_CONFIG_COMMANDS{kGlobalRows};
constinit const CommandTable INTERFACE_COMMANDS{kInterfaceRows};
constinit const CommandTable LINE_COMMANDS{kLineRows};
constinit const CommandTable ROUTER_OSPF_COMMANDS{kOspfRows};
constinit const CommandTable IPV6_ROUTER_OSPF_COMMANDS{kOspfRows};
constinit const CommandTable ROUTER_RIP_COMMANDS{kEndExitRows};
constinit const CommandTable ROUTER_EIGRP_COMMANDS{kEigrpRows};
constinit const CommandTable VLAN_COMMANDS{kEndExitRows};
constinit const CommandTable IPV6_DHCP_POOL_COMMANDS{kEndExitRows};
constinit const CommandTable NAMED_ACL_COMMANDS{kEndExitRows};
constinit const CommandTable AAA_SERVER_COMMANDS{kAaaServerRows};

// The firewall's own command line is still to come; until then it offers no
// rows.
std::vector<CommandTable> select_fw_tables(const CliMode&) { return {}; }

std::vector<NamedTable> all_command_tables() {
  return {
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
}

}  // namespace qmx
