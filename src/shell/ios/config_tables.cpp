// The configuration-mode tables. Their rows arrive with the configuration
// command families; the console brings the few it cannot do without.
#include "shell/ios/command_tables.h"
#include "shell/ios/config_commands.h"

namespace qmx {
namespace {

// Builds the tables of command rows that the dispatcher picks from by mode, and a list that pairs
// tables with their names. A row states its pattern, its handler and whether "no" may precede it,
// and it covers every platform unless told otherwise. A sub-mode line that its own table does not
// take can still be matched against the global table when the dispatcher's fallback is on.
constexpr CommandSpec row(std::string_view pattern, CommandHandler handler, Negatable negatable,
                          PlatformClass platform = PlatformClass::All) {
  return CommandSpec{pattern, handler, platform, negatable};
}

// With the fallback on, "hostname R1" typed in interface mode matches here, and the dispatcher
// switches to global configuration before it calls the handler.
constexpr CommandSpec kGlobalRows[] = {
    row("hostname <word>", cfg_hostname, Negatable::Yes),
    row("interface <if>", cfg_interface, Negatable::Yes),
    row("line console <num:0-0>", cfg_line_console, Negatable::No),
};

// "no shutdown" reaches this same handler: the dispatcher strips the "no" and passes it on as a
// flag.
constexpr CommandSpec kInterfaceRows[] = {
    row("shutdown", if_shutdown, Negatable::Yes),
};

constexpr CommandSpec kLineRows[] = {
    row("history size <num:0-256>", line_history_size, Negatable::Yes),
};

}  // namespace

// constinit rejects a table that would need run-time initialisation, so static initialisers
// elsewhere can read these.
constinit const CommandTable GLOBAL_CONFIG_COMMANDS{kGlobalRows};
constinit const CommandTable INTERFACE_COMMANDS{kInterfaceRows};
constinit const CommandTable LINE_COMMANDS{kLineRows};
constinit const CommandTable ROUTER_OSPF_COMMANDS{};
constinit const CommandTable IPV6_ROUTER_OSPF_COMMANDS{};
constinit const CommandTable ROUTER_RIP_COMMANDS{};
constinit const CommandTable ROUTER_EIGRP_COMMANDS{};
constinit const CommandTable VLAN_COMMANDS{};
constinit const CommandTable DHCP_POOL_COMMANDS{};
constinit const CommandTable IPV6_DHCP_POOL_COMMANDS{};
constinit const CommandTable NAMED_ACL_COMMANDS{};
constinit const CommandTable AAA_SERVER_COMMANDS{};

// The firewall's own command line is still to come; until then it offers no
// rows.
std::vector<CommandTable> select_fw_tables(const CliMode&) { return {}; }

// Names and tables are paired by hand, so a new table must be added here too.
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
