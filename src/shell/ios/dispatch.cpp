// The dispatcher: strips "no", chooses and filters the mode's rows, lets the
// matcher pick one, falls back from a sub-mode to global configuration, runs
// the handler and words every failure as the console does.
#include <cstdint>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/command_tables.h"
#include "shell/ios/ios_session.h"
#include "shell/ios/grammar/matcher.h"
#include "shell/ios/help/help_completions.h"
#include "shell/ios/grammar/tokenize.h"
#include "sim/kernel/world.h"

namespace qmx {

std::vector<CommandTable> select_command_tables(const CliMode& m, DeviceKind kind) {
  if (kind == DeviceKind::Firewall) return select_fw_tables(m);
  switch (m.index()) {
    case 0:
      return {EXEC_COMMANDS};
    case 1:
      return {EXEC_COMMANDS, PRIVILEGED_COMMANDS};
    case 2:
      return {GLOBAL_CONFIG_COMMANDS};
    case 3:
      return {INTERFACE_COMMANDS};
    case 4:
      return {LINE_COMMANDS};
    case 5:
      return {ROUTER_OSPF_COMMANDS};
    case 6:
      return {IPV6_ROUTER_OSPF_COMMANDS};
    case 7:
      return {ROUTER_RIP_COMMANDS};
    case 8:
      return {ROUTER_EIGRP_COMMANDS};
    case 9:
      return {VLAN_COMMANDS};
    case 10:
      return {DHCP_POOL_COMMANDS};
    case 11:
      return {IPV6_DHCP_POOL_COMMANDS};
    case 12:
      return {NAMED_ACL_COMMANDS};
    case 16:
      return {AAA_SERVER_COMMANDS};
    default:
      return {GLOBAL_CONFIG_COMMANDS};  // object network, policy-map and class on other kinds
  }
}

namespace {

std::string caret_line(std::size_t column) { return std::string(column, ' ') + "^"; }

bool abbreviates_show(std::string_view word) {
  const std::string typed = to_lower_ascii(word);
  return typed.size() >= 2 && std::string_view("show").starts_with(typed);
}

// The console's wording of a line that no row took.
std::vector<std::string> error_lines(const MatchError& error, std::string_view text,
                                     const std::vector<LineToken>& tokens, std::size_t start, bool exec,
                                     std::size_t caret_offset, bool domain_lookup) {
  switch (error.kind) {
    case MatchErrorKind::Ambiguous:
      return {"% Ambiguous command:  \"" + std::string(trim_unicode(text)) + "\""};
    case MatchErrorKind::Incomplete:
      if (exec && tokens.size() == 1 && abbreviates_show(tokens[0].text))
        return {"% Type \"show ?\" for a list of subcommands"};
      return {"% Incomplete command.", ""};
    case MatchErrorKind::Invalid:
      break;
  }
  // In EXEC a first word that is no command is taken as the name of a host
  // to reach, as the emulated software does; nothing is tried.
  const bool first_word = !tokens.empty() && error.offset + start == tokens[0].offset;
  if (exec && first_word) {
    std::vector<std::string> out;
    if (tokens.size() == 1 && domain_lookup) {
      out.push_back("Translating \"" + std::string(trim_unicode(text)) +
                    "\"...domain server (255.255.255.255)");
    }
    out.push_back("% Unknown command or computer name, or unable to find computer address");
    return out;
  }
  return {caret_line(caret_offset + start + error.offset), "% Invalid input detected at '^' marker.", ""};
}

}  // namespace

namespace {

bool is_invalid_input(std::string_view line) { return line.starts_with("% Invalid input"); }

// Where the caret of a show command's "invalid input" goes: under the
// interface the line names, the word it refuses when the device lacks it.
// Configuration commands answer their refusals without a caret.
std::optional<std::size_t> interface_column(const CommandMatch& m, std::size_t base, const CliMode& match_mode) {
  if (!is_exec_mode(match_mode)) return std::nullopt;
  for (std::size_t i = 0; i < m.args.size() && i < m.offsets.size(); ++i) {
    if (std::holds_alternative<arg::Interface>(m.args[i])) return base + m.offsets[i];
  }
  return std::nullopt;
}

// A line that stops at an interface type word the device has ("interface
// vlan") lacks only the number.
bool awaits_interface_number(const Device& d, std::span<const CommandSpec* const> candidates,
                             std::string_view line, std::size_t refused_at) {
  const std::vector<LineToken> words = tokenize_line(line);
  if (words.empty() || words.back().offset != refused_at) return false;
  return awaited_interface_kind(d, candidates, line).has_value();
}

// Why the rows refused the line: a line that stops at an interface type
// word the device has is incomplete, not wrong.
MatchError refusal(const Device& d, std::span<const CommandSpec* const> candidates, std::string_view line,
                   MatchError error) {
  if (error.kind == MatchErrorKind::Invalid && awaits_interface_number(d, candidates, line, error.offset))
    return MatchError::incomplete();
  return error;
}

// How far into the line the rows read before refusing it: a line found
// incomplete or ambiguous was read to its end.
std::size_t read_up_to(const MatchError& error) {
  return error.kind == MatchErrorKind::Invalid ? error.offset : SIZE_MAX;
}

}  // namespace

DispatchReply IosSession::call_handler(World& world, CommandHandler handler, CommandArgs args, bool no,
                                       std::optional<std::size_t> caret_column) {
  CommandContext ctx{{}, world, device, *this, no, std::move(args)};
  const std::optional<std::string> message = handler(ctx);
  DispatchReply reply{std::move(ctx.lines)};
  std::vector<std::string>& out = reply.lines;
  // A returned message is the command's refusal; so is a show's reply of
  // nothing but "invalid input". Either passes an output modifier whole.
  if (message) {
    reply.refused = true;
    if (is_invalid_input(*message) && caret_column) out.push_back(caret_line(*caret_column));
    out.push_back(*message);
    if (message->starts_with("% Incomplete") || is_invalid_input(*message)) out.emplace_back();
  } else if (out.size() == 1 && is_invalid_input(out.front())) {
    reply.refused = true;
    if (caret_column) out.insert(out.begin(), caret_line(*caret_column));
    out.emplace_back();
  }
  if (is_config_mode(mode)) config_dirty = true;
  return reply;
}

DispatchReply IosSession::dispatch(World& world, std::string_view text, const CliMode& match_mode,
                                   std::size_t caret_offset, GlobalFallback fallback) {
  const Device& d = world.device(device);
  const DeviceKind kind = d.kind;
  const bool domain_lookup = d.ios.domain_lookup;
  const std::vector<LineToken> tokens = tokenize_line(text);

  bool no = false;
  std::size_t start = 0;
  if (is_config_mode(match_mode) && tokens.size() >= 2 && to_lower_ascii(tokens[0].text) == "no") {
    no = true;
    start = tokens[1].offset;
  }
  const std::string_view to_match = text.substr(start);
  const NoForm no_form = no ? NoForm::Yes : NoForm::No;

  const auto candidates = candidate_rows(select_command_tables(match_mode, kind), kind, no_form);
  MatchResult result = match_in_tables(candidates, to_match);
  if (const auto* m = std::get_if<CommandMatch>(&result)) {
    return call_handler(world, candidates[m->row]->handler, CommandArgs(m->args), no,
                        interface_column(*m, caret_offset + start, match_mode));
  }

  MatchError error = refusal(d, candidates, to_match, std::get<MatchError>(result));
  if (fallback == GlobalFallback::Yes && is_config_submode(match_mode)) {
    const auto global = candidate_rows(select_command_tables(mode::GlobalConfig{}, kind), kind, no_form);
    MatchResult second = match_in_tables(global, to_match);
    if (const auto* m = std::get_if<CommandMatch>(&second)) {
      mode = mode::GlobalConfig{};
      return call_handler(world, global[m->row]->handler, CommandArgs(m->args), no,
                          interface_column(*m, caret_offset + start, match_mode));
    }
    // A line global configuration reads further than the sub-mode does is
    // answered as global configuration answers it: "interface vlan" typed
    // in interface mode lacks its number, as it does there.
    const MatchError global_error = refusal(d, global, to_match, std::get<MatchError>(second));
    if (read_up_to(global_error) > read_up_to(error)) error = global_error;
  }
  return {error_lines(error, text, tokens, start, is_exec_mode(match_mode), caret_offset, domain_lookup), true};
}

}  // namespace qmx
