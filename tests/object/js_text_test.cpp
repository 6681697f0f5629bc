// Number text, UTF-16 strings, the UTF-8 reader, text buffers, radix digits and date arithmetic
// of the object runtime.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "object/js_number_format.h"
#include "object/js_radix_date.h"
#include "object/js_text.h"
#include "object/js_value_tests.h"
#include "object/script_convert.h"
#include "support/builtin_harness.h"

namespace {

std::string Format(double d, int digits = 0, int size = 256) {
  char buffer[512];
  char* end = JS_FormatNumber(buffer, d, digits, size);
  return end ? std::string(buffer) : std::string("<none>");
}

TEST(JsNumberText, LayoutRows) {
  struct Case {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {123.456, 0, "123.456"},
      {1e21, 0, "1e+21"},
      {1.5e21, 0, "1500000000000000000000"},
      {1e-6, 0, "0.000001"},
      {1e-7, 0, "1e-7"},
      {-0.0, 0, "-0"},
      {-2.5, 0, "-2.5"},
      {2.0 / 3.0, 3, "0.667"},
      {1.25e-10, 0, "1.25e-10"},
      {123e20, 0, "12300000000000000000000"},
      {std::nan(""), 0, "NaN"},
      {-INFINITY, 0, "-Infinity"},
      {5e-324, 0, "5e-324"},
      {1.7976931348623157e308, 0, "1.7976931348623157e+308"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, Format(c.value, c.digits)) << c.value;
  // Too small a buffer gives none, even for NaN.
  EXPECT_EQ("<none>", Format(std::nan(""), 0, 9));
  EXPECT_EQ("<none>", Format(1.5e21, 0, 20));
  EXPECT_EQ("<none>", Format(1.0, 5, 14));
  // ToString uses the same layout.
  TestValue v(1.5e21), out;
  JS_ToString(&out.v, &v.v);
  EXPECT_EQ("1500000000000000000000", out.Text());
}

// The end a layout hands back is the place of the text's NUL, for every branch of the layout (the
// zeros, NaN and the infinities answered early, the exponent form, the leading zeros, a point
// inside the digits, zeros after them); a caller appending after the number starts there.
TEST(JsNumberText, TheEndGivenBackIsThePlaceOfTheNul) {
  const struct {
    double value;
    int digits;
  } rows[] = {{0.0, 0},  {-0.0, 0},   {0.0, 4},       {std::nan(""), 0}, {INFINITY, 0}, {-INFINITY, 0}, {1e21, 0},
              {1e-7, 0}, {-1e-7, 0},  {0.000123, 0},  {123.456, 0},      {-2.5, 0},     {1.5e21, 0},    {2.0 / 3.0, 3},
              {7.0, 2},  {-12345.678, 6}, {5e-324, 0}};
  for (const auto& r : rows) {
    char buffer[256];
    std::memset(buffer, 'x', sizeof buffer);
    char* end = JS_FormatNumber(buffer, r.value, r.digits, 128);
    ASSERT_NE(end, nullptr) << r.value;
    EXPECT_EQ(end - buffer, static_cast<std::ptrdiff_t>(std::strlen(buffer))) << r.value << " digits " << r.digits;
    EXPECT_EQ(*end, 0);
  }
}

// The room a layout asks for is exactly ten places beyond the digits asked for, and nine is refused
// before anything is written, whichever branch the value would take.
TEST(JsNumberText, TenPlacesBeyondTheDigitsIsEnoughAndNineIsNot) {
  const double values[] = {0.0, -0.0, 1.0, -2.5, 1e-7, 12.5};
  for (int digits : {0, 1, 5, 12}) {
    for (double value : values) {
      SCOPED_TRACE(testing::Message() << value << " digits " << digits);
      char buffer[256];
      std::memset(buffer, 'x', sizeof buffer);
      EXPECT_EQ(JS_FormatNumber(buffer, value, digits, digits + 9), nullptr);
      EXPECT_EQ(buffer[0], 'x');
      EXPECT_NE(JS_FormatNumber(buffer, value, digits, digits + 10), nullptr);
    }
  }
  // Fewer digits than none are none.
  char buffer[32];
  EXPECT_EQ(JS_FormatNumber(buffer, 1.0, -3, 9), nullptr);
  ASSERT_NE(JS_FormatNumber(buffer, 1.0, -3, 10), nullptr);
  EXPECT_STREQ(buffer, "1");
  // NaN and the infinities likewise, whatever the digits: ten bytes hold "-Infinity" and its NUL.
  EXPECT_EQ(JS_FormatNumber(buffer, -INFINITY, 0, 9), nullptr);
  ASSERT_NE(JS_FormatNumber(buffer, -INFINITY, 0, 10), nullptr);
  EXPECT_STREQ(buffer, "-Infinity");
}

std::vector<int> Bytes(const C_UTF16String& s, int start, int count) {
  TestValue out;
  s.ToUTF8Value(&out.v, start, count);
  std::vector<int> bytes;
  for (unsigned char c : out.Text()) bytes.push_back(c);
  return bytes;
}

// A string of the given units (the constructor reads UTF-8, so the units are set by hand).
struct Units {
  explicit Units(std::vector<uint16_t> u) : s("") {
    MemoryManager_Free(s.units);
    s.units = static_cast<uint16_t*>(MM_AllocClear(sizeof(uint16_t) * (u.size() + 1)));
    for (size_t i = 0; i < u.size(); ++i) s.units[i] = u[i];
    s.count = static_cast<int32_t>(u.size());
  }
  C_UTF16String s;
};

TEST(JsUtf16, UnitsToUtf8) {
  struct Case {
    std::vector<uint16_t> units;
    std::vector<int> bytes;
  } cases[] = {
      {{0x61, 0xD83D, 0xDE00, 0x62}, {0x61, 0xF0, 0x9F, 0x98, 0x80, 0x62}},
      {{0x7F}, {0x7F}},
      {{0x7FF}, {0xDF, 0xBF}},
      {{0xFFFF}, {0xEF, 0xBF, 0xBF}},
      {{0xE000}, {0xEE, 0x80, 0x80}},
      {{0xD83D}, {0xED, 0xA0, 0xBD}},              // a range ending on a high surrogate
      {{0xDE00, 0x61}, {0xED, 0xB8, 0x80, 0x61}},  // a lone low surrogate
      {{0xD83D, 0x61}, {0x61}},                    // a high one before another unit is dropped
  };
  for (const Case& c : cases) {
    Units u(c.units);
    EXPECT_EQ(c.bytes, Bytes(u.s, 0, u.s.count));
  }
  // The range cuts a pair: its high half stands alone.
  Units pair({0xD83D, 0xDE00});
  EXPECT_EQ((std::vector<int>{0xED, 0xA0, 0xBD}), Bytes(pair.s, 0, 1));
  EXPECT_EQ((std::vector<int>{}), Bytes(pair.s, 5, 3));  // past the end: nothing
}

TEST(JsUtf16, IndexOf) {
  C_UTF16String hay("abcabc"), bc("bc"), empty(""), three("abc"), none("x");
  EXPECT_EQ(1, hay.IndexOf(bc, 0));
  EXPECT_EQ(4, hay.IndexOf(bc, 2));
  EXPECT_EQ(-1, hay.IndexOf(bc, 5));
  EXPECT_EQ(-1, hay.IndexOf(none, 0));
  EXPECT_EQ(3, three.IndexOf(empty, 5));
  EXPECT_EQ(1, three.IndexOf(empty, 1));
  EXPECT_EQ(-1, three.IndexOf(bc, 3));
}

TEST(JsUtf8Reader, DecodesAndStopsAtTheEnd) {
  UTF8Reader r;
  r.Init("\xD0\xB0" "a\xF0\x9F\x98\x80");
  EXPECT_EQ(0x430u, r.Next());
  EXPECT_EQ(uint32_t('a'), r.Next());
  EXPECT_EQ(0x1F600u, r.Next());
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(0u, r.Next());
  // A sequence cut by the end of the text never reads past it.
  UTF8Reader cut;
  cut.Init("\xE2\x82");
  cut.Next();
  EXPECT_TRUE(cut.AtEnd());
  EXPECT_EQ(0u, cut.Next());
}

TEST(JsBuffers, ByteBufferGrowth) {
  JS_ByteBuffer b;
  ASSERT_NE(nullptr, b.Reserve(10));
  EXPECT_EQ(15, b.capacity);
  b.used = 10;
  ASSERT_NE(nullptr, b.Reserve(4));
  EXPECT_EQ(15, b.capacity);  // 15 - 10 - 1 = 4 fits
  ASSERT_NE(nullptr, b.Reserve(5));
  EXPECT_EQ(22, b.capacity);
  b.Free();
  EXPECT_EQ(nullptr, b.data);
  EXPECT_EQ(0, b.capacity);
  // One byte in an empty buffer still leaves room for the byte after it.
  ASSERT_NE(nullptr, b.Reserve(1));
  EXPECT_GE(b.capacity, 2);
  b.Free();
  // A size past 2 GB fails cleanly and leaves the buffer as it was.
  b.Reserve(8);
  int32_t before = b.capacity;
  b.used = 4;
  EXPECT_EQ(nullptr, b.Reserve(INT32_MAX - 2));
  EXPECT_EQ(before, b.capacity);
  b.Free();
}

TEST(JsBuffers, TextBufferStopsAtItsEndOnAWholeCharacter) {
  JS_TextBuffer t;
  t.Init();
  EXPECT_EQ(4, t.Append("abc"));
  EXPECT_EQ(2, t.AppendChar('d'));
  EXPECT_STREQ("abcd", t.text);
  std::string filler(JS_TextBuffer::kSize - 4 - 3, 'x');  // leaves room for 2 bytes and the NUL
  t.Append(filler.c_str());
  EXPECT_EQ(JS_TextBuffer::kSize - 3, static_cast<int>(std::strlen(t.text)));
  // A three-byte character does not fit in two: nothing of it is copied.
  EXPECT_EQ(0, t.Append("\xE2\x82\xAC"));
  EXPECT_EQ(3, t.Append("\xC3\xA9" "z"));  // the two-byte character fits, "z" does not
  EXPECT_EQ(JS_TextBuffer::kSize - 1, static_cast<int>(std::strlen(t.text)));
  EXPECT_EQ(0, t.AppendChar('q'));
  EXPECT_EQ(0, t.text[JS_TextBuffer::kSize - 1]);
  t.Free();
}

TEST(JsRadix, Digits) {
  char out[JS_RADIX_TEXT_AREA];
  ASSERT_TRUE(JS_IntegerDigits(out, sizeof out, 255, 16));
  EXPECT_STREQ("ff", out);
  ASSERT_TRUE(JS_IntegerDigits(out, sizeof out, 0, 10));
  EXPECT_STREQ("", out);
  ASSERT_TRUE(JS_IntegerDigits(out, sizeof out, 35, 36));
  EXPECT_STREQ("z", out);
  ASSERT_TRUE(JS_IntegerDigits(out, sizeof out, 1.7976931348623157e308, 2));
  EXPECT_EQ(1024u, std::strlen(out));
  EXPECT_FALSE(JS_IntegerDigits(out, 4, 255, 2));
  JS_FractionDigits(out, sizeof out, 0.5, 2);
  EXPECT_STREQ("1", out);
  JS_FractionDigits(out, sizeof out, 0.75, 4);
  EXPECT_STREQ("3", out);
  JS_FractionDigits(out, sizeof out, 0, 2);
  EXPECT_STREQ("", out);
  // The smallest double's fraction ends within the limit in radix 2.
  JS_FractionDigits(out, sizeof out, 5e-324, 2);
  EXPECT_EQ(1074u, std::strlen(out));
  // A fraction that never ends in radix 3 stops at the bound, inside the area.
  char area[JS_RADIX_TEXT_AREA + 8];
  std::memset(area, 0x7E, sizeof area);
  JS_FractionDigits(area, JS_RADIX_TEXT_AREA, 0.1, 3);
  EXPECT_LE(std::strlen(area), static_cast<size_t>(JS_FRACTION_DIGIT_LIMIT));
  EXPECT_EQ(0x7E, area[JS_RADIX_TEXT_AREA]);
  JS_FractionDigits(area, 10, 0.1, 3);
  EXPECT_EQ(9u, std::strlen(area));
}

// The first and last day of every month of a plain year, a leap year, a century that is not leap
// and one that is: the day number the calendar of the C++ library gives, and the month and date
// read back from that day's noon.
TEST(JsDate, EveryMonthsFirstAndLastDayRoundTrip) {
  using namespace std::chrono;
  for (const int y : {1900, 1999, 2000, 2023, 2024}) {
    for (unsigned m = 1; m <= 12; ++m) {
      const year_month_day_last last{year{y} / month{m} / std::chrono::last};
      const unsigned lastDay = static_cast<unsigned>(last.day());
      for (const unsigned day : {1u, lastDay}) {
        SCOPED_TRACE(std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(day));
        const double days = static_cast<double>(sys_days{year{y} / month{m} / std::chrono::day{day}}.time_since_epoch().count());
        EXPECT_EQ(days, JS_MakeDay(y, m - 1, day));
        const double noon = JS_MakeDate(days, 12 * 3600000.0);
        EXPECT_EQ(static_cast<int32_t>(m - 1), JS_MonthFromTime(noon));
        EXPECT_EQ(static_cast<int32_t>(day), JS_DateFromTime(noon));
        EXPECT_EQ(y, JS_YearFromTime(noon));
      }
    }
  }
}

TEST(JsDate, Arithmetic) {
  EXPECT_EQ(365, JS_DaysInYear(1900));
  EXPECT_EQ(366, JS_DaysInYear(2000));
  EXPECT_EQ(366, JS_DaysInYear(2024));
  EXPECT_EQ(0, JS_DayFromYear(1970));
  EXPECT_EQ(365, JS_DayFromYear(1971));
  EXPECT_EQ(-31536000000.0, JS_TimeFromYear(1969));
  EXPECT_EQ(1970, JS_YearFromTime(0));
  EXPECT_EQ(1969, JS_YearFromTime(-1));
  EXPECT_EQ(2000, JS_YearFromTime(951868800000.0));
  const double leapDay = 951782400000.0;  // 2000-02-29
  EXPECT_EQ(1, JS_MonthFromTime(leapDay));
  EXPECT_EQ(29, JS_DateFromTime(leapDay));
  EXPECT_EQ(2, JS_MonthFromTime(951868800000.0));
  EXPECT_EQ(1, JS_DateFromTime(951868800000.0));
  EXPECT_EQ(11017, JS_MakeDay(2000, 2, 1));
  EXPECT_EQ(JS_MakeDay(2000, 11, 1), JS_MakeDay(2001, -1, 1));
  EXPECT_EQ(5400000, JS_MakeTime(1, 30, 0, 0));
  EXPECT_TRUE(std::isnan(JS_MakeTime(std::nan(""), 0, 0, 0)));
  EXPECT_TRUE(std::isnan(JS_MakeDate(1, INFINITY)));
  EXPECT_EQ(-2.0, JS_TimeClip(-1.5));
  EXPECT_TRUE(std::isnan(JS_TimeClip(8.64e15 + 1)));
  EXPECT_TRUE(std::isnan(JS_YearFromTime(std::nan(""))));
  EXPECT_TRUE(std::isfinite(JS_YearFromTime(1e300)));  // huge times end
}

TEST(JsValueTests, DigitsWhiteSpaceAndCategories) {
  EXPECT_EQ(15, JS_DigitValue('F', 16));
  EXPECT_EQ(-1, JS_DigitValue('g', 16));
  EXPECT_EQ(35, JS_DigitValue('z', 36));
  EXPECT_EQ(-1, JS_DigitValue('9', 8));
  EXPECT_TRUE(JS_IsDigit('7', 8));
  struct Case {
    uint32_t c;
    bool space;
  } cases[] = {{9, true},      {32, true},      {160, true},    {8232, true}, {8233, true},  {65279, true},
               {0x1680, true}, {0x0903, true},  {0xE000, true}, {'a', false}, {133, false},  {0x4E00, false}};
  for (const Case& c : cases) EXPECT_EQ(c.space, JS_IsWhiteSpace(c.c)) << c.c;
  EXPECT_EQ(25, Unicode_GetCategory(8233));  // Zp
  EXPECT_EQ(27, Unicode_GetCategory(65279));  // Cf
  EXPECT_EQ(Unicode_GetProperty(0), Unicode_GetProperty(0x110000));
}

}  // namespace

namespace month_of_huge_times {

// A finite time so far out that the year cannot be told to the day gives no month (-1), as a
// time before the year's start does, never another figure; times of the usual range give 0 to 11.
TEST(JsDates, AMonthIsMinusOneOrATrueMonth) {
  int none = 0;
  for (double t = 1e16; t < 1e300; t *= 3.7) {
    const int32_t m = JS_MonthFromTime(t), n = JS_MonthFromTime(-t);
    EXPECT_TRUE(m == -1 || (m >= 0 && m <= 11)) << t << " gave " << m;
    EXPECT_TRUE(n == -1 || (n >= 0 && n <= 11)) << -t << " gave " << n;
    none += (m == -1) + (n == -1);
  }
  EXPECT_GT(none, 0);
  EXPECT_EQ(0, JS_MonthFromTime(0));
  EXPECT_EQ(11, JS_MonthFromTime(-1));
}

}  // namespace month_of_huge_times
