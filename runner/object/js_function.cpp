// Function objects, calls, construction, arguments objects, error and Boolean objects, and
// exceptions. Script code runs in the bytecode machine, reached through g_JSMachine.
#include "object/js_function.h"

#include <cstring>
#include <vector>

#include "core/run_error.h"
#include "object/global_object.h"
#include "object/js_array.h"
#include "object/script_convert.h"

// Hooks into the bytecode machine. Some are tested before use, but once innermostContext yields a
// context, the other hooks of the handler search are called untested.
JS_MachineHooks g_JSMachine;
JS_ExceptionState g_JSException;
// While this is null, native bodies receive any script object as this.
bool (*g_JSNativeNeedsInstance)(JS_NativeBody body) = nullptr;

namespace {
// A static inside the function is built on first use, so bodies can be registered during the
// static initialisation of other files.
std::vector<JS_NativeBody>& RuntimeBuiltins() {
  static std::vector<JS_NativeBody> bodies;
  return bodies;
}
}  // namespace

// Registering the same body again adds nothing.
void JS_NoteRuntimeBuiltin(JS_NativeBody body) {
  if (!JS_IsRuntimeBuiltin(body)) RuntimeBuiltins().push_back(body);
}

bool JS_IsRuntimeBuiltin(JS_NativeBody body) {
  for (JS_NativeBody b : RuntimeBuiltins())
    if (b == body) return true;
  return false;
}

namespace {

// Script numbers are reals, so the integer is stored as one.
void DefineInt(LMObjectBase* object, const char* name, int32_t n, uint32_t attributes) {
  ScriptValue v;
  ScriptValue_InitReal(&v, static_cast<double>(n));
  JS_DefineNamed(object, name, &v, attributes);
}

// A function object: ordinary, Function.prototype, class "Function", the default [[HasInstance]].
LMObjectBase* NewFunctionBase() {
  // The prototype and class set by the ordinary maker are replaced here. Callers still have to add
  // the code entry that makes the object callable.
  LMObjectBase* f = JS_NewOrdinaryObject();
  JS_SetInternalObject(f, "[[Prototype]]", g_JSCells.functionPrototype);
  JS_SetInternalString(f, "[[Class]]", "Function");
  JS_SetInternalPointer(f, "[[HasInstance]]", reinterpret_cast<void*>(&JS_DefaultHasInstance));
  return f;
}

// Runs a script function with `self` as this: fresh locals linked to its scope, an arguments
// object with callee.
void RunScript(LMObjectBase* function, void* script, LMObjectBase* self, ScriptValue* out, int argc,
               ScriptValue* args) {
  // Without a machine the call does nothing and leaves out as it was.
  if (!g_JSMachine.execute) return;
  void* code = JS_GetInternalPointer(function, "[[Code]]");
  LMObjectBase* locals = g_JSMachine.allocScope ? g_JSMachine.allocScope() : nullptr;
  ScriptValue* scope = JS_FindNamed(function, "[[Scope]]");
  if (locals && scope && scope->Kind() == KIND_OBJECT && g_JSMachine.setScopeLink)
    g_JSMachine.setScopeLink(locals, scope->obj);
  ScriptValue arguments;
  ScriptValue_InitUndefined(&arguments);
  // The final false keeps callee in the arguments object.
  JS_CreateArgumentsObject(&arguments, function, argc, args, false);
  // Push and pop depend on the same name, which does not change in between, so code without a name
  // skips both.
  const char* name = code && g_JSMachine.codeName ? g_JSMachine.codeName(code) : nullptr;
  if (name && g_JSMachine.profilerPush) g_JSMachine.profilerPush(name);
  // The same object is passed as both self and other, and the result goes straight to out.
  g_JSMachine.execute(script, code, self, self, out, locals, argc, args, arguments.obj);
  if (name && g_JSMachine.profilerPop) g_JSMachine.profilerPop();
}

// What a native body receives as this: the game's builtins take only instances (an object that is
// not one becomes no instance), the runtime's own bodies any script object.
CInstance* NativeThis(JS_NativeBody body, LMObjectBase* self) {
  // Null and real instances pass through unchanged. Other objects are filtered by the hook,
  // because a body that reads instance fields would misread them.
  if (!self || self->objectKind == OBJECT_KIND_INSTANCE) return reinterpret_cast<CInstance*>(self);
  return g_JSNativeNeedsInstance && g_JSNativeNeedsInstance(body) ? nullptr : reinterpret_cast<CInstance*>(self);
}

// Builds the error object with the given constructor and throws it as a script would. This is no
// C++ exception: when the throw returns, control comes back to the caller, which must stop its own
// work, as JS_ElementStore_Resize does by returning false.
void ThrowError(void (*body)(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*), const char* message) {
  ScriptValue text, error, ignored;
  ScriptValue_InitString(&text, message);
  ScriptValue_InitUndefined(&error);
  ScriptValue_InitUndefined(&ignored);
  body(&error, nullptr, nullptr, 1, &text);
  F_JS_Throw(&ignored, nullptr, nullptr, 1, &error);
  ScriptValue_Release(&text);
  ScriptValue_Release(&error);
  ScriptValue_Release(&ignored);
}

}  // namespace

// Drops the pending value and forgets any handler found for it; a frame depth of -1 stands for
// none.
void JS_ResetExceptionState() {
  ScriptValue_Release(&g_JSException.pending);
  g_JSException.exceptionPending = false;
  g_JSException.unwinding = false;
  g_JSException.handlerContext = nullptr;
  g_JSException.handlerFrameDepth = -1;
}

// ---- Makers ----

LMObjectBase* JS_NewBareObject() {
  // The value is not released, because its object is what the function returns.
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  ScriptValue_SetNewObject(&v);
  return v.obj;
}

// Reads the shared prototype cell, so the cell must be filled before objects are made if they are
// to inherit from it. Makers of arrays, functions and errors run this first and then override the
// prototype and class.
void JS_MakeOrdinary(LMObjectBase* o) {
  JS_SetInternalObject(o, "[[Prototype]]", g_JSCells.objectPrototype);
  JS_SetInternalString(o, "[[Class]]", "Object");
  JS_SetExtensible(o, true);
  JS_SetDefaultHooks(o);
}

LMObjectBase* JS_NewOrdinaryObject() {
  LMObjectBase* o = JS_NewBareObject();
  JS_MakeOrdinary(o);
  return o;
}

// Has the signature of a native body, so the function makers below can use it as a [[Construct]]
// entry.
void JS_NewPlainObject(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
  JS_SetObject(result, JS_NewOrdinaryObject());
}

// The body is stored under [[Call_Cpp]], where JS_CallObject and CallHalf look for it. The
// [[Construct]] entry is JS_NewPlainObject, which does not run the body. The length is defined
// with no attributes, so it is not enumerable.
LMObjectBase* JS_NewNativeFunction(JS_NativeBody body, int32_t length, bool constructible) {
  LMObjectBase* f = NewFunctionBase();
  JS_SetInternalPointer(f, "[[Call_Cpp]]", reinterpret_cast<void*>(body));
  if (constructible) JS_SetInternalPointer(f, "[[Construct]]", reinterpret_cast<void*>(&JS_NewPlainObject));
  DefineInt(f, "length", length, 0);
  return f;
}

// Stored under a name that CallHalf looks up but JS_CallObject and JS_ObjectIsCallable do not, so
// such a function works as half of an accessor pair and not as a general call target.
LMObjectBase* JS_NewVariableAccessorFunction(JS_VariableAccessor accessor, int32_t length) {
  LMObjectBase* f = NewFunctionBase();
  JS_SetInternalPointer(f, "[[Call_Cpp_Builtin]]", reinterpret_cast<void*>(accessor));
  JS_SetInternalPointer(f, "[[Construct]]", reinterpret_cast<void*>(&JS_NewPlainObject));
  DefineInt(f, "length", length, 0);
  return f;
}

namespace {
// The accessor kind matters: JS_CallGetter and JS_CallSetter ignore a half of any other kind.
// Clearing i64 first leaves nothing but the pointer in the payload.
void SetHalf(LMObjectBase* pair, int half, LMObjectBase* function) {
  ScriptValue* slot = pair->GetSlot(half);
  slot->i64 = 0;
  slot->obj = function;
  slot->flags = 0;
  slot->kind = KIND_ACCESSOR;
}
}  // namespace

// Half 0 is the getter and half 1 the setter. A null argument leaves its half without a function,
// so a pair without a setter ignores writes.
LMObjectBase* JS_NewVariableAccessorPair(JS_VariableAccessor getter, JS_VariableAccessor setter) {
  LMObjectBase* pair = JS_NewAccessorPairObject();
  if (getter) SetHalf(pair, 0, JS_NewVariableAccessorFunction(getter, 0));
  if (setter) SetHalf(pair, 1, JS_NewVariableAccessorFunction(setter, 1));
  return pair;
}

LMObjectBase* JS_NewAccessorPair(JS_NativeBody getter, JS_NativeBody setter) {
  LMObjectBase* pair = JS_NewAccessorPairObject();
  if (getter) SetHalf(pair, 0, JS_NewNativeFunction(getter, 0, false));
  if (setter) SetHalf(pair, 1, JS_NewNativeFunction(setter, 0, false));
  return pair;
}

// Gives the object a companion in slot 0 whose constructor property points back at it. For a
// function, JS_Function_Construct takes this slot as the prototype of new objects, and
// JS_DefaultHasInstance compares against it. The two refer to each other.
void JS_SetConstructorLink(LMObjectBase* object) {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  ScriptValue_SetNewObject(&v);
  LMObjectBase* link = v.obj;
  JS_SetInternalObject(link, "[[Prototype]]", g_JSCells.objectPrototype);
  ScriptValue self;
  ScriptValue_InitUndefined(&self);
  JS_SetObject(&self, object);
  JS_DefineNamed(link, "constructor", &self, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  ScriptValue* slot0 = object->GetSlot(0);
  // Whatever the slot held is released before the link replaces it.
  ScriptValue_Release(slot0);
  JS_SetObject(slot0, link);
  slot0->flags = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
}

// The length property is the number of arguments passed, while the store also has room for
// declared parameters that were left out. A function declaring 3 and called with 1 gets length 1
// and 3 slots, the last two undefined and without attributes.
void JS_CreateArgumentsObject(ScriptValue* out, LMObjectBase* callee, int argc, ScriptValue* args,
                              bool leaveOutCallee) {
  LMObjectBase* a = JS_NewOrdinaryObject();
  JS_SetInternalPointer(a, "[[GetOwnProperty]]", reinterpret_cast<void*>(&JS_Arguments_GetOwnProperty));
  JS_SetInternalString(a, "[[Class]]", "Arguments");
  DefineInt(a, "length", argc, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  int32_t declared = 0;
  if (callee) {
    ScriptValue* length = JS_FindNamed(callee, "length");
    // The range test keeps the cast to int32 valid and bounds the store; a length outside it
    // counts as 0 declared parameters.
    if (length && length->Kind() == KIND_REAL && length->real > 0 && length->real < 65536)
      declared = static_cast<int32_t>(length->real);
  }
  int32_t count = argc > declared ? argc : declared;
  LMObjectBase* store = JS_NewElementStore(count);
  for (int32_t i = 0; i < count; ++i) {
    ScriptValue* slot = &store->slots[i];
    // The new store is full of holes, so each slot is made undefined before an argument is copied
    // in.
    ScriptValue_InitUndefined(slot);
    if (i < argc) {
      ScriptValue_CopyFresh(slot, &args[i]);
      slot->flags = JS_ATTR_ALL;
    }
  }
  ScriptValue* slot1 = a->GetSlot(1);
  ScriptValue_Release(slot1);
  JS_SetObject(slot1, store);
  if (!leaveOutCallee && callee) {
    ScriptValue c;
    ScriptValue_InitUndefined(&c);
    JS_SetObject(&c, callee);
    // The attributes travel in the value's flags, here without enumerable, so a masked for-in does
    // not list callee.
    c.flags = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
    JS_DefineOwnProperty(a, "callee", &c, false);
  }
  JS_SetObject(out, a);
}

// The two names are prepared once, on the first call, and reused by later lookups. Finding either
// entry is enough; its value is not examined.
bool JS_ObjectIsCallable(LMObjectBase* object) {
  static const JS_Name script = JS_MakeName("[[Call_Script]]"), cpp = JS_MakeName("[[Call_Cpp]]");
  return object && (JS_FindNamed(object, script) || JS_FindNamed(object, cpp));
}

// ---- Calls ----

int JS_CallObject(LMObjectBase* self, ScriptValue* out, LMObjectBase* function, int argc, ScriptValue* args) {
  // A script entry takes precedence over a native one. A function with neither leaves out
  // untouched and still reports 0. The result is 2 if an exception is unwinding after the call,
  // and the caller should then stop.
  ScriptValue* script = JS_FindNamed(function, "[[Call_Script]]");
  if (script && script->Kind() == KIND_PTR) {
    RunScript(function, script->ptr, self, out, argc, args);
  } else if (ScriptValue* cpp = JS_FindNamed(function, "[[Call_Cpp]]")) {
    auto body = reinterpret_cast<JS_NativeBody>(cpp->ptr);
    CInstance* thisInstance = NativeThis(body, self);
    if (body) body(out, thisInstance, thisInstance, argc, args);
  }
  return g_JSException.unwinding ? 2 : 0;
}

// Returns 1 when the value is no object, without running anything; otherwise the result is that of
// JS_CallObject.
int JS_CallValue(LMObjectBase* self, ScriptValue* out, ScriptValue* function, int argc, ScriptValue* args) {
  if (function->Kind() != KIND_OBJECT || !function->obj) return 1;
  return JS_CallObject(self, out, function->obj, argc, args);
}

namespace {

// Runs one half of an accessor pair; a getter (argc 0) writes out, a setter's result is dropped.
void CallHalf(LMObjectBase* self, ScriptValue* out, LMObjectBase* function, int argc, ScriptValue* value) {
  // Tries the same two entries as JS_CallObject, then the one for built-in variables.
  ScriptValue* script = JS_FindNamed(function, "[[Call_Script]]");
  if (script && script->Kind() == KIND_PTR) {
    RunScript(function, script->ptr, self, out, argc, value);
  } else if (ScriptValue* cpp = JS_FindNamed(function, "[[Call_Cpp]]")) {
    auto body = reinterpret_cast<JS_NativeBody>(cpp->ptr);
    CInstance* thisInstance = NativeThis(body, self);
    if (body) body(out, thisInstance, thisInstance, argc, value);
  } else if (ScriptValue* builtin = JS_FindNamed(function, "[[Call_Cpp_Builtin]]")) {
    // A built-in variable's getter or setter reads its instance's fields: an object that is not
    // an instance (a scope object of the chain) gives it no instance.
    auto accessor = reinterpret_cast<JS_VariableAccessor>(builtin->ptr);
    CInstance* instance = self && self->objectKind == OBJECT_KIND_INSTANCE ? reinterpret_cast<CInstance*>(self) : nullptr;
    // Built-in accessors take one value pointer for both directions: a getter fills out, a setter
    // reads value. The argument count tells them apart, and the 0 is passed in both cases.
    if (accessor) accessor(instance, 0, argc == 0 ? out : value);
  }
}

}  // namespace

void JS_CallGetter(LMObjectBase* self, ScriptValue* out, ScriptValue* accessor) {
  if (!JS_IsAccessorPair(accessor)) return;
  ScriptValue* getter = JS_PeekSlot(accessor->obj, 0);
  // The output is cleared before the getter is checked, so a pair without a getter does not leave
  // an old value behind. A value that is no accessor pair returns earlier and leaves out alone.
  ScriptValue_Release(out);
  if (!getter || getter->Kind() != KIND_ACCESSOR || !getter->obj) return;
  CallHalf(self, out, getter->obj, 0, nullptr);
}

void JS_CallSetter(LMObjectBase* self, ScriptValue* value, ScriptValue* accessor) {
  if (!JS_IsAccessorPair(accessor)) return;
  ScriptValue* setter = JS_PeekSlot(accessor->obj, 1);
  if (!setter || setter->Kind() != KIND_ACCESSOR || !setter->obj) return;
  // A setter may still return something; it lands here and is released.
  ScriptValue scratch;
  ScriptValue_InitUndefined(&scratch);
  CallHalf(self, &scratch, setter->obj, 1, value);
  ScriptValue_Release(&scratch);
}

// Here self is the function being constructed, passed under the instance type. The new object
// inherits from the object in the function's slot 0, or from nothing if that slot holds no object.
// Only a script body is run, with the new object as this.
void JS_Function_Construct(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
  auto* function = reinterpret_cast<LMObjectBase*>(self);
  LMObjectBase* made = JS_NewOrdinaryObject();
  ScriptValue* proto = function ? JS_PeekSlot(function, 0) : nullptr;
  JS_SetInternalObject(made, "[[Prototype]]", proto && proto->Kind() == KIND_OBJECT ? proto->obj : nullptr);
  ScriptValue* script = function ? JS_FindNamed(function, "[[Call_Script]]") : nullptr;
  if (script && script->Kind() == KIND_PTR) {
    ScriptValue returned;
    ScriptValue_InitUndefined(&returned);
    RunScript(function, script->ptr, made, &returned, argc, args);
    // The new object is the result even when the body returned an object of its own.
    ScriptValue_Release(&returned);
  }
  JS_SetObject(result, made);
}

// Gives 1 for an instance, 0 for none and 2 when the function's slot 0 holds no object to compare
// with. The walk starts at the value's prototype, so the object in slot 0 is not itself an
// instance unless it recurs further up its own chain.
int JS_DefaultHasInstance(LMObjectBase* function, ScriptValue* value) {
  if (value->Kind() != KIND_OBJECT || !value->obj) return 0;
  ScriptValue* proto = JS_PeekSlot(function, 0);
  if (!proto || proto->Kind() != KIND_OBJECT) return 2;
  for (LMObjectBase* o = JS_GetPrototype(value->obj); o; o = JS_GetPrototype(o))
    if (o == proto->obj) return 1;
  return 0;
}

// ---- Errors and Boolean objects ----

void JS_Error_Construct(const char* typeName, LMObjectBase* prototype, ScriptValue* out, CInstance*, int argc,
                        ScriptValue* args) {
  LMObjectBase* e = JS_NewOrdinaryObject();
  JS_SetInternalObject(e, "[[Prototype]]", prototype);
  JS_SetInternalString(e, "[[Class]]", "Error");
  ScriptValue text;
  ScriptValue_InitUndefined(&text);
  // Only a string argument becomes the message; a number such as 5 gives an empty one.
  const char* message = argc > 0 && args[0].Kind() == KIND_STRING ? ScriptValue_GetText(&args[0]) : nullptr;
  ScriptValue_SetString(&text, message ? message : "");
  // Defined with no attributes, so a masked for-in over an error does not list message or name.
  JS_DefineNamed(e, "message", &text, 0);
  ScriptValue_SetString(&text, typeName);
  JS_DefineNamed(e, "name", &text, 0);
  ScriptValue_Release(&text);
  JS_SetConstructorLink(e);
  JS_SetObject(out, e);
}

// This and the constructors below differ only in name and prototype. They share the native body
// signature, which lets ThrowError call the ones it needs directly.
void F_JS_Error(ScriptValue* r, CInstance* s, CInstance*, int n, ScriptValue* a) {
  JS_Error_Construct("Error", g_JSCells.errorPrototype, r, s, n, a);
}
void F_JS_EvalError(ScriptValue* r, CInstance* s, CInstance*, int n, ScriptValue* a) {
  JS_Error_Construct("EvalError", g_JSCells.evalErrorPrototype, r, s, n, a);
}
void F_JS_RangeError(ScriptValue* r, CInstance* s, CInstance*, int n, ScriptValue* a) {
  JS_Error_Construct("RangeError", g_JSCells.rangeErrorPrototype, r, s, n, a);
}
void F_JS_ReferenceError(ScriptValue* r, CInstance* s, CInstance*, int n, ScriptValue* a) {
  JS_Error_Construct("ReferenceError", g_JSCells.referenceErrorPrototype, r, s, n, a);
}
void F_JS_SyntaxError(ScriptValue* r, CInstance* s, CInstance*, int n, ScriptValue* a) {
  JS_Error_Construct("SyntaxError", g_JSCells.syntaxErrorPrototype, r, s, n, a);
}
void F_JS_TypeError(ScriptValue* r, CInstance* s, CInstance*, int n, ScriptValue* a) {
  JS_Error_Construct("TypeError", g_JSCells.typeErrorPrototype, r, s, n, a);
}
void F_JS_URIError(ScriptValue* r, CInstance* s, CInstance*, int n, ScriptValue* a) {
  JS_Error_Construct("URIError", g_JSCells.uriErrorPrototype, r, s, n, a);
}

// Without an argument the wrapped value is false.
void JS_Boolean_Construct(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
  LMObjectBase* b = JS_NewOrdinaryObject();
  JS_SetInternalObject(b, "[[Prototype]]", g_JSCells.booleanPrototype);
  JS_SetInternalString(b, "[[Class]]", "Boolean");
  JS_SetInternalBool(b, "[[PrimitiveValue]]", argc > 0 && JS_ToBoolean(&args[0]));
  JS_SetConstructorLink(b);
  JS_SetObject(result, b);
}

// ---- Exceptions ----

void JS_ThrowTypeError(const char* message) { ThrowError(&F_JS_TypeError, message); }
// Like the other throw helpers, this returns to its caller once a handler is chosen; the jump to
// the handler is left to the machine.
void JS_ThrowSyntaxError(const char* message) { ThrowError(&F_JS_SyntaxError, message); }
void JS_ThrowRangeError(const char* message) { ThrowError(&F_JS_RangeError, message); }
void JS_ThrowReferenceError(const char* message) { ThrowError(&F_JS_ReferenceError, message); }

void F_JS_Throw(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
  ScriptValue thrown;
  ScriptValue_InitUndefined(&thrown);
  // Copied before the old pending value is released, because a rethrow may pass that very value.
  // With no argument, undefined is thrown.
  if (argc > 0) ScriptValue_CopyFresh(&thrown, &args[0]);
  ScriptValue_Release(&g_JSException.pending);
  // Ownership of the copy moves to the pending slot, so thrown is not released.
  g_JSException.pending = thrown;
  g_JSException.exceptionPending = true;
  JS_FindExceptionHandler();
}

// Does nothing after a finally block that was entered normally. If an exception is still pending,
// the search for a handler goes on from the current machine state, and the result receives the
// exception.
void F_JS_FinishFinally(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
  if (!g_JSException.exceptionPending) return;
  JS_FindExceptionHandler();
  ScriptValue_Assign(result, &g_JSException.pending);
}

void JS_FindExceptionHandler() {
  // A handler of an earlier throw is no answer to this one.
  g_JSException.handlerContext = nullptr;
  // Without the hook there is no context to search, and the exception is reported as unhandled.
  void* context = g_JSMachine.innermostContext ? g_JSMachine.innermostContext() : nullptr;
  for (; context; context = g_JSMachine.outerContext(context)) {
    while (!g_JSMachine.topTryRecord(context) && g_JSMachine.frameDepth(context) >= 1) g_JSMachine.popFrame(context);
    // The frames above have been popped until one has a try record or the depth falls below 1. The
    // depth left over is recorded with the handler.
    g_JSException.handlerFrameDepth = g_JSMachine.frameDepth(context);
    // This stays true after a handler is found, which is how JS_CallObject knows to return 2 to
    // native callers.
    g_JSException.unwinding = true;
    JS_TryRecord* record = g_JSMachine.topTryRecord(context);
    if (!record) continue;
    // A catch is preferred and -1 means absent: with catch -1 and finally 40, execution resumes at
    // 40, and F_JS_FinishFinally later carries the exception on.
    int32_t position = record->catchPosition != -1 ? record->catchPosition : record->finallyPosition;
    if (position == -1) continue;
    g_JSMachine.setResumePosition(context, position);
    g_JSException.handlerContext = context;
    return;
  }
  // No context can take the exception, so unwinding ends before the report runs script code of its
  // own.
  g_JSException.unwinding = false;
  // Converting the exception runs script methods, which may throw again: that second throw is
  // reported without converting anything further.
  static bool reporting = false;
  ScriptValue text;
  ScriptValue_InitUndefined(&text);
  if (!reporting) {
    reporting = true;
    JS_ToString(&text, &g_JSException.pending);
    reporting = false;
  }
  // The text may be null, for instance when the conversion did not produce a string, and is then
  // printed as empty.
  const char* t = ScriptValue_GetText(&text);
  RunError_Fatal("Unable to find a handler for exception %s", t ? t : "");
  ScriptValue_Release(&text);
}
