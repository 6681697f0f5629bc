// The object runtime's scopes in bytecode: calls of script function values, with-statements over
// an object, the scope-chain selectors (-11, -12, -13), a function keeping the scope it was made
// in, an object as self never read as an instance, and the collector off and on.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "ds/ds_access.h"
#include "ds/ds_calls.h"
#include "ds/ds_grid.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_priority.h"
#include "ds/ds_queue.h"
#include "ds/ds_stack.h"
#include "ds/ds_tables.h"
#include "main/frame_loop.h"
#include "object/global_object.h"
#include "object/instance_id_map.h"
#include "object/js_function.h"
#include "object/js_object.h"
#include "object/lm_object_base.h"
#include "object/script_object_table.h"
#include "room/instance_commands.h"
#include "support/run_error_capture.h"
#include "support/test_host.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"
#include "variable/variable_list.h"
#include "variable/variable_names.h"
#include "vm/vm_calls.h"
#include "vm/vm_collect.h"
#include "vm/vm_scope.h"
#include "vm_support.h"

namespace scope_test {

constexpr int32_t kNoIndex = static_cast<int32_t>(0x80000000u);
constexpr int32_t kBase = 100005;  // the user variable "base" of objects and instances

std::string Id(int32_t id) { return " id=" + std::to_string(id); }
std::string Builtin(const char* name) { return Id(Variable_BuiltIn_Find(name)); }
std::string Call(const char* builtin, int argc) {
  const int index = BuiltinTable_Find(builtin);
  EXPECT_GE(index, 0) << builtin;
  return "call.i " + std::to_string(index) + " field=" + std::to_string(argc) + Id(index) + "\n";
}
std::string PushInt(int32_t n) { return "push.i " + std::to_string(n) + "\nconv.i.v\n"; }

ScriptValue ObjectValue(LMObjectBase* o) {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  JS_SetObject(&v, o);
  return v;
}
ScriptValue Real(double d) {
  ScriptValue v;
  ScriptValue_InitReal(&v, d);
  return v;
}

ScriptValue* Nothing(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) { return r; }

// Scripts 0 and 1 exist in the game's script table; their bytecode comes from the tests.
class ScopeVm : public ::testing::Test {
 protected:
  void SetUp() override {
    TestGame game;
    game.desc.header.infoFlags |= 0x8000;
    for (const char* name : {"scr_method", "scr_maker", "scr_reader"}) {
      container::ScriptDesc script;
      script.name = name;
      script.codeIndex = game.AddCode((std::string("gml_Script_") + name).c_str(), Nothing);
      game.desc.scripts.push_back(script);
    }
    const int32_t room = game.AddRoom("rRoom");
    selfId_ = game.Place(room, game.AddObject("oSelf"), 10, 0);
    ASSERT_TRUE(host_.Start(game));
    ASSERT_TRUE(g_ObjectRuntimeOn);
    VM_InstallMachineHooks();
    JS_ResetExceptionState();
    VM_SetScriptSource(&Source);
  }
  void TearDown() override {
    VM_SetScriptSource(nullptr);
    Scripts().clear();
    JS_ResetExceptionState();
  }
  static void SetScript(int32_t index, const std::string& source, int32_t locals = 4) {
    const bytecode::Assembled a = bytecode::Assemble(source);
    Scripts()[index] = {std::make_unique<VMBuffer>(a.code.data(), static_cast<uint32_t>(a.code.size())), locals};
  }
  CInstance* Self() const { return InstanceTable_Lookup(selfId_); }
  ScriptValue Run(const std::string& source) { return RunProgram(source, 8, Self()); }

  int32_t selfId_ = -1;

 private:
  struct Script {
    std::unique_ptr<VMBuffer> buffer;
    int32_t locals;
  };
  static std::map<int32_t, Script>& Scripts() {
    static std::map<int32_t, Script> s;
    return s;
  }
  static bool Source(int32_t index, VMScriptCode* out) {
    auto it = Scripts().find(index);
    // The game's three scripts exist; one the test gave no bytecode runs nothing.
    out->buffer = nullptr;
    if (it == Scripts().end()) return index >= 0 && index < 3;
    out->buffer = it->second.buffer.get();
    out->localCount = it->second.locals;
    out->name = "gml_Script_scope";
    return true;
  }

 protected:
  TestHost host_;
};

// obj = {}; with (obj) base = 40; fn = scr_method; the value fn(2, 1) called with obj as this.
std::string MethodProgram() {
  return PushInt(100000) + Call("@@script_ref@@", 1) + "pop.v.v $fn$ inst=-7 id=100001\n" +
         Call("@@NewObject@@", 0) + "pop.v.v $obj$ inst=-7 id=100002\n" +
         "push.v $obj$ inst=-7 id=100002\npushenv pe t2=8\n" + PushInt(40) + "pop.v.v $base$ inst=-1" + Id(kBase) +
         "\npe: popenv pe\n" + PushInt(1) + PushInt(2) +
         "push.v $obj$ inst=-7 id=100002\npush.v $fn$ inst=-7 id=100001\ncall.v byte=153 field=2\n";
}
// base + argument0 * argument1, of this.
std::string MethodScript() {
  return "push.v $base$ inst=-1" + Id(kBase) + "\npush.v $argument0$ inst=-1" + Builtin("argument0") +
         "\npush.v $argument1$ inst=-1" + Builtin("argument1") + "\nmul.v.v\nadd.v.v\nret.v\n";
}

TEST_F(ScopeVm, AScriptFunctionValueRunsWithItsThisAndArguments) {
  SetScript(0, MethodScript());
  RunErrorCapture errors;
  // After the call self is the instance again: its x is read.
  const ScriptValue r = Run(MethodProgram() + "push.v $x$ inst=-1" + Builtin("x") + "\nadd.v.v\nret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  ASSERT_EQ(r.Kind(), KIND_REAL);
  EXPECT_EQ(r.real, 40 + 2 * 1 + 10);
}

TEST_F(ScopeVm, AFunctionValueOfAScriptWithoutBytecodeGivesZero) {
  // Script 0 exists in the table but carries no bytecode here: nothing runs and the value is 0.
  RunErrorCapture errors;
  const ScriptValue r = Run(MethodProgram() + "ret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  ASSERT_EQ(r.Kind(), KIND_REAL);
  EXPECT_EQ(r.real, 0);
}

// The callee's arguments object is local slot 0, and -13 reads an argument through it.
TEST_F(ScopeVm, TheArgumentsObjectIsLocalSlotZero) {
  SetScript(0, "push.v $a$ inst=-13 id=1\nret.v\n");
  RunErrorCapture errors;
  const ScriptValue r = Run(MethodProgram() + "ret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  EXPECT_EQ(r.real, 1);  // argument 1
}

// A function made inside a call keeps that call's locals as its scope after the call returned.
TEST_F(ScopeVm, AFunctionKeepsTheScopeItWasMadeIn) {
  // scr_maker: k = 5; return the value of scr_reader (made here, so its scope is these locals).
  SetScript(1, PushInt(5) + "pop.v.v $k$ inst=-7 id=100001\n" + PushInt(100002) + Call("@@script_ref@@", 1) + "ret.v\n");
  // scr_reader: k through the scope chain (its own slot 1 is unset).
  SetScript(2, "push.v $k$ inst=-11 id=100001\nret.v\n");
  RunErrorCapture errors;
  // Something else takes locals in between: a freed scope would be reused.
  SetScript(0, PushInt(99) + "pop.v.v $z$ inst=-7 id=100001\n" + PushInt(0) + "ret.v\n", 4);
  const ScriptValue r = Run("call.i 100001 field=0 id=100001\npop.v.v $f$ inst=-7 id=100001\n"
                            "call.i 100000 field=0 id=100000\npopz.v\n"
                            "push.v $f$ inst=-7 id=100001\npush.v $f$ inst=-7 id=100001\ncall.v byte=153 field=0\nret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  ASSERT_EQ(r.Kind(), KIND_REAL);
  EXPECT_EQ(r.real, 5);
}

// ---- The selectors on a chain built by hand ----

struct Chain {
  // locals (4 slots) -> middle (4 slots) -> top (no slot array: its variables by id)
  Chain() {
    locals = LMObjectBase_Alloc(4, KIND_UNSET, true);
    middle = LMObjectBase_Alloc(4, KIND_UNSET, true);
    top = LMObjectBase_Alloc(4, KIND_UNSET, false);
    locals->scope = middle;
    middle->scope = top;
  }
  ~Chain() {
    LMObjectBase_Free(locals);
    LMObjectBase_Free(middle);
    LMObjectBase_Free(top);
  }
  LMObjectBase *locals, *middle, *top;
};

double RealIn(const ScriptValue& v) { return v.Kind() == KIND_REAL ? v.real : -1; }

TEST_F(ScopeVm, TheScopeChainIsReadFromTheNearestHolder) {
  Chain c;
  ScriptValue seven = Real(7), eight = Real(8);
  ScriptValue_Assign(&c.middle->slots[1], &seven);
  ScriptValue_Assign(&c.locals->slots[2], &eight);
  ScriptValue_Assign(&c.middle->slots[2], &seven);
  struct Case {
    int32_t id;
    double expected;  // -1: unset
  };
  for (const Case& k : {Case{100001, 7}, Case{100002, 8}, Case{100003, -1}}) {
    SCOPED_TRACE(k.id);
    HandlerStack h;
    h.ctx.locals = c.locals;
    h.Run("push.v $v$ inst=-11" + Id(k.id));
    const ScriptValue v = h.TopValue();
    if (k.expected < 0)
      EXPECT_EQ(v.Kind(), KIND_UNSET);
    else
      EXPECT_EQ(RealIn(v), k.expected);
  }
}

// A scope without a slot array holds named variables (accessors run their getter); a name that no
// scope holds but that names a builtin reads as a callable object.
TEST_F(ScopeVm, TheChainByNameAndTheBuiltinOfThatName) {
  Code_Variable_SetBytecodeVersion(17);
  Code_Variable_AllocNameTables(0, 4);
  const int32_t thing = Code_Variable_SetName("thing", -1, 1), builtin = Code_Variable_SetName("instance_exists", -1, 2);
  Chain c;
  ScriptValue nine = Real(9);
  ScriptValue_Assign(g_VariableListOps.addName(c.top->variables, "thing"), &nine);
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  EXPECT_TRUE(Variable_ScopeGet(c.locals, "gml_Script_scope", thing, kNoIndex, &out));
  EXPECT_EQ(RealIn(out), 9);
  ASSERT_TRUE(Variable_ScopeGet(c.locals, "gml_Script_scope", builtin, kNoIndex, &out));
  ASSERT_EQ(out.Kind(), KIND_OBJECT);
  EXPECT_TRUE(JS_ObjectIsCallable(out.obj));
  // Nothing of another name: not found.
  EXPECT_FALSE(Variable_ScopeGet(c.locals, "gml_Script_scope", VARIABLE_ID_USER_BASE + 3, kNoIndex, &out));
  EXPECT_EQ(out.Kind(), KIND_UNSET);
  // A write of the name goes to the scope that holds it.
  ScriptValue two = Real(2);
  EXPECT_TRUE(Variable_ScopeSet(c.locals, "gml_Script_scope", thing, kNoIndex, &two));
  EXPECT_EQ(RealIn(*g_VariableListOps.findName(c.top->variables, "thing")), 2);
}

TEST_F(ScopeVm, AChainWriteGoesToTheHolderElseTheFirstScope) {
  Chain c;
  ScriptValue seven = Real(7);
  ScriptValue_Assign(&c.middle->slots[1], &seven);
  c.middle->slots[1].flags = 3;
  RunErrorCapture errors;
  HandlerStack h;
  h.ctx.locals = c.locals;
  h.PushV(Real(9));
  h.Run("pop.v.v $v$ inst=-11 id=100001");
  h.PushV(Real(4));
  h.Run("pop.v.v $w$ inst=-11 id=100003");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  EXPECT_EQ(c.locals->slots[1].Kind(), KIND_UNSET);
  EXPECT_EQ(RealIn(c.middle->slots[1]), 9);
  EXPECT_EQ(c.middle->slots[1].flags, 3u);  // a write keeps the flags
  EXPECT_EQ(RealIn(c.locals->slots[3]), 4);
  EXPECT_EQ(c.locals->slots[3].flags, 7u);  // a first write gives flags 7
  EXPECT_EQ(h.Depth(), 0u);
}

TEST_F(ScopeVm, AChainDeleteHonoursTheDeletableBit) {
  struct Case {
    uint32_t flags;
    bool result, removed;
  };
  for (const Case& k : {Case{7, true, true}, Case{5, false, false}}) {
    SCOPED_TRACE(k.flags);
    Chain c;
    ScriptValue seven = Real(7);
    ScriptValue_Assign(&c.middle->slots[1], &seven);
    c.middle->slots[1].flags = k.flags;
    HandlerStack h;
    h.ctx.locals = c.locals;
    h.Run("pop.v.v $v$ inst=-11 id=100001 t2=8");
    EXPECT_EQ(h.TopValue().Kind(), KIND_BOOL);
    EXPECT_EQ(h.TopValue().real != 0, k.result);
    EXPECT_EQ(c.middle->slots[1].Kind() == KIND_UNSET, k.removed);
  }
}

TEST_F(ScopeVm, TheChainsVariablesByIdForMinus12) {
  Chain c;
  ScriptValue six = Real(6);
  c.top->variables->SetById(100002, kNoIndex, &six);
  ScriptValue_Assign(&c.middle->slots[1], &six);
  {
    HandlerStack h;
    h.ctx.locals = c.locals;
    h.Run("push.v $v$ inst=-12 id=100002");  // the top scope's variable list holds it
    EXPECT_EQ(RealIn(h.TopValue()), 6);
    h.DropValue();
    h.PushV(Real(3));
    h.Run("pop.v.v $v$ inst=-12 id=100001");  // the middle scope's slot
    EXPECT_EQ(RealIn(c.middle->slots[1]), 3);
    h.Run("pop.v.v $v$ inst=-12 id=100003 t2=9");  // a declaration: undefined in the locals
    EXPECT_EQ(c.locals->slots[3].Kind(), KIND_UNDEFINED);
    h.Run("pop.v.v $v$ inst=-12 id=100001 t2=8");  // a delete of a slot: true, left undefined
    EXPECT_NE(h.TopValue().real, 0);
    EXPECT_EQ(c.middle->slots[1].Kind(), KIND_UNDEFINED);
    h.DropValue();
  }
  RunErrorCapture errors;
  HandlerStack h;
  h.ctx.locals = c.locals;
  h.PushV(Real(1));
  h.Run("pop.v.v $nowhere$ inst=-12 id=100000");  // no scope holds it: the write fails
  ASSERT_FALSE(errors.Empty());
  EXPECT_NE(errors.Last().find("Variable set failed"), std::string::npos) << errors.Last();
}

TEST_F(ScopeVm, AnEnclosingCallsArgumentForMinus13) {
  Chain c;
  ScriptValue inner, outer;
  ScriptValue_InitUndefined(&inner);
  ScriptValue_InitUndefined(&outer);
  ScriptValue innerArgs[2] = {Real(5), Real(6)}, outerArgs[1] = {Real(8)};
  JS_CreateArgumentsObject(&inner, nullptr, 2, innerArgs, true);
  JS_CreateArgumentsObject(&outer, nullptr, 1, outerArgs, true);
  ScriptValue_Assign(&c.locals->slots[0], &inner);
  ScriptValue_Assign(&c.middle->slots[0], &outer);
  HandlerStack h;
  h.ctx.locals = c.locals;
  h.Run("push.v $a$ inst=-13 id=1");  // depth 0, argument 1
  EXPECT_EQ(RealIn(h.TopValue()), 6);
  h.DropValue();
  h.Run("push.v $a$ inst=-13 id=256");  // depth 1, argument 0
  EXPECT_EQ(RealIn(h.TopValue()), 8);
  h.DropValue();
  h.PushV(Real(2));
  h.Run("pop.v.v $a$ inst=-13 id=256");
  h.Run("push.v $a$ inst=-13 id=256");
  EXPECT_EQ(RealIn(h.TopValue()), 2);
  h.DropValue();
  RunErrorCapture errors;
  h.PushV(Real(2));
  h.Run("pop.v.v $a$ inst=-13 id=768");  // three scopes up: there are only two above
  ASSERT_FALSE(errors.Empty());
  EXPECT_NE(errors.Last().find("Unable to find any instance for argument scope '0 / 3'"), std::string::npos)
      << errors.Last();
}

// ---- An object as self ----

TEST_F(ScopeVm, AnObjectAsSelfIsNeverReadAsAnInstance) {
  const std::string withObject = Call("@@NewObject@@", 0) + "pushenv pe t2=8\n";
  {
    // An instance's built-in variable is not the object's: the read fails (no instance fields read).
    RunErrorCapture errors;
    Run(withObject + "push.v $x$ inst=-1" + Builtin("x") + "\npopz.v\npe: popenv pe\nexit.i\n");
    ASSERT_FALSE(errors.Empty());
    EXPECT_NE(errors.Last().find("Variable Get"), std::string::npos) << errors.Last();
  }
  {
    RunErrorCapture errors;
    Run(withObject + PushInt(3) + "pop.v.v $x$ inst=-1" + Builtin("x") + "\npe: popenv pe\nexit.i\n");
    ASSERT_FALSE(errors.Empty());
    EXPECT_NE(errors.Last().find("Variable set failed"), std::string::npos) << errors.Last();
  }
  RunErrorCapture errors;
  // The game's builtins see no instance (instance_exists(self) is false); the runtime's own see
  // the object (this is the object); its user variables work. All land on the object.
  const ScriptValue r = Run(withObject.substr(0, withObject.find("pushenv")) + "pop.v.v $o$ inst=-7 id=100001\n" +
                            "push.v $o$ inst=-7 id=100001\npushenv pe t2=8\n" + PushInt(-1) + Call("instance_exists", 1) +
                            "pop.v.v $e$ inst=-1 id=100006\n" + Call("@@This@@", 0) + "pop.v.v $th$ inst=-1 id=100007\n" +
                            PushInt(12) + "pop.v.v $base$ inst=-1" + Id(kBase) + "\npe: popenv pe\n" +
                            "push.v $o$ inst=-7 id=100001\nret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  ASSERT_EQ(r.Kind(), KIND_OBJECT);
  LMObjectBase* o = r.obj;
  ASSERT_TRUE(o->variables);
  ScriptValue e, th, base;
  ScriptValue_InitUndefined(&e);
  ScriptValue_InitUndefined(&th);
  ScriptValue_InitUndefined(&base);
  o->variables->GetById(100006, kNoIndex, &e);
  o->variables->GetById(100007, kNoIndex, &th);
  o->variables->GetById(kBase, kNoIndex, &base);
  EXPECT_EQ(e.real, 0);
  ASSERT_EQ(th.Kind(), KIND_OBJECT);
  EXPECT_EQ(th.obj, o);
  EXPECT_EQ(base.real, 12);
}

// A builtin of the game that notes the self and other it was given.
CInstance* g_ProbeSelf = nullptr;
CInstance* g_ProbeOther = nullptr;
void SelfProbe(ScriptValue*, CInstance* self, CInstance* other, int, ScriptValue*) {
  g_ProbeSelf = self;
  g_ProbeOther = other;
}

TEST_F(ScopeVm, TheGamesBuiltinsAreNeverGivenAnObjectThatIsNoInstance) {
  if (BuiltinTable_Find("test_self_probe") < 0) BuiltinTable_Add("test_self_probe", &SelfProbe, 0, true);
  CInstance* self = Self();
  LMObjectBase* object = JS_NewOrdinaryObject();
  LMObjectBase* function = JS_NewNativeFunction(&SelfProbe, 0, false);
  struct Case {
    const char* what;
    std::string program;
    CInstance* self;
    CInstance* other;
  };
  const std::string pushObject = "push.v $o$ inst=-7 id=100001\n";
  const std::vector<Case> cases = {
      {"by id, an object as self", pushObject + "pushenv pe t2=8\n" + Call("test_self_probe", 0) + "popz.v\npe: popenv pe\n",
       nullptr, self},
      {"by id, an instance as self", Call("test_self_probe", 0) + "popz.v\n", self, self},
      {"as a function value, an object as this", pushObject + "push.v $f$ inst=-7 id=100002\ncall.v byte=153 field=0\npopz.v\n",
       nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_ProbeSelf = g_ProbeOther = reinterpret_cast<CInstance*>(&g_ProbeSelf);
    LMObjectBase* locals = LMObjectBase_Alloc(4, KIND_UNSET, true);
    ScriptValue o = ObjectValue(object), f = ObjectValue(function);
    ScriptValue_Assign(&locals->slots[1], &o);
    ScriptValue_Assign(&locals->slots[2], &f);
    RunErrorCapture errors;
    const bytecode::Assembled a = bytecode::Assemble(c.program + "exit.i\n");
    VMBuffer buffer(a.code.data(), static_cast<uint32_t>(a.code.size()));
    VM_Execute(&buffer, 0, "gml_Script_probe", self, self, nullptr, locals, 4, 0, nullptr);
    EXPECT_TRUE(errors.Empty()) << errors.Last();
    EXPECT_EQ(g_ProbeSelf, c.self);
    EXPECT_EQ(g_ProbeOther, c.other);
    LMObjectBase_Free(locals);
  }
}

TEST_F(ScopeVm, WithOverAnObjectRestoresSelfAndOther) {
  RunErrorCapture errors;
  // Inside, other is the instance that ran the statement (not the run's other, none here): its x
  // is read through -2.
  const bytecode::Assembled a = bytecode::Assemble(
      Call("@@NewObject@@", 0) + "pushenv pe t2=8\npush.v $x$ inst=-2" + Builtin("x") +
      "\npop.v.v $t$ inst=-7 id=100000\npe: popenv pe\npush.v $t$ inst=-7 id=100000\n"
      "push.v $x$ inst=-1" + Builtin("x") + "\nadd.v.v\nret.v\n");
  VMBuffer buffer(a.code.data(), static_cast<uint32_t>(a.code.size()));
  ScriptValue r;
  ScriptValue_InitUndefined(&r);
  VM_Execute(&buffer, 0, "gml_Script_with", Self(), nullptr, &r, nullptr, 4, 0, nullptr);
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  EXPECT_EQ(r.real, 20);
  RunErrorCapture bad;
  Run(PushInt(3) + "pushenv pe t2=8\npe: popenv pe\nexit.i\n");
  ASSERT_FALSE(bad.Empty());
  EXPECT_NE(bad.Last().find("FOo"), std::string::npos) << bad.Last();
}

// ---- The collector ----

bool Alive(int32_t index, LMObjectBase* o) { return ObjectTable_At(index) == o; }

TEST_F(ScopeVm, TheCollectorOffAndOn) {
  struct Case {
    const char* what;
    bool runtimeOn, duringCode;
    bool unreachableFreed;
  };
  const std::vector<Case> cases = {
      {"runtime off", false, false, false},
      {"runtime on", true, false, true},
      {"while code runs", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // unreachable -> held (only through it); global -> kept -> its scope link -> scope.
    LMObjectBase* unreachable = JS_NewOrdinaryObject();
    LMObjectBase* held = JS_NewOrdinaryObject();
    LMObjectBase* kept = JS_NewOrdinaryObject();
    LMObjectBase* scope = LMObjectBase_Alloc(1, KIND_UNSET, true);
    ScriptValue v = ObjectValue(held);
    JS_PutValue(unreachable, &v, "held", false);
    v = ObjectValue(kept);
    JS_PutValue(g_pGlobal, &v, "kept", false);
    kept->scope = scope;
    const int32_t u = unreachable->tableIndex, h = held->tableIndex, k = kept->tableIndex, s = scope->tableIndex;
    g_ObjectRuntimeOn = c.runtimeOn;
    const uint32_t before = g_VMCollections;
    VMExecContext running;
    if (c.duringCode) g_VMCurrentContext = &running;
    VM_CollectGarbage();
    g_VMCurrentContext = nullptr;
    g_ObjectRuntimeOn = true;
    EXPECT_EQ(g_VMCollections - before, c.runtimeOn && !c.duringCode ? 1u : 0u);
    EXPECT_EQ(Alive(u, unreachable), !c.unreachableFreed);
    EXPECT_EQ(Alive(h, held), !c.unreachableFreed);
    EXPECT_TRUE(Alive(k, kept));
    EXPECT_TRUE(Alive(s, scope));
    ScriptValue undefined;
    ScriptValue_InitUndefined(&undefined);
    JS_PutValue(g_pGlobal, &undefined, "kept", false);
  }
}

TEST_F(ScopeVm, DataStructuresKeepTheObjectsTheyHold) {
  struct Case {
    const char* what;
    void (*hold)(const ScriptValue* object);
  };
  const std::vector<Case> cases = {
      {"map value", [](const ScriptValue* o) { ScriptValue k = Real(1); DS_Map_Get(DS_Map_Create())->Add(&k, o); }},
      {"map key", [](const ScriptValue* o) { ScriptValue v = Real(1); DS_Map_Get(DS_Map_Create())->Add(o, &v); }},
      {"list", [](const ScriptValue* o) { DS_List_Get(DS_List_Create())->Add(o); }},
      {"stack", [](const ScriptValue* o) { DS_Stack_Get(DS_Stack_Create())->Push(o); }},
      {"queue", [](const ScriptValue* o) { DS_Queue_Get(DS_Queue_Create())->Enqueue(o); }},
      {"grid", [](const ScriptValue* o) { ScriptValue_Assign(DS_Grid_Get(DS_Grid_Create(2, 2))->Cell(1, 1), o); }},
      {"priority value", [](const ScriptValue* o) { ScriptValue p = Real(1); DS_Priority_Get(DS_Priority_Create())->Add(o, &p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LMObjectBase* held = JS_NewOrdinaryObject();
    LMObjectBase* loose = JS_NewOrdinaryObject();
    const int32_t h = held->tableIndex, l = loose->tableIndex;
    const ScriptValue v = ObjectValue(held);
    c.hold(&v);
    VM_CollectGarbage();
    EXPECT_TRUE(Alive(h, held));
    EXPECT_FALSE(Alive(l, loose));
  }
  // What the structures hold is the run's own: none is left for the next test's run to mark.
  DS_FreeAll();
}

// The containers outlive the game's end: a restart keeps every structure a script made, so the
// objects they hold must outlive the collection at the end, which runs with no room.
TEST_F(ScopeVm, ARestartKeepsTheObjectsTheDataStructuresHold) {
  struct Case {
    const char* what;
    void (*hold)(const ScriptValue* object);
  };
  const std::vector<Case> cases = {
      {"map value", [](const ScriptValue* o) { ScriptValue k = Real(1); DS_Map_Get(DS_Map_Create())->Add(&k, o); }},
      {"map key", [](const ScriptValue* o) { ScriptValue v = Real(1); DS_Map_Get(DS_Map_Create())->Add(o, &v); }},
      {"list", [](const ScriptValue* o) { DS_List_Get(DS_List_Create())->Add(o); }},
      {"stack", [](const ScriptValue* o) { DS_Stack_Get(DS_Stack_Create())->Push(o); }},
      {"queue", [](const ScriptValue* o) { DS_Queue_Get(DS_Queue_Create())->Enqueue(o); }},
      {"grid", [](const ScriptValue* o) { ScriptValue_Assign(DS_Grid_Get(DS_Grid_Create(2, 2))->Cell(1, 1), o); }},
      {"priority value", [](const ScriptValue* o) { ScriptValue p = Real(1); DS_Priority_Get(DS_Priority_Create())->Add(o, &p); }},
      {"priority", [](const ScriptValue* o) { ScriptValue v = Real(1); DS_Priority_Get(DS_Priority_Create())->Add(&v, o); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LMObjectBase* held = JS_NewOrdinaryObject();
    ScriptValue tag = Real(42);
    JS_PutValue(held, &tag, "tag", false);
    const int32_t h = held->tableIndex;
    const ScriptValue v = ObjectValue(held);
    c.hold(&v);
    const uint32_t before = g_VMCollections;
    Game_Restart();
    // The frame that applies the restart ends the game; the next one's step collects in its room.
    ASSERT_EQ(host_.Step(2), 2);
    EXPECT_GE(g_VMCollections - before, 2u);
    ASSERT_TRUE(Alive(h, held));
    ScriptValue read = Real(-1);
    JS_GetValue(held, &read, "tag");
    EXPECT_EQ(KIND_REAL, read.Kind());
    EXPECT_EQ(42.0, read.real);
  }
  DS_FreeAll();
}

TEST_F(ScopeVm, EachStepCollects) {
  LMObjectBase* unreachable = JS_NewOrdinaryObject();
  const int32_t u = unreachable->tableIndex;
  const uint32_t before = g_VMCollections;
  ASSERT_EQ(host_.Step(1), 1);
  EXPECT_GE(g_VMCollections - before, 1u);
  EXPECT_FALSE(Alive(u, unreachable));
}

TEST_F(ScopeVm, TheGamesEndCollectsWhatOnlyItsRoomHeld) {
  // One object held by the room's instance, one by the global object.
  LMObjectBase* byInstance = JS_NewOrdinaryObject();
  LMObjectBase* byGlobal = JS_NewOrdinaryObject();
  ScriptValue v = ObjectValue(byInstance);
  Variable_SetValue(Self(), kBase, kNoIndex, &v);
  v = ObjectValue(byGlobal);
  JS_PutValue(g_pGlobal, &v, "kept", false);
  const int32_t i = byInstance->tableIndex, g = byGlobal->tableIndex;
  VM_CollectGarbage();
  EXPECT_TRUE(Alive(i, byInstance));
  Game_End();
  EXPECT_FALSE(Alive(i, byInstance));
  EXPECT_TRUE(Alive(g, byGlobal));
}

// The run's end lets the global object go and collects what only it reached (its structs, the
// object runtime's prototypes), so a relaunch in the same process does not carry them.
TEST_F(ScopeVm, TheRunsEndCollectsWhatOnlyItsGlobalHeld) {
  LMObjectBase* byGlobal = JS_NewOrdinaryObject();
  ScriptValue v = ObjectValue(byGlobal);
  JS_PutValue(g_pGlobal, &v, "kept", false);
  const int32_t g = byGlobal->tableIndex;
  LMObjectBase* prototype = g_JSCells.objectPrototype;
  ASSERT_NE(nullptr, prototype);
  const int32_t p = prototype->tableIndex;
  host_.End();
  EXPECT_FALSE(Alive(g, byGlobal));
  EXPECT_FALSE(Alive(p, prototype));
}

// A variable whose byte in the flag table is 1 is declared global: the self forms (-6 and, with no
// local of that name, -8) read and write it on the global object; one without the byte stays on self.
TEST_F(ScopeVm, DeclaredGlobalsAreReadAndWrittenOnTheGlobalObjectBySelfForms) {
  const int32_t declared = 100040, alsoDeclared = 100042, plain = 100041;
  Variable_SetFlag(declared, 1);
  Variable_SetFlag(alsoDeclared, 1);
  RunErrorCapture errors;
  const ScriptValue r = Run(PushInt(5) + "pop.v.v $g$ inst=-6" + Id(declared) + "\n" + PushInt(6) +
                            "pop.v.v $h$ inst=-8" + Id(alsoDeclared) + "\n" + PushInt(7) + "pop.v.v $p$ inst=-6" +
                            Id(plain) + "\npush.v $g$ inst=-6" + Id(declared) + "\npush.v $h$ inst=-6" +
                            Id(alsoDeclared) + "\nadd.v.v\nret.v\n");
  Variable_SetFlag(declared, 0);
  Variable_SetFlag(alsoDeclared, 0);
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  ASSERT_EQ(KIND_REAL, r.Kind());
  EXPECT_EQ(11.0, r.real);
  ScriptValue v = Real(-1);
  EXPECT_TRUE(Variable_GetGlobal(declared, kNoIndex, &v));
  EXPECT_EQ(5.0, v.real);
  v = Real(-1);
  EXPECT_TRUE(Variable_GetGlobal(alsoDeclared, kNoIndex, &v));
  EXPECT_EQ(6.0, v.real);
  v = Real(-1);
  Variable_GetValue(Self(), declared, kNoIndex, &v);
  EXPECT_NE(5.0, v.real);
  v = Real(-1);
  EXPECT_TRUE(Variable_GetValue(Self(), plain, kNoIndex, &v));
  EXPECT_EQ(7.0, v.real);
  v = Real(-1);
  Variable_GetGlobal(plain, kNoIndex, &v);
  EXPECT_NE(7.0, v.real);
}

}  // namespace scope_test
