/*
 * Splits text into words and trims it by one shared definition of white space, is_unicode_space.
 * Each loop decodes one character at a time and advances by its byte length, so slices begin and
 * end on character boundaries.
 */
#include "shell/ios/grammar/tokenize.h"

#include "base/utf8.h"

namespace qmx {

bool is_unicode_space(char32_t cp) {
  if (cp >= 0x09 && cp <= 0x0D) return true;
  if (cp >= 0x2000 && cp <= 0x200A) return true;
  switch (cp) {
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return false;
  }
}

std::vector<LineToken> tokenize_line(std::string_view line) {
  std::vector<LineToken> words;
  std::size_t pos = 0;
  std::size_t start = 0;
  bool in_word = false;
  while (pos < line.size()) {
    const Decoded d = decode_or_replace(line.substr(pos));
    const bool space = is_unicode_space(d.cp);
    // Only a change between space and non-space acts, so runs of blanks yield no empty words: " ab
    // cd" gives "ab" at offset 1 and "cd" at offset 5.
    if (space && in_word) {
      words.push_back(LineToken{line.substr(start, pos - start), start});
      in_word = false;
    } else if (!space && !in_word) {
      start = pos;
      in_word = true;
    }
    pos += d.len;
  }
  // A word that reaches the end of the line has no space after it to close it.
  if (in_word) words.push_back(LineToken{line.substr(start), start});
  return words;
}

std::string_view trim_end_unicode(std::string_view text) {
  // The end of the last word is the end of the text without its trailing
  // white space; decoding forwards keeps invalid sequences whole.
  std::size_t end = 0;
  // `end` moves only past non-space characters, so inner blanks stay and text of nothing but
  // blanks becomes empty.
  std::size_t pos = 0;
  while (pos < text.size()) {
    const Decoded d = decode_or_replace(text.substr(pos));
    pos += d.len;
    if (!is_unicode_space(d.cp)) end = pos;
  }
  return text.substr(0, end);
}

std::string_view trim_unicode(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const Decoded d = decode_or_replace(text.substr(pos));
    if (!is_unicode_space(d.cp)) break;
    pos += d.len;
  }
  return trim_end_unicode(text.substr(pos));
}

}  // namespace qmx
