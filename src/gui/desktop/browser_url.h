// The web browser's address grammar: an address split into host and path,
// links resolved against the current address and the meta refresh a page
// asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qmx {

struct UrlParts {
  std::string host;
  std::string path;
  bool operator==(const UrlParts&) const = default;
};

// Trims, drops every leading "http://" and then every "https://", and splits
// at the first "/" (no "/": the path is "/"). There is no port syntax.
UrlParts parse_url(std::string_view text);

// A link beginning with "http" is an address of its own; any other is taken
// from the root of the current address's host.
std::string join_url(std::string_view current, std::string_view link);

struct MetaRefresh {
  uint32_t seconds = 0;
  std::optional<std::string> target;  // none: reload the same address
  bool operator==(const MetaRefresh&) const = default;
};
std::optional<MetaRefresh> parse_meta_refresh(std::string_view body);

// The dotted-quad test of typed server texts: at most 15 characters that
// parse as an IPv4 address.
bool is_dotted_quad(std::string_view text);

}  // namespace qmx
