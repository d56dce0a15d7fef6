// Small questions and resets on a device's configuration records that the
// routing engines, the command lines and the device windows share: the
// EIGRP interface, network and metric tests and its path filters, the reset
// of a routing process's runtime state and the cold start of a device's
// services.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/devices/ifname.h"
#include "sim/kernel/keys.h"
#include "sim/routing/eigrp/eigrp_records.h"
#include "sim/routing/ospf/ospf_records.h"
#include "sim/services/login/aaa_records.h"
#include "sim/services/dhcp/dhcp_records.h"
#include "sim/services/applications/mail_records.h"

namespace qmx {

struct Services;

// Listed in `passive` XOR "passive-interface default".
bool eigrp_interface_passive(const Eigrp& eigrp, const IfName& iface);
// With a wildcard by the wildcard, without one by the statement's classful mask.
bool eigrp_network_covers(const std::vector<EigrpNetwork>& networks, Ipv4Addr addr);
// The largest metric a route carries, which stands for infinity: a distance
// that reaches it is unreachable. The largest delay an interface takes
// (16,777,215) reaches it even on a loopback.
inline constexpr uint64_t kEigrpLargestMetric = 0xFFFF'FFFFull;
// 256 x (delay + 10,000,000 / bandwidth), delay in tens of microseconds. An
// unreachable delay (all ones), any sum too large for 64 bits and any metric
// that reaches kEigrpLargestMetric give the all-ones metric: a huge metric
// must never wrap round into a small one.
uint64_t eigrp_composite_metric(uint64_t delay, uint32_t bandwidth_kbps);
// Paths of the best metric, and with variance 2 or more the feasible ones
// within best x variance (the product saturating), in stored order.
std::vector<EigrpPath> eigrp_successor_paths(const std::vector<EigrpPath>& paths, uint64_t best, uint8_t variance);
// Paths whose reported distance is below the feasible distance and that are
// none of the successors, in stored order.
std::vector<EigrpPath> eigrp_feasible_paths(const std::vector<EigrpPath>& paths, uint64_t feasible_distance,
                                            const std::vector<EigrpPath>& successors);

// Empty the runtime tables of a process; the saved settings stay.
void eigrp_reset_runtime(Eigrp& eigrp);
void ospf_reset_runtime(Ospf& ospf);  // the OSPF engine's own (routing/ospf/ospf.h)
// Leases, DHCPv6 bindings, the host firewall's memory of sent traffic and
// the IoT server's runtime state go; the configuration stays.
void reset_services_runtime(Services& services);

// The methods of an AAA login list ("group radius local"): one to four, any
// repeated; none for an empty text, an unknown word, a lone or unknown
// "group", or more than four methods. Words are read without regard to case.
std::optional<std::vector<AaaMethod>> parse_aaa_method_list(std::string_view text);
// The (address, key) pairs a server method asks, in order: a server without
// an address, or with neither its own key nor a global key, is left out.
std::vector<std::pair<Ipv4Addr, std::string>> aaa_group_servers(const AaaConfig& aaa, AaaMethod method);

// A new FTP account with every right (the server's default account is one).
FtpUser ftp_user_with_all_rights(std::string_view name, std::string_view password);
// A new, empty DHCP pool of that name (the services window adds one so).
DhcpPool new_dhcp_pool(std::string_view name);

}  // namespace qmx
