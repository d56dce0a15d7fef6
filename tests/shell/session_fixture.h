// A world with one device and a console session on it, with a helper that
// types a line and returns what the session answered; and a helper for any
// terminal that types lines and steps time while a command runs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ios/ios_session.h"
#include "shell/session.h"
#include "sim/kernel/world.h"

namespace qmx::test {

using Lines = std::vector<std::string>;

// Types each line into the terminal; a line that starts a command which
// takes time (a ping, a login) is polled every 10 ms of simulated time, at
// most `polls` times, until it ends. Returns everything the terminal printed.
inline Lines type_until_done(Session& s, World& world, const std::vector<std::string>& lines, int polls) {
  Lines out;
  for (const std::string& line : lines) {
    Lines answer = s.execute(world, line);
    out.insert(out.end(), answer.begin(), answer.end());
    for (int i = 0; i < polls && s.is_busy(); ++i) {
      world.advance(10'000);
      Lines polled = s.poll(world);
      out.insert(out.end(), polled.begin(), polled.end());
    }
  }
  return out;
}

struct ConsoleFixture {
  World world = World::create();
  DeviceKey dev;
  std::unique_ptr<IosSession> s;

  explicit ConsoleFixture(std::string_view templ = "router-2g", AccessKind access = AccessKind::CliTab) {
    auto key = world.add_device(templ, 0, 0);
    EXPECT_TRUE(key.ok());
    dev = *key;
    s = IosSession::create(dev, access);
    (void)s->start(world);
  }

  Device& device() { return world.device(dev); }
  Lines type(std::string_view line) { return s->execute(world, line); }
  std::string prompt() const { return s->prompt(world); }
  // RETURN, then enable and configure terminal.
  void to_config() {
    type("");
    type("enable");
    type("configure terminal");
  }
};

}  // namespace qmx::test
