/*
 * Builds the world the object runtime's tests run in and gives them short helpers to make, read
 * and call script objects. SetUp starts a game with the object runtime on, then puts a fake
 * machine in g_JSMachine and small prototypes in g_JSCells; TearDown empties both again. The
 * fake's hooks keep their state in g_Fake, which a test can set before a call and read after it.
 * TakeException turns a pending error into text and clears it, so one test can check several
 * throws in turn.
 */
#include "js_fixture.h"

#include <cmath>

#include "object/builtins_js.h"
#include "object/global_object.h"
#include "object/js_array.h"
#include "object/lm_object_base.h"
#include "object/script_convert.h"

namespace {

LMObjectBase* Prototype(const char* className, LMObjectBase* proto) {
  LMObjectBase* o = JS_NewOrdinaryObject();
  JS_SetInternalObject(o, "[[Prototype]]", proto);
  JS_SetInternalString(o, "[[Class]]", className);
  return o;
}

// Not enumerable, so ForIn, which asks for enumerable names, doesn't list these methods.
void Method(LMObjectBase* o, const char* name, JS_NativeBody body, int length) {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  JS_SetObject(&v, JS_NewNativeFunction(body, length, false));
  JS_DefineNamed(o, name, &v, JS_ATTR_WRITABLE | JS_ATTR_CONFIGURABLE);
}

// Stand-in for the String constructor: an object of class "String" holding the text.
void StandInString(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
  LMObjectBase* s = JS_NewOrdinaryObject();
  JS_SetInternalObject(s, "[[Prototype]]", g_JSCells.stringPrototype);
  JS_SetInternalString(s, "[[Class]]", "String");
  if (argc > 0) JS_SetInternal(s, "[[PrimitiveValue]]", &args[0]);
  JS_SetObject(result, s);
}

void InstallFakeMachine() {
  g_Fake = FakeMachine();
  JS_MachineHooks& m = g_JSMachine;
  m = JS_MachineHooks();
  m.execute = [](void* script, void*, LMObjectBase* self, LMObjectBase*, ScriptValue* result, LMObjectBase*, int argc,
                 ScriptValue* args, LMObjectBase* arguments) {
    ++g_Fake.calls;
    static_cast<FakeMachine::Script*>(script)->body(self, result, argc, args, arguments);
  };
  // The address serves only as a non-null context: the other hooks ignore the one they're given
  // and use g_Fake.
  m.innermostContext = []() -> void* { return g_Fake.present ? &g_Fake : nullptr; };
  m.outerContext = [](void*) -> void* { return nullptr; };
  m.topTryRecord = [](void*) -> JS_TryRecord* { return g_Fake.hasTry ? &g_Fake.record : nullptr; };
  m.frameDepth = [](void*) { return g_Fake.frameDepth; };
  // With hasTry false and frameDepth 2, the first pop leaves depth 1 and no record; the second
  // reaches 0 and brings the record into view.
  m.popFrame = [](void*) {
    --g_Fake.frameDepth;
    ++g_Fake.popped;
    // The outermost frame holds the try record.
    if (g_Fake.frameDepth == 0) g_Fake.hasTry = true;
  };
  m.setResumePosition = [](void*, int32_t position) { g_Fake.resumedAt = position; };
}

}  // namespace

FakeMachine g_Fake;

// Made as a native function without a body, then switched over: the C++ call pointer is cleared
// and the script pointer set. The script isn't copied, so it has to outlive the function.
LMObjectBase* NewScriptFunction(FakeMachine::Script* script) {
  LMObjectBase* f = JS_NewNativeFunction(nullptr, script->argumentCount, false);
  JS_SetInternalPointer(f, "[[Call_Cpp]]", nullptr);
  JS_SetInternalPointer(f, "[[Call_Script]]", script);
  JS_SetInternalPointer(f, "[[Construct]]", reinterpret_cast<void*>(&JS_Function_Construct));
  ScriptValue proto;
  ScriptValue_InitUndefined(&proto);
  LMObjectBase* p = JS_NewOrdinaryObject();
  JS_SetObject(&proto, p);
  ScriptValue* slot0 = f->GetSlot(0);
  *slot0 = proto;
  // Set after the copy, which overwrites the slot's flags too.
  slot0->flags = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
  return f;
}

void JsRuntime::SetUp() {
  // Set before Start, because the flag belongs to the header the game is started from.
  game.desc.header.infoFlags |= 0x8000;
  game.AddRoom("rRoom");
  ASSERT_TRUE(host.Start(game));
  // After the start, which lends the runtime the real interpreter's contexts.
  InstallFakeMachine();
  ASSERT_TRUE(g_ObjectRuntimeOn);
  JSBuiltinCells& c = g_JSCells;
  // The root must end the prototype chain, so it is made with a null parent. The prototypes below
  // inherit from it, directly or through the error one.
  c.objectPrototype = nullptr;
  LMObjectBase* object = Prototype("Object", nullptr);
  c.objectPrototype = object;
  Method(object, "toString", &F_JS_ObjectToString, 0);
  Method(object, "valueOf", &F_JS_ObjectValueOf, 0);
  c.functionPrototype = Prototype("Function", object);
  c.arrayPrototype = Prototype("[[Array]]", object);
  c.stringPrototype = Prototype("String", object);
  c.booleanPrototype = Prototype("Boolean", object);
  c.datePrototype = Prototype("Date", object);
  c.errorPrototype = Prototype("Error", object);
  LMObjectBase** errors[] = {&c.evalErrorPrototype, &c.rangeErrorPrototype, &c.referenceErrorPrototype,
                             &c.syntaxErrorPrototype, &c.typeErrorPrototype, &c.uriErrorPrototype};
  for (LMObjectBase** e : errors) *e = Prototype("Error", c.errorPrototype);
  c.stringConstruct = &StandInString;
  // The global object as the built-in set-up leaves it.
  JS_SetInternalObject(g_pGlobal, "[[Prototype]]", object);
  JS_SetInternalString(g_pGlobal, "[[Class]]", "Object");
  JS_SetExtensible(g_pGlobal, true);
  JS_SetDefaultHooks(g_pGlobal);
  JS_ResetExceptionState();
}

void JsRuntime::TearDown() {
  JS_ResetExceptionState();
  g_JSMachine = JS_MachineHooks();
  g_JSCells = JSBuiltinCells();
}

TestValue JsRuntime::Obj(LMObjectBase* object) {
  TestValue t;
  JS_SetObject(&t.v, object);
  return t;
}

TestValue JsRuntime::Null() { return TestValue::OfKind(KIND_NULL); }

// The attributes travel in the value's flags; value is the helper's own copy, so the caller's is
// unchanged.
void JsRuntime::Define(LMObjectBase* object, const char* name, TestValue value, uint32_t attributes) {
  value.v.flags = attributes;
  ASSERT_EQ(JS_DEFINE_DONE, JS_DefineOwnProperty(object, name, &value.v, false)) << name;
}

TestValue JsRuntime::Get(LMObjectBase* object, const char* name) {
  TestValue t;
  JS_GetProperty(object, &t.v, name);
  return t;
}

ScriptValue JsRuntime::Own(LMObjectBase* object, const char* name) {
  ScriptValue v;
  JS_GetOwnProperty(object, &v, name);
  return v;
}

LMObjectBase* JsRuntime::NewArray(std::vector<TestValue> values) {
  TestValue a;
  JS_NewArrayObject(&a.v, nullptr, nullptr, 0, nullptr);
  LMObjectBase* store = JS_ElementStore(a.v.obj);
  for (size_t i = 0; i < values.size(); ++i) JS_ArrayStore_Set(store, static_cast<int64_t>(i), &values[i].v);
  return a.v.obj;
}

// Only reals come through: an int32 element reads as NaN too. An array without a store gives an
// empty list.
std::vector<double> JsRuntime::Elements(LMObjectBase* array) {
  std::vector<double> out;
  LMObjectBase* store = JS_ElementStore(array);
  for (int32_t i = 0; store && i < store->slotCount; ++i) {
    const ScriptValue& v = store->slots[i];
    out.push_back(v.Kind() == KIND_REAL ? v.real : std::nan(""));
  }
  return out;
}

TestValue JsRuntime::Call(JS_NativeBody body, LMObjectBase* self, std::vector<TestValue> args) {
  TestValue result;
  std::vector<ScriptValue> raw;
  // Plain copies of the records; args keeps the values alive until the body has returned.
  for (TestValue& a : args) raw.push_back(a.v);
  auto* instance = reinterpret_cast<CInstance*>(self);
  body(&result.v, instance, instance, static_cast<int>(raw.size()), raw.data());
  return result;
}

std::vector<std::string> JsRuntime::ForIn(LMObjectBase* object) {
  JS_PropertyIterator it;
  JS_PropertyIterator_Init(&it, object, JS_ATTR_ENUMERABLE);
  it.walkPrototypes = true;
  std::vector<std::string> names;
  TestValue name;
  while (JS_PropertyIterator_Next(&it, &name.v)) names.push_back(name.Text());
  return names;
}

std::string JsRuntime::TakeException() {
  std::string text;
  // A pending value that isn't an object gives "" as well, but is cleared all the same.
  if (g_JSException.exceptionPending && g_JSException.pending.Kind() == KIND_OBJECT) {
    LMObjectBase* e = g_JSException.pending.obj;
    text = Get(e, "name").Text() + ": " + Get(e, "message").Text();
  }
  JS_ResetExceptionState();
  return text;
}
