/*
 * Writes numbers as digits of a radix and converts between millisecond times and calendar fields.
 * One group of functions splits a time into year, zero-based month and one-based date; the other
 * joins fields into a day number and then a time. Both rest on the same formula for a year's first
 * day, so they agree on leap years. The text parser only collects fields and passes them to the
 * joining functions.
 */
#include "object/js_radix_date.h"

#include <cmath>
#include <limits>

namespace {

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
const double kNaN = std::numeric_limits<double>::quiet_NaN();

bool Finite(double d) { return std::isfinite(d); }

double Leap(double y) { return JS_DaysInYear(y) == 366 ? 1 : 0; }

// Gives the zero-based day within the year, also before 1970: t = -1 lies in day -1, 1969 starts
// at day -365, so the result is 364.
double DayWithinYear(double t, double* year) {
  *year = JS_YearFromTime(t);
  return std::floor(t / kMsPerDay) - JS_DayFromYear(*year);
}

}  // namespace

bool JS_IntegerDigits(char* out, int32_t size, double x, int32_t radix) {
  if (size <= 0) return false;
  int32_t n = 0;
  // Digits come out lowest first and are reversed below: 10 in radix 2 is stored as 0101 and
  // becomes 1010.
  while (x > 0) {
    if (n >= size - 1) {
      out[0] = 0;
      return false;
    }
    out[n++] = kDigits[static_cast<int>(std::fmod(x, radix))];
    x = std::floor(x / radix);
  }
  for (int32_t i = 0; i < n / 2; ++i) {
    char c = out[i];
    out[i] = out[n - 1 - i];
    out[n - 1 - i] = c;
  }
  out[n] = 0;
  return true;
}

void JS_FractionDigits(char* out, int32_t size, double f, int32_t radix) {
  if (size <= 0) return;
  int32_t limit = size - 1 < JS_FRACTION_DIGIT_LIMIT ? size - 1 : JS_FRACTION_DIGIT_LIMIT;
  int32_t n = 0;
  // Each pass moves one digit in front of the point: 0.625 in radix 2 gives 1, 0, 1 and leaves 0.
  // Digits past the limit are cut off, not rounded.
  while (f > 0 && n < limit) {
    f *= radix;
    double whole = std::floor(f);
    out[n++] = kDigits[static_cast<int>(whole)];
    f -= whole;
  }
  out[n] = 0;
}

double JS_DaysInYear(double y) {
  if (std::fmod(y, 4) != 0) return 365;
  if (std::fmod(y, 100) == 0 && std::fmod(y, 400) != 0) return 365;
  return 366;
}

double JS_DayFromYear(double y) {
  // The three floors count the leap days between 1970 and the start of y: 1973 gives 1095 + 1 - 0
  // + 0 = 1096.
  return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}

double JS_TimeFromYear(double y) { return kMsPerDay * JS_DayFromYear(std::floor(y)); }

double JS_YearFromTime(double t) {
  if (!Finite(t)) return kNaN;
  double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
  // The estimate is within a year or two; the bound keeps huge times (where a year step is
  // below the precision) from looping.
  for (int i = 0; i < 8 && JS_TimeFromYear(y) > t; ++i) --y;
  // Corrects an estimate that is too low: at exactly 365 days it says 1970, but 1971 starts there,
  // so y becomes 1971.
  for (int i = 0; i < 8 && JS_TimeFromYear(y + 1) <= t; ++i) ++y;
  return y;
}

int32_t JS_MonthFromTime(double t) {
  if (!Finite(t)) return -1;
  double year;
  double d = DayWithinYear(t, &year);
  double L = Leap(year);
  // These are exclusive end days. Day 59 is below 59 + L only in a leap year, so it is 29 February
  // there and 1 March otherwise.
  const double ends[12] = {31, 59 + L, 90 + L, 120 + L, 151 + L, 181 + L, 212 + L, 243 + L, 273 + L, 304 + L, 334 + L, 365 + L};
  if (d < 0) return -1;
  for (int32_t m = 0; m < 12; ++m)
    if (d < ends[m]) return m;
  return -1;
}

int32_t JS_DateFromTime(double t) {
  if (!Finite(t)) return 0;
  double year;
  double d = DayWithinYear(t, &year);
  double L = Leap(year);
  switch (JS_MonthFromTime(t)) {
    case 0: return static_cast<int32_t>(d + 1);
    case 1: return static_cast<int32_t>(d - 30);
    // From March on the leap day is taken off too: day 60 of a leap year gives 60 - 58 - 1 = 1.
    case 2: return static_cast<int32_t>(d - 58 - L);
    case 3: return static_cast<int32_t>(d - 89 - L);
    case 4: return static_cast<int32_t>(d - 119 - L);
    case 5: return static_cast<int32_t>(d - 150 - L);
    case 6: return static_cast<int32_t>(d - 180 - L);
    case 7: return static_cast<int32_t>(d - 211 - L);
    case 8: return static_cast<int32_t>(d - 242 - L);
    case 9: return static_cast<int32_t>(d - 272 - L);
    case 10: return static_cast<int32_t>(d - 303 - L);
    default: return static_cast<int32_t>(d - 333 - L);
  }
}

double JS_MakeTime(double h, double m, double s, double ms) {
  if (!Finite(h) || !Finite(m) || !Finite(s) || !Finite(ms)) return kNaN;
  return std::floor(h) * 3600000.0 + std::floor(m) * 60000.0 + std::floor(s) * 1000.0 + std::floor(ms);
}

double JS_MakeDay(double year, double month, double date) {
  if (!Finite(year) || !Finite(month) || !Finite(date)) return kNaN;
  double m = std::floor(month);
  // Months outside 0 to 11 carry into the year: month -1 of 2024 becomes month 11 of 2023.
  double ym = std::floor(year) + std::floor(m / 12);
  double mn = std::fmod(m, 12);
  // fmod keeps the sign of m, so a negative remainder must be lifted before it indexes the table.
  if (mn < 0) mn += 12;
  static const double kFirstDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  double first = kFirstDays[static_cast<int>(mn)] + (mn >= 2 ? Leap(ym) : 0);
  return std::floor((JS_TimeFromYear(ym) + kMsPerDay * first) / kMsPerDay) + std::floor(date) - 1;
}

double JS_MakeDate(double day, double time) {
  if (!Finite(day) || !Finite(time)) return kNaN;
  return day * kMsPerDay + time;
}

double JS_TimeClip(double time) {
  if (!Finite(time) || std::fabs(time) > 8.64e15) return kNaN;
  return std::floor(time);
}

namespace {

// Reads exactly `count` decimal digits at *p; false (nothing consumed) otherwise.
bool ReadDigits(const char** p, int count, double* out) {
  double value = 0;
  for (int i = 0; i < count; ++i) {
    char c = (*p)[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *p += count;
  *out = value;
  return true;
}

bool ReadField(const char** p, char separator, int count, double* out) {
  if (**p != separator) return false;
  // Works on a copy, so a separator without its digits leaves *p where it was.
  const char* q = *p + 1;
  if (!ReadDigits(&q, count, out)) return false;
  *p = q;
  return true;
}

}  // namespace

double JS_ParseDateText(const char* text) {
  double year = 1970, month = 1, day = 1, hours = 0, minutes = 0, seconds = 0, ms = 0;
  double offsetHours = 0, offsetMinutes = 0;
  char sign = 0;
  const char* p = text ? text : "";
  if (ReadDigits(&p, 4, &year) && ReadField(&p, '-', 2, &month) && ReadField(&p, '-', 2, &day) &&
      ReadField(&p, 'T', 2, &hours) && ReadField(&p, ':', 2, &minutes) && ReadField(&p, ':', 2, &seconds) &&
      ReadField(&p, '.', 3, &ms) && (*p == '+' || *p == '-')) {
    sign = *p++;
    if (ReadDigits(&p, 2, &offsetHours)) ReadField(&p, ':', 2, &offsetMinutes);
  }
  double t = JS_MakeDate(JS_MakeDay(year, month - 1, day), JS_MakeTime(hours, minutes, seconds, ms));
  double offset = JS_MakeTime(offsetHours, offsetMinutes, 0, 0);
  // A positive offset means local time ahead of UTC: 12:00 with +02:00 is 10:00 UTC.
  if (sign == '+') t -= offset;
  if (sign == '-') t += offset;
  return t;
}
