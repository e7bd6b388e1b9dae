// The accurate paths of sin, cos, tan, asin, acos and atan, in 256-bit arithmetic
// (MultiPrecision): taken only where a fast path's result cannot be rounded for certain.
//
// sin, cos, tan: x = k pi/2 + r with the bits of 2/pi (5 words: the reduced argument to 2^-265 in
// quarter turns, far below the 2^-62 that the nearest double comes to a multiple of pi/2, so r
// keeps more than 190 bits), then the Taylor series of sin r and cos r, |r| <= pi/4.
// asin, acos, atan: Newton's iteration for sin y = x, cos y = x, sin y - x cos y = 0, from the
// fast path's value (relative error below 2^-64), with sin y and cos y as above: each step
// squares the relative error (times a modest factor; near |x| = 1 the factor is up to 2^27 and a
// second step is taken).
// Every result is at least 2^-180 accurate relatively, rounded once.
#include <bit>
#include <cstdint>

#include "ElementaryTrigInternal.h"
#include "MultiPrecision.h"
#include "SlowPathCount.h"

namespace termulo::math::trig {
namespace {

using Number = MultiPrecision;

Number HalfPi() {
  static const Number value = Number::FromLimbs(false, 1, kHalfPiLimbs);
  return value;
}

// sin r and cos r for |r| <= pi/4 + (a little), by their Taylor series to 2^-256.
void SinCos(const Number& r, Number& sine, Number& cosine) {
  const Number r2 = r * r;
  Number term = r;  // r^(2n+1)/(2n+1)!
  sine = r;
  Number cosTerm = Number(1.0);  // r^(2n)/(2n)!
  cosine = cosTerm;
  if (r.IsZero()) return;
  const int limit = r.Exponent() - 262;
  for (std::uint32_t n = 1; n < 60; ++n) {
    cosTerm = (cosTerm * r2).DivideSmall((2 * n - 1) * (2 * n));
    term = (term * r2).DivideSmall((2 * n) * (2 * n + 1));
    if ((n & 1) != 0) {
      cosine = cosine - cosTerm;
      sine = sine - term;
    } else {
      cosine = cosine + cosTerm;
      sine = sine + term;
    }
    if (cosTerm.IsZero() || cosTerm.Exponent() < -262) {
      if (term.IsZero() || term.Exponent() < limit) break;
    }
  }
}

// |x| = k pi/2 + r, |r| <= pi/4 (about); returns k mod 4.
unsigned Reduce(double a, Number& r) {
  if (a < 0.78) {
    r = Number(a);
    return 0;
  }
  const WideProduct<5> p = MultiplyByTwoOverPi<5>(a, 0);
  unsigned quadrant = static_cast<unsigned>(p.Bits(p.point + 64)) & 3;
  // The fraction's bits below the point, its first 256 bits from the highest set one.
  const bool up = (p.Bits(p.point) >> 63) != 0;
  WideProduct<5> f = p;
  if (up) {
    // 1 - fraction in the bits below the point (the bits above it no longer matter).
    ++quadrant;
    bool borrow = false;
    for (int i = 0; i <= 5; ++i) {
      const std::uint64_t value = f.word[i];
      f.word[i] = 0 - value - (borrow ? 1 : 0);
      borrow = borrow || value != 0;
    }
  }
  // Leading zeros below the point.
  int zeros = 0;
  while (zeros < p.point && ((f.Bits(p.point - zeros) >> 63) & 1) == 0) {
    const std::uint64_t word = f.Bits(p.point - zeros);
    if (word == 0) {
      zeros += 64;
    } else {
      zeros += std::countl_zero(word);
      break;
    }
  }
  std::uint32_t limbs[8];
  for (int i = 0; i < 4; ++i) {
    const std::uint64_t word = f.Bits(p.point - zeros - 64 * i);
    limbs[2 * i] = static_cast<std::uint32_t>(word >> 32);
    limbs[2 * i + 1] = static_cast<std::uint32_t>(word);
  }
  // fraction = 0.limbs * 2^-zeros (in quarter turns)
  r = Number::FromLimbs(up, -zeros, limbs) * HalfPi();
  return quadrant & 3;
}

double Round(const Number& value) { return value.ToDouble(); }

// sin (quadrantShift 0) or cos (1) of x.
double SinOrCos(double x, unsigned quadrantShift) {
  Number r;
  unsigned quadrant = Reduce(x < 0 ? -x : x, r);
  Number sine;
  Number cosine;
  SinCos(r, sine, cosine);
  quadrant = (quadrant + quadrantShift) & 3;
  Number value = (quadrant & 1) != 0 ? cosine : sine;
  // sin is odd, cos even.
  const bool negative = (quadrant >= 2) != (quadrantShift == 0 && x < 0);
  if (negative) value = -value;
  return Round(value);
}

// y as the double-double of the fast path.
Number Start(double high, double low) { return Number(high) + Number(low); }

}  // namespace

double SinSlow(double x) {
  TERMULO_NOTE_SLOW_PATH();
  return SinOrCos(x, 0);
}

double CosSlow(double x) {
  TERMULO_NOTE_SLOW_PATH();
  return SinOrCos(x, 1);
}

double TanSlow(double x) {
  TERMULO_NOTE_SLOW_PATH();
  Number r;
  const unsigned quadrant = Reduce(x < 0 ? -x : x, r);
  Number sine;
  Number cosine;
  SinCos(r, sine, cosine);
  Number value = (quadrant & 1) != 0 ? -(cosine / sine) : sine / cosine;
  if (x < 0) value = -value;
  return Round(value);
}

double AtanSlow(double x, double high, double low) {
  TERMULO_NOTE_SLOW_PATH();
  // f(y) = sin y - x cos y has f'(y) = cos y + x sin y and f'' = -f: the step's error is of the
  // third order.
  Number y = Start(high, low);
  const Number a(x < 0 ? -x : x);
  Number sine;
  Number cosine;
  SinCos(y.Exponent() > 0 ? y - HalfPi() : y, sine, cosine);
  if (y.Exponent() > 0) {
    // y in (pi/4, pi/2]: sin y = cos(y - pi/2), cos y = -sin(y - pi/2).
    const Number s = cosine;
    cosine = -sine;
    sine = s;
  }
  y = y - (sine - a * cosine) / (cosine + a * sine);
  return Round(x < 0 ? -y : y);
}

double AsinSlow(double x, double high, double low) {
  TERMULO_NOTE_SLOW_PATH();
  // f(y) = sin y - a, f' = cos y: the error e becomes about e^2 tan(y)/2; near a = 1 tan y
  // reaches 2^27, and a second step brings it far down.
  const double a = x < 0 ? -x : x;
  Number y = Start(high, low);
  const Number target(a);
  const int steps = a > 0.5 ? 2 : 1;
  for (int i = 0; i < steps; ++i) {
    Number sine;
    Number cosine;
    // y in [0, pi/2]: sin y = cos(pi/2 - y), cos y = sin(pi/2 - y) from pi/4 on.
    if (y.Exponent() > 0) {
      SinCos(HalfPi() - y, cosine, sine);
    } else {
      SinCos(y, sine, cosine);
    }
    y = y - (sine - target) / cosine;
  }
  return Round(x < 0 ? -y : y);
}

double AcosSlow(double x, double high, double low) {
  TERMULO_NOTE_SLOW_PATH();
  // f(y) = cos y - x, f' = -sin y; y in [0, pi].
  Number y = Start(high, low);
  const Number target(x);
  const double a = x < 0 ? -x : x;
  const int steps = a > 0.5 ? 2 : 1;
  for (int i = 0; i < steps; ++i) {
    Number sine;
    Number cosine;
    // Reduce y to within pi/4 of 0, pi/2 or pi.
    const Number quarter = HalfPi().ScaleByPowerOfTwo(-1);
    if (Compare(y, quarter) <= 0) {
      SinCos(y, sine, cosine);
    } else if (Compare(y, HalfPi() + quarter) < 0) {
      // y = pi/2 + d: sin y = cos d, cos y = -sin d.
      SinCos(y - HalfPi(), cosine, sine);
      cosine = -cosine;
    } else {
      // y = pi - d: sin y = sin d, cos y = -cos d.
      SinCos(HalfPi().ScaleByPowerOfTwo(1) - y, sine, cosine);
      cosine = -cosine;
    }
    y = y + (cosine - target) / sine;
  }
  return Round(y);
}

}  // namespace termulo::math::trig
