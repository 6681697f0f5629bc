// The Object functions, Object.prototype's methods and the value layer's compiler-support builtins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "js_fixture.h"
#include "object/builtins_js.h"
#include "object/global_object.h"
#include "object/js_array.h"
#include "object/js_value_tests.h"
#include "object/script_convert.h"
#include "value/ref_array.h"

namespace {

using ObjectFunctions = JsRuntime;

std::vector<std::string> Texts(LMObjectBase* array) {
  std::vector<std::string> out;
  LMObjectBase* store = JS_ElementStore(array);
  for (int32_t i = 0; store && i < store->slotCount; ++i) {
    const char* t = ScriptValue_GetText(&store->slots[i]);
    out.push_back(t ? t : "<none>");
  }
  return out;
}

TEST_F(ObjectFunctions, KeysOfAnArrayListItsIndicesAndNoLength) {
  LMObjectBase* array = NewArray({TestValue(5), TestValue(6), TestValue(7)});
  TestValue keys = Call(&F_JS_Keys, nullptr, {Obj(array)});
  ASSERT_EQ(KIND_OBJECT, keys.Kind());
  EXPECT_STREQ("Array", JS_GetClass(keys.v.obj));
  EXPECT_EQ((std::vector<std::string>{"0", "1", "2"}), Texts(keys.v.obj));
  // getOwnPropertyNames adds the hidden "length", never an internal name.
  TestValue names = Call(&F_JS_GetOwnPropertyNames, nullptr, {Obj(array)});
  EXPECT_EQ((std::vector<std::string>{"0", "1", "2", "length"}), Texts(names.v.obj));
  // A number is not wrapped into an object here: keys of a non-object raises a TypeError.
  Call(&F_JS_Keys, nullptr, {TestValue(1)});
  EXPECT_EQ("TypeError: NoMessage", TakeException());
}

TEST_F(ObjectFunctions, IsSealedLooksOnlyAtEnumerableProperties) {
  LMObjectBase* o = NewObject();
  // This property stays configurable throughout. It would keep the object from being sealed if
  // isSealed looked at properties that are not enumerable.
  Define(o, "hidden", TestValue(1), JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  Define(o, "shown", TestValue(1), JS_ATTR_ENUMERABLE | JS_ATTR_WRITABLE);
  EXPECT_EQ(0.0, Call(&F_JS_IsSealed, nullptr, {Obj(o)}).Real());  // still extensible
  // "shown" is already not configurable, so closing the object to new properties is the only step
  // missing: the answer goes from 0 to 1 with no attribute changed.
  Call(&F_JS_PreventExtensions, nullptr, {Obj(o)});
  EXPECT_EQ(1.0, Call(&F_JS_IsSealed, nullptr, {Obj(o)}).Real());
  EXPECT_EQ(0.0, Call(&F_JS_IsFrozen, nullptr, {Obj(o)}).Real());  // "shown" is writable
  EXPECT_EQ(0.0, Call(&F_JS_IsExtensible, nullptr, {Obj(o)}).Real());
  // A configurable enumerable property unseals it.
  LMObjectBase* loose = NewObject();
  Define(loose, "c", TestValue(1), JS_ATTR_ENUMERABLE | JS_ATTR_CONFIGURABLE);
  Call(&F_JS_PreventExtensions, nullptr, {Obj(loose)});
  EXPECT_EQ(0.0, Call(&F_JS_IsSealed, nullptr, {Obj(loose)}).Real());
}

TEST_F(ObjectFunctions, SealAndFreezeClearTheirBits) {
  LMObjectBase* o = NewObject();
  Define(o, "a", TestValue(1), JS_ATTR_ALL);
  Call(&F_JS_Seal, nullptr, {Obj(o)});
  // Seal takes away only the configurable bit, so the value can still be written. Freeze, further
  // down, then takes the writable bit and leaves enumerable alone.
  EXPECT_EQ(JS_ATTR_ENUMERABLE | JS_ATTR_WRITABLE, Own(o, "a").flags);
  EXPECT_EQ(1.0, Call(&F_JS_IsSealed, nullptr, {Obj(o)}).Real());
  Call(&F_JS_Freeze, nullptr, {Obj(o)});
  EXPECT_EQ(JS_ATTR_ENUMERABLE, Own(o, "a").flags);
  EXPECT_EQ(1.0, Call(&F_JS_IsFrozen, nullptr, {Obj(o)}).Real());
}

TEST_F(ObjectFunctions, DefinePropertiesIsAllOrNothingBeforeDefining) {
  LMObjectBase* getter = JS_NewNativeFunction(&JS_EmptyFunction, 0, false);
  // Second entry invalid (get with value): nothing is defined.
  LMObjectBase* target = NewObject();
  LMObjectBase* props = NewObject();
  LMObjectBase* good = NewObject();
  Define(good, "value", TestValue(1), JS_ATTR_ALL);
  LMObjectBase* bad = NewObject();
  Define(bad, "value", TestValue(2), JS_ATTR_ALL);
  Define(bad, "get", Obj(getter), JS_ATTR_ALL);
  LMObjectBase* probe = NewObject();
  Define(probe, "p", TestValue(0), JS_ATTR_ALL);
  Define(probe, "q", TestValue(0), JS_ATTR_ALL);
  // The order in which the map walks names need not be the order they were defined in. The probe
  // holds the same two names as props, so its walk tells which is visited first. The good
  // descriptor goes under that name and the bad one under the second; the other way round, the
  // check would pass even if entries were defined one at a time.
  std::vector<std::string> walk = ForIn(probe);  // the map's own order of the two names
  ASSERT_EQ(2u, walk.size());
  Define(props, walk[0].c_str(), Obj(good), JS_ATTR_ALL);
  Define(props, walk[1].c_str(), Obj(bad), JS_ATTR_ALL);
  Call(&F_JS_DefineProperties, nullptr, {Obj(target), Obj(props)});
  EXPECT_EQ("TypeError: NoMessage", TakeException());
  // The first entry was valid and visited first, yet it is absent: every descriptor is converted
  // before any property is defined.
  EXPECT_EQ(KIND_UNSET, Get(target, walk[0].c_str()).Kind());
  // Second definition (in the map's own order) rejected by a fixed property: the first stays.
  LMObjectBase* props2 = NewObject();
  LMObjectBase* other = NewObject();
  Define(other, "value", TestValue(5), JS_ATTR_ALL);
  Define(props2, "p", Obj(good), JS_ATTR_ALL);
  Define(props2, "q", Obj(other), JS_ATTR_ALL);
  std::vector<std::string> order = ForIn(props2);
  ASSERT_EQ(2u, order.size());
  LMObjectBase* fixedTarget = NewObject();
  // The name visited second already exists with value 0 and no attributes. Both descriptors here
  // are valid, so conversion succeeds, and the failure comes only when 1 or 5 is to replace that
  // fixed 0.
  Define(fixedTarget, order[1].c_str(), TestValue(0), 0);
  Call(&F_JS_DefineProperties, nullptr, {Obj(fixedTarget), Obj(props2)});
  EXPECT_EQ("TypeError: NoMessage", TakeException());
  // What the first name holds depends on the walk: "p" carries the descriptor with 1 and "q" the
  // one with 5. If "p" comes first, the target ends with p = 1 and q still 0.
  EXPECT_EQ(order[0] == "p" ? 1.0 : 5.0, Get(fixedTarget, order[0].c_str()).Real());
  EXPECT_EQ(0.0, Get(fixedTarget, order[1].c_str()).Real());
  // A number as the map writes the console text and raises.
  Call(&F_JS_DefineProperties, nullptr, {Obj(NewObject()), TestValue(3)});
  EXPECT_EQ("TypeError: NoMessage", TakeException());
  bool logged = false;
  // The whole script log is searched, as the text need not be the last line or stand alone on it.
  for (const std::string& line : host.ScriptLines())
    logged |= line.find("should be converting this to a Boolean or Number but they don't exist yet") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(ObjectFunctions, CreateWithNullAndWithDescriptors) {
  TestValue bare = Call(&F_JS_Create, nullptr, {Null()});
  ASSERT_EQ(KIND_OBJECT, bare.Kind());
  // An object created from null answers null for its prototype, not undefined or unset.
  EXPECT_EQ(KIND_NULL, Call(&F_JS_GetPrototypeOf, nullptr, {bare}).Kind());
  LMObjectBase* p = NewObject();
  LMObjectBase* d = NewObject();
  LMObjectBase* desc = NewObject();
  Define(desc, "value", TestValue(8), JS_ATTR_ALL);
  // The descriptor names only value and enumerable. The attributes it leaves out are off, which is
  // why the flags checked below are enumerable alone.
  Define(desc, "enumerable", TestValue::Bool(true), JS_ATTR_ALL);
  Define(d, "x", Obj(desc), JS_ATTR_ALL);
  TestValue made = Call(&F_JS_Create, nullptr, {Obj(p), Obj(d)});
  ASSERT_EQ(KIND_OBJECT, made.Kind());
  EXPECT_EQ(p, Call(&F_JS_GetPrototypeOf, nullptr, {made}).v.obj);
  EXPECT_EQ(8.0, Get(made.v.obj, "x").Real());
  EXPECT_EQ(JS_ATTR_ENUMERABLE, Own(made.v.obj, "x").flags);
  // The property belongs to the new object; the prototype handed in stays untouched.
  EXPECT_EQ(KIND_UNSET, Own(p, "x").Kind());
  Call(&F_JS_Create, nullptr, {TestValue(1)});
  EXPECT_EQ("TypeError: NoMessage", TakeException());
}

TEST_F(ObjectFunctions, PropertyIsEnumerableGivesANumber) {
  LMObjectBase* o = NewObject();
  Define(o, "e", TestValue(1), JS_ATTR_ENUMERABLE);
  Define(o, "h", TestValue(1), 0);
  // Enumerable but undefined: propertyIsEnumerable answers 0 for it, the same as for a hidden or
  // missing name, while hasOwnProperty answers 1.
  Define(o, "u", Undefined(), JS_ATTR_ENUMERABLE);
  struct Case {
    const char* name;
    double result;
  } cases[] = {{"e", 1}, {"h", 0}, {"u", 0}, {"missing", 0}};
  for (const Case& c : cases) {
    TestValue r = Call(&F_JS_PropertyIsEnumerable, o, {TestValue(c.name)});
    // The answer is a real in all four cases, the 1 for "e" included. hasOwnProperty answers a
    // boolean instead, so the two are not interchangeable for a caller that looks at the kind.
    EXPECT_EQ(KIND_REAL, r.Kind()) << c.name;
    EXPECT_EQ(c.result, r.Real()) << c.name;
  }
  // hasOwnProperty counts an undefined value, and converts its argument to a name.
  EXPECT_EQ(KIND_BOOL, Call(&F_JS_HasOwnProperty, o, {TestValue("u")}).Kind());
  EXPECT_EQ(1.0, Call(&F_JS_HasOwnProperty, o, {TestValue("u")}).Real());
  // The property's name is the text "1", and the number 1 passed below has to be turned into that
  // text to find it.
  Define(o, "1", TestValue(1), JS_ATTR_ALL);
  EXPECT_EQ(1.0, Call(&F_JS_HasOwnProperty, o, {TestValue(1)}).Real());
  EXPECT_EQ(0.0, Call(&F_JS_HasOwnProperty, o, {TestValue("missing")}).Real());
}

TEST_F(ObjectFunctions, DescriptorsRoundTripThroughGetOwnPropertyDescriptor) {
  LMObjectBase* o = NewObject();
  Define(o, "a", TestValue(3), JS_ATTR_WRITABLE | JS_ATTR_ENUMERABLE);
  TestValue d = Call(&F_JS_GetOwnPropertyDescriptor, nullptr, {Obj(o), TestValue("a")});
  ASSERT_EQ(KIND_OBJECT, d.Kind());
  EXPECT_EQ(3.0, Get(d.v.obj, "value").Real());
  EXPECT_EQ(1.0, Get(d.v.obj, "writable").Real());
  EXPECT_EQ(1.0, Get(d.v.obj, "enumerable").Real());
  EXPECT_EQ(0.0, Get(d.v.obj, "configurable").Real());
  EXPECT_TRUE(Call(&F_JS_GetOwnPropertyDescriptor, nullptr, {Obj(o), TestValue("b")}).IsUndefined());
  {
    // The script's call hands the body a result already holding 0: a missing property still
    // answers undefined.
    TestValue held(0);
    // The two values are named variables so that they outlive the call, which reads its arguments
    // from a plain array built out of them.
    TestValue holder = Obj(o), name("b");
    std::vector<ScriptValue> raw = {holder.v, name.v};
    F_JS_GetOwnPropertyDescriptor(&held.v, nullptr, nullptr, 2, raw.data());
    EXPECT_TRUE(held.IsUndefined());
  }
  // defineProperty with that descriptor object on another object copies the attributes.
  LMObjectBase* target = NewObject();
  // The descriptor object made from "a" on the first object is used unchanged. It says writable
  // and enumerable but not configurable, and the new property must come out with exactly those two
  // bits.
  TestValue r = Call(&F_JS_DefineProperty, nullptr, {Obj(target), TestValue("a"), d});
  EXPECT_EQ(target, r.v.obj);
  EXPECT_EQ(JS_ATTR_WRITABLE | JS_ATTR_ENUMERABLE, Own(target, "a").flags);
}

TEST_F(ObjectFunctions, AccessorPairsFromTheCompilerAndTheirDescriptors) {
  LMObjectBase* getter = JS_NewNativeFunction(&JS_EmptyFunction, 0, false);
  LMObjectBase* setter = JS_NewNativeFunction(&JS_EmptyFunction, 1, false);
  // "@@NewProperty@@" takes the setter first.
  TestValue pair = Call(&F_JS_NewProperty, nullptr, {Obj(setter), Obj(getter)});
  ASSERT_TRUE(JS_IsAccessorPair(&pair.v));
  // The stored order is the reverse of the argument order: slot 0 holds the getter and slot 1 the
  // setter. Swapping either one alone would make reads run the setter.
  EXPECT_EQ(getter, pair.v.obj->PeekSlot(0)->obj);
  EXPECT_EQ(setter, pair.v.obj->PeekSlot(1)->obj);
  // The half in the slot is marked with the accessor kind, not the ordinary object kind, though it
  // still points to the function object.
  EXPECT_EQ(KIND_ACCESSOR, pair.v.obj->PeekSlot(1)->Kind());
  LMObjectBase* o = NewObject();
  Define(o, "x", pair, JS_ATTR_CONFIGURABLE);
  TestValue d = Call(&F_JS_GetOwnPropertyDescriptor, nullptr, {Obj(o), TestValue("x")});
  ASSERT_EQ(KIND_OBJECT, d.Kind());
  EXPECT_EQ(getter, Get(d.v.obj, "get").v.obj);
  EXPECT_EQ(setter, Get(d.v.obj, "set").v.obj);
  // The descriptor of an accessor property has no "value" at all; it is absent, not present and
  // undefined.
  EXPECT_EQ(KIND_UNSET, Get(d.v.obj, "value").Kind());
  EXPECT_EQ(1.0, Get(d.v.obj, "configurable").Real());
  // A half left out reads undefined.
  TestValue half = Call(&F_JS_NewProperty, nullptr, {Undefined(), Obj(getter)});
  Define(o, "y", half, JS_ATTR_CONFIGURABLE);
  TestValue dy = Call(&F_JS_GetOwnPropertyDescriptor, nullptr, {Obj(o), TestValue("y")});
  EXPECT_EQ(KIND_UNDEFINED, Get(dy.v.obj, "set").Kind());
  // "@@delete@@" frees its argument in place.
  ScriptValue raw;
  ScriptValue_InitString(&raw, "gone");
  RefString* holder = raw.str;
  // The extra reference keeps the text alive after the builtin lets go of it, so its count can
  // still be read. The count goes from 2 to 1 in the call, and the release at the end drops the
  // last one.
  holder->refCount++;
  // The result starts as 1, so finding it undefined afterwards proves that the builtin wrote it.
  TestValue result(1);
  F_JS_Delete(&result.v, nullptr, nullptr, 1, &raw);
  EXPECT_EQ(KIND_UNDEFINED, raw.Kind());
  EXPECT_TRUE(result.IsUndefined());
  EXPECT_EQ(1, holder->refCount);
  RefString_Release(holder);
}

TEST_F(ObjectFunctions, ObjectAsFunctionAndConstructor) {
  TestValue fresh = Call(&F_JS_Object, nullptr, {});
  EXPECT_STREQ("Object", JS_GetClass(fresh.v.obj));
  LMObjectBase* o = NewObject();
  // An object passed in comes back as the same object, with no wrapper or copy. Only primitives
  // are wrapped, as the Boolean, String and Number cases show.
  EXPECT_EQ(o, Call(&F_JS_Object, nullptr, {Obj(o)}).v.obj);
  EXPECT_STREQ("Boolean", JS_GetClass(Call(&JS_ObjectCtor_Construct, nullptr, {TestValue::Bool(false)}).v.obj));
  EXPECT_STREQ("String", JS_GetClass(Call(&F_JS_Object, nullptr, {TestValue("s")}).v.obj));
  // The built-in set-up's Number wraps numbers; with no wrapper the construction fails with its message.
  EXPECT_STREQ("Number", JS_GetClass(Call(&JS_ObjectCtor_Construct, nullptr, {TestValue(1)}).v.obj));
  // The constructor is taken from this cell when the call is made, so clearing the cell is enough
  // to turn the wrapping that just worked into the failure below.
  g_JSCells.numberConstruct = nullptr;
  Call(&JS_ObjectCtor_Construct, nullptr, {TestValue(1)});
  EXPECT_EQ("TypeError: Could not convert argument to new Object", TakeException());
  TestValue self = Obj(o);
  EXPECT_EQ("[object Object]", Call(&F_JS_ObjectToLocaleString, o, {}).Text());
}

// Each row pairs a value with its name. Both integer kinds count as "number", an unset value reads
// like undefined, and null is "object". An array of the value layer is not a runtime object and
// gets "[[unknown]]".
TEST_F(ObjectFunctions, TypeOfTable) {
  LMObjectBase* f = JS_NewNativeFunction(&JS_EmptyFunction, 0, false);
  TestValue array;
  Call(&F_JS_NewQSLArray, nullptr, {TestValue(1)});
  struct Case {
    TestValue value;
    const char* type;
  } cases[] = {
      {TestValue(1.5), "number"},          {TestValue::Int64(1), "number"}, {TestValue::Int32(1), "number"},
      {TestValue("s"), "string"},          {Undefined(), "undefined"},      {Unset(), "undefined"},
      {Obj(f), "function"},                {Obj(NewObject()), "object"},    {Null(), "object"},
      {TestValue::Bool(true), "boolean"},  {Call(&F_JS_NewQSLArray, nullptr, {TestValue(1)}), "[[unknown]]"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.type, Call(&F_JS_TypeOf, nullptr, {c.value}).Text()) << c.type;
}

TEST_F(ObjectFunctions, ValueLayerBuiltins) {
  TestValue literal = Call(&F_JS_NewQSLArray, nullptr, {TestValue(4), TestValue("x")});
  ASSERT_EQ(KIND_ARRAY, literal.Kind());
  TestValue element;
  // The packed index (0, 1) addresses the second element of the literal, so reading "x" there
  // shows that the arguments were stored in order.
  ASSERT_TRUE(ScriptValue_ReadElement(&element.v, &literal.v, ArrayIndex_Pack(0, 1)));
  EXPECT_EQ("x", element.Text());
  LMObjectBase* self = NewObject();
  EXPECT_EQ(self, Call(&F_JS_This, self, {}).v.obj);
  EXPECT_EQ(g_pGlobal, Call(&F_JS_GlobalScope, nullptr, {}).v.obj);
  EXPECT_EQ(self, Call(&F_JS_ObjectValueOf, self, {}).v.obj);
  LMObjectBase* child = NewObject();
  // The link is set on the child, and isPrototypeOf is then asked of the parent with the child as
  // argument.
  JS_SetInternalObject(child, "[[Prototype]]", self);
  TestValue yes = Call(&F_JS_ObjectIsPrototypeOf, self, {Obj(child)});
  EXPECT_EQ(KIND_BOOL, yes.Kind());
  EXPECT_EQ(1.0, yes.Real());
  // Not an object: the number 0, not false.
  TestValue number = Call(&F_JS_ObjectIsPrototypeOf, self, {TestValue(3)});
  EXPECT_EQ(KIND_REAL, number.Kind());
  EXPECT_EQ(0.0, number.Real());
  // Undefined does nothing at the end of a for-in loop; a stray value is fatal.
  Call(&F_JS_ForInIteratorDelete, nullptr, {Undefined()});
  // This has to be checked before the next call, which puts an error in the same list on purpose.
  EXPECT_TRUE(host.Errors().Empty());
  Call(&F_JS_ForInIteratorDelete, nullptr, {TestValue(1)});
  EXPECT_EQ("For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point",
            host.Errors().Last());
  Call(&JS_ReportTestFailure, nullptr, {TestValue("failed here")});
  EXPECT_EQ("failed here", host.Errors().Last());
}

TEST_F(ObjectFunctions, ForInIteratorBuiltinWalksThenEnds) {
  LMObjectBase* o = NewObject();
  Define(o, "only", TestValue(1), JS_ATTR_ALL);
  auto* it = new JS_PropertyIterator();
  JS_PropertyIterator_Init(it, o, JS_ATTR_ENUMERABLE);
  // With prototypes included, the second step also goes through what the object inherits.
  // Undefined there means that the built-in methods on its prototype are not listed.
  it->walkPrototypes = true;
  TestValue iterator;
  // The iterator travels in a script value as a bare pointer with its own kind, the form the loop
  // builtins take.
  iterator.v.ptr = it;
  iterator.v.kind = KIND_ITERATOR;
  EXPECT_EQ("only", Call(&F_JS_ForInIteratorGetNext, nullptr, {iterator}).Text());
  EXPECT_TRUE(Call(&F_JS_ForInIteratorGetNext, nullptr, {iterator}).IsUndefined());
  Call(&F_JS_ForInIteratorDelete, nullptr, {iterator});
  // The iterator was given up by the call above. Turning the holder into undefined keeps its
  // destructor from dealing with a pointer that is no longer valid.
  iterator.v.kind = KIND_UNDEFINED;
  EXPECT_TRUE(host.Errors().Empty());
}

TEST_F(ObjectFunctions, ValueTests) {
  LMObjectBase* f = JS_NewNativeFunction(&JS_EmptyFunction, 0, false);
  // The pointer from get() leads into a temporary, which lives until the end of this expression.
  // It can be used inside the call but must not be stored.
  EXPECT_TRUE(JS_IsCallable(Obj(f).get()));
  EXPECT_FALSE(JS_IsCallable(Obj(NewObject()).get()));
  EXPECT_FALSE(JS_IsCallable(TestValue("f").get()));
  EXPECT_TRUE(JS_IsPrimitive(Null().get()));
  EXPECT_FALSE(JS_IsPrimitive(Obj(f).get()));
  // The pair object that carries a getter and setter does not count as a plain value, unlike the
  // number 0 below.
  EXPECT_FALSE(JS_HasPlainValue(Obj(JS_NewAccessorPairObject()).get()));
  EXPECT_TRUE(JS_HasPlainValue(TestValue(0).get()));
  EXPECT_TRUE(JS_IsNonFinite(std::nan("")));
  // 1e308 is close to the largest double but still finite, so size alone does not make a number
  // non-finite.
  EXPECT_FALSE(JS_IsNonFinite(1e308));
  // Only 1 and 2 have abort codes of their own, -5 and -4; 3 stands for the rest and gives 0.
  EXPECT_EQ(-5, JS_SortAbortCode(1));
  EXPECT_EQ(-4, JS_SortAbortCode(2));
  EXPECT_EQ(0, JS_SortAbortCode(3));
  TestValue out;
  // A return of 1 means that no object could be had. A number is refused here, where the Object
  // function would wrap it, and null is refused as well. On 0 the output holds the very object
  // passed in.
  EXPECT_EQ(1, JS_ToObjectNoWrap(&out.v, TestValue(1).get()));
  EXPECT_EQ(1, JS_ToObjectNoWrap(&out.v, Null().get()));
  EXPECT_EQ(0, JS_ToObjectNoWrap(&out.v, Obj(f).get()));
  EXPECT_EQ(f, out.v.obj);
}

// toLocaleString hands the object's own toString no arguments.
int g_ToStringArguments = -1;

TEST_F(ObjectFunctions, ToLocaleStringCallsTheOwnToStringWithNoArguments) {
  // A lambda without captures converts to the plain function pointer a native body needs. It
  // cannot reach the test's locals, so the argument count goes out through a global.
  JS_NativeBody counts = [](ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue*) {
    g_ToStringArguments = argc;
    ScriptValue_SetString(r, "its own");
  };
  LMObjectBase* o = NewObject();
  Define(o, "toString", Obj(JS_NewNativeFunction(counts, 0, false)), JS_ATTR_ALL);
  // -1 is no possible argument count, so the 0 expected below means that toString ran with none,
  // not that it never ran.
  g_ToStringArguments = -1;
  EXPECT_EQ("its own", Call(&F_JS_ObjectToLocaleString, o, {}).Text());
  EXPECT_EQ(0, g_ToStringArguments);
}

// A getter of the first method that gives a text and then throws: the conversion stops there and
// keeps no hold on the text.
TestValue g_HeldText;

TEST_F(ObjectFunctions, AMethodsGetterThatThrowsAfterGivingATextLeavesNoHoldOnIt) {
  g_HeldText = TestValue("held");
  RefString* holder = g_HeldText.v.str;
  ASSERT_NE(nullptr, holder);
  // The starting count is noted, not assumed, and includes the global's own reference.
  const int32_t holds = holder->refCount;
  JS_NativeBody gives = [](ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
    // The getter shares the global's text with its result before it throws, so one more reference
    // exists at the moment the conversion is cut short.
    ScriptValue_Assign(r, &g_HeldText.v);
    JS_ThrowTypeError("thrown");
  };
  // The setter comes first in the pair, so undefined stands in its place and the native function
  // becomes the getter.
  TestValue pair = Call(&F_JS_NewProperty, nullptr, {Undefined(), Obj(JS_NewNativeFunction(gives, 0, false))});
  LMObjectBase* o = NewObject();
  Define(o, "toString", pair, JS_ATTR_CONFIGURABLE);
  TestValue out;
  EXPECT_EQ(JS_CONVERT_THROWN, JS_Object_DefaultValue(o, &out.v, KIND_STRING));
  EXPECT_EQ("TypeError: thrown", TakeException());
  // "out" is still alive here, so the count also shows that the conversion left no reference
  // behind in its output.
  EXPECT_EQ(holds, holder->refCount);
  // The global outlives the test, so it is emptied here and does not hold the text until the
  // program ends.
  g_HeldText = TestValue();
}

}  // namespace
