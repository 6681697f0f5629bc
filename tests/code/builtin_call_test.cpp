/*
 * Calls Builtin_Call on small bodies registered in the process-wide builtin table and checks what
 * each body was handed and what the caller gets back. Recorder writes what it sees into g_Seen,
 * and the test compares that record once the call has returned. The fixture empties and refills
 * the table before each of its tests, so the bare indexes passed to Builtin_Call depend on the
 * order in which SetUp adds the entries. The error and call stack tests also open CallStackGuard
 * objects and check that the global list head is null again when they close.
 */
#include "code/builtin_call.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <cstdint>

#include "code/builtin_table.h"
#include "support/run_error_capture.h"

namespace {

// The count starts at -1 so that a body that never ran can be told from one that ran with zero
// arguments.
struct Seen {
  int argc = -1;
  bool argsNull = false;
  std::vector<ScriptValue> args;
  uint32_t resultKindOnEntry = 0;
  std::string currentName;
  std::string nameAfterInner;
  CInstance* self = nullptr;
  CInstance* other = nullptr;
};
Seen g_Seen;
int g_InnerIndex = -1;

void Recorder(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_Seen.argc = argc;
  g_Seen.argsNull = args == nullptr;
  // The values are copied out while the body runs, so the test need not rely on the argument array
  // after the call. With a count of 0 and a null array this is an empty range, and the vector ends
  // up empty.
  g_Seen.args.assign(args, args + argc);
  g_Seen.resultKindOnEntry = result->Kind();
  g_Seen.currentName = Builtin_CurrentName();
  g_Seen.self = self;
  g_Seen.other = other;
  // Arguments must be 16-byte aligned copies, not the caller's records.
  if (argc > 0) {
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(args) % 16);
  }
}

void Doubler(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
  // Real 4 gives 8. The -1 marks a call without arguments, in which args may be null and must not
  // be read.
  ScriptValue_InitReal(result, argc > 0 ? args[0].real * 2 : -1);
}

// Reads its three declared arguments whatever count it is given, as fixed-arity bodies do.
std::vector<uint32_t> g_FixedKinds;
void ReadsThree(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
  g_Seen.argc = argc;
  g_FixedKinds.clear();
  // Slots past argc are read as well, so a call with one argument relies on Builtin_Call to supply
  // values up to the declared three.
  for (int i = 0; i < 3; ++i) g_FixedKinds.push_back(args[i].Kind());
}

void LeavesResultAlone(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {}

// Runs another builtin, as a builtin that runs a script would.
void Outer(ScriptValue* result, CInstance* self, CInstance* other, int, ScriptValue*) {
  ScriptValue inner;
  ScriptValue_InitReal(&inner, 0);
  // The inner call gets a result of its own, so releasing that one cannot touch the outer result.
  Builtin_Call(self, other, &inner, 0, g_InnerIndex, nullptr);
  // This needs a field of its own because the inner Recorder has just written its name into
  // currentName.
  g_Seen.nameAfterInner = Builtin_CurrentName();
  ScriptValue_InitReal(result, 1);
}

// The depth comes from the three guards the test opens, not from nesting in this body.
void FailsThreeDeep(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) { RunError_Fatal("deep failure"); }

class BuiltinCallTest : public testing::Test {
 protected:
  void SetUp() override {
    // Emptying the table first makes the next entry index 0, whatever an earlier test left behind.
    BuiltinTable_Free();
    g_Seen = Seen{};
    // Entries are numbered in the order added: recorder 0, doubler 1, leaves_result_alone 2, outer
    // 3, fails 4, reads_three 5. A new entry belongs at the end, and it would make 6 a valid
    // index, which the unresolved index test expects to fail.
    BuiltinTable_Add("recorder", Recorder, -1, false);
    BuiltinTable_Add("doubler", Doubler, 1, false);
    BuiltinTable_Add("leaves_result_alone", LeavesResultAlone, 0, false);
    BuiltinTable_Add("outer", Outer, 0, false);
    BuiltinTable_Add("fails", FailsThreeDeep, 0, false);
    BuiltinTable_Add("reads_three", ReadsThree, 3, false);
    g_InnerIndex = 0;
  }
  void TearDown() override { BuiltinTable_Free(); }
};

TEST_F(BuiltinCallTest, NoArgumentsGivesACountOfZeroAndNoArray) {
  ScriptValue result;
  ScriptValue_InitReal(&result, 5);
  EXPECT_EQ(&result, Builtin_Call(nullptr, nullptr, &result, 0, 0, nullptr));
  EXPECT_EQ(0, g_Seen.argc);
  EXPECT_TRUE(g_Seen.argsNull);
  EXPECT_EQ(KIND_UNDEFINED, g_Seen.resultKindOnEntry);  // released before the body ran
  EXPECT_EQ(KIND_UNDEFINED, result.Kind());
}

TEST_F(BuiltinCallTest, ArgumentsArriveAsByteCopiesInOrder) {
  ScriptValue a, b, c;
  ScriptValue_InitReal(&a, 1.5);
  ScriptValue_InitInt32(&b, -7);
  ScriptValue_InitUndefined(&c);
  ScriptValue* args[] = {&a, &b, &c};
  // Made-up addresses are enough here, since Recorder only stores the pointers and never follows
  // them.
  CInstance* self = reinterpret_cast<CInstance*>(0x1000);
  CInstance* other = reinterpret_cast<CInstance*>(0x2000);
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  Builtin_Call(self, other, &result, 3, 0, args);
  ASSERT_EQ(3, g_Seen.argc);
  EXPECT_EQ(0, std::memcmp(&a, &g_Seen.args[0], sizeof(ScriptValue)));
  EXPECT_EQ(0, std::memcmp(&b, &g_Seen.args[1], sizeof(ScriptValue)));
  EXPECT_EQ(0, std::memcmp(&c, &g_Seen.args[2], sizeof(ScriptValue)));
  EXPECT_EQ(self, g_Seen.self);
  EXPECT_EQ(other, g_Seen.other);
  EXPECT_EQ("recorder", g_Seen.currentName);
}

TEST_F(BuiltinCallTest, DeclaredArgumentCountIsNotEnforced) {
  ScriptValue x, y, result;
  ScriptValue_InitReal(&x, 4);
  ScriptValue_InitReal(&y, 9);
  ScriptValue* args[] = {&x, &y};
  ScriptValue_InitUndefined(&result);
  Builtin_Call(nullptr, nullptr, &result, 2, 1, args);  // "doubler" declares 1
  // Only the first argument counts: 4 * 2 is 8, and the surplus 9 changes nothing.
  EXPECT_EQ(8.0, result.real);
  Builtin_Call(nullptr, nullptr, &result, 0, 1, nullptr);
  EXPECT_EQ(-1.0, result.real);
}

TEST_F(BuiltinCallTest, PreviousStringResultIsReleasedEvenWhenTheBodySetsNothing) {
  ScriptValue result;
  ASSERT_NE(nullptr, ScriptValue_InitString(&result, "old text"));
  Builtin_Call(nullptr, nullptr, &result, 0, 2, nullptr);
  EXPECT_EQ(KIND_UNDEFINED, result.Kind());
  // The whole record is cleared, flags and payload too, so no trace of the old string pointer
  // remains.
  EXPECT_EQ(0u, result.flags);
  EXPECT_EQ(0, result.i64);
}

TEST_F(BuiltinCallTest, NestedCallLeavesTheOuterBuiltinCurrent) {
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  EXPECT_STREQ("<unknown>", Builtin_CurrentName());
  Builtin_Call(nullptr, nullptr, &result, 0, 3, nullptr);
  EXPECT_EQ("recorder", g_Seen.currentName);
  EXPECT_EQ("outer", g_Seen.nameAfterInner);
  EXPECT_STREQ("<unknown>", Builtin_CurrentName());
  EXPECT_EQ(nullptr, g_CurrentBuiltin);
}

TEST_F(BuiltinCallTest, UnresolvedIndexIsAReportedError) {
  RunErrorCapture capture;
  // One index below the range, the first one past the last entry (5), and one far beyond.
  for (int index : {-1, 6, 100000}) {
    ScriptValue result;
    // A fresh string on each pass shows that the old result is released even when no body is found
    // to run.
    ASSERT_NE(nullptr, ScriptValue_InitString(&result, "stale"));
    EXPECT_EQ(&result, Builtin_Call(nullptr, nullptr, &result, 0, index, nullptr));
    EXPECT_EQ(KIND_UNDEFINED, result.Kind());
    EXPECT_EQ("Unknown builtin index " + std::to_string(index), capture.Last());
  }
  EXPECT_EQ(3u, capture.ExitCodes().size());
}

TEST_F(BuiltinCallTest, ErrorThreeCallsDeepListsEachFrameInnermostFirst) {
  RunErrorCapture capture;
  {
    // The guards open outermost first and close in reverse at the end of the block, so the report
    // must list them from c back to a.
    CallStackGuard a("qsl_Object_oGame_Step_0", 1);
    a.Line(10);
    CallStackGuard b("qsl_Script_Outer", 1);
    b.Line(20);
    CallStackGuard c("qsl_Script_Inner", 1);
    c.Line(30);
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    Builtin_Call(nullptr, nullptr, &result, 0, 4, nullptr);
  }
  ASSERT_EQ(1u, capture.Reports().size());
  const std::string& report = capture.Reports()[0];
  std::string expected(92, '-');
  expected += "\n";
  std::size_t stack = report.find(expected);
  ASSERT_NE(std::string::npos, stack);
  expected += "called from - qsl_Script_Inner (line 30)\n";
  expected += "called from - qsl_Script_Outer (line 20)\n";
  expected += "called from - qsl_Object_oGame_Step_0 (line 10)\n";
  // The comparison runs from the dashed line to the end of the report, so text after the last
  // frame would fail it too.
  EXPECT_EQ(expected, report.substr(stack));
  EXPECT_EQ(nullptr, *g_CallStackHead);
}

TEST(CallStack, HeadStartsInTheRunnersOwnCellAndGuardsNest) {
  ASSERT_NE(nullptr, g_CallStackHead);
  EXPECT_EQ(nullptr, *g_CallStackHead);
  {
    CallStackGuard first("first", 1);
    EXPECT_STREQ("first", (*g_CallStackHead)->name);
    {
      CallStackGuard second("second", -1);
      // The line given to the constructor is stored as it is, even a negative one, until Line
      // changes it.
      EXPECT_EQ(-1, (*g_CallStackHead)->line);
      EXPECT_STREQ("first", (*g_CallStackHead)->previous->name);
    }
    EXPECT_STREQ("first", (*g_CallStackHead)->name);
  }
  EXPECT_EQ(nullptr, *g_CallStackHead);
}

TEST_F(BuiltinCallTest, AFixedArityBodyGivenFewerArgumentsReadsTheMissingOnesAsUndefined) {
  ScriptValue result, a;
  ScriptValue_InitReal(&result, 0);
  ScriptValue_InitReal(&a, 7);
  ScriptValue* args[] = {&a};
  // Index 5 is reads_three, which declares three arguments and is given one.
  Builtin_Call(nullptr, nullptr, &result, 1, 5, args);
  EXPECT_EQ(1, g_Seen.argc);  // the count given, not the declared one
  ASSERT_EQ(3u, g_FixedKinds.size());
  EXPECT_EQ(static_cast<uint32_t>(KIND_REAL), g_FixedKinds[0]);
  EXPECT_EQ(static_cast<uint32_t>(KIND_UNDEFINED), g_FixedKinds[1]);
  EXPECT_EQ(static_cast<uint32_t>(KIND_UNDEFINED), g_FixedKinds[2]);
}

}  // namespace
