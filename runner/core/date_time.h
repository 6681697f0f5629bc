// Date values: 64-bit reals counting days since 30 December 1899, 00:00 (25569 is
// 1 January 1970 UTC). Calendar fields are read and made in local time or in UTC as the
// process-wide time-zone setting says.
#pragma once
#include <cstdint>
#include <string>

#include "platform/sys/sys.h"

constexpr double DATE_UNIX_EPOCH = 25569.0;

// Time-zone setting: false local time (the start), true UTC.
void Date_SetUtc(bool utc);
bool Date_IsUtc();

bool Date_IsLeapYear(int year);
// Days in month 1-12 of the year (0 for another month).
int Date_DaysInMonth(int month, int year);
// year ≥ 1970, 1 ≤ month ≤ 12 and 1 ≤ day ≤ the month's length.
bool Date_IsValid(int day, int month, int year);
// Seconds from the start of the year to the given moment (month 1-12); 0 for a negative year.
int64_t Date_SecondsIntoYear(int year, int month, int day, int hour, int minute, int second);

// (s + 0.5) / 86400 + 25569: the half second makes the way back land in the same second.
double Date_FromSeconds(int64_t seconds);
// (v − 25569) × 86400 truncated toward zero; false when the value has no 64-bit second count.
bool Date_ToSeconds(double date, int64_t* seconds);

// Takes seconds apart in UTC or local time; false before 1970 or when the library cannot.
bool Date_SplitSeconds(int64_t seconds, bool utc, SysCalendarTime* out);
// Takes a date value apart by the time-zone setting.
bool Date_Split(double date, SysCalendarTime* out);
// Seconds of calendar fields (out-of-range fields carry over; in local time the library
// decides daylight saving); false when the moment cannot be represented.
bool Date_JoinFields(const SysCalendarTime& fields, bool utc, int64_t* seconds);
// The current time taken apart by the time-zone setting.
SysCalendarTime Date_GetNowStruct();
// The current second as a date value.
double Date_Now();
// The date taken apart in UTC, one field increased by n, joined again in UTC; −1 on failure.
enum DateField { DATE_YEAR, DATE_MONTH, DATE_DAY, DATE_HOUR, DATE_MINUTE, DATE_SECOND };
double Date_Increase(double date, DateField field, int64_t n);
// The date printed with a time format ("%c", "%x", "%X") by fixed "C" rules; "invalid time"
// when it cannot be taken apart.
std::string Date_Format(double date, const char* format);
