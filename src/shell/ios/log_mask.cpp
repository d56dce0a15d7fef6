/*
 * Replaces the secret argument of a command line with a fixed mask, so that the line can be
 * logged. loggable_command picks the command tables from the CLI mode and a leading "do" or "no",
 * then hands the candidate rows to mask_secret_argument, which matches the line and cuts it at the
 * secret. A line that matches no row marked as secret comes back unchanged. No state is kept
 * between calls.
 */
#include "shell/ios/log_mask.h"

#include <variant>
#include <vector>

#include "base/text.h"
#include "shell/ios/command_tables.h"
#include "shell/ios/grammar/matcher.h"
#include "shell/ios/grammar/tokenize.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// Sets arg_count just on a match, so the caller has to give it a starting value.
const CommandSpec* matched_row(std::span<const CommandSpec* const> candidates, std::string_view text,
                               std::size_t& arg_count) {
  const MatchResult r = match_in_tables(candidates, text);
  const auto* m = std::get_if<CommandMatch>(&r);
  if (m == nullptr) return nullptr;
  arg_count = m->args.size();
  return candidates[m->row];
}

}  // namespace

std::string mask_secret_argument(std::span<const CommandSpec* const> candidates, std::string_view line,
                                 std::size_t start) {
  if (start > line.size()) return std::string(line);
  const std::string_view text = line.substr(start);
  std::size_t args = 0;
  const CommandSpec* row = matched_row(candidates, text, args);
  if (row == nullptr || row->secret_arg != SecretArg::Yes || args == 0) return std::string(line);
  // The marked rows take one word per pattern word, so the secret slot, the
  // pattern's last word, is the line's word at the same position.
  const std::vector<LineToken> tokens = tokenize_line(text);
  if (tokens.size() < args) return std::string(line);
  // Token offsets count from start, not from the beginning of the line: with start 3 and the
  // secret at offset 14, the first 17 characters stay. Whatever follows the secret is dropped as
  // well.
  std::string out(line.substr(0, start + tokens[args - 1].offset));
  out += kMaskedSecret;
  return out;
}

std::string loggable_command(const World& world, DeviceKey device, const CliMode& mode, std::string_view line) {
  const Device* d = world.devices.get(device);
  if (d == nullptr) return std::string(line);
  const std::vector<LineToken> tokens = tokenize_line(line);
  CliMode match_mode = mode;
  std::size_t start = 0;
  NoForm no_form = NoForm::No;
  // A lone "do" or "no" has no second word to start from and is matched as it stands.
  if (is_config_mode(mode) && tokens.size() >= 2 && to_lower_ascii(tokens[0].text) == "do") {
    match_mode = mode::PrivilegedExec{};
    start = tokens[1].offset;
  } else if (is_config_mode(mode) && tokens.size() >= 2 && to_lower_ascii(tokens[0].text) == "no") {
    no_form = NoForm::Yes;
    start = tokens[1].offset;
  }
  const auto rows = candidate_rows(select_command_tables(match_mode, d->kind), d->kind, no_form);
  std::string masked = mask_secret_argument(rows, line, start);
  // A changed line means the mode's own tables already found the secret.
  if (masked != line || !is_config_submode(match_mode)) return masked;
  // A sub-mode falls back to the global table, as the dispatcher does.
  const auto global = candidate_rows(select_command_tables(mode::GlobalConfig{}, d->kind), d->kind, no_form);
  return mask_secret_argument(global, line, start);
}

}  // namespace qmx
