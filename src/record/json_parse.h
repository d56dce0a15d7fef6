// The JSON text reader: text -> value tree, wrapped around nlohmann's SAX
// parser so that we, not the library, decide the rules:
//   - a UTF-8 byte-order mark is refused (the library would skip it);
//   - nesting deeper than kMaxDepth is refused, so no reader or destructor
//     recurses without bound;
//   - "-0" stays a float (the library hands it over as the integer 0);
//   - every syntax fault reads "<message> at line L column C".
//
// Two results are offered. parse_json() gives the nlohmann::json value tree
// the record readers normally work on (objects sorted by key, the last of a
// repeated key kept). parse_text_doc() gives a TextNode tree that keeps the
// members of an object in text order, repeated keys included, and the byte
// offset of every value: the preferences file is read straight from its text
// and its messages name the place in the text. parse_sorted_doc() gives a
// TextNode tree shaped like the value tree, for reading records fast, and
// parse_plain_doc() the same tree with the members as the text has them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace qmx::rec {

inline constexpr int kMaxDepth = 128;

enum class Kind : std::uint8_t { Null, Bool, UInt, NegInt, Float, String, Array, Object };

struct TextMember;

// One value of a text document. `pos` is the byte offset at which a fault
// in this value is reported (just past a scalar; the opening bracket of a
// container), `end` the offset of a container's closing bracket. A string
// and a member's key are views of the text itself, or of the document's own
// copy where the text escapes a character.
struct TextNode {
  Kind kind = Kind::Null;
  bool b = false;
  union {
    std::uint64_t u = 0;
    std::int64_t i;
    double f;
  };
  std::string_view s;
  std::vector<TextNode> items;
  std::vector<TextMember> members;
  std::size_t pos = 0;
  std::size_t end = 0;
};

struct TextMember {
  std::string_view key;
  std::size_t key_end = 0;  // offset just past the key's closing quote
  TextNode value;
};

// A document: its root, and the decoded texts of the strings and keys the
// text escapes (the views of the nodes refer to them, or to the text, which
// must outlive the document's use).
struct TextDoc {
  TextNode root;
  std::deque<std::string> decoded;
  // A view of `text` kept by the document.
  std::string_view keep(std::string text) { return decoded.emplace_back(std::move(text)); }
};

Result<nlohmann::json> parse_json(std::string_view text);
Result<TextDoc> parse_text_doc(std::string_view text);
// A TextNode tree read by the value tree's rules: the members of every object
// sorted by key in byte order, the last of a repeated key kept. Reading a
// large workspace entry this way costs far less than building the value tree.
Result<TextDoc> parse_sorted_doc(std::string_view text);
// The members of every object in text order, repeated keys included, as
// parse_text_doc gives them, by the quick reader where it can.
Result<TextDoc> parse_plain_doc(std::string_view text);

// " at line L column C" for a byte offset: L counts line feeds before the
// offset, C the bytes between the last line feed and the offset.
std::string text_position(std::string_view text, std::size_t offset);

}  // namespace qmx::rec
