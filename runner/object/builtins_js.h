// Bodies of the object runtime's builtins: the compiler-support builtins of the value layer,
// the Object constructor functions and Object.prototype methods, Function.prototype's methods,
// and the Array, Boolean, Date and JSON members. The built-in set-up registers them.
#pragma once
#include "value/script_value.h"

class CInstance;

#define JS_BODY(name) void name(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args)

// Scope objects, typeof, test failures, array literals.
JS_BODY(F_JS_This);
JS_BODY(F_JS_Other);
JS_BODY(F_JS_GlobalScope);
JS_BODY(F_JS_TypeOf);
JS_BODY(JS_ReportTestFailure);
JS_BODY(F_JS_NewQSLArray);
JS_BODY(JS_EmptyFunction);
JS_BODY(F_JS_FunctionBind);
JS_BODY(F_JS_ObjectValueOf);
JS_BODY(F_JS_ObjectIsPrototypeOf);

// Object and Object.prototype.
JS_BODY(F_JS_Object);
JS_BODY(JS_ObjectCtor_Construct);
JS_BODY(F_JS_GetPrototypeOf);
JS_BODY(F_JS_GetOwnPropertyDescriptor);
JS_BODY(F_JS_GetOwnPropertyNames);
JS_BODY(F_JS_Create);
JS_BODY(F_JS_DefineProperty);
JS_BODY(F_JS_DefineProperties);
JS_BODY(F_JS_Seal);
JS_BODY(F_JS_Freeze);
JS_BODY(F_JS_PreventExtensions);
JS_BODY(F_JS_IsSealed);
JS_BODY(F_JS_IsFrozen);
JS_BODY(F_JS_IsExtensible);
JS_BODY(F_JS_Keys);
JS_BODY(F_JS_ObjectToString);
JS_BODY(F_JS_ObjectToLocaleString);
JS_BODY(F_JS_HasOwnProperty);
JS_BODY(F_JS_PropertyIsEnumerable);

// Functions, object literals and the resource object.
JS_BODY(F_JS_ScriptRef);
JS_BODY(F_JS_NewObject);
JS_BODY(F_JS_FunctionToString);
JS_BODY(F_JS_FunctionApply);
JS_BODY(F_JS_FunctionCall);
// Called by the container reader after all chunks while the object runtime is on.
void JS_BuildResourceObject();

// Array, Boolean, Date and JSON.
JS_BODY(F_JS_ArrayIsArray);
JS_BODY(F_JS_ArrayIndexOf);
JS_BODY(F_JS_ArrayLastIndexOf);
JS_BODY(F_JS_ArrayUnshift);
JS_BODY(F_JS_ArrayToString);
JS_BODY(F_JS_Boolean);
JS_BODY(JS_Date_Construct);
JS_BODY(F_JS_Date);
JS_BODY(F_JS_DateNow);
JS_BODY(F_JS_DateUTC);
JS_BODY(F_JS_DateParse);
JS_BODY(F_JS_JsonStringify);
// Makes out a Date object holding the time value.
void JS_NewDateObject(ScriptValue* out, CInstance* self, CInstance* other, int argc, ScriptValue* args, double time);

#undef JS_BODY
