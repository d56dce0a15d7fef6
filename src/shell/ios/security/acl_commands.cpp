/*
 * Edits the device's access lists as a table keyed by name and binds lists to interfaces and vty
 * lines by that name. A numbered list uses its number as decimal text for its key, so both command
 * families share one table. Entering a named list stores its type and name in the session mode,
 * and each entry row then looks the list up again through mode_acl. Entry text goes through
 * joined_words and AclEntry::parse before a list is changed, so a rejected line alters nothing.
 * The listings are built as plain lines, which the named listing filters by their layout.
 */
#include "shell/ios/security/acl_commands.h"

#include "shell/ios/command_context.h"
#include "sim/ipv4/acl.h"
#include "sim/ipv4/acl_text.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

constexpr std::string_view kIncomplete = "% Incomplete command.";

// Rebuilds the entry text with single spaces: "permit" and "  ip   any any" give "permit ip any
// any". An empty first part adds no leading space.
std::string joined_words(std::string_view first, std::string_view rest) {
  std::string out(first);
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
    // Trailing blanks end the loop here, so they leave no space at the end.
    if (i >= rest.size()) break;
    const std::size_t start = i;
    while (i < rest.size() && rest[i] != ' ' && rest[i] != '\t') ++i;
    if (!out.empty()) out += ' ';
    out += rest.substr(start, i - start);
  }
  return out;
}

// The list the named access-list mode edits; none when it was removed
// since the mode was entered (the rows then do nothing).
Acl* mode_acl(CommandContext& ctx, bool& extended) {
  // The type comes from the mode, not from the list, and is set even when the lookup below finds
  // nothing. The returned pointer leads into the device's own table, so callers edit the list in
  // place.
  const auto* m = std::get_if<mode::NamedAcl>(&ctx.session.mode);
  auto& l3 = ctx.device_mut().l3;
  if (!m || !l3) return nullptr;
  extended = m->extended;
  const auto it = l3->acls.acls.find(m->name);
  return it == l3->acls.acls.end() ? nullptr : &it->second;
}

std::string match_suffix(uint64_t hits) {
  if (hits == 0) return "";
  if (hits == 1) return " (1 match)";
  return " (" + std::to_string(hits) + " matches)";
}

}  // namespace

std::optional<std::string> cfg_access_list(CommandContext& ctx) {
  const uint32_t number = ctx.args.num_arg(0);
  const std::string name = std::to_string(number);
  // 99 makes a standard list, 100 and 199 an extended one.
  const bool extended = number >= 100 && number <= 199;
  auto& l3 = ctx.device_mut().l3;
  if (!l3) return std::nullopt;
  if (ctx.no) {
    // The "no" form drops the whole list, whatever entry text follows the number.
    l3->acls.acls.erase(name);
    return std::nullopt;
  }
  const std::string text = joined_words("", ctx.args.line_arg());
  if (text.empty()) return std::string(kIncomplete);
  // Parsing comes before try_emplace, so a bad first entry does not leave an empty list behind.
  auto entry = AclEntry::parse(text, extended);
  if (!entry) return entry.error();
  auto [it, fresh] = l3->acls.acls.try_emplace(name);
  // The flags are set only when the list is created; later entries leave them as they are.
  if (fresh) {
    it->second.extended = extended;
    it->second.numbered = true;
  }
  it->second.insert_entry(std::move(*entry));
  return std::nullopt;
}

std::optional<std::string> cfg_ip_access_list(CommandContext& ctx) {
  const bool extended = ctx.args.has_keyword("extended");
  const std::string name = ctx.args.word_arg(0);
  auto& l3 = ctx.device_mut().l3;
  if (!l3) return std::nullopt;
  if (ctx.no) {
    l3->acls.acls.erase(name);
    return std::nullopt;
  }
  const auto it = l3->acls.acls.find(name);
  // An existing list can be reopened only with its own type. Its entries stay, and new rows add to
  // them.
  if (it != l3->acls.acls.end() && it->second.extended != extended)
    return "% Access-list type conflicts with prior definition of " + name;
  if (it == l3->acls.acls.end()) {
    Acl acl;
    acl.extended = extended;
    l3->acls.acls.emplace(name, std::move(acl));
  }
  // The mode holds the name rather than a pointer, so a list removed meanwhile is simply not found
  // by mode_acl.
  ctx.session.mode = mode::NamedAcl{extended, name};
  return std::nullopt;
}

std::optional<std::string> nacl_numbered_entry(CommandContext& ctx) {
  bool extended = false;
  Acl* acl = mode_acl(ctx, extended);
  if (!acl) return std::nullopt;
  const uint32_t seq = ctx.args.num_arg(0);
  if (ctx.no) {
    // Removal goes by sequence number alone; the rest of the row is not parsed, and an unused
    // number removes nothing.
    acl->remove_entries([&](const AclEntry& e) { return e.seq == seq; });
    return std::nullopt;
  }
  auto entry = AclEntry::parse(joined_words("", ctx.args.line_arg()), extended);
  if (!entry) return entry.error();
  acl->insert_entry(std::move(*entry), seq);
  return std::nullopt;
}

std::optional<std::string> nacl_entry(CommandContext& ctx) {
  bool extended = false;
  Acl* acl = mode_acl(ctx, extended);
  if (!acl) return std::nullopt;
  // The action word arrives as a keyword, apart from the line argument, so it is put back in front
  // for the parser.
  const std::string_view keyword = ctx.args.has_keyword("permit") ? "permit"
                                   : ctx.args.has_keyword("deny") ? "deny"
                                                                  : "remark";
  auto entry = AclEntry::parse(joined_words(keyword, ctx.args.line_arg()), extended);
  if (!entry) return entry.error();
  // Both forms need the parsed entry: "no" has no sequence number here and finds its target by
  // content.
  if (ctx.no) {
    remove_acl_entry(*acl, *entry);
  } else {
    acl->insert_entry(std::move(*entry));
  }
  return std::nullopt;
}

std::optional<std::string> if_ip_access_group(CommandContext& ctx) {
  const bool inbound = ctx.args.has_keyword("in");
  const std::string name = ctx.args.word_arg(0);
  for (const IfName& ifname : cli_mode_interfaces(ctx.session.mode)) {
    const auto index = resolve_l3_interface(ctx, ifname);
    if (!index) continue;
    L3If& iface = ctx.ip_stack_mut().ifaces[*index];
    // Each direction has one slot, so a second list replaces the first. The name is stored without
    // looking the list up.
    std::optional<std::string>& slot = inbound ? iface.acl_in : iface.acl_out;
    if (ctx.no) {
      slot.reset();
    } else {
      slot = name;
    }
  }
  return std::nullopt;
}

std::optional<std::string> line_access_class(CommandContext& ctx) {
  const auto* line = std::get_if<mode::ConfigLine>(&ctx.session.mode);
  if (!line || !line->vty) return std::string("% Access-class is only supported on vty lines in this simulator.");
  LineConfig& vty = ctx.device_mut().ios.vty;
  if (ctx.no) {
    vty.access_class.reset();
  } else {
    vty.access_class = ctx.args.word_arg(0);
  }
  return std::nullopt;
}

std::vector<std::string> show_access_lists(const Device& device) {
  std::vector<std::string> out;
  if (!device.l3) return out;
  for (const auto& [name, acl] : device.l3->acls.acls) {
    out.push_back(std::string(acl.extended ? "Extended" : "Standard") + " IP access list " + name);
    for (const AclEntry& e : acl.entries) {
      if (e.remark) continue;
      // The indent matters: keep_named_acl takes a line that does not start with a space for a
      // heading.
      out.push_back("    " + std::to_string(e.seq) + " " + e.show_text(acl.extended) + match_suffix(e.hits));
    }
  }
  return out;
}

std::vector<std::string> keep_named_acl(const std::vector<std::string>& lines, const std::string& name) {
  std::vector<std::string> out;
  bool keep = false;
  for (const std::string& line : lines) {
    if (line.empty() || line.front() != ' ') {
      // The name is the heading's last word: "Standard IP access list 10" gives "10". The entry
      // lines that follow share that decision until the next heading.
      const auto space = line.rfind(' ');
      const std::string last = space == std::string::npos ? line : line.substr(space + 1);
      keep = last == name;
      if (keep) out.push_back(line);
      continue;
    }
    if (keep) out.push_back(line);
  }
  return out;
}

std::optional<std::string> exec_show_access_lists(CommandContext& ctx) {
  for (std::string& line : show_access_lists(ctx.device())) ctx.print(std::move(line));
  return std::nullopt;
}

std::optional<std::string> exec_show_access_list_named(CommandContext& ctx) {
  for (std::string& line : keep_named_acl(show_access_lists(ctx.device()), ctx.args.word_arg(0)))
    ctx.print(std::move(line));
  return std::nullopt;
}

}  // namespace qmx
