#include "record/json_parse.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <string>

#include "record/json_fast.h"

namespace qmx::rec {

// Blocks start small, for the small documents most texts are, and double up
// to a bound; a list larger than that gets a block of its own.
void* TextDoc::room(std::size_t bytes) {
  constexpr std::size_t kFirstBlock = 4096;
  constexpr std::size_t kLargestBlock = std::size_t{1} << 20;
  bytes = (bytes + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  if (bytes > left_) {
    std::size_t size = std::min(kLargestBlock, kFirstBlock << std::min<std::size_t>(blocks_.size(), 8));
    if (bytes > size) size = bytes;
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    free_ = blocks_.back().get();
    left_ = size;
  }
  void* at = free_;
  free_ += bytes;
  left_ -= bytes;
  return at;
}

void TextDoc::set_items(TextNode& node, const TextNode* first, std::size_t n) {
  node.kind = Kind::Array;
  node.len = static_cast<std::uint32_t>(n);
  node.items_ = nullptr;
  if (n == 0) return;
  node.items_ = static_cast<TextNode*>(room(n * sizeof(TextNode)));
  std::memcpy(static_cast<void*>(node.items_), first, n * sizeof(TextNode));
}

TextMember* TextDoc::make_members(TextNode& node, std::size_t n) {
  node.kind = Kind::Object;
  node.len = static_cast<std::uint32_t>(n);
  node.members_ = n == 0 ? nullptr : static_cast<TextMember*>(room(n * sizeof(TextMember)));
  return node.members_;
}

void TextDoc::set_members(TextNode& node, const TextMember* first, std::size_t n) {
  TextMember* to = make_members(node, n);
  if (n) std::memcpy(static_cast<void*>(to), first, n * sizeof(TextMember));
}

std::string too_many_values() { return "more than " + std::to_string(kMaxValues) + " values"; }

std::string too_long_text() { return "a text of more than " + std::to_string(kMaxStringBytes) + " bytes"; }

std::string text_position(std::string_view text, std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  std::size_t line = 1, col = 0;
  for (std::size_t k = 0; k < offset; ++k) {
    if (text[k] == '\n') {
      ++line;
      col = 0;
    } else {
      ++col;
    }
  }
  return " at line " + std::to_string(line) + " column " + std::to_string(col);
}

namespace {

// What the lexer has pulled from the input: the bytes (which is how the SAX
// handlers learn where each value ends), and the white space between tokens
// it was never shown. The lexer keeps every byte since its last text or
// number in its token text, and copies all of it into the message of a
// fault: a long run of white space (the padding of a damaged entry) would
// cost it several times over. Past a second byte of white space between
// tokens the rest of the run, but for its last byte, is passed over, so
// that the lexer sees what it would see, and the count stays the offset.
struct Pulled {
  std::size_t* count = nullptr;
  std::size_t* skipped = nullptr;
  bool in_string = false, escape = false, after_space = false, run_passed = false;
};

constexpr bool lexer_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct CountingIter {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;
  const char* p = nullptr;
  const char* end = nullptr;
  Pulled* pulled = nullptr;
  // The lexer takes a NUL outside a text for the end of its input, so a
  // value followed by a NUL and anything at all would read as whole, and a
  // NUL between two tokens would read as the text ending there. It is shown
  // a byte that begins no token instead, and refuses it where it stands, as
  // any other stray byte; inside a text it stays a control character.
  reference operator*() const { return *p == '\0' && !pulled->in_string ? kStrayByte : *p; }
  static constexpr char kStrayByte = '@';
  CountingIter& operator++() {
    const char c = *p++;
    ++*pulled->count;
    Pulled& s = *pulled;
    if (s.in_string) {
      if (s.escape)
        s.escape = false;
      else if (c == '\\')
        s.escape = true;
      else if (c == '"')
        s.in_string = false;
      return *this;
    }
    if (!lexer_space(c)) {
      s.in_string = c == '"';
      s.after_space = s.run_passed = false;
      return *this;
    }
    if (s.after_space && !s.run_passed) {
      s.run_passed = true;
      const char* last = p;
      while (last + 1 < end && lexer_space(last[0]) && lexer_space(last[1])) ++last;
      if (last != end && lexer_space(*last)) {
        const auto passed = static_cast<std::size_t>(last - p);
        *s.count += passed;
        *s.skipped += passed;
        p = last;
      }
    }
    s.after_space = true;
    return *this;
  }
  CountingIter operator++(int) {
    CountingIter old = *this;
    ++*this;
    return old;
  }
  bool operator==(const CountingIter& o) const { return p == o.p; }
};

// The lexer's token text may carry what came before the token; the literal
// itself begins at its first letter.
bool starts_literal(const std::string& token) {
  for (char c : token) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ':' || c == '[' || c == '{')
      continue;
    return c == 't' || c == 'f' || c == 'n';
  }
  return false;
}

bool is_number_char(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// What both handlers share: the input, the byte counter, the open containers
// (for EOF messages and the depth bound) and the first error.
class SaxBase {
 public:
  explicit SaxBase(std::string_view text) : text_(text) {}
  std::size_t count = 0;
  std::size_t skipped = 0;  // white space never shown to the lexer
  std::string error;

  bool parse_error(std::size_t position, const std::string& last_token,
                   const nlohmann::detail::exception& ex) {
    if (!error.empty()) return false;
    position += skipped;  // the lexer counts only what it was shown
    const std::string what = ex.what();
    std::size_t at = position > text_.size() ? text_.size() : position;
    std::string msg;
    const bool eof = position > text_.size() || what.find("unexpected end of input") != std::string::npos;
    const bool trailing = what.find("; expected end of input") != std::string::npos;
    const char last = last_token.empty() ? '\0' : last_token.back();
    if (what.find("number overflow") != std::string::npos) {
      msg = "number out of range";
    } else if (eof && !trailing) {
      at = text_.size();
      if (what.find("missing closing quote") != std::string::npos)
        msg = "EOF while parsing a string";
      else if (stack_.empty() || after_key_)
        msg = "EOF while parsing a value";
      else
        msg = stack_.back() == '{' ? "EOF while parsing an object" : "EOF while parsing a list";
    } else if (trailing) {
      msg = "trailing characters";
    } else if ((last == '}' || last == ']') && previous_is_comma(at)) {
      msg = "trailing comma";
    } else if (what.find("; expected string literal") != std::string::npos) {
      msg = "key must be a string";
    } else if (what.find("; expected ':'") != std::string::npos) {
      msg = "expected `:`";
    } else if (what.find("; expected '}'") != std::string::npos) {
      msg = "expected `,` or `}`";
    } else if (what.find("; expected ']'") != std::string::npos) {
      msg = "expected `,` or `]`";
    } else if (what.find("invalid string") != std::string::npos) {
      if (what.find("control character") != std::string::npos)
        msg = "control character (\\u0000-\\u001F) found while parsing a string";
      else if (what.find("surrogate") != std::string::npos)
        msg = "lone leading surrogate in hex escape";
      else if (what.find("UTF-8") != std::string::npos)
        msg = "invalid unicode code point";
      else
        msg = "invalid escape";
    } else if (what.find("invalid number") != std::string::npos) {
      msg = "invalid number";
    } else if (what.find("invalid literal") != std::string::npos && starts_literal(last_token)) {
      msg = "expected ident";
    } else {
      msg = "expected value";
    }
    error = msg + text_position(text_, at);
    return false;
  }

 protected:
  // Counts one more value, which ends (a scalar) or begins (a container) at
  // `pos`; false past the bound.
  bool count_value(std::size_t pos) {
    if (++values_ <= kMaxValues) return true;
    if (error.empty()) error = too_many_values() + text_position(text_, pos);
    return false;
  }
  bool open(char bracket) {
    after_key_ = false;
    if (static_cast<int>(stack_.size()) >= kMaxDepth) {
      error = "recursion limit exceeded" + text_position(text_, count);
      return false;
    }
    stack_.push_back(bracket);
    return true;
  }
  void close() {
    stack_.pop_back();
    after_key_ = false;
  }
  // Offset just past a number: the lexer has read one byte beyond it unless
  // the number ends the input.
  std::size_t number_end() const {
    if (count > 0 && count <= text_.size() && !is_number_char(text_[count - 1])) return count - 1;
    return count;
  }
  bool after_key_ = false;
  std::string_view text_;
  std::size_t values_ = 0;

 private:
  bool previous_is_comma(std::size_t at) const {
    // `at` is just past the closing bracket; look before the bracket.
    std::size_t k = at >= 1 ? at - 1 : 0;
    while (k > 0) {
      const char c = text_[k - 1];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        --k;
        continue;
      }
      return c == ',';
    }
    return false;
  }
  std::vector<char> stack_;
};

class TreeSax : public SaxBase {
 public:
  using SaxBase::SaxBase;
  nlohmann::json root;

  bool null() { return put(nullptr, count); }
  bool boolean(bool v) { return put(v, count); }
  bool number_integer(std::int64_t v) {
    // Non-negative integers arrive as unsigned; the integer 0 can only be "-0".
    if (v == 0) return put(-0.0, number_end());
    return put(v, number_end());
  }
  bool number_unsigned(std::uint64_t v) { return put(v, number_end()); }
  bool number_float(double v, const std::string&) { return put(v, number_end()); }
  bool string(std::string& v) { return put(std::move(v), count); }
  bool binary(nlohmann::json::binary_t&) { return false; }
  bool start_object(std::size_t) {
    if (!count_value(count - 1) || !open('{')) return false;
    return push(nlohmann::json::object());
  }
  bool key(std::string& k) {
    after_key_ = true;
    key_ = std::move(k);
    return true;
  }
  bool end_object() { return pop(); }
  bool start_array(std::size_t) {
    if (!count_value(count - 1) || !open('[')) return false;
    return push(nlohmann::json::array());
  }
  bool end_array() { return pop(); }
  using SaxBase::parse_error;

 private:
  nlohmann::json* slot() {
    if (open_.empty()) return &root;
    nlohmann::json& top = *open_.back();
    if (top.is_object()) {
      after_key_ = false;
      return &top[key_];  // a repeated key keeps its last value
    }
    top.push_back(nullptr);
    return &top.back();
  }
  template <typename V>
  bool put(V&& v, std::size_t pos) {
    if (!count_value(pos)) return false;
    *slot() = std::forward<V>(v);
    return true;
  }
  bool push(nlohmann::json&& container) {
    nlohmann::json* s = slot();
    *s = std::move(container);
    open_.push_back(s);
    return true;
  }
  bool pop() {
    open_.pop_back();
    close();
    return true;
  }
  std::vector<nlohmann::json*> open_;
  std::string key_;
};

class DocSax : public SaxBase {
 public:
  DocSax(std::string_view text, bool sorted) : SaxBase(text), sorted_(sorted) {}
  TextDoc doc;

  bool null() { return put(scalar(Kind::Null, count)); }
  bool boolean(bool v) {
    TextNode n = scalar(Kind::Bool, count);
    n.b = v;
    return put(n);
  }
  bool number_integer(std::int64_t v) {
    TextNode n = scalar(v == 0 ? Kind::Float : Kind::NegInt, number_end());
    if (v == 0)
      n.f = -0.0;
    else
      n.i = v;
    return put(n);
  }
  bool number_unsigned(std::uint64_t v) {
    TextNode n = scalar(Kind::UInt, number_end());
    n.u = v;
    return put(n);
  }
  bool number_float(double v, const std::string&) {
    TextNode n = scalar(Kind::Float, number_end());
    n.f = v;
    return put(n);
  }
  bool string(std::string& v) {
    TextNode n = scalar(Kind::String, count);
    n.set_string(as_written(v));
    return put(n);
  }
  bool binary(nlohmann::json::binary_t&) { return false; }
  bool start_object(std::size_t) { return start(Kind::Object, '{', members_.size()); }
  bool key(std::string& k) {
    after_key_ = true;
    TextMember m;
    m.set_key(as_written(k));
    m.key_end = static_cast<std::uint32_t>(count);
    members_.push_back(m);
    return true;
  }
  bool end_object() { return pop(); }
  bool start_array(std::size_t) { return start(Kind::Array, '[', items_.size()); }
  bool end_array() { return pop(); }
  using SaxBase::parse_error;

 private:
  // An open container: its node so far, and where its elements or members
  // begin in the lists they gather in until it closes.
  struct Open {
    TextNode node;
    std::size_t first = 0;
  };

  static TextNode scalar(Kind kind, std::size_t pos) {
    TextNode n;
    n.kind = kind;
    n.pos = static_cast<std::uint32_t>(pos);
    return n;
  }
  // A string or key the lexer has just read, which ends with its closing
  // quote just before `count`: a view of the text where the text spells it
  // as it is (no escape), else the document's own copy.
  std::string_view as_written(std::string& decoded) {
    const std::size_t n = decoded.size();
    if (count >= n + 2 && count <= text_.size() && text_[count - n - 2] == '"' &&
        text_.compare(count - n - 1, n, decoded) == 0)
      return text_.substr(count - n - 1, n);
    return doc.keep(std::move(decoded));
  }
  // A finished value goes to the member whose key came last, to the open
  // array, or becomes the root; a container is counted when it opens.
  bool put(const TextNode& n, bool counted = false) {
    if (!counted && !count_value(n.pos)) return false;
    if (open_.empty()) {
      doc.root = n;
    } else if (open_.back().node.kind == Kind::Object) {
      after_key_ = false;
      members_.back().value = n;
    } else {
      items_.push_back(n);
    }
    return true;
  }
  bool start(Kind kind, char bracket, std::size_t first) {
    if (!count_value(count - 1) || !open(bracket)) return false;
    Open o;
    o.node.kind = kind;
    o.node.pos = static_cast<std::uint32_t>(count - 1);
    o.first = first;
    open_.push_back(o);
    return true;
  }
  bool pop() {
    Open done = open_.back();
    open_.pop_back();
    done.node.end = static_cast<std::uint32_t>(count - 1);
    if (done.node.kind == Kind::Object) {
      std::size_t n = members_.size() - done.first;
      if (sorted_) n = sort_members(members_.data() + done.first, n);
      doc.set_members(done.node, members_.data() + done.first, n);
      members_.resize(done.first);
    } else {
      doc.set_items(done.node, items_.data() + done.first, items_.size() - done.first);
      items_.resize(done.first);
    }
    close();
    return put(done.node, true);
  }
  std::vector<Open> open_;
  std::vector<TextNode> items_;
  std::vector<TextMember> members_;
  bool sorted_ = false;
};

bool has_bom(std::string_view text) { return text.substr(0, 3) == "\xEF\xBB\xBF"; }

// The library's lexer holds a text twice while it reads it, as written and
// decoded, each grown by doubling: a text past the bound is refused here,
// before it reads, as the quick readers refuse it.
constexpr std::size_t kMaxLexedText = kMaxStringBytes;

// Where the first text longer than the library may read opens, by quotes
// and backslashes alone; a damaged text may pair its quotes wrongly, but it
// is refused either way.
std::optional<std::size_t> overlong_text(std::string_view text) {
  std::size_t k = text.find('"');
  while (k != std::string_view::npos) {
    const std::size_t open = k;
    std::size_t close = std::string_view::npos;
    for (std::size_t at = open + 1; (at = text.find_first_of("\"\\", at)) != std::string_view::npos;) {
      if (text[at] == '"') {
        close = at;
        break;
      }
      at += 2;
    }
    const std::size_t end = close == std::string_view::npos ? text.size() : close;
    if (end - open - 1 > kMaxLexedText) return open;
    if (close == std::string_view::npos) return std::nullopt;
    k = text.find('"', close + 1);
  }
  return std::nullopt;
}

template <typename Sax>
bool run(std::string_view text, Sax& sax) {
  if (text.size() > kMaxTextBytes) {
    sax.error = "the text is larger than 4 GiB";
    return false;
  }
  if (has_bom(text)) {
    sax.error = "expected value" + text_position(text, 1);
    return false;
  }
  if (const auto open = overlong_text(text)) {
    sax.error = too_long_text() + text_position(text, *open + 1);
    return false;
  }
  Pulled pulled{&sax.count, &sax.skipped};
  CountingIter first{text.data(), text.data() + text.size(), &pulled};
  CountingIter last{text.data() + text.size(), text.data() + text.size(), &pulled};
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(first, last, &sax, nlohmann::json::input_format_t::json, true, false);
  } catch (const std::bad_alloc&) {
    throw;  // not a fault of the text: the caller says there was no room to read it
  } catch (const std::exception&) {
    ok = false;  // the library reports faults through the handler; nothing may escape regardless
  }
  if (!ok && sax.error.empty()) sax.error = "expected value" + text_position(text, sax.count);
  return ok && sax.error.empty();
}

}  // namespace

Result<nlohmann::json> parse_json(std::string_view text) {
  TreeSax sax(text);
  if (!run(text, sax)) return Error{sax.error};
  return std::move(sax.root);
}

Result<TextDoc> parse_text_doc(std::string_view text) {
  DocSax sax(text, false);
  if (!run(text, sax)) return Error{sax.error};
  return std::move(sax.doc);
}

Result<TextDoc> parse_sorted_doc(std::string_view text) {
  std::string refused;
  if (TextDoc quick; parse_sorted_quick(text, quick, refused)) return quick;
  if (!refused.empty()) return Error{refused};
  DocSax sax(text, true);
  if (!run(text, sax)) return Error{sax.error};
  return std::move(sax.doc);
}

Result<TextDoc> parse_plain_doc(std::string_view text) {
  std::string refused;
  if (TextDoc quick; parse_plain_quick(text, quick, refused)) return quick;
  if (!refused.empty()) return Error{refused};
  return parse_text_doc(text);
}

}  // namespace qmx::rec
