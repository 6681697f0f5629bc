/*
 * Checks the conversions between calendar fields, whole seconds since 1970 and date values, which
 * count days with the time as a fraction. Results depend on three things shared by the process:
 * the TZ variable, the UTC setting and the clock function. The fixture therefore starts each test
 * in a zone equal to UTC and restores them afterwards. Make builds the input values from fields,
 * and the tests split, increase or format them.
 */
#include "core/date_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <cstdint>

#include "core/wall_clock.h"

namespace {

// Sets TZ for the test and restores it afterwards, with the UTC setting cleared.
class DateTimeTest : public ::testing::Test {
 protected:
  void UseZone(const char* tz) {
    setenv("TZ", tz, 1);
    // The C library takes over a changed TZ for certain only after this call.
    tzset();
  }
  void SetUp() override {
    const char* tz = getenv("TZ");
    // Kept apart from the saved text, because an unset TZ and an empty one are different things to
    // restore.
    hadTz_ = tz != nullptr;
    // Copied, since setenv may invalidate the pointer that getenv returned.
    if (tz) savedTz_ = tz;
    UseZone("UTC0");
    Date_SetUtc(false);
  }
  void TearDown() override {
    if (hadTz_) setenv("TZ", savedTz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    Date_SetUtc(false);
    Timing_SetWallClock(nullptr);
  }

  // The last argument says whether the fields are read as UTC or as local time. A failed join is
  // reported, but the helper carries on with 0 seconds.
  static double Make(int y, int mo, int d, int h, int mi, int s, bool utc) {
    SysCalendarTime f;
    f.year = y;
    f.month = mo;
    f.day = d;
    f.hour = h;
    f.minute = mi;
    f.second = s;
    int64_t seconds = 0;
    EXPECT_TRUE(Date_JoinFields(f, utc, &seconds));
    return Date_FromSeconds(seconds);
  }

 private:
  bool hadTz_ = false;
  std::string savedTz_;
};

// 2000 is a leap year as a multiple of 400, while 1900 and 2100 are not. The last day of 1969 is
// refused although the calendar has it, because dates begin with 1970.
TEST_F(DateTimeTest, CalendarRules) {
  struct Case {
    int day, month, year;
    bool valid;
  } cases[] = {{29, 2, 2016, true}, {29, 2, 2015, false}, {31, 12, 1969, false}, {1, 13, 2016, false},
               {0, 1, 2016, false}, {31, 4, 2016, false}, {29, 2, 2000, true},   {29, 2, 1900, false}};
  for (const Case& c : cases)
    EXPECT_EQ(c.valid, Date_IsValid(c.day, c.month, c.year)) << c.day << "/" << c.month << "/" << c.year;
  EXPECT_TRUE(Date_IsLeapYear(2000));
  EXPECT_FALSE(Date_IsLeapYear(2100));
  // A negative year gives 0 seconds instead of an error.
  EXPECT_EQ(0, Date_SecondsIntoYear(-1, 5, 5, 5, 5, 5));
  EXPECT_EQ(31 * 86400, Date_SecondsIntoYear(2021, 2, 1, 0, 0, 0));
  // January and the leap February come before March 1, and 01:01:01 adds 3661 seconds.
  EXPECT_EQ((31 + 29) * 86400 + 3661, Date_SecondsIntoYear(2020, 3, 1, 1, 1, 1));
}

// Every month's length in plain, leap and century years, against the C++ library's calendar; the
// month's last day is a valid date and the day after it is not.
TEST_F(DateTimeTest, EveryMonthHasTheCalendarsLength) {
  using namespace std::chrono;
  for (const int y : {1999, 2000, 2023, 2024, 2100}) {
    for (unsigned m = 1; m <= 12; ++m) {
      const int days = static_cast<int>(static_cast<unsigned>(year_month_day_last{year{y} / month{m} / last}.day()));
      const int month = static_cast<int>(m);
      EXPECT_EQ(days, Date_DaysInMonth(month, y)) << m << "/" << y;
      EXPECT_TRUE(Date_IsValid(days, month, y)) << m << "/" << y;
      EXPECT_FALSE(Date_IsValid(days + 1, month, y)) << m << "/" << y;
    }
  }
}

TEST_F(DateTimeTest, SecondsAndDateValues) {
  // A date value points at the middle of its second, so a tiny rounding error in the double does
  // not move it into the second before.
  EXPECT_DOUBLE_EQ(25569.0 + 0.5 / 86400.0, Date_FromSeconds(0));
  EXPECT_DOUBLE_EQ((86400 + 0.5) / 86400 + 25569, Make(1970, 1, 2, 0, 0, 0, true));
  int64_t s = 0;
  ASSERT_TRUE(Date_ToSeconds(Date_FromSeconds(1234567890), &s));
  EXPECT_EQ(1234567890, s);
  // The first seconds after 1970 begin convert like every other value.
  ASSERT_TRUE(Date_ToSeconds(Date_FromSeconds(5), &s));
  EXPECT_EQ(5, s);
  EXPECT_FALSE(Date_ToSeconds(1e300, &s));
}

TEST_F(DateTimeTest, SplitRefusesMomentsBefore1970) {
  SysCalendarTime f;
  EXPECT_FALSE(Date_SplitSeconds(-1, true, &f));
  // 20000 days lie below 25569, the day on which 1970 begins.
  EXPECT_FALSE(Date_Split(20000.0, &f));
  ASSERT_TRUE(Date_Split(Make(1970, 1, 2, 0, 0, 0, true), &f));
  EXPECT_EQ(2, f.day);
  EXPECT_EQ(5, f.weekday);  // a Friday
}

TEST_F(DateTimeTest, LocalAndUtcFieldsDifferByTheZone) {
  UseZone("EST5");  // five hours behind UTC, no daylight saving
  double local = Make(2020, 6, 1, 12, 0, 0, false);
  double utc = Make(2020, 6, 1, 12, 0, 0, true);
  // Noon in this zone is 17:00 UTC, so the local value is five hours larger; the other way round,
  // noon UTC splits into 7 o'clock.
  EXPECT_NEAR(5.0 / 24.0, local - utc, 1e-9);
  SysCalendarTime f;
  Date_SetUtc(false);
  ASSERT_TRUE(Date_Split(utc, &f));
  EXPECT_EQ(7, f.hour);
  Date_SetUtc(true);
  ASSERT_TRUE(Date_Split(utc, &f));
  EXPECT_EQ(12, f.hour);
}

// A month is added to the month field and a day that does not exist runs on: January 31 becomes
// February 31, which is March 3 in 2015 and March 2 in 2016.
TEST_F(DateTimeTest, IncreaseCarriesOver) {
  double jan31 = Make(2015, 1, 31, 10, 0, 0, true);
  double leapJan31 = Make(2016, 1, 31, 10, 0, 0, true);
  SysCalendarTime f;
  Date_SetUtc(true);
  ASSERT_TRUE(Date_Split(Date_Increase(jan31, DATE_MONTH, 1), &f));
  EXPECT_EQ(3, f.day);
  EXPECT_EQ(3, f.month);
  ASSERT_TRUE(Date_Split(Date_Increase(leapJan31, DATE_MONTH, 1), &f));
  EXPECT_EQ(2, f.day);
  ASSERT_TRUE(Date_Split(Date_Increase(jan31, DATE_SECOND, 3600 * 24), &f));
  EXPECT_EQ(1, f.day);
  EXPECT_EQ(2, f.month);
  // -1 is the answer for a start before 1970 and, below, for a result too far away to represent.
  EXPECT_EQ(-1.0, Date_Increase(100.0, DATE_DAY, 1));
  EXPECT_EQ(-1.0, Date_Increase(jan31, DATE_YEAR, INT64_C(1) << 40));
}

TEST_F(DateTimeTest, IncreaseWorksInUtcWhateverTheSetting) {
  UseZone("EST5");
  Date_SetUtc(false);
  double d = Make(2020, 3, 1, 2, 0, 0, true);
  EXPECT_DOUBLE_EQ(Make(2020, 3, 2, 2, 0, 0, true), Date_Increase(d, DATE_DAY, 1));
}

int64_t FixedNow() { return 1600000000; }  // 2020-09-13 12:26:40 UTC

TEST_F(DateTimeTest, NowComesFromTheCalendarClock) {
  Timing_SetWallClock(FixedNow);
  EXPECT_EQ(Date_FromSeconds(1600000000), Date_Now());
  Date_SetUtc(true);
  SysCalendarTime now = Date_GetNowStruct();
  EXPECT_EQ(2020, now.year);
  EXPECT_EQ(9, now.month);
  EXPECT_EQ(13, now.day);
  EXPECT_EQ(12, now.hour);
}

int64_t NowBefore1970() { return -5; }

// A moment that cannot be split gives the values of an all-zero C calendar record, whose year
// counts from 1900 and month from 0. Day 0 is no real date, so it marks the record as empty.
TEST_F(DateTimeTest, AClockBefore1970ReadsAsTheEmptyRecord) {
  Timing_SetWallClock(NowBefore1970);
  const SysCalendarTime now = Date_GetNowStruct();
  EXPECT_EQ(1900, now.year);
  EXPECT_EQ(1, now.month);
  EXPECT_EQ(0, now.day);
  EXPECT_EQ(0, now.hour);
  EXPECT_EQ(0, now.weekday);
}

TEST_F(DateTimeTest, FormatIsFixedAndSafe) {
  double d = Make(2020, 9, 13, 12, 26, 40, true);
  Date_SetUtc(true);
  EXPECT_EQ("Sun Sep 13 12:26:40 2020", Date_Format(d, "%c"));
  EXPECT_EQ("09/13/20", Date_Format(d, "%x"));
  EXPECT_EQ("12:26:40", Date_Format(d, "%X"));
  EXPECT_EQ("invalid time", Date_Format(-5.0, "%c"));
  std::string many;
  for (int i = 0; i < 200; ++i) many += "%c ";
  // Each "%c " becomes 24 characters and a space, so 5000 characters must come back without being
  // cut.
  EXPECT_EQ(200u * 25u, Date_Format(d, many.c_str()).size());
}

}  // namespace
