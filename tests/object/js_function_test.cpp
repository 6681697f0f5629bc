// Function objects, calls, construction, arguments objects and exceptions of the object runtime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "js_fixture.h"
#include "object/builtins_js.h"
#include "object/global_object.h"
#include "object/js_array.h"
#include "object/script_convert.h"

namespace {

using Functions = JsRuntime;

// What the last fake script saw.
struct Seen {
  LMObjectBase* self = nullptr;
  std::vector<double> args;
  int argc = -1;
  LMObjectBase* arguments = nullptr;
} g_Seen;

void Record(LMObjectBase* self, ScriptValue* result, int argc, ScriptValue* args, LMObjectBase* arguments) {
  g_Seen = Seen();
  g_Seen.self = self;
  g_Seen.argc = argc;
  g_Seen.arguments = arguments;
  for (int i = 0; i < argc; ++i) g_Seen.args.push_back(args[i].Kind() == KIND_REAL ? args[i].real : -1);
  ScriptValue_SetReal(result, 99);
}

// The arguments object of a call to `f` that passed one argument, 7.
struct OneArgument {
  explicit OneArgument(LMObjectBase* f) : passed(1) {
    ScriptValue_InitReal(&passed[0], 7);
    JS_CreateArgumentsObject(&args.v, f, 1, passed.data(), false);
  }
  LMObjectBase* Object() const { return args.v.obj; }
  std::vector<ScriptValue> passed;
  TestValue args;
};

TEST_F(Functions, AConstructorThatReturnsAnObjectStillYieldsTheNewOne) {
  static LMObjectBase* other;
  other = NewObject();
  FakeMachine::Script script{[](LMObjectBase* self, ScriptValue* result, int, ScriptValue* args, LMObjectBase*) {
                               TestValue v(args[0].real);
                               JS_PutValue(self, &v.v, "made", false);
                               JS_SetObject(result, other);
                             },
                             1};
  LMObjectBase* f = NewScriptFunction(&script);
  TestValue made = Call(&JS_Function_Construct, f, {TestValue(5)});
  ASSERT_EQ(KIND_OBJECT, made.Kind());
  EXPECT_NE(other, made.v.obj);
  EXPECT_EQ(5.0, Get(made.v.obj, "made").Real());
  EXPECT_EQ(f->PeekSlot(0)->obj, JS_GetPrototype(made.v.obj));
  // The default instanceof test finds the function's slot 0 on the chain.
  EXPECT_EQ(1, JS_DefaultHasInstance(f, &made.v));
  TestValue plain = Obj(NewObject());
  EXPECT_EQ(0, JS_DefaultHasInstance(f, &plain.v));
  TestValue number(1);
  EXPECT_EQ(0, JS_DefaultHasInstance(f, &number.v));
}

TEST_F(Functions, ApplyTruncatesTheLengthOfItsArrayLike) {
  FakeMachine::Script script{&Record, 0};
  LMObjectBase* f = NewScriptFunction(&script);
  struct Case {
    double length;
    std::vector<double> passed;
  } cases[] = {{2.5, {10, 11}}, {0, {}}, {3, {10, 11, 12}}};
  for (const Case& c : cases) {
    LMObjectBase* list = NewObject();
    Define(list, "length", TestValue(c.length), JS_ATTR_ALL);
    for (int i = 0; i < 3; ++i) Define(list, std::to_string(i).c_str(), TestValue(10 + i), JS_ATTR_ALL);
    LMObjectBase* self = NewObject();
    TestValue r = Call(&F_JS_FunctionApply, f, {Obj(self), Obj(list)});
    EXPECT_EQ(99.0, r.Real());
    EXPECT_EQ(c.passed, g_Seen.args) << c.length;
    EXPECT_EQ(self, g_Seen.self);
  }
  // null and undefined pass nothing; a number is refused.
  Call(&F_JS_FunctionApply, f, {Obj(NewObject()), Null()});
  EXPECT_EQ(0, g_Seen.argc);
  Call(&F_JS_FunctionApply, f, {Obj(NewObject()), TestValue(3)});
  EXPECT_EQ("TypeError: Second argument to Function.prototype.apply is not an object", TakeException());
}

TEST_F(Functions, CallWrapsAPrimitiveThisAndUsesTheGlobalScopeForUndefined) {
  FakeMachine::Script script{&Record, 0};
  LMObjectBase* f = NewScriptFunction(&script);
  Call(&F_JS_FunctionCall, f, {TestValue("text"), TestValue(1), TestValue(2)});
  ASSERT_NE(nullptr, g_Seen.self);
  EXPECT_STREQ("String", JS_GetClass(g_Seen.self));
  EXPECT_EQ((std::vector<double>{1, 2}), g_Seen.args);
  Call(&F_JS_FunctionCall, f, {Undefined()});
  EXPECT_EQ(g_pGlobal, g_Seen.self);
  Call(&F_JS_FunctionCall, f, {});
  EXPECT_EQ(g_pGlobal, g_Seen.self);
  // A Boolean this becomes a Boolean object.
  Call(&F_JS_FunctionCall, f, {TestValue::Bool(true)});
  EXPECT_STREQ("Boolean", JS_GetClass(g_Seen.self));
  // A non-callable this is refused.
  Call(&F_JS_FunctionCall, NewObject(), {});
  EXPECT_EQ("TypeError: Using Function.prototype.call on a non-callable object", TakeException());
  EXPECT_EQ("function () {}", Call(&F_JS_FunctionToString, f, {}).Text());
  Call(&F_JS_FunctionToString, NewObject(), {});
  EXPECT_EQ("TypeError: NoMessage", TakeException());
}

TEST_F(Functions, ArgumentsObjectsCoverTheDeclaredCountAndReadTheirElements) {
  FakeMachine::Script script{&Record, 3};
  LMObjectBase* f = NewScriptFunction(&script);
  OneArgument made(f);
  LMObjectBase* a = made.Object();
  EXPECT_STREQ("Arguments", JS_GetClass(a));
  EXPECT_EQ(1.0, Get(a, "length").Real());
  EXPECT_EQ(3, JS_ElementStore(a)->slotCount);
  EXPECT_EQ(7.0, Get(a, "0").Real());
  EXPECT_EQ(KIND_UNDEFINED, Get(a, "2").Kind());
  EXPECT_EQ(f, Get(a, "callee").v.obj);
  TestValue eight(8);
  JS_PutValue(a, &eight.v, "0", false);
  EXPECT_EQ(8.0, JS_ElementStore(a)->slots[0].real);
  // A script call builds one with callee and passes this.
  LMObjectBase* self = NewObject();
  TestValue out;
  EXPECT_EQ(0, JS_CallObject(self, &out.v, f, 1, made.passed.data()));
  EXPECT_EQ(99.0, out.Real());
  ASSERT_NE(nullptr, g_Seen.arguments);
  EXPECT_EQ(f, Get(g_Seen.arguments, "callee").v.obj);
  // A value that is no object is not called.
  TestValue notAFunction(3);
  EXPECT_EQ(1, JS_CallValue(self, &out.v, &notAFunction.v, 0, nullptr));
}

// An index past the arguments the store holds, and a name that is no index, are ordinary
// properties: written a second time each takes the new value, and no element of the store (nor
// its room past the count) changes.
TEST_F(Functions, AnArgumentsIndexPastTheStoreIsAnOrdinaryProperty) {
  FakeMachine::Script script{&Record, 2};
  LMObjectBase* f = NewScriptFunction(&script);
  OneArgument made(f);
  LMObjectBase* a = made.Object();
  LMObjectBase* store = JS_ElementStore(a);
  ASSERT_EQ(2, store->slotCount);
  // The store's room past its count stays as it was: an index past the count is no element.
  std::vector<double> roomBefore;
  for (int32_t i = store->slotCount; i < store->slotCapacity; ++i) roomBefore.push_back(store->slots[i].real);
  for (const char* index : {"2", "5", "extra", "length"}) {
    SCOPED_TRACE(index);
    TestValue first(1), second(2);
    JS_PutValue(a, &first.v, index, false);
    EXPECT_EQ(1.0, Get(a, index).Real());
    JS_PutValue(a, &second.v, index, false);  // now over an own property
    EXPECT_EQ(2.0, Get(a, index).Real());
    EXPECT_EQ(7.0, Get(a, "0").Real());
  }
  ASSERT_EQ(store, JS_ElementStore(a));
  EXPECT_EQ(2, store->slotCount);
  ASSERT_EQ(static_cast<size_t>(store->slotCapacity - store->slotCount), roomBefore.size());
  for (int32_t i = store->slotCount; i < store->slotCapacity; ++i)
    EXPECT_EQ(roomBefore[static_cast<size_t>(i - store->slotCount)], store->slots[i].real) << "room " << i;
  EXPECT_EQ(7.0, Get(a, "0").Real());
}

TEST_F(Functions, ThrowResumesAtTheNearestTryRecordPoppingFramesWithout) {
  g_Fake.hasTry = false;
  g_Fake.frameDepth = 2;
  g_Fake.record = JS_TryRecord{nullptr, -1, 12};  // a finally only
  JS_ThrowRangeError("deep");
  EXPECT_EQ(2, g_Fake.popped);
  EXPECT_EQ(12, g_Fake.resumedAt);
  EXPECT_TRUE(g_JSException.unwinding);
  EXPECT_EQ(&g_Fake, g_JSException.handlerContext);
  // The finally block finishes with the exception still pending: it propagates again.
  g_Fake.record = JS_TryRecord{nullptr, 30, -1};
  TestValue rethrown = Call(&F_JS_FinishFinally, nullptr, {});
  EXPECT_EQ(30, g_Fake.resumedAt);
  ASSERT_EQ(KIND_OBJECT, rethrown.Kind());
  EXPECT_EQ("RangeError", Get(rethrown.v.obj, "name").Text());
  EXPECT_EQ("RangeError: deep", TakeException());
  EXPECT_TRUE(host.Errors().Empty());
}

TEST_F(Functions, ANativeThrowWithNoHandlerEndsTheRun) {
  g_Fake.present = false;
  TestValue seven(7);
  Call(&F_JS_Throw, nullptr, {seven});
  ASSERT_FALSE(host.Errors().Empty());
  EXPECT_EQ("Unable to find a handler for exception 7", host.Errors().Last());
  EXPECT_FALSE(g_JSException.unwinding);
  // An error object converts through its methods.
  JS_ThrowTypeError("NoMessage");
  EXPECT_EQ("Unable to find a handler for exception [object Error]", host.Errors().Last());
  // A try record with neither position does not count.
  g_Fake.present = true;
  g_Fake.record = JS_TryRecord{nullptr, -1, -1};
  JS_ThrowTypeError("again");
  EXPECT_EQ(3u, host.Errors().Messages().size());
  TakeException();
}

TEST_F(Functions, ErrorsAndBooleansCarryTheirClassAndFields) {
  struct Case {
    JS_NativeBody body;
    const char* name;
  } cases[] = {{F_JS_Error, "Error"},         {F_JS_EvalError, "EvalError"},
               {F_JS_RangeError, "RangeError"}, {F_JS_ReferenceError, "ReferenceError"},
               {F_JS_SyntaxError, "SyntaxError"}, {F_JS_TypeError, "TypeError"},
               {F_JS_URIError, "URIError"}};
  for (const Case& c : cases) {
    TestValue e = Call(c.body, nullptr, {TestValue("why")});
    ASSERT_EQ(KIND_OBJECT, e.Kind());
    EXPECT_STREQ("Error", JS_GetClass(e.v.obj));
    EXPECT_EQ(c.name, Get(e.v.obj, "name").Text());
    EXPECT_EQ("why", Get(e.v.obj, "message").Text());
    EXPECT_EQ(0u, Own(e.v.obj, "message").flags);
  }
  TestValue none = Call(F_JS_Error, nullptr, {});
  EXPECT_EQ("", Get(none.v.obj, "message").Text());
  TestValue b = Call(&JS_Boolean_Construct, nullptr, {TestValue("x")});
  EXPECT_STREQ("Boolean", JS_GetClass(b.v.obj));
  EXPECT_EQ(1.0, Get(b.v.obj, "[[PrimitiveValue]]").Real());
  TestValue empty = Call(&JS_Boolean_Construct, nullptr, {});
  EXPECT_EQ(0.0, Get(empty.v.obj, "[[PrimitiveValue]]").Real());
}

TEST_F(Functions, ObjectLiteralsKeepTheLaterOfTwoEqualNames) {
  TestValue o = Call(&F_JS_NewObject, nullptr, {TestValue("a"), TestValue(1), TestValue("a"), TestValue(2)});
  EXPECT_EQ(2.0, Get(o.v.obj, "a").Real());
  EXPECT_EQ(JS_ATTR_ALL, Own(o.v.obj, "a").flags);
}

TEST_F(Functions, ToPrimitiveCallsTheObjectsMethods) {
  LMObjectBase* o = NewObject();
  TestValue text;
  EXPECT_EQ(JS_CONVERT_OK, JS_ToString(&text.v, Obj(o).get()));
  EXPECT_EQ("[object Object]", text.Text());
  // valueOf giving a primitive wins for the number hint.
  JS_NativeBody valueOf = [](ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(r, 4); };
  Define(o, "valueOf", Obj(JS_NewNativeFunction(valueOf, 0, false)), JS_ATTR_ALL);
  TestValue n;
  EXPECT_EQ(JS_CONVERT_OK, JS_ToNumber(&n.v, Obj(o).get()));
  EXPECT_EQ(4.0, n.Real());
  // Neither method callable: the conversion fails without raising.
  LMObjectBase* bare = NewObject();
  JS_SetInternalObject(bare, "[[Prototype]]", nullptr);
  TestValue out;
  EXPECT_EQ(JS_CONVERT_FAILED, F_JS_ToPrimitive(&out.v, Obj(bare).get(), KIND_REAL));
  EXPECT_FALSE(g_JSException.exceptionPending);
}

}  // namespace

namespace {

class Resources : public JsRuntime {
 protected:
  void SetUp() override {
    game.AddObject("oFirst");
    game.AddObject("oSecond");
    game.AddObject("shared");
    game.AddRoom("shared");  // the room table comes later: its index wins
    JsRuntime::SetUp();
  }
};

TEST_F(Resources, TheResourceObjectNamesEveryAssetByIndex) {
  // The container reader built it after the last chunk.
  TestValue resource = Get(g_pGlobal, "resource");
  ASSERT_EQ(KIND_OBJECT, resource.Kind());
  LMObjectBase* r = resource.v.obj;
  EXPECT_EQ(0.0, Get(r, "oFirst").Real());
  EXPECT_EQ(1.0, Get(r, "oSecond").Real());
  EXPECT_EQ(0.0, Get(r, "shared").Real());  // room 0 ("rRoom" is room 1)
  EXPECT_EQ(1.0, Get(r, "rRoom").Real());
  EXPECT_EQ(JS_ATTR_ENUMERABLE, Own(r, "oFirst").flags);
  EXPECT_EQ(KIND_UNSET, Get(r, "oMissing").Kind());
}

TEST(ObjectRuntimeFlag, AClearFlagLeavesTheRuntimeOff) {
  TestGame game;
  game.AddObject("oFirst");
  game.AddRoom("rRoom");
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  EXPECT_FALSE(g_ObjectRuntimeOn);
  EXPECT_EQ(nullptr, JS_FindNamed(g_pGlobal, "resource"));
  EXPECT_EQ(1, host.Step(1));
}

}  // namespace
