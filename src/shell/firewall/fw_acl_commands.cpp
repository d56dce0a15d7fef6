// The firewall's static routes, access lists in the appliance's syntax,
// their binding to interfaces and the equal-level switch. Routes and lists
// are the IP stack's own records, so forwarding uses its usual machinery.
#include <algorithm>
#include <bit>

#include "base/text.h"
#include "shell/firewall/fw_commands.h"
#include "shell/ios/command_context.h"
#include "sim/ipv4/acl_records.h"

namespace qmx {

namespace {

// Interface names match exactly, case included, and the result is a position in ip.ifaces, usable
// while that vector keeps its order.
std::optional<std::size_t> find_nameif(const IpStack& ip, std::string_view name) {
  for (std::size_t i = 0; i < ip.ifaces.size(); ++i)
    if (ip.ifaces[i].nameif && *ip.ifaces[i].nameif == name) return i;
  return std::nullopt;
}

std::string not_configured(std::string_view name) {
  return "ERROR: Interface \"" + std::string(name) + "\" is not configured";
}

bool is_contiguous(uint32_t mask) { return mask == 0 || std::countl_one(mask) + std::countr_zero(mask) == 32; }

std::string wildcard_text(Ipv4Cidr net) { return Ipv4Addr{~prefix_mask(net.effective_len()).value}.to_text(); }

std::string address_words(Ipv4Cidr net) {
  if (net.effective_len() == 32) return "host " + net.addr.to_text();
  return net.addr.to_text() + " " + wildcard_text(net);
}

}  // namespace

// Both forms of the command need an interface that already carries the name, since the route
// stores that interface's own name and not the nameif.
FwResult fw_route(CommandContext& ctx) {
  const std::string nameif = ctx.args.word_arg(0);
  Device& d = ctx.device_mut();
  if (!d.l3) return not_configured(nameif);
  const auto index = find_nameif(*d.l3, nameif);
  if (!index) return not_configured(nameif);
  const Ipv4Addr mask = ctx.args.ip_arg(1);
  const uint8_t len = static_cast<uint8_t>(std::popcount(mask.value));
  StaticRoute route;
  route.net = Ipv4Cidr{Ipv4Addr{ctx.args.ip_arg(0).value & mask.value}, len};
  route.next_hop = ctx.args.ip_arg(2);
  route.iface = d.l3->ifaces[*index].name;
  const std::vector<uint32_t> nums = ctx.args.num_args();
  route.ad = nums.empty() ? 1 : static_cast<uint8_t>(nums.front());
  // Network and next hop identify a route. Erasing first lets a repeated command replace the
  // interface or distance without leaving a duplicate; for the "no" form this is the whole job.
  std::erase_if(d.l3->static_routes,
                [&](const StaticRoute& r) { return r.net == route.net && r.next_hop == route.next_hop; });
  if (!ctx.no) d.l3->static_routes.push_back(std::move(route));
  return std::nullopt;
}

// Rewrites the line word by word and judges nothing but object names; whether the result is a
// valid entry is left to AclEntry::parse in fw_access_list.
std::variant<std::string, FwAclError> translate_fw_acl_line(const CommandContext& ctx, std::string_view text) {
  const std::vector<std::string> words = split_words(text);
  const std::vector<NetObject>& objects = ctx.device().firewall.objects;
  std::vector<std::string> out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const std::string lower = to_lower_ascii(w);
    if (lower == "any" || lower == "any4") {
      out.emplace_back("any");
      continue;
    }
    if (lower == "object") {
      if (i + 1 == words.size()) return FwAclError{"ERROR: object name missing"};
      // The increment consumes the name too, so an object called "any" is not rewritten as a
      // keyword.
      const std::string& name = words[++i];
      const auto obj =
          std::find_if(objects.begin(), objects.end(), [&](const NetObject& o) { return o.name == name; });
      if (obj == objects.end() || !obj->net) return FwAclError{"ERROR: specified object (" + name + ") does not exist"};
      out.push_back(address_words(*obj->net));
      continue;
    }
    if (i + 1 < words.size() && (out.empty() || out.back() != "host") && w.size() <= 15 &&
        words[i + 1].size() <= 15) {
      const auto addr = Ipv4Addr::parse(w);
      const auto mask = Ipv4Addr::parse(words[i + 1]);
      if (addr && mask && is_contiguous(mask->value)) {
        out.push_back(addr->to_text() + " " + Ipv4Addr{~mask->value}.to_text());
        ++i;
        continue;
      }
    }
    // Anything else passes through as typed, including an address pair whose second half is not a
    // contiguous mask.
    out.push_back(w);
  }
  return join(out, " ");
}

// The typed line is translated before either form acts, so a missing object is reported before any
// list is touched.
FwResult fw_access_list(CommandContext& ctx) {
  const std::string name = ctx.args.word_arg(0);
  const std::string typed = trim(ctx.args.line_arg());
  auto translated = translate_fw_acl_line(ctx, typed);
  if (auto* error = std::get_if<FwAclError>(&translated)) return error->text;
  const std::string& text = std::get<std::string>(translated);
  // The derived lists of object NAT carry this prefix and are rebuilt from
  // the objects; a list of the user's under it would vanish at the next
  // rebuild.
  if (name.starts_with(kObjNatPrefix))
    return "ERROR: Access list names beginning with \"" + std::string(kObjNatPrefix) + "\" are reserved";
  IpStack& ip = ctx.ip_stack_mut();
  if (ctx.no) {
    const auto it = ip.acls.acls.find(name);
    if (it == ip.acls.acls.end()) return std::nullopt;
    const std::string wanted = trim(text);
    // An entry goes if its stored typed text or its translated text matches, so "any" also removes
    // a line entered as "any4". The list record itself is not erased here.
    it->second.remove_entries([&](const AclEntry& e) {
      return (e.source && trim(*e.source) == typed) || trim(e.to_text(true)) == wanted;
    });
    return std::nullopt;
  }
  auto parsed = AclEntry::parse(text, true);
  if (!parsed.ok()) return "ERROR: % Invalid input detected at '^' marker.";
  AclEntry entry = std::move(*parsed);
  entry.source = typed;
  // An existing list is reused. Creating it after the parse keeps a rejected line from leaving an
  // empty list behind.
  auto [it, created] = ip.acls.acls.try_emplace(name, true, false);
  it->second.insert_entry(std::move(entry));
  return std::nullopt;
}

FwResult fw_access_group(CommandContext& ctx) {
  const std::string acl = ctx.args.word_arg(0);
  const std::string nameif = ctx.args.word_arg(1);
  const Device& d = ctx.device();
  if (!d.l3 || !find_nameif(*d.l3, nameif)) return not_configured(nameif);
  std::vector<AccessGroup>& groups = ctx.device_mut().firewall.access_groups;
  // An interface holds one binding: a new list replaces the old one, and "no" clears it whichever
  // list is named.
  std::erase_if(groups, [&](const AccessGroup& g) { return g.nameif == nameif; });
  if (!ctx.no) groups.push_back(AccessGroup{acl, nameif});
  return std::nullopt;
}

FwResult fw_same_security(CommandContext& ctx) {
  ctx.device_mut().firewall.same_security = !ctx.no;
  return std::nullopt;
}

}  // namespace qmx
