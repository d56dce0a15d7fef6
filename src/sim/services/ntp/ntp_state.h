// What a router's or switch's NTP client knows: whether its clock was set
// from a server, and one entry per configured server it has asked. All of
// it is runtime state, empty on a new, reset or freshly read device.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "pdu/addr.h"

namespace qmx {

struct NtpPeer {
  std::optional<uint64_t> sent;     // simulated µs of the last request
  std::optional<uint64_t> replied;  // simulated µs of the last reply
  Ipv4Addr reference;
  uint8_t stratum = 16;
  // A request is out and has not been answered yet.
  bool awaiting = false;
  // One bit per request, newest lowest: set when it was answered.
  uint8_t reach = 0;
  friend bool operator==(const NtpPeer&, const NtpPeer&) = default;
};

struct NtpClientState {
  bool synced = false;
  Ipv4Addr sync_server;
  uint8_t sync_stratum = 16;
  uint64_t synced_at = 0;
  // In the order the servers were first asked.
  std::vector<std::pair<Ipv4Addr, NtpPeer>> peers;

  const NtpPeer* peer(Ipv4Addr server) const {
    for (const auto& [addr, p] : peers)
      if (addr == server) return &p;
    return nullptr;
  }
  NtpPeer* peer(Ipv4Addr server) {
    for (auto& [addr, p] : peers)
      if (addr == server) return &p;
    return nullptr;
  }
  friend bool operator==(const NtpClientState&, const NtpClientState&) = default;
};

}  // namespace qmx
