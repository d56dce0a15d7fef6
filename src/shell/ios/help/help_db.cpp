/*
 * Finds the description of a word in a sorted key table, going from the most specific key to the
 * most general. help_key_for_tokens builds lower-case keys from the mode prefix, the words before
 * and the candidate, and the first one help_text_for_key finds decides the result.
 */
#include "shell/ios/help/help_db.h"

#include <algorithm>
#include <array>

namespace qmx {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void append_lowered(std::string& out, std::string_view word) {
  for (char c : word) out.push_back(ascii_lower(c));
}

bool is_show_word(std::string_view word) {
  constexpr std::string_view kShow = "show";
  if (word.size() != kShow.size()) return false;
  return std::equal(word.begin(), word.end(), kShow.begin(),
                    [](char a, char b) { return ascii_lower(a) == b; });
}

}  // namespace

std::optional<std::string_view> help_text_for_key(std::string_view key) {
  const auto table = help_table();
  // The binary search relies on the table being sorted by help_key_before. It stops at the first
  // key not before the wanted one, hence the equality check below.
  const auto it = std::lower_bound(table.begin(), table.end(), key, [](const HelpRow& e, std::string_view k) {
    return help_key_before(e.key, k);
  });
  if (it == table.end() || it->key != key) return std::nullopt;
  return it->text;
}

// Returns the description, not the key. For prefix "exec", words "show", "ip" and keyword "route"
// it tries "exec:show ip route", "show ip route", "show:route" and "route".
std::optional<std::string_view> help_key_for_tokens(std::string_view prefix,
                                                    const std::vector<std::string>& words,
                                                    const HelpCandidate& candidate) {
  const auto* keyword = std::get_if<HelpKeyword>(&candidate);

  std::string word;
  if (keyword != nullptr) {
    append_lowered(word, keyword->text);
  } else {
    word = "*";
  }

  std::string base;
  for (const auto& w : words) {
    append_lowered(base, w);
    base.push_back(' ');
  }
  base += word;

  std::string key;
  key.reserve(prefix.size() + 1 + base.size());
  key.append(prefix).append(":").append(base);
  if (auto text = help_text_for_key(key)) return text;

  if (auto text = help_text_for_key(base)) return text;

  // Every word after `show` shares one description, whatever lies between:
  // the show commands reuse a small vocabulary (brief, detail, interface...).
  if (!words.empty() && is_show_word(words.front())) {
    key.assign("show:").append(word);
    if (auto text = help_text_for_key(key)) return text;
  }

  // An argument without a match gives no value, so a caller can fall back to a generic text; a
  // keyword gives an empty description instead.
  if (keyword == nullptr) return std::nullopt;
  if (auto text = help_text_for_key(word)) return text;
  return std::string_view{};
}

// These strings are the part of a table key before the colon, so changing one means changing the
// keys that use it.
std::string_view help_mode_prefix(HelpMode mode) {
  switch (mode) {
    case HelpMode::Exec:
      return "exec";
    case HelpMode::Config:
      return "config";
    case HelpMode::Interface:
      return "if";
    case HelpMode::Line:
      return "line";
    case HelpMode::Ospf:
      return "ospf";
    case HelpMode::Rip:
      return "rip";
    case HelpMode::Eigrp:
      return "eigrp";
    case HelpMode::Vlan:
      return "vlan";
    case HelpMode::Dhcp:
      return "dhcp";
    case HelpMode::Acl:
      return "acl";
    case HelpMode::Other:
      return "other";
    case HelpMode::Aaa:
      return "aaa";
  }
  return "other";
}

}  // namespace qmx
