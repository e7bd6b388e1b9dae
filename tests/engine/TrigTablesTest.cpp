// The constants and tables of the trigonometric functions recomputed with MPFR at 640 bits, entry
// by entry and bit for bit: a wrong digit in a table would make a fast path's value wrong while
// its error bound still claims it right.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ElementaryTrigTables.h"

namespace {

namespace t = termulo::math::trig;

// Owns one MPFR number of 640 bits and frees it on destruction. An mpfr_t points at storage on the
// heap, so a member-wise copy would have two objects free the same storage; copying is therefore
// deleted and results are written through get().
class Number {
 public:
  // The value is NaN until something sets it, so a number that a calculation forgets to fill
  // spoils its results instead of passing as zero.
  Number() { mpfr_init2(value_, 640); }
  explicit Number(long n) : Number() { mpfr_set_si(value_, n, MPFR_RNDN); }
  ~Number() { mpfr_clear(value_); }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;
  mpfr_ptr get() { return value_; }

 private:
  mpfr_t value_;
};

// "%a" writes a finite double exactly, so equal texts mean equal bits, -0.0 differs from 0.0, and
// a failed check shows the digits to compare.
std::string Hex(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", x);
  return text;
}

// Expects value = high + low with both rounded to nearest.
void ExpectDoubleDouble(mpfr_ptr value, double high, double low, const std::string& what) {
  Number rest;
  // The low part is taken from the recomputed h, not from the table's `high`. A wrong high entry
  // therefore does not make a correct low entry fail as well.
  const double h = mpfr_get_d(value, MPFR_RNDN);
  mpfr_sub_d(rest.get(), value, h, MPFR_RNDN);
  const double l = mpfr_get_d(rest.get(), MPFR_RNDN);
  EXPECT_EQ(Hex(high), Hex(h)) << what << " (high)";
  EXPECT_EQ(Hex(low), Hex(l)) << what << " (low)";
}

void ExpectDouble(mpfr_ptr value, double d, const std::string& what) {
  EXPECT_EQ(Hex(d), Hex(mpfr_get_d(value, MPFR_RNDN))) << what;
}

// Hands out one shared object, computed anew on each call. Callers must write their results
// elsewhere, because changing it would also change what an earlier reference sees.
Number& Pi() {
  static Number pi;
  mpfr_const_pi(pi.get(), MPFR_RNDN);
  return pi;
}

TEST(TrigTablesTest, ConstantsOfPi) {
  Number v;
  mpfr_div_ui(v.get(), Pi().get(), 2, MPFR_RNDN);
  ExpectDoubleDouble(v.get(), t::kHalfPiHigh, t::kHalfPiLow, "pi/2");
  ExpectDoubleDouble(Pi().get(), t::kPiHigh, t::kPiLow, "pi");
  mpfr_div_ui(v.get(), Pi().get(), 512, MPFR_RNDN);
  ExpectDoubleDouble(v.get(), t::kPiOver512High, t::kPiOver512Low, "pi/512");
  mpfr_ui_div(v.get(), 512, Pi().get(), MPFR_RNDN);
  ExpectDouble(v.get(), t::kPiOver512Inverse, "512/pi");

  // The pieces of pi/512: each of its length (the products with the reduction's multiple of
  // pi/512 are exact only then), and their sum close to pi/512.
  const auto bits = [](double x) {
    // Counts the significant bits from the leading one down to the last one set. The bit set at
    // position 52 stands for the implicit leading one and stops the count there: 1.0 gives 53 - 52
    // = 1, and 1.5, whose lowest set bit is 51, gives 2.
    const auto u = std::bit_cast<std::uint64_t>(x);
    return 53 - std::countr_zero(u | (1ULL << 52));
  };
  // A product of 53 bits leaves 20 bits for the multiple beside a piece of 33 bits, and 32 beside
  // one of 21. The last piece of each set is not multiplied exactly, so its length is not checked.
  EXPECT_LE(bits(t::kCody3[0]), 33);
  EXPECT_LE(bits(t::kCody3[1]), 33);
  for (int i = 0; i < 3; ++i) EXPECT_LE(bits(t::kCody4[i]), 21) << i;
  mpfr_div_ui(v.get(), Pi().get(), 512, MPFR_RNDN);
  Number sum;
  mpfr_set_d(sum.get(), t::kCody3[0], MPFR_RNDN);
  mpfr_add_d(sum.get(), sum.get(), t::kCody3[1], MPFR_RNDN);
  mpfr_add_d(sum.get(), sum.get(), t::kCody3[2], MPFR_RNDN);
  mpfr_sub(sum.get(), sum.get(), v.get(), MPFR_RNDN);
  // MPFR's exponent e means a magnitude in [2^(e-1), 2^e), so an exponent below -126 puts the sum
  // within 2^-127 of pi/512.
  EXPECT_LT(mpfr_get_exp(sum.get()), -126);
  mpfr_set_d(sum.get(), t::kCody4[0], MPFR_RNDN);
  for (int i = 1; i < 4; ++i) mpfr_add_d(sum.get(), sum.get(), t::kCody4[i], MPFR_RNDN);
  mpfr_sub(sum.get(), sum.get(), v.get(), MPFR_RNDN);
  EXPECT_LT(mpfr_get_exp(sum.get()), -123);

  // pi/2 in 32-bit limbs (0.limbs * 2) and the bits of 2/pi, both truncated.
  Number limbs;
  // Joins the limbs, most significant first, into one integer N. Eight limbs have 256 bits, and
  // 0.limbs * 2 is N / 2^256 * 2, hence the division by 2^255 below.
  mpfr_set_ui(limbs.get(), 0, MPFR_RNDN);
  for (std::uint32_t limb : t::kHalfPiLimbs) {
    mpfr_mul_2ui(limbs.get(), limbs.get(), 32, MPFR_RNDN);
    mpfr_add_ui(limbs.get(), limbs.get(), limb, MPFR_RNDN);
  }
  mpfr_div_2ui(limbs.get(), limbs.get(), 255, MPFR_RNDN);
  mpfr_div_ui(v.get(), Pi().get(), 2, MPFR_RNDN);
  mpfr_sub(v.get(), v.get(), limbs.get(), MPFR_RNDN);
  // A difference that is not negative shows that the limbs were cut off and not rounded up; the
  // bound below keeps it under one unit of the last limb, 2^-255.
  EXPECT_GE(mpfr_sgn(v.get()), 0);
  EXPECT_LT(mpfr_get_exp(v.get()), -254);

  Number twoOverPi;
  // Each table word uses up 64 bits of the quotient, so 640 bits would run out after ten words.
  // Setting the precision discards the value, so it has to come before the calculation.
  mpfr_set_prec(twoOverPi.get(), 1700);
  Number pi;
  mpfr_set_prec(pi.get(), 1700);
  mpfr_const_pi(pi.get(), MPFR_RNDN);
  mpfr_ui_div(twoOverPi.get(), 2, pi.get(), MPFR_RNDN);
  Number word;
  mpfr_set_prec(word.get(), 1700);
  for (std::size_t i = 0; i < std::size(t::kTwoOverPiBits); ++i) {
    // Moves the next 32 bits in front of the binary point, takes them off and keeps the fraction.
    // Two halves are used because unsigned long may have only 32 bits. The first word joins
    // a2f9836e and 4e441529 to a2f9836e4e441529.
    mpfr_mul_2ui(twoOverPi.get(), twoOverPi.get(), 32, MPFR_RNDN);
    mpfr_trunc(word.get(), twoOverPi.get());
    const auto high = static_cast<std::uint64_t>(mpfr_get_ui(word.get(), MPFR_RNDN));
    mpfr_sub(twoOverPi.get(), twoOverPi.get(), word.get(), MPFR_RNDN);
    mpfr_mul_2ui(twoOverPi.get(), twoOverPi.get(), 32, MPFR_RNDN);
    mpfr_trunc(word.get(), twoOverPi.get());
    const auto low = static_cast<std::uint64_t>(mpfr_get_ui(word.get(), MPFR_RNDN));
    mpfr_sub(twoOverPi.get(), twoOverPi.get(), word.get(), MPFR_RNDN);
    EXPECT_EQ(t::kTwoOverPiBits[i], high << 32 | low) << "word " << i;
  }
}

// The angles j * pi/512 run from 0 to pi/4. A row holds sine high and low, cosine high and low,
// then head and tail of the sine at 4 and of the cosine at 6.
TEST(TrigTablesTest, SinesAndCosines) {
  for (int j = 0; j <= 128; ++j) {
    const std::string what = "j = " + std::to_string(j);
    const double* row = t::kSinCos[j];
    Number angle;
    mpfr_mul_ui(angle.get(), Pi().get(), j, MPFR_RNDN);
    mpfr_div_ui(angle.get(), angle.get(), 512, MPFR_RNDN);
    Number s;
    Number c;
    mpfr_sin_cos(s.get(), c.get(), angle.get(), MPFR_RNDN);
    ExpectDoubleDouble(s.get(), row[0], row[1], "sin " + what);
    ExpectDoubleDouble(c.get(), row[2], row[3], "cos " + what);
    // Heads of 26 bits, head + tail within 2^-76 of the value.
    for (int k : {4, 6}) {
      Number value;
      mpfr_set(value.get(), k == 4 ? s.get() : c.get(), MPFR_RNDN);
      const auto head = std::bit_cast<std::uint64_t>(row[k]);
      EXPECT_EQ(head & ((1ULL << 26) - 1), 0U) << what;
      mpfr_sub_d(value.get(), value.get(), row[k], MPFR_RNDN);
      mpfr_sub_d(value.get(), value.get(), row[k + 1], MPFR_RNDN);
      // At j = 0 the sine is 0 and the cosine 1, so nothing remains; the zero test comes first
      // because a zero has no exponent to ask for.
      EXPECT_TRUE(mpfr_zero_p(value.get()) || mpfr_get_exp(value.get()) < -76) << what;
    }
  }
}

// Taylor coefficients of f at c (a[0] = f(c)) from the derivative g = f' and its differential
// equation: atan: (1 + x^2) g' + 2 x g = 0; asin: (1 - x^2) g' = x g; G(z) = asin(sqrt z)/sqrt z:
// 2 z G' + G = (1 - z)^(-1/2).
enum class Kind { kAtan, kAsin, kRoot };

// Fills a[0] to a[9] for the centre c = k / denominator. The function value is computed directly,
// and the rest follows from a recurrence that the differential equation gives for the
// coefficients. For asin and the root, c must stay below 1, since 1 - c^2 or 1 - c is a divisor.
void Taylor(Kind kind, long k, long denominator, Number (&a)[10]) {
  Number c(k);
  mpfr_div_ui(c.get(), c.get(), denominator, MPFR_RNDN);
  Number b[10];
  Number t;
  Number u;
  if (kind == Kind::kRoot) {
    // p: the coefficients of (1 - z)^(-1/2): p[n+1] = (2n + 1) p[n] / (2 (1 - c) (n + 1)).
    Number p[10];
    mpfr_ui_sub(t.get(), 1, c.get(), MPFR_RNDN);
    mpfr_rec_sqrt(p[0].get(), t.get(), MPFR_RNDN);
    for (int n = 0; n < 9; ++n) {
      // With c = 0 this gives 1, 1/2 and then 3 * 1/2 / (2 * 2) = 3/8.
      mpfr_mul_ui(u.get(), p[n].get(), 2 * n + 1, MPFR_RNDN);
      mpfr_div(u.get(), u.get(), t.get(), MPFR_RNDN);
      mpfr_div_ui(p[n + 1].get(), u.get(), 2 * (n + 1), MPFR_RNDN);
    }
    // At z = 0 the term 2 z G' adds just 2n a[n], which leaves (2n + 1) a[n] = p[n]: a[1] = 1/2 /
    // 3 = 1/6. The general step below would divide by c = 0.
    if (k == 0) {
      for (int n = 0; n < 10; ++n) mpfr_div_ui(a[n].get(), p[n].get(), 2 * n + 1, MPFR_RNDN);
      return;
    }
    mpfr_sqrt(u.get(), c.get(), MPFR_RNDN);
    mpfr_asin(a[0].get(), u.get(), MPFR_RNDN);
    mpfr_div(a[0].get(), a[0].get(), u.get(), MPFR_RNDN);
    // Comparing coefficients gives 2 c (n + 1) a[n+1] = p[n] - (2n + 1) a[n]. Dividing by a small
    // c enlarges the error of a[n], by less than 2^8 a step for c = 1/256, which 640 bits leave
    // ample room for.
    for (int n = 0; n < 9; ++n) {
      mpfr_mul_ui(u.get(), a[n].get(), 2 * n + 1, MPFR_RNDN);
      mpfr_sub(u.get(), p[n].get(), u.get(), MPFR_RNDN);
      mpfr_div(u.get(), u.get(), c.get(), MPFR_RNDN);
      mpfr_div_ui(a[n + 1].get(), u.get(), 2 * (n + 1), MPFR_RNDN);
    }
    return;
  }
  // t becomes 1 - c^2 or 1 + c^2, the divisor of the recurrence, and b[n] is the coefficient n of
  // the derivative g.
  mpfr_sqr(t.get(), c.get(), MPFR_RNDN);
  if (kind == Kind::kAsin) {
    mpfr_ui_sub(t.get(), 1, t.get(), MPFR_RNDN);
    mpfr_rec_sqrt(b[0].get(), t.get(), MPFR_RNDN);
    mpfr_asin(a[0].get(), c.get(), MPFR_RNDN);
  } else {
    mpfr_add_ui(t.get(), t.get(), 1, MPFR_RNDN);
    mpfr_ui_div(b[0].get(), 1, t.get(), MPFR_RNDN);
    mpfr_atan(a[0].get(), c.get(), MPFR_RNDN);
  }
  for (int n = 0; n + 1 < 9; ++n) {
    // asin: (1 - c^2)(n + 1) b[n+1] = (2n + 1) c b[n] + n b[n-1];
    // atan: (1 + c^2) b[n+1] = -(2 c b[n] + b[n-1]).
    mpfr_mul(u.get(), c.get(), b[n].get(), MPFR_RNDN);
    mpfr_mul_ui(u.get(), u.get(), kind == Kind::kAsin ? 2 * n + 1 : 2, MPFR_RNDN);
    // There is no b[-1] at n = 0; its term is zero for both functions.
    if (n > 0) {
      Number v;
      mpfr_mul_ui(v.get(), b[n - 1].get(), kind == Kind::kAsin ? n : 1, MPFR_RNDN);
      mpfr_add(u.get(), u.get(), v.get(), MPFR_RNDN);
    }
    mpfr_div(u.get(), u.get(), t.get(), MPFR_RNDN);
    if (kind == Kind::kAsin) {
      mpfr_div_ui(b[n + 1].get(), u.get(), n + 1, MPFR_RNDN);
    } else {
      mpfr_neg(b[n + 1].get(), u.get(), MPFR_RNDN);
    }
  }
  // Integrates g term by term. For atan at c = 0, b[2] = -1 gives a[3] = -1/3.
  for (int n = 1; n <= 9; ++n) mpfr_div_ui(a[n].get(), b[n - 1].get(), n, MPFR_RNDN);
}

// A row has twelve doubles: a0 and a1 as high and low pairs at 0 to 3, then a2 to a9 as single
// doubles at 4 to 11, hence the index n + 2.
void ExpectTaylorRows(Kind kind, const double (*rows)[12], long count, long denominator,
                      const char* name) {
  for (long k = 0; k < count; ++k) {
    const std::string what = std::string(name) + " row " + std::to_string(k);
    Number a[10];
    Taylor(kind, k, denominator, a);
    ExpectDoubleDouble(a[0].get(), rows[k][0], rows[k][1], what + " value");
    ExpectDoubleDouble(a[1].get(), rows[k][2], rows[k][3], what + " a1");
    for (int n = 2; n <= 9; ++n)
      ExpectDouble(a[n].get(), rows[k][n + 2], what + " a" + std::to_string(n));
  }
}

TEST(TrigTablesTest, TaylorRows) {
  ExpectTaylorRows(Kind::kAtan, t::kAtanTaylor, 129, 128, "atan");
  ExpectTaylorRows(Kind::kAsin, t::kAsinTaylor, 193, 256, "asin");
  ExpectTaylorRows(Kind::kRoot, t::kAsinRootTaylor, 33, 256, "asin(sqrt z)/sqrt z");
}

}  // namespace
