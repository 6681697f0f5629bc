// Untrusted bytes through the built-in objects that take any script text: JSON.parse, and the
// String methods replace, split and the case methods. The input is the text, the search or
// separator text and the replacement, parted by NUL bytes (missing parts are empty).
// JSON.parse gives an object, undefined for a value that is no object, or a SyntaxError, never
// two of them; replace keeps the bytes around the first match (or the whole text when there is
// none); split's pieces joined by the separator give the text back; the case methods keep the
// number of code points.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>

#include "object/builtins_js.h"
#include "object/global_object.h"
#include "object/js_array.h"
#include "object/js_function.h"
#include "object/js_object.h"
#include "object/lm_object_base.h"
#include "object/script_convert.h"
#include "object/script_object_table.h"
#include "variable/variable_list.h"

namespace object_builtins_fuzz {

struct Outcome {
  int jsonMembers = -1;  // members of the parsed object; -1 when no object came of the text
  std::string jsonError;  // the SyntaxError's message, "" when parsed
  std::string replaced;
  int pieces = 0;         // split without a limit
  int limitedPieces = 0;  // split with limit 2
};

// The objects that exist before any input: the built-in objects.
inline std::unordered_set<LMObjectBase*>& Survivors() {
  static std::unordered_set<LMObjectBase*> survivors;
  return survivors;
}

// The runtime on, a global object and the built-in objects made once.
inline void Prepare() {
  VariableList_InstallObjectOps();
  g_ObjectRuntimeOn = true;
  GlobalObject_Create(0);
  JS_InitBuiltinObjects();
  for (int32_t i = 0; i < ObjectTable_Capacity(); ++i)
    if (LMObjectBase* o = ObjectTable_At(i)) Survivors().insert(o);
}

// Frees every object an input made, keeping the built-in objects.
inline void FreeNewObjects() {
  for (int32_t i = 0; i < ObjectTable_Capacity(); ++i) {
    LMObjectBase* o = ObjectTable_At(i);
    if (o && !Survivors().count(o)) LMObjectBase_Free(o);
  }
  ObjectPool_Purge();
}

// The pending exception's message ("" when none); the exception state is cleared.
inline std::string TakeMessage() {
  std::string message;
  if (g_JSException.exceptionPending) {
    LMObjectBase* e = JS_ObjectOf(&g_JSException.pending);
    ScriptValue* m = e ? JS_FindNamed(e, "message") : nullptr;
    const char* text = m ? ScriptValue_GetText(m) : nullptr;
    message = text ? text : "?";
  }
  JS_ResetExceptionState();
  return message;
}

inline size_t CodePoints(const char* text) {
  size_t n = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p && JS_NextCodePoint(&p) != 0) ++n;
  return n;
}

inline std::string TextOf(const ScriptValue* v) {
  const char* t = v->Kind() == KIND_STRING ? ScriptValue_GetText(v) : nullptr;
  return t ? t : "";
}

// Calls String.prototype's method on the String object with string arguments.
inline void CallMethod(ScriptValue* out, LMObjectBase* string, const char* method, ScriptValue* args, int argc) {
  ScriptValue f;
  ScriptValue_InitUndefined(&f);
  JS_GetProperty(g_JSCells.stringPrototype, &f, method);
  if (f.Kind() == KIND_OBJECT) JS_CallObject(string, out, f.obj, argc, args);
  ScriptValue_Release(&f);
}

// The elements of an array joined by the separator; the count in *n.
inline std::string Joined(const ScriptValue* array, const std::string& separator, int* n) {
  std::string out;
  LMObjectBase* store = array->Kind() == KIND_OBJECT ? JS_ElementStore(array->obj) : nullptr;
  *n = store ? store->slotCount : 0;
  for (int32_t i = 0; i < *n; ++i) {
    if (i) out += separator;
    out += TextOf(&store->slots[i]);
  }
  return out;
}

// `freeObjects`: the fuzzer frees what each input made; a replay inside a test program leaves
// its objects to the program.
inline Outcome FuzzOne(const uint8_t* data, size_t size, bool freeObjects = true) {
  Outcome outcome;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string part[3];
  size_t from = 0;
  for (int i = 0; i < 3 && from <= input.size(); ++i) {
    const size_t end = i < 2 ? input.find('\0', from) : std::string::npos;
    part[i] = input.substr(from, end == std::string::npos ? std::string::npos : end - from);
    from = end == std::string::npos ? input.size() + 1 : end + 1;
  }
  const std::string& search = part[1];

  ScriptValue args[3], out, string;
  for (int i = 0; i < 3; ++i) ScriptValue_InitString(&args[i], part[i].c_str());
  ScriptValue_InitUndefined(&out);
  ScriptValue_InitUndefined(&string);

  // JSON.parse of the whole first part.
  F_JS_JsonParse(&out, nullptr, nullptr, 1, &args[0]);
  outcome.jsonError = TakeMessage();
  if (outcome.jsonError.empty() && out.Kind() != KIND_OBJECT) {
    // A text that is one JSON value but no object (a number, a string) gives undefined.
    if (out.Kind() != KIND_UNDEFINED) __builtin_trap();
  } else if (outcome.jsonError.empty()) {
    JS_PropertyIterator it;
    JS_PropertyIterator_Init(&it, out.obj, 0);
    ScriptValue name;
    ScriptValue_InitUndefined(&name);
    outcome.jsonMembers = 0;
    while (JS_PropertyIterator_Next(&it, &name)) ++outcome.jsonMembers;
    ScriptValue_Release(&name);
  } else if (out.Kind() == KIND_OBJECT || outcome.jsonError.rfind("JSON.parse - ", 0) != 0) {
    __builtin_trap();
  }
  ScriptValue_Release(&out);

  JS_String_Construct(&string, nullptr, nullptr, 1, &args[0]);
  if (string.Kind() != KIND_OBJECT) __builtin_trap();
  LMObjectBase* s = string.obj;
  const std::string t = TextOf(&args[0]);  // the text up to its first NUL: the whole first field of the input

  // replace: the bytes around the first match stay as they are.
  CallMethod(&out, s, "replace", &args[1], 2);
  if (!TakeMessage().empty() || out.Kind() != KIND_STRING) __builtin_trap();
  outcome.replaced = TextOf(&out);
  const size_t at = t.find(search);
  if (at == std::string::npos) {
    if (outcome.replaced != t) __builtin_trap();
  } else {
    const std::string after = t.substr(at + search.size());
    if (outcome.replaced.compare(0, at, t, 0, at) != 0 || outcome.replaced.size() < at + after.size() ||
        outcome.replaced.compare(outcome.replaced.size() - after.size(), after.size(), after) != 0)
      __builtin_trap();
  }

  // split: the pieces joined by the separator are the text.
  CallMethod(&out, s, "split", &args[1], 1);
  if (!TakeMessage().empty() || Joined(&out, search, &outcome.pieces) != t) __builtin_trap();
  ScriptValue split[2];
  ScriptValue_InitString(&split[0], search.c_str());
  ScriptValue_InitReal(&split[1], 2);
  CallMethod(&out, s, "split", split, 2);
  Joined(&out, search, &outcome.limitedPieces);
  if (!TakeMessage().empty() || outcome.limitedPieces > 2 || outcome.limitedPieces > outcome.pieces) __builtin_trap();
  ScriptValue_Release(&split[0]);

  // The case methods and trim: a code point in gives one out, trim never grows the text.
  const size_t points = CodePoints(t.c_str());
  for (const char* method : {"toUpperCase", "toLowerCase", "trim"}) {
    CallMethod(&out, s, method, nullptr, 0);
    if (!TakeMessage().empty() || out.Kind() != KIND_STRING) __builtin_trap();
    const size_t got = CodePoints(TextOf(&out).c_str());
    if (std::strcmp(method, "trim") == 0 ? got > points : got != points) __builtin_trap();
  }

  ScriptValue_Release(&out);
  ScriptValue_Release(&string);
  for (ScriptValue& a : args) ScriptValue_Release(&a);
  if (freeObjects) FreeNewObjects();
  return outcome;
}

}  // namespace object_builtins_fuzz
