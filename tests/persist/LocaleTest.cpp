// The dialog runs in the user's locale, which the toolkit takes from the environment. Under one
// with a decimal comma the engine and the state files read and write numbers as under "C".
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "EngineState.h"
#include "FailureDescription.h"
#include "ScratchFolder.h"
#include "termulo/MathEngine.h"

namespace termulo_test {

using namespace termulo;

namespace {

constexpr const char* kCommaLocale = "de_DE.UTF-8";

// The process's locale for as long as it lives; "C" again afterwards, as the tests expect.
class ProcessLocale {
 public:
  explicit ProcessLocale(const char* name) : taken(std::setlocale(LC_ALL, name) != nullptr) {}
  ~ProcessLocale() { std::setlocale(LC_ALL, "C"); }
  ProcessLocale(const ProcessLocale&) = delete;
  ProcessLocale& operator=(const ProcessLocale&) = delete;

  bool Taken() const { return taken; }

 private:
  bool taken;
};

std::string PrintfOnePointFive() {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 1.5);
  return text;
}

// Everything the engine writes for lines with fractions, with a state file loaded before them
// and saved after them, and the failures that quote a number read from a file.
std::string Record(const ScratchFolder& folder) {
  const std::vector<std::string> lines = {"y*2",
                                          "z",
                                          "w",
                                          "def x = 2.5",
                                          "x/3",
                                          "1.5e-7*3",
                                          "@stw 5.4 10.2 10 12.8",
                                          "def #m = x*0.5",
                                          "#m+0.25",
                                          "2^0.5",
                                          "0.1+0.2",
                                          "1/0",
                                          "-1e308*10",
                                          "1,5"};
  std::string record;
  MathEngine engine;
  engine.SetTraceSink([&record](std::string_view text) { record += text; });
  const std::string loaded = folder.Path("in.tul");
  WriteBytes(loaded,
             "[Allgemein]\nVersion = 0.5200\n[Variablen]\ny = 1.25\nz = -6.25e-2\nw = 3,75\n");
  StateFailure failure;
  record +=
      LoadState(engine, loaded, &failure) ? "loaded\n" : "not loaded: " + Described(failure) + "\n";
  for (const std::string& line : lines) {
    std::string shown;
    engine.CalculateForDisplay(line, shown);
    record += line + " -> " + shown + "\n";
  }
  const std::string saved = folder.Path("out.tul");
  record +=
      SaveState(engine, saved, &failure) ? ReadBytes(saved) : "not saved: " + Described(failure);
  for (const char* version : {"0.51", "0,53", "5.1e-1"}) {
    WriteBytes(loaded, "[Allgemein]\nVersion = " + std::string(version) + "\n");
    record += LoadState(engine, loaded, &failure) ? "loaded\n" : Described(failure) + "\n";
  }
  return record;
}

TEST(LocaleTest, ACommaLocaleChangesNoNumberOfTheEngineOrTheStateFiles) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.Valid());
  const std::string plain = Record(folder);
  // The record holds what it should, so that the comparison below compares something.
  EXPECT_NE(plain.find("x/3 -> 0.833333333333333\n"), std::string::npos) << plain;
  EXPECT_NE(plain.find("w -> 3\n"), std::string::npos) << plain;
  EXPECT_NE(plain.find("y = 1.250000000000000"), std::string::npos) << plain;
  EXPECT_NE(plain.find("version is too old \"0.51\""), std::string::npos) << plain;

  const ProcessLocale comma(kCommaLocale);
  ASSERT_TRUE(comma.Taken()) << "no locale " << kCommaLocale
                             << ": scripts/install-deps.sh --test makes it";
  // The C library itself now writes a comma.
  ASSERT_EQ(PrintfOnePointFive(), "1,5");
  EXPECT_EQ(Record(folder), plain);
}

}  // namespace
}  // namespace termulo_test
