// ToNumber of the object runtime; the numeric argument getters of every builtin read
// string arguments through it.
#include "object/script_convert.h"

#include <utf8proc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "object/js_value_tests.h"

namespace {

// One character of the runner's UTF-8 (one to three bytes, 16-bit code points); a NUL
// continuation byte ends the text instead of being stepped over.
uint32_t DecodeChar(const unsigned char** cursor) {
  const unsigned char* p = *cursor;
  uint32_t b0 = p[0];
  if (b0 < 0x80) {
    *cursor = p + 1;
    return b0;
  }
  // Bit 5 clear marks a two-byte lead: C2 A0 gives (2 << 6) | 0x20 = 160, the no-break space.
  if ((b0 & 0x20) == 0) {
    if (p[1] == 0) {
      *cursor = p + 1;
      return 0;
    }
    *cursor = p + 2;
    return ((b0 & 0x1F) << 6) | (p[1] & 0x3F);
  }
  // The second byte is tested first, so the third is not read when the text ends before it.
  if (p[1] == 0 || p[2] == 0) {
    *cursor = p + 1;
    return 0;
  }
  *cursor = p + 3;
  return ((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
}

// Skips white space; returns the position of the first other character.
const unsigned char* SkipWhiteSpace(const unsigned char* p) {
  for (;;) {
    const unsigned char* next = p;
    uint32_t c = DecodeChar(&next);
    // A sequence cut short also decodes to 0, but p then stays on its lead byte, so callers
    // testing for NUL do not take the text as finished.
    if (c == 0 || !JS_IsWhiteSpace(c)) return p;
    p = next;
  }
}

bool OnlyWhiteSpaceFollows(const unsigned char* p) { return *SkipWhiteSpace(p) == 0; }

int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool StartsWith(const unsigned char* p, const char* word) {
  return strncmp(reinterpret_cast<const char*>(p), word, strlen(word)) == 0;
}

}  // namespace

bool JS_IsWhiteSpace(uint32_t c) {
  if (c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || c == 32 || c == 160 || c == 0x2028) return true;
  // Every white space character up to 160 is listed above, which spares ordinary text the category
  // lookup.
  if (c <= 160) return false;
  switch (Unicode_GetCategory(c)) {
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
      return true;
    default:
      return false;
  }
}

double JS_StringToNumber(const char* text) {
  const double nan = std::nan("");
  const unsigned char* p = SkipWhiteSpace(reinterpret_cast<const unsigned char*>(text));
  // Empty and all-blank texts count as zero, not NaN.
  if (*p == 0) return 0.0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
    // A bare "0x" is no number.
    if (HexDigit(*p) < 0) return nan;
    uint32_t n = 0;  // more than eight digits keep the low 32 bits
    for (; HexDigit(*p) >= 0; ++p) n = (n << 4) | static_cast<uint32_t>(HexDigit(*p));
    // The 32 bits are read as signed: "0xFFFFFFFF" gives -1, and "0x100000001" gives 1 because the
    // leading digit has been shifted out.
    return OnlyWhiteSpaceFollows(p) ? static_cast<double>(static_cast<int32_t>(n)) : nan;
  }
  if (*p == 'I') {
    if (!StartsWith(p, "Infinity")) return nan;
    return OnlyWhiteSpaceFollows(p + 8) ? INFINITY : nan;
  }
  // The 9 steps over the sign and the eight letters.
  if ((*p == '-' || *p == '+') && StartsWith(p + 1, "Infinity") && OnlyWhiteSpaceFollows(p + 9))
    return *p == '-' ? -INFINITY : INFINITY;
  // strtod also accepts words such as "nan", so a text opening with any other letter is turned
  // away before it gets there.
  if (!(*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9'))) return nan;
  char* end = nullptr;
  double d = strtod(reinterpret_cast<const char*>(p), &end);
  const unsigned char* rest = reinterpret_cast<const unsigned char*>(end);
  // Nothing was converted, as for a lone "+" or ".".
  if (rest == p) return nan;
  // Trailing text spoils the number: "12 " gives 12, "12px" gives NaN.
  return OnlyWhiteSpaceFollows(rest) ? d : nan;
}

int JS_ToNumber(ScriptValue* out, ScriptValue* value) {
  double d;
  switch (value->Kind()) {
    case KIND_REAL:
    case KIND_BOOL:
      // Booleans keep their value in the same field as reals.
      d = value->real;
      break;
    case KIND_INT32:
      d = static_cast<double>(value->i32);
      break;
    case KIND_INT64:
      d = static_cast<double>(value->i64);
      break;
    case KIND_UNDEFINED:
      d = std::nan("");
      break;
    case KIND_NULL:
      d = 0.0;
      break;
    case KIND_STRING: {
      const char* text = ScriptValue_GetText(value);
      // A string value without text converts like an empty one.
      d = text != nullptr ? JS_StringToNumber(text) : 0.0;
      break;
    }
    case KIND_OBJECT: {
      ScriptValue primitive;
      // Given a valid value up front because the release below runs whether or not the conversion
      // succeeds.
      ScriptValue_InitUndefined(&primitive);
      int r = F_JS_ToPrimitive(&primitive, value, KIND_REAL);
      // The primitive goes through this same function, which writes out; on failure out is left
      // alone and the code is passed up.
      if (r == JS_CONVERT_OK) r = JS_ToNumber(out, &primitive);
      ScriptValue_Release(&primitive);
      return r;
    }
    default:
      // Reports success without writing, so a caller must set out beforehand if it reads it for
      // such kinds.
      return JS_CONVERT_OK;
  }
  ScriptValue_SetReal(out, d);
  return JS_CONVERT_OK;
}
