// Bodies of the object runtime's builtins: the compiler-support builtins of the value layer,
// the Object constructor functions and Object.prototype methods, Function.prototype's methods,
// and the String, Array, Boolean, Date and JSON members. The built-in set-up registers them.
#pragma once
#include "value/script_value.h"

class CInstance;
class LMObjectBase;

#define JS_BODY(name) void name(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args)

// Scope objects, typeof, test failures, array literals.
JS_BODY(F_JS_This);
JS_BODY(F_JS_Other);
JS_BODY(F_JS_GlobalScope);
JS_BODY(F_JS_TypeOf);
JS_BODY(JS_ReportTestFailure);
JS_BODY(F_JS_NewQSLArray);
JS_BODY(JS_EmptyFunction);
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

// Array: the constructor (called or constructed alike) and the prototype methods.
void JS_InitArray();
JS_BODY(F_JS_Array);
JS_BODY(F_JS_ArrayJoin);
JS_BODY(F_JS_ArrayToLocaleString);
JS_BODY(F_JS_ArrayPop);
JS_BODY(F_JS_ArrayPush);
JS_BODY(F_JS_ArrayReverse);
JS_BODY(F_JS_ArrayShift);
JS_BODY(F_JS_ArraySlice);
JS_BODY(F_JS_ArraySplice);
JS_BODY(F_JS_ArrayConcat);
JS_BODY(F_JS_ArraySort);
JS_BODY(F_JS_ArrayEvery);
JS_BODY(F_JS_ArraySome);
JS_BODY(F_JS_ArrayForEach);
JS_BODY(F_JS_ArrayMap);
JS_BODY(F_JS_ArrayFilter);
JS_BODY(F_JS_ArrayReduce);
JS_BODY(F_JS_ArrayReduceRight);

// String: the constructor, String objects' [[GetOwnProperty]] and the prototype methods.
void JS_InitString();
JS_BODY(F_JS_String);
JS_BODY(JS_String_Construct);
JS_BODY(JS_StringFromCodeUnits);
void JS_String_GetOwnProperty(LMObjectBase* object, ScriptValue* out, const char* name);
JS_BODY(F_JS_StringToString);
JS_BODY(F_JS_StringCharAt);
JS_BODY(F_JS_StringCharCodeAt);
JS_BODY(F_JS_StringConcat);
JS_BODY(F_JS_StringIndexOf);
JS_BODY(F_JS_StringLastIndexOf);
JS_BODY(F_JS_StringLocaleCompare);
JS_BODY(F_JS_StringReplace);
JS_BODY(F_JS_StringSlice);
JS_BODY(F_JS_StringSubstring);
JS_BODY(F_JS_StringSplit);
JS_BODY(F_JS_StringToLowerCase);
JS_BODY(F_JS_StringToUpperCase);
JS_BODY(F_JS_StringTrim);
// A property read on a plain string, answered as its String object would answer it ("length", the
// characters, then the String prototype's chain) without making the object; it is made only for
// what needs it (an internal name, a getter's this). out unset when nothing has the name; 2 after
// an exception in a getter, else 0.
int JS_String_GetPlainProperty(ScriptValue* plain, const char* name, ScriptValue* out);
// Runs the function with a plain string as this when it is one of the String prototype's methods,
// which take the text as it is (no String object made); false, nothing run, for any other.
bool JS_String_CallOnPlain(ScriptValue* plain, LMObjectBase* function, ScriptValue* out, int argc, ScriptValue* args);

// The built-in objects (game data with the runtime on) and the global functions.
void JS_InitBuiltinObjects();
void JS_InitFunction();
void JS_InitGlobalObject();
void JS_InitObject();
void JS_InitErrors();
void JS_InitMath();
void JS_InitDate();
void JS_InitRegExp();
JS_BODY(F_JS_DateToISOString);
void JS_InitJSON();
JS_BODY(F_JS_JsonParse);
void JS_InitNumber();
JS_BODY(F_JS_Number);
JS_BODY(JS_Number_Construct);
JS_BODY(F_JS_NumberToString);
JS_BODY(F_JS_NumberToLocaleString);
JS_BODY(F_JS_NumberValueOf);
JS_BODY(F_JS_NumberToFixed);
JS_BODY(F_JS_NumberToExponential);
JS_BODY(F_JS_NumberToPrecision);
void JS_InitBoolean();
JS_BODY(F_JS_MathPow);
JS_BODY(F_JS_MathRandom);
JS_BODY(F_JS_BooleanToString);
JS_BODY(F_JS_BooleanValueOf);
// Math.pow's rules for the special values.
double JS_Pow(double x, double y);
JS_BODY(F_JS_ErrorToString);
JS_BODY(JS_Unimplemented);
JS_BODY(F_JS_IsNaN);
JS_BODY(F_JS_IsFinite);
JS_BODY(F_JS_ParseInt);
JS_BODY(F_JS_ParseFloat);
// Compiler-support builtins: registered whatever the game data says.
void JS_RegisterBuiltins();
JS_BODY(F_JS_New);
JS_BODY(F_JS_InstanceOf);
JS_BODY(F_JS_ForInIterator);
JS_BODY(F_JS_NewArray);
JS_BODY(F_JS_TryHook);
JS_BODY(F_JS_TryUnhook);
JS_BODY(F_JS_FinishCatch);

#undef JS_BODY
