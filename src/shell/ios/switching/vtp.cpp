// VTP commands: the switch's VTP mode, domain, version and password, and the
// two VTP shows. The VLAN database travels by the engine's propagation, which
// reads these settings.
#include <algorithm>
#include <cstdio>

#include "base/text.h"
#include "pdu/addr.h"
#include "shell/ios/command_context.h"
#include "shell/ios/switching/switching_commands.h"
#include "shell/ios/switching/switching_common.h"
#include "sim/kernel/world.h"
#include "sim/l2/vtp.h"

namespace qmx {
namespace {

// Indexed by the enum's numeric value, so the table of names must keep the order of VtpMode.
std::string mode_name(VtpMode m) { return std::string(kVtpModeNames[static_cast<std::size_t>(m)]); }

// Keeps the confirmations quiet while a session is replaying; the settings themselves are changed
// either way.
void inform(CommandContext& ctx, std::string line) {
  if (!ctx.session.replaying) ctx.print(std::move(line));
}

std::string field(std::string_view label, std::size_t width, std::string_view value) {
  return pad_right(label, width) + ": " + std::string(value);
}

std::string two(uint64_t n) { return zpad(n, 2); }

// Formats eight of the sixteen digest bytes, so the start may be at most 8. Each text is four
// characters and a terminator, which fits the buffer.
std::string digest_bytes(const std::array<uint8_t, 16>& digest, std::size_t first) {
  std::vector<std::string> parts;
  for (std::size_t i = first; i < first + 8; ++i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", digest[i]);
    parts.emplace_back(buf);
  }
  return join(parts, " ");
}

std::optional<std::string> append_lines(CommandContext& ctx, std::vector<std::string> lines) {
  for (std::string& l : lines) ctx.print(std::move(l));
  return std::nullopt;
}

}  // namespace

std::optional<std::string> cfg_vtp_mode(CommandContext& ctx) {
  VtpState& vtp = ctx.device_mut().l2->vtp;
  // Transparent is what remains when neither keyword is present. The "no" form means server mode.
  VtpMode target = VtpMode::Transparent;
  if (ctx.no || ctx.args.has_keyword("server")) {
    target = VtpMode::Server;
  } else if (ctx.args.has_keyword("client")) {
    target = VtpMode::Client;
  }
  // Setting the current mode again stops here, so it neither resets the revision nor announces a
  // change.
  if (target == vtp.mode) {
    inform(ctx, "Device mode already VTP " + mode_name(target) + " for VLANS.");
    return std::nullopt;
  }
  vtp.mode = target;
  // Only a move to transparent mode clears the revision; switching between server and client keeps
  // it.
  if (target == VtpMode::Transparent) vtp.revision = 0;
  inform(ctx, "Setting device to VTP " + mode_name(target) + " mode for VLANS.");
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> cfg_vtp_domain(CommandContext& ctx) {
  const std::string domain = ctx.args.word_arg(0);
  // The limit counts bytes, and exactly 32 still pass.
  if (domain.size() > 32) return "% Domain name must be 32 characters or fewer.";
  VtpState& vtp = ctx.device_mut().l2->vtp;
  // Repeating the current name must not reach the reset below, or the revision would be lost for
  // nothing.
  if (domain == vtp.domain) {
    inform(ctx, "Domain name already set to " + domain + ".");
    return std::nullopt;
  }
  // Copied before the overwrite because the message names both. An unset domain is shown as NULL.
  const std::string old = vtp.domain.empty() ? std::string("NULL") : vtp.domain;
  vtp.domain = domain;
  // In VTP the higher revision wins, so a count earned in the old domain must not be carried into
  // the new one.
  vtp.revision = 0;
  inform(ctx, "Changing VTP domain name from " + old + " to " + domain);
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> cfg_vtp_password(CommandContext& ctx) {
  VtpState& vtp = ctx.device_mut().l2->vtp;
  if (ctx.no) {
    // The empty string stands for "no password", which is what show_vtp_password tests.
    vtp.password.clear();
    inform(ctx, "Clearing device VTP password.");
    switching_config_applied(ctx);
    return std::nullopt;
  }
  const auto& values = ctx.args.values();
  // Makes sure a word is there before word_arg(0) reads it. Neither form of this command touches
  // the revision.
  if (std::none_of(values.begin(), values.end(), [](const Arg& a) { return std::holds_alternative<arg::Word>(a); }))
    return std::string(kSwIncomplete);
  vtp.password = ctx.args.word_arg(0);
  inform(ctx, "Setting device VTP password to " + vtp.password);
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> cfg_vtp_version(CommandContext& ctx) {
  VtpState& vtp = ctx.device_mut().l2->vtp;
  // Comes ahead of the "no" branch, so a client cannot go back to version 1 either.
  if (vtp.mode == VtpMode::Client) return "Cannot modify version in VTP client mode unless the system is in VTP version 3";
  if (ctx.no) {
    vtp.version = 1;
  } else {
    // The number is optional in the pattern's result, so its presence is tested before it is read
    // and narrowed to eight bits.
    if (ctx.args.num_args().empty()) return std::string(kSwIncomplete);
    vtp.version = static_cast<uint8_t>(ctx.args.num_arg(0));
  }
  switching_config_applied(ctx);
  return std::nullopt;
}

std::vector<std::string> show_vtp_status(const CommandContext& ctx) {
  const Device& d = ctx.device();
  if (!d.l2) return {std::string(kSwInvalid)};
  const VtpState& vtp = d.l2->vtp;
  std::vector<std::string> out;
  out.push_back(field("VTP Version capable", 32, "1 to 2"));
  out.push_back(field("VTP version running", 32, std::to_string(vtp.version)));
  out.push_back(field("VTP Domain Name", 32, vtp.domain));
  out.push_back(field("VTP Pruning Mode", 32, "Disabled"));
  out.push_back(field("VTP Traps Generation", 32, "Disabled"));
  out.push_back(field("Device ID", 32, format_mac(d.base_mac)));
  // Shown as long as no modification time has been recorded.
  std::string stamp = "0-0-00 00:00:00";
  if (vtp.modified_at) {
    // The time is in microseconds, as the divisors show: 93,784,000,000 is 26 hours, 3 minutes and
    // 4 seconds, and prints as 02:03:04. The hour wraps at 24 while the day text stays fixed.
    const uint64_t t = *vtp.modified_at;
    stamp = "3-1-93 " + two((t / 3'600'000'000ull) % 24) + ":" + two((t / 60'000'000ull) % 60) + ":" +
            two((t / 1'000'000ull) % 60);
  }
  out.push_back("Configuration last modified by " + vtp.updater.to_text() + " at " + stamp);
  // The updater line is printed in server mode only. The pair found holds the VLAN number first
  // and its address second.
  if (vtp.mode == VtpMode::Server) {
    const auto best = vtp_updater_interface(ctx.world, ctx.key);
    if (best) {
      out.push_back("Local updater ID is " + best->second.to_text() + " on interface Vl" + std::to_string(best->first) +
                    " (lowest numbered VLAN interface found)");
    } else {
      out.push_back("Local updater ID is 0.0.0.0 (no valid interface found)");
    }
  }
  out.emplace_back();
  out.push_back("Feature VLAN:");
  out.push_back("--------------");
  out.push_back(field("VTP Operating Mode", 34, mode_name(vtp.mode)));
  out.push_back(field("Maximum VLANs supported locally", 34, "255"));
  out.push_back(field("Number of existing VLANs", 34, std::to_string(d.l2->vlans.size())));
  out.push_back(field("Configuration Revision", 34, std::to_string(vtp.revision)));
  // Computed afresh from the current settings and VLAN table at each show, not read from a stored
  // value.
  const auto digest = vtp_config_digest(vtp, d.l2->vlans);
  out.push_back(field("MD5 digest", 34, digest_bytes(digest, 0)));
  // The indent of 36 is the label width of 34 plus the colon and blank that field adds, so the
  // second eight bytes stand under the first.
  out.push_back(std::string(36, ' ') + digest_bytes(digest, 8));
  return out;
}

std::vector<std::string> show_vtp_password(const CommandContext& ctx) {
  const Device& d = ctx.device();
  // A device without switching and a switch with no password get the same answer.
  if (!d.l2 || d.l2->vtp.password.empty()) return {"The VTP password is not configured."};
  return {"VTP Password: " + d.l2->vtp.password};
}

std::optional<std::string> exec_show_vtp_status(CommandContext& ctx) { return append_lines(ctx, show_vtp_status(ctx)); }

std::optional<std::string> exec_show_vtp_password(CommandContext& ctx) {
  return append_lines(ctx, show_vtp_password(ctx));
}

}  // namespace qmx
