// An engine that runs out of memory, under a limit on the address space that only POSIX sets.
#include <sys/resource.h>

#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TestSupport.h"

namespace termulo_test {

using namespace termulo;

namespace {

// Under a limit on its memory, an engine fails the lines that need more than is left, keeps
// what their statements did before, and calculates the lines after them.
TEST(RobustnessTest, LinesThatRunOutOfMemoryFailAndTheEngineGoesOn) {
  if (kUnderAddressSanitizer) {
    GTEST_SKIP() << "a limit on the address space cannot be set under AddressSanitizer";
  }
  // Built before the limit is set; the copy that the engine makes of the first cannot fit, the
  // tokens of the second cannot, and the third would need a gigabyte without the macro bound.
  const std::vector<std::string> lines = {
      "def x = 7",
      Repeat("1+", 16 << 20) + "1",
      "def y = 5; " + Repeat("x+", 2 << 20) + "x",
      "def #big = " + Repeat("1+", 5000) + "1; " + Repeat("#big+", 100000) + "#big",
      "x*y",
      "#big - 5000",
  };
  const ChildResult child = RunInChild([&lines](int report) {
    MathEngine engine;
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const auto headroom = static_cast<rlim_t>(24) << 20;
    const rlimit limit{
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom,
        RLIM_INFINITY};
    if (pages <= 0 || setrlimit(RLIMIT_AS, &limit) != 0) return 2;
    std::string shown;
    for (const std::string& line : lines) {
      const bool ok = engine.CalculateForDisplay(line, shown);
      Report(report, (ok ? "ok " : "failed ") + shown + "\n");
    }
    return 0;
  });
  ASSERT_TRUE(child.Succeeded()) << child.Describe();
  EXPECT_EQ(child.report,
            "ok 7\n"
            "failed Syntaxfehler !\n"
            "failed Syntaxfehler !\n"
            "failed Syntaxfehler !\n"
            "ok 35\n"
            "ok 1\n");
}

}  // namespace
}  // namespace termulo_test
