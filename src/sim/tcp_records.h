// The TCP connections of an IP stack and its ephemeral-port counter.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdu/addr.h"
#include "sim/keys.h"

namespace qmx {

enum class TcpState { SynSent, SynReceived, Established, Closed };
inline constexpr std::array<std::string_view, 4> kTcpStateNames{"SynSent", "SynReceived", "Established",
                                                                "Closed"};

struct TcpConn {
  Ipv4Addr local_ip;
  uint16_t local_port = 0;
  Ipv4Addr remote_ip;
  uint16_t remote_port = 0;
  TcpState state = TcpState::SynSent;
  uint32_t snd = 0;  // sequence number of the next segment sent
  uint32_t rcv = 0;
  std::optional<std::string> ftp_user;  // the last USER of an FTP control connection
  bool ftp_logged_in = false;
  // runtime, not saved: the job that opened the connection. Jobs are not
  // saved, so a loaded connection belongs to none.
  std::optional<JobKey> job;
  friend bool operator==(const TcpConn&, const TcpConn&) = default;
};

struct TcpTable {
  std::vector<TcpConn> conns;
  // The local port last handed out; a new stack's first connection gets 1025.
  uint16_t next_port = 0;
  friend bool operator==(const TcpTable&, const TcpTable&) = default;
};

}  // namespace qmx
