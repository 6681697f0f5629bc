// The runtime's constants the game names in C++ carry the values the runtime itself gives those
// names: each is looked up by its name in the runtime's own constant table, so a figure mistyped
// on the game's side (a gamepad button one off, a colour one past white) shows as that row.
#include <gtest/gtest.h>

#include "game/script/runtime_constants.h"
#include "value/script_value.h"
#include "variable/constants.h"

namespace {

using namespace game;

TEST(RuntimeConstantsTest, EachNamedConstantHasTheRuntimesValueForItsName) {
  // The table is built here when no other test has built it, and left as it was found.
  const bool built = Code_Constant_Count() > 0;
  if (!built) Code_Constant_Init();
  const struct {
    const char* name;
    int game;
  } rows[] = {
      {"noone", kRunnerNoInstance},
      {"ds_type_map", ds_type_map},
      {"ds_type_list", ds_type_list},
      {"ds_type_stack", ds_type_stack},
      {"fa_left", fa_left},
      {"fa_center", fa_center},
      {"fa_right", fa_right},
      {"fa_top", fa_top},
      {"fa_middle", fa_middle},
      {"fa_bottom", fa_bottom},
      {"c_white", c_white},
      {"timezone_utc", timezone_utc},
      {"vk_up", vk_up},
      {"vk_down", vk_down},
      {"bm_normal", bm_normal},
      {"bm_add", bm_add},
      {"bm_subtract", bm_subtract},
      {"vk_nokey", vk_nokey},
      {"vk_anykey", vk_anykey},
      {"vk_escape", vk_escape},
      {"mb_any", mb_any},
      {"mb_left", mb_left},
      {"mb_right", mb_right},
      {"mb_middle", mb_middle},
      {"gp_face1", gp_face1},
      {"gp_face2", gp_face2},
      {"gp_face3", gp_face3},
      {"gp_face4", gp_face4},
      {"gp_shoulderl", gp_shoulderl},
      {"gp_shoulderr", gp_shoulderr},
      {"gp_shoulderlb", gp_shoulderlb},
      {"gp_shoulderrb", gp_shoulderrb},
      {"gp_select", gp_select},
      {"gp_start", gp_start},
      {"gp_stickl", gp_stickl},
      {"gp_stickr", gp_stickr},
      {"gp_padu", gp_padu},
      {"gp_padd", gp_padd},
      {"gp_padl", gp_padl},
      {"gp_padr", gp_padr},
  };
  for (const auto& r : rows) {
    const ScriptValue* runtime = Code_Constant_Find(r.name);
    ASSERT_NE(runtime, nullptr) << r.name;
    EXPECT_EQ(runtime->real, static_cast<double>(r.game)) << r.name;
  }
  if (!built) Code_Constant_Free();
}

}  // namespace
