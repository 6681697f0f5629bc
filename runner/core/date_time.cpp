/*
 * Moves a moment between three forms: a real day count, whole seconds since 1970 and calendar
 * fields. Seconds are the middle form, so a date value passes through Date_ToSeconds before
 * Date_SplitSeconds takes it apart. The zone flag steers Date_GetNowStruct and Date_Split, and
 * through the latter Date_Format; functions with a utc argument go by that argument instead.
 */
#include "core/date_time.h"

#include <cmath>

#include "core/wall_clock.h"

namespace {

bool g_DateUtc = false;

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// 2^63 seconds as a real: values at or beyond it have no 64-bit count.
constexpr double kSecondsLimit = 9223372036854775808.0;

}  // namespace

void Date_SetUtc(bool utc) { g_DateUtc = utc; }
bool Date_IsUtc() { return g_DateUtc; }

bool Date_IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int Date_DaysInMonth(int month, int year) {
  if (month < 1 || month > 12) return 0;
  return month == 2 && Date_IsLeapYear(year) ? 29 : kMonthDays[month - 1];
}

bool Date_IsValid(int day, int month, int year) {
  if (year < 1970 || month < 1 || month > 12) return false;
  return day >= 1 && day <= Date_DaysInMonth(month, year);
}

// Days count from 1, hence the day - 1: 1 March 2024 at 00:00:00 gives 31 + 29 + 1 - 1 = 60 days,
// or 5,184,000 seconds. Day and time fields are not range-checked, they just add up.
int64_t Date_SecondsIntoYear(int year, int month, int day, int hour, int minute, int second) {
  if (year < 0) return 0;
  int64_t days = 0;
  for (int m = 1; m < month && m <= 12; ++m) days += Date_DaysInMonth(m, year);
  return second + 60 * (minute + 60 * (hour + 24 * (days + day - 1)));
}

double Date_FromSeconds(int64_t seconds) { return (static_cast<double>(seconds) + 0.5) / 86400.0 + DATE_UNIX_EPOCH; }

bool Date_ToSeconds(double date, int64_t* seconds) {
  double s = std::trunc((date - DATE_UNIX_EPOCH) * 86400.0);
  // A negated test, so that NaN, which fails both comparisons, is refused before the cast.
  if (!(s > -kSecondsLimit && s < kSecondsLimit)) return false;
  *seconds = static_cast<int64_t>(s);
  return true;
}

bool Date_SplitSeconds(int64_t seconds, bool utc, SysCalendarTime* out) {
  // The calendar routines refuse moments before 1970, as the runner always has.
  if (seconds < 0) return false;
  return Sys_SplitTime(seconds, utc, out);
}

bool Date_Split(double date, SysCalendarTime* out) {
  int64_t seconds;
  return Date_ToSeconds(date, &seconds) && Date_SplitSeconds(seconds, g_DateUtc, out);
}

bool Date_JoinFields(const SysCalendarTime& fields, bool utc, int64_t* seconds) {
  return Sys_JoinTime(fields, utc, seconds);
}

SysCalendarTime Date_GetNowStruct() {
  SysCalendarTime now;
  // A clock before 1970 reads as the all-zero record of the calendar library, as it always has.
  if (!Date_SplitSeconds(Timing_GetUnixSeconds(), g_DateUtc, &now)) {
    now = SysCalendarTime{1900, 1, 0, 0, 0, 0, 0, 0, 0};
  }
  return now;
}

double Date_Now() { return Date_FromSeconds(Timing_GetUnixSeconds()); }

// UTC is used both ways so that no daylight-saving change shifts the hour. One month after 31
// January 2023 makes the fields 31 February, which carry over to 3 March. A fraction of a second
// in the date is dropped on the way.
double Date_Increase(double date, DateField field, int64_t n) {
  int64_t seconds;
  SysCalendarTime fields;
  if (!Date_ToSeconds(date, &seconds) || !Date_SplitSeconds(seconds, true, &fields)) return -1.0;
  int* target = nullptr;
  switch (field) {
    case DATE_YEAR: target = &fields.year; break;
    case DATE_MONTH: target = &fields.month; break;
    case DATE_DAY: target = &fields.day; break;
    case DATE_HOUR: target = &fields.hour; break;
    case DATE_MINUTE: target = &fields.minute; break;
    case DATE_SECOND: target = &fields.second; break;
  }
  int64_t value = static_cast<int64_t>(*target) + n;
  if (value < INT32_MIN || value > INT32_MAX) return -1.0;
  *target = static_cast<int>(value);
  if (!Date_JoinFields(fields, true, &seconds)) return -1.0;
  return Date_FromSeconds(seconds);
}

std::string Date_Format(double date, const char* format) {
  SysCalendarTime fields;
  if (!Date_Split(date, &fields)) return "invalid time";
  return Sys_FormatTime(fields, format);
}
