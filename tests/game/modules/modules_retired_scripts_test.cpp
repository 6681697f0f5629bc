// Entry points the modules keep for their callers though their work moved elsewhere: the door's
// prompt (doors carry none) and the use handle's circle (the handle draws its own).
#include <gtest/gtest.h>

#include "game/generated/modules_scripts.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {

using ModulesRetiredScriptsTest = GameTest;

TEST_F(ModulesRetiredScriptsTest, TheyReturnNothingDrawNothingAndSayNothing) {
  for (ScriptFunction f : {qsl_Script_UpdateDoorUseHandle, qsl_Script_DrawUseHandleCircle}) {
    const size_t lines = host_.ScriptLines().size();
    host_.ClearCalls();
    EXPECT_TRUE(Run(f, {1, 2}).IsUndefined());
    EXPECT_EQ(host_.ScriptLines().size(), lines);
    EXPECT_TRUE(host_.Calls("draw_sprite_ext").empty());
  }
}

}  // namespace
