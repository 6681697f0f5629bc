// Typed reading of builtin arguments.
#include "code/arg_getters.h"

#include <cmath>

#include "code/builtin_call.h"
#include "core/run_error.h"
#include "object/script_convert.h"
#include "value/value_convert.h"

namespace {

// NaN and the infinities: every bit of the 11-bit exponent set.
bool NotFinite(double d) { return !std::isfinite(d); }

// The builtin's name, the argument counted from 1 and the kind.
#define REPORT_KIND(text, i, v) RunError_Fatal(text, Builtin_CurrentName(), (i) + 1, static_cast<int>((v)->Kind()))

// A string or script object as a number through the object runtime's ToNumber; an
// object it cannot convert reads as 0.
double ToNumber(ScriptValue* v) {
  ScriptValue n;
  ScriptValue_InitReal(&n, 0.0);
  JS_ToNumber(&n, v);
  return n.Kind() == KIND_REAL ? n.real : 0.0;
}

// These kinds hold no number in their payload and need ToNumber first; the getters read the others
// straight from the record.
bool IsTextOrObject(uint32_t kind) { return kind == KIND_STRING || kind == KIND_OBJECT; }

}  // namespace

int32_t Arg_GetNumberOrPointer(ScriptValue* args, int i) {
  ScriptValue* v = &args[i];
  switch (v->Kind()) {
    case KIND_REAL:
      return Real_TruncInt32(v->real);
    case KIND_PTR:
    case KIND_INT32:
    case KIND_INT64:
      // An integer wider than 32 bits loses its upper half here: 4294967301 comes back as 5.
      return v->i32;
    default:
      REPORT_KIND("%s argument %d incorrect type (%d) expecting a Number or Pointer", i, v);
      return -1;
  }
}

// Exactly 0.5 is false, and so are negative numbers and NaN, since each test asks for a value
// above its threshold.
bool Arg_GetBool(ScriptValue* args, int i) {
  ScriptValue* v = &args[i];
  switch (v->Kind()) {
    case KIND_REAL:
      return v->real > 0.5;
    case KIND_INT32:
      return v->i32 > 0;
    case KIND_INT64:
      return v->i64 > 0;
    case KIND_BOOL:
      // A bool keeps its value in the real field and is tested against zero, not against the 0.5
      // used for reals.
      return v->real != 0.0;
    default:
      REPORT_KIND("%s argument %d incorrect type (%d) expecting a Number (LMGB)", i, v);
      return false;
  }
}

int32_t Arg_GetInt32(ScriptValue* args, int i) {
  ScriptValue* v = &args[i];
  uint32_t kind = v->Kind();
  if (kind == KIND_INT32 || kind == KIND_INT64) return v->i32;
  if (kind == KIND_REAL || kind == KIND_BOOL || IsTextOrObject(kind)) {
    double d = IsTextOrObject(kind) ? ToNumber(v) : v->real;
    // Finiteness is tested before truncation because NaN and the infinities have no integer value;
    // 12.9 gives 12.
    return NotFinite(d) ? 0 : Real_TruncInt32(d);
  }
  REPORT_KIND("%s argument %d incorrect type (%d) expecting a Number (LMGI32)", i, v);
  return 0;
}

uint32_t Arg_GetUInt32(ScriptValue* args, int i) {
  ScriptValue* v = &args[i];
  uint32_t kind = v->Kind();
  if (kind == KIND_INT32 || kind == KIND_INT64) return static_cast<uint32_t>(v->i32);
  if (kind == KIND_REAL || kind == KIND_BOOL || IsTextOrObject(kind)) {
    double d = IsTextOrObject(kind) ? ToNumber(v) : v->real;
    // Goes through 64 bits so that values above the signed 32-bit range survive: 3000000000.0
    // stays 3000000000, while 4294967298.0 wraps to 2.
    return NotFinite(d) ? 0u : static_cast<uint32_t>(static_cast<uint64_t>(Real_TruncInt64(d)));
  }
  REPORT_KIND("%s argument %d incorrect type (%d) expecting a Number (LMGU32)", i, v);
  return 0;
}

int64_t Arg_GetInt64(ScriptValue* args, int i) {
  ScriptValue* v = &args[i];
  uint32_t kind = v->Kind();
  if (kind == KIND_INT32) return v->i32;
  // Returned without passing through a double, which could not hold every value beyond 2^53:
  // 9007199254740993 would turn into 9007199254740992.
  if (kind == KIND_INT64) return v->i64;
  if (kind == KIND_REAL || kind == KIND_BOOL || IsTextOrObject(kind)) {
    double d = IsTextOrObject(kind) ? ToNumber(v) : v->real;
    return NotFinite(d) ? 0 : Real_TruncInt64(d);
  }
  // This message has no place for the kind, so it is raised directly instead of through
  // REPORT_KIND, which passes three values.
  RunError_Fatal("%s argument %d incorrect type expecting a Number", Builtin_CurrentName(), i + 1);
  return 0;
}

double Arg_GetReal(ScriptValue* args, int i) {
  ScriptValue* v = &args[i];
  switch (v->Kind()) {
    case KIND_REAL:
    case KIND_BOOL:
      // Unlike the integer and float getters, this one lets NaN and the infinities through, so a
      // builtin that cannot take them must test for them itself.
      return v->real;
    case KIND_INT32:
      return static_cast<double>(v->i32);
    case KIND_INT64:
      // Integers beyond 2^53 may be rounded to the nearest double.
      return static_cast<double>(v->i64);
    case KIND_STRING:
    case KIND_OBJECT:
      return ToNumber(v);
    default:
      REPORT_KIND("%s argument %d incorrect type (%d) expecting a Number (LMGR)", i, v);
      return 0.0;
  }
}

float Arg_GetFloat(ScriptValue* args, int i) {
  ScriptValue* v = &args[i];
  switch (v->Kind()) {
    case KIND_REAL:
    case KIND_BOOL:
      return NotFinite(v->real) ? 0.0f : Real_ToFloat(v->real);
    case KIND_INT32:
      return static_cast<float>(v->i32);
    case KIND_INT64:
      // A float has 24 significant bits, so larger integers may be rounded: 16777217 becomes
      // 16777216.
      return static_cast<float>(v->i64);
    // Strings and objects end here as errors, although Arg_GetReal converts them.
    default:
      REPORT_KIND("%s argument %d incorrect type (%d) expecting a Number (LMGF)", i, v);
      return 0.0f;
  }
}

const char* Arg_GetString(ScriptValue* args, int i) {
  ScriptValue* v = &args[i];
  switch (v->Kind()) {
    case KIND_STRING:
      return v->str != nullptr ? v->str->text : nullptr;
    case KIND_OBJECT:
      // An object gives null without raising an error, as does a string with no holder, so callers
      // must be ready for null even when no error was reported.
      return nullptr;
    default:
      REPORT_KIND("%s argument %d incorrect type (%d) expecting a String (LMGS)", i, v);
      return nullptr;
  }
}
