// The texts of the TypeErrors and RangeErrors the built-in objects raise when a value cannot be
// converted or a figure is out of its range, each read as a script's catch reads it
// ("Name: message"), with the boundaries of each range given once inside and once outside.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "js_builtins_fixture.h"
#include "object/js_array.h"
#include "object/builtins_js.h"
#include "object/script_convert.h"
#include "value/alive_counts.h"

namespace {

class JsErrorTexts : public JsBuiltins {
 protected:
  // An object with neither a callable toString nor a callable valueOf: no primitive can be made
  // of it, and nothing is thrown on the way.
  static TestValue NoPrimitive() {
    LMObjectBase* o = NewObject();
    Define(o, "toString", TestValue(1), JS_ATTR_ALL);
    Define(o, "valueOf", TestValue(2), JS_ATTR_ALL);
    return Obj(o);
  }
  static LMObjectBase* G(const char* name) { return Get(g_pGlobal, name).v.obj; }
};

TEST_F(JsErrorTexts, AValueWithNoPrimitiveIsToldByTheBuiltinThatNeededOne) {
  struct Row {
    const char* what;
    std::function<void()> call;
    const char* thrown;
  };
  const Row rows[] = {
      {"JSON.parse", [] { Method(G("JSON"), "parse", G("JSON"), {NoPrimitive()}); },
       "TypeError: Could not convert JSON.parse argument to string before parsing"},
      {"Number()", [] { Method(g_pGlobal, "Number", g_pGlobal, {NoPrimitive()}); },
       "TypeError: Could not convert to a number"},
      {"new Number", [] { Builtin("@@new@@", {Obj(G("Number")), NoPrimitive()}); },
       "TypeError: Could not convert to a number"},
      {"parseInt", [] { Method(g_pGlobal, "parseInt", g_pGlobal, {NoPrimitive()}); },
       "TypeError: parseInt expects a string as the first argument"},
      {"parseFloat", [] { Method(g_pGlobal, "parseFloat", g_pGlobal, {NoPrimitive()}); },
       "TypeError: parseFloat expects a string as the first argument"},
      {"new String", [] { Builtin("@@new@@", {Obj(G("String")), NoPrimitive()}); },
       "TypeError: Could not convert argument to a string in new String"},
      {"join of an element",
       [] { Method(g_JSCells.arrayPrototype, "join", NewArray({TestValue(1), NoPrimitive()}), {}); },
       "TypeError: Array.join : toString on element caused exception"},
      {"join's separator", [] { Method(g_JSCells.arrayPrototype, "join", NewArray({TestValue(1), TestValue(2)}), {NoPrimitive()}); },
       "TypeError: Array.join : toString on seperator caused exception"},
      {"concat", [] { Method(g_JSCells.arrayPrototype, "concat", NewArray({TestValue(1)}), {NoPrimitive()}); },
       "TypeError: Array.concat : toString on element caused exception"},
      {"sort", [] { Method(g_JSCells.arrayPrototype, "sort", NewArray({TestValue(1), NoPrimitive(), TestValue(0)}), {}); },
       "TypeError: Could not convert array entry to string in call to Array.prototype.sort."},
      {"getOwnPropertyDescriptor's name",
       [] { Method(G("Object"), "getOwnPropertyDescriptor", G("Object"), {Obj(NewObject()), NoPrimitive()}); },
       "TypeError: Could not convert property name to a string"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    r.call();
    EXPECT_EQ(r.thrown, TakeException());
  }
  // The same calls with values that convert raise nothing.
  Method(G("JSON"), "parse", G("JSON"), {TestValue("[1]")});
  Method(g_pGlobal, "Number", g_pGlobal, {TestValue("3")});
  Method(g_pGlobal, "parseInt", g_pGlobal, {TestValue("3")});
  Method(g_JSCells.arrayPrototype, "join", NewArray({TestValue(1), TestValue(2)}), {TestValue("-")});
  Method(g_JSCells.arrayPrototype, "sort", NewArray({TestValue(2), TestValue(1)}), {});
  EXPECT_EQ("", TakeException());
}

TEST_F(JsErrorTexts, ApplyOnSomethingThatCannotBeCalled) {
  Call(&F_JS_FunctionApply, NewObject(), {Null(), Null()});
  EXPECT_EQ("TypeError: Using Function.prototype.apply on a non-callable object", TakeException());
  Call(&F_JS_FunctionApply, NewObject(), {});
  EXPECT_EQ("TypeError: Using Function.prototype.apply on a non-callable object", TakeException());
}

// Each figure's range at both ends: the last figure inside gives a text, the first outside the
// RangeError with its words.
TEST_F(JsErrorTexts, EachDigitCountAndRadixAtBothEndsOfItsRange) {
  struct Row {
    JS_NativeBody body;
    double figure;
    const char* thrown;  // null: a text, no error
  };
  const char* radix = "RangeError: Number.prototype.toString radix must be between 2 and 36 inclusive.";
  const char* fixed = "RangeError: Number.prototype.toFixed fraction digits should be >= 1 and <= 20";
  const char* exponential = "RangeError: Number.prototype.toExponential fraction digits should be >= 1 and <= 20";
  const char* precision = "RangeError: Number.prototype.toPrecision fraction digits should be > 1 and <= 20";
  const Row rows[] = {
      {&F_JS_NumberToString, 1, radix},        {&F_JS_NumberToString, 2, nullptr},
      {&F_JS_NumberToString, 36, nullptr},     {&F_JS_NumberToString, 37, radix},
      {&F_JS_NumberToFixed, -1, fixed},        {&F_JS_NumberToFixed, 0, nullptr},
      {&F_JS_NumberToFixed, 20, nullptr},      {&F_JS_NumberToFixed, 21, fixed},
      {&F_JS_NumberToExponential, -1, exponential}, {&F_JS_NumberToExponential, 0, nullptr},
      {&F_JS_NumberToExponential, 20, nullptr}, {&F_JS_NumberToExponential, 21, exponential},
      {&F_JS_NumberToPrecision, 0, precision}, {&F_JS_NumberToPrecision, 1, nullptr},
      {&F_JS_NumberToPrecision, 20, nullptr},  {&F_JS_NumberToPrecision, 21, precision},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.figure);
    TestValue arg(12.5);
    TestValue n;
    JS_Number_Construct(&n.v, nullptr, nullptr, 1, &arg.v);
    TestValue got = Call(r.body, n.v.obj, {TestValue(r.figure)});
    const std::string thrown = TakeException();
    if (r.thrown) {
      EXPECT_EQ(r.thrown, thrown);
    } else {
      EXPECT_EQ("", thrown);
      EXPECT_EQ(KIND_STRING, got.Kind());
    }
  }
}


// Arrays handed back by toString and valueOf are no primitive: the conversion fails and each of
// them goes once it has been looked at.
TEST_F(JsErrorTexts, ArraysHandedBackForAPrimitiveAreDroppedWhenTheConversionFails) {
  LMObjectBase* o = NewObject();
  Define(o, "toString", Obj(JS_NewNativeFunction(F_JS_NewQSLArray, 0, false)), JS_ATTR_ALL);
  Define(o, "valueOf", Obj(JS_NewNativeFunction(F_JS_NewQSLArray, 0, false)), JS_ATTR_ALL);
  const int64_t before = g_AliveArrays.load();
  Method(g_pGlobal, "Number", g_pGlobal, {Obj(o)});
  EXPECT_EQ("TypeError: Could not convert to a number", TakeException());
  Method(g_pGlobal, "parseInt", g_pGlobal, {Obj(o)});
  EXPECT_EQ("TypeError: parseInt expects a string as the first argument", TakeException());
  EXPECT_EQ(before, g_AliveArrays.load());
}

}  // namespace
