/*
 * Calls the date builtins by name and checks their results on dates held as day counts, where
 * 25569 is 1 January 1970 and the fraction is the time of day. The zone, the wall clock and the
 * UTC flag are shared by the whole process, so the fixture sets all three before a test and resets
 * them after it. Tests start in UTC mode with a fixed clock; those about local time switch over
 * through date_set_timezone, and from then on dates are both created and read in the zone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <cstdint>
#include <initializer_list>

#include "main/builtins_date.h"
#include "core/date_time.h"
#include "core/wall_clock.h"
#include "support/run_error_capture.h"
#include "support/builtin_harness.h"

namespace {

int64_t g_DateNow = 1600000000;  // 2020-09-13 12:26:40 UTC, a Sunday
int64_t TestNow() { return g_DateNow; }

class DateBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureRegistered("date_current_datetime", RegisterDateBuiltins);
    const char* tz = getenv("TZ");
    hadTz_ = tz != nullptr;
    // Copied at once, because the setenv below may invalidate the pointer getenv returned.
    if (tz) savedTz_ = tz;
    // The zone names no daylight saving time, so the five hours hold for the June dates too.
    setenv("TZ", "EST5", 1);  // local time is five hours behind UTC
    // Makes the C library read TZ again; the same is needed after the restore in TearDown.
    tzset();
    Timing_SetWallClock(TestNow);
    Date_SetUtc(true);
  }
  void TearDown() override {
    // A variable that was not set is removed again, which is not the same as leaving it empty.
    if (hadTz_) setenv("TZ", savedTz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    Timing_SetWallClock(nullptr);
    Date_SetUtc(false);
  }
  static double N(const char* name, std::initializer_list<TestValue> args) { return CallBuiltin(name, args).Real(); }
  static std::string S(const char* name, std::initializer_list<TestValue> args) {
    return CallBuiltin(name, args).Text();
  }
  // Builds a date through the builtin itself, so its result depends on the mode in force at the
  // call.
  static double Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return N("date_create_datetime", {y, mo, d, h, mi, s});
  }

  RunErrorCapture errors_;

 private:
  bool hadTz_ = false;
  std::string savedTz_;
};

TEST_F(DateBuiltins, Validation) {
  struct Case {
    const char* name;
    std::initializer_list<TestValue> args;
    double expected;
  } cases[] = {{"date_valid_date", {2016, 2, 29}, 1},           {"date_valid_date", {2015, 2, 29}, 0},
               {"date_valid_date", {1969, 12, 31}, 0},          {"date_valid_date", {2016, 13, 1}, 0},
               {"date_valid_time", {24, 0, 0}, 0},              {"date_valid_time", {-1, 0, 0}, 0},
               {"date_valid_time", {23, 59, 59}, 1},            {"date_valid_datetime", {2016, 2, 29, 23, 0, 0}, 1},
               {"date_valid_datetime", {2016, 2, 29, 23, 60, 0}, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, N(c.name, c.args)) << c.name;
  EXPECT_TRUE(errors_.Empty());
}

TEST_F(DateBuiltins, CreateAndTakeApartInUtc) {
  double d = Date(1970, 1, 2);
  // 2 January is 86400 seconds after the start of 1970. The extra half second puts the value in
  // the middle of its second, where a small rounding error cannot reach the neighbouring one.
  EXPECT_DOUBLE_EQ((86400 + 0.5) / 86400 + 25569, d);
  EXPECT_EQ(2.0, N("date_get_day", {d}));
  // Weekdays count from Sunday as 0, and this day was a Friday.
  EXPECT_EQ(5.0, N("date_get_weekday", {d}));
  EXPECT_EQ(d, N("date_create_date", {1970, 1, 2}));
  double m = Date(2019, 13, 1);  // month 13 carries into January of the next year
  EXPECT_EQ(2020.0, N("date_get_year", {m}));
  EXPECT_EQ(1.0, N("date_get_month", {m}));
}

TEST_F(DateBuiltins, LocalModeUsesTheZone) {
  double utcNoon = Date(2020, 6, 1, 12);
  // Zero selects local time. The number made for noon UTC is unchanged but now reads as 7 o'clock.
  N("date_set_timezone", {0});
  EXPECT_EQ(0.0, N("date_get_timezone", {}));
  EXPECT_EQ(7.0, N("date_get_hour", {utcNoon}));
  double localNoon = Date(2020, 6, 1, 12);
  // Noon in the zone is 17:00 UTC, so the new number is 5/24 of a day larger.
  EXPECT_NEAR(5.0 / 24.0, localNoon - utcNoon, 1e-9);
  // The setting is a switch and not an offset: 5 reads back as 1.
  N("date_set_timezone", {5});
  EXPECT_EQ(1.0, N("date_get_timezone", {}));
}

TEST_F(DateBuiltins, CreationBefore1970IsFatal) {
  N("date_create_date", {1960, 1, 1});
  ASSERT_EQ(1u, errors_.Messages().size());
  EXPECT_EQ("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect", errors_.Last());
  EXPECT_TRUE(errors_.Fatal()[0]);
}

TEST_F(DateBuiltins, CreateTimeGivesATimeOfDay) {
  double t = N("date_create_time", {6, 30, 0});
  // 6:30 is 23400 seconds, with the same half second added. The result is below 1, far under day
  // 25569, yet raises no error about early dates.
  EXPECT_DOUBLE_EQ((6 * 3600 + 30 * 60 + 0.5) / 86400.0, t);
  EXPECT_TRUE(errors_.Empty());
  EXPECT_EQ(1.0, N("date_compare_time", {t, N("date_create_time", {6, 29, 59})}));
}

TEST_F(DateBuiltins, Arithmetic) {
  struct Case {
    const char* name;
    double n;
    int year, month, day, hour;
  } cases[] = {{"date_inc_month", 1, 2015, 3, 3, 10}, {"date_inc_year", 1, 2016, 1, 31, 10},
               {"date_inc_week", 2, 2015, 2, 14, 10}, {"date_inc_day", -31, 2014, 12, 31, 10},
               {"date_inc_hour", 14, 2015, 2, 1, 0},  {"date_inc_minute", 60, 2015, 1, 31, 11},
               {"date_inc_second", 3600, 2015, 1, 31, 11}};
  // The 31st at 10:00 makes the carries visible: one month on is 31 February, which in 2015 runs
  // over to 3 March, and 14 hours on is midnight of 1 February.
  double jan31 = Date(2015, 1, 31, 10);
  for (const Case& c : cases) {
    double d = N(c.name, {jan31, c.n});
    EXPECT_EQ(c.year, N("date_get_year", {d})) << c.name;
    EXPECT_EQ(c.month, N("date_get_month", {d})) << c.name;
    EXPECT_EQ(c.day, N("date_get_day", {d})) << c.name;
    EXPECT_EQ(c.hour, N("date_get_hour", {d})) << c.name;
  }
  // In a leap year 31 February is only two days past the end of the month, hence 2 March.
  EXPECT_EQ(2.0, N("date_get_day", {N("date_inc_month", {Date(2016, 1, 31), 1})}));
  // Day 100 lies long before 1970, and the result is -1 instead of a date.
  EXPECT_EQ(-1.0, N("date_inc_day", {100.0, 1}));
}

// Each part of one date and time, read back.
TEST_F(DateBuiltins, EachPartOfADateIsReadBack) {
  const double d = Date(2021, 3, 14, 15, 9, 26);  // a Sunday
  const struct {
    const char* name;
    double part;
  } rows[] = {{"date_get_year", 2021},  {"date_get_month", 3},   {"date_get_day", 14},    {"date_get_hour", 15},
              {"date_get_minute", 9},   {"date_get_second", 26}, {"date_get_weekday", 0}};
  for (const auto& row : rows) EXPECT_EQ(row.part, N(row.name, {d})) << row.name;
}

TEST_F(DateBuiltins, PartsAndYearPositions) {
  // Weeks are counted from 0 in blocks of seven days from 1 January, whatever its weekday, so the
  // 8th opens week 1. The day of the year counts from 1.
  EXPECT_EQ(0.0, N("date_get_week", {Date(2021, 1, 7)}));
  EXPECT_EQ(1.0, N("date_get_week", {Date(2021, 1, 8)}));
  EXPECT_EQ(32.0, N("date_get_day_of_year", {Date(2021, 2, 1)}));
  EXPECT_EQ(1.0, N("date_get_day_of_year", {Date(2021, 1, 1)}));
  EXPECT_EQ(5.0, N("date_get_hour_of_year", {Date(2021, 1, 1, 5, 30)}));
  EXPECT_EQ(330.0, N("date_get_minute_of_year", {Date(2021, 1, 1, 5, 30)}));
  // 5 * 3600 + 30 * 60 + 3 = 19803.
  EXPECT_EQ(19803.0, N("date_get_second_of_year", {Date(2021, 1, 1, 5, 30, 3)}));
  // For a number before 1970 the answer differs by builtin: -1 for the minute, 0 for the day of
  // the year and the days in the month, 365 for the days in the year.
  EXPECT_EQ(-1.0, N("date_get_minute", {-3.0}));
  EXPECT_EQ(0.0, N("date_get_day_of_year", {-3.0}));
  EXPECT_EQ(29.0, N("date_days_in_month", {Date(2016, 2, 3)}));
  EXPECT_EQ(0.0, N("date_days_in_month", {-3.0}));
  EXPECT_EQ(366.0, N("date_days_in_year", {Date(2016, 2, 3)}));
  EXPECT_EQ(365.0, N("date_days_in_year", {-3.0}));
  EXPECT_EQ(1.0, N("date_leap_year", {Date(2000, 5, 5)}));
  // A century is a leap year only when 400 divides it, which holds for 2000 and not for 2100.
  EXPECT_EQ(0.0, N("date_leap_year", {Date(2100, 5, 5)}));
}

TEST_F(DateBuiltins, SpansAndComparisons) {
  // The two are 365.25 days apart, the mean year the year span divides by; a month is a twelfth of
  // it. Spans have no sign, so the order of the arguments does not matter.
  double a = 40000.25, b = 40365.5;
  EXPECT_EQ(N("date_day_span", {a, b}), N("date_day_span", {b, a}));
  EXPECT_DOUBLE_EQ(1.0, N("date_year_span", {a, b}));
  EXPECT_DOUBLE_EQ(365.25 * 24, N("date_hour_span", {a, b}));
  EXPECT_DOUBLE_EQ(365.25 * 1440, N("date_minute_span", {b, a}));
  EXPECT_DOUBLE_EQ(365.25 * 86400, N("date_second_span", {a, b}));
  EXPECT_DOUBLE_EQ(365.25 / 7, N("date_week_span", {a, b}));
  EXPECT_DOUBLE_EQ(12.0, N("date_month_span", {a, b}));
  // The date comparison drops the fraction and the time comparison keeps nothing else, so the same
  // pair is equal in one and greater in the other.
  EXPECT_EQ(0.0, N("date_compare_date", {40000.9, 40000.1}));
  EXPECT_EQ(1.0, N("date_compare_time", {40000.9, 40000.1}));
  EXPECT_EQ(-1.0, N("date_compare_datetime", {40000.1, 40000.9}));
  // NaN is neither equal to nor greater than a number, and the result is -1.
  EXPECT_EQ(-1.0, N("date_compare_datetime", {std::nan(""), 1.0}));
  EXPECT_EQ(0.0, N("date_compare_datetime", {3.0, 3.0}));
  EXPECT_EQ(40000.0, N("date_date_of", {40000.9}));
  EXPECT_NEAR(0.9, N("date_time_of", {40000.9}), 1e-9);
}

TEST_F(DateBuiltins, CurrentTimeAndToday) {
  double now = N("date_current_datetime", {});
  EXPECT_EQ(Date_FromSeconds(g_DateNow), now);
  // The current date and the current time are not cut down: both return the full date and time.
  EXPECT_EQ(now, N("date_current_date", {}));
  EXPECT_EQ(now, N("date_current_time", {}));
  EXPECT_EQ(1.0, N("date_is_today", {Date(2020, 9, 13, 1)}));
  EXPECT_EQ(0.0, N("date_is_today", {Date(2020, 9, 14, 1)}));
  // The same day and month in another year is not today.
  EXPECT_EQ(0.0, N("date_is_today", {Date(2019, 9, 13, 1)}));
  EXPECT_EQ(0.0, N("date_is_today", {-3.0}));
  // In local time (five hours behind) the current day is still 13 September at 7 o'clock.
  N("date_set_timezone", {0});
  // Created after the switch, so the 8 is a local hour and stands for 13:00 UTC.
  EXPECT_EQ(1.0, N("date_is_today", {Date(2020, 9, 13, 8)}));
}

TEST_F(DateBuiltins, Texts) {
  double d = Date(2020, 9, 13, 12, 26, 40);
  EXPECT_EQ("Sun Sep 13 12:26:40 2020", S("date_datetime_string", {d}));
  EXPECT_EQ("09/13/20", S("date_date_string", {d}));
  EXPECT_EQ("12:26:40", S("date_time_string", {d}));
  EXPECT_EQ("invalid time", S("date_time_string", {-1.0}));
}

TEST_F(DateBuiltins, RegistersFortyNineBuiltinsInOrder) {
  // Registering again appends a second block even when the names are already present, so offsets
  // are taken from the count before the call.
  int first = BuiltinTable_Count();
  RegisterDateBuiltins();
  ASSERT_EQ(first + 49, BuiltinTable_Count());
  const char* names[] = {"date_current_datetime", "date_create_time", "date_inc_year", "date_get_weekday",
                         "date_second_span", "date_compare_time", "date_get_timezone"};
  // Samples of the order, with 48 as the last entry. A builtin added in the middle shifts the
  // offsets after it.
  const int offsets[] = {0, 5, 9, 23, 34, 37, 48};
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(names[i], BuiltinTable_Entry(first + offsets[i])->name);
}

}  // namespace
