// The application exchanges that run over UDP as jobs: a DHCP request that
// waits for the device's client, and a DNS lookup. Their notices are the
// DHCP request's text lines and the lookup's answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "pdu/addr.h"
#include "pdu/file.h"
#include "pdu/udp_messages.h"

namespace qmx {

// Waits for the device's DHCP client, polled every half second.
struct DhcpJob {
  uint8_t polls = 0;
  // No owner keeps the key (the IP Configuration page, pasting): the job
  // leaves the table as soon as it finishes instead of waiting to be
  // collected for ever.
  bool detached = false;
  // It waits for the renewal of a lease the client holds, which keeps the
  // address when no server answers.
  bool renewal = false;
  friend bool operator==(const DhcpJob&, const DhcpJob&) = default;
};

// A DHCP server's two echoes to the address it means to offer a client, and
// the Discover it answers when nobody has answered them by the end of the
// wait. Matched to an echo reply by its identifier and the address.
struct DhcpProbeJob {
  DhcpMessage request;
  std::size_t iface = 0;  // the receiving interface
  Ipv4Addr server;        // its address
  std::string pool;
  Ipv4Addr address;
  uint16_t id = 0;
  // The second echo is out: the next step ends the wait.
  bool second = false;
  friend bool operator==(const DhcpProbeJob&, const DhcpProbeJob&) = default;
};

// One name looked up at one server.
struct DnsJob {
  std::string name;
  Ipv4Addr server;
  uint16_t id = 0;
  uint8_t tries = 0;
  friend bool operator==(const DnsJob&, const DnsJob&) = default;
};

// One TFTP read (no file to write) or write, asked of `server` from the
// local UDP port `port`.
struct TftpJob {
  std::string name;
  std::optional<FileData> file;
  Ipv4Addr server;
  uint16_t port = 0;
  uint8_t tries = 0;
  friend bool operator==(const TftpJob&, const TftpJob&) = default;
};

// One RADIUS Access-Request waiting for its server: sent once more after
// 2 s, given up 2 s after that. The answer must come from `server` and name
// `user`; the 8-bit id alone is too easily matched by another login's answer.
struct RadiusJob {
  std::string user;
  std::string password;
  std::string secret;
  Ipv4Addr server;
  uint8_t id = 0;
  uint8_t tries = 0;
  friend bool operator==(const RadiusJob&, const RadiusJob&) = default;
};

namespace notice {
// One line for the owner to print as it stands.
struct Line {
  std::string text;
  friend bool operator==(const Line&, const Line&) = default;
};
// The end of a lookup: no address for "no such name" and for a server that
// never answered, which `answered` tells apart. `server` is where the answer
// came from, else the server asked.
struct DnsAnswer {
  std::string name;
  Ipv4Addr server;
  std::optional<Ipv4Addr> address;
  bool answered = true;
  friend bool operator==(const DnsAnswer&, const DnsAnswer&) = default;
};
// The end of a TFTP transfer: the file read or written, or why it failed.
struct TftpResult {
  std::optional<FileData> file;
  std::string error;
  friend bool operator==(const TftpResult&, const TftpResult&) = default;
};
}  // namespace notice

}  // namespace qmx
