// The handlers of the EXEC command rows: those the console carries out
// itself, and the ones whose command families are still to come.
#pragma once

#include <optional>
#include <string>

#include "pdu/addr.h"
#include "shell/ios/exec_question.h"

namespace qmx {

struct CommandContext;

using HandlerResult = std::optional<std::string>;

// --- Mode changes ---
HandlerResult exec_enable(CommandContext& ctx);
HandlerResult exec_disable(CommandContext& ctx);
HandlerResult exec_exit(CommandContext& ctx);
HandlerResult exec_configure_terminal(CommandContext& ctx);

// --- Terminal and debugging ---
HandlerResult exec_terminal_length(CommandContext& ctx);
HandlerResult exec_no_effect(CommandContext& ctx);
HandlerResult exec_debug(CommandContext& ctx);

// --- Saving ---
HandlerResult exec_write_memory(CommandContext& ctx);
void exec_write(CommandContext& ctx);

// --- Ping and traceroute ---
HandlerResult exec_ping_ip(CommandContext& ctx);
HandlerResult exec_ping_name(CommandContext& ctx);
void start_ping(CommandContext& ctx, Ipv4Addr target);
HandlerResult start_traceroute(CommandContext& ctx);

// --- Clearing ---
HandlerResult exec_clear_arp_cache(CommandContext& ctx);
HandlerResult exec_clear_mac_table(CommandContext& ctx);
HandlerResult exec_clear_nat_translations(CommandContext& ctx);

// --- Small show commands ---
HandlerResult exec_show_privilege(CommandContext& ctx);
HandlerResult exec_show_history(CommandContext& ctx);

// --- Questions ---
// Each of these asks its question and prints nothing; the next line typed is
// the answer (answer_dialog).
HandlerResult exec_copy_running_startup(CommandContext& ctx);
HandlerResult exec_copy_startup_running(CommandContext& ctx);
HandlerResult exec_erase_startup(CommandContext& ctx);
HandlerResult exec_reload(CommandContext& ctx);
HandlerResult exec_delete_vlan_dat(CommandContext& ctx);
HandlerResult exec_configure(CommandContext& ctx);
HandlerResult exec_clear_ip_ospf_process(CommandContext& ctx);

// --- TFTP copies ---
HandlerResult exec_copy_running_tftp(CommandContext& ctx);
HandlerResult exec_copy_startup_tftp(CommandContext& ctx);
HandlerResult exec_copy_tftp_running(CommandContext& ctx);
HandlerResult exec_copy_tftp_startup(CommandContext& ctx);
HandlerResult exec_copy_flash_tftp(CommandContext& ctx);
HandlerResult exec_copy_tftp_flash(CommandContext& ctx);

// Makes the question the session's login state. Refused in a replay
// session: the next stored line would be taken as the answer, and a stored
// configuration must never reload the device or replay text into it again.
HandlerResult ask_question(CommandContext& ctx, ExecQuestion question);

inline constexpr std::string_view kRefusedInReplay = "% This command is not run from a stored configuration";

// --- Rows whose command families are still to come ---
// Says so plainly rather than doing something half right.
HandlerResult exec_not_yet(CommandContext& ctx);
inline constexpr std::string_view kNotYet = "% This command is not available yet";

}  // namespace qmx
