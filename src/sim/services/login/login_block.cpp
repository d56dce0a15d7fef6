/*
 * Logs login successes and failures and starts a quiet period when failures come too close
 * together. record_login_failure fills the device's login_block; quiet_seconds_remaining and
 * quiet_mode_remaining read it, and the first call after the period has run out also closes it.
 * Nothing here refuses a login: callers have to ask.
 */
#include "sim/services/login/login_block.h"

#include <string>

#include "base/saturating.h"
#include "sim/hooks.h"
#include "sim/kernel/clock.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

constexpr uint64_t kSecond = 1'000'000;

// For message text only: windows and quiet periods run on world.clock, so the device's clock
// offset doesn't move them.
std::string clock_text(const World& world, const Device& d) {
  return device_civil_time(world.clock, d.clock.offset_ms).device_time_text();
}

std::string source_text(std::optional<Ipv4Addr> client) { return client ? client->to_text() : std::string(); }

}  // namespace

void record_login_failure(World& world, DeviceKey dev, std::string_view user, std::optional<Ipv4Addr> client,
                          uint16_t local_port) {
  if (!world.devices.contains(dev)) return;
  Device& d = world.device(dev);
  const std::string source = source_text(client);
  const std::string port = std::to_string(local_port);
  const std::string when = clock_text(world, d);
  const LoginSecurity settings = d.ios.login;
  if (settings.on_failure_log) {
    log_device_message(world, dev,
                       "%SEC_LOGIN-4-LOGIN_FAILED: Login failed [user: " + std::string(user) + "] [Source: " + source +
                           "] [localport: " + port + "] [Reason: Login Authentication Failed] " + when,
                       1);
  }
  LoginBlockState& state = world.device(dev).login_block;
  state.failed_total += 1;
  if (!settings.block) return;
  const uint64_t now = world.clock;
  // Failures during a quiet period are not collected, so they neither lengthen it nor count
  // towards the next.
  if (state.quiet_until && *state.quiet_until > now) return;
  const uint64_t window = uint64_t{settings.block->within} * kSecond;
  // With a 60 s window, a failure from 59 s ago stays and one from exactly 60 s ago goes. A time
  // ahead of the clock counts as age 0, where the unsigned subtraction would wrap.
  std::erase_if(state.failures, [&](uint64_t t) { return (t > now ? 0 : now - t) >= window; });
  state.failures.push_back(now);
  if (state.failures.size() < settings.block->attempts) return;
  // Read before the list is cleared. With a 60 s window and a first kept failure 12.5 s back, 47.5
  // s remain and the message says 47.
  const uint64_t age = now - std::min(now, state.failures.front());
  const uint64_t timeleft = (window > age ? window - age : 0) / kSecond;
  state.failures.clear();
  state.quiet_until = later_by(now, uint64_t{settings.block->block} * kSecond);
  log_device_message(world, dev,
                     "%SEC_LOGIN-1-QUIET_MODE_ON: Still timeleft for watching failures is " +
                         std::to_string(timeleft) + " secs, [user: " + std::string(user) + "] [Source: " + source +
                         "] [localport: " + port + "] [Reason: Login Authentication Failed] [ACL: " +
                         settings.quiet_acl.value_or("sl_def_acl") + "] " + when,
                     1);
}

// A success leaves the collected failures alone, so those before and after it add up within one
// window.
void record_login_success(World& world, DeviceKey dev, std::string_view user, std::optional<Ipv4Addr> client,
                          uint16_t local_port) {
  if (!world.devices.contains(dev)) return;
  const Device& d = world.device(dev);
  if (!d.ios.login.on_success_log) return;
  log_device_message(world, dev,
                     "%SEC_LOGIN-5-LOGIN_SUCCESS: Login Success [user: " + std::string(user) + "] [Source: " +
                         source_text(client) + "] [localport: " + std::to_string(local_port) + "] " +
                         clock_text(world, d),
                     1);
}

std::optional<uint64_t> quiet_seconds_remaining(World& world, DeviceKey dev) {
  if (!world.devices.contains(dev)) return std::nullopt;
  LoginBlockState& state = world.device(dev).login_block;
  if (!state.quiet_until) return std::nullopt;
  const uint64_t now = world.clock;
  if (now < *state.quiet_until) {
    const uint64_t left = *state.quiet_until - now;
    // Rounds up, so a running period never reads as 0: 2.5 s left gives 3.
    return left / kSecond + (left % kSecond ? 1 : 0);
  }
  // Cleared here, so later calls don't log the end of the same period again.
  state.quiet_until.reset();
  log_device_message(world, dev,
                     "%SEC_LOGIN-5-QUIET_MODE_OFF: Quiet Mode is OFF, because block period timed out " +
                         clock_text(world, world.device(dev)),
                     1);
  return std::nullopt;
}

// Logs nothing and keeps failed_total.
void reset_login_block(World& world, DeviceKey dev) {
  if (!world.devices.contains(dev)) return;
  LoginBlockState& state = world.device(dev).login_block;
  state.failures.clear();
  state.quiet_until.reset();
}

// The TCP model asks before every telnet or SSH SYN, and the post-event hook
// after every event; its answer is in microseconds.
std::optional<uint64_t> quiet_mode_remaining(World& world, DeviceKey dev) {
  // This call also closes a period that has run out. A value means quiet_until is set and still
  // ahead, so the subtraction below can't wrap.
  const std::optional<uint64_t> seconds = quiet_seconds_remaining(world, dev);
  if (!seconds) return std::nullopt;
  return *world.device(dev).login_block.quiet_until - world.clock;
}

}  // namespace qmx
