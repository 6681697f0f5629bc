/*
 * Converts single values between json-c and script values, and builds a script object from a whole
 * JSON object tree. The object path walks the members recursively, sends nested objects back
 * through itself and scalars through the same conversion other callers use, then defines each
 * result on a new ordinary object. The caller's value is written only once every member has
 * succeeded.
 */
#include "object/js_json.h"

#include <json-c/json.h>

#include <cstdio>

#include "object/js_function.h"
#include "object/js_object.h"
#include "value/ref_array.h"

void Json_ToScriptValue(json_object* json, ScriptValue* out) {
  ScriptValue_Release(out);
  switch (json_object_get_type(json)) {
    case json_type_boolean:
      ScriptValue_InitReal(out, json_object_get_boolean(json) ? 1.0 : 0.0);
      break;
    case json_type_double:
      ScriptValue_InitReal(out, json_object_get_double(json));
      break;
    case json_type_int:
      // A real holds whole numbers exactly only up to 2^53, so 9007199254740993 arrives as
      // 9007199254740992.
      ScriptValue_InitReal(out, static_cast<double>(json_object_get_int64(json)));
      break;
    case json_type_string:
      ScriptValue_SetString(out, json_object_get_string(json));
      break;
    // json-c reports a null pointer as the null type, so JSON null ends here and out stays as the
    // release left it.
    default:
      break;
  }
}

json_object* ScriptValue_ToJson(const ScriptValue* value) {
  switch (value->Kind()) {
    case KIND_REAL:
      return json_object_new_double(value->real);
    case KIND_INT32:
    case KIND_INT64:
      return json_object_new_int(value->i32);
    case KIND_BOOL:
      return json_object_new_boolean(value->real != 0.0);
    case KIND_STRING: {
      const char* text = ScriptValue_GetText(value);
      return json_object_new_string(text ? text : "");
    }
    case KIND_PTR: {
      char text[16];
      std::snprintf(text, sizeof text, "%p", value->ptr);
      return json_object_new_string(text);
    }
    case KIND_ARRAY: {
      json_object* array = json_object_new_array();
      const RefArray* a = value->arr;
      // Rows are flattened: rows of 2 and 3 elements give one array of 5. A null array gives an
      // empty one, and an element that is itself an array nests through the recursion.
      for (int32_t r = 0; a && r < a->rowCount; ++r)
        for (int32_t c = 0; c < a->rows[r].length; ++c) json_object_array_add(array, ScriptValue_ToJson(&a->rows[r].items[c]));
      return array;
    }
    case KIND_UNDEFINED:
      return json_object_new_object();
    default:
      // json-c represents JSON null as a null pointer, so inside an array such an element becomes
      // null.
      return nullptr;
  }
}

namespace {

bool FromJson(json_object* json, ScriptValue* out, int depth) {
  // Depth counts objects only and the root is 1, so 32 nested levels convert and a 33rd makes the
  // whole conversion fail.
  if (json_object_get_type(json) != json_type_object || depth > JS_JSON_MAX_DEPTH) return false;
  LMObjectBase* object = JS_NewOrdinaryObject();
  ScriptValue member;
  // One value is reused for every member, and the scalar conversion releases it before writing, so
  // it must be initialised first.
  ScriptValue_InitUndefined(&member);
  bool ok = true;
  json_object_object_foreach(json, name, value) {
    // Outside text never sets an internal property ("[[Prototype]]", the hooks, ...).
    if (JS_IsInternalName(name)) continue;
    switch (json_object_get_type(value)) {
      case json_type_null:
        continue;
      case json_type_object:
        ok = FromJson(value, &member, depth + 1);
        break;
      case json_type_array:
        ScriptValue_SetReal(&member, 0.0);
        break;
      default:
        Json_ToScriptValue(value, &member);
        break;
    }
    if (!ok) break;
    JS_DefineNamed(object, name, &member, JS_ATTR_ALL);
  }
  ScriptValue_Release(&member);
  if (!ok) return false;
  JS_SetObject(out, object);
  return true;
}

}  // namespace

bool JS_ObjectFromJson(json_object* json, ScriptValue* out) { return FromJson(json, out, 1); }
