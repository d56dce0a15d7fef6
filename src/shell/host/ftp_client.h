// The host prompt's FTP client: one TCP control connection to port 21, a
// login dialogue ("Username:", "Password:") and the "ftp>" commands. Each
// command travels as one FtpCommand and the server's FtpReply becomes the
// lines shown; files come from and go to the host's own file list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pdu/addr.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

enum class FtpAwaited : uint8_t { User, Pass, Put, Get, List, Delete, Rename, Quit };

namespace ftpstate {
struct Connecting {
  bool operator==(const Connecting&) const = default;
};
struct Greeting {
  bool operator==(const Greeting&) const = default;
};
struct AskUser {
  bool operator==(const AskUser&) const = default;
};
struct AskPassword {
  bool operator==(const AskPassword&) const = default;
};
struct Ready {
  bool operator==(const Ready&) const = default;
};
struct Awaiting {
  FtpAwaited command = FtpAwaited::List;
  std::string name;  // Put and Get only
  bool operator==(const Awaiting&) const = default;
};
}  // namespace ftpstate
using FtpClientState = std::variant<ftpstate::Connecting, ftpstate::Greeting, ftpstate::AskUser,
                                    ftpstate::AskPassword, ftpstate::Ready, ftpstate::Awaiting>;

struct FtpClient {
  FtpClientState state = ftpstate::Connecting{};
  uint64_t sent_at = 0;
  JobKey job;
  DeviceKey device;
  Ipv4Addr server;
  bool closed = false;

  bool is_busy() const;
  bool is_secret_input() const;
};

struct FtpStep {
  std::vector<std::string> lines;
  bool closed = false;
};

// Connects from the host to the server's port 21.
FtpClient ftp_client_open(World& world, DeviceKey device, Ipv4Addr server, std::vector<std::string>& out);
FtpStep host_ftp_client(FtpClient& client, World& world, std::string_view line);
FtpStep ftp_client_poll(FtpClient& client, World& world);
std::string ftp_client_prompt(const FtpClient& client);
std::vector<std::string> ftp_client_interrupt(FtpClient& client, World& world);
// The four lines after a completed transfer.
std::vector<std::string> ftp_transfer_summary(uint64_t size, uint64_t elapsed);

}  // namespace qmx
