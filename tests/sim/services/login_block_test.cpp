/*
 * Feeds login failures and successes to one simulated router and reads back its quiet-mode state
 * and its log. Time is the world's clock, which each test sets by hand. No event loop runs here,
 * so the end of quiet mode shows up through a call that looks at the clock, and log lines are
 * checked after the call that causes them.
 */
#include "sim/services/login/login_block.h"

#include <gtest/gtest.h>

#include "sim/kernel/world.h"

namespace qmx {
namespace {

constexpr uint64_t kSecond = 1'000'000;

struct BlockFixture {
  World world = World::create();
  DeviceKey dev;
  BlockFixture() {
    dev = *world.add_device("router-2g", 0, 0);
    // A third failure within 60 s blocks logins for 30 s; the times in the first two tests are
    // worked from these numbers.
    world.device(dev).ios.login.block = BlockFor{30, 3, 60};
  }
  void fail_at(uint64_t seconds) {
    world.clock = seconds * kSecond;
    record_login_failure(world, dev, "", Ipv4Addr::parse("10.0.0.1").value(), 23);
  }
  std::vector<std::string> log() const {
    std::vector<std::string> out;
    for (const auto& e : world.device(dev).logged_state.log.entries) out.push_back(e.text);
    return out;
  }
};

TEST(LoginBlock, FailuresInsideTheWindowStartQuietMode) {
  BlockFixture f;
  f.fail_at(0);
  f.fail_at(10);
  f.fail_at(20);
  ASSERT_EQ(f.log().size(), 1u);
  // 40 is the 60 s window less the 20 s since the first failure.
  EXPECT_TRUE(f.log()[0].starts_with("%SEC_LOGIN-1-QUIET_MODE_ON: Still timeleft for watching failures is 40 secs, "
                                     "[user: ] [Source: 10.0.0.1] [localport: 23]"));
  f.world.clock = 35 * kSecond;
  EXPECT_EQ(quiet_seconds_remaining(f.world, f.dev), std::optional<uint64_t>(15));
  f.world.clock = 50 * kSecond - 200'000;
  // Quiet mode runs from 20 s to 50 s. With 0.2 s left the answer is rounded up to 1, not down to
  // 0.
  EXPECT_EQ(quiet_seconds_remaining(f.world, f.dev), std::optional<uint64_t>(1));
  // A failure during quiet mode is not counted.
  f.fail_at(45);
  EXPECT_TRUE(f.world.device(f.dev).login_block.failures.empty());
  f.world.clock = 50 * kSecond;
  EXPECT_FALSE(quiet_seconds_remaining(f.world, f.dev));
  ASSERT_EQ(f.log().size(), 2u);
  EXPECT_TRUE(f.log()[1].starts_with("%SEC_LOGIN-5-QUIET_MODE_OFF: Quiet Mode is OFF, because block period timed out at "));
  // The total does include the failure made during quiet mode.
  EXPECT_EQ(f.world.device(f.dev).login_block.failed_total, 4u);
}

TEST(LoginBlock, AFailureThatLeftTheWindowNoLongerCounts) {
  BlockFixture f;
  f.fail_at(0);
  f.fail_at(10);
  // By 70 s the failure at 0 s is outside the 60 s window, so at most two count.
  f.fail_at(70);
  EXPECT_FALSE(quiet_seconds_remaining(f.world, f.dev));
  EXPECT_TRUE(f.log().empty());
}

TEST(LoginBlock, FailureAndSuccessLoggingFollowTheSettings) {
  BlockFixture f;
  f.world.device(f.dev).ios.login.block.reset();
  record_login_success(f.world, f.dev, "ops", std::nullopt, 22);
  f.fail_at(1);
  EXPECT_TRUE(f.log().empty());
  f.world.device(f.dev).ios.login.on_failure_log = true;
  f.world.device(f.dev).ios.login.on_success_log = true;
  f.fail_at(2);
  record_login_success(f.world, f.dev, "ops", std::nullopt, 22);
  ASSERT_EQ(f.log().size(), 2u);
  EXPECT_TRUE(f.log()[0].starts_with("%SEC_LOGIN-4-LOGIN_FAILED: Login failed [user: ] [Source: 10.0.0.1] "
                                     "[localport: 23] [Reason: Login Authentication Failed] at "));
  EXPECT_TRUE(f.log()[1].starts_with("%SEC_LOGIN-5-LOGIN_SUCCESS: Login Success [user: ops] [Source: ] [localport: 22] at "));
}

}  // namespace
}  // namespace qmx
