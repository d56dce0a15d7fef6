// What a configuration change must set in motion. A caller (a console line, a
// replayed configuration, a configuration tab) takes a ConfigCapture of the
// device before it changes anything and hands it to World::config_changed
// afterwards; the world compares it with a fresh capture and re-runs exactly
// what depends on the parts that differ: links, VTP, spanning tree for the
// ports whose VLANs changed, the routing engines and HSRP.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "pdu/addr.h"
#include "pdu/udp_messages.h"
#include "sim/devices/ifname.h"
#include "sim/ipv4/l3if.h"
#include "sim/ipv4/routes.h"
#include "sim/kernel/keys.h"
#include "sim/l2/l2_port.h"
#include "sim/l2/switch_fabric.h"
#include "sim/l2/vtp_records.h"
#include "sim/routing/eigrp/eigrp_records.h"
#include "sim/routing/ospf/ospf_records.h"
#include "sim/routing/ospf6/ospf6_records.h"
#include "sim/routing/rip/rip_records.h"

namespace qmx {

struct World;

// The VLAN settings of one switch port that spanning tree depends on. The
// native VLAN is left out on purpose: changing it alone moves no port between
// VLAN trees.
struct CapturedPort {
  SwitchportMode mode = SwitchportMode::DynamicAuto;
  uint16_t access_vlan = 1;
  VlanRanges allowed;
  friend bool operator==(const CapturedPort&, const CapturedPort&) = default;
};

// The settings of one layer-3 interface a routing engine reads: its name,
// address, bandwidth and shutdown state (a port's shutdown reaches the
// engines as a link change; a loopback's or an SVI's only from here) beside
// the protocol's own interface settings.
template <typename IfSettings>
struct CapturedRoutingIf {
  IfName name;
  std::optional<Ipv4Cidr> v4;
  std::optional<uint32_t> bandwidth_kbps;
  bool admin_up = false;
  IfSettings settings;
  friend bool operator==(const CapturedRoutingIf&, const CapturedRoutingIf&) = default;
};

// A routing process's saved settings (its runtime tables left empty) with
// the interface settings it reads.
template <typename Process, typename IfSettings>
struct CapturedProcess {
  Process process;
  std::vector<CapturedRoutingIf<IfSettings>> ifaces;
  friend bool operator==(const CapturedProcess&, const CapturedProcess&) = default;
};

struct CapturedOspf {
  CapturedProcess<Ospf, OspfIf> config;
  // Whether the process runs on at least one interface: one whose own
  // setting names the process, or whose address a network statement covers.
  bool covers_interface = false;
  // With "default-information originate": whether the routing table
  // holds the default from another source that it announces.
  bool default_static = false;
  friend bool operator==(const CapturedOspf&, const CapturedOspf&) = default;
};

struct CapturedEigrp {
  CapturedProcess<Eigrp, EigrpIf> config;
  // An interface runs EIGRP only while the device routes.
  bool ip_routing = false;
  // What redistribute static announces.
  std::vector<StaticRoute> static_routes;
  friend bool operator==(const CapturedEigrp&, const CapturedEigrp&) = default;
};

// What the OSPFv3 engine reads of an interface beside its own settings: the
// IPv6 part decides its link-local address and the prefixes it advertises.
struct CapturedOspf6If {
  Ospf6If settings;
  V6If v6;
  friend bool operator==(const CapturedOspf6If&, const CapturedOspf6If&) = default;
};

struct CapturedOspf6 {
  CapturedProcess<Ospf6, CapturedOspf6If> config;
  // Without IPv6 routing no interface runs OSPFv3.
  bool unicast_routing = false;
  // With "default-information originate": whether the IPv6 table holds
  // the static default that it announces.
  bool default_static = false;
  friend bool operator==(const CapturedOspf6&, const CapturedOspf6&) = default;
};

struct CapturedHsrpGroup {
  uint16_t group = 0;
  std::optional<Ipv4Addr> ip;
  bool enabled = false;
  uint8_t priority = 100;
  bool preempt = false;
  uint16_t hello = 3;
  uint16_t hold = 10;
  std::vector<HsrpTrack> tracks;
  HsrpState state = HsrpState::Init;
  friend bool operator==(const CapturedHsrpGroup&, const CapturedHsrpGroup&) = default;
};

struct CapturedHsrpIf {
  IfName name;
  uint8_t version = 1;
  std::vector<CapturedHsrpGroup> groups;
  friend bool operator==(const CapturedHsrpIf&, const CapturedHsrpIf&) = default;
};

// The framing of a serial port, which both ends of its cable must agree on
// for their line protocol to come up.
struct CapturedFraming {
  std::size_t port = 0;
  bool ppp = false;
  friend bool operator==(const CapturedFraming&, const CapturedFraming&) = default;
};

// A plain copy of the configuration parts the engines depend on, taken from
// one device. Absent parts (no switching part, no IP stack, no process)
// compare as absent.
struct ConfigCapture {
  DeviceKey device;
  std::optional<std::map<uint16_t, Vlan>> vlans;
  std::optional<VtpState> vtp;
  std::vector<CapturedPort> ports;
  std::optional<CapturedOspf> ospf;
  std::optional<CapturedProcess<Rip, std::monostate>> rip;
  std::optional<CapturedEigrp> eigrp;
  // The interfaces the EIGRP process has neighbours on, which it says
  // goodbye on when the change removes it. Runtime state, kept apart from
  // `eigrp`: no command changes it, only what the change sets off.
  std::vector<IfName> eigrp_adjacent;
  std::optional<CapturedOspf6> ospf6;
  std::vector<CapturedHsrpIf> hsrp;
  // The device's serial ports, in port order (empty without any).
  std::vector<CapturedFraming> framing;

  // The capture of a live device; of a stale key, a capture holding only the
  // key (the change then only recomputes the links).
  static ConfigCapture take(const World& world, DeviceKey dev);

  friend bool operator==(const ConfigCapture&, const ConfigCapture&) = default;
};

// The serial ports of `after` whose framing differs from `before`, ascending.
std::vector<std::size_t> framing_changed(const ConfigCapture& before, const ConfigCapture& after);

// The port positions of `after` whose captured VLAN settings differ from
// `before` (or that `before` lacks), ascending.
std::vector<std::size_t> ports_changed(const ConfigCapture& before, const ConfigCapture& after);

// Whether the OSPF process runs on the interface (its own "ip ospf" names
// the process, or a network statement covers its address).
bool ospf_process_covers(const Ospf& ospf, const L3If& iface);

}  // namespace qmx
