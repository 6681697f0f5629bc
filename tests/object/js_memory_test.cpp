// The built-in objects' methods that answer a text, a number or a truth give back every block of
// the runner's memory they take, and every reference to a text argument: ten more calls of each
// hold no more than one. Objects they make
// are the collector's, so only methods that make none are listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "js_builtins_fixture.h"
#include "object/builtins_js.h"

namespace {

using JsMemory = JsBuiltins;

// The vector's place names the source: entries 0 to 4 are the blocks in use in each pool and entry
// 5 the bytes in large blocks. Two snapshots can then be compared whole, and a mismatch shows
// which pool grew. The free counts are read but left out.
std::vector<int64_t> HeldRunnerMemory() {
  std::vector<int64_t> held;
  for (int pool = 0; pool < 5; ++pool) {
    int64_t inUse = 0, free = 0;
    MemoryManager_PoolCounts(pool, &inUse, &free);
    held.push_back(inUse);
  }
  held.push_back(MemoryManager_LargeBytesInUse());
  return held;
}

TEST_F(JsMemory, EveryMethodThatAnswersAValueGivesBackWhatItTook) {
  TestValue seven(7.25), yes(1.0);
  TestValue number, boolean;
  JS_Number_Construct(&number.v, nullptr, nullptr, 1, &seven.v);
  ASSERT_EQ(KIND_OBJECT, number.Kind());
  boolean = Builtin("@@new@@", {Get(g_pGlobal, "Boolean"), TestValue(true)});
  ASSERT_EQ(KIND_OBJECT, boolean.Kind());
  // "two" stands at index 1 and again at index 3, so the indexOf and lastIndexOf rows search from
  // opposite ends and stop at different elements.
  LMObjectBase* array = NewArray({TestValue(1), TestValue("two"), TestValue(3.5), TestValue("two")});
  LMObjectBase* plain = NewObject();
  Define(plain, "own", TestValue("text"), JS_ATTR_ALL);
  LMObjectBase* json = Get(g_pGlobal, "JSON").v.obj;
  // A method is looked up on "on" and run with "self" as its this value. They differ for prototype
  // methods, such as join found on the array prototype and run on the array, and are the same for
  // the global functions.
  struct Call {
    const char* what;
    LMObjectBase* on;
    const char* method;
    LMObjectBase* self;
    std::vector<TestValue> args;
  };
  const std::vector<Call> calls = {
      {"join", g_JSCells.arrayPrototype, "join", array, {TestValue(" - ")}},
      {"join", g_JSCells.arrayPrototype, "join", array, {}},
      {"toString", g_JSCells.arrayPrototype, "toString", array, {}},
      {"indexOf", g_JSCells.arrayPrototype, "indexOf", array, {TestValue("two")}},
      {"lastIndexOf", g_JSCells.arrayPrototype, "lastIndexOf", array, {TestValue("two")}},
      {"number toString", g_JSCells.numberPrototype, "toString", number.v.obj, {TestValue(2)}},
      {"number toString", g_JSCells.numberPrototype, "toString", number.v.obj, {}},
      {"toFixed", g_JSCells.numberPrototype, "toFixed", number.v.obj, {TestValue(3)}},
      {"toExponential", g_JSCells.numberPrototype, "toExponential", number.v.obj, {TestValue(2)}},
      {"toPrecision", g_JSCells.numberPrototype, "toPrecision", number.v.obj, {TestValue(4)}},
      {"valueOf", g_JSCells.numberPrototype, "valueOf", number.v.obj, {}},
      {"boolean toString", JS_GetPrototype(boolean.v.obj), "toString", boolean.v.obj, {}},
      {"parseInt", g_pGlobal, "parseInt", g_pGlobal, {TestValue("  42px"), TestValue(16)}},
      {"parseFloat", g_pGlobal, "parseFloat", g_pGlobal, {TestValue("3.5e2x")}},
      {"isNaN", g_pGlobal, "isNaN", g_pGlobal, {TestValue("x")}},
      {"isFinite", g_pGlobal, "isFinite", g_pGlobal, {TestValue("12")}},
      {"Number()", g_pGlobal, "Number", g_pGlobal, {TestValue(" 12 ")}},
      {"String()", g_pGlobal, "String", g_pGlobal, {TestValue(12.5)}},
      {"hasOwnProperty", g_JSCells.objectPrototype, "hasOwnProperty", plain, {TestValue("own")}},
      {"propertyIsEnumerable", g_JSCells.objectPrototype, "propertyIsEnumerable", plain, {TestValue("own")}},
      {"object toString", g_JSCells.objectPrototype, "toString", plain, {}},
      {"JSON.stringify", json, "stringify", json, {TestValue("a \"quoted\" text")}},
      {"JSON.stringify", json, "stringify", json, {Obj(plain)}},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(nullptr, c.on);
    auto call = [&] {
      // The row's arguments are copied for each call, so the row keeps its own references and the
      // copies and the result are gone when the lambda returns. Anything still held after that was
      // kept by the method.
      std::vector<TestValue> args = c.args;
      TestValue got = Method(c.on, c.method, c.self, std::move(args));
      // An unset answer fails the row, so a method that did nothing cannot pass for one that gave
      // everything back.
      EXPECT_NE(KIND_UNSET, got.Kind());
    };
    // One call runs before the counts are taken, so memory that a first call sets up and keeps is
    // not mistaken for a leak.
    call();
    const std::vector<int64_t> before = HeldRunnerMemory();
    // A text argument is shared, not copied: each call hands back the references it took.
    std::vector<int32_t> references;
    // Arguments that are not texts get a 0 as a placeholder, which keeps the list in step with
    // c.args for the indexed check below.
    for (const TestValue& a : c.args) references.push_back(a.Kind() == KIND_STRING ? a.v.str->refCount : 0);
    for (int i = 0; i < 10; ++i) call();
    EXPECT_EQ(before, HeldRunnerMemory());
    for (size_t i = 0; i < c.args.size(); ++i) {
      if (c.args[i].Kind() == KIND_STRING) {
        EXPECT_EQ(references[i], c.args[i].v.str->refCount) << "argument " << i;
      }
    }
    // A method that raised would give an answer by another path, so a pending exception fails the
    // row too.
    EXPECT_EQ("", TakeException());
  }
}

// isPrototypeOf given no object answers false over whatever its result held, and lets that go.
TEST_F(JsMemory, IsPrototypeOfWithoutAnObjectLetsGoOfWhatItsResultHeld) {
  const TestValue number(3);
  // The two lists are no argument at all and one argument that is not an object.
  for (const std::vector<TestValue>& args : {std::vector<TestValue>{}, std::vector<TestValue>{number}}) {
    // The count is taken before the result gets its text, and compared after the inner block has
    // destroyed the result. The text overwritten by the call must be released for the two to
    // match.
    const std::vector<int64_t> before = HeldRunnerMemory();
    {
      TestValue result("a result that held a text of its own");
      std::vector<TestValue> copies = args;
      // With no arguments a null pointer is passed, because taking element 0 of an empty vector is
      // undefined.
      F_JS_ObjectIsPrototypeOf(&result.v, nullptr, nullptr, static_cast<int>(copies.size()),
                               copies.empty() ? nullptr : &copies[0].v);
      EXPECT_EQ(KIND_REAL, result.Kind());
      EXPECT_EQ(0, result.Real());
    }
    EXPECT_EQ(before, HeldRunnerMemory()) << args.size();
  }
}

}  // namespace
