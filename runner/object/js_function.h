// Function objects of the object runtime: makers, calls, construction, arguments objects,
// error and Boolean objects, and exceptions with their handler search.
// Script functions run in the bytecode machine through g_JSMachine (execute, locals, run contexts,
// try records and their push and pop, frame popping, resume positions); while it is unset, a script
// function does nothing and a throw finds no handler, which ends the run with "Unable to find a
// handler for exception %s".
#pragma once
#include <cstdint>

#include "object/js_object.h"

// A try record of a call frame; -1 positions mean none.
struct JS_TryRecord {
  JS_TryRecord* next;
  int32_t catchPosition;
  int32_t finallyPosition;
};

// What the bytecode machine lends the runtime: running script code and its run contexts. The
// machine installs it; while `execute` is null script functions do nothing when called, and
// with no `innermostContext` there is no context to search for a handler.
struct JS_MachineHooks {
  // Runs a script's code: (script, code, self, other, result, locals, argument count, arguments,
  // arguments object).
  void (*execute)(void* script, void* code, LMObjectBase* self, LMObjectBase* other, ScriptValue* result,
                  LMObjectBase* locals, int argc, ScriptValue* args, LMObjectBase* argumentsObject) = nullptr;
  // The code of a script (null when it has none) and its argument count.
  void* (*codeOfScript)(void* script) = nullptr;
  int32_t (*argumentCount)(void* code) = nullptr;
  const char* (*codeName)(void* code) = nullptr;
  // The script of a script index (after the 100000 is taken off), or null.
  void* (*scriptAt)(int32_t index) = nullptr;
  // The locals object of a call with the machine's local slot count.
  LMObjectBase* (*allocScope)() = nullptr;
  // Sets an object's scope link.
  void (*setScopeLink)(LMObjectBase* object, LMObjectBase* scope) = nullptr;
  // Run contexts from the innermost outwards: the next one out (null at the end).
  void* (*innermostContext)() = nullptr;
  void* (*outerContext)(void* context) = nullptr;
  // A context's scope object (its count raised by the caller's request), current frame's top
  // try record, frame depth, popping its current frame, and setting where it resumes.
  LMObjectBase* (*contextScope)(void* context, bool addReference) = nullptr;
  JS_TryRecord* (*topTryRecord)(void* context) = nullptr;
  int32_t (*frameDepth)(void* context) = nullptr;
  void (*popFrame)(void* context) = nullptr;
  void (*setResumePosition)(void* context, int32_t position) = nullptr;
  // Pushes a try record on the context's current frame, and pops its top one.
  void (*pushTryRecord)(void* context, int32_t catchPosition, int32_t finallyPosition) = nullptr;
  void (*popTryRecord)(void* context) = nullptr;
  // The profiler's timing entries around script calls (optional).
  void (*profilerPush)(const char* name) = nullptr;
  void (*profilerPop)() = nullptr;
};
extern JS_MachineHooks g_JSMachine;

// The compiler-support builtins of the runtime take any script object as self and other; their
// registration notes each body here.
void JS_NoteRuntimeBuiltin(JS_NativeBody body);
bool JS_IsRuntimeBuiltin(JS_NativeBody body);
// Whether a native body reads self and other as instances (the game's builtins): such a body is
// never handed an object that is not an instance. The interpreter installs the answer; without it
// every native body takes objects.
extern bool (*g_JSNativeNeedsInstance)(JS_NativeBody body);

// The runner-wide exception state.
struct JS_ExceptionState {
  ScriptValue pending{0.0, 0, KIND_UNDEFINED};
  bool exceptionPending = false;
  bool unwinding = false;
  void* handlerContext = nullptr;
  int32_t handlerFrameDepth = -1;
};
extern JS_ExceptionState g_JSException;
// Clears the exception state (start of a run, tests).
void JS_ResetExceptionState();

// ---- Makers ----
// A new ordinary object (the Object prototype cell as prototype) and one held in a value.
LMObjectBase* JS_NewOrdinaryObject();
// The same in two steps: an object with no properties, and the internal properties that make it
// ordinary. Properties defined in between sit behind the later ones in the named list's chains.
LMObjectBase* JS_NewBareObject();
void JS_MakeOrdinary(LMObjectBase* object);
void JS_NewPlainObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
LMObjectBase* JS_NewNativeFunction(JS_NativeBody body, int32_t length, bool constructible);
LMObjectBase* JS_NewVariableAccessorFunction(JS_VariableAccessor accessor, int32_t length);
LMObjectBase* JS_NewVariableAccessorPair(JS_VariableAccessor getter, JS_VariableAccessor setter);
// An accessor pair of two native functions of length 0 (a null body leaves its half unset).
LMObjectBase* JS_NewAccessorPair(JS_NativeBody getter, JS_NativeBody setter);
// The constructor back-link object of slot 0: "constructor" = the object, prototype Object.prototype.
void JS_SetConstructorLink(LMObjectBase* object);
void JS_CreateArgumentsObject(ScriptValue* out, LMObjectBase* callee, int argc, ScriptValue* args, bool leaveOutCallee);
// Whether the object has "[[Call_Script]]" or "[[Call_Cpp]]".
bool JS_ObjectIsCallable(LMObjectBase* object);

// ---- Calls ----
int JS_CallObject(LMObjectBase* self, ScriptValue* out, LMObjectBase* function, int argc, ScriptValue* args);
int JS_CallValue(LMObjectBase* self, ScriptValue* out, ScriptValue* function, int argc, ScriptValue* args);
void JS_CallGetter(LMObjectBase* self, ScriptValue* out, ScriptValue* accessor);
void JS_CallSetter(LMObjectBase* self, ScriptValue* value, ScriptValue* accessor);
void JS_Function_Construct(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
int JS_DefaultHasInstance(LMObjectBase* function, ScriptValue* value);

// ---- Errors and Boolean objects ----
void JS_Error_Construct(const char* typeName, LMObjectBase* prototype, ScriptValue* out, CInstance* self, int argc,
                        ScriptValue* args);
void F_JS_Error(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_EvalError(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_RangeError(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_ReferenceError(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_SyntaxError(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_TypeError(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_URIError(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_Boolean_Construct(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// ---- Exceptions ----
void JS_ThrowTypeError(const char* message);
void JS_ThrowSyntaxError(const char* message);
void JS_ThrowRangeError(const char* message);
void JS_ThrowReferenceError(const char* message);
void F_JS_Throw(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_FinishFinally(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_FindExceptionHandler();
