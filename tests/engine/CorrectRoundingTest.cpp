// The engine's elementary functions against MPFR: every result must be the correctly rounded
// one, bit for bit, on seeded arguments from every stratum of each function's range and on the
// arguments known to be hardest to round. A domain error's NaN must carry the bits that the C
// library of Linux on x86-64 gives.
//
// For long runs by hand: TERMULO_ORACLE_SEED=random (or a number) and TERMULO_ORACLE_COUNT=N
// (arguments per function). TERMULO_ORACLE_SEARCH=N scans N arguments per function for those
// whose exact result lies nearest to a midpoint between doubles and prints them as rows of
// kHardCases.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Elementary.h"
#include "ElementaryArguments.h"

namespace {

using termulo::testing::Argument;
using termulo::testing::ElementaryArguments;
using termulo::testing::kElementaryNames;

using MpfrUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

struct Function {
  std::string_view name;
  double (*ours)(double, double);
  double (*library)(double, double);
  int (*exact)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
};

template <double (*F)(double)>
double Unary(double x, double) {
  return F(x);
}
template <MpfrUnary F>
int MpfrOfOne(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t rounding) {
  return F(r, x, rounding);
}
#define TERMULO_LIBRARY(function) \
  double Library_##function(double x, double) { return std::function(x); }
TERMULO_LIBRARY(sin)
TERMULO_LIBRARY(cos)
TERMULO_LIBRARY(tan)
TERMULO_LIBRARY(asin)
TERMULO_LIBRARY(acos)
TERMULO_LIBRARY(atan)
TERMULO_LIBRARY(sinh)
TERMULO_LIBRARY(cosh)
TERMULO_LIBRARY(tanh)
TERMULO_LIBRARY(log)
TERMULO_LIBRARY(log10)
TERMULO_LIBRARY(exp)
#undef TERMULO_LIBRARY
double LibraryPow(double x, double y) { return std::pow(x, y); }

namespace tm = termulo::math;
const Function kFunctions[] = {
    {"sin", Unary<tm::Sin>, Library_sin, MpfrOfOne<mpfr_sin>},
    {"cos", Unary<tm::Cos>, Library_cos, MpfrOfOne<mpfr_cos>},
    {"tan", Unary<tm::Tan>, Library_tan, MpfrOfOne<mpfr_tan>},
    {"asin", Unary<tm::Asin>, Library_asin, MpfrOfOne<mpfr_asin>},
    {"acos", Unary<tm::Acos>, Library_acos, MpfrOfOne<mpfr_acos>},
    {"atan", Unary<tm::Atan>, Library_atan, MpfrOfOne<mpfr_atan>},
    {"sinh", Unary<tm::Sinh>, Library_sinh, MpfrOfOne<mpfr_sinh>},
    {"cosh", Unary<tm::Cosh>, Library_cosh, MpfrOfOne<mpfr_cosh>},
    {"tanh", Unary<tm::Tanh>, Library_tanh, MpfrOfOne<mpfr_tanh>},
    {"log", Unary<tm::Log>, Library_log, MpfrOfOne<mpfr_log>},
    {"log10", Unary<tm::Log10>, Library_log10, MpfrOfOne<mpfr_log10>},
    {"exp", Unary<tm::Exp>, Library_exp, MpfrOfOne<mpfr_exp>},
    {"pow", tm::Power, LibraryPow, mpfr_pow},
};
static_assert(std::size(kFunctions) == std::size(kElementaryNames));

const Function& Named(std::string_view name) {
  return *std::find_if(std::begin(kFunctions), std::end(kFunctions),
                       [&](const Function& f) { return f.name == name; });
}

// Arguments whose exact results lie extremely near a midpoint between two doubles: published
// worst cases of the double-precision functions, results that are exact midpoints (which round
// to even), and what TERMULO_ORACLE_SEARCH found. `zeros` is how many bits after the rounding
// bit are all equal in the exact result, checked below.
struct HardCase {
  std::string_view name;
  double x;
  double y;
  int zeros;
};
const HardCase kHardCases[] = {
    // Published worst cases of exp and tan.
    {"exp", 0x1.9e9cbbfd6080bp-31, 0, 58},
    {"tan", 0x1.50486b2f87014p-5, 0, 58},
    // Found by TERMULO_ORACLE_SEARCH.
    {"sin", 0x1.7137449123ef8p-26, 0, 51},
    {"sin", 0x1.7137449123ef5p-26, 0, 51},
    {"sin", 0x1.7137449123ef3p-26, 0, 50},
    {"cos", 0x1.6a09e667f3bc1p-27, 0, 48},
    {"cos", 0x1.6a09e667f3bdcp-27, 0, 48},
    {"cos", 0x1.6a09e667f3be3p-27, 0, 48},
    {"tan", 0x1.d12ed0af1a27ep-27, 0, 52},
    {"tan", 0x1.250bfe1b082f7p-26, 0, 50},
    {"tan", 0x1.d12ed0af1a27cp-27, 0, 50},
    {"asin", 0x1.7137449123ee5p-26, 0, 47},
    {"asin", 0x1.7137449123f08p-26, 0, 47},
    {"asin", 0x1.7137449123f2ep-26, 0, 46},
    {"atan", 0x1.d12ed0af1a27dp-27, 0, 51},
    {"atan", 0x1.250bfe1b082f8p-26, 0, 50},
    {"atan", 0x1.d12ed0af1a282p-27, 0, 50},
    {"sinh", 0x1.7137449123efap-26, 0, 50},
    {"sinh", 0x1.7137449123ef4p-26, 0, 50},
    {"sinh", 0x1.7137449123eefp-26, 0, 49},
    {"cosh", 0x1.fffffffffffffp-27, 0, 53},
    {"cosh", 0x1.bb67ae8584caap-26, 0, 53},
    {"cosh", 0x1.ffffffffffffep-27, 0, 52},
    {"tanh", 0x1.d12ed0af1a27ep-27, 0, 52},
    {"tanh", 0x1.d12ed0af1a281p-27, 0, 51},
    {"tanh", 0x1.d12ed0af1a284p-27, 0, 49},
    {"log", 0x1.ffffffffffffep-1, 0, 53},
    // d - d^2/2 an exact midpoint for ln(1 + d), d of a few bits, the d^3/3 deciding.
    {"log", 0x1.0000000000006p+0, 0, 47},
    {"log", 0x1.ffffffffffff4p-1, 0, 47},
    {"log10", 0x1.d44612b93e196p+9, 0, 21},
    {"exp", 0x1p-53, 0, 54},
    {"exp", 0x1.fffffffffffffp-54, 0, 54},
    // e^x for x a few units from 2^-53, within 2^-105 of the midpoint 1 + 2^-53.
    {"exp", 0x1.0000000000001p-53, 0, 52},
    {"exp", 0x1.ffffffffffffep-54, 0, 53},
    {"pow", 0x1.d2fc0ae4b4f14p+18, 0x1.4p+1, 21},
    // Exact midpoints: (2^27 - 1)^2 and (2^18 - 1)^3 have 54 significant bits.
    {"pow", 0x1.ffffffcp+26, 2, 1000},
    {"pow", 0x1.ffff8p+17, 3, 1000},
    {"pow", -0x1.ffff8p+17, 3, 1000},
    {"pow", 0x1.ffffffcp-300, 2, 1000},
};

// The correctly rounded double of an MPFR function, subnormal results included.
double CorrectlyRounded(const Function& f, double x, double y) {
  const mpfr_exp_t emin = mpfr_get_emin();
  const mpfr_exp_t emax = mpfr_get_emax();
  mpfr_t a, b, r;
  mpfr_inits2(53, a, b, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(a, x, MPFR_RNDN);
  mpfr_set_d(b, y, MPFR_RNDN);
  // The double's exponent range: MPFR's mantissas lie in [1/2, 1).
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  int ternary = f.exact(r, a, b, MPFR_RNDN);
  ternary = mpfr_check_range(r, ternary, MPFR_RNDN);
  mpfr_subnormalize(r, ternary, MPFR_RNDN);
  const double result = mpfr_get_d(r, MPFR_RNDN);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  mpfr_clears(a, b, r, static_cast<mpfr_ptr>(nullptr));
  return result;
}

// How many bits after the rounding bit of a normal double result are all equal in the exact
// value (from 200 bits): large for results near a midpoint. 0 for exact and non-normal results,
// 1000 for exact midpoints.
int BitsNearMidpoint(const Function& f, double x, double y) {
  mpfr_t a, b, r, frac;
  mpfr_inits2(200, a, b, r, frac, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(a, x, MPFR_RNDN);
  mpfr_set_d(b, y, MPFR_RNDN);
  f.exact(r, a, b, MPFR_RNDN);
  int bits = 0;
  if (mpfr_regular_p(r) && mpfr_get_exp(r) > -1021 && mpfr_get_exp(r) <= 1024) {
    // |r| scaled to [2^52, 2^53): its fraction against 1/2.
    mpfr_abs(r, r, MPFR_RNDN);
    mpfr_mul_2si(r, r, 53 - mpfr_get_exp(r), MPFR_RNDN);
    mpfr_frac(frac, r, MPFR_RNDN);
    if (!mpfr_zero_p(frac)) {
      mpfr_sub_d(frac, frac, 0.5, MPFR_RNDN);
      bits = mpfr_zero_p(frac) ? 1000 : static_cast<int>(-mpfr_get_exp(frac));
    }
  }
  mpfr_clears(a, b, r, frac, static_cast<mpfr_ptr>(nullptr));
  return bits;
}

std::string Hex(double x) {
  char text[80];
  std::snprintf(text, sizeof text, "%a [%016" PRIx64 "]", x, std::bit_cast<std::uint64_t>(x));
  return text;
}

std::string Call(const Function& f, double x, double y) {
  std::string text = std::string(f.name) + "(" + Hex(x);
  if (f.name == "pow") text += ", " + Hex(y);
  return text + ")";
}

// Checks one argument; returns false and reports the first few faults when the result is not
// the correctly rounded one.
class Checker {
 public:
  explicit Checker(const Function& f) : f_(f) {}

  bool Check(double x, double y) {
    ++count_;
    const double ours = f_.ours(x, y);
    double expected = CorrectlyRounded(f_, x, y);
    if (std::isnan(expected)) {
      // A domain error: the NaN of the C library of Linux, bit for bit.
#if defined(__x86_64__) && defined(__GLIBC__)
      expected = f_.library(x, y);
#else
      expected = std::bit_cast<double>(std::bit_cast<std::uint64_t>(f_.library(x, y)) |
                                       (std::uint64_t{1} << 63));
#endif
    }
    if (std::bit_cast<std::uint64_t>(ours) == std::bit_cast<std::uint64_t>(expected)) {
      return true;
    }
    if (++faults_ <= 10) {
      ADD_FAILURE() << Call(f_, x, y) << " gives " << Hex(ours) << ", correctly rounded "
                    << Hex(expected);
    }
    return false;
  }
  int count() const { return count_; }
  int faults() const { return faults_; }

 private:
  const Function& f_;
  int count_ = 0;
  int faults_ = 0;
};

std::uint64_t Seed() {
  const char* text = std::getenv("TERMULO_ORACLE_SEED");
  if (text == nullptr || *text == '\0') return 20261216;
  if (std::string_view(text) == "random") return std::random_device{}() * 0x100000001ULL;
  return std::strtoull(text, nullptr, 0);
}

std::size_t Count(const char* variable, std::size_t fallback) {
  const char* text = std::getenv(variable);
  return text == nullptr || *text == '\0' ? fallback : std::strtoull(text, nullptr, 0);
}

TEST(CorrectRoundingTest, SeededArgumentsOfEveryStratum) {
  const std::uint64_t seed = Seed();
  const std::size_t count = Count("TERMULO_ORACLE_COUNT", 100000);
  std::printf("seed %" PRIu64 ", %zu arguments per function\n", seed, count);
  int total = 0;
  for (std::size_t i = 0; i < std::size(kFunctions); ++i) {
    const Function& f = kFunctions[i];
    Checker checker(f);
    for (const Argument& a : ElementaryArguments(f.name, seed + i, count)) checker.Check(a.x, a.y);
    std::printf("%-5s %d arguments, %d not correctly rounded\n", std::string(f.name).c_str(),
                checker.count(), checker.faults());
    total += checker.faults();
  }
  EXPECT_EQ(total, 0);
}

TEST(CorrectRoundingTest, ArgumentsHardestToRound) {
  for (const HardCase& hard : kHardCases) {
    const Function& f = Named(hard.name);
    // The table's claim holds: the exact result lies that near a midpoint.
    EXPECT_GE(BitsNearMidpoint(f, hard.x, hard.y), hard.zeros) << Call(f, hard.x, hard.y);
    Checker checker(f);
    checker.Check(hard.x, hard.y);
  }
}

// The search for kHardCases' rows, run by hand: the arguments whose exact results lie nearest
// to a midpoint, printed as rows of the table.
void SearchNearMidpoints(std::size_t count) {
  const std::uint64_t seed = Seed() ^ 0x5eac4;
  for (std::size_t i = 0; i < std::size(kFunctions); ++i) {
    const Function& f = kFunctions[i];
    std::vector<std::pair<int, Argument>> best;
    for (const Argument& a : ElementaryArguments(f.name, seed + i, count)) {
      const int bits = BitsNearMidpoint(f, a.x, a.y);
      if (bits >= 1000 || bits < 20) continue;
      const bool known = std::any_of(best.begin(), best.end(), [&](const auto& b) {
        return b.second.x == a.x && b.second.y == a.y;
      });
      if (known) continue;
      best.push_back({bits, a});
      std::sort(best.begin(), best.end(), [](auto& p, auto& q) { return p.first > q.first; });
      if (best.size() > 6) best.pop_back();
    }
    for (const auto& [bits, a] : best) {
      std::printf("    {\"%s\", %a, %a, %d},\n", std::string(f.name).c_str(), a.x, a.y, bits);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::size_t count = Count("TERMULO_ORACLE_SEARCH", 0); count != 0) {
    SearchNearMidpoints(count);
    return 0;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
