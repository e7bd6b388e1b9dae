#include "MultiPrecision.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace termulo::math {
namespace {

constexpr int kLimbs = MultiPrecision::kLimbs;

// Bit i of a little-endian array of `count` limbs (0 outside it).
bool BitOf(const std::uint32_t* limbs, int count, int i) {
  if (i < 0 || i >= 32 * count) return false;
  return ((limbs[i / 32] >> (i % 32)) & 1U) != 0;
}

// The 32 bits [position, position + 32) of a little-endian array of `count` limbs, zeros
// outside it; position may be negative.
std::uint32_t BitsAt(const std::uint32_t* limbs, int count, int position) {
  const auto word = [&](int index) -> std::uint64_t {
    return index >= 0 && index < count ? limbs[index] : 0;
  };
  // Floor division, for negative positions too.
  const int index = position >= 0 ? position / 32 : -((-position + 31) / 32);
  const int shift = position - 32 * index;
  const std::uint64_t pair = word(index) | (word(index + 1) << 32);
  return static_cast<std::uint32_t>(pair >> shift);
}

}  // namespace

MultiPrecision MultiPrecision::FromWide(bool negative, int exponent, const std::uint32_t* limbs,
                                        int count) {
  MultiPrecision result;
  int high = count - 1;
  while (high >= 0 && limbs[high] == 0) --high;
  if (high < 0) return result;
  const int top = 32 * high + 31 - std::countl_zero(limbs[high]);
  // Bit `top` becomes bit 255 of the mantissa.
  const int low = top - (kBits - 1);
  for (int i = 0; i < kLimbs; ++i) result.limb_[i] = BitsAt(limbs, count, low + 32 * i);
  result.negative_ = negative;
  result.exponent_ = exponent - 32 * count + top + 1;
  return result;
}

MultiPrecision::MultiPrecision(double x) {
  if (!std::isfinite(x) || x == 0) return;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  const auto field = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t m = bits & ((1ULL << 52) - 1);
  int e = 0;  // x = m * 2^e
  if (field == 0) {
    e = -1074;
  } else {
    m |= 1ULL << 52;
    e = field - 1075;
  }
  const std::uint32_t wide[2] = {static_cast<std::uint32_t>(m),
                                 static_cast<std::uint32_t>(m >> 32)};
  *this = FromWide((bits >> 63) != 0, e + 64, wide, 2);
}

MultiPrecision MultiPrecision::FromInteger(std::int64_t n) {
  const bool negative = n < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  const std::uint32_t wide[2] = {static_cast<std::uint32_t>(magnitude),
                                 static_cast<std::uint32_t>(magnitude >> 32)};
  return FromWide(negative, 64, wide, 2);
}

MultiPrecision MultiPrecision::FromLimbs(bool negative, int exponent,
                                         const std::uint32_t (&limbs)[kLimbs]) {
  std::uint32_t wide[kLimbs];
  for (int i = 0; i < kLimbs; ++i) wide[i] = limbs[kLimbs - 1 - i];
  return FromWide(negative, exponent, wide, kLimbs);
}

MultiPrecision MultiPrecision::operator-() const {
  MultiPrecision result = *this;
  result.negative_ = !negative_;
  return result;
}

MultiPrecision MultiPrecision::Abs() const {
  MultiPrecision result = *this;
  result.negative_ = false;
  return result;
}

int MultiPrecision::CompareMagnitudes(const MultiPrecision& a, const MultiPrecision& b) {
  if (a.IsZero() || b.IsZero()) return (a.IsZero() ? 0 : 1) - (b.IsZero() ? 0 : 1);
  if (a.exponent_ != b.exponent_) return a.exponent_ < b.exponent_ ? -1 : 1;
  for (int i = kLimbs - 1; i >= 0; --i) {
    if (a.limb_[i] != b.limb_[i]) return a.limb_[i] < b.limb_[i] ? -1 : 1;
  }
  return 0;
}

int Compare(const MultiPrecision& a, const MultiPrecision& b) {
  const int sa = a.Sign();
  const int sb = b.Sign();
  if (sa != sb) return sa < sb ? -1 : 1;
  const int magnitude = MultiPrecision::CompareMagnitudes(a, b);
  return sa < 0 ? -magnitude : magnitude;
}

namespace {

// The two operands as kLimbs + 2 limbs: a guard limb below the mantissa, a carry limb above;
// b shifted right by the difference of the exponents (its bits below the guard limb dropped).
// a's exponent is at least b's.
struct Aligned {
  std::uint32_t a[kLimbs + 2];
  std::uint32_t b[kLimbs + 2];
};

Aligned Align(const std::uint32_t* aLimbs, const std::uint32_t* bLimbs, int shift) {
  Aligned aligned{};
  for (int i = 0; i < kLimbs; ++i) aligned.a[i + 1] = aLimbs[i];
  for (int i = 0; i < kLimbs + 2; ++i) {
    // Bit j of the result is bit j - 32 + shift of b's mantissa.
    aligned.b[i] = BitsAt(bLimbs, kLimbs, 32 * i - 32 + shift);
  }
  aligned.b[kLimbs + 1] = 0;
  return aligned;
}

}  // namespace

MultiPrecision MultiPrecision::AddMagnitudes(const MultiPrecision& a, const MultiPrecision& b,
                                             bool negative) {
  const MultiPrecision& big = a.exponent_ >= b.exponent_ ? a : b;
  const MultiPrecision& small = a.exponent_ >= b.exponent_ ? b : a;
  const int shift = big.exponent_ - small.exponent_;
  if (shift > kBits + 32) {
    MultiPrecision result = big;
    result.negative_ = negative;
    return result;
  }
  Aligned w = Align(big.limb_, small.limb_, shift);
  std::uint32_t sum[kLimbs + 2];
  std::uint64_t carry = 0;
  for (int i = 0; i < kLimbs + 2; ++i) {
    const std::uint64_t t = static_cast<std::uint64_t>(w.a[i]) + w.b[i] + carry;
    sum[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  // The wide value is sum * 2^(exponent + 32 - 32 (kLimbs + 2)).
  return FromWide(negative, big.exponent_ + 32, sum, kLimbs + 2);
}

MultiPrecision MultiPrecision::SubtractMagnitudes(const MultiPrecision& a, const MultiPrecision& b,
                                                  bool negative) {
  // |a| >= |b|, so a's exponent is at least b's.
  const int shift = a.exponent_ - b.exponent_;
  if (shift > kBits + 32) {
    MultiPrecision result = a;
    result.negative_ = negative;
    return result;
  }
  Aligned w = Align(a.limb_, b.limb_, shift);
  std::uint32_t difference[kLimbs + 2];
  std::uint64_t borrow = 0;
  for (int i = 0; i < kLimbs + 2; ++i) {
    const std::uint64_t t = static_cast<std::uint64_t>(w.a[i]) - w.b[i] - borrow;
    difference[i] = static_cast<std::uint32_t>(t);
    borrow = (t >> 32) != 0 ? 1 : 0;
  }
  return FromWide(negative, a.exponent_ + 32, difference, kLimbs + 2);
}

MultiPrecision operator+(const MultiPrecision& a, const MultiPrecision& b) {
  if (a.IsZero()) return b;
  if (b.IsZero()) return a;
  if (a.negative_ == b.negative_) return MultiPrecision::AddMagnitudes(a, b, a.negative_);
  const int order = MultiPrecision::CompareMagnitudes(a, b);
  if (order == 0) return MultiPrecision();
  return order > 0 ? MultiPrecision::SubtractMagnitudes(a, b, a.negative_)
                   : MultiPrecision::SubtractMagnitudes(b, a, b.negative_);
}

MultiPrecision operator-(const MultiPrecision& a, const MultiPrecision& b) { return a + (-b); }

MultiPrecision operator*(const MultiPrecision& a, const MultiPrecision& b) {
  if (a.IsZero() || b.IsZero()) return MultiPrecision();
  std::uint32_t product[2 * kLimbs] = {};
  for (int i = 0; i < kLimbs; ++i) {
    std::uint64_t carry = 0;
    const std::uint64_t ai = a.limb_[i];
    for (int j = 0; j < kLimbs; ++j) {
      const std::uint64_t t = ai * b.limb_[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    product[i + kLimbs] = static_cast<std::uint32_t>(carry);
  }
  // a * b = product * 2^(ea + eb - 512).
  return MultiPrecision::FromWide(a.negative_ != b.negative_, a.exponent_ + b.exponent_, product,
                                  2 * kLimbs);
}

MultiPrecision MultiPrecision::MultiplySmall(std::uint32_t n) const {
  if (IsZero() || n == 0) return MultiPrecision();
  std::uint32_t product[kLimbs + 1];
  std::uint64_t carry = 0;
  for (int i = 0; i < kLimbs; ++i) {
    const std::uint64_t t = static_cast<std::uint64_t>(limb_[i]) * n + carry;
    product[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  product[kLimbs] = static_cast<std::uint32_t>(carry);
  return FromWide(negative_, exponent_ + 32, product, kLimbs + 1);
}

MultiPrecision MultiPrecision::DivideSmall(std::uint32_t n) const {
  if (IsZero()) return MultiPrecision();
  // The quotient with one more limb below, which the normalisation may need.
  std::uint32_t quotient[kLimbs + 1];
  std::uint64_t remainder = 0;
  for (int i = kLimbs - 1; i >= 0; --i) {
    const std::uint64_t current = (remainder << 32) | limb_[i];
    quotient[i + 1] = static_cast<std::uint32_t>(current / n);
    remainder = current % n;
  }
  quotient[0] = static_cast<std::uint32_t>((remainder << 32) / n);
  return FromWide(negative_, exponent_, quotient, kLimbs + 1);
}

MultiPrecision MultiPrecision::ScaleByPowerOfTwo(int k) const {
  MultiPrecision result = *this;
  if (!IsZero()) result.exponent_ += k;
  return result;
}

MultiPrecision MultiPrecision::Reciprocal() const {
  // a = value * 2^-e lies in [1/2, 1); y = 1/a by Newton's iteration y += y (1 - a y), which
  // doubles the correct bits: 53, 106, 212, then the precision's limit.
  MultiPrecision a = ScaleByPowerOfTwo(-exponent_);
  a.negative_ = false;
  MultiPrecision y(1 / a.Approximate());
  const MultiPrecision one = FromInteger(1);
  for (int i = 0; i < 4; ++i) y = y + y * (one - a * y);
  y.negative_ = negative_;
  return y.ScaleByPowerOfTwo(-exponent_);
}

MultiPrecision operator/(const MultiPrecision& a, const MultiPrecision& b) {
  return a * b.Reciprocal();
}

double MultiPrecision::Approximate() const {
  if (IsZero()) return negative_ ? -0.0 : 0.0;
  const std::uint64_t top =
      (static_cast<std::uint64_t>(limb_[kLimbs - 1]) << 32) | limb_[kLimbs - 2];
  const double magnitude = std::ldexp(static_cast<double>(top), exponent_ - 64);
  return negative_ ? -magnitude : magnitude;
}

double MultiPrecision::ToDouble() const {
  bool certain = false;
  return ToDouble(250, certain);
}

double MultiPrecision::ToDouble(int accurateBits, bool& certain) const {
  certain = true;
  if (IsZero()) return negative_ ? -0.0 : 0.0;
  const double sign = negative_ ? -1.0 : 1.0;
  // |value| in [2^(e-1), 2^e): a normal double keeps 53 bits, a subnormal one those down to
  // 2^-1074.
  const int e = exponent_;
  if (e - 1 > 1023) return sign * std::numeric_limits<double>::infinity();
  const int keep = e - 1 >= -1022 ? 53 : e + 1074;
  if (keep < 0) return sign * 0.0;
  // The kept bits are [256 - keep, 256), the half bit is `half`.
  const int half = kBits - 1 - keep;
  std::uint64_t q = 0;
  if (keep > 0) {
    const std::uint64_t top =
        (static_cast<std::uint64_t>(limb_[kLimbs - 1]) << 32) | limb_[kLimbs - 2];
    q = top >> (64 - keep);
  }
  const bool halfBit = BitOf(limb_, kLimbs, half);
  bool below = false;  // any bit below the half bit
  for (int i = 0; i < half && !below; ++i) below = BitOf(limb_, kLimbs, i);
  if (halfBit && (below || (q & 1) != 0)) ++q;
  // Certainty: the bits between the half bit and the tolerance 2^(256 - accurateBits) (in units
  // of the mantissa's last bit) must not all be the complement of the half bit, else a number
  // within the tolerance lies on or beyond the midpoint.
  const int tolerance = kBits - accurateBits;
  bool allComplement = true;
  for (int i = tolerance + 1; i < half && allComplement; ++i) {
    allComplement = BitOf(limb_, kLimbs, i) != halfBit;
  }
  certain = !allComplement;
  // Exact: q has at most 54 bits and the result is a double (or infinity, past the largest).
  return sign * std::ldexp(static_cast<double>(q), e - keep);
}

}  // namespace termulo::math
