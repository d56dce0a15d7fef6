#include "shell/ios/exec/remote_login_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/services/tcp/tcp.h"
#include "sim/services/login/vty_lines.h"

namespace qmx {
namespace {

constexpr uint16_t kTelnetPort = 23;
constexpr uint16_t kSshPort = 22;

}  // namespace

HandlerResult exec_telnet(CommandContext& ctx) {
  const Ipv4Addr target = ctx.args.ip_arg(0);
  if (!ctx.device().l3) return "% No IP stack on this device.";
  // "Open" is appended once the far end answers (finish_remote_connect).
  ctx.print("Trying " + target.to_text() + " ...");
  const JobKey job = start_terminal_connection(ctx.world, ctx.key, target, kTelnetPort, std::nullopt);
  ctx.session.pending = pending::Connect{job};
  return std::nullopt;
}

HandlerResult exec_ssh(CommandContext& ctx) {
  const Ipv4Addr target = ctx.args.ip_arg(0);
  if (!ctx.device().l3) return "% No IP stack on this device.";
  const JobKey job = start_terminal_connection(ctx.world, ctx.key, target, kSshPort, ctx.args.word_arg(0));
  ctx.session.pending = pending::Connect{job};
  return std::nullopt;
}

namespace {

std::string users_row(bool own, std::string_view line, std::string_view user, std::string_view location) {
  std::string row(1, own ? '*' : ' ');
  row += pad_right(line, 11);
  row += pad_right(user, 11);
  row += pad_right("idle", 21);
  row += pad_right("00:00:00", 11);
  row += location;
  return row;
}

}  // namespace

// The console line first, then every vty line in use, this session's own
// line marked.
HandlerResult exec_show_users(CommandContext& ctx) {
  const IosSession& s = ctx.session;
  const bool on_vty = s.access == AccessKind::Vty;
  ctx.print("    Line       User       Host(s)              Idle       Location");
  ctx.print(users_row(!on_vty, "  con 0", on_vty ? console_user(ctx.world, ctx.key) : s.user_name, ""));
  std::vector<VtyLine> lines = vty_lines_in_use(ctx.world, ctx.key);
  const bool listed = std::any_of(lines.begin(), lines.end(), [&](const VtyLine& l) { return l.number == s.vty_line; });
  if (on_vty && !listed) {
    // A login the device holds no line for still shows where it is.
    VtyLine own;
    own.number = s.vty_line;
    own.user = s.user_name;
    if (s.source) own.location = s.source->first;
    lines.insert(std::upper_bound(lines.begin(), lines.end(), own,
                                  [](const VtyLine& a, const VtyLine& b) { return a.number < b.number; }),
                 own);
  }
  for (const VtyLine& l : lines) {
    const bool own = on_vty && l.number == s.vty_line;
    const std::string location = l.location == Ipv4Addr{} ? std::string() : l.location.to_text();
    ctx.print(users_row(own, "  vty " + std::to_string(l.number), l.user, location));
  }
  return std::nullopt;
}

HandlerResult exec_show_ip_ssh(CommandContext& ctx) {
  const IosConfig& ios = ctx.device().ios;
  if (!ios.rsa_modulus) {
    ctx.print("SSH Disabled - version 1.99");
    ctx.print("%Please create RSA keys to enable SSH (and of atleast 768 bits for SSH v2).");
    return std::nullopt;
  }
  std::string version = "1.99";
  if (ios.ssh_version == 1) version = "1.5";
  if (ios.ssh_version == 2) version = "2.0";
  ctx.print("SSH Enabled - version " + version);
  ctx.print("Authentication timeout: " + std::to_string(ios.ssh_timeout.value_or(120)) +
            " secs; Authentication retries: " + std::to_string(ios.ssh_retries.value_or(3)));
  ctx.print("Minimum expected Diffie Hellman key size : " + std::to_string(*ios.rsa_modulus) + " bits");
  return std::nullopt;
}

}  // namespace qmx
