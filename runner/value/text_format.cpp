/*
 * Turns numbers and values into text: Format_FixedPoint pads a fixed-point number into a
 * std::string, while ScriptValue_ToNewCString prints into a temporary buffer and copies the result
 * to a block of its own.
 */
#include "value/text_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/memory_manager.h"
#include "value/value_convert.h"

namespace {

constexpr int kFormatLimit = 1024;

}  // namespace

std::string Format_FixedPoint(double x, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kFormatLimit) decimals = kFormatLimit;
  // The side is noted before the width loses its sign below. 3.14159 with width -6 and 2 decimals
  // gives "3.14" and two spaces.
  bool padRight = width < 0;
  // Negating INT_MIN is undefined; the limit applies first.
  if (width < -kFormatLimit) width = -kFormatLimit;
  if (width > kFormatLimit) width = kFormatLimit;
  if (padRight) width = -width;

  std::string digits;
  if (std::isnan(x)) {
    digits = std::signbit(x) ? "-nan" : "nan";
  } else if (std::isinf(x)) {
    digits = x < 0 ? "-inf" : "inf";
  } else {
    // The largest double has 309 whole digits; sign, point and decimals come on top.
    digits.resize(static_cast<size_t>(320 + decimals));
    auto done = std::to_chars(digits.data(), digits.data() + digits.size(), x, std::chars_format::fixed, decimals);
    // to_chars writes no NUL; done.ptr marks where the text ends.
    digits.resize(static_cast<size_t>(done.ptr - digits.data()));
  }
  // Text longer than the width is returned whole, never cut.
  if (static_cast<int>(digits.size()) >= width) return digits;
  std::string padding(static_cast<size_t>(width) - digits.size(), ' ');
  return padRight ? digits + padding : padding + digits;
}

char* ScriptValue_ToNewCString(ScriptValue* v) {
  PrintBuffer buffer;
  PrintBuffer_Init(&buffer, kShortPrintCapacity);
  ScriptValue_ToText(&buffer, v);
  size_t length = static_cast<size_t>(buffer.pos - buffer.start);
  char* text = static_cast<char*>(MM_Alloc(length + 1));
  // The copy has to come before PrintBuffer_FreeBlock gives up the printed text.
  std::memcpy(text, buffer.start, length);
  text[length] = '\0';
  PrintBuffer_FreeBlock(&buffer);
  return text;
}
