// A TCP segment and the application data it carries: HTTP, terminal lines,
// TACACS+, FTP, SMTP, POP3 and IoT messages.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "pdu/file.h"

namespace qmx {

struct TcpFlags {
  bool syn = false;
  bool ack = false;
  bool fin = false;
  bool rst = false;
  bool psh = false;

  // The names of the set flags in the order SYN, ACK, FIN, RST, PSH, joined
  // by "+": SYN+ACK; empty when no flag is set.
  std::string to_text() const;

  bool operator==(const TcpFlags&) const = default;
};

// ---- TACACS+ ---------------------------------------------------------------

enum class TacacsStatus : uint8_t { Pass, Fail, Error };
inline constexpr std::array<std::string_view, 3> kTacacsStatusNames{"Pass", "Fail", "Error"};
constexpr const auto& enum_names(TacacsStatus) { return kTacacsStatusNames; }

struct TacacsStart {
  std::string user{};
  std::string password{};
  std::string key{};
  bool operator==(const TacacsStart&) const = default;
};
struct TacacsReply {
  TacacsStatus status = TacacsStatus::Pass;
  bool operator==(const TacacsReply&) const = default;
};

using TacacsMessage = std::variant<TacacsStart, TacacsReply>;
inline constexpr std::array<std::string_view, 2> kTacacsMessageNames{"Start", "Reply"};
constexpr const auto& variant_names(const TacacsMessage&) { return kTacacsMessageNames; }

// ---- FTP -------------------------------------------------------------------

struct FtpUser {
  std::string name{};
  bool operator==(const FtpUser&) const = default;
};
struct FtpPass {
  std::string password{};
  bool operator==(const FtpPass&) const = default;
};
struct FtpPut {
  FileData file{};
  bool operator==(const FtpPut&) const = default;
};
struct FtpGet {
  std::string name{};
  bool operator==(const FtpGet&) const = default;
};
struct FtpList {
  bool operator==(const FtpList&) const = default;
};
struct FtpDelete {
  std::string name{};
  bool operator==(const FtpDelete&) const = default;
};
struct FtpRename {
  std::string from{};
  std::string to{};
  bool operator==(const FtpRename&) const = default;
};
struct FtpQuit {
  bool operator==(const FtpQuit&) const = default;
};

using FtpCommand = std::variant<FtpUser, FtpPass, FtpPut, FtpGet, FtpList, FtpDelete, FtpRename, FtpQuit>;
inline constexpr std::array<std::string_view, 8> kFtpCommandNames{"User", "Pass",   "Put",    "Get",
                                                                  "List", "Delete", "Rename", "Quit"};
constexpr const auto& variant_names(const FtpCommand&) { return kFtpCommandNames; }

// One entry of a directory listing: file name and size in bytes.
using FtpListingEntry = std::pair<std::string, uint64_t>;

struct FtpReply {
  uint16_t code = 0;
  std::string text{};
  std::optional<FileData> file{};          // the file sent in answer to a Get
  std::vector<FtpListingEntry> listing{};  // the answer to a List, in the server's order

  bool operator==(const FtpReply&) const = default;
};

// ---- IoT -------------------------------------------------------------------

// Property/value pairs of a thing, in order.
using IotState = std::vector<std::pair<std::string, std::string>>;

struct IotRegister {
  std::string name{};
  std::string thing{};
  uint32_t serial = 0;
  std::string user{};
  std::string password{};
  IotState state{};
  bool operator==(const IotRegister&) const = default;
};
struct IotRegistered {
  bool ok = false;
  std::string text{};
  bool operator==(const IotRegistered&) const = default;
};
struct IotUpdate {
  IotState state{};
  bool operator==(const IotUpdate&) const = default;
};
struct IotAck {
  bool operator==(const IotAck&) const = default;
};
struct IotCommand {
  std::string property{};
  std::string value{};
  bool operator==(const IotCommand&) const = default;
};

using IotMessage = std::variant<IotRegister, IotRegistered, IotUpdate, IotAck, IotCommand>;
inline constexpr std::array<std::string_view, 5> kIotMessageNames{"Register", "Registered", "Update", "Ack",
                                                                  "Command"};
constexpr const auto& variant_names(const IotMessage&) { return kIotMessageNames; }

// ---- The payload -----------------------------------------------------------

// A segment without application data (handshake, bare acknowledgement, FIN, RST).
struct TcpNone {
  bool operator==(const TcpNone&) const = default;
};
struct HttpRequest {
  std::string host{};
  std::string path{};
  std::optional<std::string> form{};  // present for a POST
  std::optional<std::string> cookie{};
  bool operator==(const HttpRequest&) const = default;
};
struct HttpResponse {
  uint16_t status = 0;
  std::string body{};
  std::optional<std::string> set_cookie{};
  bool operator==(const HttpResponse&) const = default;
};
// One line typed on a remote terminal (telnet, or SSH when encrypted).
struct TermInput {
  std::string line{};
  bool encrypted = false;
  bool operator==(const TermInput&) const = default;
};
struct TermEcho {
  bool encrypted = false;
  bool operator==(const TermEcho&) const = default;
};
struct SmtpSend {
  Mail mail{};
  bool operator==(const SmtpSend&) const = default;
};
struct SmtpReply {
  uint16_t code = 0;
  std::string text{};
  bool operator==(const SmtpReply&) const = default;
};
struct Pop3Request {
  std::string user{};
  std::string password{};
  bool operator==(const Pop3Request&) const = default;
};
struct Pop3Reply {
  bool ok = false;
  std::string text{};
  std::vector<Mail> mails{};
  bool operator==(const Pop3Reply&) const = default;
};

using TcpPayload =
    std::variant<TcpNone, HttpRequest, HttpResponse, TermInput, TermEcho, TacacsMessage, FtpCommand, FtpReply,
                 SmtpSend, SmtpReply, Pop3Request, Pop3Reply, IotMessage>;
inline constexpr std::array<std::string_view, 13> kTcpPayloadNames{
    "None",     "HttpRequest", "HttpResponse", "TermInput",   "TermEcho",  "Tacacs", "FtpCommand",
    "FtpReply", "SmtpSend",    "SmtpReply",    "Pop3Request", "Pop3Reply", "Iot"};
constexpr const auto& variant_names(const TcpPayload&) { return kTcpPayloadNames; }

// The nominal number of application bytes a segment carries; the simulated
// TCP advances its sequence numbers by it. The few sizes that grow with a
// text without a cap stop at 65535 instead of wrapping.
uint16_t tcp_payload_byte_size(const TcpPayload& payload);

struct TcpSegment {
  uint16_t src_port = 0;
  uint16_t dst_port = 0;
  uint32_t seq = 0;
  uint32_t ack = 0;
  TcpFlags flags{};
  TcpPayload payload{};

  bool operator==(const TcpSegment&) const = default;
};

}  // namespace qmx

// The saved form of these records.
#include "pdu/tcp_record.h"
