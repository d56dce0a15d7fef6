#include <gtest/gtest.h>

#include "sim/login_security_records.h"

namespace qmx {
namespace {

TEST(RecordsIp, LoginSecurityDefaultIsNoRuleNoListNoLogging) {
  LoginSecurity login;
  EXPECT_FALSE(login.block.has_value());
  EXPECT_FALSE(login.quiet_acl.has_value());
  EXPECT_FALSE(login.on_failure_log);
  EXPECT_FALSE(login.on_success_log);
  // An empty list name is a name, not "no list".
  LoginSecurity with_empty = login;
  with_empty.quiet_acl = "";
  EXPECT_NE(login, with_empty);
}

}  // namespace
}  // namespace qmx
