// The number of the elementary functions' slow paths: a binary floating-point number with a
// 256-bit mantissa, for the rare arguments whose result the double-double fast paths cannot round
// with certainty. Portable C++: 32-bit limbs, 32x32->64-bit products, no __int128, no long
// double, no floating-point arithmetic but in the conversions from and to double (which are
// exact or correctly rounded by construction).
//
// A value is (-1)^negative * M * 2^(exponent - 256) with an integer M of 256 bits whose top bit
// is set, so that a nonzero value lies in [2^(exponent-1), 2^exponent); zero has M = 0. The
// operations truncate their exact result to 256 bits (toward zero): each has a relative error
// below 2^-255, and addition and subtraction are exact where they cancel (their operands then
// differ in exponent by at most one).
#pragma once

#include <cstdint>

namespace termulo::math {

class MultiPrecision {
 public:
  static constexpr int kLimbs = 8;  // 32 bits each
  static constexpr int kBits = 32 * kLimbs;

  // Zero.
  MultiPrecision() = default;
  // Exactly x, for a finite double (a NaN or an infinity gives zero).
  explicit MultiPrecision(double x);
  // Exactly n.
  static MultiPrecision FromInteger(std::int64_t n);
  // A constant: limbs from the most significant one (its top bit set) down, value in
  // [2^(exponent-1), 2^exponent).
  static MultiPrecision FromLimbs(bool negative, int exponent,
                                  const std::uint32_t (&limbs)[kLimbs]);

  bool IsZero() const { return limb_[kLimbs - 1] == 0; }
  bool IsNegative() const { return negative_ && !IsZero(); }
  // -1, 0 or 1.
  int Sign() const { return IsZero() ? 0 : (negative_ ? -1 : 1); }
  // The e with |value| in [2^(e-1), 2^e); meaningless for zero.
  int Exponent() const { return exponent_; }

  MultiPrecision operator-() const;
  friend MultiPrecision operator+(const MultiPrecision& a, const MultiPrecision& b);
  friend MultiPrecision operator-(const MultiPrecision& a, const MultiPrecision& b);
  friend MultiPrecision operator*(const MultiPrecision& a, const MultiPrecision& b);
  // a / b by a reciprocal from Newton's iteration; relative error below 2^-250. b nonzero.
  friend MultiPrecision operator/(const MultiPrecision& a, const MultiPrecision& b);
  // a * n and a / n for 0 < n < 2^32.
  MultiPrecision MultiplySmall(std::uint32_t n) const;
  MultiPrecision DivideSmall(std::uint32_t n) const;
  // value * 2^k, exactly.
  MultiPrecision ScaleByPowerOfTwo(int k) const;
  // 1 / value, relative error below 2^-250; value nonzero.
  MultiPrecision Reciprocal() const;
  // |value|.
  MultiPrecision Abs() const;

  // -1, 0 or 1 as a is below, equal to or above b.
  friend int Compare(const MultiPrecision& a, const MultiPrecision& b);

  // The value rounded to the nearest double, ties to even, with subnormal results rounded at
  // their own precision, overflow to infinity and underflow to zero (signed).
  double ToDouble() const;
  // The same, and whether that double is certainly the correctly rounded one of every number
  // within 2^-accurateBits * |value| of this value (false when such a number lies on the other
  // side of a rounding boundary, a midpoint between two doubles). 54 < accurateBits <= 250.
  double ToDouble(int accurateBits, bool& certain) const;
  // The value truncated to double (no correct rounding; for starting values and decisions).
  double Approximate() const;

 private:
  // Normalises a magnitude of `count` limbs (least significant first) whose value is
  // limbs * 2^(exponent - 32 * count), keeping the top kLimbs limbs (truncating).
  static MultiPrecision FromWide(bool negative, int exponent, const std::uint32_t* limbs,
                                 int count);
  static MultiPrecision AddMagnitudes(const MultiPrecision& a, const MultiPrecision& b,
                                      bool negative);
  static MultiPrecision SubtractMagnitudes(const MultiPrecision& a, const MultiPrecision& b,
                                           bool negative);
  static int CompareMagnitudes(const MultiPrecision& a, const MultiPrecision& b);

  bool negative_ = false;
  int exponent_ = 0;
  std::uint32_t limb_[kLimbs] = {};  // least significant first
};

}  // namespace termulo::math
