// EtherChannel: whether a member port really takes part in its port-channel,
// judged from the live cabling every time it is asked, the representative
// port through which an aggregated channel switches, and the load-balancing
// choice of the egress member. No LACP or PAgP messages travel: the two ends'
// configured modes decide.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdu/frame.h"
#include "sim/l2/channel_group.h"
#include "sim/kernel/keys.h"
#include "sim/l2/switch_fabric.h"

namespace qmx {

struct World;
struct Device;
struct Port;

enum class ChannelMemberState : uint8_t { Aggregated, StandAlone, Suspended, Down };
inline constexpr std::array<std::string_view, 4> kChannelMemberStateNames{"Aggregated", "StandAlone",
                                                                          "Suspended", "Down"};
constexpr const auto& enum_names(ChannelMemberState) { return kChannelMemberStateNames; }
// The flags of the EtherChannel summary.
inline constexpr std::array<std::string_view, 4> kChannelMemberFlags{"P", "I", "s", "D"};

// The member judged by itself; none for a port without a channel group.
std::optional<ChannelMemberState> channel_member_check(const World& world, DeviceKey dev, std::size_t port);
// The same, with the rule that all members must reach one neighbour.
std::optional<ChannelMemberState> channel_member_state(const World& world, DeviceKey dev, std::size_t port);
// Every port whose channel group is `group`, in port order.
std::vector<std::size_t> channel_member_ports(const std::vector<Port>& ports, uint16_t group);
std::vector<std::size_t> channel_aggregated_members(const World& world, DeviceKey dev, uint16_t group);
// The port standing for the port's whole bundle; the port itself when it is
// not aggregated.
std::size_t channel_representative_port(const World& world, DeviceKey dev, std::size_t port);
bool is_nonrepresentative_member(const World& world, DeviceKey dev, std::size_t port);
// (aggregated, group number); (false, 0) for a port without a group.
std::pair<bool, uint16_t> channel_bundle_of_port(const World& world, DeviceKey dev, std::size_t port);
// "Po1" for an aggregated member of group 1, else the port's short name.
std::string port_interface_name(const World& world, DeviceKey dev, std::size_t port);
// "Port-channel1" for an aggregated member of group 1, else the port's long
// name: what spanning tree's messages and shows call a port.
std::string port_interface_long_name(const World& world, DeviceKey dev, std::size_t port);
bool channel_group_in_use(const World& world, DeviceKey dev, uint16_t group);
// What the bundled members of a group run at together, in kbit/s; 0 when
// none is bundled. Spanning tree's cost and the interface shows both start
// from it.
uint64_t channel_bundled_speed_kbps(const World& world, DeviceKey dev, uint16_t group);
// The protocol of a group by the mode of its first port: 0 none (On), 1 LACP,
// 2 PAgP.
uint8_t channel_group_class(const World& world, DeviceKey dev, uint16_t group);
// For a negotiating port: the far port's mode when the two aggregate.
std::optional<ChannelMode> filter_channel_mode(const std::optional<ChannelGroup>& far, ChannelMode mine);
// Whether the far port's switch-port settings match its own port-channel.
bool far_port_matches_channel(const Device& device, std::size_t port, uint16_t group);
// The exact "port-channel load-balance" keyword.
std::optional<LoadBalance> parse_load_balance(std::string_view keyword);
// The member an aggregated egress port sends the frame from, with its note.
std::size_t channel_egress_member(World& world, DeviceKey dev, std::size_t port, const Frame& frame);

}  // namespace qmx
