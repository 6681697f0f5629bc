// Properties and internal methods of the object runtime, on a run with the runtime switched on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "js_fixture.h"
#include "object/builtins_js.h"
#include "object/js_array.h"
#include "object/js_function.h"
#include "variable/variable_names.h"

namespace {

using Props = JsRuntime;

TEST_F(Props, UndefinedIsPresentUnsetIsAbsentAndPutDefinesWithAllAttributes) {
  LMObjectBase* o = NewObject();
  Define(o, "u", Undefined(), JS_ATTR_ENUMERABLE | JS_ATTR_WRITABLE);
  EXPECT_EQ(KIND_UNDEFINED, Get(o, "u").Kind());
  EXPECT_EQ(KIND_UNSET, Get(o, "missing").Kind());
  struct Case {
    const char* name;
  } cases[] = {{"u"}, {"missing"}};
  for (const Case& c : cases) {
    TestValue five(5);
    EXPECT_EQ(0, JS_PutValue(o, &five.v, c.name, true)) << c.name;
    ScriptValue own = Own(o, c.name);
    EXPECT_EQ(KIND_REAL, own.Kind()) << c.name;
    EXPECT_EQ(5.0, own.real) << c.name;
    EXPECT_EQ(JS_ATTR_ALL, own.flags) << c.name;  // the undefined one lost its narrower attributes
  }
  // An existing data property keeps its attributes on [[Put]].
  Define(o, "kept", TestValue(1), JS_ATTR_WRITABLE);
  TestValue two(2);
  JS_PutValue(o, &two.v, "kept", true);
  EXPECT_EQ(JS_ATTR_WRITABLE, Own(o, "kept").flags);
  EXPECT_EQ(2.0, Get(o, "kept").Real());
}

TEST_F(Props, PutOnAReadOnlyPropertyThrowsOnlyWhenAsked) {
  LMObjectBase* o = NewObject();
  Define(o, "ro", TestValue(1), JS_ATTR_ENUMERABLE);
  TestValue two(2);
  EXPECT_EQ(0, JS_PutValue(o, &two.v, "ro", false));
  EXPECT_FALSE(g_JSException.exceptionPending);
  EXPECT_EQ(2, JS_PutValue(o, &two.v, "ro", true));
  EXPECT_EQ("TypeError: NoMessage", TakeException());
  EXPECT_EQ(1.0, Get(o, "ro").Real());
  // Read-only but configurable: [[DefineOwnProperty]] would let it change, [[Put]] does not.
  Define(o, "cro", TestValue(1), JS_ATTR_CONFIGURABLE);
  EXPECT_EQ(0, JS_PutValue(o, &two.v, "cro", false));
  EXPECT_EQ(1.0, Get(o, "cro").Real());
  // A non-extensible object takes no new property; an inherited read-only one blocks too.
  JS_SetExtensible(o, false);
  EXPECT_FALSE(JS_CanPut(o, "fresh"));
  LMObjectBase* child = NewObject();
  JS_SetInternalObject(child, "[[Prototype]]", o);
  EXPECT_FALSE(JS_CanPut(child, "ro"));
  EXPECT_EQ(0, JS_PutValue(child, &two.v, "ro", false));
  EXPECT_EQ(KIND_UNSET, Own(child, "ro").Kind());  // an inherited read-only property is not shadowed
  EXPECT_EQ(0, JS_PutValue(o, &two.v, "fresh", false));
  EXPECT_EQ(KIND_UNSET, Own(o, "fresh").Kind());  // nor is anything added to a closed object
}

// An object that neither has nor inherits a delete hook (a bare one) deletes by the default rules.
TEST_F(Props, AnObjectWithoutADeleteHookDeletesByTheDefaultRules) {
  LMObjectBase* bare = JS_NewBareObject();
  ASSERT_EQ(nullptr, JS_FindHook(bare, "[[Delete]]"));
  Define(bare, "fixed", TestValue(1), JS_ATTR_ENUMERABLE);
  Define(bare, "loose", TestValue(2), JS_ATTR_CONFIGURABLE);
  for (const auto& [name, deleted] : {std::pair<const char*, bool>{"fixed", false}, {"loose", true}, {"missing", true}}) {
    TestValue out;
    JS_Delete(bare, &out.v, name, false);
    EXPECT_EQ(KIND_BOOL, out.Kind()) << name;
    EXPECT_EQ(deleted, out.Real() != 0) << name;
  }
  // The fixed one is still there to refuse again.
  TestValue again;
  JS_Delete(bare, &again.v, "fixed", false);
  EXPECT_EQ(0, again.Real());
}

TEST_F(Props, DeleteRules) {
  LMObjectBase* o = NewObject();
  Define(o, "fixed", TestValue(1), JS_ATTR_ENUMERABLE);
  Define(o, "loose", TestValue(1), JS_ATTR_CONFIGURABLE);
  LMObjectBase* array = NewArray({TestValue(10), TestValue(11)});
  Define(array, "", TestValue(3), JS_ATTR_ALL);  // an empty name is an element index
  Define(array, "named", TestValue(4), JS_ATTR_ALL);
  struct Case {
    LMObjectBase* object;
    const char* name;
    bool result;
  } cases[] = {
      {o, "fixed", false}, {o, "loose", true}, {o, "missing", true},
      {array, "5", false},  // out of range
      {array, "1", true},   {array, "named", true},
      {array, "", true},  // an ordinary named delete: nothing by that name, so true
  };
  for (const Case& c : cases) {
    TestValue out;
    JS_Delete(c.object, &out.v, c.name, false);
    EXPECT_EQ(KIND_BOOL, out.Kind()) << c.name;
    EXPECT_EQ(c.result, out.Real() != 0) << c.name;
  }
  EXPECT_EQ(KIND_UNSET, Get(o, "loose").Kind());
  EXPECT_EQ(1.0, Get(o, "fixed").Real());
  EXPECT_EQ(KIND_UNSET, Get(array, "named").Kind());
  // The deleted element reads undefined, element 0 (written through the empty name) stays.
  EXPECT_EQ(KIND_UNDEFINED, Get(array, "1").Kind());
  EXPECT_EQ(3.0, Get(array, "").Real());
  EXPECT_EQ(3.0, Get(array, "0").Real());
  // A strict delete of a fixed property raises.
  TestValue out;
  JS_Delete(o, &out.v, "fixed", true);
  EXPECT_EQ("TypeError: Trying to delete a non-configurable variable in a strict mode script.", TakeException());
}

TEST_F(Props, RedefiningANonConfigurableProperty) {
  LMObjectBase* o = NewObject();
  Define(o, "k", TestValue(1), JS_ATTR_ENUMERABLE);
  struct Case {
    double value;
    uint32_t attributes;
    int result;
  } cases[] = {
      {1, JS_ATTR_ENUMERABLE, JS_DEFINE_DONE},                         // same value, same attributes
      {2, JS_ATTR_ENUMERABLE, JS_DEFINE_REJECTED},                     // another value
      {1, JS_ATTR_ENUMERABLE | JS_ATTR_CONFIGURABLE, JS_DEFINE_REJECTED},  // configurable again
      {1, JS_ATTR_ENUMERABLE | JS_ATTR_WRITABLE, JS_DEFINE_REJECTED},  // writable again
  };
  for (const Case& c : cases) {
    TestValue desc(c.value);
    desc.v.flags = c.attributes;
    EXPECT_EQ(c.result, JS_DefineOwnProperty(o, "k", &desc.v, false)) << c.value << " " << c.attributes;
    EXPECT_EQ(c.result == JS_DEFINE_DONE ? JS_DEFINE_DONE : JS_DEFINE_REJECTED_THROW,
              JS_DefineOwnProperty(o, "k", &desc.v, true));
  }
  EXPECT_EQ(1.0, Get(o, "k").Real());
  EXPECT_EQ(JS_ATTR_ENUMERABLE, Own(o, "k").flags);
  // Dropping the enumerable bit of a non-configurable property passes that check.
  TestValue same(1);
  same.v.flags = 0;
  EXPECT_EQ(JS_DEFINE_DONE, JS_DefineOwnProperty(o, "k", &same.v, false));
}

TEST_F(Props, DescriptorsFromObjects) {
  LMObjectBase* getter = JS_NewNativeFunction(&JS_EmptyFunction, 0, false);
  struct Case {
    const char* what;
    bool withValue, withGet, withWritable;
    int result;
  } cases[] = {
      {"get and value", true, true, false, 1},
      {"get and writable", false, true, true, 1},
      {"value only", true, false, false, 0},
      {"get only", false, true, false, 0},
  };
  for (const Case& c : cases) {
    LMObjectBase* d = NewObject();
    if (c.withValue) Define(d, "value", TestValue(3), JS_ATTR_ALL);
    if (c.withGet) Define(d, "get", Obj(getter), JS_ATTR_ALL);
    if (c.withWritable) Define(d, "writable", TestValue::Bool(true), JS_ATTR_ALL);
    TestValue dv = Obj(d);
    TestValue out;
    EXPECT_EQ(c.result, JS_ToPropertyDescriptor(&out.v, &dv.v)) << c.what;
  }
  // A get that is neither callable nor undefined is invalid; a non-object is invalid.
  LMObjectBase* d = NewObject();
  Define(d, "get", TestValue(1), JS_ATTR_ALL);
  TestValue dv = Obj(d), out;
  EXPECT_EQ(1, JS_ToPropertyDescriptor(&out.v, &dv.v));
  TestValue number(1);
  EXPECT_EQ(1, JS_ToPropertyDescriptor(&out.v, &number.v));
  // Naming none of value/get/set gives a data descriptor whose value is undefined.
  LMObjectBase* flagsOnly = NewObject();
  Define(flagsOnly, "enumerable", TestValue::Bool(true), JS_ATTR_ALL);
  TestValue fv = Obj(flagsOnly);
  ASSERT_EQ(0, JS_ToPropertyDescriptor(&out.v, &fv.v));
  EXPECT_EQ(KIND_UNDEFINED, out.Kind());
  EXPECT_EQ(JS_ATTR_ENUMERABLE, out.v.flags);
}

TEST_F(Props, AccessorPropertiesCallTheirHalvesWithTheReceiver) {
  static LMObjectBase* seenThis;
  static double stored;
  JS_NativeBody get = [](ScriptValue* r, CInstance* self, CInstance*, int, ScriptValue*) {
    seenThis = JS_AsObject(self);
    ScriptValue_SetReal(r, 42);
  };
  JS_NativeBody set = [](ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    stored = argc > 0 ? args[0].real : -1;
  };
  LMObjectBase* proto = NewObject();
  Define(proto, "x", Obj(JS_NewAccessorPair(get, set)), JS_ATTR_ALL);
  LMObjectBase* o = NewObject();
  JS_SetInternalObject(o, "[[Prototype]]", proto);
  EXPECT_EQ(42.0, Get(o, "x").Real());
  EXPECT_EQ(o, seenThis);
  TestValue seven(7);
  JS_PutValue(o, &seven.v, "x", true);
  EXPECT_EQ(7.0, stored);
  EXPECT_EQ(KIND_UNSET, Own(o, "x").Kind());  // the setter ran; nothing was defined on o
  // A pair with no setter cannot be put.
  Define(proto, "y", Obj(JS_NewAccessorPair(get, nullptr)), JS_ATTR_ALL);
  EXPECT_FALSE(JS_CanPut(proto, "y"));
}

TEST_F(Props, ForInListsAShadowedNameTwiceOnlyWhenTheValuesAgree) {
  LMObjectBase* proto = NewObject();
  Define(proto, "a", TestValue(1), JS_ATTR_ALL);
  Define(proto, "hidden", TestValue(1), JS_ATTR_WRITABLE);
  LMObjectBase* same = NewObject();
  JS_SetInternalObject(same, "[[Prototype]]", proto);
  Define(same, "a", TestValue(1), JS_ATTR_ALL);
  LMObjectBase* differs = NewObject();
  JS_SetInternalObject(differs, "[[Prototype]]", proto);
  Define(differs, "a", TestValue(2), JS_ATTR_ALL);
  EXPECT_EQ((std::vector<std::string>{"a", "a"}), ForIn(same));
  EXPECT_EQ((std::vector<std::string>{"a"}), ForIn(differs));
}

TEST_F(Props, SlotsZeroAndOneAreNeverListed) {
  Code_Variable_AllocNameTables(0, 4);
  const char* names[] = {"zero", "one", "two", "three"};
  for (int i = 0; i < 4; ++i) Code_Variable_SetName(names[i], VARIABLE_SCOPE_INSTANCE, i);
  Code_Variable_SetBytecodeVersion(15);
  LMObjectBase* o = NewObject();
  for (const char* n : names) {
    TestValue v(1);
    JS_PutValue(o, &v.v, n, false);
  }
  // Every name went to its slot, not to the named list.
  for (int i = 0; i < 4; ++i) {
    ScriptValue* slot = o->PeekSlot(i);
    ASSERT_NE(nullptr, slot) << names[i];
    EXPECT_EQ(KIND_REAL, slot->Kind()) << names[i];
  }
  EXPECT_EQ(nullptr, JS_FindNamed(o, "two"));
  EXPECT_EQ((std::vector<std::string>{"two", "three"}), ForIn(o));
  Code_Variable_SetBytecodeVersion(0);
  Code_Variable_AllocNameTables(0, 0);
}

TEST_F(Props, ForInListsElementsThenNamesAndSkipsInternalAndHiddenOnes) {
  LMObjectBase* array = NewArray({TestValue(1), TestValue(2)});
  Define(array, "tag", TestValue(3), JS_ATTR_ALL);
  Define(array, "quiet", TestValue(3), JS_ATTR_WRITABLE);
  EXPECT_EQ((std::vector<std::string>{"0", "1", "tag"}), ForIn(array));
}

TEST_F(Props, ObjectsWithoutClassOrExtensibleReadAsExtensibleObjects) {
  TestValue bare;
  ScriptValue_SetNewObject(&bare.v);
  LMObjectBase* o = bare.v.obj;
  JS_SetDefaultHooks(o);
  EXPECT_STREQ("Object", JS_GetClass(o));
  EXPECT_TRUE(JS_CanPut(o, "x"));
  TestValue one(1);
  one.v.flags = JS_ATTR_ALL;
  EXPECT_EQ(JS_DEFINE_DONE, JS_DefineOwnProperty(o, "x", &one.v, false));
  EXPECT_EQ("[object Object]", Call(&F_JS_ObjectToString, o, {}).Text());
  EXPECT_EQ(1.0, Call(&F_JS_IsExtensible, nullptr, {Obj(o)}).Real());
}

TEST_F(Props, SameValueComparesNumbersNumerically) {
  struct Case {
    TestValue a, b;
    bool same;
  } cases[] = {
      {TestValue(0.0), TestValue(-0.0), true},
      {TestValue(std::nan("")), TestValue(std::nan("")), false},
      {TestValue("ab"), TestValue("ab"), true},
      {TestValue(1), TestValue("1"), false},
      {Null(), Null(), true},
      {TestValue::Bool(true), TestValue::Bool(false), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.same, JS_SameValue(&c.a.v, &c.b.v));
}

}  // namespace
