// What each answer to an EXEC question does: saving, erasing, reloading,
// deleting the VLAN database, entering configuration, resetting OSPF.
#include <string>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/exec/device_reload.h"
#include "shell/ios/exec/exec_commands.h"
#include "shell/ios/ios_session.h"
#include "shell/ios/replay.h"
#include "sim/hooks.h"
#include "sim/devices/config_queries.h"
#include "sim/kernel/world.h"
#include "sim/routing/ospf/ospf.h"

namespace qmx {
namespace {

bool is_yes(std::string_view answer) {
  const std::string lowered = to_lower_ascii(answer);
  return lowered == "y" || lowered == "yes";
}

bool is_no(std::string_view answer) {
  const std::string lowered = to_lower_ascii(answer);
  return lowered == "n" || lowered == "no";
}

void ask(CommandContext& ctx, FixedQuestion next) { ctx.session.login_state = login::Question{next}; }

void answer_copy_running(CommandContext& ctx, std::string_view answer) {
  if (answer.empty() || answer == "startup-config") {
    exec_write(ctx);
    return;
  }
  // Any other name is taken for a remote file that cannot be reached.
  ctx.print("%Error opening tftp: (Timed out)");
}

void answer_copy_startup(CommandContext& ctx) {
  // A copy: the replay changes the device that holds the text.
  const std::optional<std::string> startup = ctx.device().ios.startup_config;
  if (!startup) {
    ctx.print("%Error opening nvram:startup-config (No such file or directory)");
    return;
  }
  apply_config_text(ctx.world, ctx.key, *startup);
  ctx.print(std::to_string(startup->size()) + " bytes copied in 0.416 secs");
}

void answer_save_before_reload(CommandContext& ctx, std::string_view answer) {
  if (is_yes(answer)) {
    exec_write(ctx);
    ask(ctx, FixedQuestion::ConfirmReload);
  } else if (is_no(answer)) {
    ask(ctx, FixedQuestion::ConfirmReload);
  } else {
    ctx.print("% Please answer 'yes' or 'no'.");
    ask(ctx, FixedQuestion::SaveBeforeReload);
  }
}

// Who asked, as the log names a line: the user, the console or the vty line,
// and the address a vty's client came from.
std::string reload_message(const IosSession& session) {
  return "%SYS-5-RELOAD: Reload requested by " + session.line_origin(IosSession::ClientAddress::Always) +
         ". Reload Reason: Reload Command.";
}

// The message goes out before the device goes down, so the logging hosts
// hear of the reload; the buffer that holds it starts over with the device,
// and every console prints it before the boot text. Every line into the
// device starts over too: this one, its other consoles, and its vty logins,
// which are closed (the client reports the close).
void reload(CommandContext& ctx) {
  std::string message = reload_message(ctx.session);
  log_device_message(ctx.world, ctx.key, message, false);
  send_queued_syslog(ctx.world);
  reload_device_config(ctx.world, ctx.key);
  if (ctx.world.devices.contains(ctx.key))
    ctx.world.device(ctx.key).logged_state.reload_message = std::move(message);
  for (std::string& line : ctx.session.start_over(ctx.world)) ctx.print(std::move(line));
}

void erase_startup(CommandContext& ctx) {
  ctx.device_mut().ios.startup_config.reset();
  ctx.print("[OK]");
  ctx.print("Erase of nvram: complete");
  ctx.print("%SYS-7-NV_BLOCK_INIT: Initialized the geometry of nvram");
}

// The VLAN database file holds the VLANs a learner can create and the VTP
// settings; VLAN 1 and the reserved VLANs from 1002 up are built in.
bool is_stored_vlan(uint16_t id) { return id != 1 && id < 1002; }

void delete_vlan_database(CommandContext& ctx) {
  auto& l2 = ctx.device_mut().l2;
  if (!l2 || !vlan_database_is_custom(*l2)) {
    ctx.print("%Error deleting flash:/vlan.dat (No such file or directory)");
    return;
  }
  std::erase_if(l2->vlans, [](const auto& entry) { return is_stored_vlan(entry.first); });
  l2->vtp = VtpState{};
}

void answer_configure(CommandContext& ctx, std::string_view answer) {
  const std::string lowered = to_lower_ascii(answer);
  if (std::string_view("terminal").starts_with(lowered)) {
    exec_configure_terminal(ctx);
    return;
  }
  ctx.print("?Must be \"terminal\", \"memory\" or \"network\"");
}

// The process starts over: its neighbours, elections, database and the
// routes they gave are gone, while its settings stay. A router ID chosen
// before is chosen afresh, which is how a changed router-id takes effect.
void answer_reset_ospf(CommandContext& ctx, std::string_view answer) {
  if (!is_yes(answer)) return;
  auto& ip = ctx.device_mut().l3;
  if (!ip || !ip->ospf) return;
  ospf_reset_runtime(*ip->ospf);
  std::erase_if(ip->dynamic_routes,
                [](const Route& r) { return std::holds_alternative<route_source::Ospf>(r.source); });
}

void answer_fixed(CommandContext& ctx, FixedQuestion question, std::string_view answer) {
  switch (question) {
    case FixedQuestion::CopyRunningToStartup:
      return answer_copy_running(ctx, answer);
    case FixedQuestion::CopyStartupToRunning:
      return answer_copy_startup(ctx);
    case FixedQuestion::SaveBeforeReload:
      return answer_save_before_reload(ctx, answer);
    case FixedQuestion::ConfirmReload:
      if (is_confirm_answer(answer)) reload(ctx);
      return;
    case FixedQuestion::ConfirmErase:
      if (is_confirm_answer(answer)) erase_startup(ctx);
      return;
    case FixedQuestion::DeleteVlanFilename:
      if (answer.empty() || answer == "vlan.dat") ask(ctx, FixedQuestion::ConfirmDeleteVlan);
      return;
    case FixedQuestion::ConfirmDeleteVlan:
      if (is_confirm_answer(answer)) delete_vlan_database(ctx);
      return;
    case FixedQuestion::ConfigureSource:
      return answer_configure(ctx, answer);
    case FixedQuestion::RsaModulus:
      return enable_ssh_after_keygen(ctx, answer);
    case FixedQuestion::ResetOspf:
      return answer_reset_ospf(ctx, answer);
  }
}

}  // namespace

void answer_dialog(CommandContext& ctx, const ExecQuestion& question, std::string_view answer) {
  if (const auto* dialog = std::get_if<CopyDialog>(&question)) {
    answer_copy_dialog(ctx, *dialog, answer);
    return;
  }
  answer_fixed(ctx, std::get<FixedQuestion>(question), answer);
}

}  // namespace qmx
