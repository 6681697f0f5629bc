// ToBoolean, ToPrimitive, ToString, the integer conversions, equality, the relational
// comparison, the default sort order and the UTF-16 view of the object runtime.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/memory_manager.h"
#include "core/run_error.h"
#include "object/js_function.h"
#include "object/js_number_format.h"
#include "object/script_convert.h"

namespace {

// Objects and unlisted kinds both answer false here, so F_JS_ToPrimitive still has to test for
// KIND_OBJECT afterwards. JS_Object_DefaultValue uses it to turn down a method that returned
// another object.
bool IsPrimitive(uint32_t kind) {
  return kind == KIND_REAL || kind == KIND_STRING || kind == KIND_UNDEFINED || kind == KIND_INT32 ||
         kind == KIND_INT64 || kind == KIND_NULL || kind == KIND_BOOL;
}

// One code point of UTF-8 text (one to four bytes); a NUL inside a sequence ends the text.
uint32_t NextCodePoint(const unsigned char** cursor) {
  const unsigned char* p = *cursor;
  uint32_t c = p[0];
  // The lead byte alone decides the length, and neither it nor the bytes that follow are
  // validated. A byte from 0x80 to 0xBF in lead position is therefore read as the start of a
  // two-byte sequence.
  int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
  if (extra == 0) {
    *cursor = p + 1;
    // For the terminating NUL this returns 0 with the cursor already one past it, so a caller has
    // to stop at 0 and not read on.
    return c;
  }
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // further bytes. For E2 82 AC the value goes 0x02, 0x82, 0x20AC.
  uint32_t value = c & (0x3Fu >> extra);
  for (int i = 1; i <= extra; ++i) {
    if (p[i] == 0) {
      *cursor = p + i;
      // Here the cursor rests on the NUL itself, so a loop that tests the current byte also ends.
      return 0;
    }
    value = (value << 6) | (p[i] & 0x3Fu);
  }
  *cursor = p + extra + 1;
  return value;
}

// Gives callers a pointer they can index and compare without a null test; a string value without
// text behaves as the empty string.
const char* TextOf(ScriptValue* v) {
  const char* t = ScriptValue_GetText(v);
  return t ? t : "";
}

}  // namespace

// Converts without calling any script method: an object is true whatever its valueOf would return.
// Zero of either sign, NaN, the empty string, undefined and null are false, while the string "0"
// is true because just its first byte is tested.
bool JS_ToBoolean(ScriptValue* value) {
  switch (value->Kind()) {
    case KIND_REAL:
      return !(value->real == 0.0 || std::isnan(value->real));
    case KIND_INT32:
      return value->i32 != 0;
    case KIND_INT64:
      return value->i64 != 0;
    case KIND_STRING:
      return TextOf(value)[0] != 0;
    case KIND_OBJECT:
      return true;
    case KIND_BOOL:
      // A boolean keeps its state in the real field, as JS_ToString and JS_StrictEquals also
      // assume.
      return value->real != 0.0;
    case KIND_UNDEFINED:
    case KIND_NULL:
      return false;
    default:
      RunError_Fatal("unhandled type (%d) for JS_ToBoolean", static_cast<int>(value->Kind()));
      return false;
  }
}

// Tries toString and valueOf in an order set by the hint and takes the first primitive result. A
// thrown error ends the search at once; JS_CONVERT_FAILED means neither method gave a primitive,
// and in both cases out is left as it was.
int JS_Object_DefaultValue(LMObjectBase* object, ScriptValue* out, uint32_t hintKind) {
  bool stringFirst = hintKind == KIND_STRING;
  // Without a string or numeric hint the object's class decides: a Date prefers toString, other
  // objects prefer valueOf.
  if (hintKind != KIND_STRING && hintKind != KIND_REAL && hintKind != KIND_INT32 && hintKind != KIND_INT64)
    stringFirst = JS_HasClass(object, "Date");
  const char* order[2] = {stringFirst ? "toString" : "valueOf", stringFirst ? "valueOf" : "toString"};
  ScriptValue method, result;
  ScriptValue_InitUndefined(&method);
  ScriptValue_InitUndefined(&result);
  for (const char* name : order) {
    if (JS_GetValue(object, &method, name) == JS_CONVERT_THROWN) {
      ScriptValue_Release(&method);
      return JS_CONVERT_THROWN;
    }
    // A missing or non-callable property is no error; the search moves on to the second name.
    if (method.Kind() != KIND_OBJECT || !JS_ObjectIsCallable(method.obj)) continue;
    int r = JS_CallObject(object, &result, method.obj, 0, nullptr);
    if (r == JS_CONVERT_THROWN) {
      ScriptValue_Release(&method);
      ScriptValue_Release(&result);
      return JS_CONVERT_THROWN;
    }
    if (IsPrimitive(result.Kind())) {
      ScriptValue_Release(&method);
      // out is released this late because it may be the very value that holds the object being
      // converted. The assignment below then hands over whatever result owns, so result must not
      // be released as well.
      ScriptValue_Release(out);
      *out = result;
      return JS_CONVERT_OK;
    }
    ScriptValue_Release(&result);
  }
  ScriptValue_Release(&method);
  return JS_CONVERT_FAILED;
}

// Primitives are copied and objects go through JS_Object_DefaultValue. out may be the same value
// as the input.
int F_JS_ToPrimitive(ScriptValue* out, ScriptValue* value, uint32_t hintKind) {
  uint32_t kind = value->Kind();
  if (IsPrimitive(kind)) {
    // Releasing out first would destroy the source when both are the same value, and in that case
    // there is nothing to copy anyway.
    if (out != value) {
      ScriptValue_Release(out);
      ScriptValue_CopyFresh(out, value);
    }
    return JS_CONVERT_OK;
  }
  if (kind == KIND_OBJECT) {
    if (!value->obj) return JS_CONVERT_FAILED;
    return JS_Object_DefaultValue(value->obj, out, hintKind);
  }
  RunError_Fatal("unhandled type for F_JS_ToPrimitive");
  return JS_CONVERT_FAILED;
}

// Wraps a primitive by running the matching constructor on a copy of it; an object is passed
// through as the same object. Undefined and null have no wrapper and fail, leaving out untouched.
int F_JS_ToObject(ScriptValue* out, ScriptValue* value) {
  JS_NativeBody wrap = nullptr;
  switch (value->Kind()) {
    case KIND_REAL:
    case KIND_INT32:
    case KIND_INT64:
      wrap = g_JSCells.numberConstruct;
      break;
    case KIND_STRING:
      wrap = g_JSCells.stringConstruct;
      break;
    case KIND_BOOL:
      wrap = &JS_Boolean_Construct;
      break;
    case KIND_OBJECT:
      if (out != value) ScriptValue_Assign(out, value);
      return JS_CONVERT_OK;
    case KIND_UNDEFINED:
    case KIND_NULL:
      return JS_CONVERT_FAILED;
    default:
      RunError_Fatal("unhandled type (%d) for F_JS_ToObject", static_cast<int>(value->Kind()));
      return JS_CONVERT_FAILED;
  }
  // The number and string constructors are read from g_JSCells at run time, so an entry that is
  // still null is reported as a failure, not called.
  if (!wrap) return JS_CONVERT_FAILED;
  ScriptValue argument, made;
  ScriptValue_InitUndefined(&argument);
  ScriptValue_InitUndefined(&made);
  ScriptValue_CopyFresh(&argument, value);
  wrap(&made, nullptr, nullptr, 1, &argument);
  ScriptValue_Release(&argument);
  if (made.Kind() != KIND_OBJECT) {
    ScriptValue_Release(&made);
    return JS_CONVERT_FAILED;
  }
  // out may alias value, which is why it is released after the argument was copied and the
  // constructor has run. made is then moved into out and not released.
  ScriptValue_Release(out);
  *out = made;
  return JS_CONVERT_OK;
}

// Native-function form of F_JS_ToObject. The kinds are listed again so that an unknown one is
// reported under the ToObject message before the conversion starts.
int JS_ToObjectValue(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
  if (argc < 1) return JS_CONVERT_FAILED;
  switch (args[0].Kind()) {
    case KIND_REAL:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_STRING:
    case KIND_BOOL:
    case KIND_OBJECT:
    case KIND_UNDEFINED:
    case KIND_NULL:
      return F_JS_ToObject(result, &args[0]);
    default:
      RunError_Fatal("Calling ToObject on an unhandled type %d", static_cast<int>(args[0].Kind()));
      return JS_CONVERT_FAILED;
  }
}

void JS_FormatNumberShortest(double d, char* buffer, int size) {
  // ToString answers NaN, the infinities and both zeros itself; the rest is laid out by JS_FormatNumber.
  const char* text = std::isnan(d) ? "NaN" : std::isinf(d) ? (d < 0 ? "-Infinity" : "Infinity") : d == 0.0 ? "0" : nullptr;
  if (text) {
    std::snprintf(buffer, static_cast<size_t>(size), "%s", text);
    return;
  }
  // If the formatter reports failure, the buffer is cut to an empty string so that callers do not
  // read unset bytes.
  if (!JS_FormatNumber(buffer, d, 0, size) && size > 0) buffer[0] = 0;
}

// Scalars are rendered into the local buffer or picked as a literal, then stored through the
// single SetString at the end. Strings and objects return early from their own cases.
int JS_ToString(ScriptValue* out, ScriptValue* value) {
  char buffer[256];
  const char* text;
  switch (value->Kind()) {
    case KIND_REAL:
      JS_FormatNumberShortest(value->real, buffer, sizeof buffer);
      text = buffer;
      break;
    case KIND_INT32:
      std::snprintf(buffer, sizeof buffer, "%d", value->i32);
      text = buffer;
      break;
    case KIND_INT64:
      std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value->i64));
      text = buffer;
      break;
    case KIND_STRING:
      if (out != value) {
        ScriptValue_Release(out);
        ScriptValue_CopyFresh(out, value);
      }
      return JS_CONVERT_OK;
    case KIND_UNDEFINED:
      text = "undefined";
      break;
    case KIND_NULL:
      text = "null";
      break;
    case KIND_BOOL:
      text = value->real != 0.0 ? "true" : "false";
      break;
    case KIND_OBJECT: {
      ScriptValue primitive;
      ScriptValue_InitUnset(&primitive);
      int r = F_JS_ToPrimitive(&primitive, value, KIND_STRING);
      // The recursion goes one level deep, since a successful F_JS_ToPrimitive yields a primitive.
      // A failure or a thrown error is returned unchanged.
      if (r == JS_CONVERT_OK) r = JS_ToString(out, &primitive);
      ScriptValue_Release(&primitive);
      return r;
    }
    default:
      text = "[[unknown]]";
      break;
  }
  ScriptValue_SetString(out, text);
  return JS_CONVERT_OK;
}

// Truncates toward zero: 2.7 gives 2 and -2.7 gives -2. NaN becomes 0, while the infinities pass
// through, so a caller must bound the result before casting it to an integer type.
double JS_ToInteger(ScriptValue* value) {
  ScriptValue n;
  ScriptValue_InitReal(&n, 0.0);
  JS_ToNumber(&n, value);
  double d = n.real;
  if (std::isnan(d)) return 0.0;
  if (std::isinf(d) || d == 0.0) return d;
  return d < 0 ? -std::floor(-d) : std::floor(d);
}

namespace {

// Shared body of JS_ToInt32 and JS_ToUint32. A failed number conversion returns its code and
// leaves out unwritten; NaN and the infinities give 0.
int ToWord(ScriptValue* out, ScriptValue* value, bool isSigned) {
  ScriptValue n;
  ScriptValue_InitReal(&n, 0.0);
  int r = JS_ToNumber(&n, value);
  if (r != JS_CONVERT_OK) {
    ScriptValue_Release(&n);
    return r;
  }
  double d = n.real;
  double result = 0.0;
  if (!(std::isnan(d) || std::isinf(d) || d == 0.0)) {
    double whole = d < 0 ? -std::floor(-d) : std::floor(d);
    // Reduced modulo 2^32 exactly in double arithmetic, so any magnitude is safe.
    double m = std::fmod(whole, 4294967296.0);
    // fmod keeps the sign of its first operand, so a negative remainder is lifted into 0 to
    // 4294967295 before the unsigned cast. An input of -1 becomes 4294967295, which the signed
    // form reads back as -1; 4294967297 becomes 1 in both forms.
    if (m < 0) m += 4294967296.0;
    uint32_t u = static_cast<uint32_t>(m);
    result = isSigned ? static_cast<double>(static_cast<int32_t>(u)) : static_cast<double>(u);
  }
  ScriptValue_SetReal(out, result);
  return JS_CONVERT_OK;
}

}  // namespace

int JS_ToInt32(ScriptValue* out, ScriptValue* value) { return ToWord(out, value, true); }
int JS_ToUint32(ScriptValue* out, ScriptValue* value) { return ToWord(out, value, false); }

// Nothing is converted: differing kinds are unequal before any payload is read. Objects compare by
// identity, so two objects with equal contents are unequal.
bool JS_StrictEquals(ScriptValue* a, ScriptValue* b) {
  if (a->Kind() != b->Kind()) return false;
  switch (a->Kind()) {
    case KIND_REAL:
      return a->real == b->real;  // NaN is unequal to everything; +0 equals -0
    case KIND_INT32:
      return a->i32 == b->i32;
    case KIND_INT64:
      return a->i64 == b->i64;
    case KIND_STRING:
      return std::strcmp(TextOf(a), TextOf(b)) == 0;
    case KIND_UNDEFINED:
    case KIND_NULL:
      return true;
    case KIND_OBJECT:
      return a->obj == b->obj;
    case KIND_BOOL:
      return a->real == b->real;
    default:
      return false;
  }
}

// Loose equality, answered in out as the real 1.0 or 0.0; the return value tells whether a
// conversion failed. For true against "1", the left side becomes 1, the recursive call turns "1"
// into 1, and the equal kinds then go to JS_StrictEquals.
int JS_Equals(ScriptValue* out, ScriptValue* a, ScriptValue* b) {
  uint32_t ka = a->Kind(), kb = b->Kind();
  auto answer = [out](bool equal) {
    ScriptValue_SetReal(out, equal ? 1.0 : 0.0);
    return JS_CONVERT_OK;
  };
  if (ka == kb) return answer(JS_StrictEquals(a, b));
  if ((ka == KIND_UNDEFINED && kb == KIND_NULL) || (ka == KIND_NULL && kb == KIND_UNDEFINED)) return answer(true);
  // Steps that convert one side and compare again.
  ScriptValue converted;
  ScriptValue_InitUnset(&converted);
  // Stays at -1 when no pairing below applies, for example undefined against a string, and that
  // answers false instead of reporting an error.
  int r = -1;
  bool convertLeft = false;
  if ((ka == KIND_REAL && kb == KIND_STRING) || kb == KIND_BOOL) {
    r = JS_ToNumber(&converted, b);
  } else if ((ka == KIND_STRING && kb == KIND_REAL) || ka == KIND_BOOL) {
    convertLeft = true;
    r = JS_ToNumber(&converted, a);
  } else if ((ka == KIND_STRING || ka == KIND_REAL) && kb == KIND_OBJECT) {
    r = F_JS_ToPrimitive(&converted, b, KIND_REAL);
  } else if (ka == KIND_OBJECT && (kb == KIND_STRING || kb == KIND_REAL)) {
    convertLeft = true;
    r = F_JS_ToPrimitive(&converted, a, KIND_REAL);
  }
  if (r < 0) return answer(false);
  if (r != JS_CONVERT_OK) {
    ScriptValue_Release(&converted);
    return r;
  }
  // The operands keep their sides, so the recursive call applies the same rules as if the
  // converted value had been passed in.
  r = convertLeft ? JS_Equals(out, &converted, b) : JS_Equals(out, a, &converted);
  ScriptValue_Release(&converted);
  return r;
}

// Computes x < y and leaves undefined in out when either number is NaN, so callers have to tell
// three answers apart. leftFirst fixes which operand is converted first; the order is observable
// because valueOf and toString can run script code.
int JS_LessThan(ScriptValue* out, ScriptValue* x, ScriptValue* y, bool leftFirst) {
  ScriptValue px, py;
  ScriptValue_InitUnset(&px);
  ScriptValue_InitUnset(&py);
  int r;
  if (leftFirst) {
    r = F_JS_ToPrimitive(&px, x, KIND_REAL);
    if (r == JS_CONVERT_OK) r = F_JS_ToPrimitive(&py, y, KIND_REAL);
  } else {
    r = F_JS_ToPrimitive(&py, y, KIND_REAL);
    if (r == JS_CONVERT_OK) r = F_JS_ToPrimitive(&px, x, KIND_REAL);
  }
  // Every exit from here on goes through this helper, so both primitives are released whichever
  // conversion failed.
  auto done = [&](int code) {
    ScriptValue_Release(&px);
    ScriptValue_Release(&py);
    return code;
  };
  if (r != JS_CONVERT_OK) return done(r);
  if (px.Kind() == KIND_STRING && py.Kind() == KIND_STRING) {
    const char* a = TextOf(&px);
    const char* b = TextOf(&py);
    size_t la = std::strlen(a), lb = std::strlen(b);
    bool less;
    // Equal strings land here too, so "ab" < "ab" is false, and an empty y also gives false.
    if (std::strncmp(a, b, lb) == 0 && la >= lb) {
      less = false;  // y is a prefix of x
    } else if (std::strncmp(a, b, la) == 0) {
      less = true;  // x is a prefix of y
    } else {
      auto* pa = reinterpret_cast<const unsigned char*>(a);
      auto* pb = reinterpret_cast<const unsigned char*>(b);
      uint32_t ca = 0, cb = 0;
      // Neither string is a prefix of the other, so a difference turns up before both end.
      // Unsigned bytes are needed here, or the range tests on lead bytes would misread bytes above
      // 0x7F.
      do {
        ca = NextCodePoint(&pa);
        cb = NextCodePoint(&pb);
      } while (ca == cb && ca != 0);
      less = ca < cb;
    }
    ScriptValue_SetReal(out, less ? 1.0 : 0.0);
    return done(JS_CONVERT_OK);
  }
  ScriptValue nx, ny;
  ScriptValue_InitReal(&nx, 0.0);
  ScriptValue_InitReal(&ny, 0.0);
  JS_ToNumber(&nx, &px);
  JS_ToNumber(&ny, &py);
  double a = nx.real, b = ny.real;
  if (std::isnan(a) || std::isnan(b)) {
    ScriptValue_Release(out);
    ScriptValue_InitUndefined(out);
    return done(JS_CONVERT_OK);
  }
  ScriptValue_SetReal(out, a < b ? 1.0 : 0.0);
  return done(JS_CONVERT_OK);
}

// Sorts undefined to the end and compares everything else as text, so 10 comes before 9 because
// "10" is less than "9".
int JS_SortCompareDefault(ScriptValue* a, ScriptValue* b) {
  if (a->Kind() == KIND_UNDEFINED) return 1;
  if (b->Kind() == KIND_UNDEFINED) return -1;
  ScriptValue sa, sb;
  ScriptValue_InitUnset(&sa);
  ScriptValue_InitUnset(&sb);
  int result;
  if (JS_ToString(&sa, a) != JS_CONVERT_OK || JS_ToString(&sb, b) != JS_CONVERT_OK) {
    // Lies outside -1, 0 and 1 so that the caller can tell a failed string conversion from an
    // ordering.
    result = -5;
  } else {
    int c = std::strcmp(TextOf(&sa), TextOf(&sb));
    result = c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  ScriptValue_Release(&sa);
  ScriptValue_Release(&sb);
  return result;
}

namespace {

// Calls unit(i, u) for each UTF-16 code unit of the text; stops when it answers false.
template <typename F>
void ForEachUnit(const char* text, F unit) {
  auto* p = reinterpret_cast<const unsigned char*>(text);
  int32_t i = 0;
  while (*p) {
    uint32_t c = NextCodePoint(&p);
    if (c == 0) break;
    if (c > 0xFFFF) {
      // Code points above 0xFFFF take two units and two indices. U+1F600 gives 0xD83D and then
      // 0xDE00; the low half needs no subtraction because 0x10000 has its low ten bits clear.
      if (!unit(i++, static_cast<uint16_t>(((c - 0x10000) >> 10) | 0xD800))) return;
      if (!unit(i++, static_cast<uint16_t>((c & 0x3FF) | 0xDC00))) return;
    } else if (!unit(i++, static_cast<uint16_t>(c))) {
      return;
    }
  }
}

}  // namespace

// Walks the text from its start on each call, so the cost grows with the index. An index that is
// negative or past the end returns 0.
uint16_t JS_UTF16CodeUnitAt(ScriptValue* value, int32_t index) {
  uint16_t found = 0;
  ForEachUnit(TextOf(value), [&](int32_t i, uint16_t u) {
    if (i != index) return true;
    found = u;
    return false;
  });
  return found;
}

// Decodes the text twice with the same walker, first to count and then to fill, so the allocation
// matches the units written. A null pointer counts as empty text, and one unit is still allocated
// for it.
C_UTF16String::C_UTF16String(const char* utf8) : count(0), units(nullptr) {
  const char* text = utf8 ? utf8 : "";
  ForEachUnit(text, [&](int32_t, uint16_t) { return ++count, true; });
  units = static_cast<uint16_t*>(MM_AllocClear(sizeof(uint16_t) * static_cast<size_t>(count > 0 ? count : 1)));
  ForEachUnit(text, [&](int32_t i, uint16_t u) { return units[i] = u, true; });
}

C_UTF16String::~C_UTF16String() { MemoryManager_Free(units); }

// Positions are in UTF-16 units. A negative start is treated as 0, and an empty search text is
// found at the start position, capped at the length.
int32_t C_UTF16String::IndexOf(const C_UTF16String& other, int32_t from) const {
  if (from < 0) from = 0;
  if (other.count == 0) return from < count ? from : count;
  if (from >= count) return -1;
  for (int32_t i = from; i + other.count <= count; ++i)
    if (std::memcmp(units + i, other.units, sizeof(uint16_t) * static_cast<size_t>(other.count)) == 0) return i;
  return -1;
}

// The start is clamped before the length, because the length limit depends on it: with count 3,
// start 5 becomes 3 and n becomes 0. Comparing n with count - start avoids a sum that could
// overflow.
void C_UTF16String::ToUTF8Value(ScriptValue* out, int32_t start, int32_t n) const {
  if (start < 0) start = 0;
  if (start > count) start = count;
  if (n < 0) n = 0;
  if (n > count - start) n = count - start;
  JS_UnitsToUTF8Value(out, units + start, n);
}

uint32_t JS_NextCodePoint(const unsigned char** cursor) { return NextCodePoint(cursor); }

// Writes one to four bytes without a terminator and returns the position after them; the caller
// provides the room. 0xE9 becomes C3 A9. Values from 0x200000 up write nothing.
unsigned char* JS_EncodeUTF8(unsigned char* p, uint32_t c) {
  if (c < 0x80) {
    *p++ = static_cast<unsigned char>(c);
  } else if (c < 0x800) {
    *p++ = static_cast<unsigned char>(0xC0 | (c >> 6));
    *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *p++ = static_cast<unsigned char>(0xE0 | (c >> 12));
    *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  } else if (c < 0x200000) {
    *p++ = static_cast<unsigned char>(0xF0 | (c >> 18));
    *p++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  }
  return p;
}

void JS_UnitsToUTF8Value(ScriptValue* out, const uint16_t* units, int32_t n) {
  // A single unit needs at most three bytes and a surrogate pair four, so six per unit is ample.
  // The cleared memory also supplies the terminating NUL.
  char* scratch = static_cast<char*>(MM_AllocClear(static_cast<size_t>(n > 0 ? n : 0) * 6 + 1));
  unsigned char* p = reinterpret_cast<unsigned char*>(scratch);
  for (int32_t i = 0; i < n; ++i) {
    uint32_t c = units[i];
    if (c == 0) break;
    // A high surrogate in last place, like a lone low one, skips this block and is encoded as
    // three bytes of its own.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n) {
      uint32_t low = units[i + 1];
      if (low < 0xDC00 || low > 0xDFFF) continue;  // dropped; the walk goes on with that unit
      // Inverse of the split in ForEachUnit: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200,
      // which is 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      ++i;
    }
    p = JS_EncodeUTF8(p, c);
  }
  ScriptValue_SetString(out, scratch);
  MemoryManager_Free(scratch);
}
