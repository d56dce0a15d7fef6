// The Command Prompt of end devices (PCs, laptops, servers, tablets and
// smartphones). No modes or grammar: the first word of a line picks the
// command exactly and each command reads its own words. Commands that take
// simulated time start a job and park one HostOp; every poll turns the job's
// new notices into lines, so the prompt never blocks. The same session holds
// the host's FTP client and a telnet or SSH login into another device, and
// hands typed lines to whichever of them is open.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pdu/addr.h"
#include "shell/host/ftp_client.h"
#include "shell/session.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct RemoteSession;

// What follows a successful name lookup.
namespace after {
struct Ping {
  uint32_t count = 4;
  uint16_t size = 32;
  bool operator==(const Ping&) const = default;
};
struct Traceroute {
  bool operator==(const Traceroute&) const = default;
};
struct Nslookup {
  bool operator==(const Nslookup&) const = default;
};
struct Telnet {
  bool operator==(const Telnet&) const = default;
};
struct Ssh {
  std::string user;
  bool operator==(const Ssh&) const = default;
};
struct Ftp {
  bool operator==(const Ftp&) const = default;
};
}  // namespace after
using AfterResolve = std::variant<after::Ping, after::Traceroute, after::Nslookup, after::Telnet, after::Ssh, after::Ftp>;

// The running long operation of the prompt; at most one.
namespace hostop {
struct Ping6 {
  std::vector<uint64_t> replies;  // round-trip times (µs), in arrival order
  JobKey job;
  Ipv6Addr target;
  uint32_t sent = 0;
  uint32_t lost = 0;
};
struct Ping {
  std::vector<uint64_t> replies;
  JobKey job;
  Ipv4Addr target;
  uint32_t sent = 0;
  uint32_t lost = 0;
};
struct Traceroute {
  std::string line;  // the hop line being built
  JobKey job;
  uint8_t hop = 0;
  // What the hop's first destination unreachable reported: the hop's line.
  std::optional<std::string> report;
};
struct Resolving {
  std::string name;
  JobKey job;
  AfterResolve then;
};
struct DhcpRenew {
  JobKey job;
};
struct Connect {
  JobKey job;
};
}  // namespace hostop
using HostOp = std::variant<hostop::Ping6, hostop::Ping, hostop::Traceroute, hostop::Resolving, hostop::DhcpRenew,
                            hostop::Connect>;

class HostSession final : public Session {
 public:
  explicit HostSession(DeviceKey device);
  ~HostSession() override;
  static std::unique_ptr<HostSession> create(DeviceKey device) { return std::make_unique<HostSession>(device); }

  std::vector<std::string> start(World& world) override;
  std::string prompt(const World& world) const override;
  std::vector<std::string> execute(World& world, std::string_view line) override;
  std::vector<std::string> poll(World& world) override;
  bool is_busy() const override;
  std::vector<std::string> interrupt(World& world) override;
  bool is_secret_input() const override;
  std::optional<Completion> complete(const World&, std::string_view, std::size_t) override { return std::nullopt; }
  bool is_at_prompt() const override { return false; }
  std::vector<std::string> help(const World&, std::string_view) override { return {}; }
  std::optional<DeviceKey> log_context() const override;
  void set_paging(bool on) override;
  bool has_more() const override;
  std::vector<std::string> more(World& world, uint8_t key) override;

  // The command Parts' view of the session.
  std::unique_ptr<RemoteSession> remote;
  std::optional<FtpClient> ftp;
  std::optional<HostOp> op;
  DeviceKey device;
  bool paging = false;

 private:
  std::vector<std::string> dispatch(World& world, std::string_view line);
  std::vector<std::string> poll_pending(World& world);
};

// The help lines of "help" and "?".
std::vector<std::string> host_help_lines();

}  // namespace qmx
