// What one command handler is given: the output lines it writes, the world,
// the device, the session (mode, login state, pending operation) and the
// "no" flag, with the matched arguments and the device accessors handlers
// share.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "shell/ios/grammar/args.h"
#include "shell/ios/ios_session.h"
#include "sim/kernel/world.h"

namespace qmx {

struct CommandContext {
  std::vector<std::string> lines;
  World& world;
  DeviceKey key;
  IosSession& session;
  bool no = false;
  CommandArgs args;

  // The device; a stale key is a broken invariant (the dispatcher only runs
  // handlers for a live device).
  const Device& device() const { return world.device(key); }
  Device& device_mut() { return world.device(key); }
  // The IP stack of a device that must have one.
  IpStack& ip_stack_mut();
  DeviceKind device_kind() const { return device().kind; }
  std::optional<std::size_t> find_port(const IfName& name) const { return device().find_port(name); }

  void print(std::string line) { lines.push_back(std::move(line)); }
};

// The layer-3 interface for a typed name: the existing one, else a new one
// for the device's port of that name, else none (also without an IP stack).
std::optional<std::size_t> resolve_l3_interface(CommandContext& ctx, const IfName& name);

}  // namespace qmx
