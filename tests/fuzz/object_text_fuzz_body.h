// Untrusted text through the object runtime's readers: Date.parse's pattern, the UTF-8
// code-point reader and JSON to script objects. Date.parse gives a number for every text, the
// reader never steps past the text, and a JSON object becomes an object with at most its members.
#pragma once
#include <json-c/json.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "object/js_function.h"
#include "object/js_json.h"
#include "object/js_object.h"
#include "object/js_radix_date.h"
#include "object/js_text.h"
#include "object/lm_object_base.h"
#include "object/script_object_table.h"
#include "variable/variable_list.h"

namespace object_text_fuzz {

struct Outcome {
  double date = 0;
  size_t codePoints = 0;
  int members = -1;  // members of the converted object; -1 when no object came of the text
};

// Objects of the object runtime need their named lists; the runtime is switched on here.
inline void Prepare() {
  VariableList_InstallObjectOps();
  g_ObjectRuntimeOn = true;
}

// Frees every object the conversion registered, so inputs do not pile up.
inline void FreeObjects() {
  for (int32_t i = 0; i < ObjectTable_Capacity(); ++i)
    if (LMObjectBase* o = ObjectTable_At(i)) LMObjectBase_Free(o);
  ObjectPool_Purge();
}

// `freeObjects`: the fuzzer frees every registered object after each input; a replay inside a
// test program, which has objects of its own, leaves them to the program.
inline Outcome FuzzOne(const uint8_t* data, size_t size, bool freeObjects = true) {
  Outcome outcome;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* c = text.c_str();

  outcome.date = JS_ParseDateText(c);
  if (std::isnan(outcome.date)) __builtin_trap();

  UTF8Reader reader;
  reader.Init(c);
  const unsigned char* end = reader.start + reader.length;
  while (!reader.AtEnd()) {
    const unsigned char* before = reader.position;
    reader.Next();
    if (reader.position <= before || reader.position > end) __builtin_trap();
    ++outcome.codePoints;
  }
  if (outcome.codePoints > static_cast<size_t>(reader.length)) __builtin_trap();

  json_tokener* tokener = json_tokener_new();
  json_object* root = json_tokener_parse_ex(tokener, data ? reinterpret_cast<const char*>(data) : "", static_cast<int>(size));
  json_tokener_free(tokener);
  if (root) {
    ScriptValue out;
    ScriptValue_InitUndefined(&out);
    const bool made = JS_ObjectFromJson(root, &out);
    if (made != (out.Kind() == KIND_OBJECT)) __builtin_trap();
    if (made) {
      int members = 0;
      json_object_object_foreach(root, memberName, value) {
        if (json_object_get_type(value) != json_type_null && !JS_IsInternalName(memberName)) ++members;
      }
      // Repeated member names collapse into one, so the object lists at most that many.
      JS_PropertyIterator it;
      JS_PropertyIterator_Init(&it, out.obj, 0);
      ScriptValue listedName;
      ScriptValue_InitUndefined(&listedName);
      int listed = 0;
      while (JS_PropertyIterator_Next(&it, &listedName)) ++listed;
      ScriptValue_Release(&listedName);
      if (listed > members || (members > 0 && listed == 0)) __builtin_trap();
      outcome.members = listed;
    }
    ScriptValue_Release(&out);
    json_object_put(root);
  }
  if (freeObjects) FreeObjects();
  return outcome;
}

}  // namespace object_text_fuzz
