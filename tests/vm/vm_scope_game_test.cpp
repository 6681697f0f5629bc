// A game with the object runtime on: its create event makes an object, sets a variable on it in
// a with-statement, and calls a script through a function value with the object as this. The
// event as bytecode leaves the same state as the event compiled.
#include <gtest/gtest.h>

#include <string>

#include "object/js_function.h"
#include "object/js_object.h"
#include "object/instance.h"
#include "object/lm_object_base.h"
#include "support/run_error_capture.h"
#include "support/test_host.h"
#include "tools/bytecode/assembler.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"
#include "variable/variable_list.h"
#include "variable/variable_names.h"

namespace scope_game_test {

// Passed wherever a variable is read or written as a whole, not as an element of an array.
constexpr int32_t kNoIndex = static_cast<int32_t>(0x80000000u);

struct Outcome {
  // Each field starts at -1, the same value Global gives for a failed read, so a global that was
  // never set cannot pass for the expected 42, 40 or 7.
  double result = -1, baseSeen = -1, xSeen = -1;
  bool operator==(const Outcome& o) const { return result == o.result && baseSeen == o.baseSeen && xSeen == o.xSeen; }
};

// Gives -1 when the variable cannot be read or holds something other than a real.
double Global(int32_t id) {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  return Variable_GetGlobal(id, kNoIndex, &v) && v.Kind() == KIND_REAL ? v.real : -1;
}
void SetGlobal(int32_t id, double d) {
  ScriptValue v;
  ScriptValue_InitReal(&v, d);
  Variable_SetGlobal(id, kNoIndex, &v);
}

// The compiled twin of the method: base of this plus argument0 * argument1.
double CompiledMethod(LMObjectBase* self, int32_t baseId, double a0, double a1) {
  ScriptValue base;
  ScriptValue_InitUndefined(&base);
  self->variables->GetById(baseId, kNoIndex, &base);
  return base.real + a0 * a1;
}

// The compiled twin of the event: the same object, variable and call, the same globals.
ScriptValue* CompiledCreate(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  const int32_t baseId = VARIABLE_ID_USER_BASE;  // the first instance variable
  LMObjectBase* obj = JS_NewOrdinaryObject();
  ScriptValue forty;
  ScriptValue_InitReal(&forty, 40);
  obj->variables->SetById(baseId, kNoIndex, &forty);
  SetGlobal(100000, CompiledMethod(obj, baseId, 2, 1));
  ScriptValue base;
  ScriptValue_InitUndefined(&base);
  obj->variables->GetById(baseId, kNoIndex, &base);
  SetGlobal(100001, base.real);
  // x comes from the instance running the event, not from obj, as in the bytecode, where the
  // with-blocks have ended by then.
  SetGlobal(100002, self->x);
  return r;
}

// Arguments are pushed last first: 1, then 2, so argument0 is 2; the this object and the function
// go on top of them. Between pushenv and popenv, inst=-1 means the object, so base is set and
// later read there; after the second popenv it means the event's own instance again, whose x is
// read. The inst=-7 names fn and obj are the locals listed in RunGame.
const char* kCreate =
    "push.i 100000\nconv.i.v\ncall.i @@script_ref@@ field=1\npop.v.v $fn$ inst=-7\n"
    "call.i @@NewObject@@ field=0\npop.v.v $obj$ inst=-7\n"
    "push.v $obj$ inst=-7\npushenv pe t2=8\npush.i 40\nconv.i.v\npop.v.v $base$ inst=-1\npe: popenv pe\n"
    "push.i 1\nconv.i.v\npush.i 2\nconv.i.v\npush.v $obj$ inst=-7\npush.v $fn$ inst=-7\ncall.v byte=153 field=2\n"
    "pop.v.v $result$ inst=-5\n"
    "push.v $obj$ inst=-7\npushenv pf t2=8\npush.v $base$ inst=-1\npop.v.v $base_seen$ inst=-5\npf: popenv pf\n"
    "push.v $x$ inst=-1 builtin\npop.v.v $x_seen$ inst=-5\nexit.i\n";
const char* kMethod =
    "push.v $base$ inst=-1\npush.v $argument0$ inst=-1 builtin\npush.v $argument1$ inst=-1 builtin\n"
    "mul.v.v\nadd.v.v\nret.v\n";

Outcome RunGame(bool bytecode) {
  RunErrorCapture errors;
  TestGame game;
  game.desc.header.infoFlags |= 0x8000;
  const int32_t method = game.AddCode("gml_Script_scr_method", nullptr);
  const int32_t create = game.AddCode("gml_Object_oCounter_Create_0", bytecode ? nullptr : CompiledCreate);
  if (bytecode) {
    // Both indices from AddCode must exist in the table before the entries are assigned.
    game.desc.code.resize(game.scripts.size());
    game.desc.code[create] =
        bytecode::ToCodeDesc("gml_Object_oCounter_Create_0", bytecode::Assemble(kCreate), 2, 0, {"fn", "obj"});
    game.desc.code[method] = bytecode::ToCodeDesc("gml_Script_scr_method", bytecode::Assemble(kMethod), 0, 2);
  }
  container::ScriptDesc script;
  script.name = "scr_method";
  script.codeIndex = method;
  game.desc.scripts.push_back(script);
  const int32_t object = game.AddObject("oCounter");
  game.On(object, 0, 0, create);
  game.AddRoom("rRoom");
  // The 7 is the x the event must store as x_seen.
  game.Place(0, object, 7, 1);
  TestHost host;
  EXPECT_TRUE(host.Start(game)) << GameData_LastError();
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  // The globals are read while host is still alive; it is destroyed only after the Outcome is
  // built.
  return Outcome{Global(100000), Global(100001), Global(100002)};
}

TEST(VmScopeGame, BytecodeWithObjectsAndFunctionValuesLeavesTheCompiledGamesState) {
  const Outcome compiled = RunGame(false);
  const Outcome bytecode = RunGame(true);
  // The compiled run is checked against fixed numbers first, so two runs that are wrong in the
  // same way still fail.
  EXPECT_EQ(compiled.result, 42);
  EXPECT_EQ(compiled.baseSeen, 40);
  EXPECT_EQ(compiled.xSeen, 7);
  EXPECT_EQ(bytecode.result, compiled.result);
  EXPECT_EQ(bytecode.baseSeen, compiled.baseSeen);
  EXPECT_EQ(bytecode.xSeen, compiled.xSeen);
}

}  // namespace scope_game_test
