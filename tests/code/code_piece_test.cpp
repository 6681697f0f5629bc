/*
 * Builds code pieces over a two-entry script table and checks how they bind, run, report a bad
 * index and are numbered in the code table. Both entries lead to Counter, which counts its runs
 * and notes the instances it was given. The script table must be set before a piece is built,
 * since a piece looks up its entry by code index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstdint>

#include "code/code_piece.h"
#include "core/console.h"

namespace {

int g_Runs = 0;
CInstance* g_Self = nullptr;
CInstance* g_Other = nullptr;

ScriptValue* Counter(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
  ++g_Runs;
  g_Self = self;
  g_Other = other;
  ScriptValue_SetString(result, "discarded");
  return result;
}

// The position is the code index: 0 is the script, 1 the object event.
const ScriptEntry kScripts[] = {{"gml_Script_first", Counter}, {"gml_Object_o_Step_0", Counter}};

class CodePieces : public ::testing::Test {
 protected:
  void SetUp() override {
    CompiledScripts_Set(kScripts, 2);
    g_Runs = 0;
    ScriptValue_InitUndefined(&result);
  }
  // The code table's pieces go before the script table they were bound to. The execution switch is
  // restored because one test turns it off.
  void TearDown() override {
    ScriptValue_Release(&result);
    CodeTable_Free();
    CompiledScripts_Set(nullptr, 0);
    g_UseNewExecution = true;
  }
  ScriptValue result;
};

TEST_F(CodePieces, BindByCodeIndexAndRunWithSelfAndOther) {
  // The second argument selects the kind: 0 gives kind 1, and 1 gives kind 2, as the last piece
  // here shows.
  CCode code(1, 0);
  EXPECT_EQ(code.kind, 1);
  EXPECT_STREQ(code.name, "gml_Object_o_Step_0");
  EXPECT_STREQ(code.sourceText, "");
  auto* self = reinterpret_cast<CInstance*>(0x10);
  auto* other = reinterpret_cast<CInstance*>(0x20);
  EXPECT_TRUE(Code_Execute(self, other, &code, &result, true));
  EXPECT_EQ(g_Runs, 1);
  EXPECT_EQ(g_Self, self);
  EXPECT_EQ(g_Other, other);
  EXPECT_EQ(result.Kind(), KIND_UNDEFINED);  // the function's own result is discarded
  CCode creation(0, 1);
  EXPECT_EQ(creation.kind, 2);
}

TEST_F(CodePieces, TheListOfPiecesHoldsOnlyPiecesWithCode) {
  int32_t before = g_CodeListCount;
  {
    CCode none(-1, 0);
    EXPECT_EQ(g_CodeListCount, before);
    // Having nothing to run counts as success, so the run counter is what proves that no call was
    // made.
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, &none, &result, false));
    EXPECT_EQ(g_Runs, 0);
    CCode some(0, 0);
    EXPECT_EQ(g_CodeListCount, before + 1);
    // The newest piece is at the head of the list, and it leaves the list when the block ends.
    EXPECT_EQ(g_CodeList, &some);
  }
  EXPECT_EQ(g_CodeListCount, before);
}

TEST_F(CodePieces, AnIndexOutsideTheScriptTableIsALoadErrorNotACall) {
  std::vector<std::string> lines;
  // The hook lambda captures nothing, so it reaches the local vector through this static pointer.
  static std::vector<std::string>* sink;
  sink = &lines;
  Console_SetCaptureHook([](bool, const char* line) { sink->push_back(line); });
  // Valid indexes are 0 and 1, so 2 is the first one too high. -1 is accepted because it means a
  // piece without code.
  EXPECT_FALSE(Code_CheckIndex(2));
  EXPECT_FALSE(Code_CheckIndex(-5));
  EXPECT_TRUE(Code_CheckIndex(-1));
  EXPECT_TRUE(Code_CheckIndex(1));
  CCode bad(7, 0);
  // The hook must be gone before the vector it writes to leaves scope.
  Console_SetCaptureHook(nullptr);
  EXPECT_EQ(bad.entry, nullptr);
  EXPECT_FALSE(bad.IsBound());
  EXPECT_STREQ(Code_PendingError(), "Code index 7 is outside the script table (2 entries)");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Code index 7 is outside the script table (2 entries)\n");
  EXPECT_TRUE(Code_Execute(nullptr, nullptr, &bad, &result, false));
  EXPECT_EQ(g_Runs, 0);
}

// The pending text keeps at most 1,023 characters of a longer one: the first ones, whole.
TEST_F(CodePieces, APendingErrorLongerThanItsRoomKeepsItsFirst1023Characters) {
  std::string text(1023, 'a');
  text += "bcdef";
  Code_SetPendingError(text.c_str());
  EXPECT_EQ(std::string(1023, 'a'), Code_PendingError());
  Code_SetPendingError(nullptr);
  EXPECT_STREQ("", Code_PendingError());
}

TEST_F(CodePieces, ConstantPiecesShareTheirValue) {
  CCode constant(-1, 0);
  constant.kind = 3;
  ScriptValue_SetString(&constant.constantValue, "fixed");
  ScriptValue_SetReal(&result, 1.0);
  EXPECT_TRUE(Code_Execute(nullptr, nullptr, &constant, &result, false));
  EXPECT_STREQ(ScriptValue_GetText(&result), "fixed");
  // Both values point at one string, and the count of 2 is one reference each for the constant and
  // the result.
  EXPECT_EQ(result.str, constant.constantValue.str);
  EXPECT_EQ(constant.constantValue.str->refCount, 2);
}

TEST_F(CodePieces, OldExecutionRunsNothing) {
  CCode code(0, 0);
  g_UseNewExecution = false;
  EXPECT_TRUE(Code_Execute(nullptr, nullptr, &code, &result, false));
  EXPECT_TRUE(Code_ExecuteReportingErrors(nullptr, nullptr, &code, &result, false));
  EXPECT_EQ(g_Runs, 0);
}

TEST_F(CodePieces, CodeTableNumbersItsEntries) {
  EXPECT_EQ(CodeTable_Add(1, 0), 0);
  EXPECT_EQ(CodeTable_Add(-1, 0), 1);
  EXPECT_EQ(CodeTable_Add(0, 1), 2);
  EXPECT_EQ(CodeTable_Count(), 3);
  ASSERT_NE(CodeTable_Get(0), nullptr);
  EXPECT_EQ(CodeTable_Get(0)->codeIndex, 1);
  // A piece without code still uses up number 1 but reads back as null, so the next entry keeps
  // number 2.
  EXPECT_EQ(CodeTable_Get(1), nullptr);
  EXPECT_EQ(CodeTable_Get(2)->kind, 2);
  EXPECT_EQ(CodeTable_Get(3), nullptr);  // the count itself
  EXPECT_EQ(CodeTable_Get(-1), nullptr);
  // 3 entries plus 40 make 43, so the last number is 42.
  for (int i = 0; i < 40; ++i) CodeTable_Add(0, 0);
  EXPECT_EQ(CodeTable_Count(), 43);
  EXPECT_EQ(CodeTable_Get(42)->codeIndex, 0);
}

}  // namespace
