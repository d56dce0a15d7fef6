// Value formats shared by every layer's table.
#include "pdu/describe_detail.h"

namespace qmx::describe_detail {

// `digits` must not be negative, as it becomes the string's length.
std::string hex_digits(uint64_t value, int digits, HexCase hex_case) {
  const char* set = hex_case == HexCase::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string out(static_cast<size_t>(digits), '0');
  // Fills from the right, lowest four bits first: 0x1a2b in two digits gives "2b".
  for (int i = digits - 1; i >= 0; --i) {
    out[static_cast<size_t>(i)] = set[value & 0xF];
    value >>= 4;
  }
  return out;
}

// The separator goes before every part but the first; no parts give an empty text.
std::string join_texts(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += ", ";
    out += parts[i];
  }
  return out;
}

}  // namespace qmx::describe_detail
