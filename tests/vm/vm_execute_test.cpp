// Running bytecode: loops over locals, script calls and returns, the call of a script by its index
// (function 499999), builtin calls, stack growth, the depth guard, the stack-underflow guard,
// duplication, and the same programs as compiled code and as bytecode leaving the same state.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "core/console.h"
#include "core/timing.h"
#include "main/builtin_variables.h"
#include "object/global_object.h"
#include "object/instance.h"
#include "object/lm_object_base.h"
#include "object/instance_id_map.h"
#include "support/run_error_capture.h"
#include "variable/builtin_variable_table.h"
#include "variable/builtin_vars_argument.h"
#include "variable/variable_access.h"
#include "core/memory_manager.h"
#include "value/ref_array.h"
#include "vm/interpreter.h"
#include "vm/vm_calls.h"
#include "vm_support.h"

namespace {

// Scripts by index for the calls of a test.
std::map<int32_t, std::unique_ptr<VMBuffer>> g_Scripts;

bool TestScripts(int32_t index, VMScriptCode* out) {
  auto it = g_Scripts.find(index);
  if (it == g_Scripts.end()) return false;
  out->buffer = it->second.get();
  out->localCount = 4;
  out->name = "gml_Script_called";
  return true;
}

class VmExecute : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Variable_BuiltIn_Count() == 0) Variable_BuiltIn_Init();
    argument0_ = Variable_BuiltIn_Find("argument0");
    VM_SetScriptSource(TestScripts);
  }
  void TearDown() override {
    VM_SetScriptSource(nullptr);
    g_Scripts.clear();
  }
  void AddScript(int32_t index, const std::string& source) {
    const bytecode::Assembled a = bytecode::Assemble(source);
    g_Scripts[index] = std::make_unique<VMBuffer>(a.code.data(), static_cast<uint32_t>(a.code.size()));
  }
  // "push.v $argument0$" of the running script.
  std::string Argument0() const { return "push.v $argument0$ id=" + std::to_string(argument0_); }

  int32_t argument0_ = -1;
};

TEST_F(VmExecute, LoopOverLocals) {
  RunErrorCapture errors;
  const ScriptValue r = RunProgram(
      "      push.i 0\n      conv.i.v\n      pop.v.v $sum$ inst=-7 id=100000\n"
      "      push.i 1\n      conv.i.v\n      pop.v.v $i$ inst=-7 id=100001\n"
      "top:  push.v $i$ inst=-7 id=100001\n      push.i 100\n      set.i.v mode=2\n      bf done\n"
      "      push.v $sum$ inst=-7 id=100000\n      push.v $i$ inst=-7 id=100001\n      add.v.v\n"
      "      pop.v.v $sum$ inst=-7 id=100000\n"
      "      push.v $i$ inst=-7 id=100001\n      push.i 1\n      add.i.v\n      pop.v.v $i$ inst=-7 id=100001\n"
      "      b top\n"
      "done: push.v $sum$ inst=-7 id=100000\n      ret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  EXPECT_EQ(r.Kind(), KIND_REAL);
  EXPECT_EQ(r.real, 5050.0);
}

std::string FibSource(const std::string& argument0) {
  return argument0 + "\n      push.i 2\n      set.i.v mode=1\n      bf recurse\n" + argument0 +
         "\n      ret.v\n"
         "recurse: " + argument0 + "\n      push.i 1\n      sub.i.v\n      call.i 100000 field=1 id=100000\n" +
         argument0 + "\n      push.i 2\n      sub.i.v\n      call.i 100000 field=1 id=100000\n      add.v.v\n      ret.v\n";
}

// A run's own locals go when it ends, and with them what they still hold: a string kept in a local
// is let go once by the run itself and once by each script it called.
TEST_F(VmExecute, WhatALocalStillHoldsIsLetGoWhenItsRunEnds) {
  RunErrorCapture errors;
  const std::string keep = Argument0() + "\npop.v.v $kept$ inst=-7 id=100001\npush.i 0\nconv.i.v\nret.v\n";
  AddScript(0, keep);
  const struct {
    const char* what;
    std::string program;
  } rows[] = {
      {"the run itself", keep},
      {"a called script", Argument0() + "\ncall.i 100000 field=1 id=100000\npopz.v\n" + keep},
  };
  for (const auto& row : rows) {
    ScriptValue text;
    ScriptValue_InitString(&text, "cargo");
    ASSERT_EQ(1, text.str->refCount);
    const bytecode::Assembled a = bytecode::Assemble(row.program);
    VMBuffer buffer(a.code.data(), static_cast<uint32_t>(a.code.size()));
    VM_Execute(&buffer, 0, "gml_Script_test", nullptr, nullptr, nullptr, nullptr, 4, 1, &text);
    EXPECT_EQ(1, text.str->refCount) << row.what;
    ScriptValue_Release(&text);
  }
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

TEST_F(VmExecute, RecursiveScriptCalls) {
  RunErrorCapture errors;
  AddScript(0, FibSource(Argument0()));
  const ScriptValue r = RunProgram("push.i 15\nconv.i.v\ncall.i 100000 field=1 id=100000\nret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  EXPECT_EQ(r.real, 610.0);
}

TEST_F(VmExecute, DeepCallsGrowTheStack) {
  RunErrorCapture errors;
  // down(n): n <= 0 ? 0 : 1 + down(n - 1), 3000 levels deep: the stack grows many times over.
  AddScript(0, Argument0() + "\npush.i 0\nset.i.v mode=2\nbf deeper\npush.i 0\nconv.i.v\nret.v\n"
                             "deeper: " + Argument0() + "\npush.i 1\nsub.i.v\ncall.i 100000 field=1 id=100000\n"
                             "push.i 1\nadd.i.v\nret.v\n");
  const ScriptValue r = RunProgram("push.i 3000\nconv.i.v\ncall.i 100000 field=1 id=100000\nret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  EXPECT_EQ(r.real, 3000.0);
}

// The stack grows in whole steps of 16384 bytes, and only when fewer than the bytes asked for are
// left below its top: 1024 left, it stays; 1023, the block grows by one step, what it held moves to
// the new block's end, and the top and the call frame move with it.
TEST_F(VmExecute, TheStackGrowsBy16384BytesOnlyWhenTheRoomBelowItsTopRunsShort) {
  VMExecContext ctx;
  ctx.stackSize = 16384;
  ctx.stack = static_cast<uint8_t*>(MemoryManager_Alloc(16384 + VM_STACK_MARGIN, __FILE__, __LINE__, true));
  for (int i = 0; i < 16384; ++i) ctx.stack[i] = static_cast<uint8_t>(i * 7);
  ctx.frame = ctx.stack + 5000;
  EXPECT_EQ(ctx.stack + 1024, VM_GrowStack(ctx.stack + 1024, &ctx, 1024));
  EXPECT_EQ(16384, ctx.stackSize);
  uint8_t* top = VM_GrowStack(ctx.stack + 1023, &ctx, 1024);
  ASSERT_EQ(32768, ctx.stackSize);
  EXPECT_EQ(ctx.stack + 16384 + 1023, top);
  EXPECT_EQ(ctx.stack + 16384 + 5000, ctx.frame);
  for (int i = 0; i < 16384; i += 97) EXPECT_EQ(static_cast<uint8_t>(i * 7), ctx.stack[16384 + i]) << i;
  // The step is the same however large the block has grown.
  VM_GrowStack(ctx.stack, &ctx, 1);
  EXPECT_EQ(49152, ctx.stackSize);
  MemoryManager_Free(ctx.stack);
}

TEST_F(VmExecute, EndlessRecursionStopsAtTheDepthGuard) {
  RunErrorCapture errors;
  static std::vector<std::string> lines;
  lines.clear();
  Console_SetCaptureHook([](bool, const char* line) { lines.emplace_back(line); });
  AddScript(0, "call.i 100000 field=0 id=100000\nret.v\n");
  ScriptValue r = RunProgram("push.i 7\nconv.i.v\nret.v\ncall.i 100000 field=0 id=100000\n");
  EXPECT_EQ(r.real, 7.0);  // the program itself is untouched
  const int32_t saved = g_VMMaxCallDepth;
  g_VMMaxCallDepth = 2000;
  r = RunProgram("call.i 100000 field=0 id=100000\nret.v\n");
  g_VMMaxCallDepth = saved;
  Console_SetCaptureHook(nullptr);
  EXPECT_EQ(r.Kind(), KIND_UNDEFINED);
  bool said = false;
  for (const std::string& l : lines) said = said || l.find("Stack overflow...") != std::string::npos;
  EXPECT_TRUE(said);
  EXPECT_TRUE(errors.Empty());
}

TEST_F(VmExecute, ScriptByIndexAndScriptsThatRunNothing) {
  RunErrorCapture errors;
  AddScript(3, Argument0() + "\npush.i 10\nmul.i.v\nret.v\n");
  // Function 499999: the top value names the script; one argument fewer reaches it.
  ScriptValue r = RunProgram("push.i 4\nconv.i.v\npush.i 3\nconv.i.v\ncall.i 499999 field=2 id=499999\nret.v\n");
  EXPECT_EQ(r.real, 40.0);
  // Off the end of a called script: the real 0.
  AddScript(5, "push.i 1\npopz.i\n");
  r = RunProgram("call.i 100005 field=0 id=100005\nret.v\n");
  EXPECT_EQ(r.Kind(), KIND_REAL);
  EXPECT_EQ(r.real, 0.0);
  // A script without bytecode: nothing runs and the call's value is the real 0.
  g_Scripts[6] = nullptr;
  r = RunProgram("push.i 9\nconv.i.v\ncall.i 100006 field=1 id=100006\nret.v\n");
  EXPECT_EQ(r.real, 0.0);
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  // A top-level exit leaves the result as it was.
  r = RunProgram("push.i 1\nconv.i.v\nexit.i\n");
  EXPECT_EQ(r.Kind(), KIND_UNDEFINED);
}

// A return of no item (the short type, and a type that carries no bytes) gives undefined, at the
// top and to the caller of a script, whatever the stack held before.
TEST_F(VmExecute, AReturnOfNoItemIsUndefined) {
  RunErrorCapture errors;
  for (const char* ret : {"ret.e", "ret.ds"}) {
    SCOPED_TRACE(ret);
    // A real left on the stack below is not what comes back.
    ScriptValue r = RunProgram(std::string("push.i 12\nconv.i.v\n") + ret + "\n");
    EXPECT_EQ(KIND_UNDEFINED, r.Kind());
    AddScript(7, std::string("push.d 2.5\nconv.d.v\npopz.v\n") + ret + "\n");
    r = RunProgram("push.i 3\nconv.i.v\ncall.i 100007 field=1 id=100007\nret.v\n");
    EXPECT_EQ(KIND_UNDEFINED, r.Kind());
  }
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

int g_TestBuiltinCalls = 0;
void F_VmTestTwice(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
  ++g_TestBuiltinCalls;
  ScriptValue_SetReal(result, argc == 2 ? args[0].real * 10 + args[1].real : -1);
}

TEST_F(VmExecute, BuiltinCallTakesItsArgumentsInOrder) {
  RunErrorCapture errors;
  BuiltinTable_Add("vm_test_twice", F_VmTestTwice, 2, false);
  const int id = BuiltinTable_Find("vm_test_twice");
  g_TestBuiltinCalls = 0;
  // The last argument is pushed first: argument 0 is on top.
  const ScriptValue r = RunProgram("push.i 2\nconv.i.v\npush.i 7\nconv.i.v\ncall.i 0 field=2 id=" + std::to_string(id) +
                                   "\nret.v\n");
  EXPECT_EQ(g_TestBuiltinCalls, 1);
  EXPECT_EQ(r.real, 72.0);
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

int32_t g_StackSizeInCall = -1;
void F_VmTestStackSize(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
  g_StackSizeInCall = g_VMCurrentContext ? g_VMCurrentContext->stackSize : -1;
  ScriptValue_SetReal(result, 0);
}

// A run starts on a stack of 16384 bytes and grows it by 16384 once a push comes within 8192 bytes
// of its end: what the run's context holds while a builtin runs, shallow and pushed past the room.
TEST_F(VmExecute, ARunStartsOnSixteenKibibytesOfStack) {
  RunErrorCapture errors;
  if (BuiltinTable_Find("vm_test_stack_size") < 0) BuiltinTable_Add("vm_test_stack_size", F_VmTestStackSize, 0, false);
  const std::string call = "call.i 0 field=0 id=" + std::to_string(BuiltinTable_Find("vm_test_stack_size")) + "\n";
  const struct {
    int pushes;  // of 16 bytes each
    int32_t size;
  } rows[] = {{0, 16384}, {511, 16384}, {600, 32768}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.pushes);
    std::string program;
    for (int i = 0; i < r.pushes; ++i) program += "push.i 1\nconv.i.v\n";
    g_StackSizeInCall = -1;
    RunProgram(program + call + "ret.v\n");
    EXPECT_EQ(g_StackSizeInCall, r.size);
  }
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

// A read that fails names its own cause: an index out of range told by an earlier read is not
// told again for a read that fails for another reason (here an instance not found).
TEST_F(VmExecute, AFailedReadIsNotToldAsAnEarlierReadsIndexOutOfRange) {
  RunErrorCapture errors;
  GlobalObject_Create(8);
  ScriptValue five;
  ScriptValue_InitReal(&five, 5);
  Variable_SetGlobal(100001, 0, &five);  // a global array of one element
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  ASSERT_FALSE(Variable_GetGlobal(100001, 7, &out));  // past its end: the out-of-range record is set
  ASSERT_TRUE(Array_LastError.flag);
  RunProgram("push.v $x$ inst=-4 id=100002\npopz.v\nexit.i\n");
  ASSERT_FALSE(errors.Empty());
  EXPECT_NE(errors.Last().find("Unable to find any instance"), std::string::npos) << errors.Last();
  EXPECT_EQ(errors.Last().find("out of range"), std::string::npos) << errors.Last();
  GlobalObject_Free();
}

TEST_F(VmExecute, TakingMoreThanTheCallHoldsIsAnError) {
  RunErrorCapture errors;
  RunProgram("popz.v\npopz.v\nexit.i\n");
  ASSERT_FALSE(errors.Empty());
  EXPECT_NE(errors.Last().find("Stack underflow"), std::string::npos);
}

TEST_F(VmExecute, DuplicateForms) {
  RunErrorCapture errors;
  HandlerStack s;
  s.PushI(2);  // Q
  s.PushI(1);  // P on top
  s.Run("dup.i field=1");
  ASSERT_EQ(s.Depth(), 16u);
  EXPECT_EQ(VMStack_Read<int32_t>(s.sp), 1);
  EXPECT_EQ(VMStack_Read<int32_t>(s.sp + 4), 2);
  EXPECT_EQ(VMStack_Read<int32_t>(s.sp + 8), 1);
  EXPECT_EQ(VMStack_Read<int32_t>(s.sp + 12), 2);
  HandlerStack t;
  t.PushReal(3);  // Z
  t.PushReal(2);  // Y
  t.PushReal(1);  // X on top
  t.Run("dup.v field=0x0112");  // swap form: a = 1, b = 2
  EXPECT_EQ(VMStack_Value(t.sp).real, 2.0);
  EXPECT_EQ(VMStack_Value(t.sp + 16).real, 3.0);
  EXPECT_EQ(VMStack_Value(t.sp + 32).real, 1.0);
  HandlerStack u;
  u.PushS("shared");
  u.Run("dup.s");
  EXPECT_EQ(u.Top<RefString*>(), VMStack_Read<RefString*>(u.sp + sizeof(RefString*)));
  EXPECT_EQ(u.Top<RefString*>()->refCount, 2);
  u.DropString();
  u.DropString();
  EXPECT_TRUE(errors.Empty());
}

int g_Pumps = 0;

TEST_F(VmExecute, EveryFourThousandNinetySixthBranchPumpsMessages) {
  RunErrorCapture errors;
  g_Pumps = 0;
  Timing_SetMessagePump([] { ++g_Pumps; });
  // 4096 branches: exactly one is a multiple of 4096, wherever the count stood.
  RunProgram("push.i 4096\nconv.i.v\npop.v.v $n$ inst=-7 id=100000\n"
             "top: push.v $n$ inst=-7 id=100000\npush.i 1\nsub.i.v\ndup.v\npop.v.v $n$ inst=-7 id=100000\n"
             "push.i 0\nset.i.v mode=6\nbt top\nexit.i\n");
  Timing_SetMessagePump(nullptr);
  EXPECT_EQ(g_Pumps, 1);
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

// The same small programs as compiled code and as bytecode: equal results and globals.
TEST_F(VmExecute, CompiledAndBytecodeAgree) {
  RunErrorCapture errors;
  GlobalObject_Create(8);
  struct Program {
    const char* source;
    double (*compiled)();
  };
  const Program programs[] = {
      {"push.i 7\nconv.i.v\npush.i 3\nconv.i.v\nmul.v.v\npush.d 0.5\nadd.d.v\ndup.v\npop.v.v $g$ inst=-5 id=100000\nret.v\n",
       [] {
         ScriptValue v;
         ScriptValue_InitReal(&v, 7.0 * 3.0 + 0.5);
         Variable_SetGlobal(100000, static_cast<int32_t>(0x80000000u), &v);
         return v.real;
       }},
      {"push.l 10\npush.l 3\nmod.l.l\nconv.l.v\ndup.v\npop.v.v $g$ inst=-5 id=100001\nret.v\n",
       [] {
         ScriptValue v;
         ScriptValue_InitInt64(&v, 10 % 3);
         Variable_SetGlobal(100001, static_cast<int32_t>(0x80000000u), &v);
         return 1.0;
       }},
      {"push.d 10.0\npush.d 4.0\nrem.d.d\npush.d 2.0\nshl.d.d\nconv.d.v\ndup.v\npop.v.v $g$ inst=-5 id=100002\nret.v\n",
       [] {
         ScriptValue v;
         ScriptValue_InitReal(&v, static_cast<double>((10 / 4) << 2));
         Variable_SetGlobal(100002, static_cast<int32_t>(0x80000000u), &v);
         return v.real;
       }},
  };
  for (size_t i = 0; i < std::size(programs); ++i) {
    SCOPED_TRACE(i);
    const int32_t id = 100000 + static_cast<int32_t>(i);
    programs[i].compiled();
    ScriptValue compiledGlobal;
    ScriptValue_InitUndefined(&compiledGlobal);
    Variable_GetGlobal(id, static_cast<int32_t>(0x80000000u), &compiledGlobal);
    ScriptValue wipe;
    ScriptValue_InitReal(&wipe, -99);
    Variable_SetGlobal(id, static_cast<int32_t>(0x80000000u), &wipe);
    const ScriptValue r = RunProgram(programs[i].source);
    ScriptValue bytecodeGlobal;
    ScriptValue_InitUndefined(&bytecodeGlobal);
    Variable_GetGlobal(id, static_cast<int32_t>(0x80000000u), &bytecodeGlobal);
    EXPECT_EQ(bytecodeGlobal.Kind(), compiledGlobal.Kind());
    EXPECT_EQ(bytecodeGlobal.i64, compiledGlobal.i64);
    EXPECT_EQ(r.Kind(), compiledGlobal.Kind());
    EXPECT_EQ(r.i64, compiledGlobal.i64);
  }
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  GlobalObject_Free();
}

// A run's argument variables read the arguments it was given, whatever a run around it had:
// `argument_count` is the count given (none for a count below zero), the last argument is
// there, and the outer run's count and values are back once it ends.
TEST_F(VmExecute, ArgumentCountIsTheCountOfTheRunAndTheOuterOneComesBack) {
  RunErrorCapture errors;
  const int32_t count = Variable_BuiltIn_Find("argument_count");
  const int32_t third = Variable_BuiltIn_Find("argument2");
  ASSERT_GE(count, 0);
  ASSERT_GE(third, 0);
  const bytecode::Assembled countCode =
      bytecode::Assemble("push.v $argument_count$ id=" + std::to_string(count) + "\nret.v\n");
  const bytecode::Assembled thirdCode =
      bytecode::Assemble("push.v $argument2$ id=" + std::to_string(third) + "\nret.v\n");
  VMBuffer countBuffer(countCode.code.data(), static_cast<uint32_t>(countCode.code.size()));
  VMBuffer thirdBuffer(thirdCode.code.data(), static_cast<uint32_t>(thirdCode.code.size()));
  ScriptValue outer[9];
  for (int i = 0; i < 9; ++i) ScriptValue_InitReal(&outer[i], 100 + i);
  ScriptValue given[3];
  for (int i = 0; i < 3; ++i) ScriptValue_InitReal(&given[i], 1 + i);
  const int32_t savedCount = g_ScriptArgumentCount;
  ScriptValue* const savedArgs = g_ScriptArguments;
  g_ScriptArgumentCount = 9;
  g_ScriptArguments = outer;
  const struct {
    int32_t argc;
    double count;
  } rows[] = {{3, 3}, {1, 1}, {0, 0}, {-2, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.argc);
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    VM_Execute(&countBuffer, 0, "gml_Script_count", nullptr, nullptr, &result, nullptr, 4, row.argc, given);
    EXPECT_EQ(result.Kind(), KIND_REAL);
    EXPECT_EQ(result.real, row.count);
    EXPECT_EQ(g_ScriptArgumentCount, 9);
    EXPECT_EQ(g_ScriptArguments, outer);
  }
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  VM_Execute(&thirdBuffer, 0, "gml_Script_third", nullptr, nullptr, &result, nullptr, 4, 3, given);
  EXPECT_EQ(result.real, 3.0);
  g_ScriptArgumentCount = savedCount;
  g_ScriptArguments = savedArgs;
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

}  // namespace

namespace {

// The variable forms of push and pop the compiler emits less often: an array index and an
// instance taken from the stack, an instance id stored less 100000, the local-or-self form, the
// value types a pop converts, the swap form, and the errors of each when it names nothing.
class VmVariableForms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Variable_BuiltIn_Count() == 0) Variable_BuiltIn_Init();
    // These are the forms of code without the object runtime, whatever an earlier test left.
    runtimeWas_ = g_ObjectRuntimeOn;
    g_ObjectRuntimeOn = false;
    GlobalObject_Create(8);
    target_ = new CInstance(0, 0, 100005, 0, false);
    InstanceTable_Add(target_, target_->id);
    target_->x = 42;
    x_ = std::to_string(Variable_BuiltIn_Find("x"));
  }
  void TearDown() override {
    g_InstanceIdMap.Remove(target_->id);
    delete target_;
    GlobalObject_Free();
    g_VMDebugString = nullptr;
    g_ObjectRuntimeOn = runtimeWas_;
  }
  static ScriptValue Global(int32_t id) {
    ScriptValue v;
    ScriptValue_InitUndefined(&v);
    Variable_GetGlobal(id, static_cast<int32_t>(0x80000000u), &v);
    return v;
  }
  CInstance* target_ = nullptr;
  std::string x_;
  bool runtimeWas_ = false;
};

TEST_F(VmVariableForms, EachFormReadsAndWritesWhatItNames) {
  RunErrorCapture errors;
  // A local array written and read at index 2 (the index on top, the value below it): index 1 is
  // the array's own 0, and the whole array is not what comes back.
  ScriptValue r = RunProgram(
      "push.d 7.5\nconv.d.v\npush.i 2\npop.v.v $a$ inst=-7 id=100000 index\n"
      "push.i 1\npush.v $a$ inst=-7 id=100000 index\npop.v.v $b$ inst=-5 id=100001\n"
      "push.i 2\npush.v $a$ inst=-7 id=100000 index\nret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  ASSERT_EQ(KIND_REAL, r.Kind());
  EXPECT_EQ(7.5, r.real);
  ScriptValue b = Global(100001);
  EXPECT_EQ(KIND_REAL, b.Kind());
  EXPECT_EQ(0.0, b.real);
  // The instance from the stack (-5, the globals), below the value's place.
  r = RunProgram("push.d 3\nconv.d.v\npush.i -5\npop.v.v $g$ stack id=100002\npush.v $g$ inst=-5 id=100002\nret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  EXPECT_EQ(3.0, r.real);
  // An instance named by its id less 100000, read and written; then the local-or-self form
  // reading a local that is set.
  r = RunProgram("push.v $x$ inst=5 plus100000 builtin id=" + x_ + "\nret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  EXPECT_EQ(42.0, r.real);
  RunProgram("push.d 9\nconv.d.v\npop.v.v $x$ inst=5 plus100000 builtin id=" + x_ + "\nexit.i\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  EXPECT_EQ(9.0f, target_->x);
  r = RunProgram("push.d 4\nconv.d.v\npop.v.v $l$ inst=-7 id=100001\npush.v $l$ inst=-8 id=100001\nret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  EXPECT_EQ(4.0, r.real);
}

// A pop into an int slot carries its reference as a plain word: the instance in the field, no index.
constexpr uint32_t kFieldNoIndex = VMREF_FIELD_TARGET | VMREF_NO_INDEX;

TEST_F(VmVariableForms, APopConvertsWhatItTakesByItsTypes) {
  RunErrorCapture errors;
  g_VMDebugString = [](int32_t i) { return i == 3 ? "text" : static_cast<const char*>(nullptr); };
  RunProgram(
      "push.l 5000000000\npop.i.l $a$ field=65531 id=" + std::to_string(kFieldNoIndex | 100003) + "\n"
      "push.l -6\npop.v.l $b$ inst=-5 id=100004\n"
      "push.b true\npop.v.b $c$ inst=-5 id=100005\n"
      "push.ds \"text\" id=3\npop.v.s $d$ inst=-5 id=100006\n"
      "push.i 12\npop.v.i $e$ inst=-5 id=100007\nexit.i\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  const ScriptValue a = Global(100003), b = Global(100004), c = Global(100005), e = Global(100007);
  EXPECT_EQ(KIND_REAL, a.Kind());  // a pop into an int slot takes a long as a real
  EXPECT_EQ(5000000000.0, a.real);
  EXPECT_EQ(KIND_INT64, b.Kind());
  EXPECT_EQ(-6, b.i64);
  EXPECT_EQ(KIND_BOOL, c.Kind());
  EXPECT_EQ(1.0, c.real);
  ScriptValue d = Global(100006);
  ASSERT_EQ(KIND_STRING, d.Kind());
  EXPECT_STREQ("text", d.str->text);
  ScriptValue_Release(&d);
  EXPECT_EQ(KIND_REAL, e.Kind());
  EXPECT_EQ(12.0, e.real);
  // The swap form (type 15): the two values on top change places before the subtraction.
  ScriptValue r = RunProgram("push.d 2\nconv.d.v\npush.d 1\nconv.d.v\npop.v.v t1=15 field=4\nsub.v.v\nret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  ScriptValue plain = RunProgram("push.d 2\nconv.d.v\npush.d 1\nconv.d.v\nsub.v.v\nret.v\n");
  EXPECT_EQ(1.0, plain.real);
  EXPECT_EQ(-1.0, r.real);
}

TEST_F(VmVariableForms, FormsThatNameNothingAreToldInTheirWords) {
  const struct {
    std::string program, words;
  } cases[] = {
      {"push.l.v $never$ id=100006\npopz.v\nexit.i\n", "local variable"},
      {"push.g.v $never$ id=100006\npopz.v\nexit.i\n", "global variable"},
      {"push.b.v $none$ id=99999\npopz.v\nexit.i\n", "DoPushBuiltin :: variable index is out of range 99999"},
      {"push.d 1\npop.d.d 0\nexit.i\n", "Pop :: Execution Error - Instruction malformed"},
      {"push.v $x$ inst=-20 id=100000\npopz.v\nexit.i\n", "instance selector -20 needs the object runtime"},
      {"push.v $x$ inst=7 plus100000 id=100000\npopz.v\nexit.i\n", "Unable to find any instance for object index '100007'"},
      // Object 0 is an object like any other (the instance above is in none of its lists).
      {"push.v $x$ inst=0 id=100000\npopz.v\nexit.i\n", "Unable to find any instance for object index '0'"},
      // The first id past the built-in variables.
      {"push.b.v $none$ id=" + std::to_string(Variable_BuiltIn_Count()) + "\npopz.v\nexit.i\n",
       "DoPushBuiltin :: variable index is out of range " + std::to_string(Variable_BuiltIn_Count())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    RunErrorCapture errors;
    RunProgram(c.program);
    ASSERT_FALSE(errors.Empty());
    EXPECT_NE(std::string::npos, errors.Messages().front().find(c.words)) << errors.Messages().front();
  }
  // Set, the same names read without a word.
  RunErrorCapture errors;
  RunProgram("push.d 1\nconv.d.v\npop.v.v $g$ inst=-5 id=100006\npush.g.v $g$ id=100006\npopz.v\n"
             "push.d 1\nconv.d.v\npop.v.v $l$ inst=-7 id=100006\npush.l.v $l$ id=100006\npopz.v\nexit.i\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

}  // namespace

namespace {

// A call of a great many arguments (1,200 take 19,200 bytes: more than the stack holds below them
// once it has grown once): the arguments move off the stack and leave their own slots undefined,
// touching nothing below the stack.
TEST_F(VmExecute, ACallOfTwelveHundredArgumentsTakesThemAllAndTouchesNothingBelowTheStack) {
  RunErrorCapture errors;
  const int32_t count = Variable_BuiltIn_Find("argument_count");
  const int32_t first = Variable_BuiltIn_Find("argument0");
  ASSERT_GE(count, 0);
  AddScript(0, "push.v $argument_count$ id=" + std::to_string(count) + "\npush.v $argument0$ id=" +
                        std::to_string(first) + "\nadd.v.v\nret.v\n");
  std::string program;
  for (int i = 0; i < 1200; ++i) program += "push.d " + std::to_string(i + 1) + "\nconv.d.v\n";
  program += "call.i 100000 field=1200 id=100000\nret.v\n";
  const ScriptValue r = RunProgram(program);
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  ASSERT_EQ(KIND_REAL, r.Kind());
  EXPECT_EQ(1200.0 + 1200.0, r.real);  // the count, and argument 0 the last pushed
}

}  // namespace

namespace {

// Calls that reach nothing are told in their words and run on: a call whose type is neither an
// id nor a value, script_execute with nothing to name the script, a script index with no code,
// and an extension function past those there are.
TEST_F(VmExecute, CallsThatReachNothingAreToldInTheirWords) {
  const struct {
    std::string program, words;
  } rows[] = {
      {"call.i 100000 field=0 id=100000 t1=0\nexit.i\n", "DoCall :: Execution Engine type error"},
      {"call.i 499999 field=0 id=499999\nexit.i\n", "call to non-existent script"},
      {"call.i 100077 field=0 id=100077\nexit.i\n", "call to non-existent script"},
      {"push.i 77\nconv.i.v\ncall.i 499999 field=1 id=499999\nexit.i\n", "call to non-existent script"},
      {"call.i 500005 field=0 id=500005\nexit.i\n", "DoCall :: extension function 5 is not available"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.program);
    RunErrorCapture errors;
    RunProgram(r.program);
    ASSERT_FALSE(errors.Empty());
    EXPECT_NE(std::string::npos, errors.Messages().front().find(r.words)) << errors.Messages().front();
  }
  // The same calls reaching a script run it without a word.
  AddScript(77, "push.i 5\nconv.i.v\nret.v\n");
  RunErrorCapture errors;
  EXPECT_EQ(5.0, RunProgram("push.i 77\nconv.i.v\ncall.i 499999 field=1 id=499999\nret.v\n").real);
  EXPECT_EQ(5.0, RunProgram("call.i 100077 field=0 id=100077\nret.v\n").real);
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

}  // namespace
