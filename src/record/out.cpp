#include "record/out.h"

#include "base/u128.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "record/float_text.h"

namespace qmx::rec {

namespace {
// Length of a well-formed UTF-8 sequence at s[i], or 0.
std::size_t utf8_len(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len;
  std::uint32_t cp;
  if (b0 < 0x80) return 1;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return 0;
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
}  // namespace

std::string repair_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t n = utf8_len(s, i);
    if (n == 0) {
      out += kReplacement;
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

void append_json_string(std::string& out, std::string_view s) {
  static const char* const hex = "0123456789abcdef";
  // Most texts (every key, most values) are plain ASCII with nothing to
  // escape: they go on in one piece.
  bool plain = true;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    plain &= c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
  }
  if (plain) {
    const std::size_t at = out.size();
    out.resize(at + s.size() + 2);
    char* p = out.data() + at;
    *p = '"';
    if (!s.empty()) std::memcpy(p + 1, s.data(), s.size());
    p[s.size() + 1] = '"';
    return;
  }
  out.push_back('"');
  std::size_t run = 0;  // start of the pending run of plain bytes
  std::size_t i = 0;
  auto flush = [&] { out.append(s.substr(run, i - run)); };
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const std::size_t n = utf8_len(s, i);
      if (n == 0) {
        flush();
        out += kReplacement;
        run = ++i;
      } else {
        i += n;
      }
      continue;
    }
    if (c >= 0x20 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    flush();
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += "\\u00";
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 0xF]);
    }
    run = ++i;
  }
  flush();
  out.push_back('"');
}

void Out::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_items_.empty()) return;
  text_ += has_items_.back() ? ",\n" : "\n";
  has_items_.back() = true;
  text_.append(2 * has_items_.size(), ' ');
}

nlohmann::json* Out::slot() {
  if (open_.empty()) return &root_;
  nlohmann::json& top = *open_.back();
  if (top.is_object()) return &top[key_];
  top.push_back(nullptr);
  return &top.back();
}

void Out::put(nlohmann::json v) { *slot() = std::move(v); }

void Out::null() {
  if (form_ == Form::Value) return put(nullptr);
  before_value();
  text_ += "null";
}

void Out::boolean(bool v) {
  if (form_ == Form::Value) return put(v);
  before_value();
  text_ += v ? "true" : "false";
}

namespace {
// The decimal digits straight onto the text, without a string of their own.
template <typename I>
void append_integer(std::string& out, I v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
}  // namespace

void Out::u64(std::uint64_t v) {
  if (form_ == Form::Value) return put(v);
  before_value();
  append_integer(text_, v);
}

void Out::i64(std::int64_t v) {
  if (form_ == Form::Value) {
    // A non-negative integer is always the unsigned kind in a tree.
    if (v >= 0) return put(static_cast<std::uint64_t>(v));
    return put(v);
  }
  before_value();
  append_integer(text_, v);
}

Status Out::f32(float v) {
  if (!std::isfinite(v)) {
    null();
    return {};
  }
  if (form_ == Form::Value) {
    put(static_cast<double>(v));
    return {};
  }
  before_value();
  text_ += format_f32(v);
  return {};
}

Status Out::f64(double v) {
  if (!std::isfinite(v)) {
    null();
    return {};
  }
  if (form_ == Form::Value) {
    put(v);
    return {};
  }
  before_value();
  text_ += format_f64(v);
  return {};
}

Status Out::u128(std::uint64_t hi, std::uint64_t lo) {
  if (hi == 0) {
    u64(lo);
    return {};
  }
  if (form_ == Form::Value) return Error{std::string(kOutOfRange)};
  before_value();
  text_ += U128::from_parts(hi, lo).to_string();
  return {};
}

void Out::string(std::string_view s) {
  if (form_ == Form::Value) return put(repair_utf8(s));
  before_value();
  append_json_string(text_, s);
}

void Out::begin_array() {
  if (form_ == Form::Value) {
    nlohmann::json* s = slot();
    *s = nlohmann::json::array();
    open_.push_back(s);
    return;
  }
  before_value();
  text_.push_back('[');
  has_items_.push_back(false);
}

void Out::end_array() {
  if (form_ == Form::Value) {
    open_.pop_back();
    return;
  }
  const bool any = has_items_.back();
  has_items_.pop_back();
  if (any) {
    text_.push_back('\n');
    text_.append(2 * has_items_.size(), ' ');
  }
  text_.push_back(']');
}

void Out::begin_object() {
  if (form_ == Form::Value) {
    nlohmann::json* s = slot();
    *s = nlohmann::json::object();
    open_.push_back(s);
    return;
  }
  before_value();
  text_.push_back('{');
  has_items_.push_back(false);
}

void Out::key(std::string_view k) {
  if (form_ == Form::Value) {
    key_ = repair_utf8(k);
    return;
  }
  before_value();
  append_json_string(text_, k);
  text_ += ": ";
  after_key_ = true;
}

void Out::end_object() {
  if (form_ == Form::Value) {
    open_.pop_back();
    return;
  }
  const bool any = has_items_.back();
  has_items_.pop_back();
  if (any) {
    text_.push_back('\n');
    text_.append(2 * has_items_.size(), ' ');
  }
  text_.push_back('}');
}

Status Out::tree(const nlohmann::json& v) {
  using T = nlohmann::json::value_t;
  switch (v.type()) {
    case T::null:
      null();
      return {};
    case T::boolean:
      boolean(v.get_ref<const bool&>());
      return {};
    case T::number_unsigned:
      u64(v.get_ref<const nlohmann::json::number_unsigned_t&>());
      return {};
    case T::number_integer:
      i64(v.get_ref<const nlohmann::json::number_integer_t&>());
      return {};
    case T::number_float:
      return f64(v.get_ref<const nlohmann::json::number_float_t&>());
    case T::string:
      string(v.get_ref<const std::string&>());
      return {};
    case T::array:
      begin_array();
      for (const auto& e : v) {
        Status st = tree(e);
        if (!st) return st;
      }
      end_array();
      return {};
    case T::object:
      begin_object();
      for (const auto& [k, e] : v.items()) {
        key(k);
        Status st = tree(e);
        if (!st) return st;
      }
      end_object();
      return {};
    default:
      null();
      return {};
  }
}

Result<std::string> print_tree(const nlohmann::json& v) {
  Out out(Form::File);
  Status st = out.tree(v);
  if (!st) return Error{st.error()};
  return out.take_text();
}

}  // namespace qmx::rec
