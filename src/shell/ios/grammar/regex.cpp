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

bool is_separator_char(char32_t c) {
  return c == U' ' || c == U'\t' || c == U',' || c == U'(' || c == U')' || c == U'{' || c == U'}';
}

}  // namespace

// The pattern as a machine of states, built once when the pattern is
// compiled: each state either takes one character, tests the position
// without taking one, or forks. Matching keeps the set of states reached at
// each position of the line (every start position at once), so a line and a
// pattern cost at most their lengths multiplied, whatever the repeats.
struct RegexProgram {
  enum class Op : uint8_t { Literal, Any, Class, Separator, LineStart, LineEnd, Fork, Match };
  struct State {
    Op op = Op::Match;
    uint32_t out = 0;
    uint32_t alt = 0;      // Fork: the second way on
    char32_t ch = 0;       // Literal
    const RegexAtom* atom = nullptr;  // Class: its ranges, kept alive by the tree
  };
  std::vector<State> states;
  uint32_t start = 0;
};

namespace {

class ProgramBuilder {
 public:
  explicit ProgramBuilder(RegexProgram& program) : p_(program) {}

  uint32_t alternatives(const RegexAlternatives& alts, uint32_t next) {
    uint32_t entry = sequence(alts.alternatives.back(), next);
    for (std::size_t i = alts.alternatives.size() - 1; i-- > 0;) {
      const uint32_t first = sequence(alts.alternatives[i], next);
      entry = add(RegexProgram::Op::Fork, first, entry);
    }
    return entry;
  }

  uint32_t add(RegexProgram::Op op, uint32_t out = 0, uint32_t alt = 0, char32_t ch = 0,
               const RegexAtom* atom = nullptr) {
    p_.states.push_back(RegexProgram::State{op, out, alt, ch, atom});
    return static_cast<uint32_t>(p_.states.size() - 1);
  }

 private:
  static bool same_plain_atom(const RegexAtom& a, const RegexAtom& b) {
    return a.kind == b.kind && a.kind != RegexAtomKind::Group && a.ch == b.ch && a.ranges == b.ranges &&
           a.negated == b.negated;
  }

  // Built from the end, so each piece knows where it goes on.
  uint32_t sequence(const RegexSequence& seq, uint32_t next) {
    for (std::size_t i = seq.size(); i-- > 0;) {
      const RegexItem& item = seq[i];
      // "x*x*" reaches exactly what "x*" reaches: a run of equal starred
      // items is built once, however long a pasted pattern makes it.
      if (i > 0 && item.min == 0 && item.max == kRegexUnbounded && seq[i - 1].max == kRegexUnbounded &&
          same_plain_atom(item.atom, seq[i - 1].atom))
        continue;
      next = repeat(item, next);
    }
    return next;
  }

  uint32_t repeat(const RegexItem& item, uint32_t next) {
    if (item.max == 1) {
      const uint32_t once = atom(item.atom, next);
      return item.min == 0 ? add(RegexProgram::Op::Fork, once, next) : once;
    }
    // Unbounded: a fork that goes round the atom again or on.
    const uint32_t loop = add(RegexProgram::Op::Fork, 0, next);
    const uint32_t body = atom(item.atom, loop);
    p_.states[loop].out = body;
    return item.min == 0 ? loop : body;
  }

  uint32_t atom(const RegexAtom& a, uint32_t next) {
    using Op = RegexProgram::Op;
    switch (a.kind) {
      case RegexAtomKind::Literal:
        return add(Op::Literal, next, 0, a.ch);
      case RegexAtomKind::Any:
        return add(Op::Any, next);
      case RegexAtomKind::Class:
        return add(Op::Class, next, 0, 0, &a);
      case RegexAtomKind::Separator:
        return add(Op::Separator, next);
      case RegexAtomKind::LineStart:
        return add(Op::LineStart, next);
      case RegexAtomKind::LineEnd:
        return add(Op::LineEnd, next);
      case RegexAtomKind::Group:
        return alternatives(*a.group, next);
    }
    return next;
  }

  RegexProgram& p_;
};

// States reached at one position, each once: the order they were reached
// in and a mark per state telling which position last took it.
class StateSet {
 public:
  explicit StateSet(std::size_t states) : mark_(states, kNone) {}
  void clear() { list_.clear(); }
  bool insert(uint32_t s, std::size_t position) {
    if (mark_[s] == position) return false;
    mark_[s] = position;
    list_.push_back(s);
    return true;
  }
  const std::vector<uint32_t>& list() const { return list_; }

 private:
  static constexpr std::size_t kNone = SIZE_MAX;
  std::vector<std::size_t> mark_;
  std::vector<uint32_t> list_;
};

class Runner {
 public:
  Runner(const RegexProgram& program, const std::vector<char32_t>& line)
      : prog_(program),
        s_(line),
        n_(line.size()),
        budget_(kBaseBudget + kStatesPerChar * (line.size() + 1)),
        cur_(program.states.size()),
        next_(program.states.size()) {}

  bool run() {
    reach(cur_, prog_.start, 0);
    for (std::size_t p = 0;; ++p) {
      if (matched_) return true;
      if (p == n_ || spent_ > budget_) return false;
      next_.clear();
      const char32_t c = s_[p];
      for (const uint32_t id : cur_.list()) {
        const RegexProgram::State& st = prog_.states[id];
        if (takes(st, c)) reach(next_, st.out, p + 1);
        if (matched_) return true;
      }
      // Every position is also a start.
      reach(next_, prog_.start, p + 1);
      std::swap(cur_, next_);
    }
  }

 private:
  // A pattern and a line that together would pass this many state visits
  // are not compared further: the line counts as not matching, and the
  // console stays responsive whatever was pasted into it. A few states a
  // character always fit, so a short pattern reads any line to its end.
  static constexpr std::size_t kBaseBudget = 4'000'000;
  static constexpr std::size_t kStatesPerChar = 4;

  bool takes(const RegexProgram::State& st, char32_t c) const {
    switch (st.op) {
      case RegexProgram::Op::Literal:
        return c == st.ch;
      case RegexProgram::Op::Any:
        return true;
      case RegexProgram::Op::Class: {
        bool in = false;
        for (const RegexRange& r : st.atom->ranges) in = in || (c >= r.lo && c <= r.hi);
        return in != st.atom->negated;
      }
      case RegexProgram::Op::Separator:
        return is_separator_char(c);
      default:
        return false;
    }
  }

  // Adds `from` and every state it leads to without taking a character at
  // position `p`; the states that take one stay in the set for the next
  // step. Stops at a match or when the budget runs out.
  void reach(StateSet& set, uint32_t from, std::size_t p) {
    stack_.clear();
    stack_.push_back(from);
    while (!stack_.empty()) {
      const uint32_t id = stack_.back();
      stack_.pop_back();
      if (!set.insert(id, p)) continue;
      if (++spent_ > budget_) return;
      const RegexProgram::State& st = prog_.states[id];
      switch (st.op) {
        case RegexProgram::Op::Match:
          matched_ = true;
          return;
        case RegexProgram::Op::Fork:
          stack_.push_back(st.alt);
          stack_.push_back(st.out);
          break;
        case RegexProgram::Op::LineStart:
          if (p == 0) stack_.push_back(st.out);
          break;
        case RegexProgram::Op::LineEnd:
          if (p == n_) stack_.push_back(st.out);
          break;
        case RegexProgram::Op::Separator:
          // Taken as a character where there is one; at either end of the
          // line, where there is none, it holds without taking one.
          if ((p == 0 || p == n_) && !(p < n_ && is_separator_char(s_[p]))) stack_.push_back(st.out);
          break;
        default:
          break;
      }
    }
  }

  const RegexProgram& prog_;
  const std::vector<char32_t>& s_;
  std::size_t n_;
  std::size_t budget_;
  StateSet cur_;
  StateSet next_;
  std::vector<uint32_t> stack_;
  std::size_t spent_ = 0;
  bool matched_ = false;
};

}  // namespace

Result<Regex> Regex::compile(std::string_view pattern) {
  Parser parser(decode_all(pattern));
  auto root = parser.parse_all();
  if (!root) return Error{root.error()};
  auto tree = std::make_shared<const RegexAlternatives>(std::move(*root));
  auto program = std::make_shared<RegexProgram>();
  ProgramBuilder builder(*program);
  const uint32_t match = builder.add(RegexProgram::Op::Match);
  program->start = builder.alternatives(*tree, match);
  return Regex(std::move(tree), std::move(program));
}

bool Regex::matches(std::string_view line) const {
  const std::vector<char32_t> chars = decode_all(line);
  return Runner(*program_, chars).run();
}

}  // namespace qmx
