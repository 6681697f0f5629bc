// The object runtime's number-to-text layout: correctly rounded digits (shortest round-trip, or
// a given count of significant digits) placed with a decimal point or an exponent.
#pragma once
#include <cstdint>

// Formats a number into `buffer` of `size` bytes: the shortest digits when `digits` is 0, else
// that many significant digits. Returns the terminating NUL, or null when the buffer is too small.
char* JS_FormatNumber(char* buffer, double value, int digits, int size);
// The digits of a finite non-zero |value| (mode 0 shortest, mode 2 `ndigits` significant,
// trailing zeros dropped) into `digits` (at least 32 bytes); value = 0.d1d2... × 10^k.
// Returns the end of the digits.
char* DoubleToDigits(double value, int mode, int ndigits, char* digits, int* k);
// Lays out digits d1...dn with decimal exponent k: exponent form when k <= -6 or k > n + 20.
// Returns the terminating NUL, or null when the text does not fit in `size` bytes.
char* DigitsToText(char* buffer, const char* digits, const char* end, int k, bool negative, int size);
