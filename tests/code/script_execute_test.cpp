/*
 * Runs scripts through ScriptTable_Execute against a table of four compiled entries and checks
 * which entry an index reaches, what becomes of the arguments, and how the shared argument state
 * is put back. The fixture installs the entries and a source of script records; a test then calls
 * Script_Prepare to bind records to entries before it executes one by record index. The script
 * bodies report what they saw through file-level variables, of which SetUp resets only the call
 * counter, so the others are meaningful only after a script has run in the same test.
 */
#include <gtest/gtest.h>

#include <vector>
#include <cstdint>
#include <cstddef>

#include "code/code_piece.h"
#include "code/script_execute.h"
#include "core/console.h"
#include "object/global_object.h"
#include "object/lm_object_base.h"
#include "support/run_error_capture.h"
#include "variable/builtin_vars_argument.h"

namespace {

int g_Calls = 0;
int g_SeenArgc = -1;
int g_SeenGlobalCount = -1;
double g_FirstArgument = 0;

// Receives pointers to the values, while the caller of ScriptTable_Execute passes a flat array of
// them. With no arguments g_FirstArgument keeps its earlier value.
ScriptValue* Script(CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
  ++g_Calls;
  g_SeenArgc = argc;
  g_SeenGlobalCount = g_ScriptArgumentCount;
  if (argc > 0) g_FirstArgument = args[0]->real;
  ScriptValue_SetReal(result, 99.0);
  return result;
}

ScriptValue* GlobalInit(CInstance* self, CInstance*, ScriptValue* result, int, ScriptValue**) {
  // Self must be an object with at least one slot here, so the global object has to exist before
  // this entry runs.
  ScriptValue_SetReal(reinterpret_cast<LMObjectBase*>(self)->GetSlot(0), 5.0);
  return result;
}

// Calls script 0 from inside a script to see nesting.
ScriptValue* Nesting(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
  ScriptValue inner[1];
  ScriptValue_InitReal(&inner[0], 3.0);
  // The inner argument is not released here, because executing a script consumes its arguments.
  ScriptTable_Execute(0, self, other, 1, result, inner);
  // Overwrites the count of 1 that Script recorded during the inner call with the one in force
  // after it returned.
  g_SeenGlobalCount = g_ScriptArgumentCount;
  return result;
}

// The position in this array is the code index that records refer to, so reordering the entries
// changes what each record runs.
const ScriptEntry kEntries[] = {
    {"gml_Script_A", Script}, {"gml_Script_B", Script}, {"gml_GlobalInit", GlobalInit}, {"gml_Script_N", Nesting}};

// Script records as the game data's table holds them: {name or null for an empty slot, code index}.
struct Record {
  const char* name;
  // Indexes kEntries, not g_Records. The empty slot also carries 0 here, yet stays unbound because
  // its name is null.
  int32_t codeIndex;
};
std::vector<Record> g_Records;

// The lambdas read g_Records when called, so a test can still add a record after SetUp, as long as
// it does so before Script_Prepare.
const ScriptRecordSource kSource = {
    [] { return static_cast<int32_t>(g_Records.size()); },
    [](int32_t i) { return g_Records[static_cast<size_t>(i)].name; },
    [](int32_t i) { return g_Records[static_cast<size_t>(i)].codeIndex; },
};

class ScriptExecute : public ::testing::Test {
 protected:
  void SetUp() override {
    CompiledScripts_Set(kEntries, 4);
    g_Records = {{"ScriptA", 0}, {"ScriptB", 1}, {nullptr, 0}, {"Nest", 3}};
    Script_SetRecordSource(&kSource);
    g_Calls = 0;
    ScriptValue_InitUndefined(&result);
  }
  void TearDown() override {
    ScriptValue_Release(&result);
    // Bindings point into kEntries, so they go before the record source and the table are
    // withdrawn.
    Script_FreeBindings();
    Script_SetRecordSource(nullptr);
    CompiledScripts_Set(nullptr, 0);
  }
  ScriptValue result;
};

TEST_F(ScriptExecute, BindingByCodeIndex) {
  ASSERT_TRUE(Script_Prepare());
  EXPECT_EQ(Script_Binding(0), &kEntries[0]);
  EXPECT_EQ(Script_Binding(3), &kEntries[3]);
  EXPECT_EQ(Script_Binding(2), nullptr);  // empty slot
  EXPECT_EQ(Script_Binding(4), nullptr);
  EXPECT_EQ(Script_Binding(-1), nullptr);
}

TEST_F(ScriptExecute, ExecuteConsumesItsArgumentsAndRestoresTheCallers) {
  ASSERT_TRUE(Script_Prepare());
  ScriptValue args[3];
  ScriptValue_InitReal(&args[0], 1.5);
  ScriptValue_InitString(&args[1], "two");
  args[1].flags = 0;
  ScriptValue_InitReal(&args[2], 3.0);
  // Remembered so that the checks after the call can tell that the caller's argument pointer and
  // count were restored.
  ScriptValue* outerArgs = g_ScriptArguments;
  int32_t outerCount = g_ScriptArgumentCount;
  EXPECT_TRUE(ScriptTable_Execute(0, nullptr, nullptr, 3, &result, args));
  EXPECT_EQ(g_SeenArgc, 3);
  EXPECT_EQ(g_SeenGlobalCount, 3);
  EXPECT_EQ(g_FirstArgument, 1.5);
  EXPECT_EQ(result.real, 99.0);
  for (ScriptValue& a : args) EXPECT_EQ(a.Kind(), KIND_UNDEFINED);
  EXPECT_EQ(g_ScriptArguments, outerArgs);
  EXPECT_EQ(g_ScriptArgumentCount, outerCount);
  EXPECT_FALSE(ScriptTable_Execute(2, nullptr, nullptr, 0, &result, nullptr));
  EXPECT_FALSE(ScriptTable_Execute(-1, nullptr, nullptr, 0, &result, nullptr));
  // Still 1 from the successful run: neither refused index reached a script.
  EXPECT_EQ(g_Calls, 1);
}

TEST_F(ScriptExecute, ARunRefusedStillReleasesItsArguments) {
  ASSERT_TRUE(Script_Prepare());
  ScriptValue held;
  ScriptValue_InitString(&held, "kept by the caller");
  RefString* text = held.str;
  ASSERT_EQ(text->refCount, 1);
  // An empty slot, an index past the table and a negative one: each runs nothing.
  for (int32_t index : {2, 4, -1}) {
    ScriptValue args[2];
    ScriptValue_InitUndefined(&args[0]);
    ScriptValue_InitUndefined(&args[1]);
    ScriptValue_CopyFresh(&args[0], &held);
    ScriptValue_CopyFresh(&args[1], &held);
    // One reference belongs to held and one to each of the two copies, so a refused run must bring
    // the count from 3 back to 1.
    ASSERT_EQ(text->refCount, 3);
    EXPECT_FALSE(ScriptTable_Execute(index, nullptr, nullptr, 2, &result, args)) << index;
    EXPECT_EQ(text->refCount, 1) << "the refused run at " << index << " kept its copies";
    for (ScriptValue& a : args) EXPECT_EQ(a.Kind(), KIND_UNDEFINED) << index;
  }
  EXPECT_EQ(g_Calls, 0);
  ScriptValue_Release(&held);
}

TEST_F(ScriptExecute, NestedCallsSeeTheirOwnArguments) {
  ASSERT_TRUE(Script_Prepare());
  ScriptValue args[2];
  ScriptValue_InitReal(&args[0], 1.0);
  ScriptValue_InitReal(&args[1], 2.0);
  EXPECT_TRUE(ScriptTable_Execute(3, nullptr, nullptr, 2, &result, args));
  EXPECT_EQ(g_SeenArgc, 1);         // the inner call
  EXPECT_EQ(g_SeenGlobalCount, 2);  // the outer call's count is back after the inner returned
  EXPECT_EQ(g_FirstArgument, 3.0);
}

TEST_F(ScriptExecute, UnpreparedScriptsRunNothing) {
  // The table and records are installed by SetUp, but without Script_Prepare index 0 has no
  // binding to run.
  EXPECT_FALSE(ScriptTable_Execute(0, nullptr, nullptr, 0, &result, nullptr));
  EXPECT_EQ(g_Calls, 0);
}

TEST_F(ScriptExecute, ACodeIndexOutsideTheTableStopsPreparation) {
  g_Records.push_back({"Broken", 17});
  RunErrorCapture errors;
  Console_SetCaptureHook([](bool, const char*) {});
  EXPECT_FALSE(Script_Prepare());
  Console_SetCaptureHook(nullptr);
  EXPECT_STREQ(RunError_LastText(),
               "COMPILATION ERROR in Script: Broken\nCode index 17 is outside the script table (4 entries)");
  EXPECT_TRUE(g_FatalErrorShown);
  // Index 4 is the broken record just added after the fixture's four.
  EXPECT_FALSE(ScriptTable_Execute(4, nullptr, nullptr, 0, &result, nullptr));
  EXPECT_EQ(g_Calls, 0);
}

TEST_F(ScriptExecute, GlobalInitialisationRunsOnTheGlobalObject) {
  GlobalObject_Create(4);
  int32_t codes[] = {2};
  ScriptTable_SetGlobalInit(codes, 1);
  // By the time preparation returns, entry 2 has written 5.0 into slot 0, so the global object and
  // the list of initialisers must be set up first.
  ASSERT_TRUE(Script_Prepare());
  EXPECT_EQ(g_pGlobal->GetSlot(0)->real, 5.0);
  GlobalObject_Free();
  ObjectPool_Purge();
}

}  // namespace
