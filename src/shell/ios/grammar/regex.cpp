#include "shell/ios/grammar/regex.h"

#include <string>

#include "base/utf8.h"

namespace qmx {
namespace {

// A pasted line of thousands of "(" must not exhaust the stack.
constexpr std::size_t kMaxGroupDepth = 64;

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

class Parser {
 public:
  explicit Parser(std::vector<char32_t> chars) : p_(std::move(chars)) {}

  Result<RegexAlternatives> parse_all() {
    auto alts = parse_alternatives(0);
    if (!alts) return alts;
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

  Result<RegexSequence> parse_sequence(std::size_t depth) {
    RegexSequence seq;
    while (!at_end() && p_[i_] != U')' && p_[i_] != U'|') {
      auto atom = parse_atom(depth);
      if (!atom) return Error{atom.error()};
      RegexItem item{std::move(*atom), 1, 1};
      if (!at_end()) {
        switch (p_[i_]) {
          case U'*':
            item.min = 0, item.max = kRegexUnbounded, ++i_;
            break;
          case U'+':
            item.min = 1, item.max = kRegexUnbounded, ++i_;
            break;
          case U'?':
            item.min = 0, item.max = 1, ++i_;
            break;
          default:
            break;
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
      case U'.':
        atom.kind = RegexAtomKind::Any;
        return atom;
      case U'^':
        atom.kind = RegexAtomKind::LineStart;
        return atom;
      case U'$':
        atom.kind = RegexAtomKind::LineEnd;
        return atom;
      case U'_':
        atom.kind = RegexAtomKind::Separator;
        return atom;
      case U'*':
      case U'+':
      case U'?':
        return Result<RegexAtom>::err("repeat without anything to repeat");
      case U'\\':
        if (at_end()) return Result<RegexAtom>::err("'\\' at the end of the pattern");
        atom.ch = p_[i_++];
        return atom;
      case U'[':
        return parse_class();
      case U'(': {
        if (depth + 1 > kMaxGroupDepth) return Result<RegexAtom>::err("groups nested too deeply");
        auto inner = parse_alternatives(depth + 1);
        if (!inner) return Error{inner.error()};
        if (at_end() || p_[i_] != U')') return Result<RegexAtom>::err("missing ')'");
        ++i_;
        atom.kind = RegexAtomKind::Group;
        atom.group = std::make_shared<const RegexAlternatives>(std::move(*inner));
        return atom;
      }
      default:
        atom.ch = c;
        return atom;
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

  // The ends of `min` to `max` repetitions. Once `min` is reached, a
  // repetition that does not move adds no end that is not already there, so
  // the unbounded case is the closure of the set under one more repetition,
  // grown only from the positions that are new (each position enters once).
  PosSet repeat(const RegexItem& item, const PosSet& in) {
    PosSet cur = in;
    for (uint32_t i = 0; i < item.min; ++i) {
      cur = step(item.atom, cur);
      if (empty(cur)) return cur;
    }
    PosSet out = cur;
    PosSet fresh = std::move(cur);
    for (uint64_t i = item.min; i < item.max && !empty(fresh); ++i) {
      PosSet next = step(item.atom, fresh);
      for (std::size_t q = 0; q <= n_; ++q) {
        next[q] = next[q] && !out[q];
        out[q] |= next[q];
      }
      fresh = std::move(next);
    }
    return out;
  }

  PosSet step(const RegexAtom& atom, const PosSet& from) {
    if (atom.kind == RegexAtomKind::Group) return alternatives(*atom.group, from);
    PosSet out(n_ + 1, 0);
    for (std::size_t p = 0; p <= n_; ++p) {
      if (!from[p]) continue;
      const bool has_char = p < n_;
      switch (atom.kind) {
        case RegexAtomKind::Literal:
          if (has_char && s_[p] == atom.ch) out[p + 1] = 1;
          break;
        case RegexAtomKind::Any:
          if (has_char) out[p + 1] = 1;
          break;
        case RegexAtomKind::Class: {
          if (!has_char) break;
          bool in = false;
          for (const RegexRange& r : atom.ranges) in = in || (s_[p] >= r.lo && s_[p] <= r.hi);
          if (in != atom.negated) out[p + 1] = 1;
          break;
        }
        case RegexAtomKind::Separator:
          if (has_char && is_separator_char(s_[p])) {
            out[p + 1] = 1;
          } else if (p == 0 || p == n_) {
            out[p] = 1;
          }
          break;
        case RegexAtomKind::LineStart:
          if (p == 0) out[p] = 1;
          break;
        case RegexAtomKind::LineEnd:
          if (p == n_) out[p] = 1;
          break;
        case RegexAtomKind::Group:
          break;
      }
    }
    return out;
  }

  std::vector<char32_t> s_;
  std::size_t n_;
};

}  // namespace

Result<Regex> Regex::compile(std::string_view pattern) {
  Parser parser(decode_all(pattern));
  auto root = parser.parse_all();
  if (!root) return Error{root.error()};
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
