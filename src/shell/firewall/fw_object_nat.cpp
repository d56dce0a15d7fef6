// Network objects and the NAT attached to them. The appliance has no NAT
// engine of its own: the objects are the configuration, and after each
// change the IP stack's ordinary NAT state is derived from them afresh.
#include <algorithm>
#include <bit>
#include <map>

#include "base/text.h"
#include "shell/firewall/fw_commands.h"
#include "shell/ios/command_context.h"
#include "sim/ipv4/acl_records.h"

namespace qmx {

namespace {

NetObject* current_net_object(CommandContext& ctx) {
  const auto* m = std::get_if<mode::ObjectNetwork>(&ctx.session.mode);
  if (!m) return nullptr;
  std::vector<NetObject>& objects = ctx.device_mut().firewall.objects;
  const auto it = std::find_if(objects.begin(), objects.end(), [&](const NetObject& o) { return o.name == m->name; });
  return it == objects.end() ? nullptr : &*it;
}

bool nameif_exists(const Device& d, std::string_view name) {
  if (!d.l3) return false;
  return std::any_of(d.l3->ifaces.begin(), d.l3->ifaces.end(),
                     [&](const L3If& i) { return i.nameif && *i.nameif == name; });
}

}  // namespace

FwResult fw_object_network(CommandContext& ctx) {
  const std::string name = ctx.args.word_arg(0);
  std::vector<NetObject>& objects = ctx.device_mut().firewall.objects;
  if (ctx.no) {
    std::erase_if(objects, [&](const NetObject& o) { return o.name == name; });
    rebuild_object_nat(ctx.world, ctx.key);
    return std::nullopt;
  }
  if (std::none_of(objects.begin(), objects.end(), [&](const NetObject& o) { return o.name == name; }))
    objects.push_back(NetObject{name, std::nullopt, std::nullopt});
  ctx.session.mode = mode::ObjectNetwork{name};
  return std::nullopt;
}

FwResult fw_subnet(CommandContext& ctx) {
  if (NetObject* obj = current_net_object(ctx)) {
    if (ctx.no) {
      obj->net.reset();
    } else {
      const Ipv4Addr mask = ctx.args.ip_arg(1);
      obj->net = Ipv4Cidr{Ipv4Addr{ctx.args.ip_arg(0).value & mask.value},
                          static_cast<uint8_t>(std::popcount(mask.value))};
    }
  }
  rebuild_object_nat(ctx.world, ctx.key);
  return std::nullopt;
}

FwResult fw_host(CommandContext& ctx) {
  if (NetObject* obj = current_net_object(ctx)) {
    if (ctx.no) {
      obj->net.reset();
    } else {
      obj->net = Ipv4Cidr{ctx.args.ip_arg(0), 32};
    }
  }
  rebuild_object_nat(ctx.world, ctx.key);
  return std::nullopt;
}

FwResult fw_object_nat(CommandContext& ctx) {
  const std::string word = ctx.args.word_arg(0);
  constexpr std::string_view kInvalid = "ERROR: % Invalid input detected at '^' marker.";
  if (word.size() < 2 || word.front() != '(' || word.back() != ')') return std::string(kInvalid);
  const std::string_view inner = std::string_view(word).substr(1, word.size() - 2);
  const std::size_t comma = inner.find(',');
  if (comma == std::string_view::npos) return std::string(kInvalid);
  const std::string real = trim(inner.substr(0, comma));
  const std::string mapped = trim(inner.substr(comma + 1));
  const Device& d = ctx.device();
  for (const std::string& name : {real, mapped}) {
    if (name != "any" && !nameif_exists(d, name)) return "ERROR: Interface \"" + name + "\" is not configured";
  }
  ObjNat kind = ObjNatDynamicInterface{};
  if (ctx.args.has_keyword("static")) kind = ObjNatStatic{ctx.args.ip_arg(0)};
  if (NetObject* obj = current_net_object(ctx)) {
    if (ctx.no) {
      obj->nat.reset();
    } else {
      obj->nat = ObjectNatRule{real, mapped, kind};
    }
  }
  rebuild_object_nat(ctx.world, ctx.key);
  return std::nullopt;
}

void rebuild_object_nat(World& world, DeviceKey dev) {
  Device& d = world.device(dev);
  if (!d.l3) return;
  IpStack& ip = *d.l3;
  const std::vector<NetObject> objects = d.firewall.objects;
  std::map<std::string, IfName> by_nameif;
  for (const L3If& i : ip.ifaces)
    if (i.nameif) by_nameif.try_emplace(*i.nameif, i.name);
  ip.nat.rules.clear();
  ip.nat.statics.clear();
  std::erase_if(ip.acls.acls, [](const auto& kv) { return kv.first.starts_with(kObjNatPrefix); });
  for (L3If& i : ip.ifaces) i.nat = NatRole::None;
  std::vector<IfName> inner_list;
  std::vector<IfName> mapped_list;
  for (const NetObject& obj : objects) {
    if (!obj.net || !obj.nat) continue;
    const auto& [real, mapped, kind] = *obj.nat;
    const auto in = by_nameif.find(real);
    const auto out = by_nameif.find(mapped);
    if (in == by_nameif.end() || out == by_nameif.end()) continue;
    inner_list.push_back(in->second);
    mapped_list.push_back(out->second);
    if (std::holds_alternative<ObjNatDynamicInterface>(kind)) {
      const Ipv4Cidr net = *obj.net;
      const std::string text = "permit " + net.network().to_text() + " " +
                               Ipv4Addr{~prefix_mask(net.effective_len()).value}.to_text();
      Acl acl{false, false};
      if (auto entry = AclEntry::parse(text, false); entry.ok()) acl.insert_entry(std::move(*entry), 10);
      const std::string name = std::string(kObjNatPrefix) + obj.name;
      ip.acls.acls.insert_or_assign(name, std::move(acl));
      ip.nat.rules.push_back(NatRule{name, nat_target::Interface{out->second}, true});
    } else {
      ip.nat.statics.emplace_back(obj.net->network(), std::get<ObjNatStatic>(kind).addr);
    }
  }
  for (L3If& i : ip.ifaces) {
    if (std::find(mapped_list.begin(), mapped_list.end(), i.name) != mapped_list.end()) {
      i.nat = NatRole::Outside;
    } else if (std::find(inner_list.begin(), inner_list.end(), i.name) != inner_list.end()) {
      i.nat = NatRole::Inside;
    }
  }
}

}  // namespace qmx
