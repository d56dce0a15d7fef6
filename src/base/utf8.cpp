/*
 * Steps through UTF-8 text one unit at a time. next_unit decides whether the text starts with a
 * whole sequence or a broken piece and how many bytes that takes; the functions that decode,
 * check, count, replace or cut all advance by this length, so they agree on where units begin. The
 * length is at least 1 for non-empty input, which is what makes their loops end. encode works in
 * the other direction, without next_unit.
 */
#include "base/utf8.h"

namespace qmx {

namespace {

struct Unit {
  char32_t cp;
  size_t len;
  bool valid;
};

// One step through `s` (non-empty): a whole valid sequence, or the maximal
// invalid subpart at its start. The ranges for the second byte are the ones
// that exclude overlong forms, surrogates and values above U+10FFFF.
Unit next_unit(std::string_view s) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  uint8_t b0 = byte(0);
  if (b0 < 0x80) return {b0, 1, true};
  size_t need = 0;
  // Bounds for the next continuation byte; some lead bytes narrow them for the second byte.
  uint8_t lo = 0x80, hi = 0xBF;
  char32_t cp = 0;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII; they end in
  // the last branch, as stray continuation bytes do.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    // After 0xE0 a smaller second byte would encode a value below 0x800, which fits in two bytes;
    // after 0xED a larger one would give a surrogate.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {kReplacementChar, 1, false};
  }
  for (size_t i = 1; i <= need; ++i) {
    if (i >= s.size()) return {kReplacementChar, i, false};
    uint8_t b = byte(i);
    // The offending byte is not counted, so the next step examines it as a possible start: E2 82
    // 41 gives an invalid unit of 2 bytes, then "A".
    if (b < lo || b > hi) return {kReplacementChar, i, false};
    lo = 0x80;
    hi = 0xBF;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = cp << 6 | (b & 0x3F);
  }
  return {cp, need + 1, true};
}

}  // namespace

Result<Decoded> decode_next(std::string_view s) {
  if (s.empty()) return Result<Decoded>::err("no UTF-8 sequence: end of text");
  Unit u = next_unit(s);
  if (!u.valid) return Result<Decoded>::err("invalid UTF-8 sequence");
  return Decoded{u.cp, u.len};
}

Decoded decode_or_replace(std::string_view s) {
  // next_unit reads the first byte unconditionally, so empty input has to be answered here.
  if (s.empty()) return Decoded{kReplacementChar, 0};
  Unit u = next_unit(s);
  return Decoded{u.cp, u.len};
}

std::string encode(char32_t cp) {
  // Replaced before the length is chosen, so U+FFFD takes the three-byte branch.
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementChar;
  std::string out;
  auto put = [&](uint32_t v) { out.push_back(static_cast<char>(v)); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | cp >> 6);
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | cp >> 12);
    put(0x80 | (cp >> 6 & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | cp >> 18);
    put(0x80 | (cp >> 12 & 0x3F));
    put(0x80 | (cp >> 6 & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
  return out;
}

bool is_valid_utf8(std::string_view s) {
  while (!s.empty()) {
    Unit u = next_unit(s);
    if (!u.valid) return false;
    s.remove_prefix(u.len);
  }
  return true;
}

size_t utf8_length(std::string_view s) {
  size_t n = 0;
  while (!s.empty()) {
    s.remove_prefix(next_unit(s).len);
    ++n;
  }
  return n;
}

std::string sanitize_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    Unit u = next_unit(s);
    if (u.valid) {
      out.append(s.substr(0, u.len));
    } else {
      out.append("\xEF\xBF\xBD");
    }
    s.remove_prefix(u.len);
  }
  return out;
}

std::string_view utf8_truncate(std::string_view s, size_t max_bytes) {
  size_t end = 0;
  while (end < s.size()) {
    size_t len = next_unit(s.substr(end)).len;
    // `end` never exceeds `max_bytes`, so the subtraction cannot wrap, whereas end + len might
    // overflow. With "a€" and a limit of 3, "a" leaves 2 bytes, too few for the 3 of "€", and the
    // result is "a".
    if (len > max_bytes - end) break;
    end += len;
  }
  return s.substr(0, end);
}

std::string_view utf8_prefix(std::string_view s, size_t count) {
  size_t end = 0;
  for (size_t n = 0; n < count && end < s.size(); ++n) end += next_unit(s.substr(end)).len;
  // A view into the caller's bytes, valid only as long as they are.
  return s.substr(0, end);
}

}  // namespace qmx
