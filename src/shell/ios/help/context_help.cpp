// The console's "?" and Tab: which of the mode's rows are candidates, the
// "no" and "do" prefixes, the interface types offered for an interface slot,
// the output modifiers after a show command's bar, and the wording of the
// listing. Neither changes the session or the world.
#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"
#include "shell/ios/command_tables.h"
#include "shell/ios/help/help_completions.h"
#include "shell/ios/ios_session.h"
#include "shell/ios/remote_session.h"
#include "shell/ios/output_filter.h"
#include "shell/ios/grammar/tokenize.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

constexpr std::string_view kUnrecognized = "% Unrecognized command";

bool is_word(std::string_view typed, std::string_view word) { return to_lower_ascii(typed) == word; }

bool ends_in_word(std::string_view text) {
  return !text.empty() && trim_end_unicode(text).size() == text.size();
}

}  // namespace

// The interface types a device can name: those of its ports, a loopback on
// every device, and VLAN and port-channel interfaces on switches.
std::vector<IfKind> typed_interface_kinds(const Device& d) {
  std::vector<IfKind> kinds;
  for (const Port& p : d.ports) kinds.push_back(p.name.kind);
  kinds.push_back(IfKind::Loopback);
  if (d.kind == DeviceKind::Switch || d.kind == DeviceKind::L3Switch) {
    kinds.push_back(IfKind::Vlan);
    kinds.push_back(IfKind::PortChannel);
  }
  std::sort(kinds.begin(), kinds.end());
  kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
  std::erase_if(kinds, [](IfKind k) { return !if_kind_typed_entry(k); });
  return kinds;
}

std::optional<IfKind> awaited_interface_kind(const Device& d, std::span<const CommandSpec* const> rows,
                                             std::string_view line) {
  const std::optional<IfKind> kind = interface_type_awaiting_number(rows, line);
  if (!kind) return std::nullopt;
  const std::vector<IfKind> offered = typed_interface_kinds(d);
  if (std::find(offered.begin(), offered.end(), *kind) == offered.end()) return std::nullopt;
  return kind;
}

namespace {

std::vector<HelpEntry> interface_types(const Device& d) {
  std::vector<HelpEntry> out;
  for (IfKind k : typed_interface_kinds(d)) out.push_back(*if_kind_typed_entry(k));
  return out;
}

// What may follow a type word: the numbers the device's own ports of that
// kind begin with, or the whole range of a logical kind.
HelpEntry interface_number_entry(const Device& d, IfKind kind) {
  uint32_t lo = 0;
  uint32_t hi = 0;
  switch (kind) {
    case IfKind::Vlan:
      lo = 1;
      hi = 4094;
      break;
    case IfKind::Loopback:
      hi = 2147483647;
      break;
    case IfKind::PortChannel:
      lo = 1;
      hi = 64;
      break;
    default: {
      bool first = true;
      for (const Port& p : d.ports) {
        if (p.name.kind != kind || p.name.path.empty()) continue;
        const uint32_t slot = p.name.path.front();
        lo = first ? slot : std::min(lo, slot);
        hi = first ? slot : std::max(hi, slot);
        first = false;
      }
    }
  }
  return {arg_help_text(PatternToken{ArgKind::Num, {}, lo, hi}).syntax,
          std::string(if_kind_long_text(kind)) + " interface number"};
}

// The byte offset of the bar that starts an output modifier on a show
// line, if the line has one.
std::optional<std::size_t> modifier_bar(const std::vector<LineToken>& tokens, bool config) {
  const auto bar =
      std::find_if(tokens.begin(), tokens.end(), [](const LineToken& t) { return t.text.starts_with('|'); });
  if (bar == tokens.end() || !is_show_line(tokens, static_cast<std::size_t>(bar - tokens.begin()), config))
    return std::nullopt;
  return bar->offset;
}

// Tab on the modifier's name: the line with the one modifier it abbreviates
// written out and a space after it.
std::optional<std::string> complete_modifier(std::string_view line, std::size_t bar) {
  const std::string_view after = line.substr(bar + 1);
  const std::vector<LineToken> words = tokenize_line(after);
  if (words.size() != 1 || !ends_in_word(line)) return std::nullopt;
  const std::string typed = to_lower_ascii(words.front().text);
  const ModifierInfo* found = nullptr;
  for (const ModifierInfo& m : kOutputModifiers) {
    if (!m.name.starts_with(typed)) continue;
    if (found) return std::nullopt;
    found = &m;
  }
  if (!found) return std::nullopt;
  std::string out(line.substr(0, bar + 1 + words.front().offset));
  out += found->name;
  out += ' ';
  return out;
}

std::vector<std::string> modifier_help(std::string_view after_bar, bool ends_in_space) {
  const std::vector<LineToken> words = tokenize_line(after_bar);
  if (words.empty()) {
    std::vector<std::string> out;
    for (const ModifierInfo& m : kOutputModifiers)
      out.push_back("  " + pad_right(m.name, 9) + std::string(m.help));
    return out;
  }
  if (words.size() == 1 && !ends_in_space) {
    const std::string typed = to_lower_ascii(words.front().text);
    std::vector<std::string> names;
    for (const ModifierInfo& m : kOutputModifiers) {
      if (m.name.starts_with(typed)) names.emplace_back(m.name);
    }
    if (names.empty()) return {std::string(kUnrecognized)};
    return {join(names, "  ")};
  }
  return {"  " + std::string(kModifierPatternHelp)};
}

}  // namespace

std::vector<std::string> IosSession::help_listing(DeviceKey device, const World& world, std::string_view text,
                                                  const CliMode& mode) {
  const Device& d = world.device(device);
  const bool config = is_config_mode(mode);
  const std::vector<LineToken> tokens = tokenize_line(text);

  // "no" lists the rows that can be negated, without the "no".
  bool no_form = false;
  std::string_view rest = text;
  if (config && !tokens.empty() && is_word(tokens[0].text, "no")) {
    if (tokens.size() >= 2) {
      no_form = true;
      rest = text.substr(tokens[1].offset);
    } else if (!ends_in_word(text)) {
      no_form = true;
      rest = {};
    }
  }

  const auto rows =
      candidate_rows(select_command_tables(mode, d.kind), d.kind, no_form ? NoForm::Yes : NoForm::No);
  const HelpDatabaseSource source(help_mode_prefix(help_mode_of(mode)));

  std::vector<HelpEntry> entries;
  const bool single_word = text.empty() || (tokens.size() == 1 && tokens[0].text.size() == text.size());
  if (config && !no_form && single_word) {
    const std::string typed = to_lower_ascii(text);
    for (const std::string_view word : {std::string_view("do"), std::string_view("no")}) {
      if (!word.starts_with(typed)) continue;
      const auto description = source.describe({}, PatternToken{ArgKind::Keyword, word});
      entries.push_back({std::string(word), std::string(description.value_or(""))});
    }
  }

  // A type word standing for an interface is not wrong, only unfinished:
  // its number is what may follow.
  const std::optional<IfKind> awaited =
      ends_in_word(rest) ? std::nullopt : awaited_interface_kind(d, rows, rest);
  if (awaited) entries.push_back(interface_number_entry(d, *awaited));

  auto listed = help_completions(rows, rest, source);
  if (const auto* error = std::get_if<MatchError>(&listed)) {
    if (error->kind == MatchErrorKind::Ambiguous)
      return {"% Ambiguous command:  \"" + std::string(trim_unicode(text)) + "\""};
    if (!awaited) return {std::string(kUnrecognized)};
  } else {
    for (HelpEntry& e : std::get<std::vector<HelpEntry>>(listed)) entries.push_back(std::move(e));
  }

  const auto interface_slot = [](const HelpEntry& e) { return e.word == kInterfaceWord; };
  if (std::any_of(entries.begin(), entries.end(), interface_slot)) {
    std::erase_if(entries, interface_slot);
    const std::vector<LineToken> rest_words = tokenize_line(rest);
    const std::string typed = ends_in_word(rest) ? to_lower_ascii(rest_words.back().text) : std::string();
    for (HelpEntry& type : interface_types(d)) {
      if (to_lower_ascii(type.word).starts_with(typed)) entries.push_back(std::move(type));
    }
  }

  std::stable_sort(entries.begin(), entries.end(), help_entry_order);
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const HelpEntry& a, const HelpEntry& b) { return a.word == b.word; }),
                entries.end());
  if (entries.empty()) return {std::string(kUnrecognized)};

  // While a word is being typed the listing is its possible completions.
  if (ends_in_word(text)) {
    std::vector<std::string> words;
    words.reserve(entries.size());
    for (const HelpEntry& e : entries) words.push_back(e.word);
    return {join(words, "  ")};
  }

  std::size_t width = 0;
  for (const HelpEntry& e : entries) width = std::max(width, utf8_length(e.word));
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (const HelpEntry& e : entries) {
    out.push_back(std::string(trim_end_unicode("  " + pad_right(e.word, width) + "  " + e.description)));
  }
  return out;
}

std::vector<std::string> IosSession::help_with_modifiers(const World& world, std::string_view line) const {
  if (!std::holds_alternative<login::LoggedIn>(login_state)) return {};
  const std::vector<LineToken> tokens = tokenize_line(line);
  const bool config = is_config_mode(mode);
  const bool trailing_space = !line.empty() && !ends_in_word(line);

  // After a show command's bar, "do" before it or not, the modifiers are
  // what may follow, as executing the line would take them.
  if (const auto bar = modifier_bar(tokens, config)) return modifier_help(line.substr(*bar + 1), trailing_space);

  // "do" lists privileged EXEC text.
  if (config && !tokens.empty() && tokens.size() + (trailing_space ? 1 : 0) > 1 &&
      is_word(tokens[0].text, "do")) {
    const std::string_view after = tokens.size() > 1 ? line.substr(tokens[1].offset) : std::string_view();
    return help_listing(device, world, after, mode::PrivilegedExec{});
  }
  return help_listing(device, world, line, mode);
}

std::optional<std::string> IosSession::complete(const World& world, std::string_view line) const {
  if (!std::holds_alternative<login::LoggedIn>(login_state)) return std::nullopt;
  const Device& d = world.device(device);
  const std::vector<LineToken> tokens = tokenize_line(line);
  if (const auto bar = modifier_bar(tokens, is_config_mode(mode))) return complete_modifier(line, *bar);

  // The "no" or "do" and the spacing after it are given back as typed;
  // after "do" the rest completes as privileged EXEC text, as "?" lists it.
  std::string_view head;
  std::string_view text = line;
  NoForm no_form = NoForm::No;
  CliMode table_mode = mode;
  if (is_config_mode(mode) && tokens.size() >= 2) {
    const bool no = is_word(tokens[0].text, "no");
    const bool exec = is_word(tokens[0].text, "do");
    if (no || exec) {
      head = line.substr(0, tokens[1].offset);
      text = line.substr(tokens[1].offset);
    }
    if (no) no_form = NoForm::Yes;
    if (exec) table_mode = mode::PrivilegedExec{};
  }
  const auto rows = candidate_rows(select_command_tables(table_mode, d.kind), d.kind, no_form);
  std::optional<std::string> completed = complete_word(rows, text);
  if (!completed) return std::nullopt;
  return std::string(head) + *completed;
}

std::optional<Completion> IosSession::complete(const World& world, std::string_view line, std::size_t cursor) {
  if (RemoteSession* remote = open_remote()) return remote->complete(world, line, cursor);
  if (pending && std::holds_alternative<pending::Remote>(*pending)) return std::nullopt;
  if (!world.devices.contains(device)) return std::nullopt;
  std::optional<std::string> completed = complete(world, line);
  if (!completed) return std::nullopt;
  const std::size_t end = completed->size();
  return Completion{std::move(*completed), end};
}

std::vector<std::string> IosSession::help(const World& world, std::string_view line) {
  if (RemoteSession* remote = open_remote()) return remote->help(world, line);
  if (pending && std::holds_alternative<pending::Remote>(*pending)) return {};
  if (!world.devices.contains(device)) return {};
  return help_with_modifiers(world, line);
}

}  // namespace qmx
