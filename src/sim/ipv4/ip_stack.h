// The IP stack of a device: its layer-3 interfaces, routing configuration
// and learned routes, ARP cache and waiting packets, access lists, NAT, TCP
// connections, DHCP client and the IPv6 side.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"
#include "sim/ipv4/acl_records.h"
#include "sim/ipv4/arp.h"
#include "sim/services/dhcp/dhcp_records.h"
#include "sim/routing/eigrp/eigrp_records.h"
#include "sim/ipv6/ipv6_records.h"
#include "sim/ipv4/l3if.h"
#include "sim/ipv4/nat_records.h"
#include "sim/routing/ospf6/ospf6_records.h"
#include "sim/routing/ospf/ospf_records.h"
#include "sim/routing/rip/rip_records.h"
#include "sim/ipv4/route_cache.h"
#include "sim/ipv6/route6_cache.h"
#include "sim/ipv4/routes.h"
#include "sim/services/tcp/tcp_records.h"

namespace qmx {

struct IpStack {
  std::vector<L3If> ifaces;  // an interface's position here is its index everywhere
  // OSPF areas entered in dotted-decimal form, so that they are shown that way.
  std::set<uint32_t> ospf_dotted_areas;
  // An end host: ARP lifetime 120 s instead of four hours, TTL 128 instead of
  // 255 on its TCP packets, and its own handling of unresolved next hops.
  bool host = false;
  bool ip_routing = false;
  std::vector<StaticRoute> static_routes;
  std::optional<Ipv4Addr> default_gateway;
  std::optional<Ipv4Addr> dns_server;
  std::map<Ipv4Addr, ArpEntry> arp;  // in address order (10.0.0.2 before 10.0.0.10)
  std::vector<Pending> pending;      // queueing order, no length limit
  // Address -> time of the latest request; no second request for an address
  // goes out within one second of the last.
  std::map<Ipv4Addr, uint64_t> arp_outstanding;
  // Each originated packet takes next_id + 1 (wrapping) and stores it back,
  // so a new stack's first packet carries 1.
  uint16_t next_id = 0;
  std::vector<Route> dynamic_routes;
  std::optional<Rip> rip;
  std::optional<Eigrp> eigrp;
  std::optional<Ospf6> ospf6;
  AclTable acls;
  NatConfig nat;
  V6Stack v6;
  std::optional<Ospf> ospf;
  TcpTable tcp;
  DhcpClient dhcp_client;
  // runtime, not saved: the routing table of the last lookup, rebuilt when
  // one of its inputs changes.
  mutable RouteCache route_cache;
  mutable Route6Cache route6_cache;
  friend bool operator==(const IpStack&, const IpStack&) = default;
};

}  // namespace qmx

namespace qmx::rec {

// The dotted-area set and the RIP, EIGRP and OSPFv3 processes may be absent;
// the required fields after them mean the array form is complete at 21
// elements only.
template <>
struct Schema<IpStack> {
  using T = IpStack;
  static constexpr std::string_view name = "IpStack";
  static constexpr auto fields = std::make_tuple(
      field("ifaces", &T::ifaces, Required), field("ospf_dotted_areas", &T::ospf_dotted_areas, Defaulted),
      field("host", &T::host, Required), field("ip_routing", &T::ip_routing, Required),
      field("static_routes", &T::static_routes, Required),
      field("default_gateway", &T::default_gateway, Optional), field("dns_server", &T::dns_server, Optional),
      field("arp", &T::arp, Required), field("pending", &T::pending, Required),
      field("arp_outstanding", &T::arp_outstanding, Required), field("next_id", &T::next_id, Required),
      field("dynamic_routes", &T::dynamic_routes, Required), field("rip", &T::rip, Defaulted),
      field("eigrp", &T::eigrp, Defaulted), field("ospf6", &T::ospf6, Defaulted),
      field("acls", &T::acls, Required), field("nat", &T::nat, Required), field("v6", &T::v6, Required),
      field("ospf", &T::ospf, Optional), field("tcp", &T::tcp, Required),
      field("dhcp_client", &T::dhcp_client, Required));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::IpStack);
