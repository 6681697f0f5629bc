// Values to and from json-c: the scalar conversions (shared with the JSON builtins of the data
// structures, which add their map and list rules around them) and a JSON object as a script
// object of the object runtime.
#pragma once
#include "value/script_value.h"

struct json_object;
class LMObjectBase;

// A json-c boolean (the real 1 or 0), double or int (a real) or string (a string); null and
// other types give undefined.
void Json_ToScriptValue(json_object* json, ScriptValue* out);
// A new json-c value: a real as a double, 32- and 64-bit integers as an int of the low 32 bits,
// a bool as true when not 0, a string as its text, a pointer as its "%p" text, an array as one
// array of every row's elements, undefined as an empty object; anything else null (nullptr).
json_object* ScriptValue_ToJson(const ScriptValue* value);
// The deepest JSON object the conversion follows.
constexpr int JS_JSON_MAX_DEPTH = 32;
// Makes out a new ordinary object from a json-c object: null members and members named like
// internal properties ("[[...") skipped, objects converted
// in turn, arrays as the real 0, everything else through Json_ToScriptValue, each defined with
// attributes 7. False (out left undefined) when `json` is no object or nests past the limit.
bool JS_ObjectFromJson(json_object* json, ScriptValue* out);
