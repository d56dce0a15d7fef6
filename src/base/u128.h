// U128: an unsigned 128-bit integer built from two 64-bit halves, so the
// build needs no compiler extension. Arithmetic wraps modulo 2^128 like the
// built-in unsigned types; shifts by 128 or more give 0; division by zero
// gives a quotient of 0 and leaves the dividend as the remainder, so no input
// can trap. The random generator's word position is its main user.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace qmx {

class U128 {
 public:
  constexpr U128() = default;
  // Implicit on purpose: a 64-bit value is a 128-bit value, and mixed
  // expressions such as `pos + 1` or `pos == 0` read naturally.
  constexpr U128(uint64_t v) : lo_(v) {}
  static constexpr U128 from_parts(uint64_t hi, uint64_t lo) {
    U128 r;
    r.hi_ = hi;
    r.lo_ = lo;
    return r;
  }
  static constexpr U128 max() { return from_parts(~uint64_t{0}, ~uint64_t{0}); }

  constexpr uint64_t high() const { return hi_; }
  constexpr uint64_t low() const { return lo_; }
  constexpr bool fits_u64() const { return hi_ == 0; }

  // Members compare high half first, so the defaulted ordering is numeric.
  friend constexpr bool operator==(const U128&, const U128&) = default;
  friend constexpr std::strong_ordering operator<=>(const U128&, const U128&) = default;

  friend constexpr U128 operator+(U128 a, U128 b) {
    uint64_t lo = a.lo_ + b.lo_;
    uint64_t carry = lo < a.lo_ ? 1 : 0;
    return from_parts(a.hi_ + b.hi_ + carry, lo);
  }
  friend constexpr U128 operator-(U128 a, U128 b) {
    uint64_t borrow = a.lo_ < b.lo_ ? 1 : 0;
    return from_parts(a.hi_ - b.hi_ - borrow, a.lo_ - b.lo_);
  }
  friend constexpr U128 operator*(U128 a, U128 b) {
    U128 r = mul_64x64(a.lo_, b.lo_);
    r.hi_ += a.hi_ * b.lo_ + a.lo_ * b.hi_;
    return r;
  }
  friend constexpr U128 operator/(U128 a, U128 b);
  friend constexpr U128 operator%(U128 a, U128 b);

  friend constexpr U128 operator&(U128 a, U128 b) { return from_parts(a.hi_ & b.hi_, a.lo_ & b.lo_); }
  friend constexpr U128 operator|(U128 a, U128 b) { return from_parts(a.hi_ | b.hi_, a.lo_ | b.lo_); }
  friend constexpr U128 operator^(U128 a, U128 b) { return from_parts(a.hi_ ^ b.hi_, a.lo_ ^ b.lo_); }

  friend constexpr U128 operator<<(U128 a, unsigned n) {
    if (n >= 128) return U128{};
    if (n >= 64) return from_parts(a.lo_ << (n - 64), 0);
    if (n == 0) return a;
    return from_parts((a.hi_ << n) | (a.lo_ >> (64 - n)), a.lo_ << n);
  }
  friend constexpr U128 operator>>(U128 a, unsigned n) {
    if (n >= 128) return U128{};
    if (n >= 64) return from_parts(0, a.hi_ >> (n - 64));
    if (n == 0) return a;
    return from_parts(a.hi_ >> n, (a.lo_ >> n) | (a.hi_ << (64 - n)));
  }

  constexpr U128& operator+=(U128 b) { return *this = *this + b; }
  constexpr U128& operator-=(U128 b) { return *this = *this - b; }
  constexpr U128& operator*=(U128 b) { return *this = *this * b; }
  constexpr U128& operator/=(U128 b) { return *this = *this / b; }
  constexpr U128& operator%=(U128 b) { return *this = *this % b; }
  constexpr U128& operator<<=(unsigned n) { return *this = *this << n; }
  constexpr U128& operator>>=(unsigned n) { return *this = *this >> n; }

  struct DivMod;
  static constexpr DivMod divmod(U128 a, U128 b);

  // All decimal digits, no sign, no leading zeros ("0" for zero).
  std::string to_string() const;

  // Decimal digits only (no sign, no blanks); leading zeros are accepted.
  static Result<U128> parse(std::string_view text);

 private:
  static constexpr U128 mul_64x64(uint64_t a, uint64_t b) {
    const uint64_t mask = 0xffffffffu;
    uint64_t a0 = a & mask, a1 = a >> 32, b0 = b & mask, b1 = b >> 32;
    uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    uint64_t mid = (p00 >> 32) + (p01 & mask) + (p10 & mask);
    uint64_t lo = (p00 & mask) | (mid << 32);
    uint64_t hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    return from_parts(hi, lo);
  }

  uint64_t hi_ = 0;
  uint64_t lo_ = 0;
};

struct U128::DivMod {
  U128 quot;
  U128 rem;
};

constexpr U128::DivMod U128::divmod(U128 a, U128 b) {
  if (b == U128{}) return {U128{}, a};
  if (a.hi_ == 0 && b.hi_ == 0) return {U128(a.lo_ / b.lo_), U128(a.lo_ % b.lo_)};
  if (a < b) return {U128{}, a};
  // Plain shift-and-subtract: the callers divide rarely (text output, word
  // position splits), so clarity wins over speed here.
  U128 quot, rem;
  for (int i = 127; i >= 0; --i) {
    rem = rem << 1;
    rem.lo_ |= (a >> static_cast<unsigned>(i)).lo_ & 1;
    if (rem >= b) {
      rem = rem - b;
      quot = quot | (U128(1) << static_cast<unsigned>(i));
    }
  }
  return {quot, rem};
}

constexpr U128 operator/(U128 a, U128 b) { return U128::divmod(a, b).quot; }
constexpr U128 operator%(U128 a, U128 b) { return U128::divmod(a, b).rem; }

inline std::string U128::to_string() const {
  if (*this == U128{}) return "0";
  std::string digits;
  U128 v = *this;
  while (v != U128{}) {
    DivMod d = divmod(v, 10);
    digits.push_back(static_cast<char>('0' + d.rem.lo_));
    v = d.quot;
  }
  return std::string(digits.rbegin(), digits.rend());
}

inline Result<U128> U128::parse(std::string_view text) {
  if (text.empty()) return Result<U128>::err("empty number");
  const U128 limit = max() / 10;
  U128 v;
  for (char c : text) {
    if (c < '0' || c > '9') return Result<U128>::err("invalid digit in number");
    if (v > limit) return Result<U128>::err("number too large for u128");
    U128 shifted = v * 10;
    v = shifted + static_cast<uint64_t>(c - '0');
    if (v < shifted) return Result<U128>::err("number too large for u128");
  }
  return v;
}

}  // namespace qmx
