/*
 * Checks how Result and Status carry a value or an error message, including values that can be
 * moved but not copied.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qmx {
namespace {

Result<int> half(int n) {
  // Comparing with 0 rather than 1 also catches negative odd numbers, as -3 % 2 is -1.
  if (n % 2 != 0) return Result<int>::err("odd number");
  return n / 2;
}

TEST(Result, HoldsValueOrError) {
  Result<int> ok = half(8);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(*ok, 4);
  EXPECT_EQ(ok.value_or(-1), 4);

  Result<int> bad = half(3);
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.error(), "odd number");
  EXPECT_EQ(bad.value_or(-1), -1);

  Result<int> from_error = make_error("x");
  EXPECT_EQ(from_error.error(), "x");
}

TEST(Result, MovesOutMoveOnlyValues) {
  Result<std::unique_ptr<int>> r = std::make_unique<int>(5);
  // value() on an rvalue hands the pointer over; a copy would not compile for unique_ptr.
  std::unique_ptr<int> p = std::move(r).value();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, 5);
}

TEST(Status, DefaultIsSuccess) {
  Status s;
  EXPECT_TRUE(s.ok());
  Status e = Status::err("failed");
  EXPECT_FALSE(e.ok());
  EXPECT_EQ(e.error(), "failed");
}

}  // namespace
}  // namespace qmx
