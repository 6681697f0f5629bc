/*
 * Answers small questions about script values, doubles and characters. The value tests look at the
 * kind tag and touch the payload only once the kind says what it is. Conversion and callability
 * treat a kind they do not list as a fatal error, while the primitive test simply says no. The
 * character tests build on a utf8proc lookup and on a search through a digit table.
 */
#include "object/js_value_tests.h"

#include <utf8proc.h>

#include <cstring>

#include "core/console.h"
#include "core/run_error.h"
#include "object/js_function.h"
#include "object/script_convert.h"

int JS_ToObjectNoWrap(ScriptValue* out, ScriptValue* value) {
  switch (value->Kind()) {
    case KIND_OBJECT:
      // The caller may convert a value in place, and then there is nothing to copy. Only this case
      // writes to out.
      if (out != value) ScriptValue_Assign(out, value);
      return 0;
    case KIND_REAL:
    case KIND_INT32:
    case KIND_INT64:
      ScriptLog("should be converting this to a Boolean or Number but they don't exist yet\n");
      return 1;
    case KIND_STRING:
      ScriptLog("should be converting this to a String but they don't exist yet\n");
      return 1;
    case KIND_UNDEFINED:
    case KIND_NULL:
      return 1;
    default:
      RunError_Fatal("unhandled type for F_JS_ToObject");
      return 1;
  }
}

bool JS_IsCallable(ScriptValue* value) {
  switch (value->Kind()) {
    case KIND_REAL:
    case KIND_STRING:
    case KIND_UNDEFINED:
    case KIND_UNSET:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_NULL:
    case KIND_BOOL:
      return false;
    case KIND_OBJECT:
      return JS_ObjectIsCallable(value->obj);
    default:
      RunError_Fatal("unhandled type for JS_IsCallable");
      return false;
  }
}

bool JS_IsPrimitive(const ScriptValue* value) {
  switch (value->Kind()) {
    case KIND_REAL:
    case KIND_STRING:
    case KIND_UNDEFINED:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_NULL:
    case KIND_BOOL:
      return true;
    // Objects and unset values end up here along with unknown kinds.
    default:
      return false;
  }
}

bool JS_HasPlainValue(const ScriptValue* value) {
  uint32_t kind = value->Kind();
  // Null counts as a plain value here; only undefined, unset and accessor pairs do not.
  return kind != KIND_UNDEFINED && kind != KIND_UNSET && !JS_IsAccessorPair(value);
}

bool JS_IsUnsetValue(const ScriptValue* value) { return value->Kind() == KIND_UNSET; }

bool JS_IsNonFinite(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  // All eleven exponent bits are set just for infinities and NaNs, whatever the sign and mantissa.
  return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

bool JS_IsNotNegative(int32_t n) { return n >= 0; }

int32_t JS_SortAbortCode(int32_t code) { return code == 1 ? -5 : code == 2 ? -4 : 0; }

const utf8proc_property_struct* Unicode_GetProperty(uint32_t codePoint) {
  // The range check comes before the cast, so a large unsigned value cannot turn negative.
  return utf8proc_get_property(codePoint > 0x10FFFF ? 0 : static_cast<utf8proc_int32_t>(codePoint));
}

int32_t Unicode_GetCategory(uint32_t codePoint) { return Unicode_GetProperty(codePoint)->category; }

int32_t JS_DigitValue(uint32_t character, int32_t radix) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int32_t i = 0; i < radix && i < 36; ++i) {
    uint32_t lower = static_cast<unsigned char>(kDigits[i]);
    // Letters match in both cases: 'F' is 70 = 102 - 32 and gives 15 in radix 16, but -1 in radix
    // 10.
    uint32_t upper = lower >= 'a' ? lower - 32 : lower;
    if (character == lower || character == upper) return i;
  }
  return -1;
}

bool JS_IsDigit(uint32_t character, int32_t radix) { return JS_DigitValue(character, radix) >= 0; }
