// The String built-in object: the String prototype and constructor, String objects with their
// character properties, and the prototype methods. Methods that count characters count UTF-16
// code units; replace and split work on the UTF-8 bytes. A String object keeps the UTF-16 view
// of its text, so a method called on one reads that view instead of converting the text again.
// A plain string is never wrapped for a read or a String method: the interpreter's property read
// and call.v go through g_JSCells.stringGetPlain and stringCallOnPlain, which answer as the String
// object would ("length" and the characters from a UTF-16 view kept for the last few strings, each
// view holding a count on its string; other names from String.prototype's chain; the methods with
// the plain string as this). The object is still made where only it can answer: internal names,
// getters, a replacement function's this, and functions that are no String method.
#include <utf8proc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "object/builtins_js.h"
#include "object/js_array.h"
#include "object/js_function.h"
#include "object/js_object.h"
#include "object/js_value_tests.h"
#include "object/script_convert.h"

namespace {

const JS_Name StrkPrimitiveValue = JS_MakeName("[[PrimitiveValue]]");
const JS_Name StrkUTF16View = JS_MakeName("[[PrimitiveValue_UTF16]]");

// A string value's bytes, released by its owner.
struct StrText : JS_HeldValue {
  const char* c_str() const {
    const char* t = ScriptValue_GetText(&v);
    return t ? t : "";
  }
};

// ToString of the value into out; false after an exception (a failed conversion raises
// TypeError with the message, one raised inside the conversion passes on).
bool StrToText(ScriptValue* value, StrText* out, const char* failure = "NoMessage") {
  const int code = JS_ToString(&out->v, value);
  if (code == JS_CONVERT_OK && out->v.Kind() == KIND_STRING) return true;
  if (code != JS_CONVERT_THROWN && !g_JSException.exceptionPending) JS_ThrowTypeError(failure);
  return false;
}

// StrArgument i, undefined when the count does not cover it.
ScriptValue* StrArgument(int argc, ScriptValue* args, int i, ScriptValue* undefined) {
  ScriptValue_InitUndefined(undefined);
  return i < argc ? &args[i] : undefined;
}

bool StrArgumentText(int argc, ScriptValue* args, int i, StrText* out) {
  ScriptValue undefined;
  return StrToText(StrArgument(argc, args, i, &undefined), out);
}

double StrArgumentInteger(int argc, ScriptValue* args, int i) {
  ScriptValue undefined;
  return JS_ToInteger(StrArgument(argc, args, i, &undefined));
}

// The this of a method: the object it was called on, or a plain string the interpreter hands over
// as it is (no String object is made for it).
struct StrThis {
  CInstance* object = nullptr;
  const ScriptValue* plain = nullptr;  // a string value, when set
};

// The text of this: an object value through ToString, a plain string as it is.
bool StrThisText(const StrThis& self, StrText* out) {
  if (self.plain) {
    ScriptValue_Assign(&out->v, self.plain);
    out->v.flags = 0;
    return true;
  }
  ScriptValue thisValue;
  ScriptValue_InitUndefined(&thisValue);
  JS_SetObject(&thisValue, JS_AsObject(self.object));
  const bool ok = StrToText(&thisValue, out);
  ScriptValue_Release(&thisValue);
  return ok;
}

// UTF-16 views of the plain strings methods ran on last, so a loop over one string's units
// converts the text once rather than on every call. Each entry counts a reference on its string:
// the string, and so the address it is found by, lives as long as the entry, and a string's text
// never changes once made. Let go at the run's end (JS_ReleaseStringCaches), never at exit: the
// memory manager the views come from may already be gone.
using StrView = std::shared_ptr<const C_UTF16String>;
struct StrPlainViewEntry {
  RefString* string = nullptr;
  StrView view;
};
constexpr int kPlainViews = 4;
StrPlainViewEntry* const g_PlainViews = new StrPlainViewEntry[kPlainViews];

std::shared_ptr<const C_UTF16String> StrPlainView(RefString* string) {
  constexpr int kEntries = kPlainViews;
  StrPlainViewEntry* const entries = g_PlainViews;
  static int next = 0;
  if (!string) return std::make_shared<const C_UTF16String>("");
  for (int i = 0; i < kEntries; ++i)
    if (entries[i].string == string) return entries[i].view;
  StrPlainViewEntry& e = entries[next];
  next = (next + 1) % kEntries;
  RefString_Unref(e.string);
  ++string->refCount;
  e.string = string;
  e.view = std::make_shared<const C_UTF16String>(string->text);
  return e.view;
}

// The UTF-16 view of this's text: the String object's own view when the text is its primitive
// value (no copy), a plain string's kept view, else a fresh one.
class StrUnits {
 public:
  StrUnits(const StrThis& self, const StrText& text) {
    if (self.plain) {
      view_ = StrPlainView(self.plain->str);
      return;
    }
    LMObjectBase* o = JS_AsObject(self.object);
    ScriptValue* primitive = o ? JS_FindNamed(o, StrkPrimitiveValue) : nullptr;
    ScriptValue* view = o ? JS_FindNamed(o, StrkUTF16View) : nullptr;
    if (primitive && view && view->Kind() == KIND_PTR && view->ptr && primitive->Kind() == KIND_STRING &&
        (primitive->str == text.v.str || std::strcmp(ScriptValue_GetText(primitive) ? ScriptValue_GetText(primitive) : "", text.c_str()) == 0)) {
      // Borrowed: the object outlives the method.
      view_ = StrView(StrView(), static_cast<C_UTF16String*>(view->owned));
    } else {
      view_ = std::make_shared<const C_UTF16String>(text.c_str());
    }
  }
  const C_UTF16String& operator*() const { return *view_; }
  const C_UTF16String* operator->() const { return view_.get(); }

 private:
  StrView view_;
};

// Clamps a position to 0 .. n.
int32_t StrClamp(double position, int32_t n) {
  if (!(position > 0)) return 0;
  return position < n ? static_cast<int32_t>(position) : n;
}

// Borrowed one-unit strings handed out by [[GetOwnProperty]]: a small ring keeps each alive
// until several later reads have passed, which outlasts the caller's copy; the run's end lets the
// ring go (JS_ReleaseStringCaches).
ScriptValue g_CharacterRing[8] = {};
bool g_CharacterRingReady = false;
int g_CharacterRingNext = 0;

ScriptValue* StrCharacterScratch() {
  if (!g_CharacterRingReady) {
    for (ScriptValue& v : g_CharacterRing) ScriptValue_InitUndefined(&v);
    g_CharacterRingReady = true;
  }
  ScriptValue* v = &g_CharacterRing[g_CharacterRingNext];
  g_CharacterRingNext = (g_CharacterRingNext + 1) % 8;
  return v;
}

// The decimal name of an index.
std::string StrIndexName(int64_t i) { return std::to_string(i); }

// Appends a string of bytes to the array at its current count.
void StrPushText(LMObjectBase* array, const char* bytes, size_t n) {
  const std::string piece(bytes, n);
  ScriptValue v;
  ScriptValue_InitString(&v, piece.c_str());
  LMObjectBase* store = JS_ElementStore(array);
  JS_Array_DefineByName(array, &v, StrIndexName(store ? store->slotCount : 0).c_str());
  ScriptValue_Release(&v);
}

int32_t StrElementCount(LMObjectBase* array) {
  LMObjectBase* store = JS_ElementStore(array);
  return store ? store->slotCount : 0;
}

// The white space trim removes.
bool StrIsTrimmed(uint32_t c) {
  return c == 9 || c == 10 || c == 12 || c == 13 || c == 32 || c == 0xA0 || c == 0x2028 || c == 0x2029;
}

// Every code point of the text through the mapping, re-encoded.
template <typename Map>
void StrMapCodePoints(ScriptValue* result, const char* text, Map map) {
  std::string out;
  out.reserve(std::strlen(text));
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const uint32_t c = JS_NextCodePoint(&p);
    if (c == 0) break;
    unsigned char bytes[4];
    const unsigned char* end = JS_EncodeUTF8(bytes, map(c));
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(end - bytes));
  }
  ScriptValue_SetString(result, out.c_str());
}

uint32_t StrUpper(uint32_t c) { return c > 0x10FFFF ? c : static_cast<uint32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c))); }
uint32_t StrLower(uint32_t c) { return c > 0x10FFFF ? c : static_cast<uint32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))); }

// Expands a replacement template: "$$" "$", "$&" the match, "$`" before it, "$'" after it; any
// other pair and a final "$" are copied as they are.
void StrExpandTemplate(std::string* out, const char* replacement, const std::string& match, const std::string& before,
                    const std::string& after) {
  for (const char* r = replacement; *r; ++r) {
    if (*r != '$' || r[1] == 0) {
      out->push_back(*r);
      continue;
    }
    switch (r[1]) {
      case '$': out->push_back('$'); break;
      case '&': *out += match; break;
      case '`': *out += before; break;
      case '\'': *out += after; break;
      default: out->append(r, 2); break;
    }
    ++r;
  }
}

// The character property of a name that is the decimal text of an index (a borrowed view): the
// one-unit string when the index is below the unit count, else undefined. Any other name leaves
// out as it is and gives false.
bool StrCharacterProperty(const C_UTF16String* units, const char* name, ScriptValue* out) {
  // Only a name of digits can be the decimal text of an index; any other is not a character.
  if (!JS_IsDigitName(name, false)) return false;
  ScriptValue nameValue;
  ScriptValue_InitString(&nameValue, name);
  const double k = std::fabs(JS_ToInteger(&nameValue));
  ScriptValue_Release(&nameValue);
  if (!(k <= 2147483647.0) || StrIndexName(static_cast<int64_t>(k)) != name) return false;
  const auto i = static_cast<int32_t>(k);
  if (!units || i >= units->count) {
    out->i64 = 0;
    out->flags = 0;
    out->kind = KIND_UNDEFINED;
    return true;
  }
  ScriptValue* character = StrCharacterScratch();
  units->ToUTF8Value(character, i, 1);
  *out = *character;
  out->flags = JS_ATTR_ENUMERABLE;
  return true;
}

}  // namespace

void JS_ReleaseStringCaches() {
  for (int i = 0; i < kPlainViews; ++i) {
    g_PlainViews[i].string = RefString_Unref(g_PlainViews[i].string);
    g_PlainViews[i].view.reset();
  }
  if (!g_CharacterRingReady) return;
  for (ScriptValue& v : g_CharacterRing) ScriptValue_Release(&v);
}

// ---- Constructor, String objects and their characters ----

void F_JS_String(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc < 1 || args[0].Kind() == KIND_UNSET) {
    ScriptValue_SetString(result, "");
    return;
  }
  StrText text;
  if (StrToText(&args[0], &text)) ScriptValue_Assign(result, &text.v);
}

void JS_String_Construct(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StrText text;
  if (argc > 0) {
    if (!StrToText(&args[0], &text, "Could not convert argument to a string in new String")) return;
  } else {
    ScriptValue_SetString(&text.v, "");
  }
  auto* view = new C_UTF16String(text.c_str());
  // The placeholders go in first: a lookup walks a chain of the named list from its newest node,
  // so the internal properties every method reads, defined after them, are found at once even
  // when thousands of placeholders share their chains.
  LMObjectBase* s = JS_NewBareObject();
  ScriptValue placeholder;
  ScriptValue_InitUndefined(&placeholder);
  for (int32_t i = 0; i < view->count; ++i) JS_DefineNamed(s, StrIndexName(i).c_str(), &placeholder, JS_ATTR_ALL);
  JS_MakeOrdinary(s);
  JS_SetInternalObject(s, "[[Prototype]]", g_JSCells.stringPrototype);
  JS_SetInternalString(s, "[[Class]]", "String");
  JS_SetInternalPointer(s, "[[GetOwnProperty]]", reinterpret_cast<void*>(&JS_String_GetOwnProperty));
  JS_SetInternal(s, "[[PrimitiveValue]]", &text.v);
  // The object owns its view: freeing the object deletes it.
  ScriptValue* record = JS_AddNamed(s, StrkUTF16View.text);
  record->i64 = 0;
  record->owned = view;
  record->flags = VALUE_FLAG_OWNED;
  record->kind = KIND_PTR;
  ScriptValue length;
  ScriptValue_InitReal(&length, view->count);
  JS_DefineNamed(s, "length", &length, 0);
  JS_SetObject(result, s);
}

void JS_StringFromCodeUnits(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  std::vector<uint16_t> units(static_cast<size_t>(argc > 0 ? argc : 0));
  for (int i = 0; i < argc; ++i) {
    ScriptValue n;
    ScriptValue_InitReal(&n, 0.0);
    JS_ToNumber(&n, &args[i]);
    const double d = n.Kind() == KIND_REAL ? n.real : 0.0;
    ScriptValue_Release(&n);
    // ToUint16: NaN, the infinities and zeros give 0; else truncated toward zero modulo 2^16.
    const double t = std::isfinite(d) ? std::trunc(d) : 0.0;
    double m = std::fmod(t, 65536.0);
    if (m < 0) m += 65536.0;
    units[static_cast<size_t>(i)] = static_cast<uint16_t>(m);
  }
  JS_UnitsToUTF8Value(result, units.data(), argc > 0 ? argc : 0);
}

void JS_String_GetOwnProperty(LMObjectBase* object, ScriptValue* out, const char* name) {
  const JS_Name key = JS_MakeName(name);
  ScriptValue* named = JS_FindNamed(object, key);
  if (named && named->Kind() != KIND_UNDEFINED) {
    *out = *named;
    return;
  }
  if (!named) {
    const int32_t slot = JS_SlotOfName(object, name);
    ScriptValue* v = slot >= 0 ? JS_PeekSlot(object, slot) : nullptr;
    if (v && v->Kind() != KIND_UNSET && v->Kind() != KIND_UNDEFINED) {
      *out = *v;
      return;
    }
  }
  out->i64 = 0;
  out->flags = 0;
  out->kind = KIND_UNSET;
  ScriptValue* view = JS_FindNamed(object, StrkUTF16View);
  StrCharacterProperty(view && view->Kind() == KIND_PTR ? static_cast<C_UTF16String*>(view->owned) : nullptr, name, out);
}

// ---- Prototype methods ----

namespace {

void StrToString(ScriptValue* result, const StrThis& self, int, ScriptValue*) {
  if (self.plain) {
    ScriptValue_Assign(result, self.plain);
    result->flags = 0;
    return;
  }
  LMObjectBase* s = JS_AsObject(self.object);
  if (!s || !JS_HasClass(s, "String")) return JS_ThrowTypeError("NoMessage");
  ScriptValue* v = JS_FindNamed(s, StrkPrimitiveValue);
  if (v) ScriptValue_Assign(result, v);
  else ScriptValue_SetString(result, "");
  result->flags = 0;
}

void StrCharAt(ScriptValue* result, const StrThis& self, int argc, ScriptValue* args) {
  StrText text;
  if (!StrThisText(self, &text)) return;
  const double k = StrArgumentInteger(argc, args, 0);
  StrUnits units(self, text);
  if (k < 0 || k >= units->count) return (void)ScriptValue_SetString(result, "");
  units->ToUTF8Value(result, static_cast<int32_t>(k), 1);
}

void StrCharCodeAt(ScriptValue* result, const StrThis& self, int argc, ScriptValue* args) {
  StrText text;
  if (!StrThisText(self, &text)) return;
  const double k = StrArgumentInteger(argc, args, 0);
  StrUnits units(self, text);
  ScriptValue_SetReal(result, k < 0 || k >= units->count ? 0.0 : units->units[static_cast<int32_t>(k)]);
}

void StrConcat(ScriptValue* result, const StrThis& self, int argc, ScriptValue* args) {
  StrText text;
  if (!StrThisText(self, &text)) return;
  std::string joined = text.c_str();
  for (int i = 0; i < argc; ++i) {
    StrText more;
    if (!StrToText(&args[i], &more)) return;
    joined += more.c_str();
  }
  ScriptValue_SetString(result, joined.c_str());
}

void StrIndexOf(ScriptValue* result, const StrThis& self, int argc, ScriptValue* args) {
  StrText text, search;
  if (!StrThisText(self, &text) || !StrArgumentText(argc, args, 0, &search)) return;
  StrUnits units(self, text);
  const C_UTF16String wanted(search.c_str());
  const int32_t start = StrClamp(StrArgumentInteger(argc, args, 1), units->count);
  ScriptValue_SetReal(result, units->IndexOf(wanted, start));
}

void StrLastIndexOf(ScriptValue* result, const StrThis& self, int argc, ScriptValue* args) {
  StrText text, search;
  if (!StrThisText(self, &text) || !StrArgumentText(argc, args, 0, &search)) return;
  StrUnits units(self, text);
  const C_UTF16String wanted(search.c_str());
  const int32_t length = units->count;
  double start = length;
  if (argc > 1) {
    ScriptValue n;
    ScriptValue_InitReal(&n, 0.0);
    JS_ToNumber(&n, &args[1]);
    if (n.Kind() == KIND_REAL && !std::isnan(n.real)) start = JS_ToInteger(&n);
    ScriptValue_Release(&n);
  }
  int64_t candidate = StrClamp(start, length);
  if (candidate > length - wanted.count) candidate = length - wanted.count;
  ScriptValue_SetReal(result, -1);
  for (; candidate >= 0; --candidate) {
    if (std::memcmp(units->units + candidate, wanted.units, sizeof(uint16_t) * static_cast<size_t>(wanted.count)) == 0) {
      ScriptValue_SetReal(result, static_cast<double>(candidate));
      return;
    }
  }
}

void StrLocaleCompare(ScriptValue* result, const StrThis& self, int argc, ScriptValue* args) {
  StrText text, other;
  if (!StrThisText(self, &text) || !StrArgumentText(argc, args, 0, &other)) return;
  const int c = std::strcmp(text.c_str(), other.c_str());  // strcmp compares as unsigned bytes
  ScriptValue_SetReal(result, c < 0 ? -1 : c > 0 ? 1 : 0);
}

void StrReplace(ScriptValue* result, const StrThis& self, int argc, ScriptValue* args) {
  StrText text, search;
  if (!StrThisText(self, &text) || !StrArgumentText(argc, args, 0, &search)) return;
  const std::string t = text.c_str();
  const std::string p = search.c_str();
  const size_t at = t.find(p);
  if (at == std::string::npos) {
    ScriptValue_Assign(result, &text.v);
    result->flags = 0;
    return;
  }
  const std::string before = t.substr(0, at);
  const std::string after = t.substr(at + p.size());
  std::string answer = before;
  ScriptValue undefined;
  ScriptValue* replacement = StrArgument(argc, args, 1, &undefined);
  if (JS_IsCallable(replacement)) {
    ScriptValue callArgs[3];
    ScriptValue_InitString(&callArgs[0], p.c_str());
    ScriptValue_InitReal(&callArgs[1], static_cast<double>(at));
    ScriptValue_InitString(&callArgs[2], t.c_str());
    ScriptValue out;
    ScriptValue_InitUndefined(&out);
    const bool pendingBefore = g_JSException.exceptionPending;
    // The function's this is the String object: a plain string gets one for the call.
    ScriptValue wrapped;
    ScriptValue_InitUndefined(&wrapped);
    if (self.plain) F_JS_ToObject(&wrapped, const_cast<ScriptValue*>(self.plain));
    JS_CallObject(self.plain ? JS_ObjectOf(&wrapped) : JS_AsObject(self.object), &out, replacement->obj, 3, callArgs);
    ScriptValue_Release(&wrapped);
    for (ScriptValue& a : callArgs) ScriptValue_Release(&a);
    StrText inserted;
    const bool ok = (pendingBefore || !g_JSException.exceptionPending) && StrToText(&out, &inserted);
    ScriptValue_Release(&out);
    if (!ok) return;
    answer += inserted.c_str();
  } else {
    StrText r;
    if (!StrToText(replacement, &r)) return;
    StrExpandTemplate(&answer, r.c_str(), p, before, after);
  }
  answer += after;
  ScriptValue_SetString(result, answer.c_str());
}

void StrSlice(ScriptValue* result, const StrThis& self, int argc, ScriptValue* args) {
  StrText text;
  if (!StrThisText(self, &text)) return;
  StrUnits units(self, text);
  const double length = units->count;
  const double start = StrArgumentInteger(argc, args, 0);
  const double end = argc > 1 && args[1].Kind() != KIND_UNDEFINED ? JS_ToInteger(&args[1]) : length;
  const double from = start < 0 ? std::fmax(length + start, 0) : std::fmin(start, length);
  const double to = end < 0 ? std::fmax(length + end, 0) : std::fmin(end, length);
  units->ToUTF8Value(result, static_cast<int32_t>(from), static_cast<int32_t>(std::fmax(to - from, 0)));
}

void StrSubstring(ScriptValue* result, const StrThis& self, int argc, ScriptValue* args) {
  StrText text;
  if (!StrThisText(self, &text)) return;
  StrUnits units(self, text);
  const int32_t length = units->count;
  const int32_t start = StrClamp(StrArgumentInteger(argc, args, 0), length);
  const int32_t end = argc > 1 && args[1].Kind() != KIND_UNDEFINED ? StrClamp(JS_ToInteger(&args[1]), length) : length;
  const int32_t from = start < end ? start : end;
  const int32_t to = start < end ? end : start;
  units->ToUTF8Value(result, from, to - from);
}

void StrSplit(ScriptValue* result, const StrThis& self, int argc, ScriptValue* args) {
  StrText text, separator;
  if (!StrThisText(self, &text)) return;
  JS_NewArrayObject(result, nullptr, nullptr, 0, nullptr);
  LMObjectBase* array = result->obj;
  int64_t limit = -1;  // unlimited
  if (argc > 1) {
    ScriptValue n;
    ScriptValue_InitReal(&n, 0.0);
    JS_ToUint32(&n, &args[1]);
    if (n.real < 2147483648.0) limit = static_cast<int64_t>(n.real);
  }
  if (!StrArgumentText(argc, args, 0, &separator)) return;
  if (limit == 0) return;
  const char* s = text.c_str();
  const size_t sLength = std::strlen(s);
  if (argc == 0) return StrPushText(array, s, sLength);
  const char* r = separator.c_str();
  const size_t rLength = std::strlen(r);
  if (sLength == 0) {
    if (rLength != 0) StrPushText(array, s, 0);
    return;
  }
  size_t p = 0;
  size_t q = 0;
  while (q != sLength) {
    const size_t e = q + rLength;
    if (e <= sLength && std::memcmp(s + q, r, rLength) == 0 && e != p) {
      StrPushText(array, s + p, q - p);
      if (limit >= 0 && StrElementCount(array) >= limit) return;
      p = e;
      q = p;
    } else {
      ++q;
    }
  }
  StrPushText(array, s + p, sLength - p);
}

void StrToLowerCase(ScriptValue* result, const StrThis& self, int, ScriptValue*) {
  StrText text;
  if (StrThisText(self, &text)) StrMapCodePoints(result, text.c_str(), &StrLower);
}

void StrToUpperCase(ScriptValue* result, const StrThis& self, int, ScriptValue*) {
  StrText text;
  if (StrThisText(self, &text)) StrMapCodePoints(result, text.c_str(), &StrUpper);
}

void StrTrim(ScriptValue* result, const StrThis& self, int, ScriptValue*) {
  StrText text;
  if (!StrThisText(self, &text)) return;
  const char* s = text.c_str();
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  const unsigned char* first = nullptr;  // the first kept code point
  const unsigned char* last = nullptr;   // the byte after the last kept one
  while (*p) {
    const unsigned char* at = p;
    const uint32_t c = JS_NextCodePoint(&p);
    if (c == 0) break;
    if (StrIsTrimmed(c)) continue;
    if (!first) first = at;
    last = p;
  }
  if (!first) return (void)ScriptValue_SetString(result, "");
  ScriptValue_SetString(result, std::string(reinterpret_cast<const char*>(first), static_cast<size_t>(last - first)).c_str());
}

// Each method as a native body, whose this is the object it is called on, and the same method for
// a plain string.
struct StrMethod {
  JS_NativeBody body;
  void (*method)(ScriptValue* result, const StrThis& self, int argc, ScriptValue* args);
};
#define STR_METHODS(X)                                                                                       \
  X(ToString) X(CharAt) X(CharCodeAt) X(Concat) X(IndexOf) X(LastIndexOf) X(LocaleCompare) X(Replace) X(Slice) \
      X(Substring) X(Split) X(ToLowerCase) X(ToUpperCase) X(Trim)
#define STR_ENTRY(Name) StrMethod{&F_JS_String##Name, &Str##Name},
const StrMethod kStrMethods[] = {STR_METHODS(STR_ENTRY)};
#undef STR_ENTRY
#undef STR_METHODS

}  // namespace

void F_JS_StringToString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StrToString(result, StrThis{self, nullptr}, argc, args);
}
void F_JS_StringCharAt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StrCharAt(result, StrThis{self, nullptr}, argc, args);
}
void F_JS_StringCharCodeAt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StrCharCodeAt(result, StrThis{self, nullptr}, argc, args);
}
void F_JS_StringConcat(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StrConcat(result, StrThis{self, nullptr}, argc, args);
}
void F_JS_StringIndexOf(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StrIndexOf(result, StrThis{self, nullptr}, argc, args);
}
void F_JS_StringLastIndexOf(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StrLastIndexOf(result, StrThis{self, nullptr}, argc, args);
}
void F_JS_StringLocaleCompare(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StrLocaleCompare(result, StrThis{self, nullptr}, argc, args);
}
void F_JS_StringReplace(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StrReplace(result, StrThis{self, nullptr}, argc, args);
}
void F_JS_StringSlice(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StrSlice(result, StrThis{self, nullptr}, argc, args);
}
void F_JS_StringSubstring(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StrSubstring(result, StrThis{self, nullptr}, argc, args);
}
void F_JS_StringSplit(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StrSplit(result, StrThis{self, nullptr}, argc, args);
}
void F_JS_StringToLowerCase(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StrToLowerCase(result, StrThis{self, nullptr}, argc, args);
}
void F_JS_StringToUpperCase(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StrToUpperCase(result, StrThis{self, nullptr}, argc, args);
}
void F_JS_StringTrim(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StrTrim(result, StrThis{self, nullptr}, argc, args);
}

// ---- Plain strings ----

int JS_String_GetPlainProperty(ScriptValue* plain, const char* name, ScriptValue* out) {
  JS_SetUnset(out);
  // Internal names are the String object's own records: only the object can answer them.
  if (!JS_IsInternalName(name)) {
    const StrView units = StrPlainView(plain->str);
    ScriptValue found;
    if (std::strcmp(name, "length") == 0) {
      ScriptValue_SetReal(out, units->count);
      return 0;
    }
    if (StrCharacterProperty(units.get(), name, &found)) {
      ScriptValue_Assign(out, &found);
      return 0;
    }
    JS_FindProperty(g_JSCells.stringPrototype, &found, name);
    if (!JS_IsAccessorPair(&found)) {
      if (found.Kind() != KIND_UNSET) ScriptValue_Assign(out, &found);
      return 0;
    }
  }
  // A getter takes the String object as its this.
  ScriptValue wrapped;
  ScriptValue_InitUndefined(&wrapped);
  int code = 0;
  if (F_JS_ToObject(&wrapped, plain) == JS_CONVERT_OK && wrapped.Kind() == KIND_OBJECT) code = JS_GetProperty(wrapped.obj, out, name);
  else JS_ThrowTypeError("unable to convert to object");
  ScriptValue_Release(&wrapped);
  return code;
}

bool JS_String_CallOnPlain(ScriptValue* plain, LMObjectBase* function, ScriptValue* out, int argc, ScriptValue* args) {
  ScriptValue* script = JS_FindNamed(function, "[[Call_Script]]");
  ScriptValue* cpp = JS_FindNamed(function, "[[Call_Cpp]]");
  if ((script && script->Kind() == KIND_PTR) || !cpp || cpp->Kind() != KIND_PTR) return false;
  for (const StrMethod& m : kStrMethods) {
    if (reinterpret_cast<void*>(m.body) != cpp->ptr) continue;
    m.method(out, StrThis{nullptr, plain}, argc, args);
    return true;
  }
  return false;
}
