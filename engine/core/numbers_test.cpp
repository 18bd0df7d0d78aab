/*
 * Tests the number helpers against fixed tables: half-even rounding, truncating division and
 * pattern formatting of stored binary values. It also checks parsing with either decimal mark
 * while the C library runs under a locale whose mark is ",".
 */
#include <gtest/gtest.h>

#include <clocale>

#include "engine/core/numbers.h"

namespace qvr {
namespace {

TEST(Numbers, RoundHalfEvenAndDiv) {
  struct Case {
    double x;
    int r;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.x), c.r) << c.x;
  EXPECT_EQ(Div(7, 2), 3);
  // Division truncates toward zero, not toward minus infinity.
  EXPECT_EQ(Div(-7, 2), -3);
}

TEST(Numbers, FormatFloatTable) {
  struct Case {
    const char* pattern;
    double x;
    const char* text;
  } cases[] = {
      {"#0.00", 0.125, "0.13"},   // an exact half goes away from zero
      {"#0.00", 2.675, "2.67"},   // 2.675 is stored as 2.67499...
      {"#0.00", -0.125, "-0.13"},
      {"#0.00", 7, "7.00"},
      {"#0.00", 99.999, "100.00"},
      {"0.##", 1.5, "1.5"},
      {"0.##", 2, "2"},
      {"0.##", 0.004, "0"},
      {"0", 2.5, "3"},
      {"0", -0.4, "0"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#.##", 0.5, ".5"},
      {"000", 7, "007"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.pattern, c.x), c.text) << c.pattern << " " << c.x;
}

TEST(Numbers, DecimalsWithEitherMarkWhateverTheLocale) {
  // A Qt program switches the C library to the user's locale; parsing must not follow it.
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied because the pointer setlocale returns may be overwritten by the next call.
  std::string saved = old ? old : "C";
  // If this locale is not installed, the call fails and the checks run under the old locale.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  struct Case {
    const char* text;
    bool ok;
    double v;
  } cases[] = {{"1.5", true, 1.5}, {"1,5", true, 1.5},  {" -2.25 ", true, -2.25}, {"+3", true, 3},
               {"1e2", true, 100}, {"", false, 0},      {"1.2.3", false, 0},      {"1,2.3", false, 0},
               {"abc", false, 0},  {"12px", false, 0}};
  for (const auto& c : cases) {
    double v = 0;
    EXPECT_EQ(TryParseDecimal(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.v) << c.text;
    }
  }
  EXPECT_EQ(FormatFloat("#0.00", 1.5), "1.50");
  EXPECT_EQ(FloatToStr(0.1 + 0.2), "0.3");
  // Restored before the last checks so the rest of the run is not left in the German locale.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_DOUBLE_EQ(ParseDecimal("x", 4.5), 4.5);
  EXPECT_EQ(FloatToStr(12), "12");
  EXPECT_EQ(FloatToStr(-1.25), "-1.25");
}

}  // namespace
}  // namespace qvr
