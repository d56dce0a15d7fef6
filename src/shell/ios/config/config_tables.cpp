// The configuration-mode tables, one static table per mode. Row order is
// part of the data: the first row that matches a whole line wins.
#include "shell/ios/command_tables.h"
#include "shell/ios/config/config_commands.h"
#include "shell/ios/interface/config_interface.h"
#include "shell/ios/routing/config_routes.h"
#include "shell/ios/security/security_commands.h"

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
    row("cdp run", cfg_cdp_run, Negatable::Yes),
    row("enable secret <line>", cfg_enable_secret, Negatable::Yes),
    row("enable secret", cfg_enable_secret, Negatable::Yes),
    row("enable password <line>", cfg_enable_password, Negatable::Yes),
    row("enable password", cfg_enable_password, Negatable::Yes),
    row("service password-encryption", cfg_service_password_encryption, Negatable::Yes),
    row("security passwords min-length <num:0-16>", cfg_security_min_length, Negatable::Yes),
    row("username <word> password <line>", cfg_username, Negatable::Yes),
    row("username <word> secret <line>", cfg_username, Negatable::Yes),
    row("username <word> privilege <num:0-15> password <line>", cfg_username, Negatable::Yes),
    row("username <word> privilege <num:0-15> secret <line>", cfg_username, Negatable::Yes),
    row("username <word>", cfg_username, Negatable::Yes),
    row("login block-for <num:1-65535> attempts <num:1-65535> within <num:1-65535>", cfg_login_block_for,
        Negatable::Yes),
    row("login block-for", cfg_login_block_for, Negatable::Yes),
    row("login quiet-mode access-class <word>", cfg_login_quiet_acl, Negatable::Yes),
    row("login on-failure log", cfg_login_on_failure, Negatable::Yes),
    row("login on-success log", cfg_login_on_success, Negatable::Yes),
    row("ip domain-name <word>", cfg_ip_domain_name, Negatable::Yes),
    row("ip domain name <word>", cfg_ip_domain_name, Negatable::Yes),
    row("crypto key generate rsa", cfg_crypto_key_generate, Negatable::Yes),
    row("crypto key generate rsa general-keys", cfg_crypto_key_generate, Negatable::Yes),
    row("crypto key generate rsa general-keys modulus <num:360-4096>", cfg_crypto_key_generate, Negatable::Yes),
    row("crypto key generate rsa modulus <num:360-4096>", cfg_crypto_key_generate, Negatable::Yes),
    row("crypto key zeroize rsa", cfg_crypto_key_zeroize, Negatable::Yes),
    row("ip ssh version <num:1-2>", cfg_ip_ssh_version, Negatable::Yes),
    row("ip ssh time-out <num:1-120>", cfg_ip_ssh_timeout, Negatable::Yes),
    row("ip ssh authentication-retries <num:0-5>", cfg_ip_ssh_retries, Negatable::Yes),
};

constexpr CommandSpec kInterfaceRows[] = {
    row("shutdown", if_shutdown, Negatable::Yes),
    row("ip address <ip> <mask>", if_ip_address, Negatable::Yes),
    row("ip address", if_ip_address, Negatable::Yes),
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
    row("password <line>", line_password, Negatable::Yes),
    row("login", line_login, Negatable::Yes),
    row("login local", line_login, Negatable::Yes),
    row("exec-timeout <num:0-35791> <num:0-2147483>", line_exec_timeout, Negatable::Yes),
    row("exec-timeout <num:0-35791>", line_exec_timeout, Negatable::Yes),
    row("logging synchronous", line_logging_synchronous, Negatable::Yes),
    row("transport input <line>", line_transport_input, Negatable::Yes),
    row("privilege level <num:0-15>", line_privilege_level, Negatable::Yes),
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
constinit const CommandTable DHCP_POOL_COMMANDS{kEndExitRows};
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
