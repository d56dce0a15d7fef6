// The DHCPv6 server's pools and the bindings it has made.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"
#include "sim/devices/ifname.h"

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

// The array form holds every field, the optional ones as null or a value.
template <>
struct qmx::rec::Schema<qmx::Dhcp6Pool> {
  using T = qmx::Dhcp6Pool;
  static constexpr std::string_view name = "Dhcp6Pool";
  static constexpr auto fields = std::make_tuple(
      rec::field("name", &T::name, rec::Required), rec::field("prefix", &T::prefix, rec::Optional),
      rec::field("dns", &T::dns, rec::Required), rec::field("domain", &T::domain, rec::Optional));
};

// A binding is taken as stored: its pool need not exist any more.
template <>
struct qmx::rec::Schema<qmx::Dhcp6Binding> {
  using T = qmx::Dhcp6Binding;
  static constexpr std::string_view name = "Dhcp6Binding";
  static constexpr auto fields = std::make_tuple(
      rec::field("client", &T::client, rec::Required), rec::field("client_ll", &T::client_ll, rec::Required),
      rec::field("address", &T::address, rec::Required), rec::field("pool", &T::pool, rec::Required),
      rec::field("iface", &T::iface, rec::Required));
};
