// The question dialog of the TFTP copy commands: which host, which file, what
// to call it at the other end. The dialog only gathers the answers; the
// transfer it ends in belongs to the TFTP client.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pdu/addr.h"
#include "pdu/file.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;
struct CommandContext;

// In the order of the copy rows; the order numbers the kinds.
enum class CopyKind : uint8_t {
  RunningToTftp,
  StartupToTftp,
  TftpToRunning,
  TftpToStartup,
  FlashToTftp,
  TftpToFlash
};
inline constexpr std::array<std::string_view, 6> kCopyKindNames{
    "RunningToTftp", "StartupToTftp", "TftpToRunning", "TftpToStartup", "FlashToTftp", "TftpToFlash"};
constexpr const auto& enum_names(CopyKind) { return kCopyKindNames; }

// Uploads send a file of the device to the server; downloads fetch one.
constexpr bool is_upload(CopyKind kind) {
  return kind == CopyKind::RunningToTftp || kind == CopyKind::StartupToTftp || kind == CopyKind::FlashToTftp;
}

enum class CopyStep : uint8_t { RemoteHost, SourceFile, DestinationFile };
inline constexpr std::array<std::string_view, 3> kCopyStepNames{"RemoteHost", "SourceFile",
                                                                "DestinationFile"};
constexpr const auto& enum_names(CopyStep) { return kCopyStepNames; }

struct CopyDialog {
  std::optional<std::string> source;
  std::optional<Ipv4Addr> host;
  CopyStep step = CopyStep::RemoteHost;
  CopyKind kind = CopyKind::RunningToTftp;
  bool operator==(const CopyDialog&) const = default;
};

// What the finished dialog asks the TFTP client to move.
struct CopyRequest {
  CopyKind kind = CopyKind::RunningToTftp;
  Ipv4Addr host;
  // The destination name for an upload, the source name for a download.
  std::string requested;
  // For an upload the name its "Writing" line shows, for a download the
  // destination name.
  std::string second;
  // What an upload sends; none for a download.
  std::optional<FileData> file;
  bool operator==(const CopyRequest&) const = default;
};

// The question of the dialog's current step, trailing blank included.
std::string copy_dialog_prompt(const World& world, DeviceKey dev, const CopyDialog& dialog);

// One answer: asks the next question, ends the dialog with a message, or
// prints the start line and hands the request to start_copy_transfer.
void answer_copy_dialog(CommandContext& ctx, CopyDialog dialog, std::string_view answer);

// Starts the transfer and makes it the session's running operation, which
// prints the outcome when it ends. Supplied by the TFTP client.
void start_copy_transfer(CommandContext& ctx, CopyRequest request);

}  // namespace qmx
