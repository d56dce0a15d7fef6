// The DHCPv6 server's pools and the bindings it has made.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pdu/addr.h"
#include "sim/ifname.h"

namespace qmx {

// One "ipv6 dhcp pool".
struct Dhcp6Pool {
  std::string name;
  // "address prefix"; none while not configured.
  std::optional<Ipv6Cidr> prefix;
  // "dns-server" addresses handed out.
  std::vector<Ipv6Addr> dns;
  // "domain-name" handed out.
  std::optional<std::string> domain;

  friend bool operator==(const Dhcp6Pool&, const Dhcp6Pool&) = default;
};

struct Dhcp6Binding {
  // Identifies the client.
  MacAddr client;
  Ipv6Addr client_ll;
  Ipv6Addr address;
  // Name of the pool the address came from.
  std::string pool;
  // The server's interface on which the client was served.
  IfName iface;

  friend bool operator==(const Dhcp6Binding&, const Dhcp6Binding&) = default;
};

}  // namespace qmx
