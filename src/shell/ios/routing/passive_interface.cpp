#include "shell/ios/routing/passive_interface.h"

#include <algorithm>
#include <variant>

#include "shell/ios/command_context.h"
#include "sim/devices/device_defaults.h"

namespace qmx {

namespace {

// A layer-3 interface of that name, or a port of that name that one is
// bound to.
bool names_l3_interface(const Device& d, const IfName& name) {
  if (!d.l3) return false;
  if (find_interface(*d.l3, name)) return true;
  const auto port = d.find_port(name);
  if (!port) return false;
  return std::any_of(d.l3->ifaces.begin(), d.l3->ifaces.end(), [&](const L3If& i) {
    const auto* p = std::get_if<bind::Port>(&i.bind);
    return p && p->port == *port;
  });
}

}  // namespace

std::optional<std::string> set_passive_interface(CommandContext& ctx, std::vector<IfName>* passive,
                                                 bool* passive_default) {
  const bool all = ctx.args.has_keyword("default");
  IfName name;
  if (!all) {
    name = ctx.args.if_arg();
    if (!names_l3_interface(ctx.device(), name)) return "% Invalid input detected at '^' marker.";
  }
  if (!passive || !passive_default) return std::nullopt;
  if (all) {
    *passive_default = !ctx.no;
    passive->clear();
    return std::nullopt;
  }
  std::erase(*passive, name);
  if (ctx.no == *passive_default) passive->push_back(name);
  return std::nullopt;
}

}  // namespace qmx
