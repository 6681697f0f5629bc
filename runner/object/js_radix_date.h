// Radix digits of numbers and the date arithmetic of the object runtime (milliseconds since
// 1970-01-01 00:00:00 UTC; no time zones).
// Also Date.parse's reading of a text.
#pragma once
#include <cstdint>

// The text area a number's radix form is written into, and the most fraction digits produced:
// a fraction that never ends in the radix (odd radices) stops there.
constexpr int32_t JS_RADIX_TEXT_AREA = 1280;
constexpr int32_t JS_FRACTION_DIGIT_LIMIT = 1100;

// Digits of a non-negative integral x in the radix (2 to 36), most significant first, into out
// of `size` bytes; 0 gives the empty text. False when they do not fit (out then empty).
bool JS_IntegerDigits(char* out, int32_t size, double x, int32_t radix);
// Digits of a fraction 0 < f < 1 until it becomes exactly 0, at most JS_FRACTION_DIGIT_LIMIT and
// at most size - 1 of them; f <= 0 gives the empty text.
void JS_FractionDigits(char* out, int32_t size, double f, int32_t radix);

constexpr double kMsPerDay = 86400000.0;

double JS_DaysInYear(double y);
double JS_DayFromYear(double y);
double JS_TimeFromYear(double y);
double JS_YearFromTime(double t);
int32_t JS_MonthFromTime(double t);
int32_t JS_DateFromTime(double t);
double JS_MakeTime(double hour, double minute, double second, double millisecond);
double JS_MakeDay(double year, double month, double date);
double JS_MakeDate(double day, double time);
// NaN for NaN, infinities and magnitudes above 8.64e15; else floor(time).
double JS_TimeClip(double time);

// Date.parse's reading of a text in the fixed pattern YYYY-MM-DDTHH:MM:SS.mmm followed by an
// optional +HH:MM or -HH:MM offset: the fields read until the first one that does not fit keep
// their values, the rest their defaults (1970-01-01T00:00:00.000, UTC). Never NaN for text.
double JS_ParseDateText(const char* text);
