/*
 * Splits typed addresses, turns links into full addresses and reads a page's refresh request,
 * working on text alone. parse_url is the base, and join_url takes only the host from it. The
 * functions keep no state between calls, and parse_meta_refresh reports a missing or malformed
 * request as an empty optional.
 */
#include "gui/desktop/browser_url.h"

#include <charconv>

#include "base/text.h"
#include "pdu/addr.h"

namespace qmx {

namespace {

std::string_view drop_prefixes(std::string_view s, std::string_view prefix) {
  while (s.substr(0, prefix.size()) == prefix) s.remove_prefix(prefix.size());
  return s;
}

}  // namespace

UrlParts parse_url(std::string_view text) {
  // s only views this copy, so trimmed has to stay a named variable until both parts are copied
  // out.
  const std::string trimmed = trim(text);
  std::string_view s = drop_prefixes(trimmed, "http://");
  s = drop_prefixes(s, "https://");
  const std::size_t slash = s.find('/');
  if (slash == std::string_view::npos) return {std::string(s), "/"};
  UrlParts parts{std::string(s.substr(0, slash)), std::string(s.substr(slash))};
  return parts;
}

std::string join_url(std::string_view current, std::string_view link) {
  if (link.size() >= 4 && link.substr(0, 4) == "http") return std::string(link);
  while (!link.empty() && link.front() == '/') link.remove_prefix(1);
  std::string out = "http://";
  // Only the host of the current address survives: on a page at srv/a/b.html, the links c.html and
  // /c.html both lead to srv/c.html.
  out += parse_url(current).host;
  out.push_back('/');
  out.append(link);
  return out;
}

std::optional<MetaRefresh> parse_meta_refresh(std::string_view body) {
  // Lower-casing ASCII leaves each byte in its place, so offsets found here also fit body, from
  // which the tag is cut with its case kept.
  const std::string lower = to_lower_ascii(body);
  const std::size_t at = lower.find("http-equiv=\"refresh\"");
  if (at == std::string::npos) return std::nullopt;
  const std::size_t open = lower.rfind('<', at);
  const std::size_t close = lower.find('>', at);
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  const std::string_view tag = body.substr(open + 1, close - open - 1);
  constexpr std::string_view kContent = "content=\"";
  const std::size_t c = tag.find(kContent);
  if (c == std::string_view::npos) return std::nullopt;
  std::string_view value = tag.substr(c + kContent.size());
  const std::size_t quote = value.find('"');
  if (quote != std::string_view::npos) value = value.substr(0, quote);
  const std::size_t semi = value.find(';');
  std::string delay = trim(value.substr(0, semi));
  std::string_view digits = delay;
  // from_chars accepts no leading plus, so +5 is cut to 5 first.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  uint32_t seconds = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
  // The whole delay must be a number that fits 32 bits: 5s, -1 and 1.5 all yield no refresh.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  MetaRefresh r{seconds, std::nullopt};
  if (semi == std::string_view::npos) return r;
  const std::string rest = trim(value.substr(semi + 1));
  if (rest.starts_with("url=") || rest.starts_with("URL=")) r.target = trim(std::string_view(rest).substr(4));
  return r;
}

bool is_dotted_quad(std::string_view text) { return text.size() <= 15 && Ipv4Addr::parse(text).has_value(); }

}  // namespace qmx
