// The commands that secure a router's logins: passwords and secrets, line
// login settings, login blocking, and the SSH server's keys and settings.
#pragma once

#include <optional>
#include <string>

namespace qmx {

struct CommandContext;

// Global configuration: passwords and secrets.
std::optional<std::string> cfg_enable_secret(CommandContext& ctx);
std::optional<std::string> cfg_enable_password(CommandContext& ctx);
std::optional<std::string> cfg_service_password_encryption(CommandContext& ctx);
std::optional<std::string> cfg_security_min_length(CommandContext& ctx);
std::optional<std::string> cfg_username(CommandContext& ctx);

// Line mode.
std::optional<std::string> line_password(CommandContext& ctx);
std::optional<std::string> line_login(CommandContext& ctx);
std::optional<std::string> line_exec_timeout(CommandContext& ctx);
std::optional<std::string> line_logging_synchronous(CommandContext& ctx);
std::optional<std::string> line_transport_input(CommandContext& ctx);
std::optional<std::string> line_privilege_level(CommandContext& ctx);

// Global configuration: login blocking.
std::optional<std::string> cfg_login_block_for(CommandContext& ctx);
std::optional<std::string> cfg_login_quiet_acl(CommandContext& ctx);
std::optional<std::string> cfg_login_on_failure(CommandContext& ctx);
std::optional<std::string> cfg_login_on_success(CommandContext& ctx);

// Global configuration: SSH.
std::optional<std::string> cfg_ip_domain_name(CommandContext& ctx);
std::optional<std::string> cfg_crypto_key_generate(CommandContext& ctx);
std::optional<std::string> cfg_crypto_key_zeroize(CommandContext& ctx);
std::optional<std::string> cfg_ip_ssh_version(CommandContext& ctx);
std::optional<std::string> cfg_ip_ssh_timeout(CommandContext& ctx);
std::optional<std::string> cfg_ip_ssh_retries(CommandContext& ctx);

}  // namespace qmx
