/*
 * Checks fixed-point number formatting and Unicode case mapping against tables of expected text.
 * The formatting tests cover padding, rounding, very long results and non-finite values. Both
 * halves also guard independence from the process locale: one test switches the numeric locale and
 * must put it back, the other only reads the locale before and after.
 */
#include "value/text_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <cstdint>

#include "value/case_map.h"

namespace {

TEST(FormatFixedPoint, PadsOnTheLeftAndRounds) {
  // Exact ties go to the even digit: 2.5 gives 2, 3.5 gives 4 and 0.125 gives 0.12. The double
  // nearest to -1.005 is slightly smaller in magnitude, so it gives -1.00. A negative width pads
  // on the right, and negative decimals count as 0.
  struct Case {
    double x;
    int width, decimals;
    const char* expected;
  } cases[] = {
      {3.14159, 3, 2, "3.14"}, {7, 3, 0, "  7"},   {7, 5, 2, " 7.00"},    {-1.005, 8, 2, "   -1.00"},
      {2.5, 1, 0, "2"},        {3.5, 1, 0, "4"},   {0.125, 1, 2, "0.12"}, {1e20, 1, 1, "100000000000000000000.0"},
      {1.5, -6, 1, "1.5   "},  {1.25, 0, -3, "1"}, {-0.0, 1, 1, "-0.0"}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, Format_FixedPoint(c.x, c.width, c.decimals)) << c.x;
}

TEST(FormatFixedPoint, LongTextsGrowInsteadOfBeingCut) {
  std::string text = Format_FixedPoint(1.0, 300, 200);
  EXPECT_EQ(300u, text.size());
  // "1." and 200 zeros take 202 characters, so the other 98 of the 300 are padding in front.
  EXPECT_EQ("1.", text.substr(text.size() - 202, 2));
  // The largest double has 309 digits; it reads back as the same value only if they all arrive.
  EXPECT_EQ(1.7976931348623157e308, std::stod(Format_FixedPoint(1.7976931348623157e308, 0, 0)));
  // A requested width of 5000 is held to 1024 characters.
  EXPECT_EQ(1024u, Format_FixedPoint(1.0, 5000, 0).size());
}

TEST(FormatFixedPoint, NonFiniteValues) {
  EXPECT_EQ("  inf", Format_FixedPoint(std::numeric_limits<double>::infinity(), 5, 2));
  EXPECT_EQ("-inf", Format_FixedPoint(-std::numeric_limits<double>::infinity(), 1, 2));
  EXPECT_EQ("nan", Format_FixedPoint(std::numeric_limits<double>::quiet_NaN(), 1, 2));
}

TEST(FormatFixedPoint, IgnoresTheProcessLocale) {
  // A locale with a decimal comma, when the machine has one; the text must not change.
  const char* saved = std::setlocale(LC_NUMERIC, nullptr);
  // A later setlocale call may overwrite the text behind the returned pointer, so the name is
  // copied before the switch.
  std::string savedName = saved ? saved : "C";
  bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  EXPECT_EQ("3.14", Format_FixedPoint(3.14159, 1, 2));
  // The locale is restored before the skip, which leaves the test at once.
  std::setlocale(LC_NUMERIC, savedName.c_str());
  if (!switched) GTEST_SKIP() << "no comma locale installed; checked under the C locale only";
}

TEST(CaseMap, MapsUnicodeLettersWithoutTheProcessLocale) {
  const char* before = std::setlocale(LC_ALL, nullptr);
  std::string beforeName = before ? before : "C";
  struct Case {
    const char* text;
    const char* lower;
    const char* upper;
  } cases[] = {{"Hello World 1!", "hello world 1!", "HELLO WORLD 1!"},
               {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},      // été
               {"\xCE\xA3\xCF\x89", "\xCF\x83\xCF\x89", "\xCE\xA3\xCE\xA9"},          // Σω
               {"", "", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.lower, String_ToLower(c.text)) << c.text;
    EXPECT_EQ(c.upper, String_ToUpper(c.text)) << c.text;
  }
  EXPECT_EQ("", String_ToLower(nullptr));
  const char* after = std::setlocale(LC_ALL, nullptr);
  EXPECT_EQ(beforeName, after ? after : "C");
}

TEST(CaseMap, CodePointsWithoutACaseStay) {
  // The euro sign has no case, and 0xD800 is a surrogate, not a letter; both come back unchanged.
  EXPECT_EQ(0x20AC, CaseMap_Upper(0x20AC));
  EXPECT_EQ('1', CaseMap_Lower('1'));
  EXPECT_EQ(0xD800, CaseMap_Upper(0xD800));
  EXPECT_EQ(static_cast<uint16_t>('A'), CaseMap_Upper('a'));
}

}  // namespace
