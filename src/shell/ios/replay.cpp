// Applying stored configuration text (a startup-config, a received file, a
// copied device's running configuration) by typing it, line by line, into a
// private console session of the device.
#include "shell/ios/replay.h"

#include <algorithm>

#include "base/text.h"
#include "shell/ios/ios_session.h"
#include "shell/ios/grammar/tokenize.h"
#include "sim/kernel/config_change.h"
#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/services/dhcp/dhcp_client.h"

namespace qmx {

std::vector<std::string_view> split_config_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (nl != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

namespace {

bool awaits_modulus(const IosSession& session) {
  const auto* question = std::get_if<login::Question>(&session.login_state);
  if (!question) return false;
  const auto* fixed = std::get_if<FixedQuestion>(&question->question);
  return fixed && *fixed == FixedQuestion::RsaModulus;
}

// The interfaces that take their address from DHCP, by name: a replay may
// add interfaces, so positions before and after need not agree.
std::vector<IfName> dhcp_interfaces(const World& world, DeviceKey dev) {
  std::vector<IfName> out;
  const Device& d = world.device(dev);
  if (!d.l3) return out;
  for (const L3If& i : d.l3->ifaces)
    if (i.dhcp) out.push_back(i.name);
  return out;
}

bool answers_modulus(std::string_view line) {
  const std::string text = trim(line);
  std::string_view digits = text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (text.empty()) return true;
  return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

void apply_config_text(World& world, DeviceKey dev, std::string_view text) {
  if (!world.devices.contains(dev)) return;
  const ConfigCapture before = ConfigCapture::take(world, dev);
  const std::vector<IfName> on_dhcp = dhcp_interfaces(world, dev);
  IosSession session(dev, AccessKind::Replay);
  for (std::string_view line : split_config_lines(text)) {
    if (line.starts_with("Building configuration") || line.starts_with("Current configuration")) continue;
    // A key generation that asked its modulus takes the next stored line as
    // the answer only when it reads as one; otherwise the default is taken
    // unasked and the line runs as the command it is.
    if (awaits_modulus(session) && !answers_modulus(line)) (void)session.execute_line(world, "");
    const bool logged_in = std::holds_alternative<login::LoggedIn>(session.login_state);
    if (logged_in && trim_unicode(line) == "end") break;
    // Indented lines stay in the sub-mode the last unindented line opened;
    // an unindented line always runs in global configuration.
    const bool continues_block =
        !line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '!');
    if (logged_in && !std::holds_alternative<mode::GlobalConfig>(session.mode) && !continues_block)
      session.mode = mode::GlobalConfig{};
    std::string_view stripped = line;
    while (!stripped.empty() && (stripped.front() == ' ' || stripped.front() == '\t'))
      stripped.remove_prefix(1);
    (void)session.execute_line(world, stripped);
  }
  if (awaits_modulus(session)) (void)session.execute_line(world, "");
  world.config_changed(before);
  // The replayed "ip address dhcp" lines leave the client alone while they
  // run; once the whole text is in, a client interface that is new to DHCP
  // (after a reload, a merge of a saved or received file, a paste) starts
  // its client, as the typed command does.
  if (!world.devices.contains(dev)) return;
  const auto client = first_dhcp_interface(world, dev);
  if (!client) return;
  const IfName& name = world.device(dev).l3->ifaces[*client].name;
  if (std::find(on_dhcp.begin(), on_dhcp.end(), name) == on_dhcp.end()) dhcp_client_start(world, dev);
}

}  // namespace qmx
