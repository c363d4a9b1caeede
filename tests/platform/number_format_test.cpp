/*
 * Checks the conversions between numbers and text in two groups. FormatNumber and ParseNumber are
 * held to fixed texts and values, while the c_library functions are compared with what
 * std::to_chars and std::from_chars give for the same input during the test. The two readers
 * differ in strictness: ParseNumber takes a number from the front of a line and ignores what
 * follows, while ParseExact accepts a text only if the whole of it is a number.
 */
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kelmo {
namespace {

TEST(NumberFormat, WritesSignPlaceDigitsAndOneSpaceAndReadsBack) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0, " 0 "},
      {-0.0, " 0 "},
      {5, " 5 "},
      {-12, "-12 "},
      {10000, " 10000 "},
      {4.5, " 4.5 "},
      {0.5, " .5 "},
      {-0.5, "-.5 "},
      {2.25, " 2.25 "},
      {1234567, " 1234567 "},
      {12345678, " 12345678 "},  // whole numbers keep every digit
      {123.456, " 123.456 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatNumber(c.value), c.text);
    // Compares by value, so -0.0 passes although its text has lost the sign: 0 == -0.0.
    EXPECT_EQ(ParseNumber(c.text), c.value);
  }
}

// The game's numbers are single precision: their binary noise must not show.
TEST(NumberFormat, RoundsFractionsToSevenSignificantDigits) {
  // As a double, 0.1f is about 0.100000001490116; seven digits leave .1000000, and the trailing
  // zeros are dropped.
  EXPECT_EQ(FormatNumber(0.1f), " .1 ");
  EXPECT_EQ(FormatNumber(1.0f / 3), " .3333333 ");
  EXPECT_EQ(FormatNumber(-2.0 / 3), "-.6666667 ");
  EXPECT_EQ(FormatNumber(2.99999999), " 3 ");
  // Rounding carries into a new digit here, and the point goes along with the zeros after it.
  EXPECT_EQ(FormatNumber(9.99999999), " 10 ");
  // Zeros straight after the point do not count as significant digits.
  EXPECT_EQ(FormatNumber(0.00125), " .00125 ");
}

TEST(NumberFormat, ParseTakesTheNumberAfterLeadingSpacesAndIgnoresTheRest) {
  struct Case {
    const char* line;
    // Empty when no number is found, which keeps "abc" apart from "0".
    std::optional<double> value;
  };
  // A digit is needed, so a lone sign or point is refused, and the sign must stand directly before
  // the number: "- 5" gives nothing.
  const Case cases[] = {
      {"0", 0},
      {"   3", 3},
      {" 7 trailing words", 7},
      {"-.5", -0.5},
      {".5", 0.5},
      {"5.", 5},
      {"+8", 8},
      {"12,34", 12},
      {"  1.5.5", 1.5},
      {"", std::nullopt},
      {"    ", std::nullopt},
      {"abc", std::nullopt},
      {"-", std::nullopt},
      {" .", std::nullopt},
      {"- 5", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.line + "\"");
    EXPECT_EQ(ParseNumber(c.line), c.value);
  }
}

}  // namespace
}  // namespace kelmo

namespace kelmo {
namespace {

// The browser build's conversions (the C library's) give what the window's give (std::to_chars
// and std::from_chars), or the page's recordings and files would differ from the window's.
TEST(CLibraryNumbers, WriteAsToCharsDoes) {
  // Includes values on both sides of the switch to an exponent, which std::to_chars makes when
  // that is shorter: 100 stays "100", but 0.0001 becomes "1e-04".
  std::vector<double> values = {0,      -0.0,    1,        100,    1200,      0.5,       0.1,
                                1e-5,   1.5e-5,  1e20,     1.5e20, 123456789, 1234567.5, 0.0001,
                                3.0e-4, 2.0 / 3, 86399.99, 1e300,  -7.25,     5e-324};
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 random(7);
  for (int i = 0; i < 2000; ++i) {
    std::uint64_t bits = random();
    double v = 0;
    // Random bits taken as a double reach exponents of all sizes; infinities and NaNs are dropped
    // on the next line.
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
    values.push_back(static_cast<double>(random() % 100000000) / 1000);  // times of a run
  }
  for (const double v : values) {
    char want[64];
    const auto w = std::to_chars(want, want + sizeof want, v);
    EXPECT_EQ(c_library::ShortestText(v), std::string(want, w.ptr)) << v;
    for (const auto format : {std::chars_format::fixed, std::chars_format::scientific}) {
      for (const int precision : {0, 6}) {
        // In fixed format the largest doubles have 309 digits before the point; with a sign, the
        // point and six decimals that makes 317 characters.
        char a[400], b[400];
        const auto x = std::to_chars(a, a + sizeof a, v, format, precision);
        const auto y = c_library::ToChars(b, b + sizeof b, v, format, precision);
        // Neither call ends its text with a zero byte, so the returned pointer marks the end.
        EXPECT_EQ(std::string(b, y.ptr), std::string(a, x.ptr)) << v;
      }
    }
  }
}

TEST(CLibraryNumbers, ReadAsFromCharsDoes) {
  const char* texts[] = {
      "0",       "-0",    "1",     "1.5",    "-2.25", ".5",  "5.",    "1e5", "1E5",
      "1e-05",   "1e+20", "1e400", "-1e400", "+1",    " 1",  "1 ",    "",    "-",
      ".",       "e5",    "1e",    "0x10",   "inf",   "nan", "1.2.3", "--1", "12345678901234567890",
      "0.000001"};
  for (const char* t : texts) {
    const std::string_view s(t);
    double value = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    // Reading a prefix is not enough: std::from_chars takes 1.2 from "1.2.3" and stops at the
    // second point, so the expected answer is a refusal.
    const bool ok = r.ec == std::errc() && r.ptr == s.data() + s.size();
    const std::optional<double> got = c_library::ParseExact(s);
    EXPECT_EQ(got.has_value(), ok) << '"' << t << '"';
    if (ok && got) {
      // NaN is not equal to itself, so it needs its own check.
      EXPECT_TRUE(*got == value || (std::isnan(*got) && std::isnan(value))) << t;
    }
  }
}

}  // namespace
}  // namespace kelmo
