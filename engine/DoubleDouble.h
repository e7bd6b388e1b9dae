// Exact transformations of doubles and double-double arithmetic, the building blocks of the
// elementary functions' fast paths (Elementary*.cpp).
//
// Everything here is plain IEEE 754 double arithmetic, round to nearest: no long double, no
// assumption about an x87 control word. A file that includes this header must be compiled
// without contraction of a*b+c into a fused multiply-add (-ffp-contract=off, set per file in
// engine/CMakeLists.txt): a contracted expression is no longer the exact transformation that
// the comments promise. Where the processor has a fused multiply-add, TwoProduct uses std::fma
// explicitly; elsewhere Dekker's product. Both give the same bits, since both are exact.
//
// A DoubleDouble is the unevaluated sum hi + lo. The helpers that return one normalise it
// (|lo| <= ulp(hi)/2) unless their comment says otherwise.
#pragma once

#include <cfloat>
#include <cmath>

static_assert(FLT_EVAL_METHOD == 0, "the elementary functions need double arithmetic in double");

#if defined(__FMA__) || defined(__ARM_FEATURE_FMA) || defined(__aarch64__)
#define TERMULO_HAVE_FMA 1
#else
#define TERMULO_HAVE_FMA 0
#endif

namespace termulo::math {

struct DoubleDouble {
  double hi;
  double lo;
};

// a + b = s + e exactly (Knuth), for any finite a and b.
inline DoubleDouble TwoSum(double a, double b) {
  const double s = a + b;
  const double bPart = s - a;
  const double aPart = s - bPart;
  return {s, (a - aPart) + (b - bPart)};
}

// a + b = s + e exactly (Dekker), when a == 0 or the exponent of a is at least that of b (as
// when |a| >= |b|).
inline DoubleDouble FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a = hi + lo with hi of at most 26 significant bits and lo of at most 26 (Veltkamp), for
// |a| < 2^995 (the multiplication by 2^27 + 1 must not overflow).
inline DoubleDouble Split(double a) {
  constexpr double kSplitter = 0x1p27 + 1;
  const double t = kSplitter * a;
  const double hi = t - (t - a);
  return {hi, a - hi};
}

// a * b = p + e exactly, unless the product underflows (|a * b| >= 2^-969 suffices) or, on a
// processor without fused multiply-add, |a| or |b| is 2^995 or more.
inline DoubleDouble TwoProduct(double a, double b) {
  const double p = a * b;
#if TERMULO_HAVE_FMA
  return {p, std::fma(a, b, -p)};
#else
  const DoubleDouble as = Split(a);
  const DoubleDouble bs = Split(b);
  return {p, ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo};
#endif
}

// a * b = p + e exactly when b has at most 26 significant bits (a table constant chosen so):
// Dekker's product needs to split only a. Same conditions as TwoProduct.
inline DoubleDouble TwoProductShort(double a, double bShort) {
  const double p = a * bShort;
#if TERMULO_HAVE_FMA
  return {p, std::fma(a, bShort, -p)};
#else
  const DoubleDouble as = Split(a);
  return {p, (as.hi * bShort - p) + as.lo * bShort};
#endif
}

// a^2 = p + e exactly, with the conditions of TwoProduct.
inline DoubleDouble TwoSquare(double a) {
  const double p = a * a;
#if TERMULO_HAVE_FMA
  return {p, std::fma(a, a, -p)};
#else
  const DoubleDouble as = Split(a);
  return {p, ((as.hi * as.hi - p) + 2 * (as.hi * as.lo)) + as.lo * as.lo};
#endif
}

// a + b with a relative error of at most about 2^-104 (both components added exactly and the
// errors gathered), for any signs.
inline DoubleDouble Add(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble s = TwoSum(a.hi, b.hi);
  const DoubleDouble t = TwoSum(a.lo, b.lo);
  DoubleDouble u = FastTwoSum(s.hi, s.lo + t.hi);
  return FastTwoSum(u.hi, u.lo + t.lo);
}

// a + b, where b is a double; relative error about 2^-105.
inline DoubleDouble Add(DoubleDouble a, double b) {
  const DoubleDouble s = TwoSum(a.hi, b);
  return FastTwoSum(s.hi, s.lo + a.lo);
}

// a + b when no cancellation can happen (same signs, or |b| far below |a|): cheaper, relative
// error about 2^-104 in that case.
inline DoubleDouble AddSameSign(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble s = TwoSum(a.hi, b.hi);
  return FastTwoSum(s.hi, s.lo + (a.lo + b.lo));
}

// a * b, relative error at most about 2^-102 (the product a.lo * b.lo is left out).
inline DoubleDouble Multiply(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble p = TwoProduct(a.hi, b.hi);
  return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// a * b with a double b, relative error at most about 2^-104.
inline DoubleDouble Multiply(DoubleDouble a, double b) {
  const DoubleDouble p = TwoProduct(a.hi, b);
  return FastTwoSum(p.hi, p.lo + a.lo * b);
}

// a * b of two doubles as a double-double (the exact product, normalised).
inline DoubleDouble Multiply(double a, double b) { return TwoProduct(a, b); }

// a / b, relative error about 2^-103: a quotient of doubles and one correction from the exact
// remainder.
inline DoubleDouble Divide(DoubleDouble a, DoubleDouble b) {
  const double q = a.hi / b.hi;
  const DoubleDouble p = Multiply(b, q);
  const double remainder = ((a.hi - p.hi) - p.lo) + a.lo;
  return FastTwoSum(q, remainder / b.hi);
}

// The rounding test of the fast paths (Ziv's): hi + lo approximates a value v with
// |v - (hi + lo)| <= bound, where bound is far below ulp(hi) (2^-60 |hi| or less) and |lo| is
// at most about ulp(hi). If every number within the bound of hi + lo rounds to the same
// double, that double is returned in `result` and the test passes. Rounding is monotonic, so
// it suffices to round both ends; `bound` must already include a margin for the roundings of
// lo +- bound (2^-50 of the bound more than the true error covers them).
inline bool RoundsSurely(double hi, double lo, double bound, double& result) {
  const double up = hi + (lo + bound);
  const double down = hi + (lo - bound);
  result = up;
  return up == down;
}

}  // namespace termulo::math
