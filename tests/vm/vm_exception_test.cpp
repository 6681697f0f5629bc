// Exceptions of the object runtime in bytecode: try records per call level, a catch in the same
// call and across calls, a finally that throws on outwards, a throw nobody catches, a handler
// position that is not an instruction, and a throw out of a with-statement.
#include <gtest/gtest.h>

#include <string>

#include "object/js_function.h"
#include "object_runtime_vm.h"
#include "support/run_error_capture.h"
#include "object/instance_id_map.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"

namespace {

constexpr int32_t kWhole = static_cast<int32_t>(0x80000000u);

// try_hook(catch, finally): argument 0 (catch) is pushed last.
std::string Hook(const std::string& catchAt, const std::string& finallyAt) {
  return "push.i " + finallyAt + "\nconv.i.v\npush.i " + catchAt + "\nconv.i.v\n" +
         ObjectRuntimeVm::Call("@@try_hook@@", 2) + "popz.v\n";
}
std::string Throw() { return ObjectRuntimeVm::Call("@@throw@@", 1) + "popz.v\n"; }
std::string Builtin0(const char* name) { return ObjectRuntimeVm::Call(name, 0) + "popz.v\n"; }

double Global(int32_t id) {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  Variable_GetGlobal(id, kWhole, &v);
  const double d = v.Kind() == KIND_REAL ? v.real : -1;
  ScriptValue_Release(&v);
  return d;
}

using VmExceptions = ObjectRuntimeVm;

TEST_F(VmExceptions, CatchInTheSameCallGetsTheThrownValue) {
  RunErrorCapture errors;
  const ScriptValue r = Run(Hook("{catch}", "-1") + "push.d 42\nconv.d.v\n" + Throw() +
                            "push.i 1\nconv.i.v\nret.v\n"
                            "catch: pop.v.v $e$ inst=-7 id=100000\n" +
                            Builtin0("@@try_unhook@@") + Builtin0("@@finish_catch@@") +
                            "push.v $e$ inst=-7 id=100000\npush.d 1\nadd.d.v\nret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  EXPECT_EQ(r.Kind(), KIND_REAL);
  EXPECT_EQ(r.real, 43.0);
  EXPECT_FALSE(g_JSException.exceptionPending);
  EXPECT_EQ(g_JSException.handlerContext, nullptr);
}

TEST_F(VmExceptions, ThrowInACalledScriptUnwindsToTheCallersCatch) {
  RunErrorCapture errors;
  // A script two calls down throws; the frames between are left.
  AddScript(0, "call.i 100002 field=0 id=100002\nret.v\n");
  AddScript(2, "push.d 7\nconv.d.v\n" + Throw() + "push.i 0\nconv.i.v\nret.v\n");
  const ScriptValue r = Run(Hook("{catch}", "-1") + "call.i 100000 field=0 id=100000\npopz.v\n"
                            "push.i 1\nconv.i.v\nret.v\n"
                            "catch: pop.v.v $e$ inst=-7 id=100000\n" +
                            Builtin0("@@try_unhook@@") + Builtin0("@@finish_catch@@") +
                            "push.v $e$ inst=-7 id=100000\npush.d 10\nmul.d.v\nret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  EXPECT_EQ(r.real, 70.0);
}

TEST_F(VmExceptions, AFinallyWithoutCatchRunsAndThrowsOnToTheNextHandler) {
  RunErrorCapture errors;
  // The script's try has only a finally: it runs, marks a global, and @@finish_finally@@ throws
  // on to the caller's catch.
  AddScript(0, Hook("-1", "{finally}") + "push.d 5\nconv.d.v\n" + Throw() + "push.i 99\nconv.i.v\nret.v\n" +
                   "finally: popz.v\n" + Builtin0("@@try_unhook@@") +
                   "push.i 1\nconv.i.v\npop.v.v $ran$ inst=-5 id=100005\n" + Builtin0("@@finish_finally@@") +
                   "push.i 98\nconv.i.v\nret.v\n");
  const ScriptValue r = Run(Hook("{catch}", "-1") + "call.i 100000 field=0 id=100000\nret.v\n"
                            "catch: pop.v.v $e$ inst=-7 id=100000\n" +
                            Builtin0("@@try_unhook@@") + Builtin0("@@finish_catch@@") +
                            "push.v $e$ inst=-7 id=100000\npush.d 1000\nadd.d.v\nret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  EXPECT_EQ(r.real, 1005.0);
  EXPECT_EQ(Global(100005), 1.0);
}

TEST_F(VmExceptions, ARecordOfAReturnedCallIsGoneWithIt) {
  RunErrorCapture errors;
  // The script hooks a try and returns without unhooking: its record must not catch the caller's
  // later throw, which no one catches.
  AddScript(0, Hook("0", "-1") + "push.i 3\nconv.i.v\nret.v\n");
  const ScriptValue r = Run("call.i 100000 field=0 id=100000\npopz.v\npush.d 8\nconv.d.v\n" + Throw() +
                            "push.i 1\nconv.i.v\nret.v\n");
  ASSERT_FALSE(errors.Empty());
  EXPECT_NE(errors.Last().find("Unable to find a handler for exception"), std::string::npos) << errors.Last();
  EXPECT_EQ(r.Kind(), KIND_UNDEFINED);  // the run ended at the throw
  EXPECT_FALSE(g_JSException.exceptionPending);
}

TEST_F(VmExceptions, AHandlerPositionThatIsNoInstructionEndsTheRun) {
  // 13 is not a word boundary (though its word, 12, starts the conv); 4 is the immediate of the
  // first push.d, inside an instruction; 100000 is past the end.
  for (const char* at : {"13", "4", "100000"}) {
    RunErrorCapture errors;
    const ScriptValue r = Run("push.d 1\nconv.d.v\npopz.v\n" + Hook(at, "-1") + "push.d 2\nconv.d.v\n" + Throw() +
                              "push.i 1\nconv.i.v\nret.v\n");
    ASSERT_FALSE(errors.Empty()) << at;
    EXPECT_NE(errors.Messages().front().find("is not an instruction"), std::string::npos) << errors.Messages().front();
    EXPECT_EQ(r.Kind(), KIND_UNDEFINED) << at;
    JS_ResetExceptionState();
  }
}

TEST_F(VmExceptions, AThrowOutOfAWithStatementRestoresSelf) {
  RunErrorCapture errors;
  // Inside the with, self is the target (x 20); the catch outside it reads the run's self (x 10).
  const std::string x = "push.v $x$ inst=-1 id=" + std::to_string(Variable_BuiltIn_Find("x")) + "\n";
  const ScriptValue r = Run(Hook("{catch}", "-1") + "push.i " + std::to_string(targetObject_) + "\npushenv done\n" + x +
                                Throw() + "done: popenv body\nbody: push.i 0\nconv.i.v\nret.v\n"
                                "catch: popz.v\n" + Builtin0("@@try_unhook@@") + Builtin0("@@finish_catch@@") + x +
                                "ret.v\n",
                            InstanceTable_Lookup(selfId_));
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  EXPECT_EQ(r.real, 10.0);
}

TEST_F(VmExceptions, AnUnsetVariableIsCaughtWhereItIsUsed) {
  RunErrorCapture errors;
  // With the object runtime on, reading a local never set is no error by itself: discarding it
  // throws the ReferenceError, which the catch takes. (A global would not do: a fresh global object
  // keeps its variables in a list, where a missing one reads as 0, and only a recycled one has
  // slots that can be unset, so the outcome would depend on what ran before.)
  const ScriptValue r = Run(Hook("{catch}", "-1") + "push.v $never$ inst=-7 id=100006\npopz.v\n"
                            "push.i 1\nconv.i.v\nret.v\n"
                            "catch: popz.v\n" + Builtin0("@@try_unhook@@") + Builtin0("@@finish_catch@@") +
                            "push.i 2\nconv.i.v\nret.v\n");
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  EXPECT_EQ(r.real, 2.0);
}

}  // namespace
