#include "shell/ios/security/aaa_commands.h"

#include <algorithm>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/config/config_commands.h"
#include "shell/ios/removal_rules.h"
#include "sim/devices/config_queries.h"

namespace qmx {
namespace {

constexpr std::string_view kInvalid = "% Invalid input detected at '^' marker.";
constexpr std::string_view kIncomplete = "% Incomplete command.";

// The bare rows exist for their no forms ("no radius-server key").
bool has_word(const CommandContext& ctx) {
  const auto& values = ctx.args.values();
  return std::any_of(values.begin(), values.end(), [](const Arg& a) { return std::holds_alternative<arg::Word>(a); });
}

// The protocol is the command's first word: "tacacs-server" or "tacacs".
bool is_tacacs(const CommandContext& ctx) {
  return ctx.args.has_keyword("tacacs-server") || ctx.args.has_keyword("tacacs");
}

std::vector<AaaServer>& servers_of(AaaConfig& aaa, bool tacacs) { return tacacs ? aaa.tacacs : aaa.radius; }

// The server the AAA server mode addresses: the first of its protocol with
// the mode's name; none once it has been removed.
AaaServer* mode_server(CommandContext& ctx) {
  const auto* m = std::get_if<mode::AaaServerConfig>(&ctx.session.mode);
  if (!m) return nullptr;
  for (AaaServer& s : servers_of(ctx.device_mut().ios.aaa, m->tacacs)) {
    if (s.name && *s.name == m->name) return &s;
  }
  return nullptr;
}

// "default" before every other list, the others in byte order.
void sort_login_lists(std::vector<AaaLoginList>& lists) {
  std::stable_sort(lists.begin(), lists.end(), [](const AaaLoginList& a, const AaaLoginList& b) {
    const bool a_default = a.first == "default";
    const bool b_default = b.first == "default";
    if (a_default != b_default) return a_default;
    return a.first < b.first;
  });
}

}  // namespace

std::optional<std::string> cfg_aaa_new_model(CommandContext& ctx) {
  ctx.device_mut().ios.aaa.new_model = !ctx.no;
  return std::nullopt;
}

std::optional<std::string> cfg_aaa_authentication_login(CommandContext& ctx) {
  AaaConfig& aaa = ctx.device_mut().ios.aaa;
  if (!aaa.new_model) return std::string("% AAA must be enabled first: aaa new-model");
  const std::string name = ctx.args.word_arg(0);
  if (ctx.no) {
    remove_aaa_method_list(aaa.login_lists, name);
    return std::nullopt;
  }
  std::optional<std::vector<AaaMethod>> methods = parse_aaa_method_list(ctx.args.line_arg());
  if (!methods) return std::string(kInvalid);
  remove_aaa_method_list(aaa.login_lists, name);
  aaa.login_lists.emplace_back(name, std::move(*methods));
  sort_login_lists(aaa.login_lists);
  return std::nullopt;
}

std::optional<std::string> cfg_aaa_server_host(CommandContext& ctx) {
  std::vector<AaaServer>& servers = servers_of(ctx.device_mut().ios.aaa, is_tacacs(ctx));
  const Ipv4Addr ip = ctx.args.ip_arg(0);
  remove_aaa_server_by_address(servers, ip);
  if (ctx.no) return std::nullopt;
  std::optional<std::string> key;
  if (ctx.args.has_keyword("key")) key = ctx.args.word_arg(0);
  servers.push_back(AaaServer{std::nullopt, ip, std::move(key)});
  return std::nullopt;
}

std::optional<std::string> cfg_aaa_server_key(CommandContext& ctx) {
  AaaConfig& aaa = ctx.device_mut().ios.aaa;
  std::optional<std::string>& key = is_tacacs(ctx) ? aaa.tacacs_key : aaa.radius_key;
  if (ctx.no) {
    key.reset();
  } else if (!has_word(ctx)) {
    return std::string(kIncomplete);
  } else {
    key = ctx.args.word_arg(0);
  }
  return std::nullopt;
}

std::optional<std::string> cfg_aaa_named_server(CommandContext& ctx) {
  const bool tacacs = is_tacacs(ctx);
  std::vector<AaaServer>& servers = servers_of(ctx.device_mut().ios.aaa, tacacs);
  const std::string name = ctx.args.word_arg(0);
  if (ctx.no) {
    remove_aaa_server_by_name(servers, name);
    return std::nullopt;
  }
  const bool known = std::any_of(servers.begin(), servers.end(),
                                 [&](const AaaServer& s) { return s.name && *s.name == name; });
  if (!known) servers.push_back(AaaServer{name, std::nullopt, std::nullopt});
  ctx.session.mode = mode::AaaServerConfig{tacacs, name};
  return std::nullopt;
}

std::optional<std::string> aaa_server_exit(CommandContext& ctx) {
  ctx.session.mode = mode::GlobalConfig{};
  return std::nullopt;
}

// The port numbers of the long form are accepted and not kept: the servers
// are always asked on the standard ports.
std::optional<std::string> aaa_server_address(CommandContext& ctx) {
  AaaServer* server = mode_server(ctx);
  if (!server) return std::nullopt;
  if (ctx.no) {
    server->ip.reset();
  } else if (ctx.args.ip_args().empty()) {
    return std::string(kIncomplete);
  } else {
    server->ip = ctx.args.ip_arg(0);
  }
  return std::nullopt;
}

// "key 0 text" is the clear-text form of "key text"; other type prefixes are
// kept as typed.
std::optional<std::string> aaa_server_key(CommandContext& ctx) {
  AaaServer* server = mode_server(ctx);
  if (!server) return std::nullopt;
  if (ctx.no) {
    server->key.reset();
    return std::nullopt;
  }
  const std::string typed = ctx.args.line_arg();
  if (typed.empty()) return std::string(kIncomplete);
  std::string_view text = typed;
  if (text.size() > 1 && text.starts_with("0 ")) text.remove_prefix(2);
  server->key = trim(text);
  return std::nullopt;
}

std::optional<std::string> line_login_authentication(CommandContext& ctx) {
  LineConfig& line = current_line_config(ctx);
  if (ctx.no) {
    line.login_list.reset();
  } else if (!has_word(ctx)) {
    return std::string(kIncomplete);
  } else {
    line.login_list = ctx.args.word_arg(0);
  }
  return std::nullopt;
}

}  // namespace qmx
