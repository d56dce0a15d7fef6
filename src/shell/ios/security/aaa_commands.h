// The AAA commands: aaa new-model, the login method lists, the RADIUS and
// TACACS+ servers (one-line and named), and the line's login list.
#pragma once

#include <optional>
#include <string>

namespace qmx {

struct CommandContext;

// Global configuration.
std::optional<std::string> cfg_aaa_new_model(CommandContext& ctx);
std::optional<std::string> cfg_aaa_authentication_login(CommandContext& ctx);
std::optional<std::string> cfg_aaa_server_host(CommandContext& ctx);
std::optional<std::string> cfg_aaa_server_key(CommandContext& ctx);
std::optional<std::string> cfg_aaa_named_server(CommandContext& ctx);

// AAA server mode.
std::optional<std::string> aaa_server_exit(CommandContext& ctx);
std::optional<std::string> aaa_server_address(CommandContext& ctx);
std::optional<std::string> aaa_server_key(CommandContext& ctx);

// Line mode.
std::optional<std::string> line_login_authentication(CommandContext& ctx);

}  // namespace qmx
