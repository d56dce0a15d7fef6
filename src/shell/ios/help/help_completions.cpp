/*
 * Works out what may follow a partly typed line by matching its finished words against the command
 * rows and reading the next pattern token of each row that still fits. help_completions does this
 * both for listings, where the caller's source supplies descriptions, and for complete_word, which
 * needs no descriptions and accepts the result only when a single word is left. How the text ends
 * steers both: after trailing space a new word is due, otherwise the last word counts as
 * unfinished.
 */
#include "shell/ios/help/help_completions.h"

#include <algorithm>

#include "base/text.h"
#include "shell/ios/grammar/tokenize.h"

namespace qmx {
namespace {

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Argument values become "*", so a description is looked up by the shape of the line: "ping"
// followed by an address gives "ping", "*" whatever the address is.
std::vector<std::string> path_words(const std::vector<Arg>& args) {
  std::vector<std::string> path;
  path.reserve(args.size());
  for (const Arg& a : args) {
    if (const auto* k = std::get_if<arg::Keyword>(&a)) {
      path.push_back(k->text);
    } else {
      path.emplace_back("*");
    }
  }
  return path;
}

// Built by appending: GCC 12 misreads the chain of string additions as an
// overlapping copy.
std::string number_syntax(uint32_t lo, uint32_t hi) {
  // With lo 1 and hi 4094 this gives "<1-4094>".
  std::string out("<");
  out.append(std::to_string(lo)).append("-").append(std::to_string(hi)).append(">");
  return out;
}

bool is_interface_slot(const PatternToken& t) { return t.kind == ArgKind::If || t.kind == ArgKind::IfRange; }

}  // namespace

ArgHelp arg_help_text(const PatternToken& word) {
  switch (word.kind) {
    case ArgKind::Keyword:
      return {"", std::string_view{}};
    case ArgKind::Ip:
      return {"A.B.C.D", "IP address"};
    case ArgKind::Mask:
      return {"A.B.C.D", "Network mask"};
    case ArgKind::Wild:
      return {"A.B.C.D", "Wildcard bits"};
    case ArgKind::Num:
      return {number_syntax(word.lo, word.hi), "Number"};
    case ArgKind::Word:
      return {"WORD", "Name or value"};
    case ArgKind::Line:
      return {"LINE", "Text"};
    case ArgKind::If:
    case ArgKind::IfRange:
      return {std::string(kInterfaceWord), std::nullopt};
    case ArgKind::V6:
      return {"X:X:X:X::X", "IPv6 address"};
    case ArgKind::V6p:
      return {"X:X:X:X::X/<0-128>", "IPv6 prefix"};
    case ArgKind::Mac:
      return {"H.H.H", "MAC address"};
    case ArgKind::Area:
      return {"<0-4294967295>", "OSPF area ID as a decimal value"};
  }
  return {"", std::string_view{}};
}

std::optional<HelpEntry> if_kind_typed_entry(IfKind kind) {
  switch (kind) {
    case IfKind::Ethernet:
      return HelpEntry{"Ethernet", "IEEE 802.3"};
    case IfKind::FastEthernet:
      return HelpEntry{"FastEthernet", "FastEthernet IEEE 802.3"};
    case IfKind::GigabitEthernet:
      return HelpEntry{"GigabitEthernet", "GigabitEthernet IEEE 802.3z"};
    case IfKind::Serial:
      return HelpEntry{"Serial", "Serial"};
    case IfKind::Vlan:
      return HelpEntry{"Vlan", "Switch Vlans"};
    case IfKind::Loopback:
      return HelpEntry{"Loopback", "Loopback interface"};
    case IfKind::PortChannel:
      return HelpEntry{"Port-channel", "Ethernet Channel of interfaces"};
    default:
      // typed_interface_kinds drops the kinds that end here, so a kind without a case above is not
      // offered by "?".
      return std::nullopt;
  }
}

bool help_entry_order(const HelpEntry& a, const HelpEntry& b) {
  const bool a_cr = a.word == kCrWord;
  const bool b_cr = b.word == kCrWord;
  // Two "<cr>" entries compare as equal, which keeps this a valid strict ordering for the sort.
  if (a_cr || b_cr) return !a_cr && b_cr;
  return std::lexicographical_compare(
      a.word.begin(), a.word.end(), b.word.begin(), b.word.end(), [](char x, char y) {
        // Compared as unsigned, so bytes above 127 sort after the ASCII letters whether or not
        // char is signed.
        return static_cast<unsigned char>(fold(x)) < static_cast<unsigned char>(fold(y));
      });
}

std::variant<std::vector<HelpEntry>, MatchError> help_completions(std::span<const CommandSpec* const> rows,
                                                                  std::string_view text,
                                                                  const HelpSource& source) {
  std::vector<LineToken> words = tokenize_line(text);
  std::optional<std::string> partial;
  std::string_view matched_text = text;
  if (!words.empty() && trim_end_unicode(text).size() == text.size()) {
    partial = to_lower_ascii(words.back().text);
    // The matcher sees only the finished words, so a rest-of-line slot
    // cannot swallow the word still being typed.
    matched_text = text.substr(0, words.back().offset);
    words.pop_back();
  }

  std::vector<std::vector<PatternToken>> patterns;
  patterns.reserve(rows.size());
  // Patterns stay in step with rows, as a candidate's row number is an index into this vector.
  for (const CommandSpec* row : rows) patterns.push_back(parse_table_pattern(row->pattern));

  CandidateList candidates;
  if (words.empty()) {
    candidates.reserve(patterns.size());
    // With no finished word there is nothing to match, so each row is a candidate at its first
    // token.
    for (std::size_t r = 0; r < patterns.size(); ++r) candidates.push_back(MatchCandidate{r, {}, 0, {}});
  } else {
    auto matched = match_command_line(patterns, words, matched_text);
    if (auto* error = std::get_if<MatchError>(&matched)) return *error;
    candidates = std::move(std::get<CandidateList>(matched));
  }

  std::vector<HelpEntry> entries;
  bool some_complete = false;
  for (const MatchCandidate& c : candidates) {
    const std::vector<PatternToken>& pattern = patterns[c.row];
    // The number of matched arguments is also the position of the next token. A row with none left
    // could be run as it stands, which is what "<cr>" stands for.
    if (c.args.size() >= pattern.size()) {
      some_complete = true;
      continue;
    }
    const PatternToken& next = pattern[c.args.size()];
    const std::vector<std::string> path = path_words(c.args);
    if (next.is_keyword()) {
      if (partial && !to_lower_ascii(next.text).starts_with(*partial)) continue;
      const auto description = source.describe(path, next);
      entries.push_back({std::string(next.text), std::string(description.value_or(""))});
      continue;
    }
    if (partial) {
      // The placeholder is kept even for a half-typed word, because help_listing replaces it with
      // the interface types that begin with that word.
      if (is_interface_slot(next)) entries.push_back({std::string(kInterfaceWord), ""});
      continue;
    }
    ArgHelp help = arg_help_text(next);
    const auto description = source.describe(path, next);
    // The source's text wins, even an empty one; the generic text is used only when the source has
    // none.
    const std::string_view shown = description ? *description : help.description.value_or("");
    entries.push_back({std::move(help.syntax), std::string(shown)});
  }

  // The sort is stable and unique keeps the first of equal words, so when several rows offer the
  // same word the earliest row's description is shown.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const HelpEntry& a, const HelpEntry& b) { return a.word < b.word; });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const HelpEntry& a, const HelpEntry& b) { return a.word == b.word; }),
                entries.end());
  // Added after the sort, because '<' sorts before letters and "<cr>" would otherwise come first.
  // It appears once however many rows are complete.
  if (some_complete && !partial) entries.push_back({std::string(kCrWord), ""});
  return entries;
}

bool is_completion_word(std::string_view word) {
  if (word.empty() || word.front() == '<') return false;
  if (word == "A.B.C.D" || word == "WORD" || word == "LINE") return false;
  return std::any_of(word.begin(), word.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

std::optional<std::string> complete_word(std::span<const CommandSpec* const> rows, std::string_view text) {
  if (text.empty() || trim_end_unicode(text).size() != text.size()) return std::nullopt;
  auto listed = help_completions(rows, text, NoHelpSource{});
  if (std::holds_alternative<MatchError>(listed)) return std::nullopt;
  std::vector<HelpEntry>& entries = std::get<std::vector<HelpEntry>>(listed);
  std::erase_if(entries, [](const HelpEntry& e) { return !is_completion_word(e.word); });
  // Duplicates are already merged, so a keyword shared by many rows still counts as one.
  if (entries.size() != 1) return std::nullopt;
  const std::vector<LineToken> words = tokenize_line(text);
  // Earlier words stay as typed: if "version" is the only fit, "sh ver" becomes "sh version ".
  std::string out(text.substr(0, words.back().offset));
  out += entries.front().word;
  out += ' ';
  return out;
}

}  // namespace qmx
