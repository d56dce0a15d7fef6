// The TFTP copy commands' dialog: the handlers that open it, its questions
// with their defaults, and the answers up to the start of the transfer.
#include "shell/ios/exec/copy_dialog.h"

#include <algorithm>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/exec/exec_commands.h"
#include "shell/ios/grammar/tokenize.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

// Leads a TFTP copy command from its first question to the start of the transfer. Each exec
// handler opens a dialog for its copy kind, and every answer then comes in through
// answer_copy_dialog, which picks the handler for the current step. An accepted host or source
// answer stores the updated dialog in the session's login state as the next question, while a
// refused one prints an error and stores nothing. The destination is the last answer, and it turns
// the dialog into a CopyRequest.
constexpr std::string_view kFlashPrefix = "flash:";

// IOS accepts the file system prefix however often it is typed.
std::string_view strip_flash_prefix(std::string_view name) {
  while (name.starts_with(kFlashPrefix)) name.remove_prefix(kFlashPrefix.size());
  // "flash:flash:a.bin" comes back as "a.bin", and a bare "flash:" as an empty name.
  return name;
}

// Both the prompt and the empty answer use this, so the name shown in brackets is the one RETURN
// takes. A device named R1 offers "R1-confg" for an uploaded configuration.
std::string default_destination(const Device& d, const CopyDialog& dialog) {
  switch (dialog.kind) {
    case CopyKind::RunningToTftp:
    case CopyKind::StartupToTftp:
      return d.ios.hostname + "-confg";
    case CopyKind::TftpToRunning:
      return "running-config";
    case CopyKind::TftpToStartup:
      return "startup-config";
    case CopyKind::FlashToTftp:
    case CopyKind::TftpToFlash:
      break;
  }
  // Flash copies keep the source's name.
  return dialog.source.value_or("");
}

// The pointer leads into the device's own flash list, so use it before that list changes. Names
// must match exactly, case included.
const FileData* find_flash_file(const Device& d, std::string_view name) {
  const auto it =
      std::find_if(d.flash.begin(), d.flash.end(), [&](const FileData& f) { return f.name == name; });
  return it == d.flash.end() ? nullptr : &*it;
}

std::optional<Ipv4Addr> resolve_host(const Device& d, std::string_view answer) {
  if (answer.size() <= 15) {
    if (const auto addr = Ipv4Addr::parse(answer)) return addr;
  }
  const std::string wanted = to_lower_ascii(answer);
  for (const auto& [name, addr] : d.services.ip_hosts) {
    if (to_lower_ascii(name) == wanted) return addr;
  }
  return std::nullopt;
}

void answer_host(CommandContext& ctx, CopyDialog dialog, std::string_view answer) {
  const std::optional<Ipv4Addr> host = answer.empty() ? std::nullopt : resolve_host(ctx.device(), answer);
  if (!host) {
    ctx.print("%Error parsing filename (Bad IP address or host name)");
    return;
  }
  dialog.host = host;
  // An upload already has its source by now, either the configuration itself or the flash file
  // asked for first. A download must still name the file on the server.
  dialog.step = is_upload(dialog.kind) ? CopyStep::DestinationFile : CopyStep::SourceFile;
  ctx.session.login_state = login::Question{std::move(dialog)};
}

void answer_source(CommandContext& ctx, CopyDialog dialog, std::string_view answer) {
  if (answer.empty()) {
    ctx.print("%Error parsing filename (Invalid argument)");
    return;
  }
  const std::string name(strip_flash_prefix(answer));
  // Only a flash upload can be checked here, as a download's source lies on the server.
  if (dialog.kind == CopyKind::FlashToTftp && !find_flash_file(ctx.device(), name)) {
    ctx.print("%Error opening flash:" + name + " (No such file or directory)");
    return;
  }
  dialog.source = name;
  // A flash upload gets here before the host question, a download after it.
  dialog.step = dialog.host ? CopyStep::DestinationFile : CopyStep::RemoteHost;
  ctx.session.login_state = login::Question{std::move(dialog)};
}

void answer_destination(CommandContext& ctx, const CopyDialog& dialog, std::string_view answer) {
  // Only reached once the host question was answered; a dialog state that
  // lacks it cannot go anywhere.
  if (!dialog.host) return;
  const Device& d = ctx.device();
  std::string destination(strip_flash_prefix(answer));
  // "flash:" alone names no file, so it falls back to the default as RETURN does.
  if (destination.empty()) destination = default_destination(d, dialog);
  const std::string source = dialog.source.value_or("");

  CopyRequest request;
  request.kind = dialog.kind;
  request.host = *dialog.host;
  switch (dialog.kind) {
    case CopyKind::RunningToTftp:
      request.second = "running-config";
      // The configuration is rendered at this point, so the upload holds it as it stands at the
      // last answer.
      request.file =
          FileData::text_file(destination, join(render_running_config(ctx.world, ctx.key), "\n") + "\n");
      break;
    case CopyKind::StartupToTftp:
      if (!d.ios.startup_config) {
        ctx.print("%Error opening nvram:startup-config (No such file or directory)");
        return;
      }
      request.second = "startup-config";
      request.file = FileData::text_file(destination, *d.ios.startup_config + "\n");
      break;
    case CopyKind::FlashToTftp: {
      // The dialog carries only the name, so the file is looked up again in case it has gone since
      // the source question.
      const FileData* file = find_flash_file(d, source);
      if (!file) {
        ctx.print("%Error opening flash:" + source + " (No such file or directory)");
        return;
      }
      request.second = source;
      request.file = FileData{destination, file->size, file->text};
      break;
    }
    case CopyKind::TftpToRunning:
    case CopyKind::TftpToStartup:
    case CopyKind::TftpToFlash:
      break;
  }
  // In both directions `requested` is the name on the server and `second` the local one. Uploading
  // R1's running configuration with the default gives "R1-confg" and "running-config"; a download
  // takes them from source and destination.
  if (is_upload(dialog.kind)) {
    request.requested = destination;
    ctx.print("Writing " + request.second + "...");
  } else {
    request.requested = source;
    request.second = destination;
    ctx.print("Accessing tftp://" + request.host.to_text() + "/" + source + "...");
  }
  start_copy_transfer(ctx, std::move(request));
}

HandlerResult open_dialog(CommandContext& ctx, CopyKind kind) {
  CopyDialog dialog;
  dialog.kind = kind;
  // Only a flash upload starts with the source; the other kinds ask for the host first.
  dialog.step = kind == CopyKind::FlashToTftp ? CopyStep::SourceFile : CopyStep::RemoteHost;
  return ask_question(ctx, std::move(dialog));
}

}  // namespace

std::string copy_dialog_prompt(const World& world, DeviceKey dev, const CopyDialog& dialog) {
  switch (dialog.step) {
    case CopyStep::RemoteHost:
      return "Address or name of remote host []? ";
    case CopyStep::SourceFile:
      return "Source filename []? ";
    case CopyStep::DestinationFile:
      break;
  }
  return "Destination filename [" + default_destination(world.device(dev), dialog) + "]? ";
}

void answer_copy_dialog(CommandContext& ctx, CopyDialog dialog, std::string_view answer) {
  // An answer of blanks counts as empty: it takes the default destination, but is refused as a
  // host or source.
  answer = trim_unicode(answer);
  switch (dialog.step) {
    case CopyStep::RemoteHost:
      return answer_host(ctx, std::move(dialog), answer);
    case CopyStep::SourceFile:
      return answer_source(ctx, std::move(dialog), answer);
    case CopyStep::DestinationFile:
      return answer_destination(ctx, dialog, answer);
  }
}

HandlerResult exec_copy_running_tftp(CommandContext& ctx) {
  return open_dialog(ctx, CopyKind::RunningToTftp);
}
HandlerResult exec_copy_startup_tftp(CommandContext& ctx) {
  return open_dialog(ctx, CopyKind::StartupToTftp);
}
HandlerResult exec_copy_tftp_running(CommandContext& ctx) {
  return open_dialog(ctx, CopyKind::TftpToRunning);
}
HandlerResult exec_copy_tftp_startup(CommandContext& ctx) {
  return open_dialog(ctx, CopyKind::TftpToStartup);
}
// This asks for source, host and destination in turn, the flash download below for host, source
// and destination.
HandlerResult exec_copy_flash_tftp(CommandContext& ctx) { return open_dialog(ctx, CopyKind::FlashToTftp); }
HandlerResult exec_copy_tftp_flash(CommandContext& ctx) { return open_dialog(ctx, CopyKind::TftpToFlash); }

}  // namespace qmx
