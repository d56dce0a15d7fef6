// The commands of the host prompt and the steps of their long operations,
// shared between the files of the host shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdu/addr.h"
#include "shell/host/host_session.h"

namespace qmx {

struct World;

using HostLines = std::vector<std::string>;
using HostWords = std::vector<std::string>;

// The text every failed lookup prints, and its empty line.
HostLines could_not_find(std::string_view name);

// An IPv4 literal at once, or none: a lookup was started (the session now
// resolves) or `out` holds the could-not-find lines.
std::optional<Ipv4Addr> resolve_host_target(HostSession& s, World& world, std::string_view text, AfterResolve then,
                                            HostLines& out);
HostLines poll_host_resolution(HostSession& s, World& world, hostop::Resolving op);

// ping
void host_ping(HostLines& out, HostSession& s, World& world, const HostWords& words);
HostLines start_host_ping(HostSession& s, World& world, Ipv4Addr target, uint32_t count, uint16_t size,
                          std::optional<std::string> name);
HostLines poll_ping(HostSession& s, World& world, hostop::Ping op);
HostLines poll_ping6(HostSession& s, World& world, hostop::Ping6 op);
HostLines host_ping_stats(const std::string& target, uint32_t sent, const std::vector<uint64_t>& replies,
                          uint32_t lost);

// tracert
void host_tracert(HostLines& out, HostSession& s, World& world, const HostWords& words);
HostLines start_host_traceroute(HostSession& s, World& world, Ipv4Addr target, std::optional<std::string> name);
HostLines poll_traceroute(HostSession& s, World& world, hostop::Traceroute op);

// ipconfig, arp
void host_ipconfig(HostLines& out, HostSession& s, World& world, const HostWords& words);
HostLines host_ipconfig_text(const World& world, DeviceKey host, bool all);
HostLines poll_dhcp_renew(HostSession& s, World& world, hostop::DhcpRenew op);
void host_arp(HostLines& out, World& world, DeviceKey host, const HostWords& words);

// nslookup, dir, netstat
void host_nslookup(HostLines& out, HostSession& s, World& world, const HostWords& words);
// `answered` is clear when no try of the lookup had an answer in time.
HostLines nslookup_answer(const World& world, DeviceKey host, const std::string& name,
                          std::optional<Ipv4Addr> server, std::optional<Ipv4Addr> address, bool answered);
void host_dir(HostLines& out, const World& world, DeviceKey host);
void host_netstat(HostLines& out, const World& world, DeviceKey host);

// telnet, ssh
void host_telnet(HostLines& out, HostSession& s, World& world, const HostWords& words);
void host_ssh(HostLines& out, HostSession& s, World& world, const HostWords& words);
HostLines host_connect_start(HostSession& s, World& world, Ipv4Addr address, std::optional<std::string> user);
HostLines host_connect_poll(HostSession& s, World& world, JobKey job);

// ftp
void host_ftp(HostLines& out, HostSession& s, World& world, const HostWords& words);

}  // namespace qmx
