/*
 * Checks the process-wide builtin table, the lookup that turns a function name into an id, and the
 * stack of call context labels. Entries are numbered as they are added, and that number is also
 * the id of an ordinary builtin. Script and extension lookups are installed through
 * FunctionId_SetLookups and share the process with the table, so the fixture clears both after
 * each test. The label tests use no fixture and switch the labels off again themselves.
 */
#include "code/builtin_table.h"
#include "main/builtin_registry.h"
#include "main/runner_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/console.h"

namespace {

// These three bodies are never run. The tests compare their addresses to see which one an entry
// holds.
void BodyA(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {}
void BodyB(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {}
void BodyC(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {}

// The table is process-wide: every test starts from an empty one and leaves it empty.
class BuiltinTableTest : public testing::Test {
 protected:
  void SetUp() override { BuiltinTable_Free(); }
  void TearDown() override {
    BuiltinTable_Free();
    // The lookups are global as well, and left in place they would change how names resolve in the
    // next test.
    FunctionId_SetLookups(FunctionIdLookups{});
  }
};

TEST_F(BuiltinTableTest, TheFiveHundredAndFirstEntryGrowsTheTable) {
  // The argument counts cycle through -1 to 3 and the flags alternate, so a mixed-up entry shows.
  // Entry 7, for example, gets 7 % 5 - 1 = 1 and false.
  for (int i = 0; i < 500; ++i) BuiltinTable_Add(("f" + std::to_string(i)).c_str(), BodyA, i % 5 - 1, i % 2 == 0);
  EXPECT_EQ(500, BuiltinTable_Count());
  EXPECT_EQ(500, BuiltinTable_Capacity());
  BuiltinTable_Add("f500", BodyB, 2, true);
  EXPECT_EQ(501, BuiltinTable_Count());
  // Entry 501 takes the capacity from 500 to 1000, and the loop below checks that the earlier
  // entries survived the growth.
  EXPECT_EQ(1000, BuiltinTable_Capacity());
  for (int i = 0; i < 501; ++i) {
    const char* name = nullptr;
    BuiltinFunction body = nullptr;
    // 99 lies outside the counts added above, so an output that was never written is noticed.
    int argc = 99;
    bool flag = false;
    ASSERT_TRUE(BuiltinTable_GetEntry(i, &name, &body, &argc, &flag));
    EXPECT_EQ("f" + std::to_string(i), name);
    EXPECT_EQ(i, BuiltinTable_Find(name));
    if (i < 500) {
      EXPECT_EQ(&BodyA, body);
      EXPECT_EQ(i % 5 - 1, argc);
      EXPECT_EQ(i % 2 == 0, flag);
    }
  }
}

TEST_F(BuiltinTableTest, GetEntryOutsideTheTableLeavesTheOutputsAlone) {
  BuiltinTable_Add("only", BodyA, 1, false);
  const char* name = "untouched";
  BuiltinFunction body = &BodyC;
  int argc = 42;
  bool flag = true;
  // With one entry, 1 is the count itself and so the first index outside the table.
  for (int index : {1, -1, 1000}) {
    EXPECT_FALSE(BuiltinTable_GetEntry(index, &name, &body, &argc, &flag));
    EXPECT_STREQ("untouched", name);
    EXPECT_EQ(&BodyC, body);
    EXPECT_EQ(42, argc);
    EXPECT_TRUE(flag);
    EXPECT_EQ(nullptr, BuiltinTable_Entry(index));
  }
  EXPECT_NE(nullptr, BuiltinTable_Entry(0));
}

TEST_F(BuiltinTableTest, DuplicatesAreKeptAndLookupsFindTheFirst) {
  BuiltinTable_Add("dup", BodyA, 0, false);
  BuiltinTable_Add("other", BodyA, 0, false);
  BuiltinTable_Add("dup", BodyB, 0, false);
  EXPECT_EQ(3, BuiltinTable_Count());
  EXPECT_EQ(0, BuiltinTable_Find("dup"));
  BuiltinTable_ReplaceBody("dup", BodyC);
  EXPECT_EQ(&BodyC, BuiltinTable_Entry(0)->body);
  EXPECT_EQ(&BodyB, BuiltinTable_Entry(2)->body);
  BuiltinTable_ReplaceBody("missing", BodyC);  // nothing happens
  EXPECT_EQ(&BodyA, BuiltinTable_Entry(1)->body);
  EXPECT_EQ(-1, BuiltinTable_Find("Dup"));  // case-sensitive
}

TEST_F(BuiltinTableTest, NamesLongerThanTheFieldAreCut) {
  // 63 characters is the longest name kept whole. The 100-character one below is cut to its first
  // 63.
  std::string exact(63, 'n');
  std::string longer(100, 'l');
  BuiltinTable_Add(exact.c_str(), BodyA, 0, false);
  BuiltinTable_Add(longer.c_str(), BodyA, 0, false);
  EXPECT_EQ(exact, BuiltinTable_Entry(0)->name);
  EXPECT_EQ(std::string(63, 'l'), BuiltinTable_Entry(1)->name);
}

TEST_F(BuiltinTableTest, FreeEmptiesTheTable) {
  BuiltinTable_Add("a", BodyA, 0, false);
  BuiltinTable_Free();
  EXPECT_EQ(0, BuiltinTable_Count());
  EXPECT_EQ(0, BuiltinTable_Capacity());
  EXPECT_EQ(-1, BuiltinTable_Find("a"));
}

int FindScript(const char* name) {
  if (std::string(name) == "scr_move") return 3;
  if (std::string(name) == "shared_name") return 7;
  return -1;
}
int FindExtension(const char* name) {
  if (std::string(name) == "ext_call") return 2;
  if (std::string(name) == "shared_name") return 9;
  return -1;
}
// The lookup lambda reads this at each call, so the loop can switch modes without installing the
// lookups again.
bool g_CompiledMode = true;

struct IdCase {
  const char* name;
  bool compiled;
  bool found;
  int id;
};

TEST_F(BuiltinTableTest, FunctionIdsByName) {
  // The order fixes the ids expected below: abs 0, script_execute 1, shared_name 2.
  BuiltinTable_Add("abs", BodyA, 1, false);
  BuiltinTable_Add("script_execute", BodyA, -1, false);
  BuiltinTable_Add("shared_name", BodyA, 0, false);
  FunctionIdLookups lookups;
  lookups.findScript = FindScript;
  lookups.findExtensionFunction = FindExtension;
  lookups.compiledCodeMode = [] { return g_CompiledMode; };
  FunctionId_SetLookups(lookups);
  // A builtin's id is its index, a script's is 100000 plus its index and an extension function's
  // 500000 plus its index. So scr_move gives 100000 + 3, and shared_name gives 100007 rather than
  // 500009 or 2. Only script_execute depends on the mode: its index 1 in compiled mode, 499999
  // otherwise.
  const IdCase cases[] = {
      {"abs", true, true, 0},
      {"scr_move", true, true, 100003},
      {"ext_call", true, true, 500002},
      {"shared_name", true, true, 100007},  // a script shadows extension functions and builtins
      {"script_execute", true, true, 1},
      {"script_execute", false, true, 499999},
      {"unknown", true, false, -1},
      {"", true, false, -1},
  };
  for (const IdCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << (c.compiled ? " compiled" : " bytecode"));
    g_CompiledMode = c.compiled;
    // No case expects 12345, so a failed lookup must itself write -1 to pass.
    int id = 12345;
    EXPECT_EQ(c.found, FunctionId_FromName(c.name, &id));
    EXPECT_EQ(c.id, id);
  }
  int id = 12345;
  EXPECT_FALSE(FunctionId_FromName(nullptr, &id));
  EXPECT_EQ(-1, id);
}

TEST_F(BuiltinTableTest, WithoutLookupsOnlyBuiltinsResolve) {
  FunctionId_SetLookups(FunctionIdLookups{});
  BuiltinTable_Add("script_execute", BodyA, -1, false);
  int id = -5;
  EXPECT_TRUE(FunctionId_FromName("script_execute", &id));
  // With no mode lookup installed the plain index comes back, not 499999.
  EXPECT_EQ(0, id);
  EXPECT_FALSE(FunctionId_FromName("scr_move", &id));
  EXPECT_EQ(-1, id);
  Runner_InstallHooks();
}

std::string* g_MainText = nullptr;

TEST_F(BuiltinTableTest, InitLogsEveryGroupLabelOnOneLine) {
  std::string text;
  g_MainText = &text;
  Console_SetHeadless(true);
  Console_SetCaptureHook([](bool mainConsole, const char* line) {
    // The pieces are joined as they arrive, so the test checks the whole text however many writes
    // it took.
    if (mainConsole) *g_MainText += line;
  });
  InitQSLFunctions();
  // The hook goes first, because it writes through g_MainText and that pointer is cleared just
  // below.
  Console_SetCaptureHook(nullptr);
  Console_SetHeadless(false);
  g_MainText = nullptr;
  EXPECT_EQ(
      "HighScore..Game..Math..Graphic..Action..File..Resource..Interaction..3D..Particle..Misc..DS..Sound..Physics.."
      "Gamepad..Buffers..Networking..Shaders..Lumo..Fini\n",
      text);
}

TEST(CallContext, LabelsAreKeptOnlyWhileOnAndUpToThirtyOneDeep) {
  CallContext_SetLabelsOn(false);
  CallContext_Push("ignored");
  EXPECT_EQ(nullptr, CallContext_Top());
  CallContext_Pop();

  CallContext_SetLabelsOn(true);
  // Null here shows that the push and pop made while labels were off left no depth behind.
  EXPECT_EQ(nullptr, CallContext_Top());
  CallContext_Push("WAD file");
  CallContext_Push("SPRT");
  EXPECT_STREQ("SPRT", CallContext_Top());
  CallContext_Pop();
  EXPECT_STREQ("WAD file", CallContext_Top());
  // Depths 2 to 31 are stored; deeper pushes are only counted.
  std::vector<std::string> labels;
  // "WAD file" already holds depth 1, so these are named after the depth they land on. The vector
  // is complete before the first push, so no later growth moves the strings.
  for (int depth = 2; depth <= 40; ++depth) labels.push_back("L" + std::to_string(depth));
  for (const std::string& l : labels) CallContext_Push(l.c_str());
  EXPECT_EQ(nullptr, CallContext_Top());
  // Nine pops go from depth 40 to 31, the deepest stored label. They must match the uncounted
  // labels one for one, or the top would be wrong.
  for (int depth = 40; depth > 31; --depth) CallContext_Pop();
  EXPECT_STREQ("L31", CallContext_Top());
  for (int depth = 31; depth > 1; --depth) CallContext_Pop();
  EXPECT_STREQ("WAD file", CallContext_Top());
  CallContext_Pop();
  EXPECT_EQ(nullptr, CallContext_Top());
  CallContext_SetLabelsOn(false);
}

TEST(CallContext, LabelsAreOffOnOtherThreads) {
  CallContext_SetLabelsOn(true);
  // Starting from true means the check passes only if the thread really wrote false. The join
  // makes the write visible before it is read.
  bool otherThread = true;
  std::thread([&] { otherThread = CallContext_LabelsOn(); }).join();
  EXPECT_FALSE(otherThread);
  EXPECT_TRUE(CallContext_LabelsOn());
  CallContext_SetLabelsOn(false);
}

}  // namespace
