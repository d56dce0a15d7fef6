/*
 * Runs a TFTP copy as a job in the simulated world and later turns its outcome into console lines.
 * start_copy_transfer leaves the job key and the copy's details in the session's pending slot.
 * finish_tftp_copy takes the notices for that job, prints a failure or passes the file to the
 * upload or download helper, and tells its caller whether to keep waiting. A successful download
 * also changes the device: its running configuration, startup configuration or flash.
 */
#include "shell/ios/services/tftp_copy.h"

#include <algorithm>
#include <utility>

#include "shell/ios/command_context.h"
#include "shell/ios/exec/copy_dialog.h"
#include "shell/ios/pending_services.h"
#include "shell/ios/replay.h"
#include "sim/kernel/world.h"
#include "sim/services/applications/tftp.h"

namespace qmx {

namespace {

constexpr uint64_t kBytesPerMark = 1'000'000;
constexpr uint64_t kMostMarks = 40;

// Gives one mark per full megabyte, at least 1 and at most 40: 999,999 bytes give 1, 2,500,000
// give 2 and 75,000,000 give 40.
std::string marks(uint64_t size) {
  const uint64_t n = size < kBytesPerMark ? 1 : std::min(size / kBytesPerMark, kMostMarks);
  return std::string(static_cast<std::size_t>(n), '!');
}

void stored_upload(CommandContext& ctx, const FileData& file) {
  // Appended to the "Writing" line.
  std::string line(1, '\x01');
  line += marks(file.size);
  ctx.print(std::move(line));
  print_copy_success(ctx.lines, file.size);
}

void stored_download(CommandContext& ctx, const pending::Copy& copy, const FileData& file) {
  ctx.print("Loading " + copy.requested + " from " + copy.host.to_text() + ": " + marks(file.size));
  switch (copy.kind) {
    case CopyKind::TftpToRunning:
    case CopyKind::TftpToStartup:
      // Checked before anything is stored, so a file without text leaves both configurations as
      // they were.
      if (!file.text) {
        ctx.print("%Error: the file is not a configuration file");
        return;
      }
      print_copy_success(ctx.lines, file.size);
      if (copy.kind == CopyKind::TftpToRunning) {
        apply_config_text(ctx.world, ctx.key, *file.text);
      } else {
        ctx.device_mut().ios.startup_config = *file.text;
      }
      return;
    case CopyKind::TftpToFlash: {
      const std::optional<uint64_t> capacity = flash_capacity(ctx.world, ctx.key);
      std::vector<FileData>& flash = ctx.device_mut().flash;
      unsigned __int128 needed = flash_bytes_used(ctx.world, ctx.key) + file.size;
      // A file of the same name will be replaced, so its size is taken off: with 90 bytes used, 30
      // of them by the old file, a 35-byte file needs 95.
      for (const FileData& f : flash)
        if (f.name == copy.second) {
          needed -= f.size;
          break;
        }
      // Without a capacity there is no limit. Refusing ahead of the erase keeps the old file when
      // the new one does not fit.
      if (capacity && needed > *capacity) {
        ctx.print("%Error copying tftp: (Not enough space on device)");
        return;
      }
      std::erase_if(flash, [&](const FileData& f) { return f.name == copy.second; });
      flash.push_back(FileData{copy.second, file.size, file.text});
      print_copy_success(ctx.lines, file.size);
      return;
    }
    case CopyKind::RunningToTftp:
    case CopyKind::StartupToTftp:
    case CopyKind::FlashToTftp:
      return;
  }
}

}  // namespace

std::string u128_text(unsigned __int128 value) {
  std::string digits;
  // Digits come out lowest first and are reversed afterwards; the do-while makes zero print as
  // "0".
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

void print_copy_success(std::vector<std::string>& lines, uint64_t bytes) {
  const std::string n = std::to_string(bytes);
  const unsigned __int128 rate = static_cast<unsigned __int128>(bytes) * 1000 / 51;
  lines.push_back("[OK - " + n + " bytes]");
  lines.emplace_back();
  lines.push_back(n + " bytes copied in 0.051 secs (" + u128_text(rate) + " bytes/sec)");
}

void start_copy_transfer(CommandContext& ctx, CopyRequest request) {
  // The transfer must start first: it reads request.requested, which the next statement moves
  // away.
  const JobKey job =
      start_tftp_transfer(ctx.world, ctx.key, request.host, request.requested, std::move(request.file));
  ctx.session.pending =
      pending::Copy{job, std::move(request.requested), std::move(request.second), request.host, request.kind};
}

// Returns the copy while its job is still running, so that it can be passed in again, and nullopt
// once the job has finished or if there was none.
std::optional<pending::Copy> finish_tftp_copy(CommandContext& ctx, pending::Copy copy) {
  if (!copy.job) return std::nullopt;
  const JobNotices notices = ctx.world.take_job_notices(*copy.job);
  for (const JobNotice& n : notices.notices) {
    const auto* result = std::get_if<notice::TftpResult>(&n);
    if (!result) continue;
    if (!result->file) {
      ctx.print(std::string("%Error ") + (is_upload(copy.kind) ? "writing" : "opening") + " tftp://" +
                copy.host.to_text() + "/" + copy.requested + " (" + result->error + ")");
    } else if (is_upload(copy.kind)) {
      stored_upload(ctx, *result->file);
    } else {
      stored_download(ctx, copy, *result->file);
    }
  }
  if (notices.finished) return std::nullopt;
  return copy;
}

}  // namespace qmx
