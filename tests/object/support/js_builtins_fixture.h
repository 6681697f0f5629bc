// The real built-in objects on a started run with the object runtime on: the JsRuntime fixture's
// stand-in cells are replaced by what the set-up makes, with helpers to call what it made.
#pragma once
#include <utility>
#include <vector>

#include "code/builtin_table.h"
#include "js_fixture.h"
#include "object/builtins_js.h"
#include "object/global_object.h"

// Flag set: the real objects, as the header reader made them at start.
class JsBuiltins : public JsRuntime {
 protected:
  void SetUp() override {
    JsRuntime::SetUp();
    // The fixture's stand-ins replaced the cells; make the real objects again.
    g_JSCells = JSBuiltinCells();
    JS_InitBuiltinObjects();
  }
  static LMObjectBase* Global(const char* name) { return Get(g_pGlobal, name).v.obj; }
  static LMObjectBase* ObjectCtor() { return Global("Object"); }
  static LMObjectBase* FunctionCtor() { return Global("Function"); }
  static TestValue Length(LMObjectBase* o) { return Get(o, "length"); }
  // Calls a builtin of the table by name.
  static TestValue Builtin(const char* name, std::vector<TestValue> args) {
    const int index = BuiltinTable_Find(name);
    EXPECT_GE(index, 0) << name;
    return index < 0 ? TestValue() : Call(BuiltinTable_Entry(index)->body, g_pGlobal, std::move(args));
  }
  static TestValue Method(LMObjectBase* on, const char* name, LMObjectBase* self, std::vector<TestValue> args) {
    TestValue f = Get(on, name);
    EXPECT_EQ(KIND_OBJECT, f.Kind()) << name;
    TestValue out;
    std::vector<ScriptValue> raw;
    for (TestValue& a : args) raw.push_back(a.v);
    JS_CallObject(self, &out.v, f.v.obj, static_cast<int>(raw.size()), raw.data());
    return out;
  }
};
