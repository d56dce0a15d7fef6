// The device's message log and what the state-change logger last reported
// for it, so that it logs only changes (interface, line-protocol, OSPF
// neighbour, HSRP and duplex states). All of it is runtime state: a new or
// reset device starts with an empty log and nothing reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "pdu/addr.h"
#include "sim/devices/ifname.h"

namespace qmx {

// One message of the device log, already stamped.
struct LogEntry {
  std::string text;
  // 1 for the device's first message, then counting on for ever.
  uint64_t seq = 0;
  // Raised by the simulation, so the console sessions print it unasked.
  bool console = false;
  friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

// The newest messages only; `seq` keeps counting past the dropped ones.
inline constexpr std::size_t kDeviceLogCapacity = 200;

struct DeviceLog {
  // A list, whose move allocates nothing (a deque's does): a device is
  // moved where it must not fail.
  std::list<LogEntry> entries;
  // The `seq` of the newest message.
  uint64_t count = 0;
  // Messages handed to the logging hosts.
  uint64_t sent = 0;
  friend bool operator==(const DeviceLog&, const DeviceLog&) = default;
};

// An interface as the state-change logger saw it.
struct IfLogState {
  std::string name;  // long name, as the messages print it
  bool is_port = false;
  bool admin = false;
  bool link = false;
  bool lineproto = false;
  friend bool operator==(const IfLogState&, const IfLogState&) = default;
};

struct OspfAdjRow {
  std::string iface;
  Ipv4Addr rid;
  bool full = false;
  friend bool operator==(const OspfAdjRow&, const OspfAdjRow&) = default;
};

// The state-change count of an HSRP group up to which changes were logged.
struct HsrpLogMark {
  IfName iface;
  uint16_t group = 0;
  uint32_t count = 0;
  friend bool operator==(const HsrpLogMark&, const HsrpLogMark&) = default;
};

// A port whose trunk's ends disagree on the native VLAN, and when CDP
// reports it next.
struct NativeVlanMark {
  std::size_t port = 0;
  uint64_t next_report = 0;  // µs
  friend bool operator==(const NativeVlanMark&, const NativeVlanMark&) = default;
};

struct LoggedState {
  DeviceLog log;
  // None until the first run of the logger, which records without logging.
  std::optional<std::vector<IfLogState>> interfaces;
  std::vector<OspfAdjRow> ospf;
  std::vector<HsrpLogMark> hsrp;
  // Local port positions with a known duplex mismatch.
  std::vector<std::size_t> duplex_mismatches;
  // Native VLAN mismatches CDP has reported, in port order.
  std::vector<NativeVlanMark> native_vlan_mismatches;
  // The reload message of the command that began this life: every console
  // of the device prints it before its boot text, whichever line asked.
  std::optional<std::string> reload_message;
  // The next run records what it sees without logging; the messages stay.
  void forget_seen() {
    interfaces.reset();
    ospf.clear();
    hsrp.clear();
    duplex_mismatches.clear();
  }
  // What the logger last saw is bookkeeping, not part of the device's value:
  // a device read from a file has seen nothing yet and still equals the one
  // that was saved. The messages themselves count.
  friend bool operator==(const LoggedState& a, const LoggedState& b) { return a.log == b.log; }
};

}  // namespace qmx
