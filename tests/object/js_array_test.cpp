// The Array built-in object: the constructor, the named methods over "length" and decimal
// names, and the store methods over the element store, with callbacks that resize the array.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <string>
#include <vector>

#include "js_builtins_fixture.h"
#include "object/js_array.h"
#include "object/script_convert.h"

namespace {

class JsArray : public JsBuiltins {
 protected:
  static TestValue NewArrayOf(std::vector<TestValue> args) {
    std::vector<TestValue> all{Get(g_pGlobal, "Array")};
    for (TestValue& a : args) all.push_back(a);
    return Builtin("@@new@@", all);
  }
  static TestValue On(LMObjectBase* self, const char* method, std::vector<TestValue> args) {
    return Method(g_JSCells.arrayPrototype, method, self, std::move(args));
  }
  // The store as text: "1,_,x" with "_" for a hole and "u" for undefined; an exception as
  // "Name: message".
  static std::string Slots(LMObjectBase* array) {
    std::string out;
    LMObjectBase* store = JS_ElementStore(array);
    for (int32_t i = 0; store && i < store->slotCount; ++i) {
      if (i) out += ",";
      ScriptValue* v = &store->slots[i];
      if (v->Kind() == KIND_UNSET) {
        out += "_";
      } else if (v->Kind() == KIND_UNDEFINED) {
        out += "u";
      } else {
        TestValue text;
        JS_ToString(&text.v, v);
        out += text.Text();
      }
    }
    return out;
  }
  static std::string Show(const TestValue& got) {
    const std::string thrown = TakeException();
    if (!thrown.empty()) return thrown;
    if (got.Kind() == KIND_OBJECT && JS_HasClass(got.v.obj, "Array")) return "[" + Slots(got.v.obj) + "]";
    TestValue text;
    TestValue copy = got;
    JS_ToString(&text.v, &copy.v);
    return text.Text();
  }
};

// Strings held by records the stack held just before: a new array must take nothing from them.
[[gnu::noinline]] void LeaveStringsOnTheStack(RefString* held) {
  volatile ScriptValue records[64];
  for (int i = 0; i < 64; ++i) {
    ScriptValue r;
    r.i64 = 0;
    r.str = held;
    r.flags = 0;
    r.kind = KIND_STRING;
    std::memcpy(const_cast<ScriptValue*>(&records[i]), &r, sizeof r);
  }
}

// Making an array lets go of nothing it did not hold: a string a record on the stack named just
// before keeps its holds.
TEST_F(JsArray, MakingAnArrayLetsGoOfNothingItDidNotHold) {
  RefString* held = new RefString("held elsewhere");
  held->refCount = 1000;
  for (int round = 0; round < 4; ++round) {
    LeaveStringsOnTheStack(held);
    TestValue made;
    JS_NewArrayObject(&made.v, nullptr, nullptr, 2, nullptr);
    EXPECT_EQ(KIND_OBJECT, made.Kind());
  }
  EXPECT_EQ(1000, held->refCount);
  delete held;
}

// An index that names no element (below 0, a fraction, not a number at all) becomes a named
// property; the text of the name is made only where needed, and a put lets go of nothing the
// stack held before it.
TEST_F(JsArray, AnIndexThatIsNoElementPutsANamedPropertyAndLetsGoOfNothing) {
  RefString* held = new RefString("held elsewhere");
  held->refCount = 1000;
  struct Row {
    TestValue index;
    const char* name;
  };
  const Row rows[] = {{TestValue(-1), "-1"}, {TestValue(1.5), "2"}, {TestValue("key"), "key"}, {TestValue(INFINITY), "Infinity"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TestValue array = NewArrayOf({});
    TestValue index = r.index, value(7);
    LeaveStringsOnTheStack(held);
    EXPECT_FALSE(JS_Array_PutIndex(&array.v, &index.v, &value.v));
    const ScriptValue* named = JS_FindNamed(array.v.obj, r.name);
    ASSERT_NE(nullptr, named);
    EXPECT_EQ(7, named->real);
    EXPECT_EQ("", Slots(array.v.obj));
  }
  EXPECT_EQ(1000, held->refCount);
  delete held;
}

TEST_F(JsArray, ConstructorRows) {
  struct Row {
    std::vector<TestValue> args;
    std::string want;
  };
  const Row rows[] = {
      {{TestValue(3)}, "[_,_,_]"},
      {{TestValue(-1)}, "RangeError: NoMessage"},
      {{TestValue(1.5)}, "RangeError: NoMessage"},
      {{TestValue(NAN)}, "RangeError: NoMessage"},
      {{TestValue(4294967296.0)}, "RangeError: NoMessage"},
      {{TestValue::Int32(-2)}, "RangeError: NoMessage"},
      {{TestValue::Int64(2)}, "[_,_]"},
      {{TestValue(4294967295.0)}, "RangeError: Unable to resize array"},
      {{TestValue("3")}, "[3]"},
      {{TestValue(1), TestValue("b")}, "[1,b]"},
      {{}, "[]"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.want, Show(NewArrayOf(r.args))) << r.want;
  // Called without new it does the same.
  EXPECT_EQ("[_,_]", Show(Method(g_pGlobal, "Array", g_pGlobal, {TestValue(2)})));
  TestValue a = NewArrayOf({TestValue(1)});
  EXPECT_EQ(g_JSCells.arrayPrototype, JS_GetPrototype(a.v.obj));
  EXPECT_EQ(1.0, Method(Global("Array"), "isArray", nullptr, {a}).Real());
  EXPECT_EQ(0.0, Method(Global("Array"), "isArray", nullptr, {Obj(NewObject())}).Real());
}

TEST_F(JsArray, HolesAndJoin) {
  EXPECT_EQ("", On(NewArrayOf({TestValue(3)}).v.obj, "join", {}).Text());
  EXPECT_EQ("1,,3", On(NewArray({TestValue(1), Undefined(), TestValue(3)}), "join", {}).Text());
  LMObjectBase* a = NewArray({TestValue(1), TestValue(2), TestValue(3)});
  TestValue deleted;
  JS_Delete(a, &deleted.v, "1", false);
  EXPECT_EQ("1,,3", On(a, "join", {}).Text());
  EXPECT_EQ("1--3", On(a, "join", {TestValue("-")}).Text());
  EXPECT_EQ("1,u,3", Slots(a));
  // Storing at index 5 of an empty array fills 0 to 4 with undefined: five commas before it.
  LMObjectBase* empty = NewArray({});
  Define(empty, "5", TestValue("v"), JS_ATTR_ALL);
  EXPECT_EQ(",,,,,v", On(empty, "join", {}).Text());
  EXPECT_EQ("u,u,u,u,u,v", Slots(empty));
  // toString calls join; join works on any object with a length.
  EXPECT_EQ("1;2", On(NewArray({TestValue(1), TestValue(2)}), "join", {TestValue(";")}).Text());
  EXPECT_EQ("1,2", On(NewArray({TestValue(1), TestValue(2)}), "toString", {}).Text());
  LMObjectBase* like = NewObject();
  Define(like, "length", TestValue(2), JS_ATTR_ALL);
  Define(like, "1", TestValue("b"), JS_ATTR_ALL);
  EXPECT_EQ("b", On(like, "join", {}).Text());
}

TEST_F(JsArray, NamedMethodRows) {
  struct Row {
    std::vector<TestValue> elements;
    const char* method;
    std::vector<TestValue> args;
    std::string result;
    std::string after;  // the array's slots afterwards
  };
  const Row rows[] = {
      {{TestValue(1), TestValue(2)}, "pop", {}, "2", "1"},
      {{}, "pop", {}, "undefined", ""},
      {{TestValue(1)}, "push", {TestValue(2), TestValue(3)}, "3", "1,2,3"},
      {{TestValue(1), TestValue(2), TestValue(3)}, "reverse", {}, "[3,2,1]", "3,2,1"},
      {{TestValue(1), TestValue(2), TestValue(3)}, "shift", {}, "1", "2,3"},
      {{}, "shift", {}, "undefined", ""},
      {{TestValue(1), TestValue(2), TestValue(3)}, "slice", {TestValue(1)}, "[2,3]", "1,2,3"},
      {{TestValue(1), TestValue(2), TestValue(3)}, "slice", {TestValue(-2), TestValue(-1)}, "[2]", "1,2,3"},
      {{TestValue(1), TestValue(2), TestValue(3)}, "slice", {}, "[1,2,3]", "1,2,3"},
      // An empty range gives an array of no elements at all, not one of room for one.
      {{TestValue(1), TestValue(2), TestValue(3)}, "slice", {TestValue(3)}, "[]", "1,2,3"},
      {{TestValue(1), TestValue(2), TestValue(3)}, "slice", {TestValue(2), TestValue(1)}, "[]", "1,2,3"},
      {{}, "slice", {}, "[]", ""},
      {{TestValue(1), TestValue(2), TestValue(3), TestValue(4)}, "splice", {TestValue(1), TestValue(2)}, "[2,3]", "1,4"},
      {{TestValue(1), TestValue(2), TestValue(3)}, "splice", {TestValue(1), TestValue(1), TestValue("a"), TestValue("b")}, "[2]", "1,a,b,3"},
      {{TestValue(1), TestValue(2), TestValue(3)}, "splice", {TestValue(-1), TestValue(5)}, "[3]", "1,2"},
      {{TestValue(1), TestValue(2)}, "splice", {TestValue(1)}, "[]", "1,2"},
      {{TestValue(1), TestValue(2)}, "unshift", {TestValue(0)}, "3", "0,1,2"},
      {{TestValue(1), TestValue(2), TestValue(1)}, "indexOf", {TestValue(1), TestValue(1)}, "2", "1,2,1"},
      {{TestValue(1), TestValue(2)}, "concat", {TestValue(3)}, "[1,2,3]", "1,2"},
      // Searches from each end, from a start at, before and past each end, and a negative start,
      // which finds nothing.
      {{TestValue(1), TestValue(2), TestValue(1)}, "indexOf", {TestValue(2)}, "1", "1,2,1"},
      {{TestValue(1), TestValue(2), TestValue(1)}, "indexOf", {TestValue(1), TestValue(2)}, "2", "1,2,1"},
      {{TestValue(1), TestValue(2), TestValue(1)}, "indexOf", {TestValue(1), TestValue(3)}, "-1", "1,2,1"},
      {{TestValue(1), TestValue(2), TestValue(1)}, "indexOf", {TestValue(1), TestValue(-1)}, "-1", "1,2,1"},
      {{TestValue(1), TestValue(2), TestValue(1)}, "indexOf", {TestValue(3)}, "-1", "1,2,1"},
      {{}, "indexOf", {TestValue(1)}, "-1", ""},
      {{TestValue(1), TestValue(2), TestValue(1)}, "lastIndexOf", {TestValue(1)}, "2", "1,2,1"},
      {{TestValue(1), TestValue(2), TestValue(1)}, "lastIndexOf", {TestValue(1), TestValue(1)}, "0", "1,2,1"},
      {{TestValue(1), TestValue(2), TestValue(1)}, "lastIndexOf", {TestValue(1), TestValue(2)}, "2", "1,2,1"},
      {{TestValue(1), TestValue(2), TestValue(1)}, "lastIndexOf", {TestValue(1), TestValue(9)}, "2", "1,2,1"},
      {{TestValue(1), TestValue(2), TestValue(1)}, "lastIndexOf", {TestValue(2), TestValue(0)}, "-1", "1,2,1"},
      {{TestValue(1), TestValue(2), TestValue(1)}, "lastIndexOf", {TestValue(1), TestValue(-1)}, "-1", "1,2,1"},
      {{TestValue(1), TestValue(2), TestValue(1)}, "lastIndexOf", {TestValue(3)}, "-1", "1,2,1"},
      // Splices replacing as many as they take, from a start past the end or before the start,
      // and a negative count.
      {{TestValue(1), TestValue(2), TestValue(3)}, "splice", {TestValue(1), TestValue(1), TestValue("x")}, "[2]", "1,x,3"},
      {{TestValue(1), TestValue(2)}, "splice", {TestValue(5), TestValue(1), TestValue("q")}, "[]", "1,2,q"},
      {{TestValue(1), TestValue(2), TestValue(3)}, "splice", {TestValue(-5), TestValue(1)}, "[1]", "2,3"},
      {{TestValue(1), TestValue(2), TestValue(3)}, "splice", {TestValue(0), TestValue(-2), TestValue("n")}, "[]", "n,1,2,3"},
      {{TestValue(1), TestValue(2), TestValue(3), TestValue(4)}, "splice", {TestValue(0), TestValue(3), TestValue("m")}, "[1,2,3]", "m,4"},
      {{TestValue(1), TestValue(2), TestValue(3)}, "slice", {TestValue(1), TestValue(10)}, "[2,3]", "1,2,3"},
      {{TestValue(1), TestValue(2), TestValue(3)}, "slice", {TestValue(-10)}, "[1,2,3]", "1,2,3"},
      {{TestValue(1), TestValue(2), TestValue(3)}, "slice", {TestValue(-1)}, "[3]", "1,2,3"},
      {{TestValue(1)}, "unshift", {TestValue(8), TestValue(9)}, "3", "8,9,1"},
  };
  for (const Row& r : rows) {
    LMObjectBase* a = NewArray(r.elements);
    EXPECT_EQ(r.result, Show(On(a, r.method, r.args))) << r.method;
    EXPECT_EQ(r.after, Slots(a)) << r.method;
  }
}

// A splice that puts in as many as it takes moves nothing: an element past the spliced ones that
// cannot be written is left alone, and no error follows; one written over by a move throws, and
// one the splice shortens away is deleted.
TEST_F(JsArray, ASpliceMovesOnlyWhatItMustPastAnElementThatCannotBeWritten) {
  const struct {
    double deleteCount;
    int items;
    std::string result, third;
  } rows[] = {{1, 1, "[a]", "c"}, {2, 2, "[a,b]", "c"}, {1, 2, "TypeError", "c"}, {2, 1, "[a,b]", ""}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.deleteCount) + " for " + std::to_string(r.items));
    LMObjectBase* like = NewObject();
    Define(like, "length", TestValue(3), JS_ATTR_ALL);
    Define(like, "0", TestValue("a"), JS_ATTR_ALL);
    Define(like, "1", TestValue("b"), JS_ATTR_ALL);
    Define(like, "2", TestValue("c"), JS_ATTR_ENUMERABLE | JS_ATTR_CONFIGURABLE);
    std::vector<TestValue> args{TestValue(0), TestValue(r.deleteCount)};
    for (int i = 0; i < r.items; ++i) args.push_back(TestValue("n"));
    const std::string shown = Show(On(like, "splice", args));
    EXPECT_EQ(r.result, shown.substr(0, r.result.size()));
    EXPECT_EQ(r.third, Get(like, "2").Text());
  }
}

TEST_F(JsArray, ConcatSkipsHolesAndTakesTextOfOthers) {
  LMObjectBase* empty = NewArray({});
  TestValue holes = NewArrayOf({TestValue(2)});
  TestValue got = On(empty, "concat", {holes, Obj(NewArray({TestValue(5)}))});
  EXPECT_EQ("[5]", Show(got));
  // A number item is stored as its text, not the number.
  TestValue mixed = On(NewArray({TestValue(1), TestValue(2)}), "concat", {TestValue(3)});
  ASSERT_EQ(KIND_OBJECT, mixed.Kind());
  EXPECT_EQ(KIND_STRING, JS_ElementStore(mixed.v.obj)->slots[2].Kind());
  EXPECT_EQ(KIND_REAL, JS_ElementStore(mixed.v.obj)->slots[0].Kind());
}

FakeMachine::Script g_ArrayCallback;
std::vector<std::string> g_ArraySeen;
// What the fake script answers: f(a, b) by the test's rule.
double (*g_ArrayRule)(double a, double b) = nullptr;
LMObjectBase* g_ArrayResized = nullptr;

LMObjectBase* ArrayCallback(double (*rule)(double, double)) {
  g_ArraySeen.clear();
  g_ArrayRule = rule;
  g_ArrayCallback.argumentCount = 3;
  g_ArrayCallback.body = [](LMObjectBase*, ScriptValue* result, int argc, ScriptValue* args, LMObjectBase*) {
    g_ArraySeen.push_back(std::to_string(argc));
    double a = argc > 0 && args[0].Kind() == KIND_REAL ? args[0].real : 0;
    double b = argc > 1 && args[1].Kind() == KIND_REAL ? args[1].real : 0;
    // A callback that empties the array it walks.
    if (g_ArrayResized) JS_ElementStore_Resize(JS_ElementStore(g_ArrayResized), 0, KIND_UNSET);
    ScriptValue_SetReal(result, g_ArrayRule(a, b));
  };
  return NewScriptFunction(&g_ArrayCallback);
}

TEST_F(JsArray, SortRows) {
  LMObjectBase* a = NewArray({TestValue(10), TestValue(9), TestValue(1)});
  EXPECT_EQ("[1,10,9]", Show(On(a, "sort", {})));
  EXPECT_EQ("[1,9,10]", Show(On(a, "sort", {Obj(ArrayCallback([](double x, double y) { return x - y; }))})));
  // The compare function sees (element, pivot).
  EXPECT_EQ("2", g_ArraySeen.front());
  // 0.5 truncates to 0: the elements count as equal and stay where the partition leaves them.
  LMObjectBase* b = NewArray({TestValue(2), TestValue(1)});
  On(b, "sort", {Obj(ArrayCallback([](double, double) { return 0.5; }))});
  EXPECT_EQ("2,1", Slots(b));
  LMObjectBase* c = NewArray({TestValue(2), TestValue(1)});
  On(c, "sort", {Obj(ArrayCallback([](double, double) { return -0.5; }))});
  EXPECT_EQ("2,1", Slots(c));
  // Undefined goes last, holes by their text.
  LMObjectBase* d = NewArray({Undefined(), TestValue("b"), TestValue("a")});
  On(d, "sort", {});
  EXPECT_EQ("a,b,u", Slots(d));
  On(a, "sort", {Undefined()});
  EXPECT_EQ("TypeError: Could not call comparison function from Array.prototype.sort", TakeException());
  On(NewObject(), "sort", {});
  EXPECT_EQ("TypeError: NoMessage", TakeException());
}

TEST_F(JsArray, CallbackWalks) {
  LMObjectBase* a = NewArray({TestValue(1), TestValue(2), TestValue(3)});
  EXPECT_EQ("6", Show(On(a, "reduce", {Obj(ArrayCallback([](double x, double y) { return x + y; }))})));
  EXPECT_EQ((std::vector<std::string>{"3", "3"}), g_ArraySeen);
  EXPECT_EQ("16", Show(On(a, "reduce", {Obj(ArrayCallback([](double x, double y) { return x + y; })), TestValue(10)})));
  EXPECT_EQ("undefined", Show(On(NewArray({}), "reduce", {Obj(ArrayCallback([](double x, double) { return x; }))})));
  EXPECT_EQ("321", Show(On(a, "reduceRight", {Obj(ArrayCallback([](double x, double y) { return x * 10 + y; }))})));
  EXPECT_EQ("[2,4,6]", Show(On(a, "map", {Obj(ArrayCallback([](double x, double) { return x * 2; }))})));
  EXPECT_EQ("[2]", Show(On(a, "filter", {Obj(ArrayCallback([](double x, double) { return x == 2 ? 1.0 : 0.0; }))})));
  EXPECT_EQ("false", Show(On(a, "every", {Obj(ArrayCallback([](double x, double) { return x < 3 ? 1.0 : 0.0; }))})));
  EXPECT_EQ("true", Show(On(a, "some", {Obj(ArrayCallback([](double x, double) { return x == 3 ? 1.0 : 0.0; }))})));
  EXPECT_EQ("undefined", Show(On(a, "forEach", {Obj(ArrayCallback([](double, double) { return 0.0; }))})));
  EXPECT_EQ(3u, g_ArraySeen.size());
  // Holes are skipped and map keeps them.
  TestValue holes = NewArrayOf({TestValue(2)});
  Define(holes.v.obj, "1", TestValue(7), JS_ATTR_ALL);
  EXPECT_EQ("[_,14]", Show(On(holes.v.obj, "map", {Obj(ArrayCallback([](double x, double) { return x * 2; }))})));
  for (const char* m : {"every", "some", "forEach", "map", "filter", "reduce", "reduceRight"}) {
    On(a, m, {TestValue(1)});
    EXPECT_EQ(std::string("TypeError: Could not call comparison function from Array.prototype.") + m, TakeException());
    On(NewObject(), m, {Obj(ArrayCallback([](double, double) { return 0.0; }))});
    EXPECT_EQ("TypeError: NoMessage", TakeException()) << m;
  }
}

// A callback that gives a result for one element only (as a script function whose return sits in
// one branch falls off its end for the others) leaves the others undefined: no call's result is
// taken for the next call's.
TEST_F(JsArray, ACallbackThatGivesNothingGivesUndefinedNotTheCallBeforesResult) {
  JS_NativeBody onlyTheFirst = [](ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    if (argc > 0 && args[0].Kind() == KIND_REAL && args[0].real == 1) ScriptValue_SetString(result, "first");
  };
  LMObjectBase* a = NewArray({TestValue(1), TestValue(2), TestValue(3)});
  EXPECT_EQ("[first,u,u]", Show(On(a, "map", {Obj(JS_NewNativeFunction(onlyTheFirst, 1, false))})));
  // filter keeps what the callback's truth says: only the first.
  EXPECT_EQ("[1]", Show(On(a, "filter", {Obj(JS_NewNativeFunction(onlyTheFirst, 1, false))})));
  EXPECT_EQ("false", Show(On(a, "every", {Obj(JS_NewNativeFunction(onlyTheFirst, 1, false))})));
  LMObjectBase* late = NewArray({TestValue(2), TestValue(1), TestValue(3)});
  EXPECT_EQ("true", Show(On(late, "some", {Obj(JS_NewNativeFunction(onlyTheFirst, 1, false))})));
  // reduce: the accumulator the callback gives nothing for becomes undefined.
  JS_NativeBody atOne = [](ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    if (argc > 1 && args[1].Kind() == KIND_REAL && args[1].real == 1) ScriptValue_SetString(result, "one");
  };
  EXPECT_EQ("undefined", Show(On(NewArray({TestValue(0), TestValue(1), TestValue(2)}), "reduce",
                                 {Obj(JS_NewNativeFunction(atOne, 2, false)), TestValue(5)})));
}

TEST_F(JsArray, CallbacksThatEmptyTheArrayLeaveNoStaleStore) {
  for (const char* m : {"sort", "forEach", "map", "reduce", "every"}) {
    std::vector<TestValue> many;
    for (int i = 0; i < 40; ++i) many.push_back(TestValue(40 - i));
    LMObjectBase* a = NewArray(many);
    g_ArrayResized = a;
    On(a, m, {Obj(ArrayCallback([](double x, double y) { return x - y; }))});
    g_ArrayResized = nullptr;
    EXPECT_EQ("", TakeException()) << m;
    EXPECT_EQ("", Slots(a)) << m;
    // Nothing is left to visit after the first call emptied the array.
    EXPECT_EQ(1u, g_ArraySeen.size()) << m;
  }
}

TEST_F(JsArray, DigitNamesAndTheResizeLimit) {
  LMObjectBase* a = NewArray({});
  Define(a, "007", TestValue("seven"), JS_ATTR_ALL);
  Define(a, "", TestValue("zero"), JS_ATTR_ALL);
  EXPECT_EQ("zero,u,u,u,u,u,u,seven", Slots(a));
  EXPECT_EQ("seven", Get(a, "7").Text());
  EXPECT_EQ(8.0, Get(a, "length").Real());
  // A store past 268435455 slots is refused.
  TestValue v(1);
  EXPECT_FALSE(JS_ArrayStore_Set(JS_ElementStore(a), JS_ARRAY_STORE_LIMIT + 1, &v.v));
  EXPECT_EQ("RangeError: Unable to resize array", TakeException());
  LMObjectBase* proto = g_JSCells.arrayPrototype;
  EXPECT_EQ("[object [[Array]]]", Call(&F_JS_ObjectToString, proto, {}).Text());
  EXPECT_EQ(Global("Array"), Get(proto, "constructor").v.obj);
  EXPECT_EQ(1.0, Length(Get(proto, "push").v.obj).Real());
  EXPECT_EQ(2.0, Length(Get(proto, "splice").v.obj).Real());
  EXPECT_TRUE(ForIn(proto).empty());
}

// join (with or without a separator) and toString, which joins: an element whose text throws
// stops the call there, also when it is the last one; the exception stays and no text is handed
// back.
TEST_F(JsArray, JoinStopsWhenAnElementsTextThrows) {
  JS_NativeBody throws = [](ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) { JS_ThrowTypeError("inner"); };
  LMObjectBase* element = NewObject();
  Define(element, "toString", Obj(JS_NewNativeFunction(throws, 0, false)), JS_ATTR_ALL);
  Define(element, "valueOf", Obj(JS_NewNativeFunction(throws, 0, false)), JS_ATTR_ALL);
  struct Call {
    const char* method;
    std::vector<TestValue> args;
  };
  const Call calls[] = {{"join", {}}, {"join", {TestValue("-")}}, {"toString", {}}};
  const std::vector<TestValue> lists[] = {
      {Obj(element)}, {TestValue(1), Obj(element)}, {Obj(element), TestValue(2)}};
  for (const Call& c : calls) {
    for (const std::vector<TestValue>& elements : lists) {
      SCOPED_TRACE(std::string(c.method) + " of " + std::to_string(elements.size()));
      TestValue got = On(NewArray(elements), c.method, c.args);
      EXPECT_EQ("TypeError: inner", TakeException());
      EXPECT_NE(KIND_STRING, got.Kind()) << got.Text();
    }
  }
}

// toLocaleString of the last element: an element whose toLocaleString gives an object whose own
// toString throws stops the call there, the exception stays and no text is handed back.
LMObjectBase* g_LocaleInner = nullptr;

TEST_F(JsArray, ToLocaleStringStopsWhenTheLastElementsTextThrows) {
  JS_NativeBody throws = [](ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) { JS_ThrowTypeError("inner"); };
  JS_NativeBody gives = [](ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
    JS_SetObject(r, g_LocaleInner);
  };
  g_LocaleInner = NewObject();
  Define(g_LocaleInner, "toString", Obj(JS_NewNativeFunction(throws, 0, false)), JS_ATTR_ALL);
  Define(g_LocaleInner, "valueOf", Obj(JS_NewNativeFunction(throws, 0, false)), JS_ATTR_ALL);
  LMObjectBase* element = NewObject();
  Define(element, "toLocaleString", Obj(JS_NewNativeFunction(gives, 0, false)), JS_ATTR_ALL);
  for (std::vector<TestValue> elements : {std::vector<TestValue>{Obj(element)},
                                          std::vector<TestValue>{TestValue(1), Obj(element)}}) {
    TestValue got = On(NewArray(elements), "toLocaleString", {});
    EXPECT_EQ("TypeError: inner", TakeException());
    EXPECT_NE(KIND_STRING, got.Kind()) << got.Text();
  }
  g_LocaleInner = nullptr;
}

}  // namespace

namespace {

// An element read by an index that is no finite number reads the first element, whether the index
// came as a number or as a text converted first; a finite one is cut toward zero.
TEST_F(JsArray, AnIndexThatIsNoFiniteNumberReadsTheFirstElement) {
  TestValue array = Obj(NewArray({TestValue("first"), TestValue("second"), TestValue("third")}));
  const struct {
    TestValue index;
    const char* want;
  } rows[] = {
      {TestValue(std::nan("")), "first"}, {TestValue(INFINITY), "first"},   {TestValue(-INFINITY), "first"},
      {TestValue("x"), "first"},          {TestValue("Infinity"), "first"}, {TestValue(1.9), "second"},
      {TestValue("2"), "third"},
  };
  for (const auto& r : rows) {
    TestValue index = r.index;
    TestValue got;
    SCOPED_TRACE(index.Kind() == KIND_STRING ? index.Text() : std::to_string(index.Real()));
    ASSERT_TRUE(JS_ArrayGetElement(&array.v, &index.v, &got.v));
    EXPECT_EQ(r.want, got.Text());
  }
}

}  // namespace
