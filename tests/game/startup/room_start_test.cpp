// The link record and the room's creation code, run against a script table of tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/startup/compiled_game_link.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/startup/game_tables.h"
#include "game_fixture.h"
#include "core/run_error.h"

using game::Value;
using namespace game;

namespace {

std::vector<std::string> g_Frames;
int g_StartRuns = 0;

// A start script that records the call stack it runs under and then fails as a script can.
ScriptValue* TestGameStart(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
  Frame frame("qsl_Script_GameStart", self, other, 0, nullptr, __LINE__);
  // Replaces the line given to the frame above, so the recorded entry is a fixed
  // "qsl_Script_GameStart 7" and does not shift when this file is edited.
  Line(7);
  ++g_StartRuns;
  g_Frames.clear();
  // The walk goes from the innermost frame outwards: entry 0 is this script and entry 1 its
  // caller.
  for (CallStackFrame* f = *g_CallStackHead; f; f = f->previous)
    g_Frames.push_back(std::string(f->name) + " " + std::to_string(f->line));
  // Leaves a text in the result, so a creation code that passed it on would not return undefined.
  ScriptValue_SetString(result, "left behind");
  return result;
}

// The order matters: a host given a count of 1 sees the creation code but no start script.
const ScriptEntry kTestTable[] = {
    {"qsl_Room_rSpace_Create", qsl_Room_rSpace_Create},
    {"qsl_Script_GameStart", TestGameStart},
};

TEST(CompiledGameLink, FillsEveryField) {
  CompiledGameLink link{};
  EXPECT_EQ(CompiledGame_FillLink(&link), &link);
  EXPECT_EQ(link.globalVariableCount, kGlobalVariableCount);
  EXPECT_EQ(link.instanceVariableCount, kInstanceVariableCount);
  EXPECT_EQ(link.scriptTableSize, kScriptTableSize);
  EXPECT_EQ(link.callStackHead, &g_GameCallStackHead);
  ASSERT_NE(link.scriptTable, nullptr);
  EXPECT_STREQ(link.scriptTable[0].name, "qsl_Room_rSpace_Create");
  EXPECT_EQ(link.scriptTable[0].function, qsl_Room_rSpace_Create);
  int variables = 0, builtins = 0;
  // Both slot lists end with a null pointer and carry no count, so they are counted by walking
  // them.
  for (VariableSlot** s = link.variableSlots; *s; ++s) ++variables;
  for (BuiltinSlot** s = link.builtinSlots; *s; ++s) ++builtins;
  EXPECT_GT(variables, kGlobalVariableCount + kInstanceVariableCount);
  EXPECT_GT(builtins, 0);
  EXPECT_EQ(link.container, nullptr);  // the tests carry no container
}

TEST(CompiledGameLink, SlotsResolveToTheRunnersBuiltinsAndVariables) {
  GameHost host(CompiledGame_FillLink, ManifestObjects());
  for (BuiltinSlot** s = host.Link().builtinSlots; *s; ++s) EXPECT_GE((*s)->index, 0) << (*s)->name;
  EXPECT_GE(BuiltinVarId(bv::x), 0);
  EXPECT_LT(BuiltinVarId(bv::x), 10000);
}

class RoomStartTest : public testing::Test {
 protected:
  GameHost host_{CompiledGame_FillLink, ManifestObjects(), kTestTable, 2};
};

TEST_F(RoomStartTest, TheCreationCodeRunsTheStartScriptUnderItsOwnFrame) {
  g_StartRuns = 0;
  CInstance* self = host_.Create(oEverything);
  ScriptValue result = host_.Run(qsl_Room_rSpace_Create, self);
  EXPECT_EQ(g_StartRuns, 1);
  // Stops the test here on a wrong depth, before the entries are indexed below.
  ASSERT_EQ(g_Frames.size(), 2u);
  EXPECT_EQ(g_Frames[0], "qsl_Script_GameStart 7");
  EXPECT_EQ(g_Frames[1], "qsl_Room_rSpace_Create 1");
  EXPECT_EQ(result.Kind(), KIND_UNDEFINED);  // the start script's result is released
  EXPECT_EQ(*g_CallStackHead, nullptr);      // every frame is popped
}

TEST(RoomStart, WithoutAStartScriptTheRoomDoesNothing) {
  GameHost host(CompiledGame_FillLink, ManifestObjects(), kTestTable, 1);
  g_StartRuns = 0;
  ScriptValue result = host.Run(qsl_Room_rSpace_Create, host.Create(oEverything));
  EXPECT_EQ(g_StartRuns, 0);
  EXPECT_EQ(result.Kind(), KIND_UNDEFINED);
}

}  // namespace
