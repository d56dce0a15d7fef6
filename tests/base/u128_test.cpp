/*
 * Checks 128-bit unsigned arithmetic, shifts, ordering and decimal text against worked values,
 * mostly where a result crosses between the 64-bit halves or passes bit 127. from_parts takes the
 * high half first. The tests share only constants, so they can run in any order.
 */
#include "base/u128.h"

#include <gtest/gtest.h>

#include <string>

namespace qmx {
namespace {

const U128 kTwo64 = U128::from_parts(1, 0);
const char* const kMaxText = "340282366920938463463374607431768211455";

TEST(U128, CarryAndBorrowCrossTheHalves) {
  U128 low_max = U128(~uint64_t{0});
  EXPECT_EQ(low_max + 1, kTwo64);
  EXPECT_EQ(kTwo64 - 1, low_max);
  EXPECT_EQ(U128::max() + 1, U128(0));  // wraps like unsigned
  EXPECT_EQ(U128(0) - 1, U128::max());
}

TEST(U128, MultiplyKeepsTheFullProduct) {
  U128 a = U128(0xFFFFFFFFFFFFFFFFu) * 0xFFFFFFFFFFFFFFFFu;  // (2^64-1)^2 = 2^128 - 2^65 + 1
  // High half 2^64 - 2 and low half 1 give (2^64 - 2) * 2^64 + 1, the product above.
  EXPECT_EQ(a, U128::from_parts(0xFFFFFFFFFFFFFFFEu, 1));
  EXPECT_EQ(U128::from_parts(3, 5) * 16, U128::from_parts(48, 80));
  EXPECT_EQ(kTwo64 * kTwo64, U128(0));
}

TEST(U128, DivideAndRemainder) {
  U128 big = U128::from_parts(0x0123456789ABCDEFu, 0xFEDCBA9876543210u);
  for (uint64_t d : {uint64_t{1}, uint64_t{7}, uint64_t{10}, uint64_t{16}, uint64_t{1} << 63, ~uint64_t{0}}) {
    U128 q = big / d;
    U128 r = big % d;
    EXPECT_LT(r, U128(d));
    // Rebuilding the dividend checks both operators together, without written-out quotients.
    EXPECT_EQ(q * d + r, big) << d;
  }
  EXPECT_EQ(big / big, U128(1));
  EXPECT_EQ(big / (big + 1), U128(0));
  EXPECT_EQ(U128::max() / kTwo64, U128(~uint64_t{0}));
  // Division by zero is defined rather than a trap.
  EXPECT_EQ(big / 0, U128(0));
  // Returning the dividend keeps q * d + r == big true for d = 0 too.
  EXPECT_EQ(big % 0, big);
}

TEST(U128, ShiftsAcrossAndBeyondTheWidth) {
  U128 one = 1;
  EXPECT_EQ(one << 64, kTwo64);
  EXPECT_EQ(one << 127, U128::from_parts(uint64_t{1} << 63, 0));
  // A built-in shift by the full width is undefined in C++, so this result needs explicit
  // handling.
  EXPECT_EQ(one << 128, U128(0));
  EXPECT_EQ(U128::from_parts(0xAB, 0x1) << 4, U128::from_parts(0xAB0, 0x10));
  // The B leaves the high half and becomes the low half's top digit; the low 1 drops out.
  EXPECT_EQ(U128::from_parts(0xAB, 0x1) >> 4, U128::from_parts(0xA, 0xB000000000000000u));
  EXPECT_EQ(U128::max() >> 127, U128(1));
  EXPECT_EQ(U128::max() >> 200, U128(0));
  EXPECT_EQ(kTwo64 >> 0, kTwo64);
}

TEST(U128, OrderingComparesTheHighHalfFirst) {
  EXPECT_LT(U128(~uint64_t{0}), kTwo64);
  EXPECT_GT(U128::from_parts(1, 0), U128::from_parts(0, 5));
  EXPECT_LT(U128::from_parts(1, 4), U128::from_parts(1, 5));
  EXPECT_EQ(U128(5), 5u);
}

TEST(U128, DecimalTextRoundTrips) {
  struct Case {
    U128 value;
    std::string text;
  };
  for (const Case& c : {Case{0, "0"}, Case{7, "7"}, Case{~uint64_t{0}, "18446744073709551615"},
                        Case{kTwo64, "18446744073709551616"}, Case{U128::max(), kMaxText}}) {
    EXPECT_EQ(c.value.to_string(), c.text);
    Result<U128> back = U128::parse(c.text);
    ASSERT_TRUE(back.ok()) << c.text;
    EXPECT_EQ(*back, c.value);
  }
  EXPECT_EQ(*U128::parse("000123"), U128(123));
}

TEST(U128, ParseRefusesBadTextAndOverflow) {
  // For ...456, the prefix times ten still fits (...450) and adding 6 overflows; for ...460, the
  // multiplication itself already exceeds the maximum.
  for (const char* bad : {"", "-1", "+1", " 1", "1 ", "12a", "0x10", "1.0",
                          "340282366920938463463374607431768211456",      // max + 1
                          "340282366920938463463374607431768211460",      // overflows on the last digit
                          "3402823669209384634633746074317682114550"}) {  // a digit too many
    EXPECT_FALSE(U128::parse(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace qmx
