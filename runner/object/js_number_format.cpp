// The digits come from the C++ library's correctly rounded conversion (shortest round-trip
// digits, or a fixed precision), which gives what a correctly rounded binary-to-decimal
// conversion gives; the layout is the runtime's own.
#include "object/js_number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Prints |value| in scientific form, then strips it: 123.45 gives "1.2345e+02", hence digits
// "12345" and k = 2 + 1 = 3. The sign is dropped, so the caller must carry it separately.
char* DoubleToDigits(double value, int mode, int ndigits, char* digits, int* k) {
  char sci[64];
  double magnitude = std::fabs(value);
  std::to_chars_result r;
  if (mode == 0) {
    // to_chars writes no terminator; the byte held back from the size leaves room for the one
    // added below.
    r = std::to_chars(sci, sci + sizeof sci - 1, magnitude, std::chars_format::scientific);
  } else {
    // Precision counts digits after the point, hence one less than the significant digits;
    // requests above 30 are cut to 30 digits.
    int precision = ndigits < 1 ? 0 : ndigits > 30 ? 29 : ndigits - 1;  // the digit area holds 40
    r = std::to_chars(sci, sci + sizeof sci - 1, magnitude, std::chars_format::scientific, precision);
  }
  *r.ptr = 0;
  char* out = digits;
  const char* p = sci;
  // Stops at the exponent, which is read afterwards. Dropping trailing zeros keeps at least one
  // digit: 100 at 5 digits is "1.0000e+02", leaving "1" with k = 3.
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') *out++ = *p;
  while (out > digits + 1 && out[-1] == '0') --out;  // trailing zeros are not digits
  *out = 0;
  *k = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
  return out;
}

char* DigitsToText(char* buffer, const char* digits, const char* end, int k, bool negative, int size) {
  const int n = static_cast<int>(end - digits);
  // Leaves room for sign, digits and point, so the unchecked puts below cannot fail; exponents and
  // padding zeros can still run out and are checked.
  if (size < n + 6) return nullptr;
  char* p = buffer;
  char* last = buffer + size - 1;  // the place of the NUL
  auto put = [&](char c) {
    if (p >= last) return false;
    *p++ = c;
    return true;
  };
  if (negative) put('-');
  // With the single digit 1, k = 21 is still written out in full while k = 22 gives "1e+21"; at
  // the small end k = -5 gives "0.000001" and k = -6 gives "1e-7".
  if (k <= -6 || k > n + 20) {
    put(digits[0]);
    if (n > 1) {
      put('.');
      for (int i = 1; i < n; ++i) put(digits[i]);
    }
    int e = k - 1;
    char exponent[16];
    char* x = exponent;
    *x++ = 'e';
    *x++ = e < 0 ? '-' : '+';
    auto [ep, ec] = std::to_chars(x, exponent + sizeof exponent, e < 0 ? -e : e);
    (void)ec;
    for (char* c = exponent; c < ep; ++c)
      if (!put(*c)) return nullptr;
  } else if (k <= 0) {
    if (!put('0') || !put('.')) return nullptr;
    // Digits "5" with k = -1 need one zero after the point: "0.05".
    for (int i = 0; i < -k; ++i)
      if (!put('0')) return nullptr;
    for (int i = 0; i < n; ++i)
      if (!put(digits[i])) return nullptr;
  } else {
    for (int i = 0; i < n; ++i) {
      // The point goes in before digit k, so "12345" with k = 3 becomes "123.45"; when k >= n it
      // is never written.
      if (i == k && !put('.')) return nullptr;
      if (!put(digits[i])) return nullptr;
    }
    // Fills the integer part up to k places: "12" with k = 4 becomes "1200".
    for (int i = n; i < k; ++i)
      if (!put('0')) return nullptr;
  }
  *p = 0;
  return p;
}

char* JS_FormatNumber(char* buffer, double value, int digits, int size) {
  if (digits < 0) digits = 0;
  if (size < digits + 10) return nullptr;
  if (std::isnan(value) || std::isinf(value)) {
    if (size <= 9) return nullptr;
    const char* text = std::isnan(value) ? "NaN" : value < 0 ? "-Infinity" : "Infinity";
    std::strcpy(buffer, text);
    return buffer + std::strlen(text);
  }
  // Zero has no leading significant digit to lay out, so it is answered here; -0.0 also compares
  // equal to 0.0, and only the sign bit tells them apart.
  if (value == 0.0) {
    std::strcpy(buffer, std::signbit(value) ? "-0" : "0");
    return buffer + std::strlen(buffer);
  }
  char d[40];
  int k = 0;
  // For example, 1234.5 at 3 digits yields "123" with k = 4, laid out as "1230".
  char* end = DoubleToDigits(value, digits == 0 ? 0 : 2, digits, d, &k);
  return DigitsToText(buffer, d, end, k, value < 0, size);
}
