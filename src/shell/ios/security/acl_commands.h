// The access-list commands: numbered lists ("access-list"), named lists and
// their mode ("ip access-list", the entry rows), binding a list to
// interfaces ("ip access-group") and to the vty lines ("access-class"), and
// the access-list listings.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qmx {

struct CommandContext;
struct Device;

std::optional<std::string> cfg_access_list(CommandContext& ctx);
std::optional<std::string> cfg_ip_access_list(CommandContext& ctx);
// Named access-list mode: "<num> <line>", and "permit|deny|remark <line>".
std::optional<std::string> nacl_numbered_entry(CommandContext& ctx);
std::optional<std::string> nacl_entry(CommandContext& ctx);
std::optional<std::string> if_ip_access_group(CommandContext& ctx);
std::optional<std::string> line_access_class(CommandContext& ctx);

std::optional<std::string> exec_show_access_lists(CommandContext& ctx);
std::optional<std::string> exec_show_access_list_named(CommandContext& ctx);

// Every list in name order: its heading, then its entries (remarks left
// out) with sequence numbers and match counts.
std::vector<std::string> show_access_lists(const Device& device);
// The lines of show_access_lists that belong to the list named `name`.
std::vector<std::string> keep_named_acl(const std::vector<std::string>& lines, const std::string& name);

}  // namespace qmx
