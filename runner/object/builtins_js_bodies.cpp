// Array, Boolean, Date and JSON members whose bodies sit beside the runtime's internal methods.
#include <json-c/json.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "code/arg_getters.h"
#include "core/wall_clock.h"
#include "object/builtins_js.h"
#include "object/js_array.h"
#include "object/js_function.h"
#include "object/js_json.h"
#include "object/js_object.h"
#include "object/js_radix_date.h"
#include "object/script_convert.h"

namespace {

// The clock counts seconds and Date works in milliseconds. The cast comes first so that the
// product is computed as a double.
double NowMilliseconds() { return static_cast<double>(Timing_GetUnixSeconds()) * 1000.0; }

// Year, month, date, hours, minutes, seconds, milliseconds from the arguments (date 1, the rest
// 0 when missing); a year from 0 to 99 is taken as 1900 onwards.
double TimeFromParts(int argc, ScriptValue* args) {
  // The month counts from 0 and the date from 1, hence the lone 1 among the defaults. Arguments
  // after the seventh are ignored.
  double part[7] = {0, 0, 1, 0, 0, 0, 0};
  for (int i = 0; i < argc && i < 7; ++i) part[i] = Arg_GetReal(args, i);
  // Arguments 99, 0 mean 1 January 1999, while a year of 100 stays 100. A year that is not a
  // number is left to pass through the calculation.
  if (!std::isnan(part[0]) && part[0] >= 0 && part[0] <= 99) part[0] += 1900;
  return JS_TimeClip(JS_MakeDate(JS_MakeDay(part[0], part[1], part[2]), JS_MakeTime(part[3], part[4], part[5], part[6])));
}

}  // namespace

void F_JS_ArrayIsArray(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The object pointer is tested before its class is read; without an argument the answer is
  // false.
  bool is = argc > 0 && args[0].kind == KIND_OBJECT && args[0].obj && JS_HasClass(args[0].obj, "Array");
  JS_SetBool(result, is);
}

namespace {

// indexOf (step 1) and lastIndexOf (step -1): the first strictly equal element from the start
// index on; the result -1 unless found, and for any negative start.
void SearchStore(ScriptValue* result, CInstance* self, int argc, ScriptValue* args, int32_t step) {
  // Set first, so each return before a match already reports "not found".
  ScriptValue_SetReal(result, -1);
  LMObjectBase* store = JS_ArrayStoreOfThis(self);
  if (!store || store->slotCount == 0) return;
  ScriptValue undefined;
  ScriptValue_InitUndefined(&undefined);
  // Called without an argument, the search is for an element equal to undefined.
  ScriptValue* wanted = argc > 0 ? &args[0] : &undefined;
  const int32_t last = store->slotCount - 1;
  int32_t start = argc > 1 ? Arg_GetInt32(args, 1) : step > 0 ? 0 : last;
  if (start < 0) return;
  // With three elements and start 7, indexOf begins at 3, where the loop ends at once and -1
  // stands; lastIndexOf begins at 2 and searches the whole store.
  if (start > last) start = step > 0 ? store->slotCount : last;
  for (int32_t i = start; i >= 0 && i <= last; i += step) {
    if (JS_StrictEquals(&store->slots[i], wanted)) {
      ScriptValue_SetReal(result, i);
      return;
    }
  }
}

}  // namespace

void F_JS_ArrayIndexOf(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SearchStore(result, self, argc, args, 1);
}

void F_JS_ArrayLastIndexOf(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SearchStore(result, self, argc, args, -1);
}

void F_JS_ArrayUnshift(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* store = JS_ArrayStoreOfThis(self);
  if (!store) return;
  const int64_t n = store->slotCount;
  // The new length is set ahead of the work, so a call without arguments already returns the
  // current length.
  ScriptValue_SetReal(result, static_cast<double>(n + argc));
  if (argc <= 0) return;
  if (!JS_ElementStore_Resize(store, n + argc, KIND_UNSET)) {
    ScriptValue_SetReal(result, static_cast<double>(n));
    return;
  }
  // The ranges overlap when there are more old elements than new ones, hence memmove. The values
  // move as raw bytes, so no references are added or dropped. The slots pointer must be read after
  // the resize, which may have moved the store.
  std::memmove(&store->slots[argc], &store->slots[0], sizeof(ScriptValue) * static_cast<size_t>(n));
  for (int i = 0; i < argc; ++i) {
    // These slots may still hold the bytes of values that now live higher up. They are overwritten
    // without a release, which would drop references the moved values still own.
    ScriptValue_CopyFresh(&store->slots[i], &args[i]);
    // Like every element stored, they are enumerable, configurable and writable.
    store->slots[i].flags = JS_ATTR_ALL;
  }
}

void F_JS_ArrayToString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = JS_AsObject(self);
  ScriptValue join;
  ScriptValue_InitUndefined(&join);
  // join is looked up as a property, so a script's own replacement is used. If it is not callable,
  // or there is no this object, the Object.prototype text is given instead.
  if (o) JS_GetValue(o, &join, "join");
  if (join.Kind() == KIND_OBJECT && JS_ObjectIsCallable(join.obj))
    JS_CallObject(o, result, join.obj, 0, nullptr);
  else
    F_JS_ObjectToString(result, self, other, argc, args);
  ScriptValue_Release(&join);
}

void F_JS_Boolean(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  JS_SetBool(result, argc > 0 && JS_ToBoolean(&args[0]));
}

void JS_NewDateObject(ScriptValue* out, CInstance*, CInstance*, int, ScriptValue*, double time) {
  LMObjectBase* d = JS_NewOrdinaryObject();
  // The prototype link, class name and time value are stored as internal properties. The time is
  // kept as given; range limits are up to the caller.
  JS_SetInternalObject(d, "[[Prototype]]", g_JSCells.datePrototype);
  JS_SetInternalString(d, "[[Class]]", "Date");
  ScriptValue t;
  ScriptValue_InitReal(&t, time);
  JS_SetInternal(d, "[[PrimitiveValue]]", &t);
  JS_SetObject(out, d);
}

void JS_Date_Construct(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double time;
  if (argc == 0) {
    time = NowMilliseconds();
  } else if (argc == 1) {
    if (args[0].Kind() == KIND_STRING) {
      const char* text = ScriptValue_GetText(&args[0]);
      time = JS_ParseDateText(text ? text : "");
    } else {
      // A single number is a time value and not a year: 99 means 99 milliseconds after the start
      // of 1970, whereas 99, 0 means January 1999.
      time = Arg_GetReal(args, 0);
    }
  } else {
    time = TimeFromParts(argc, args);
    // Converting an argument may have thrown; the object is still built, with time 0, so result
    // gets a value while the exception stays pending.
    if (g_JSException.exceptionPending) time = 0;
  }
  JS_NewDateObject(result, self, other, argc, args, time);
}

void F_JS_Date(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue date;
  ScriptValue_InitUndefined(&date);
  // Called as a plain function, Date gives text: a temporary object is built from the same
  // arguments, converted and released.
  JS_Date_Construct(&date, self, other, argc, args);
  JS_ToString(result, &date);
  ScriptValue_Release(&date);
}

void F_JS_DateNow(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, NowMilliseconds());
}

void F_JS_DateUTC(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Two or more arguments go through the same calculation as in the constructor, so both give the
  // same time value.
  ScriptValue_SetReal(result, TimeFromParts(argc, args));
}

void F_JS_DateParse(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = argc > 0 ? Arg_GetString(args, 0) : nullptr;
  ScriptValue_SetReal(result, JS_ParseDateText(text ? text : ""));
}

void F_JS_JsonStringify(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Only an object has members to print; a primitive gives undefined.
  LMObjectBase* o = argc > 0 ? JS_ObjectOf(&args[0]) : nullptr;
  if (!o) {
    JS_SetUndefined(result);
    return;
  }
  // The top level is built as a JSON object whatever the class of the argument, so an array comes
  // out with its indices as keys.
  json_object* json = json_object_new_object();
  JS_PropertyIterator it;
  JS_PropertyIterator_Init(&it, o, JS_ATTR_ENUMERABLE);
  ScriptValue name, value;
  ScriptValue_InitUndefined(&name);
  ScriptValue_InitUndefined(&value);
  while (JS_PropertyIterator_Next(&it, &name)) {
    const char* key = ScriptValue_GetText(&name);
    JS_GetProperty(o, &value, key ? key : "");
    // json-c takes over the added value and copies the key, so the value needs no release here and
    // name may be reused in the next round.
    json_object_object_add(json, key ? key : "", ScriptValue_ToJson(&value));
  }
  ScriptValue_Release(&name);
  ScriptValue_Release(&value);
  // The text belongs to the json object, so the result has to be set before json_object_put frees
  // the whole tree.
  ScriptValue_SetString(result, json_object_to_json_string(json));
  json_object_put(json);
}
