#include "platform/number_format.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(ParseNumber(c.text), c.value);
  }
}

// The game's numbers are single precision: their binary noise must not show.
TEST(NumberFormat, RoundsFractionsToSevenSignificantDigits) {
  EXPECT_EQ(FormatNumber(0.1f), " .1 ");
  EXPECT_EQ(FormatNumber(1.0f / 3), " .3333333 ");
  EXPECT_EQ(FormatNumber(-2.0 / 3), "-.6666667 ");
  EXPECT_EQ(FormatNumber(2.99999999), " 3 ");
  EXPECT_EQ(FormatNumber(9.99999999), " 10 ");
  EXPECT_EQ(FormatNumber(0.00125), " .00125 ");
}

TEST(NumberFormat, ParseTakesTheNumberAfterLeadingSpacesAndIgnoresTheRest) {
  struct Case {
    const char* line;
    std::optional<double> value;
  };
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
