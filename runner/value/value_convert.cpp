// Numeric conversions of values.
#include "value/value_convert.h"

#include <cstdlib>

#include "core/run_error.h"
#include "value/ref_array.h"
#include "value/text_value.h"

namespace {

// An array whose element [0,0] holds the array again would convert forever.
constexpr int kMaxArrayNesting = 64;

// The values index kTargetName, so both lists must keep the same order.
enum class Target { Real, Int32, Int64, Pointer };
const char* const kTargetName[] = {"REAL", "I32", "I64", "PTR"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The range from tab to carriage return covers codes 9 to 13, the same blanks strtod skips in the
// "C" locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The leading decimal number of a text (0 when there is none); hexadecimal, "inf" and
// "nan" forms are not decimal and read as their leading digits only.
double ParseDecimalReal(const char* text) {
  // p only checks the form; strtod starts again from text and does its own skipping.
  const char* p = text;
  while (IsSpace(*p)) ++p;
  const char* sign = p;
  if (*p == '+' || *p == '-') ++p;
  // strtod would read "0x10" as 16; here it gives 0, and "-0x10" gives negative zero.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return *sign == '-' ? -0.0 : 0.0;
  // This keeps "inf" and "nan" away from strtod, while ".5" and "-.5" pass and a lone "." gives 0.
  if (!IsDigit(*p) && !(*p == '.' && IsDigit(p[1]))) return 0.0;
  return strtod(text, nullptr);
}

int64_t ParseInt64(const char* text, int base) {
  long long n = strtoll(text, nullptr, base);
  return static_cast<int64_t>(n);  // saturated by strtoll on overflow
}

// The value's element [0,0] for conversion; the array gains it when missing.
ScriptValue* FirstElement(ScriptValue* v) { return ScriptValue_ElementForWrite(v, 0); }

bool ReportKind(Target target, ScriptValue* v) {
  if (v->Kind() == KIND_UNSET)
    RunError_Fatal("%s argument is unset", kTargetName[static_cast<int>(target)]);
  else
    RunError_Fatal("%s argument incorrect type %d", kTargetName[static_cast<int>(target)], v->Kind());
  return false;
}

// Follows [0,0] through nested arrays; null (after an error) when they nest too deeply.
ScriptValue* Unnest(ScriptValue* v, Target target) {
  // Arrays at depths 0 to 63 are opened and one more is refused. A null element ends the loop too,
  // so callers must test the result before reading its kind.
  for (int depth = 0; v != nullptr && v->Kind() == KIND_ARRAY; ++depth) {
    if (depth == kMaxArrayNesting) {
      RunError_Fatal("%s argument nests arrays too deeply", kTargetName[static_cast<int>(target)]);
      return nullptr;
    }
    v = FirstElement(v);
  }
  return v;
}

}  // namespace

double Text_ToReal(const char* text) { return text != nullptr ? ParseDecimalReal(text) : 0.0; }

// Arrays are replaced by their innermost element first, so the switch sees only single values.
// Pointers have no case here and are reported, unlike in the integer conversions.
double ScriptValue_ToReal(ScriptValue* v) {
  v = Unnest(v, Target::Real);
  if (v == nullptr) return 0.0;
  switch (v->Kind()) {
    case KIND_REAL:
    case KIND_BOOL:
      return v->real;
    case KIND_STRING: {
      return Text_ToReal(ScriptValue_GetText(v));
    }
    case KIND_INT32:
      return static_cast<double>(v->i32);
    case KIND_INT64:
      // Above 2^53 neighbouring integers share a double: 9007199254740993 becomes
      // 9007199254740992.
      return static_cast<double>(v->i64);
    case KIND_UNDEFINED:
      return 0.0;
    default:
      ReportKind(Target::Real, v);
      return 0.0;
  }
}

int32_t ScriptValue_ToInt32(ScriptValue* v) {
  v = Unnest(v, Target::Int32);
  if (v == nullptr) return 0;
  switch (v->Kind()) {
    case KIND_REAL:
    case KIND_BOOL:
      // The three number sources treat a value that is too large differently: the real 4294967297
      // gives INT32_MIN, the text "4294967297" gives INT32_MAX, and the int64 4294967297 keeps its
      // low 32 bits and gives 1.
      return Real_TruncInt32(v->real);
    case KIND_STRING: {
      const char* text = ScriptValue_GetText(v);
      if (text == nullptr) return 0;
      int64_t n = ParseInt64(text, 10);
      // A 32-bit reading saturates like the C library's long.
      return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : static_cast<int32_t>(n);
    }
    case KIND_INT32:
      return v->i32;
    case KIND_INT64:
      return static_cast<int32_t>(static_cast<uint32_t>(v->i64));
    case KIND_PTR:
      return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(v->ptr)));
    case KIND_UNDEFINED:
      return 0;
    default:
      ReportKind(Target::Int32, v);
      return 0;
  }
}

int64_t ScriptValue_ToInt64(ScriptValue* v) {
  v = Unnest(v, Target::Int64);
  if (v == nullptr) return 0;
  switch (v->Kind()) {
    case KIND_REAL:
    case KIND_BOOL:
      return Real_TruncInt64(v->real);
    case KIND_STRING: {
      const char* text = ScriptValue_GetText(v);
      // Base 10 stops at the first character that is no digit, so "12abc" gives 12 and "0x1F"
      // gives 0.
      return text != nullptr ? ParseInt64(text, 10) : 0;
    }
    case KIND_INT32:
      return v->i32;
    case KIND_INT64:
      return v->i64;
    case KIND_PTR:
      return static_cast<int64_t>(reinterpret_cast<intptr_t>(v->ptr));
    case KIND_UNDEFINED:
      return 0;
    default:
      ReportKind(Target::Int64, v);
      return 0;
  }
}

uintptr_t ScriptValue_ToPointer(ScriptValue* v) {
  v = Unnest(v, Target::Pointer);
  if (v == nullptr) return 0;
  switch (v->Kind()) {
    case KIND_REAL:
    case KIND_BOOL: {
      int64_t n = Real_TruncInt64(v->real);
      // INT64_MIN is what the truncation returns for NaN and reals out of range, so those become a
      // null address instead of a wild one.
      return n == INT64_MIN ? 0 : static_cast<uintptr_t>(n);
    }
    case KIND_STRING: {
      const char* text = ScriptValue_GetText(v);
      // Base 16 takes an optional prefix: "ff" and "0xFF" both give 255, and "10" gives 16.
      return text != nullptr ? static_cast<uintptr_t>(strtoull(text, nullptr, 16)) : 0;
    }
    case KIND_INT32:
      // Going through uint32_t fills the upper half with zeros on a 64-bit platform: an int32 -1
      // gives 0xFFFFFFFF, where an int64 -1 sets every bit.
      return static_cast<uint32_t>(v->i32);
    case KIND_INT64:
      return static_cast<uintptr_t>(v->i64);
    case KIND_PTR:
      return reinterpret_cast<uintptr_t>(v->ptr);
    case KIND_UNDEFINED:
      return 0;
    default:
      ReportKind(Target::Pointer, v);
      return 0;
  }
}
