#include "shell/ios/grammar/matcher.h"

#include <algorithm>

#include "base/text.h"
#include "shell/ios/grammar/validators.h"

namespace qmx {
namespace {

bool keyword_abbreviated_by(std::string_view keyword, std::string_view typed_lower) {
  if (typed_lower.size() > keyword.size()) return false;
  for (std::size_t i = 0; i < typed_lower.size(); ++i) {
    char c = keyword[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != typed_lower[i]) return false;
  }
  return true;
}

MatchResult choose_first_complete(std::span<const std::vector<PatternToken>> patterns,
                                  std::span<const LineToken> words, std::string_view line) {
  if (words.empty()) return MatchError::incomplete();
  auto outcome = match_command_line(patterns, words, line);
  if (auto* err = std::get_if<MatchError>(&outcome)) return *err;
  for (MatchCandidate& c : std::get<CandidateList>(outcome)) {
    if (is_complete(c, patterns)) return CommandMatch{c.row, std::move(c.args), std::move(c.offsets)};
  }
  return MatchError::incomplete();
}

}  // namespace

std::variant<CandidateList, MatchError> match_command_line(
    std::span<const std::vector<PatternToken>> patterns, std::span<const LineToken> words,
    std::string_view line) {
  // With words to match and no row to offer them to, the first word is what
  // cannot be taken; calling that incomplete would send the user looking
  // for missing words.
  if (patterns.empty() && !words.empty()) return MatchError::invalid(words.front().offset);

  CandidateList current;
  current.reserve(patterns.size());
  for (std::size_t r = 0; r < patterns.size(); ++r) current.push_back(MatchCandidate{r, {}, 0, {}});

  std::size_t furthest_failure = 0;
  for (std::size_t step = 0;; ++step) {
    const auto is_active = [&](const MatchCandidate& c) {
      return c.next < words.size() && step < patterns[c.row].size();
    };
    if (std::none_of(current.begin(), current.end(), is_active)) return current;

    CandidateList next;
    std::vector<std::size_t> positions;
    for (const MatchCandidate& c : current) {
      if (c.next >= words.size()) {
        next.push_back(c);
      } else if (is_active(c)) {
        positions.push_back(c.next);
      }
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());

    for (const std::size_t p : positions) {
      const std::string typed = to_lower_ascii(words[p].text);
      std::vector<const MatchCandidate*> group;
      for (const MatchCandidate& c : current) {
        if (c.next == p && is_active(c)) group.push_back(&c);
      }

      std::vector<const MatchCandidate*> keyword_hits;
      bool exact = false;
      for (const MatchCandidate* c : group) {
        const PatternToken& t = patterns[c->row][step];
        if (!t.is_keyword() || !keyword_abbreviated_by(t.text, typed)) continue;
        keyword_hits.push_back(c);
        exact = exact || t.text == typed;
      }

      if (!keyword_hits.empty()) {
        if (exact) {
          std::erase_if(keyword_hits,
                        [&](const MatchCandidate* c) { return patterns[c->row][step].text != typed; });
        } else {
          const std::string_view first = patterns[keyword_hits.front()->row][step].text;
          for (const MatchCandidate* c : keyword_hits) {
            if (patterns[c->row][step].text != first) return MatchError::ambiguous();
          }
        }
        for (const MatchCandidate* c : keyword_hits) {
          MatchCandidate moved = *c;
          moved.args.push_back(arg::Keyword{std::string(patterns[c->row][step].text)});
          moved.offsets.push_back(words[p].offset);
          moved.next = p + 1;
          next.push_back(std::move(moved));
        }
        continue;
      }

      bool any = false;
      for (const MatchCandidate* c : group) {
        const PatternToken& t = patterns[c->row][step];
        if (t.is_keyword()) continue;
        auto value = validate_arg(t, words, p, line);
        if (!value) continue;
        MatchCandidate moved = *c;
        moved.args.push_back(std::move(value->value));
        moved.offsets.push_back(words[p].offset);
        moved.next = p + value->consumed;
        next.push_back(std::move(moved));
        any = true;
      }
      if (!any) furthest_failure = std::max(furthest_failure, p);
    }

    if (next.empty()) return MatchError::invalid(words[furthest_failure].offset);

    // Rows whose pattern ran out before the line did drop out here.
    std::size_t furthest_dropped = 0;
    bool dropped = false;
    std::erase_if(next, [&](const MatchCandidate& c) {
      if (c.next >= words.size() || step + 1 < patterns[c.row].size()) return false;
      furthest_dropped = std::max(furthest_dropped, c.next);
      dropped = true;
      return true;
    });
    if (next.empty() && dropped) return MatchError::invalid(words[furthest_dropped].offset);
    current = std::move(next);
  }
}

MatchResult match_in_tables(std::span<const CommandSpec* const> candidates, std::string_view line) {
  std::vector<std::vector<PatternToken>> patterns;
  patterns.reserve(candidates.size());
  for (const CommandSpec* row : candidates) patterns.push_back(parse_table_pattern(row->pattern));
  const std::vector<LineToken> words = tokenize_line(line);
  return choose_first_complete(patterns, words, line);
}

std::optional<IfKind> interface_type_awaiting_number(std::span<const CommandSpec* const> candidates,
                                                     std::string_view line) {
  const std::vector<LineToken> words = tokenize_line(line);
  if (words.empty()) return std::nullopt;
  const std::string_view type_word = words.back().text;
  const bool letters_only = std::all_of(type_word.begin(), type_word.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
  if (!letters_only) return std::nullopt;
  const std::optional<IfKind> kind = if_kind_from_prefix(type_word);
  if (!kind) return std::nullopt;

  std::vector<std::vector<PatternToken>> patterns;
  patterns.reserve(candidates.size());
  for (const CommandSpec* row : candidates) patterns.push_back(parse_table_pattern(row->pattern));
  const std::span<const LineToken> before(words.data(), words.size() - 1);
  CandidateList reached;
  if (before.empty()) {
    for (std::size_t r = 0; r < patterns.size(); ++r) reached.push_back(MatchCandidate{r, {}, 0, {}});
  } else {
    auto outcome = match_command_line(patterns, before, line.substr(0, words.back().offset));
    if (std::holds_alternative<MatchError>(outcome)) return std::nullopt;
    reached = std::move(std::get<CandidateList>(outcome));
  }
  for (const MatchCandidate& c : reached) {
    const std::vector<PatternToken>& pattern = patterns[c.row];
    if (c.next != before.size() || c.args.size() >= pattern.size()) continue;
    const ArgKind next = pattern[c.args.size()].kind;
    if (next == ArgKind::If || next == ArgKind::IfRange) return kind;
  }
  return std::nullopt;
}

MatchResult match_patterns(std::span<const std::string_view> patterns, std::string_view line) {
  std::vector<std::vector<PatternToken>> parsed;
  parsed.reserve(patterns.size());
  for (std::string_view p : patterns) parsed.push_back(parse_table_pattern(p));
  const std::vector<LineToken> words = tokenize_line(line);
  return choose_first_complete(parsed, words, line);
}

}  // namespace qmx
