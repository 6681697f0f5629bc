// A game whose event and script carry bytecode runs them, and leaves the same state as the same
// game compiled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/script_execute.h"
#include "gamedata/game_data.h"
#include "gamedata/script_table.h"
#include "support/run_error_capture.h"
#include "support/test_host.h"
#include "tools/bytecode/assembler.h"
#include "tools/container/debug_info_writer.h"
#include "vm/debug_info.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"

namespace {

// Passed as the index when a variable is read or written whole instead of by element. It is the
// lowest int32_t, so it can't be mistaken for an element index counted from 0.
constexpr int32_t kNoIndex = static_cast<int32_t>(0x80000000u);

// What a finished run left behind. A field stays -1 when its variable can't be read, and since the
// test expects 42, 15 and 42.5, a missing variable shows up as a mismatch.
struct Outcome {
  double total = -1, half = -1, x = -1;
};

// Must run while the game is still up, since it reads live globals and a live instance. The
// bytecode names its globals without ids, so these reads count on score_total having id 100000 and
// half 100001. The value is reset before each read so that nothing carries over from the one
// before.
Outcome ReadOutcome(int32_t instanceId) {
  Outcome o;
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  if (Variable_GetGlobal(100000, kNoIndex, &v)) o.total = v.real;
  ScriptValue_InitUndefined(&v);
  if (Variable_GetGlobal(100001, kNoIndex, &v)) o.half = v.real;
  ScriptValue_InitUndefined(&v);
  if (Variable_GetOnTarget(instanceId, Variable_BuiltIn_Find("x"), kNoIndex, &v)) o.x = v.real;
  return o;
}

void SetGlobal(int32_t id, double d) {
  ScriptValue v;
  ScriptValue_InitReal(&v, d);
  Variable_SetGlobal(id, kNoIndex, &v);
}

// The compiled form of the create event and the script.
ScriptValue* CompiledTriple(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue** args) {
  ScriptValue_SetReal(r, args[0]->real * 3);
  return r;
}
ScriptValue* CompiledCreate(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  // Both products match the bytecode's: 42 for the total, and 15 for what the script makes of 5.
  // The script's work is done in place here, so this path doesn't go through CompiledTriple.
  SetGlobal(100000, 7 * 6);
  SetGlobal(100001, 5 * 3);
  ScriptValue x;
  ScriptValue_InitReal(&x, 42.5);
  Variable_SetValue(self, Variable_BuiltIn_Find("x"), kNoIndex, &x);
  return r;
}

// 7 * 6 is worked out on plain ints and turned into a value only for the store, giving 42. The 5
// becomes a value before the call because it is passed as the script's one argument, and 15 comes
// back. The 42.5 is stored straight from a double, with the pop doing the conversion.
const char* kCreate =
    "push.i 7\npush.i 6\nmul.i.i\nconv.i.v\npop.v.v $score_total$ inst=-5\n"
    "push.i 5\nconv.i.v\ncall.i scr_triple field=1\npop.v.v $half$ inst=-5\n"
    "push.d 42.5\npop.v.d $x$ inst=-1 builtin\nexit.i\n";
const char* kTriple = "push.v $argument0$ inst=-1 builtin\npush.i 3\nmul.i.v\nret.v\n";

// Builds and starts the same game twice over, differing only in whether the two code entries carry
// a compiled function or bytecode. The checks are EXPECT, not ASSERT, because a fatal gtest
// assertion can't be used in a function that returns a value.
Outcome RunGame(bool bytecode) {
  RunErrorCapture errors;
  TestGame game;
  const int32_t create = game.AddCode("gml_Object_oCounter_Create_0", bytecode ? nullptr : CompiledCreate);
  const int32_t triple = game.AddCode("gml_Script_scr_triple", bytecode ? nullptr : CompiledTriple);
  if (bytecode) {
    // The code list is indexed by what AddCode returned, so it is sized after the last AddCode and
    // before either entry is filled.
    game.desc.code.resize(game.scripts.size());
    game.desc.code[create] = bytecode::ToCodeDesc("gml_Object_oCounter_Create_0", bytecode::Assemble(kCreate));
    game.desc.code[triple] = bytecode::ToCodeDesc("gml_Script_scr_triple", bytecode::Assemble(kTriple), 0, 1);
  }
  container::ScriptDesc script;
  script.name = "scr_triple";
  script.codeIndex = triple;
  game.desc.scripts.push_back(script);
  const int32_t object = game.AddObject("oCounter");
  game.On(object, 0, 0, create);
  game.AddRoom("rRoom");
  const int32_t id = game.Place(0, object, 1, 1);
  TestHost host;
  EXPECT_TRUE(host.Start(game)) << GameData_LastError();
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  // The outcome is read before host and game are destroyed at the end of this scope.
  return ReadOutcome(id);
}

TEST(VmGame, BytecodeEventAndScriptLeaveTheCompiledGamesState) {
  const Outcome compiled = RunGame(false);
  const Outcome bytecode = RunGame(true);
  // The compiled run is held to fixed numbers first. Comparing the two runs alone would also pass
  // if both had failed and left -1 everywhere.
  EXPECT_EQ(compiled.total, 42.0);
  EXPECT_EQ(compiled.half, 15.0);
  EXPECT_EQ(compiled.x, 42.5);
  EXPECT_EQ(bytecode.total, compiled.total);
  EXPECT_EQ(bytecode.half, compiled.half);
  EXPECT_EQ(bytecode.x, compiled.x);
}

}  // namespace

namespace {

// A run-time error in bytecode names its script, and with debug information the source line.
TEST(VmGame, AnErrorReportNamesTheSourceLine) {
  for (bool withDebugInfo : {false, true}) {
    SCOPED_TRACE(withDebugInfo);
    TestGame game;
    const int32_t create = game.AddCode("gml_Object_oBroken_Create_0", nullptr);
    game.desc.code.resize(game.scripts.size());
    // Reads a global no code ever set.
    game.desc.code[create] = bytecode::ToCodeDesc(
        "gml_Object_oBroken_Create_0", bytecode::Assemble("push.i 1\npopz.i\npush.v $never_set$ inst=-5\npopz.v\nexit.i\n"));
    const int32_t object = game.AddObject("oBroken");
    game.On(object, 0, 0, create);
    game.AddRoom("rRoom");
    game.Place(0, object);
    container::DebugInfoDesc d;
    // The 13 is where the second source line starts: "a = 1 // one" is 12 characters and its
    // newline the 13th.
    d.lines = {{{0, 0}, {8, 13}}};
    d.sources = {std::string("a = 1 // one\nb = never_set\n")};
    const std::vector<uint8_t> file = container::WriteDebugInfo(d);
    if (withDebugInfo) DebugInfo_Load(file.data(), static_cast<uint32_t>(file.size()));
    TestHost::Options options;
    // The error is the expected result here, so the host is told to let it happen and the test
    // reads it from the host's reports.
    options.allowFatal = true;
    TestHost host(options);
    host.Start(game);
    ASSERT_FALSE(host.Errors().Reports().empty());
    const std::string report = host.Errors().Reports().front();
    EXPECT_NE(report.find("not set before reading it."), std::string::npos) << report;
    // The newline in the second expectation matters: without debug information nothing may follow
    // the script's name.
    if (withDebugInfo)
      EXPECT_NE(report.find(" at gml_Object_oBroken_Create_0 (line 2) - b = never_set\n"), std::string::npos) << report;
    else
      EXPECT_NE(report.find("at gml_Object_oBroken_Create_0\n"), std::string::npos) << report;
    // Debug information outlives the game, so it is dropped here to keep it out of later tests.
    DebugInfo_Clear();
  }
}

}  // namespace

namespace {

// A script whose code is bytecode runs through the script table like a compiled one: the run is
// told as done (an extension's start-up script that ran is not reported as failing) and its value
// comes back.
TEST(VmGame, ABytecodeScriptRunByTheTableIsToldAsRun) {
  TestGame game;
  container::ScriptDesc script;
  script.name = "scr_seven";
  script.codeIndex = game.AddCode("gml_Script_scr_seven", nullptr);
  // push_back copies the description, so its name and code index have to be set by now.
  game.desc.scripts.push_back(script);
  game.desc.code.resize(game.scripts.size());
  game.desc.code[script.codeIndex] =
      bytecode::ToCodeDesc("gml_Script_scr_seven", bytecode::Assemble("push.i 7\nconv.i.v\nret.v\n"));
  game.AddRoom("rRoom");
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  const int index = ScriptTable_FindByName("scr_seven");
  ASSERT_GE(index, 0);
  // Starting from undefined means a real 7 can only have come from the run.
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  EXPECT_TRUE(ScriptTable_Execute(index, nullptr, nullptr, 0, &result, nullptr));
  EXPECT_EQ(result.Kind(), KIND_REAL);
  EXPECT_EQ(result.real, 7.0);
  EXPECT_TRUE(host.Errors().Empty()) << host.Errors().Last();
}

}  // namespace

namespace {

// A script whose code starts inside its piece (as a function declared partway through another's
// code does) runs from its start, whether the game's code calls it or the script table runs it.
TEST(VmGame, AScriptRunsFromItsStartOffsetInsideItsCode) {
  RunErrorCapture errors;
  TestGame game;
  container::ScriptDesc script;
  script.name = "scr_late";
  script.codeIndex = game.AddCode("gml_Script_scr_late", nullptr);
  game.desc.scripts.push_back(script);
  const int32_t create = game.AddCode("gml_Object_oCaller_Create_0", nullptr);
  game.desc.code.resize(game.scripts.size());
  const char* before = "push.i 1\nconv.i.v\nret.v\n";
  // The assembled size of the first piece is the offset at which the second begins, because the
  // full code below starts with the same text. A run from offset 0 would return 1, and one from
  // here returns 7.
  const uint32_t start = static_cast<uint32_t>(bytecode::Assemble(before).code.size());
  ASSERT_GT(start, 0u);
  game.desc.code[script.codeIndex] =
      bytecode::ToCodeDesc("gml_Script_scr_late", bytecode::Assemble(std::string(before) + "push.i 7\nconv.i.v\nret.v\n"));
  game.desc.code[script.codeIndex]->startOffset = start;
  game.desc.code[create] = bytecode::ToCodeDesc(
      "gml_Object_oCaller_Create_0", bytecode::Assemble("call.i scr_late field=0\npop.v.v $score_total$ inst=-5\nexit.i\n"));
  const int32_t object = game.AddObject("oCaller");
  game.On(object, 0, 0, create);
  game.AddRoom("rRoom");
  game.Place(0, object, 1, 1);
  TestHost host;
  ASSERT_TRUE(host.Start(game)) << GameData_LastError();
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  ASSERT_TRUE(Variable_GetGlobal(100000, kNoIndex, &v));
  EXPECT_EQ(KIND_REAL, v.Kind());
  EXPECT_EQ(7.0, v.real);
  // The second way in: the table runs the script directly, with no instance and no arguments, and
  // has to honour the same offset.
  const int index = ScriptTable_FindByName("scr_late");
  ASSERT_GE(index, 0);
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  EXPECT_TRUE(ScriptTable_Execute(index, nullptr, nullptr, 0, &result, nullptr));
  EXPECT_EQ(result.Kind(), KIND_REAL);
  EXPECT_EQ(result.real, 7.0);
}

}  // namespace
