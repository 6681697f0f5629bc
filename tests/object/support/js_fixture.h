// A run with the object runtime on: the test host starts a container whose header sets flag
// 0x8000, and the fixture fills the built-in cells the runtime's makers read with small
// stand-ins (the built-in set-up fills them in a real run).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object/js_function.h"
#include "object/js_object.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"

// A stand-in for the bytecode machine: one run context whose current frame may hold a try
// record, and script functions that are C++ functions.
struct FakeMachine {
  struct Script {
    // (this, result, argument count, arguments, arguments object)
    void (*body)(LMObjectBase* self, ScriptValue* result, int argc, ScriptValue* args, LMObjectBase* arguments);
    int32_t argumentCount;
  };
  JS_TryRecord record{nullptr, 7, -1};
  bool hasTry = true;      // the current frame holds `record`
  int32_t frameDepth = 0;  // frames below the current one
  int32_t resumedAt = -1;
  int32_t popped = 0;
  bool present = true;     // whether any run context exists
  int32_t calls = 0;
};
extern FakeMachine g_Fake;
// A script function object over a fake script.
LMObjectBase* NewScriptFunction(FakeMachine::Script* script);

class JsRuntime : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A value holding the object (null gives the null value).
  static TestValue Obj(LMObjectBase* object);
  static TestValue Null();
  static TestValue Undefined() { return TestValue(); }
  static TestValue Unset() { return TestValue::OfKind(KIND_UNSET); }
  // A new ordinary object.
  static LMObjectBase* NewObject() { return JS_NewOrdinaryObject(); }
  // Defines a data property through [[DefineOwnProperty]] with the attributes.
  static void Define(LMObjectBase* object, const char* name, TestValue value, uint32_t attributes);
  // [[Get]] into a fresh value.
  static TestValue Get(LMObjectBase* object, const char* name);
  // The own property's borrowed record, copied.
  static ScriptValue Own(LMObjectBase* object, const char* name);
  // An Array of the values (elements attributes 7).
  static LMObjectBase* NewArray(std::vector<TestValue> values);
  // The store's elements as numbers (NaN for others).
  static std::vector<double> Elements(LMObjectBase* array);
  // Calls a native body with `self` as this.
  static TestValue Call(JS_NativeBody body, LMObjectBase* self, std::vector<TestValue> args);
  // The names for-in lists, in order.
  static std::vector<std::string> ForIn(LMObjectBase* object);
  // The pending exception's "name" and "message" ("" when none); clears the exception state.
  static std::string TakeException();

  // Fatal errors are recorded (a throw with no handler ends the run with one).
  TestHost::Options Options() {
    TestHost::Options o;
    o.allowFatal = true;
    return o;
  }
  TestGame game;
  TestHost host{Options()};
};
