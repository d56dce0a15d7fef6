// A world with one device and a console session on it, with a helper that
// types a line and returns what the session answered.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ios/ios_session.h"
#include "sim/kernel/world.h"

namespace qmx::test {

using Lines = std::vector<std::string>;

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
