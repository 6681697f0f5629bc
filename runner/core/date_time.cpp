#include "core/date_time.h"

#include <cerrno>
#include <cmath>
#include <locale.h>

#include "core/wall_clock.h"

namespace {

bool g_DateUtc = false;

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// 2^63 seconds as a real: values at or beyond it have no 64-bit count.
constexpr double kSecondsLimit = 9223372036854775808.0;

// A fixed "C" locale for time formatting, so that texts never follow the process locale.
locale_t FormatLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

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

int64_t Date_SecondsIntoYear(int year, int month, int day, int hour, int minute, int second) {
  if (year < 0) return 0;
  int64_t days = 0;
  for (int m = 1; m < month && m <= 12; ++m) days += Date_DaysInMonth(m, year);
  return second + 60 * (minute + 60 * (hour + 24 * (days + day - 1)));
}

double Date_FromSeconds(int64_t seconds) { return (static_cast<double>(seconds) + 0.5) / 86400.0 + DATE_UNIX_EPOCH; }

bool Date_ToSeconds(double date, int64_t* seconds) {
  double s = std::trunc((date - DATE_UNIX_EPOCH) * 86400.0);
  if (!(s > -kSecondsLimit && s < kSecondsLimit)) return false;
  *seconds = static_cast<int64_t>(s);
  return true;
}

bool Date_SplitSeconds(int64_t seconds, bool utc, struct tm* out) {
  // The calendar routines refuse moments before 1970, as the runner always has.
  if (seconds < 0) return false;
  time_t t = static_cast<time_t>(seconds);
  return (utc ? gmtime_r(&t, out) : localtime_r(&t, out)) != nullptr;
}

bool Date_Split(double date, struct tm* out) {
  int64_t seconds;
  return Date_ToSeconds(date, &seconds) && Date_SplitSeconds(seconds, g_DateUtc, out);
}

bool Date_JoinFields(const struct tm* fields, bool utc, int64_t* seconds) {
  struct tm copy = *fields;
  errno = 0;
  time_t t = utc ? timegm(&copy) : mktime(&copy);
  // −1 is also the last second of 1969; only the error number tells the two apart.
  if (t == static_cast<time_t>(-1) && errno != 0) return false;
  *seconds = static_cast<int64_t>(t);
  return true;
}

struct tm Date_GetNowStruct() {
  struct tm now{};
  Date_SplitSeconds(Timing_GetUnixSeconds(), g_DateUtc, &now);
  return now;
}

double Date_Now() { return Date_FromSeconds(Timing_GetUnixSeconds()); }

double Date_Increase(double date, DateField field, int64_t n) {
  int64_t seconds;
  struct tm fields;
  if (!Date_ToSeconds(date, &seconds) || !Date_SplitSeconds(seconds, true, &fields)) return -1.0;
  int* target = nullptr;
  switch (field) {
    case DATE_YEAR: target = &fields.tm_year; break;
    case DATE_MONTH: target = &fields.tm_mon; break;
    case DATE_DAY: target = &fields.tm_mday; break;
    case DATE_HOUR: target = &fields.tm_hour; break;
    case DATE_MINUTE: target = &fields.tm_min; break;
    case DATE_SECOND: target = &fields.tm_sec; break;
  }
  int64_t value = static_cast<int64_t>(*target) + n;
  if (value < INT32_MIN || value > INT32_MAX) return -1.0;
  *target = static_cast<int>(value);
  if (!Date_JoinFields(&fields, true, &seconds)) return -1.0;
  return Date_FromSeconds(seconds);
}

std::string Date_Format(double date, const char* format) {
  struct tm fields;
  if (!Date_Split(date, &fields)) return "invalid time";
  locale_t locale = FormatLocale();
  std::string text(1024, '\0');
  for (;;) {
    size_t n = locale ? strftime_l(text.data(), text.size(), format, &fields, locale)
                      : strftime(text.data(), text.size(), format, &fields);
    // 0 means the room was too small (the formats used never print an empty text).
    if (n > 0 || text.size() >= 65536) {
      text.resize(n);
      return text;
    }
    text.resize(text.size() * 2);
  }
}
