/*
 * Compiles a pattern into a tree of alternatives, sequences and repeated atoms, and tests lines
 * against it without backtracking. The parser is recursive descent over decoded characters. The
 * matcher carries the whole set of reachable line positions through the tree, so different routes
 * to one position are merged instead of being tried one by one. Group results are remembered per
 * start position for the line being tested.
 */
#include "shell/ios/regex.h"

#include <map>
#include <optional>
#include <string>

#include "base/utf8.h"

namespace qmx {
namespace {

// A pasted line of thousands of "(" must not exhaust the stack.
constexpr std::size_t kMaxGroupDepth = 64;

// Both pattern and line are decoded, so a position or "." means one code point, not one byte.
std::vector<char32_t> decode_all(std::string_view text) {
  std::vector<char32_t> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const Decoded d = decode_or_replace(text.substr(pos));
    out.push_back(d.cp);
    pos += d.len;
  }
  return out;
}

// Each method starts at `i_` and leaves it after what it consumed. Sequences stop at ")" or "|"
// without taking it, and the caller decides whether that character belongs there.
class Parser {
 public:
  explicit Parser(std::vector<char32_t> chars) : p_(std::move(chars)) {}

  Result<RegexAlternatives> parse_all() {
    auto alts = parse_alternatives(0);
    if (!alts) return alts;
    // At the top level only a stray ")" can stop parsing before the end of the pattern.
    if (i_ < p_.size()) return Result<RegexAlternatives>::err("unmatched ')'");
    return alts;
  }

 private:
  bool at_end() const { return i_ >= p_.size(); }

  Result<RegexAlternatives> parse_alternatives(std::size_t depth) {
    RegexAlternatives alts;
    while (true) {
      auto seq = parse_sequence(depth);
      if (!seq) return Error{seq.error()};
      alts.alternatives.push_back(std::move(*seq));
      if (at_end() || p_[i_] != U'|') return alts;
      ++i_;
    }
  }

  // An empty sequence is valid, so "a|" has a second alternative that matches at every position.
  Result<RegexSequence> parse_sequence(std::size_t depth) {
    RegexSequence seq;
    while (!at_end() && p_[i_] != U')' && p_[i_] != U'|') {
      auto atom = parse_atom(depth);
      if (!atom) return Error{atom.error()};
      RegexItem item{std::move(*atom), 1, 1};
      // At most one repeat sign is taken per atom; the second "*" of "a**" reaches parse_atom as
      // an atom and is rejected.
      if (!at_end()) {
        switch (p_[i_]) {
          case U'*': item.min = 0, item.max = kRegexUnbounded, ++i_; break;
          case U'+': item.min = 1, item.max = kRegexUnbounded, ++i_; break;
          case U'?': item.min = 0, item.max = 1, ++i_; break;
          default: break;
        }
      }
      seq.push_back(std::move(item));
    }
    return seq;
  }

  Result<RegexAtom> parse_atom(std::size_t depth) {
    const char32_t c = p_[i_++];
    RegexAtom atom;
    switch (c) {
      case U'.': atom.kind = RegexAtomKind::Any; return atom;
      case U'^': atom.kind = RegexAtomKind::LineStart; return atom;
      case U'$': atom.kind = RegexAtomKind::LineEnd; return atom;
      case U'_': atom.kind = RegexAtomKind::Separator; return atom;
      case U'*':
      case U'+':
      case U'?': return Result<RegexAtom>::err("repeat without anything to repeat");
      case U'\\':
        if (at_end()) return Result<RegexAtom>::err("'\\' at the end of the pattern");
        // The escaped character is stored with the atom's default kind, like the ordinary
        // characters in the last case, so it loses its special meaning.
        atom.ch = p_[i_++];
        return atom;
      case U'[': return parse_class();
      case U'(': {
        // The outermost level is 0, so 64 nested groups are accepted and the 65th is an error.
        if (depth + 1 > kMaxGroupDepth) return Result<RegexAtom>::err("groups nested too deeply");
        auto inner = parse_alternatives(depth + 1);
        if (!inner) return Error{inner.error()};
        if (at_end() || p_[i_] != U')') return Result<RegexAtom>::err("missing ')'");
        ++i_;
        atom.kind = RegexAtomKind::Group;
        atom.group = std::make_shared<const RegexAlternatives>(std::move(*inner));
        return atom;
      }
      default: atom.ch = c; return atom;
    }
  }

  Result<RegexAtom> parse_class() {
    RegexAtom atom;
    atom.kind = RegexAtomKind::Class;
    if (!at_end() && p_[i_] == U'^') {
      atom.negated = true;
      ++i_;
    }
    // The first member is a character even when it is "]", so "[]x]" holds both.
    for (bool first = true;; first = false) {
      if (at_end()) return Result<RegexAtom>::err("missing ']'");
      const char32_t lo = p_[i_];
      if (lo == U']' && !first) {
        ++i_;
        return atom;
      }
      ++i_;
      // A "-" forms a range only with a character other than "]" after it: "[a-f]" holds one
      // range, while "[a-]" holds "a" and "-".
      if (i_ + 1 < p_.size() && p_[i_] == U'-' && p_[i_ + 1] != U']') {
        atom.ranges.push_back(RegexRange{lo, p_[i_ + 1]});
        i_ += 2;
      } else {
        atom.ranges.push_back(RegexRange{lo, lo});
      }
    }
  }

  std::vector<char32_t> p_;
  std::size_t i_ = 0;
};

using PosSet = std::vector<char>;  // one flag per position 0..n

bool is_separator_char(char32_t c) {
  return c == U' ' || c == U'\t' || c == U',' || c == U'(' || c == U')' || c == U'{' || c == U'}';
}

// Maps sets of start positions to sets of end positions for one line. The memo is keyed by the
// address of each group, so the pattern tree must outlive the matcher.
class Matcher {
 public:
  explicit Matcher(std::vector<char32_t> line) : s_(std::move(line)), n_(s_.size()) {}

  PosSet alternatives(const RegexAlternatives& alts, const PosSet& from) {
    PosSet out(n_ + 1, 0);
    for (const RegexSequence& seq : alts.alternatives) {
      const PosSet ends = sequence(seq, from);
      for (std::size_t q = 0; q <= n_; ++q) out[q] |= ends[q];
    }
    return out;
  }

  // Includes the position after the last character, so patterns can match there and an empty line
  // still has one start.
  PosSet all_positions() const { return PosSet(n_ + 1, 1); }

 private:
  static bool empty(const PosSet& s) {
    for (char f : s)
      if (f) return false;
    return true;
  }

  // The rest of a sequence depends only on the positions reached, not on how
  // they were reached, so each item maps a set of positions to a set.
  PosSet sequence(const RegexSequence& seq, PosSet cur) {
    for (const RegexItem& item : seq) {
      cur = repeat(item, cur);
      if (empty(cur)) break;
    }
    return cur;
  }

  // Collects the positions reached after each permitted number of rounds. For "a+" on "aab" from
  // position 0, round 1 reaches 1, round 2 reaches 2, and round 3 reaches nothing, so the ends are
  // 1 and 2.
  PosSet repeat(const RegexItem& item, const PosSet& in) {
    PosSet out(n_ + 1, 0);
    PosSet cur = in;
    for (uint64_t i = 0;; ++i) {
      if (i >= item.min) {
        for (std::size_t q = 0; q <= n_; ++q) out[q] |= cur[q];
      }
      if (i == item.max || empty(cur) || i > n_) break;
      // Beyond the required rounds only steps that advance are kept; an atom that can match
      // nothing, as in "(a*)*", would otherwise return to the same position over and over.
      const bool must_move = i >= item.min;
      PosSet next(n_ + 1, 0);
      for (std::size_t p = 0; p <= n_; ++p) {
        if (!cur[p]) continue;
        step(item.atom, p, [&](std::size_t q) {
          if (!must_move || q > p) next[q] = 1;
        });
      }
      cur = std::move(next);
    }
    return out;
  }

  template <typename Emit>
  void step(const RegexAtom& atom, std::size_t p, Emit&& emit) {
    const bool has_char = p < n_;
    switch (atom.kind) {
      case RegexAtomKind::Literal:
        if (has_char && s_[p] == atom.ch) emit(p + 1);
        return;
      case RegexAtomKind::Any:
        if (has_char) emit(p + 1);
        return;
      case RegexAtomKind::Class: {
        if (!has_char) return;
        bool in = false;
        for (const RegexRange& r : atom.ranges) in = in || (s_[p] >= r.lo && s_[p] <= r.hi);
        // A negated class still consumes a character, so it does not match at the end of the line.
        if (in != atom.negated) emit(p + 1);
        return;
      }
      // Consumes a delimiter if there is one, or else matches either edge of the line without
      // consuming: "_65_" fits "65 10" through the line start and the blank.
      case RegexAtomKind::Separator:
        if (has_char && is_separator_char(s_[p])) {
          emit(p + 1);
        } else if (p == 0 || p == n_) {
          emit(p);
        }
        return;
      case RegexAtomKind::LineStart:
        if (p == 0) emit(p);
        return;
      case RegexAtomKind::LineEnd:
        if (p == n_) emit(p);
        return;
      case RegexAtomKind::Group: {
        const PosSet& ends = group_from(*atom.group, p);
        for (std::size_t q = 0; q <= n_; ++q)
          if (ends[q]) emit(q);
        return;
      }
    }
  }

  // A group's ends from one position are the same wherever the group is
  // reached from, so each is computed once per line.
  const PosSet& group_from(const RegexAlternatives& group, std::size_t p) {
    // This reference is held while nested groups add their own entries; that works because
    // inserting into a std::map does not move existing elements.
    auto& memo = memo_[&group];
    if (memo.empty()) memo.resize(n_ + 1);
    // The optional tells "not computed yet" apart from a computed set with no ends.
    if (!memo[p]) {
      PosSet start(n_ + 1, 0);
      start[p] = 1;
      memo[p] = alternatives(group, start);
    }
    return *memo[p];
  }

  std::vector<char32_t> s_;
  std::size_t n_;
  std::map<const RegexAlternatives*, std::vector<std::optional<PosSet>>> memo_;
};

}  // namespace

Result<Regex> Regex::compile(std::string_view pattern) {
  Parser parser(decode_all(pattern));
  auto root = parser.parse_all();
  if (!root) return Error{root.error()};
  // The finished tree is shared and const, and matches() builds a new Matcher for each line, so no
  // state carries over between lines.
  return Regex(std::make_shared<const RegexAlternatives>(std::move(*root)));
}

bool Regex::matches(std::string_view line) const {
  // Ends from every start at once: the line matches when any start reaches
  // an end.
  Matcher m(decode_all(line));
  const PosSet ends = m.alternatives(*root_, m.all_positions());
  for (char f : ends)
    if (f) return true;
  return false;
}

}  // namespace qmx
