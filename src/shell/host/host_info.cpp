// nslookup, dir and netstat of the host prompt.
#include <utility>

#include "base/text.h"
#include "shell/host/host_commands.h"
#include "sim/kernel/world.h"
#include "sim/services/dns/dns.h"
#include "sim/services/tcp/tcp.h"

namespace qmx {

namespace {

// Answers the host prompt's questions about a name's address, the host's files and its TCP
// connections. The file and connection listings are built at once from the world's state. A name
// lookup takes two steps instead: host_nslookup starts a DNS job and leaves the session resolving,
// and nslookup_answer words the outcome once it is known. Both show the server set on the host's
// IP stack, which nslookup_answer uses only when its caller names none; a device without an IP
// stack counts as having no server.
std::optional<Ipv4Addr> dns_server_of(const World& world, DeviceKey host) {
  const Device& d = world.device(host);
  return d.l3 ? d.l3->dns_server : std::nullopt;
}

// Closed leaves the switch to share the last return, and leaving out a default label lets the
// compiler warn when a new state is not handled.
std::string_view state_text(TcpState state) {
  switch (state) {
    case TcpState::SynSent:
      return "SYN_SENT";
    case TcpState::SynReceived:
      return "SYN_RECEIVED";
    case TcpState::Established:
      return "ESTABLISHED";
    case TcpState::Closed:
      break;
  }
  return "CLOSED";
}

std::string endpoint(Ipv4Addr addr, uint16_t port) { return addr.to_text() + ":" + std::to_string(port); }

}  // namespace

void host_nslookup(HostLines& out, HostSession& s, World& world, const HostWords& words) {
  if (words.empty()) {
    const std::optional<Ipv4Addr> server = dns_server_of(world, s.device);
    out = {"Server: " + (server ? server->to_text() : std::string("[unknown]")), ""};
    return;
  }
  if (const std::optional<JobKey> job = start_dns_lookup(world, s.device, words[0])) {
    // The name is kept in the operation because the answer is worded after this call has returned,
    // and the Nslookup tag records what the lookup was for. Nothing goes into `out` yet.
    s.op = hostop::Resolving{words[0], *job, after::Nslookup{}};
    return;
  }
  out = {"*** Default servers are not available", ""};
}

HostLines nslookup_answer(const World& world, DeviceKey host, const std::string& name,
                          std::optional<Ipv4Addr> server, std::optional<Ipv4Addr> address, bool answered) {
  if (!server) server = dns_server_of(world, host);
  const std::string server_text = server ? server->to_text() : std::string();
  HostLines out;
  if (!answered) {
    // The server never answered, so its name was never learned either: a
    // silence is not an answer about the name.
    out.push_back("Server: UnKnown");
    if (server) out.push_back("Address:  " + server_text);
    out.emplace_back();
    // One pair of lines stands for each try, so the text follows kDnsTries if the number of tries
    // changes.
    for (int tries = 0; tries < kDnsTries; ++tries) {
      out.push_back("DNS request timed out.");
      out.push_back("    timeout was 2 seconds.");
    }
    out.push_back("*** Request to UnKnown timed-out");
    out.emplace_back();
    return out;
  }
  out.push_back("Server: " + (server ? server_text : std::string("[unknown]")));
  if (server) out.push_back("Address:  " + server_text);
  out.emplace_back();
  if (address) {
    out.push_back("Non-authoritative answer:");
    out.push_back("Name:   " + name);
    out.push_back("Address:  " + address->to_text());
  } else {
    out.push_back("*** " + server_text + " can't find " + name + ": Non-existent domain");
  }
  out.emplace_back();
  return out;
}

void host_dir(HostLines& out, const World& world, DeviceKey host) {
  out = {"", "Directory of C:\\", ""};
  uint64_t total = 0;
  const std::vector<FileData>& files = world.device(host).services.files;
  for (const FileData& f : files) {
    // Sizes are right-aligned in 12 columns: 1500 gets eight leading spaces. The count in the
    // closing line uses the same width and so lines up below them.
    out.push_back(pad_left(std::to_string(f.size), 12) + "  " + f.name);
    total += f.size;
  }
  out.push_back(pad_left(std::to_string(files.size()), 12) + " File(s)  " + std::to_string(total) + " bytes");
  out.emplace_back();
}

void host_netstat(HostLines& out, const World& world, DeviceKey host) {
  out = {"", "Active Connections", ""};
  out.push_back("  " + pad_right("Proto", 7) + pad_right("Local Address", 23) + pad_right("Foreign Address", 23) +
                "State");
  for (const TcpConn& c : device_live_connections(world, host)) {
    // The widths 7, 23 and 23 repeat those of the heading; change both together or the columns
    // drift apart.
    out.push_back("  " + pad_right("TCP", 7) + pad_right(endpoint(c.local_ip, c.local_port), 23) +
                  pad_right(endpoint(c.remote_ip, c.remote_port), 23) + std::string(state_text(c.state)));
  }
  out.emplace_back();
}

}  // namespace qmx
