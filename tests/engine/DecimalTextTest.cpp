// The C library's conversions, and the exact paths in front of them, stand in for <charconv>
// where the standard library lacks its floating-point part; all must give the same text and the
// same values, byte for byte.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "termulo/DecimalText.h"

namespace termulo::decimal {
namespace {

// Builds the doubles that two of the writing tests go through. First come edge cases picked by
// hand, then up to 20000 random bit patterns, then 40000 values of everyday size. The bit patterns
// spread evenly over the binary exponents and so are mostly huge or tiny, which is why the
// everyday sizes need a family of their own.
std::vector<double> Values() {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.5,
                                0.1,
                                1e22,
                                1e23,
                                123456.0,
                                1.5e-7,
                                2.220446049250313e-16,
                                5e-324,
                                std::numeric_limits<double>::denorm_min() * 12345,
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max(),
                                -std::numeric_limits<double>::max(),
                                HUGE_VAL,
                                -HUGE_VAL,
                                std::numeric_limits<double>::quiet_NaN(),
                                0.5e15,
                                999999999999999.5,
                                9.999999999999995e14};
  // The fixed seed repeats the same sequence in every run, so a failure can be reproduced. The
  // standard fixes the output of this engine but not that of the distributions, so the plain
  // values below may differ between standard libraries.
  std::mt19937_64 random(20261216);
  for (int i = 0; i < 20000; ++i) {
    double value = std::bit_cast<double>(random());
    // About one pattern in 2048 has all exponent bits set, and nearly all of those are NaNs with
    // arbitrary sign and payload. The one quiet NaN in the list above stands for them.
    if (std::isnan(value)) continue;
    values.push_back(value);
  }
  std::uniform_real_distribution<double> plain(-1e6, 1e6);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(plain(random));
    // Rounding to thousandths gives values with a short decimal text, such as 123.4567 to 123457 /
    // 1000 = 123.457, while the unrounded values mostly need 16 or 17 digits.
    values.push_back(std::round(plain(random) * 1000) / 1000);
  }
  return values;
}

// Runs a writer that takes (first, last, value) and returns the end of what it wrote; the text is
// the bytes up to that end, with no terminating zero needed. The largest double has 309 digits
// before the point, so even with a sign, a point and 15 decimals it takes 326 of the 400 bytes.
template <typename Write>
std::string Text(Write write, double value) {
  char buffer[400];
  return std::string(buffer, write(buffer, buffer + sizeof buffer, value));
}

TEST(DecimalTextTest, TheCLibraryWritesWhatTheStandardConversionsWrite) {
  for (const double value : Values()) {
    // The loop covers some 60000 values, so each failure has to name the value it belongs to.
    SCOPED_TRACE(Text(WriteShortest, value));
    for (const int precision : {6, 15}) {
      EXPECT_EQ(
          Text([&](char* f, char* l, double v) { return WriteGeneral(f, l, v, precision); }, value),
          Text([&](char* f, char* l,
                   double v) { return c_library::WriteGeneral(f, l, v, precision); },
               value));
    }
    EXPECT_EQ(
        Text([](char* f, char* l, double v) { return WriteFixed(f, l, v, 15); }, value),
        Text([](char* f, char* l, double v) { return c_library::WriteFixed(f, l, v, 15); }, value));
    EXPECT_EQ(Text(WriteShortest, value), Text(c_library::WriteShortest, value));
  }
}

TEST(DecimalTextTest, TheCLibraryReadsWhatTheStandardConversionsRead) {
  std::vector<std::string> texts = {"0",
                                    "5.",
                                    ".5",
                                    "1.",
                                    "00012.50",
                                    ".",
                                    "1..2",
                                    "",
                                    "1e5",
                                    "-1",
                                    "0.1",
                                    "1e400",
                                    "1e-400",
                                    "inf",
                                    "-INFINITY",
                                    "nan",
                                    "NaN(x1_)",
                                    "nan(",
                                    "1.5e+",
                                    "2.5E-3x",
                                    "-.5",
                                    "- 1",
                                    "+1",
                                    "1.7976931348623159e308",
                                    "4.9406564584124654e-324",
                                    "2.4703282292062327e-324"};
  // 400 nines lie far above the largest double, about 1.8e308, and the next text is 1e-401, far
  // below half the smallest subnormal. Both leave the range without any exponent in the text.
  texts.push_back(std::string(400, '9'));
  texts.push_back("0." + std::string(400, '0') + "1");
  std::mt19937 random(7);
  // The point stands three times among 17 characters, so it is drawn with a chance of 3/17. Longer
  // texts thus often hold several points, and many have a valid number only at their start or none
  // at all.
  const std::string alphabet = "0123456789...eE+-";
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 24);
    for (int j = 0; j < length; ++j) text.push_back(alphabet[random() % alphabet.size()]);
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // Both results start from the same value, so that the last comparison in this loop also holds
    // for texts where neither reader stores anything.
    double standard = -7;
    double c = -7;
    const bool standardRead = ReadPlain(text, standard);
    // A mismatch ends the test here, because comparing the values makes sense only when both
    // readers gave the same answer.
    ASSERT_EQ(standardRead, c_library::ReadPlain(text, c));
    if (standardRead) {
      // Comparing bits tells -0.0 from 0.0, which == would take as equal.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(standard), std::bit_cast<std::uint64_t>(c));
    }

    bool standardOut = false;
    bool cOut = false;
    const char* first = text.data();
    const char* last = first + text.size();
    // Both readers get the same characters, so the distance from `first` is the number of
    // characters consumed. A reader that stops at the x of "2.5E-3x" gives 6.
    EXPECT_EQ(ReadPrefix(first, last, standard, standardOut) - first,
              c_library::ReadPrefix(first, last, c, cOut) - first);
    EXPECT_EQ(standardOut, cOut);
    // The values are not compared when the flag is set, nor for a NaN, whose sign and payload bits
    // may differ between two correct readers.
    if (!standardOut && !std::isnan(standard)) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(standard), std::bit_cast<std::uint64_t>(c));
    }
  }
}

// Values across the range that the exact paths take, with the halfway cases where the rounding
// to even and the sign of the exact rest decide, and the edges where they hand over.
std::vector<double> ValuesForTheExactPaths() {
  // At 15 digits 1234567890123.125 is a tie and goes to the even ...123.12, and ...123.375 goes to
  // ...123.38. Likewise 1000000000000015 and 1000000000000025 both become 1.00000000000002e15. At
  // 6 digits 1234565 gives 1.23456e6 and 1234575 gives 1.23458e6. A value like 0.0001234565 only
  // looks like a tie: its double lies slightly to one side, and that side decides.
  std::vector<double> values = {1234567890123.125,
                                1234567890123.375,
                                1000000000000005.0,
                                1000000000000015.0,
                                1000000000000025.0,
                                1000000000000004.0,
                                1000000000000006.0,
                                9999999999999995.0,
                                999999999999999.4,
                                2.5,
                                3.5,
                                1234565.0,
                                1234575.0,
                                0.0001234565,
                                1e-8,
                                9.99999999999999e-9,
                                1e37,
                                9.99999999999999e36,
                                1e36,
                                0.5,
                                0.00015,
                                99999.95,
                                999999.5,
                                4503599627370495.5,
                                0.0,
                                HUGE_VAL,
                                std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 random(4);
  std::uniform_real_distribution<double> decade(-12.0, 40.0);
  // Up to 2^53 every whole number is a double, so the conversion below loses nothing.
  std::uniform_int_distribution<std::int64_t> whole(1, std::int64_t{1} << 53);
  for (int i = 0; i < 30000; ++i) {
    // A uniform exponent gives each power of ten from 1e-12 to 1e40 an equal share; a uniform
    // value would almost never be small.
    values.push_back(std::pow(10.0, decade(random)));
    // Whole numbers and their halves, exact where their digits end in a 5.
    const double n = static_cast<double>(whole(random));
    values.push_back(n);
    values.push_back(n / 2);
    // Dividing by a power of two changes only the exponent, so the quotient is exact and has at
    // most ten decimals: 7 / 1024 is 0.0068359375.
    values.push_back(n / 1024);
  }
  // The count is taken before the loop, which appends to the same vector; testing against the
  // growing size would never end.
  const std::size_t count = values.size();
  for (std::size_t i = 0; i < count; ++i) values.push_back(-values[i]);
  return values;
}

TEST(DecimalTextTest, TheExactPathsWriteWhatTheStandardConversionsWrite) {
  std::vector<double> values = Values();
  const std::vector<double> more = ValuesForTheExactPaths();
  values.insert(values.end(), more.begin(), more.end());
  for (const double value : values) {
    SCOPED_TRACE(Text(WriteShortest, value));
    // Any decimal of 15 digits survives a trip through a double, and 17 digits are enough to
    // identify every double. The list goes from coarse rounding, where ties are common, across
    // both limits.
    for (const int precision : {1, 2, 6, 10, 14, 15, 16, 17}) {
      SCOPED_TRACE(precision);
      // With about 300000 values at eight precisions, the test stops at the first mismatch instead
      // of reporting a flood of them.
      ASSERT_EQ(
          Text([&](char* f, char* l, double v) { return WriteGeneral(f, l, v, precision); }, value),
          Text([&](char* f, char* l,
                   double v) { return exact_first::WriteGeneral(f, l, v, precision); },
               value));
    }
  }
}

// What `write` makes of `value` in a buffer of `room` bytes: the text, or "" where it returns
// `first`. Bytes past the buffer's end must stay as they were.
template <typename Write>
std::string Fitted(Write write, double value, std::size_t room) {
  // Eight marker bytes follow the room that the writer is told about. They also keep the buffer
  // non-empty when `room` is 0, as happens for "0" with one byte too few.
  std::vector<char> buffer(room + 8, '#');
  char* const end = write(buffer.data(), buffer.data() + room, value);
  EXPECT_EQ(std::string(buffer.begin() + static_cast<std::ptrdiff_t>(room), buffer.end()),
            std::string(8, '#'));
  // Only the returned end counts. A writer that gives up may have changed bytes inside its room,
  // and the text is still "".
  return std::string(buffer.data(), end);
}

TEST(DecimalTextTest, TheExactPathsNeedTheRoomThatTheCLibraryNeeds) {
  // Words, numbers that the exact paths write in each notation, and numbers that they leave to
  // the C library.
  const double values[] = {
      0.0, -0.0,    HUGE_VAL, -HUGE_VAL, std::numeric_limits<double>::quiet_NaN(),
      1.5, -1234.5, 0.000125, 1.25e20,   -9.99999999999999e36,
      0.1, 5e-324,  1e300,    -1e-30};
  for (const double value : values) {
    for (const int precision : {6, 15}) {
      SCOPED_TRACE(Text(WriteShortest, value) + " at precision " + std::to_string(precision));
      const auto exact = [&](char* f, char* l, double v) {
        return exact_first::WriteGeneral(f, l, v, precision);
      };
      const auto printed = [&](char* f, char* l, double v) {
        return c_library::WriteGeneral(f, l, v, precision);
      };
      // The expected text comes from a buffer with ample room, and its length sets the three tight
      // sizes tried below.
      const std::string text = Text(printed, value);
      // An empty text would make `text.size() - 1` wrap around to a huge room, so the test must
      // stop here.
      ASSERT_FALSE(text.empty());
      // The text fits with one byte to spare, and not in less.
      for (const std::size_t room : {text.size() - 1, text.size(), text.size() + 1}) {
        SCOPED_TRACE(room);
        // For "1.5" the rooms are 2, 3 and 4 bytes, and only the last gives the text. Both writers
        // must agree on this, or a caller's buffer would suffice on one path and fail on the
        // other.
        const std::string expected = room > text.size() ? text : "";
        EXPECT_EQ(Fitted(printed, value, room), expected);
        EXPECT_EQ(Fitted(exact, value, room), expected);
      }
    }
    // The shortest form has no precision, so it is checked once for each value, outside the inner
    // loop.
    const std::string shortest = Text(c_library::WriteShortest, value);
    for (const std::size_t room : {shortest.size() - 1, shortest.size(), shortest.size() + 1}) {
      EXPECT_EQ(Fitted(c_library::WriteShortest, value, room),
                room > shortest.size() ? shortest : "")
          << shortest << " in " << room << " bytes";
    }
  }
}

TEST(DecimalTextTest, TheExactPathsReadWhatTheStandardConversionsRead) {
  // Exact halves between two doubles above 2^53 and near them; numbers of up to 19 digits with
  // the point anywhere; more digits and more decimals than the exact paths take.
  std::vector<std::string> texts = {"9007199254740993",
                                    "9007199254740995",
                                    "9007199254740993.0",
                                    "18014398509481986",
                                    "18014398509481990",
                                    "9223372036854775807",
                                    "9999999999999999999",
                                    "10000000000000000000",
                                    "0.9007199254740993",
                                    "1.7976931348623157",
                                    "0",
                                    "000.000",
                                    "5.",
                                    ".5",
                                    "0.1000000000000000055511151231257827",
                                    "0." + std::string(22, '0') + "1",
                                    "0." + std::string(21, '0') + "1"};
  std::mt19937_64 random(11);
  for (int i = 0; i < 100000; ++i) {
    // The remainder is below 10^19, so the text has at most 19 digits.
    std::string digits = std::to_string(random() % 10000000000000000000u);
    // Keeps 1 to all of the digits, never none. Without the cut about nine texts in ten would have
    // the full 19 digits.
    digits.resize(1 + random() % digits.size());
    // The point may fall at either end too: "12" can become ".12", "1.2" or "12.".
    const std::size_t point = random() % (digits.size() + 1);
    texts.push_back(digits.substr(0, point) + "." + digits.substr(point));
    texts.push_back(digits);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    double standard = -7;
    double exact = -7;
    const bool standardRead = ReadPlain(text, standard);
    ASSERT_EQ(standardRead, exact_first::ReadPlain(text, exact));
    if (standardRead) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(standard), std::bit_cast<std::uint64_t>(exact));
    }
  }
}

}  // namespace
}  // namespace termulo::decimal
