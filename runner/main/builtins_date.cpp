// Date values made from the clock or calendar fields, checked, shifted, taken apart,
// measured, compared and printed.
#include <cmath>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "main/builtins_date.h"
#include "core/date_time.h"
#include "core/run_error.h"

namespace {

// Builds the record that Create joins into a date. It does not fill weekday or dayOfYear, so those
// two must not be read from a record made here; they are read from records that Date_Split or
// Date_GetNowStruct produced.
SysCalendarTime Fields(int year, int month, int day, int hour, int minute, int second) {
  SysCalendarTime f;
  f.year = year;
  f.month = month;
  f.day = day;
  f.hour = hour;
  f.minute = minute;
  f.second = second;
  // Neither 0 nor 1, because the script's arguments do not say whether daylight saving applies at
  // that moment.
  f.daylightSaving = -1;
  return f;
}

// Calendar fields to a date value by the time-zone setting; moments before 1970 are refused.
void Create(ScriptValue* result, const SysCalendarTime& fields) {
  // Starts at -1 so that a failed join and a moment before 1970 end up with the same value.
  int64_t seconds = -1;
  // The join has to come first: seconds holds a real result only once it has succeeded. Exactly 0,
  // the first second of 1970 in UTC, is accepted.
  if (!Date_JoinFields(fields, Date_IsUtc(), &seconds) || seconds < 0) {
    seconds = -1;
    RunError_Fatal("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
  }
  // Also reached after the error report if that returns, and then the script gets the date value
  // made from -1 seconds.
  ScriptValue_SetReal(result, Date_FromSeconds(seconds));
}

// Both ends of each range count as valid: 0:00:00 and 23:59:59 pass, while 24:00:00 and a leap
// second written as 60 are refused.
bool ValidTime(int hour, int minute, int second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// Shared body of the date_inc functions: argument 0 is the date and argument 1 the amount, counted
// in units of the given field.
void Increase(ScriptValue* result, ScriptValue* args, DateField field, int64_t unit) {
  double date = Arg_GetReal(args, 0);
  // Held in 64 bits so that n * unit cannot overflow: the largest 32-bit amount times 7, for
  // weeks, no longer fits in 32 bits.
  int64_t n = Arg_GetInt32(args, 1);
  ScriptValue_SetReal(result, Date_Increase(date, field, n * unit));
}

// The date's calendar record by the time-zone setting, or false.
bool Split(ScriptValue* args, SysCalendarTime* f) { return Date_Split(Arg_GetReal(args, 0), f); }

// Splits the date and hands one integer field back as a real. A date that cannot be split gives
// -1. The callers pass lambdas without captures, since only those convert to a plain function
// pointer.
void Part(ScriptValue* result, ScriptValue* args, int (*part)(const SysCalendarTime&)) {
  SysCalendarTime f;
  ScriptValue_SetReal(result, Split(args, &f) ? part(f) : -1.0);
}

// Works from the split fields and not from the date value, so the count follows the time-zone
// setting that Date_Split applied.
int64_t SecondsIntoYear(const SysCalendarTime& f) {
  return Date_SecondsIntoYear(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

// Like Part, but for positions counted from the start of the year, and with 0 as the answer to a
// failed split. For hours, minutes and seconds that 0 looks the same as the very start of the
// year; for the day of the year it stands apart, because real days start at 1.
void YearPosition(ScriptValue* result, ScriptValue* args, int64_t (*position)(int64_t)) {
  SysCalendarTime f;
  ScriptValue_SetReal(result, Split(args, &f) ? static_cast<double>(position(SecondsIntoYear(f))) : 0.0);
}

// Date values count days, so scale is the number of target units in one day. The difference is
// made absolute, which makes the argument order irrelevant, and its fraction is kept: 10.0 and
// 11.5 with scale 24 give 36 hours.
void Span(ScriptValue* result, ScriptValue* args, double scale) {
  double a = Arg_GetReal(args, 0);
  double b = Arg_GetReal(args, 1);
  ScriptValue_SetReal(result, std::fabs(a - b) * scale);
}

// Gives 1 when a is later, -1 when it is earlier and 0 when both are equal. The test for equality
// is exact, without a tolerance.
double Order(double a, double b) {
  if (a == b) return 0.0;
  return a > b ? 1.0 : -1.0;
}

double TimeOfDay(double date) { return date - std::trunc(date); }

// The formatted text is a temporary that lives until the end of this statement, so the pointer
// from c_str() stays valid for the whole call.
void Print(ScriptValue* result, ScriptValue* args, const char* format) {
  ScriptValue_SetString(result, Date_Format(Arg_GetReal(args, 0), format).c_str());
}

// Registered under three names, so date_current_date and date_current_time return the same full
// value as date_current_datetime. Scripts get the separate halves through date_date_of and
// date_time_of.
void F_DateCurrentDatetime(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Date_Now());
}

// The fields are not checked with ValidTime here; they go to Date_JoinFields as given, and Create
// reports what it refuses. A script that wants to test them first calls date_valid_datetime.
void F_DateCreateDatetime(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int year = Arg_GetInt32(args, 0);
  int month = Arg_GetInt32(args, 1);
  int day = Arg_GetInt32(args, 2);
  int hour = Arg_GetInt32(args, 3);
  int minute = Arg_GetInt32(args, 4);
  int second = Arg_GetInt32(args, 5);
  Create(result, Fields(year, month, day, hour, minute, second));
}

void F_DateCreateDate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int year = Arg_GetInt32(args, 0);
  int month = Arg_GetInt32(args, 1);
  int day = Arg_GetInt32(args, 2);
  // With all three time fields at 0, the date stands for midnight under the current time-zone
  // setting.
  Create(result, Fields(year, month, day, 0, 0, 0));
}

// Pure arithmetic: unlike the other two create functions it uses neither Create nor the time-zone
// setting, and it has no error case. 12:30:00 becomes 45000.5 / 86400, about 0.52084. The added
// half second places the value in the middle of its second, so a small rounding error does not
// push it into the one before.
void F_DateCreateTime(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // 64-bit, because hour * 3600 leaves the 32-bit range from about 600000 hours on.
  int64_t hour = Arg_GetInt32(args, 0);
  int64_t minute = Arg_GetInt32(args, 1);
  int64_t second = Arg_GetInt32(args, 2);
  // A time of day on day 0; fields beyond their ranges carry over.
  ScriptValue_SetReal(result, (static_cast<double>(hour * 3600 + minute * 60 + second) + 0.5) / 86400.0);
}

void F_DateValidDatetime(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int year = Arg_GetInt32(args, 0);
  int month = Arg_GetInt32(args, 1);
  int day = Arg_GetInt32(args, 2);
  int hour = Arg_GetInt32(args, 3);
  int minute = Arg_GetInt32(args, 4);
  int second = Arg_GetInt32(args, 5);
  // Date_IsValid takes day, month, year, the reverse of the script's order. All three are
  // integers, so a mix-up here would compile without complaint. The time is looked at only if the
  // day is valid.
  ScriptValue_SetBool(result, Date_IsValid(day, month, year) && ValidTime(hour, minute, second));
}

void F_DateValidDate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int year = Arg_GetInt32(args, 0);
  int month = Arg_GetInt32(args, 1);
  int day = Arg_GetInt32(args, 2);
  ScriptValue_SetBool(result, Date_IsValid(day, month, year));
}

// Applies the strict ranges that date_create_time does not: 25 hours is invalid here, yet there it
// simply becomes a value above 1.
void F_DateValidTime(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int hour = Arg_GetInt32(args, 0);
  int minute = Arg_GetInt32(args, 1);
  int second = Arg_GetInt32(args, 2);
  ScriptValue_SetBool(result, ValidTime(hour, minute, second));
}

// The year is passed on as a calendar field and not as a number of days, because years differ in
// length.
void F_DateIncYear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Increase(result, args, DATE_YEAR, 1);
}

// Passed on as a field for the same reason: a month has 28 to 31 days, so no fixed unit would fit.
void F_DateIncMonth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Increase(result, args, DATE_MONTH, 1);
}

// Weeks have a fixed length and need no field of their own: an amount of 2 goes on as 14 days.
void F_DateIncWeek(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Increase(result, args, DATE_DAY, 7);
}

void F_DateIncDay(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Increase(result, args, DATE_DAY, 1);
}

void F_DateIncHour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Increase(result, args, DATE_HOUR, 1);
}

void F_DateIncMinute(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Increase(result, args, DATE_MINUTE, 1);
}

void F_DateIncSecond(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Increase(result, args, DATE_SECOND, 1);
}

void F_DateGetYear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Part(result, args, [](const SysCalendarTime& f) { return f.year; });
}

void F_DateGetMonth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Part(result, args, [](const SysCalendarTime& f) { return f.month; });
}

// Integer division of the day of the year: 6 gives 0, 7 gives 1 and 364 gives 52. Weeks are
// therefore blocks of seven days from the start of the year, whatever weekday it began on.
void F_DateGetWeek(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Part(result, args, [](const SysCalendarTime& f) { return f.dayOfYear / 7; });
}

void F_DateGetDay(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Part(result, args, [](const SysCalendarTime& f) { return f.day; });
}

void F_DateGetHour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Part(result, args, [](const SysCalendarTime& f) { return f.hour; });
}

void F_DateGetMinute(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Part(result, args, [](const SysCalendarTime& f) { return f.minute; });
}

void F_DateGetSecond(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Part(result, args, [](const SysCalendarTime& f) { return f.second; });
}

// The weekday keeps the numbering that Date_Split put in the record; nothing is shifted here.
void F_DateGetWeekday(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Part(result, args, [](const SysCalendarTime& f) { return f.weekday; });
}

// Adding a full day before dividing makes the count start at 1: second 0 and second 86399 both
// give day 1, and second 86400 gives day 2.
void F_DateGetDayOfYear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  YearPosition(result, args, [](int64_t s) { return (s + 86400) / 86400; });
}

// Counts completed hours, so it starts at 0, unlike the day of the year: 3599 seconds give 0 and
// 3600 give 1.
void F_DateGetHourOfYear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  YearPosition(result, args, [](int64_t s) { return s / 3600; });
}

void F_DateGetMinuteOfYear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  YearPosition(result, args, [](int64_t s) { return s / 60; });
}

void F_DateGetSecondOfYear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  YearPosition(result, args, [](int64_t s) { return s; });
}

// The factor is 1 / 365.25, an average year, so whole calendar years do not come out as whole
// numbers: 365 days give about 0.9993 and 366 days about 1.0021.
void F_DateYearSpan(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Span(result, args, 0.0027378507871321013);
}

// Twelve times the year factor, so it measures average months: 30 days give about 0.986 and 31
// days about 1.018.
void F_DateMonthSpan(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Span(result, args, 0.03285420944558522);
}

void F_DateWeekSpan(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Span(result, args, 0.14285714285714285);
}

void F_DateDaySpan(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Span(result, args, 1.0);
}

void F_DateHourSpan(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Span(result, args, 24.0);
}

void F_DateMinuteSpan(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Span(result, args, 1440.0);
}

void F_DateSecondSpan(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Span(result, args, 86400.0);
}

// Compares the full values, so two moments that differ by a fraction of a second are not equal.
void F_DateCompareDatetime(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double a = Arg_GetReal(args, 0);
  double b = Arg_GetReal(args, 1);
  ScriptValue_SetReal(result, Order(a, b));
}

// Both dates pass through the same integer conversion as date_date_of, so they compare as equal
// exactly when that function gives the same day for both.
void F_DateCompareDate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t a = Arg_GetInt32(args, 0);
  int32_t b = Arg_GetInt32(args, 1);
  ScriptValue_SetReal(result, Order(a, b));
}

// The days drop out before the comparison: 10.25 against 3.75 compares 0.25 with 0.75 and gives
// -1, although the first date is later.
void F_DateCompareTime(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double a = TimeOfDay(Arg_GetReal(args, 0));
  double b = TimeOfDay(Arg_GetReal(args, 1));
  ScriptValue_SetReal(result, Order(a, b));
}

void F_DateDateOf(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Arg_GetInt32(args, 0));
}

void F_DateTimeOf(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, TimeOfDay(Arg_GetReal(args, 0)));
}

// In strftime notation %c is the locale's date and time together; the two functions below use %x
// for the date and %X for the time alone.
void F_DateDatetimeString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Print(result, args, "%c");
}

void F_DateDateString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Print(result, args, "%x");
}

void F_DateTimeString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Print(result, args, "%X");
}

// A date that cannot be split gives 0, which no real month has.
void F_DateDaysInMonth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SysCalendarTime f;
  ScriptValue_SetReal(result, Split(args, &f) ? Date_DaysInMonth(f.month, f.year) : 0.0);
}

void F_DateDaysInYear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SysCalendarTime f;
  // The && binds before the ?:, so a date that cannot be split counts as a common year and gives
  // 365.
  ScriptValue_SetReal(result, Split(args, &f) && Date_IsLeapYear(f.year) ? 366.0 : 365.0);
}

void F_DateLeapYear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SysCalendarTime f;
  ScriptValue_SetBool(result, Split(args, &f) && Date_IsLeapYear(f.year));
}

void F_DateIsToday(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SysCalendarTime f;
  if (!Split(args, &f)) {
    ScriptValue_SetReal(result, 0.0);
    return;
  }
  SysCalendarTime now = Date_GetNowStruct();
  // The time of day is left out on purpose of the comparison. Both records must follow the same
  // time-zone setting for the days to match up.
  bool today = f.year == now.year && f.month == now.month && f.dayOfYear == now.dayOfYear;
  ScriptValue_SetBool(result, today);
}

// Any value but 0 selects UTC. The setting is shared by the whole runner: it changes how later
// calls join and split dates, while date values a script already holds stay as they are.
void F_DateSetTimezone(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Date_SetUtc(Arg_GetInt32(args, 0) != 0);
  ScriptValue_SetReal(result, 0.0);
}

void F_DateGetTimezone(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Date_IsUtc());
}

}  // namespace

// The number after each function is its argument count and must cover the highest index that the
// body reads: F_DateCreateDatetime reads 0 to 5 and is entered with 6. Keep the order of the
// entries when changing the list.
void RegisterDateBuiltins() {
  BuiltinTable_Add("date_current_datetime", F_DateCurrentDatetime, 0, false);
  BuiltinTable_Add("date_current_date", F_DateCurrentDatetime, 0, false);
  BuiltinTable_Add("date_current_time", F_DateCurrentDatetime, 0, false);
  BuiltinTable_Add("date_create_datetime", F_DateCreateDatetime, 6, false);
  BuiltinTable_Add("date_create_date", F_DateCreateDate, 3, false);
  BuiltinTable_Add("date_create_time", F_DateCreateTime, 3, false);
  BuiltinTable_Add("date_valid_datetime", F_DateValidDatetime, 6, false);
  BuiltinTable_Add("date_valid_date", F_DateValidDate, 3, false);
  BuiltinTable_Add("date_valid_time", F_DateValidTime, 3, false);
  BuiltinTable_Add("date_inc_year", F_DateIncYear, 2, false);
  BuiltinTable_Add("date_inc_month", F_DateIncMonth, 2, false);
  BuiltinTable_Add("date_inc_week", F_DateIncWeek, 2, false);
  BuiltinTable_Add("date_inc_day", F_DateIncDay, 2, false);
  BuiltinTable_Add("date_inc_hour", F_DateIncHour, 2, false);
  BuiltinTable_Add("date_inc_minute", F_DateIncMinute, 2, false);
  BuiltinTable_Add("date_inc_second", F_DateIncSecond, 2, false);
  BuiltinTable_Add("date_get_year", F_DateGetYear, 1, false);
  BuiltinTable_Add("date_get_month", F_DateGetMonth, 1, false);
  BuiltinTable_Add("date_get_week", F_DateGetWeek, 1, false);
  BuiltinTable_Add("date_get_day", F_DateGetDay, 1, false);
  BuiltinTable_Add("date_get_hour", F_DateGetHour, 1, false);
  BuiltinTable_Add("date_get_minute", F_DateGetMinute, 1, false);
  BuiltinTable_Add("date_get_second", F_DateGetSecond, 1, false);
  BuiltinTable_Add("date_get_weekday", F_DateGetWeekday, 1, false);
  BuiltinTable_Add("date_get_day_of_year", F_DateGetDayOfYear, 1, false);
  BuiltinTable_Add("date_get_hour_of_year", F_DateGetHourOfYear, 1, false);
  BuiltinTable_Add("date_get_minute_of_year", F_DateGetMinuteOfYear, 1, false);
  BuiltinTable_Add("date_get_second_of_year", F_DateGetSecondOfYear, 1, false);
  BuiltinTable_Add("date_year_span", F_DateYearSpan, 2, false);
  BuiltinTable_Add("date_month_span", F_DateMonthSpan, 2, false);
  BuiltinTable_Add("date_week_span", F_DateWeekSpan, 2, false);
  BuiltinTable_Add("date_day_span", F_DateDaySpan, 2, false);
  BuiltinTable_Add("date_hour_span", F_DateHourSpan, 2, false);
  BuiltinTable_Add("date_minute_span", F_DateMinuteSpan, 2, false);
  BuiltinTable_Add("date_second_span", F_DateSecondSpan, 2, false);
  BuiltinTable_Add("date_compare_datetime", F_DateCompareDatetime, 2, false);
  BuiltinTable_Add("date_compare_date", F_DateCompareDate, 2, false);
  BuiltinTable_Add("date_compare_time", F_DateCompareTime, 2, false);
  BuiltinTable_Add("date_date_of", F_DateDateOf, 1, false);
  BuiltinTable_Add("date_time_of", F_DateTimeOf, 1, false);
  BuiltinTable_Add("date_datetime_string", F_DateDatetimeString, 1, false);
  BuiltinTable_Add("date_date_string", F_DateDateString, 1, false);
  BuiltinTable_Add("date_time_string", F_DateTimeString, 1, false);
  BuiltinTable_Add("date_days_in_month", F_DateDaysInMonth, 1, false);
  BuiltinTable_Add("date_days_in_year", F_DateDaysInYear, 1, false);
  BuiltinTable_Add("date_leap_year", F_DateLeapYear, 1, false);
  BuiltinTable_Add("date_is_today", F_DateIsToday, 1, false);
  BuiltinTable_Add("date_set_timezone", F_DateSetTimezone, 1, false);
  BuiltinTable_Add("date_get_timezone", F_DateGetTimezone, 0, false);
}
