// Bodies of the object runtime's builtins: the compiler-support builtins of the value layer,
// the Object constructor functions and Object.prototype methods, Function.prototype's methods,
// and the String, Array, Boolean, Date and JSON members. The built-in set-up registers them.
#pragma once
#include "code/builtin_call.h"
#include "value/script_value.h"

class CInstance;
class LMObjectBase;

// Scope objects, typeof, test failures, array literals.
BUILTIN_BODY(F_JS_This);
BUILTIN_BODY(F_JS_Other);
BUILTIN_BODY(F_JS_GlobalScope);
BUILTIN_BODY(F_JS_TypeOf);
BUILTIN_BODY(JS_ReportTestFailure);
BUILTIN_BODY(F_JS_NewQSLArray);
BUILTIN_BODY(JS_EmptyFunction);
BUILTIN_BODY(F_JS_ObjectValueOf);
BUILTIN_BODY(F_JS_ObjectIsPrototypeOf);

// Object and Object.prototype.
BUILTIN_BODY(F_JS_Object);
BUILTIN_BODY(JS_ObjectCtor_Construct);
BUILTIN_BODY(F_JS_GetPrototypeOf);
BUILTIN_BODY(F_JS_GetOwnPropertyDescriptor);
BUILTIN_BODY(F_JS_GetOwnPropertyNames);
BUILTIN_BODY(F_JS_Create);
BUILTIN_BODY(F_JS_DefineProperty);
BUILTIN_BODY(F_JS_DefineProperties);
BUILTIN_BODY(F_JS_Seal);
BUILTIN_BODY(F_JS_Freeze);
BUILTIN_BODY(F_JS_PreventExtensions);
BUILTIN_BODY(F_JS_IsSealed);
BUILTIN_BODY(F_JS_IsFrozen);
BUILTIN_BODY(F_JS_IsExtensible);
BUILTIN_BODY(F_JS_Keys);
BUILTIN_BODY(F_JS_ObjectToString);
BUILTIN_BODY(F_JS_ObjectToLocaleString);
BUILTIN_BODY(F_JS_HasOwnProperty);
BUILTIN_BODY(F_JS_PropertyIsEnumerable);

// Functions, object literals and the resource object.
BUILTIN_BODY(F_JS_ScriptRef);
BUILTIN_BODY(F_JS_NewObject);
BUILTIN_BODY(F_JS_FunctionToString);
BUILTIN_BODY(F_JS_FunctionApply);
BUILTIN_BODY(F_JS_FunctionCall);
// Called by the container reader after all chunks while the object runtime is on.
void JS_BuildResourceObject();

// Array, Boolean, Date and JSON.
BUILTIN_BODY(F_JS_ArrayIsArray);
BUILTIN_BODY(F_JS_ArrayIndexOf);
BUILTIN_BODY(F_JS_ArrayLastIndexOf);
BUILTIN_BODY(F_JS_ArrayUnshift);
BUILTIN_BODY(F_JS_ArrayToString);
BUILTIN_BODY(F_JS_Boolean);
BUILTIN_BODY(JS_Date_Construct);
BUILTIN_BODY(F_JS_Date);
BUILTIN_BODY(F_JS_DateNow);
BUILTIN_BODY(F_JS_DateUTC);
BUILTIN_BODY(F_JS_DateParse);
BUILTIN_BODY(F_JS_JsonStringify);
// Makes out a Date object holding the time value.
void JS_NewDateObject(ScriptValue* out, CInstance* self, CInstance* other, int argc, ScriptValue* args, double time);

// Array: the constructor (called or constructed alike) and the prototype methods.
void JS_InitArray();
BUILTIN_BODY(F_JS_Array);
BUILTIN_BODY(F_JS_ArrayJoin);
BUILTIN_BODY(F_JS_ArrayToLocaleString);
BUILTIN_BODY(F_JS_ArrayPop);
BUILTIN_BODY(F_JS_ArrayPush);
BUILTIN_BODY(F_JS_ArrayReverse);
BUILTIN_BODY(F_JS_ArrayShift);
BUILTIN_BODY(F_JS_ArraySlice);
BUILTIN_BODY(F_JS_ArraySplice);
BUILTIN_BODY(F_JS_ArrayConcat);
BUILTIN_BODY(F_JS_ArraySort);
BUILTIN_BODY(F_JS_ArrayEvery);
BUILTIN_BODY(F_JS_ArraySome);
BUILTIN_BODY(F_JS_ArrayForEach);
BUILTIN_BODY(F_JS_ArrayMap);
BUILTIN_BODY(F_JS_ArrayFilter);
BUILTIN_BODY(F_JS_ArrayReduce);
BUILTIN_BODY(F_JS_ArrayReduceRight);

// String: the constructor, String objects' [[GetOwnProperty]] and the prototype methods.
void JS_InitString();
BUILTIN_BODY(F_JS_String);
BUILTIN_BODY(JS_String_Construct);
BUILTIN_BODY(JS_StringFromCodeUnits);
void JS_String_GetOwnProperty(LMObjectBase* object, ScriptValue* out, const char* name);
// Lets go of the strings the String methods keep between calls: the characters [[GetOwnProperty]]
// lent out and the plain strings' kept views (the run's end).
void JS_ReleaseStringCaches();
BUILTIN_BODY(F_JS_StringToString);
BUILTIN_BODY(F_JS_StringCharAt);
BUILTIN_BODY(F_JS_StringCharCodeAt);
BUILTIN_BODY(F_JS_StringConcat);
BUILTIN_BODY(F_JS_StringIndexOf);
BUILTIN_BODY(F_JS_StringLastIndexOf);
BUILTIN_BODY(F_JS_StringLocaleCompare);
BUILTIN_BODY(F_JS_StringReplace);
BUILTIN_BODY(F_JS_StringSlice);
BUILTIN_BODY(F_JS_StringSubstring);
BUILTIN_BODY(F_JS_StringSplit);
BUILTIN_BODY(F_JS_StringToLowerCase);
BUILTIN_BODY(F_JS_StringToUpperCase);
BUILTIN_BODY(F_JS_StringTrim);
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
BUILTIN_BODY(F_JS_DateToISOString);
void JS_InitJSON();
BUILTIN_BODY(F_JS_JsonParse);
void JS_InitNumber();
BUILTIN_BODY(F_JS_Number);
BUILTIN_BODY(JS_Number_Construct);
BUILTIN_BODY(F_JS_NumberToString);
BUILTIN_BODY(F_JS_NumberToLocaleString);
BUILTIN_BODY(F_JS_NumberValueOf);
BUILTIN_BODY(F_JS_NumberToFixed);
BUILTIN_BODY(F_JS_NumberToExponential);
BUILTIN_BODY(F_JS_NumberToPrecision);
void JS_InitBoolean();
BUILTIN_BODY(F_JS_MathPow);
BUILTIN_BODY(F_JS_MathRandom);
BUILTIN_BODY(F_JS_BooleanToString);
BUILTIN_BODY(F_JS_BooleanValueOf);
// Math.pow's rules for the special values.
double JS_Pow(double x, double y);
BUILTIN_BODY(F_JS_ErrorToString);
BUILTIN_BODY(JS_Unimplemented);
BUILTIN_BODY(F_JS_IsNaN);
BUILTIN_BODY(F_JS_IsFinite);
BUILTIN_BODY(F_JS_ParseInt);
BUILTIN_BODY(F_JS_ParseFloat);
// Compiler-support builtins: registered whatever the game data says.
void JS_RegisterBuiltins();
BUILTIN_BODY(F_JS_New);
BUILTIN_BODY(F_JS_InstanceOf);
BUILTIN_BODY(F_JS_ForInIterator);
BUILTIN_BODY(F_JS_NewArray);
BUILTIN_BODY(F_JS_TryHook);
BUILTIN_BODY(F_JS_TryUnhook);
BUILTIN_BODY(F_JS_FinishCatch);

