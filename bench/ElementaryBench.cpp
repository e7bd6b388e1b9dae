// The engine's elementary functions against the C library's on the same arguments, in the same
// run: the median time per call of each over the seeded mix of the correct-rounding test, their
// ratio, and how often the engine's functions take their slow path (this program builds them with
// the counter of slow paths).
//
// termulo_elementary_bench [COUNT [ROUNDS [LOW HIGH]]]
//   COUNT arguments per function (100000), ROUNDS timed rounds of each (15), interleaved. With
//   LOW and HIGH, uniform arguments in [LOW, HIGH] instead of the mix (x^y: bases there, exponents
//   in [-4, 4]), to time one range of a function's arguments.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Elementary.h"
#include "ElementaryArguments.h"
#include "SlowPathCount.h"

namespace {

using termulo::testing::Argument;

struct Pair {
  const char* name;
  double (*ours)(const std::vector<Argument>&);
  double (*library)(const std::vector<Argument>&);
};

// The sum of the results over all arguments, so that no call can be left out; direct calls in
// both loops.
#define TERMULO_LOOP(Name, call)                        \
  double Name(const std::vector<Argument>& arguments) { \
    double sum = 0;                                     \
    for (const Argument& a : arguments) sum += call;    \
    return sum;                                         \
  }
#define TERMULO_PAIR(name, Ours, library)            \
  TERMULO_LOOP(Ours##Loop, termulo::math::Ours(a.x)) \
  TERMULO_LOOP(Library##Ours##Loop, std::library(a.x))
TERMULO_PAIR(sin, Sin, sin)
TERMULO_PAIR(cos, Cos, cos)
TERMULO_PAIR(tan, Tan, tan)
TERMULO_PAIR(asin, Asin, asin)
TERMULO_PAIR(acos, Acos, acos)
TERMULO_PAIR(atan, Atan, atan)
TERMULO_PAIR(sinh, Sinh, sinh)
TERMULO_PAIR(cosh, Cosh, cosh)
TERMULO_PAIR(tanh, Tanh, tanh)
TERMULO_PAIR(log, Log, log)
TERMULO_PAIR(log10, Log10, log10)
TERMULO_PAIR(exp, Exp, exp)
TERMULO_LOOP(PowerLoop, termulo::math::Power(a.x, a.y))
TERMULO_LOOP(LibraryPowerLoop, std::pow(a.x, a.y))
#undef TERMULO_PAIR
#undef TERMULO_LOOP

const Pair kPairs[] = {
    {"sin", SinLoop, LibrarySinLoop},       {"cos", CosLoop, LibraryCosLoop},
    {"tan", TanLoop, LibraryTanLoop},       {"asin", AsinLoop, LibraryAsinLoop},
    {"acos", AcosLoop, LibraryAcosLoop},    {"atan", AtanLoop, LibraryAtanLoop},
    {"sinh", SinhLoop, LibrarySinhLoop},    {"cosh", CoshLoop, LibraryCoshLoop},
    {"tanh", TanhLoop, LibraryTanhLoop},    {"log", LogLoop, LibraryLogLoop},
    {"log10", Log10Loop, LibraryLog10Loop}, {"exp", ExpLoop, LibraryExpLoop},
    {"pow", PowerLoop, LibraryPowerLoop},
};

volatile double sink;

double NanosecondsPerCall(double (*loop)(const std::vector<Argument>&),
                          const std::vector<Argument>& arguments) {
  const auto start = std::chrono::steady_clock::now();
  sink = loop(arguments);
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / static_cast<double>(arguments.size());
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// `count` arguments uniform in [low, high], drawn as the mix draws (the same on every platform).
std::vector<Argument> UniformArguments(std::uint64_t seed, std::size_t count, double low,
                                       double high) {
  termulo::testing::ArgumentDraw draw(seed);
  std::vector<Argument> arguments;
  arguments.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double x = draw.Uniform(low, high);
    arguments.push_back({x, draw.Uniform(-4, 4)});
  }
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 0) : 100000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
  const bool uniform = argc > 4;
  const double low = uniform ? std::strtod(argv[3], nullptr) : 0;
  const double high = uniform ? std::strtod(argv[4], nullptr) : 0;
  std::printf("%zu arguments per function, median of %d rounds", count, rounds);
  if (uniform) {
    std::printf(", uniform in [%g, %g]\n", low, high);
  } else {
    std::printf(", the mix of the correct-rounding test\n");
  }
  std::printf("%-6s %12s %12s %7s %12s\n", "", "engine ns", "C library ns", "ratio", "slow path");
  std::uint64_t seed = 20261216;
  for (const Pair& pair : kPairs) {
    const std::vector<Argument> arguments =
        uniform ? UniformArguments(seed++, count, low, high)
                : termulo::testing::ElementaryArguments(pair.name, seed++, count);
    termulo::math::slowPathCalls = 0;
    sink = pair.ours(arguments);
    const double slowShare =
        static_cast<double>(termulo::math::slowPathCalls) / static_cast<double>(arguments.size());
    std::vector<double> ours;
    std::vector<double> library;
    for (int round = 0; round < rounds; ++round) {
      ours.push_back(NanosecondsPerCall(pair.ours, arguments));
      library.push_back(NanosecondsPerCall(pair.library, arguments));
    }
    const double oursMedian = Median(ours);
    const double libraryMedian = Median(library);
    std::printf("%-6s %12.1f %12.1f %7.2f %11.4f%%\n", pair.name, oursMedian, libraryMedian,
                oursMedian / libraryMedian, 100 * slowShare);
  }
  return 0;
}
