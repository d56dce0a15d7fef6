/*
 * Carries out EXEC commands on the session and its device: changing modes, saving, pinging,
 * clearing tables and opening questions. A handler gets its arguments, session and device through
 * the CommandContext, and either prints its output and returns nullopt or returns an error text.
 * Ping and traceroute do not wait for a result: they start a job in the world and leave its key in
 * session.pending. Commands that need an answer go through ask_question, which puts the question
 * in login_state; answer_dialog acts on the reply and comes back here for exec_write and
 * exec_configure_terminal.
 */
#include "shell/ios/exec/exec_commands.h"

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/running_config/running_config.h"
#include "sim/kernel/world.h"

namespace qmx {

// --- Mode changes ---

HandlerResult exec_enable(CommandContext& ctx) {
  IosSession& s = ctx.session;
  // Privileged EXEC finds the "enable" row too; there the command must do nothing, not ask for the
  // password again.
  if (!std::holds_alternative<mode::UserExec>(s.mode)) return std::nullopt;
  const IosConfig& ios = ctx.device().ios;
  if (ios.enable_secret || ios.enable_password) {
    s.login_state = login::EnablePassword{0};
  } else if (s.access == AccessKind::Vty) {
    // With neither a secret nor a password configured, a vty user stays in user EXEC; other
    // sessions are let straight in.
    ctx.print("% No password set");
  } else {
    s.mode = mode::PrivilegedExec{};
  }
  return std::nullopt;
}

HandlerResult exec_disable(CommandContext& ctx) {
  ctx.session.mode = mode::UserExec{};
  return std::nullopt;
}

HandlerResult exec_exit(CommandContext& ctx) {
  IosSession& s = ctx.session;
  s.mode = mode::UserExec{};
  if (s.access == AccessKind::Vty) {
    s.login_state = login::Closed{};
    return std::nullopt;
  }
  s.login_state = login::AwaitReturn{};
  s.user_name.clear();
  // Called after user_name is cleared, so that it sees the session without its user.
  s.note_line_user(ctx.world);
  ctx.print("");
  ctx.print(s.display_name(ctx.world) + " con0 is now available");
  ctx.print("");
  ctx.print("");
  ctx.print("Press RETURN to get started.");
  ctx.print("");
  return std::nullopt;
}

HandlerResult exec_configure_terminal(CommandContext& ctx) {
  ctx.session.mode = mode::GlobalConfig{};
  ctx.print("Enter configuration commands, one per line.  End with CNTL/Z.");
  return std::nullopt;
}

// --- Terminal and debugging ---

HandlerResult exec_terminal_length(CommandContext& ctx) {
  // The cast loses nothing: the command row admits only 0 to 512.
  ctx.session.pager.terminal_length = static_cast<uint16_t>(ctx.args.num_arg(0));
  return std::nullopt;
}

HandlerResult exec_no_effect(CommandContext&) { return std::nullopt; }

HandlerResult exec_debug(CommandContext& ctx) {
  ctx.print("% Debugging output is not available in this simulator.");
  return std::nullopt;
}

// --- Saving ---

void exec_write(CommandContext& ctx) {
  // exec_reload compares this stored text with a fresh rendering, so both must join the lines with
  // the same separator; otherwise a just-saved configuration would look changed.
  ctx.device_mut().ios.startup_config = join(render_running_config(ctx.world, ctx.key), "\n");
  ctx.session.config_dirty = false;
  ctx.print("Building configuration...");
  ctx.print("[OK]");
}

HandlerResult exec_write_memory(CommandContext& ctx) {
  exec_write(ctx);
  return std::nullopt;
}

// --- Ping and traceroute ---

void start_ping(CommandContext& ctx, Ipv4Addr target) {
  ctx.print("Type escape sequence to abort.");
  ctx.print("Sending 5, 100-byte ICMP Echos to " + target.to_text() + ", timeout is 2 seconds:");
  PingParams params;
  params.count = 5;
  params.size = 100;
  params.ttl = 255;
  // In microseconds: 2'000'000 is the 2 seconds announced above. The count and size repeat that
  // printed line as well, so change them together.
  params.timeout = 2'000'000;
  params.interval = 0;
  const JobKey job = ctx.world.start_ping(ctx.key, target, params);
  pending::Ping ping;
  ping.job = job;
  ping.target = target;
  ctx.session.pending = std::move(ping);
}

HandlerResult exec_ping_ip(CommandContext& ctx) {
  start_ping(ctx, ctx.args.ip_arg(0));
  return std::nullopt;
}

HandlerResult exec_ping_name(CommandContext& ctx) {
  const std::string name = to_lower_ascii(ctx.args.word_arg(0));
  // Names match without regard to case, and only against the device's own host table. If two
  // entries differ in case alone, the first one iterated is pinged.
  for (const auto& [host, addr] : ctx.device().services.ip_hosts) {
    if (to_lower_ascii(host) != name) continue;
    start_ping(ctx, addr);
    return std::nullopt;
  }
  return "% Unrecognized host or address, or protocol not running.";
}

HandlerResult start_traceroute(CommandContext& ctx) {
  const Ipv4Addr target = ctx.args.ip_arg(0);
  ctx.print("Type escape sequence to abort.");
  ctx.print("Tracing the route to " + target.to_text());
  ctx.print("");
  const JobKey job = ctx.world.start_traceroute(ctx.key, target, 3, 30);
  ctx.session.pending = pending::Traceroute{job, 0, {}};
  return std::nullopt;
}

// --- Clearing ---

HandlerResult exec_clear_arp_cache(CommandContext& ctx) {
  // Learned entries go and static ones stay; a device without layer 3 state is left alone
  // silently.
  if (auto& l3 = ctx.device_mut().l3)
    std::erase_if(l3->arp, [](const auto& e) { return !e.second.is_static; });
  return std::nullopt;
}

HandlerResult exec_clear_mac_table(CommandContext& ctx) {
  if (auto& l2 = ctx.device_mut().l2)
    erase_if(l2->mac_table, [](const auto& e) { return e.second.kind == MacKind::Dynamic; });
  return std::nullopt;
}

HandlerResult exec_clear_nat_translations(CommandContext& ctx) {
  if (auto& l3 = ctx.device_mut().l3) {
    // Configured translations survive, but both counters restart for the whole table.
    std::erase_if(l3->nat.translations, [](const NatTranslation& t) { return !t.configured; });
    l3->nat.hit_count = 0;
    l3->nat.miss_count = 0;
  }
  return std::nullopt;
}

// --- Small show commands ---

HandlerResult exec_show_privilege(CommandContext& ctx) {
  // Every mode other than user EXEC reports 15, the configuration modes included.
  const int level = std::holds_alternative<mode::UserExec>(ctx.session.mode) ? 1 : 15;
  ctx.print("Current privilege level is " + std::to_string(level));
  return std::nullopt;
}

HandlerResult exec_show_history(CommandContext& ctx) {
  for (const std::string& entry : ctx.session.history) ctx.print(entry);
  return std::nullopt;
}

// --- Questions ---

HandlerResult ask_question(CommandContext& ctx, ExecQuestion question) {
  if (ctx.session.replaying || ctx.session.access == AccessKind::Replay) return std::string(kRefusedInReplay);
  ctx.session.login_state = login::Question{std::move(question)};
  return std::nullopt;
}

HandlerResult exec_copy_running_startup(CommandContext& ctx) {
  return ask_question(ctx, FixedQuestion::CopyRunningToStartup);
}

HandlerResult exec_copy_startup_running(CommandContext& ctx) {
  return ask_question(ctx, FixedQuestion::CopyStartupToRunning);
}

HandlerResult exec_erase_startup(CommandContext& ctx) {
  return ask_question(ctx, FixedQuestion::ConfirmErase);
}

// A configuration saved as it now stands needs no save question. Any other
// asks one, whichever session or file made the difference; without a saved
// configuration the reload would bring back the factory one, so only a
// running configuration other than that, or a change made in this session,
// asks.
HandlerResult exec_reload(CommandContext& ctx) {
  const Device& d = ctx.device();
  // After "yes" to the save question, exec_write stores this same rendering and only the reload
  // confirmation is left.
  const std::string running = join(render_running_config(ctx.world, ctx.key), "\n");
  bool ask_save = false;
  if (d.ios.startup_config) {
    ask_save = *d.ios.startup_config != running;
  } else {
    // config_dirty counts only here: a change made and undone in this session still asks, though
    // the text equals the factory one again.
    ask_save = ctx.session.config_dirty || running != join(render_factory_config(d), "\n");
  }
  return ask_question(ctx, ask_save ? FixedQuestion::SaveBeforeReload : FixedQuestion::ConfirmReload);
}

HandlerResult exec_delete_vlan_dat(CommandContext& ctx) {
  // The first of two questions: an empty answer or "vlan.dat" leads on to ConfirmDeleteVlan, and
  // only that one deletes anything.
  return ask_question(ctx, FixedQuestion::DeleteVlanFilename);
}

HandlerResult exec_configure(CommandContext& ctx) {
  return ask_question(ctx, FixedQuestion::ConfigureSource);
}

HandlerResult exec_clear_ip_ospf_process(CommandContext& ctx) {
  // Needs an explicit "y" or "yes"; an empty answer leaves the process running untouched.
  return ask_question(ctx, FixedQuestion::ResetOspf);
}

HandlerResult exec_not_yet(CommandContext&) { return std::string(kNotYet); }

}  // namespace qmx
