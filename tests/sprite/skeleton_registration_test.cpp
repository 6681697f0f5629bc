// Each pose and skeleton sprite builtin is entered with the number of arguments its call takes and
// as pure.
#include <gtest/gtest.h>

#include "sprite/builtins_skeleton.h"
#include "support/builtin_harness.h"
#include "support/registration_rows.h"

namespace {

TEST(SkeletonRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("skeleton_animation_set", InitSkeletonFunctions);
  ExpectEntered({
      {"skeleton_animation_set", 1, true}, {"skeleton_animation_set_ext", 2, true},
      {"skeleton_animation_get", 0, true}, {"skeleton_animation_get_ext", 1, true},
      {"skeleton_animation_get_duration", 1, true}, {"skeleton_animation_clear", 1, true},
      {"skeleton_animation_mix", 3, true}, {"skeleton_skin_set", 1, true}, {"skeleton_skin_get", 0, true},
      {"skeleton_attachment_set", 2, true}, {"skeleton_attachment_get", 1, true},
      {"skeleton_attachment_create", 8, true}, {"skeleton_collision_draw_set", 1, true},
      {"skeleton_bone_data_get", 2, true}, {"skeleton_bone_data_set", 2, true}, {"skeleton_bone_state_get", 2, true},
      {"skeleton_bone_state_set", 2, true}, {"draw_skeleton", 11, true}, {"draw_skeleton_time", 11, true},
      {"draw_skeleton_collision", 9, true}, {"skeleton_animation_list", 2, true}, {"skeleton_skin_list", 2, true},
      {"skeleton_slot_data", 2, true},
  });
  // Only this family was entered into an empty table: the next test finds the table empty again.
  if (tableWasEmpty) BuiltinTable_Free();
}

}  // namespace
