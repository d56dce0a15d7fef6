// EIGRP configuration: the routing process of an IP stack (IpStack::eigrp)
// and the EIGRP settings of each layer-3 interface (L3If::eigrp).
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "sim/ifname.h"

namespace qmx {

// "network <ip> [<wild>]": address (masked), wildcard when typed.
using EigrpNetwork = std::pair<Ipv4Addr, std::optional<Ipv4Addr>>;
// "ip hello-interval eigrp <as> <s>" / "ip hold-time eigrp <as> <s>": the AS
// number (stored and shown only), then seconds.
using EigrpIfTimer = std::pair<uint16_t, uint16_t>;

// IpStack::eigrp; a device runs at most one process.
struct Eigrp {
  uint16_t asn = 0;
  std::optional<Ipv4Addr> router_id;
  std::vector<EigrpNetwork> networks;
  // With `passive_default` off the passive interfaces, with it on the
  // interfaces exempted from it.
  std::vector<IfName> passive;
  bool passive_default = false;
  bool auto_summary = false;
  bool redistribute_static = false;
  uint8_t variance = 1;

  friend bool operator==(const Eigrp&, const Eigrp&) = default;
};

// L3If::eigrp; a new interface has nothing configured.
struct EigrpIf {
  // Tens of microseconds.
  std::optional<uint32_t> delay;
  // While none, hellos go every 5 s.
  std::optional<EigrpIfTimer> hello;
  // While none, a hold time of 15 s is announced.
  std::optional<EigrpIfTimer> hold;

  friend bool operator==(const EigrpIf&, const EigrpIf&) = default;
};

}  // namespace qmx
