/*
 * Converts access-list entries between typed lines and their internal form. Reading splits a line
 * into lower-cased words, and a cursor over those words consumes them strictly left to right:
 * action, protocol, source, source port, destination, destination port, then trailing keywords.
 * Writing walks the same fields in the same order. Several spellings of one entry collapse to a
 * single value on reading, so the text written back can differ from what was typed: "eq http" and
 * "eq 80" both come back as "eq www".
 */
#include "sim/ipv4/acl_text.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace qmx {
namespace {

// Used for writing only, with one word per number. Each word here must also be in kPortNames with
// the same number, or a written line would not read back.
constexpr std::pair<uint16_t, std::string_view> kPortWords[] = {
    {20, "ftp-data"}, {21, "ftp"},  {23, "telnet"}, {25, "smtp"},  {53, "domain"}, {67, "bootps"},
    {68, "bootpc"},   {69, "tftp"}, {80, "www"},    {110, "pop3"}, {123, "ntp"},   {161, "snmp"},
};

// Indexed by the numeric value of Proto in both directions, so the order must follow the
// enumerators.
constexpr std::string_view kProtoWords[] = {"ip", "icmp", "tcp", "udp"};

// Each form starts with its own space and "any port" is empty, so the result can be appended
// directly after an address.
std::string port_match_text(const PortMatch& match) {
  return std::visit(
      [](const auto& m) -> std::string {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, port_match::Any>) {
          return "";
        } else if constexpr (std::is_same_v<M, port_match::Eq>) {
          return " eq " + acl_port_text(m.port);
        } else if constexpr (std::is_same_v<M, port_match::Neq>) {
          return " neq " + acl_port_text(m.port);
        } else if constexpr (std::is_same_v<M, port_match::Gt>) {
          return " gt " + acl_port_text(m.port);
        } else if constexpr (std::is_same_v<M, port_match::Lt>) {
          return " lt " + acl_port_text(m.port);
        } else {
          return " range " + acl_port_text(m.first) + " " + acl_port_text(m.last);
        }
      },
      match);
}

}  // namespace

std::string acl_port_text(uint16_t port) {
  for (const auto& [number, word] : kPortWords) {
    if (number == port) return std::string(word);
  }
  return std::to_string(port);
}

std::string acl_address_text(const AddrMatch& match) {
  if (const auto* h = std::get_if<addr_match::Host>(&match)) return "host " + h->addr.to_text();
  if (const auto* w = std::get_if<addr_match::Wild>(&match))
    return w->addr.to_text() + " " + w->wildcard.to_text();
  return "any";
}

// A remark hides all other fields. The standard form writes the action and source alone, and a
// single host appears without the word "host".
std::string acl_entry_text(const AclEntry& entry, AclForm form) {
  if (entry.remark) return "remark " + *entry.remark;
  std::string text = entry.permit ? "permit" : "deny";
  if (form == AclForm::Standard) {
    if (const auto* h = std::get_if<addr_match::Host>(&entry.src)) return text + " " + h->addr.to_text();
    return text + " " + acl_address_text(entry.src);
  }
  const auto proto = static_cast<std::size_t>(entry.proto);
  text += ' ';
  // A value outside the table is written as "ip" rather than indexing past the end.
  text += proto < std::size(kProtoWords) ? kProtoWords[proto] : "ip";
  // Source before destination, each port test right behind its own address, which is the order the
  // parser expects.
  for (const auto& [addr, port] :
       {std::pair{&entry.src, &entry.src_port}, std::pair{&entry.dst, &entry.dst_port}}) {
    text += ' ';
    text += acl_address_text(*addr);
    text += port_match_text(*port);
  }
  if (entry.established) text += " established";
  if (entry.icmp) text += " " + *entry.icmp;
  return text;
}

}  // namespace qmx

namespace qmx {
namespace {

// Both texts travel unchanged as the error of a Result; running out of words where an address or
// protocol must start gives the second.
constexpr std::string_view kInvalid = "% Invalid input detected at '^' marker.";
constexpr std::string_view kIncomplete = "% Incomplete command.";

// Used for reading only, and wider than kPortWords: "http" is a second name for 80, and "ssh" is
// accepted although 22 is written as a number.
constexpr std::pair<std::string_view, uint16_t> kPortNames[] = {
    {"ftp-data", 20}, {"ftp", 21},    {"ssh", 22},  {"telnet", 23}, {"smtp", 25},
    {"domain", 53},   {"bootps", 67}, {"bootpc", 68}, {"tftp", 69}, {"www", 80},
    {"http", 80},     {"pop3", 110},  {"ntp", 123}, {"snmp", 161},
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The result is a view into the caller's characters and lives no longer than they do.
std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// Reads the words of one entry from left to right; each reader either
// consumes what it recognises or names the console's error.
class EntryReader {
 public:
  explicit EntryReader(std::vector<std::string> words) : words_(std::move(words)) {}

  bool at_end() const { return pos_ >= words_.size(); }
  // Neither this nor take() checks bounds; callers test at_end() first.
  const std::string& peek() const { return words_[pos_]; }
  std::string take() { return words_[pos_++]; }

  std::optional<Ipv4Addr> address_word(std::size_t at) const {
    if (at >= words_.size() || words_[at].size() > 15) return std::nullopt;
    return Ipv4Addr::parse(words_[at]);
  }

  Result<AddrMatch> address() {
    if (at_end()) return Result<AddrMatch>::err(std::string(kIncomplete));
    if (peek() == "any") {
      ++pos_;
      return AddrMatch{addr_match::Any{}};
    }
    if (peek() == "host") {
      const auto a = address_word(pos_ + 1);
      if (!a) return Result<AddrMatch>::err(std::string(kInvalid));
      pos_ += 2;
      return AddrMatch{addr_match::Host{*a}};
    }
    const auto a = address_word(pos_);
    if (!a) return Result<AddrMatch>::err(std::string(kInvalid));
    ++pos_;
    const auto w = address_word(pos_);
    if (!w) return AddrMatch{addr_match::Host{*a}};
    ++pos_;
    if (w->value == 0xFFFF'FFFFu) return AddrMatch{addr_match::Any{}};
    if (w->value == 0) return AddrMatch{addr_match::Host{*a}};
    return AddrMatch{addr_match::Wild{Ipv4Addr{a->value & ~w->value}, *w}};
  }

  Result<uint16_t> port() {
    if (at_end()) return Result<uint16_t>::err(std::string(kInvalid));
    const std::string word = take();
    for (const auto& [name, number] : kPortNames)
      if (word == name) return number;
    // At most five digits keeps the sum at 99999 or less, so it cannot overflow before the range
    // test; "70000" gets through here and is refused below.
    if (word.empty() || word.size() > 5) return Result<uint16_t>::err(std::string(kInvalid));
    uint32_t n = 0;
    for (char c : word) {
      if (c < '0' || c > '9') return Result<uint16_t>::err(std::string(kInvalid));
      n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    if (n > 65535) return Result<uint16_t>::err(std::string(kInvalid));
    return static_cast<uint16_t>(n);
  }

  Result<PortMatch> port_match() {
    if (at_end()) return PortMatch{port_match::Any{}};
    const std::string op = peek();
    // A word that is no operator is left unread, since it belongs to what follows: in "tcp any
    // any" the second "any" is the destination.
    if (op != "eq" && op != "neq" && op != "gt" && op != "lt" && op != "range") return PortMatch{port_match::Any{}};
    ++pos_;
    auto first = port();
    if (!first) return Result<PortMatch>::err(first.error());
    if (op == "eq") return PortMatch{port_match::Eq{*first}};
    if (op == "neq") return PortMatch{port_match::Neq{*first}};
    if (op == "gt") return PortMatch{port_match::Gt{*first}};
    if (op == "lt") return PortMatch{port_match::Lt{*first}};
    auto second = port();
    if (!second) return Result<PortMatch>::err(second.error());
    return PortMatch{port_match::Range{*first, *second}};
  }

 private:
  std::vector<std::string> words_;
  std::size_t pos_ = 0;
};

}  // namespace

// Lower-casing touches ASCII letters only; other bytes pass through unchanged. Blank text gives an
// empty list.
std::vector<std::string> acl_words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_space(text[i])) ++i;
    if (i >= text.size()) break;
    std::string word;
    while (i < text.size() && !is_space(text[i])) {
      char c = text[i++];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      word += c;
    }
    out.push_back(std::move(word));
  }
  return out;
}

// Fills in only what the line says; `seq`, `hits` and `source` keep their defaults for the caller
// to set.
Result<AclEntry> AclEntry::parse(std::string_view line, bool extended) {
  using R = Result<AclEntry>;
  std::vector<std::string> words = acl_words(line);
  if (words.empty()) return R::err(std::string(kInvalid));
  AclEntry e;
  const std::string& action = words[0];
  if (action == "remark") {
    // Taken from the original line, because the split words have lost their case and spacing. The
    // 6 is the length of "remark"; trim and acl_words share is_space, so the trimmed line is sure
    // to begin with that word.
    std::string_view rest = trim(line);
    rest.remove_prefix(std::min<std::size_t>(6, rest.size()));
    e.permit = true;
    e.remark = std::string(trim(rest));
    return e;
  }
  if (action != "permit" && action != "deny") return R::err(std::string(kInvalid));
  e.permit = action == "permit";
  // `action` refers into `words`, so it must not be read after this move.
  EntryReader r(std::move(words));
  r.take();
  if (extended) {
    if (r.at_end()) return R::err(std::string(kIncomplete));
    const std::string proto = r.take();
    const auto it = std::find(std::begin(kProtoWords), std::end(kProtoWords), proto);
    if (it == std::end(kProtoWords)) return R::err(std::string(kInvalid));
    e.proto = static_cast<Proto>(it - std::begin(kProtoWords));
  }
  // A standard entry keeps the default protocol Ip, so this is false for it, and its destination
  // stays Any.
  const bool ports = e.proto == Proto::Tcp || e.proto == Proto::Udp;
  auto src = r.address();
  if (!src) return R::err(src.error());
  e.src = *src;
  if (extended) {
    if (ports) {
      auto sp = r.port_match();
      if (!sp) return R::err(sp.error());
      e.src_port = *sp;
    }
    auto dst = r.address();
    if (!dst) return R::err(dst.error());
    e.dst = *dst;
    if (ports) {
      auto dp = r.port_match();
      if (!dp) return R::err(dp.error());
      e.dst_port = *dp;
    }
  }
  // Trailing keywords may come in any order. "log" is accepted but not stored, so it is absent
  // from the written text; a repeated ICMP keyword replaces the earlier one. With a standard list
  // "log" is the only word that passes, as the others need a protocol.
  while (!r.at_end()) {
    const std::string word = r.take();
    if (word == "log") continue;
    if ((word == "echo" || word == "echo-reply") && e.proto == Proto::Icmp) {
      e.icmp = word;
      continue;
    }
    if (word == "established" && e.proto == Proto::Tcp) {
      e.established = true;
      continue;
    }
    return R::err(std::string(kInvalid));
  }
  return e;
}

std::string AclEntry::to_text(bool extended) const {
  return acl_entry_text(*this, extended ? AclForm::Extended : AclForm::Standard);
}

// Differs from to_text only for a standard entry with a wildcard source.
std::string AclEntry::show_text(bool extended) const {
  if (!extended && !remark) {
    if (const auto* w = std::get_if<addr_match::Wild>(&src))
      return std::string(permit ? "permit" : "deny") + " " + w->addr.to_text() + ", wildcard bits " +
             w->wildcard.to_text();
  }
  return to_text(extended);
}

}  // namespace qmx
