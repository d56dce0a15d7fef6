#include "shell/ios/exec/remote_login_commands.h"

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/services/tcp.h"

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

HandlerResult exec_show_users(CommandContext& ctx) {
  ctx.print("    Line       User       Host(s)              Idle       Location");
  const std::string line = ctx.session.access == AccessKind::Vty ? "  vty 0" : "  con 0";
  std::string row(1, '*');
  row += pad_right(line, 11);
  row += pad_right("", 11);
  row += pad_right("idle", 21);
  row += pad_right("00:00:00", 11);
  ctx.print(std::move(row));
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
