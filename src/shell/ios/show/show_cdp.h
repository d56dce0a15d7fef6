// CDP neighbours: the list both CDP show commands print, taken from the
// cabled routers and switches that run CDP, and the capability words of the
// detail form (also used by the LLDP shows).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/ios/exec/exec_commands.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;
struct Port;

struct CdpNeighbor {
  std::string device_id;
  std::string local_port;
  std::string remote_port;
  std::string platform;
  std::string address;  // empty when the far device has no addressed interface
  std::string capabilities;
  friend bool operator==(const CdpNeighbor&, const CdpNeighbor&) = default;
};

std::vector<CdpNeighbor> collect_cdp_neighbors(const World& world, DeviceKey dev);
// "Gig 0/1": the kind's CDP abbreviation, a space and the numbers.
std::string cdp_port_name(const Port& port);
// "R B S I" -> Router Source-Route-Bridge Switch IGMP; any other piece stays.
std::vector<std::string> cdp_capability_names(std::string_view codes);

std::vector<std::string> show_cdp_neighbors(const World& world, DeviceKey dev);
std::vector<std::string> show_cdp_neighbors_detail(const World& world, DeviceKey dev);

HandlerResult exec_show_cdp_neighbors(CommandContext& ctx);
HandlerResult exec_show_cdp_neighbors_detail(CommandContext& ctx);

}  // namespace qmx
