#include "shell/ios/routing/passive_interface.h"

#include <algorithm>
#include <variant>

#include "shell/ios/command_context.h"
#include "shell/ios/show/show_interfaces.h"

namespace qmx {

std::optional<std::string> set_passive_interface(CommandContext& ctx, std::vector<IfName>* passive,
                                                 bool* passive_default) {
  const bool all = ctx.args.has_keyword("default");
  IfName name;
  if (!all) {
    name = ctx.args.if_arg();
    if (!l3_record_for(ctx.device(), name)) return "% Invalid input detected at '^' marker.";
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
