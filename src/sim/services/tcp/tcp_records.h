// The TCP connections of an IP stack and its ephemeral-port counter.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "pdu/file.h"
#include "record/schema.h"
#include "sim/kernel/keys.h"

namespace qmx {

enum class TcpState { SynSent, SynReceived, Established, Closed };
inline constexpr std::array<std::string_view, 4> kTcpStateNames{"SynSent", "SynReceived", "Established",
                                                                "Closed"};

// The mails a POP3 reply handed over on a connection, and when.
struct Pop3Handover {
  std::string mailbox;
  std::vector<Mail> mails;
  uint64_t at = 0;
  friend bool operator==(const Pop3Handover&, const Pop3Handover&) = default;
};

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
  // runtime, not saved: what a POP3 reply on this connection handed over.
  // The mails stay on the server until the client's FIN acknowledges the
  // reply, so a reply lost on the way loses no mail.
  std::optional<Pop3Handover> pop3_handed;
  friend bool operator==(const TcpConn&, const TcpConn&) = default;
};

struct TcpTable {
  std::vector<TcpConn> conns;
  // The local port last handed out; a new stack's first connection gets 1025.
  uint16_t next_port = 0;
  friend bool operator==(const TcpTable&, const TcpTable&) = default;
};

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<TcpState> {
  static constexpr std::string_view name = "TcpState";
  static constexpr const auto& names = kTcpStateNames;
};

// The FTP login fields may be left off the end of the array form; the owning
// job is never saved.
template <>
struct Schema<TcpConn> {
  using T = TcpConn;
  static constexpr std::string_view name = "TcpConn";
  static constexpr auto fields = std::make_tuple(
      field("local_ip", &T::local_ip, Required), field("local_port", &T::local_port, Required),
      field("remote_ip", &T::remote_ip, Required), field("remote_port", &T::remote_port, Required),
      field("state", &T::state, Required), field("snd", &T::snd, Required), field("rcv", &T::rcv, Required),
      field("ftp_user", &T::ftp_user, Defaulted), field("ftp_logged_in", &T::ftp_logged_in, Defaulted));
};

template <>
struct Schema<TcpTable> {
  static constexpr std::string_view name = "TcpTable";
  static constexpr auto fields = std::make_tuple(field("conns", &TcpTable::conns, Required),
                                                 field("next_port", &TcpTable::next_port, Required));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::TcpTable);
QMX_RECORD_EXTERN(qmx::TcpConn);
