// The 3D group registers by the game data's major version: below 2 the old names (the d3d_*
// calls, the 26 model names, the five old light names and the two alpha-blend switches), from 2 on
// the matrix stack, the 42 GPU state names and the eight new light names; the matrix, frustum and
// flush names in both, between the two. Each is entered with its argument count, and the pure flag
// on all but the two alpha-blend switches and the two flushes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "gamedata/game_data.h"
#include "graphics/builtins_3d.h"
#include "support/builtin_harness.h"
#include "support/registration_rows.h"

namespace {

// One expected table entry. The pure flag is not stored here, because Pure derives it from the
// name.
struct Row {
  const char* name;
  int arguments;
};

// The order of the rows is part of the expectation, since ExpectRows walks the table entry by
// entry. The vertex counts add up by part: 3 for the position, 3 more for a normal, 2 for texture
// coordinates and 2 for colour with alpha, so the full form takes 3 + 3 + 2 + 2 = 10. Both
// spellings of colour are separate entries with the same count.
const std::vector<Row> kOldCalls = {
      {"d3d_start", 0}, {"d3d_end", 0}, {"d3d_set_perspective", 1}, {"d3d_set_hidden", 1}, {"d3d_set_depth", 1},
      {"d3d_set_shading", 1}, {"d3d_set_fog", 4}, {"d3d_set_culling", 1}, {"d3d_set_zwriteenable", 1},
      {"d3d_primitive_begin", 1}, {"d3d_primitive_begin_texture", 2}, {"d3d_primitive_end", 0}, {"d3d_vertex", 3},
      {"d3d_vertex_color", 5}, {"d3d_vertex_colour", 5}, {"d3d_vertex_texture", 5}, {"d3d_vertex_texture_color", 7},
      {"d3d_vertex_texture_colour", 7}, {"d3d_vertex_normal", 6}, {"d3d_vertex_normal_color", 8},
      {"d3d_vertex_normal_colour", 8}, {"d3d_vertex_normal_texture", 8}, {"d3d_vertex_normal_texture_color", 10},
      {"d3d_vertex_normal_texture_colour", 10}, {"d3d_draw_block", 9}, {"d3d_draw_cylinder", 11},
      {"d3d_draw_cone", 11}, {"d3d_draw_ellipsoid", 10}, {"d3d_draw_wall", 9}, {"d3d_draw_floor", 9},
      {"d3d_set_projection", 9}, {"d3d_set_projection_ext", 13}, {"d3d_set_projection_ortho", 5},
      {"d3d_set_projection_perspective", 5}, {"d3d_transform_set_identity", 0}, {"d3d_transform_set_translation", 3},
      {"d3d_transform_set_scaling", 3}, {"d3d_transform_set_rotation_x", 1}, {"d3d_transform_set_rotation_y", 1},
      {"d3d_transform_set_rotation_z", 1}, {"d3d_transform_set_rotation_axis", 4},
      {"d3d_transform_add_translation", 3}, {"d3d_transform_add_scaling", 3}, {"d3d_transform_add_rotation_x", 1},
      {"d3d_transform_add_rotation_y", 1}, {"d3d_transform_add_rotation_z", 1},
      {"d3d_transform_add_rotation_axis", 4}, {"d3d_transform_stack_clear", 0}, {"d3d_transform_stack_empty", 0},
      {"d3d_transform_stack_push", 0}, {"d3d_transform_stack_pop", 0}, {"d3d_transform_stack_top", 0},
      {"d3d_transform_stack_discard", 0}, {"d3d_transform_vertex", 3},
};
const std::vector<Row> kOldLights = {
    {"d3d_light_define_ambient", 1}, {"d3d_light_define_direction", 5}, {"d3d_light_define_point", 6},
    {"d3d_light_enable", 2},         {"d3d_set_lighting", 1},
};
const std::vector<Row> kAlphaBlend = {
      {"Lumo_EnableAlphaBlend", 1}, {"draw_enable_alphablend", 1},
};
// Shared by both version tests, which expect the same block at different places: last below
// version 2, first from 2 on.
const std::vector<Row> kBothModes = {
      {"matrix_get", 1}, {"matrix_set", 2}, {"matrix_build_identity", 0}, {"matrix_build", 9},
      {"matrix_build_lookat", 9}, {"matrix_build_projection_ortho", 4}, {"matrix_build_projection_perspective", 4},
      {"matrix_build_projection_perspective_fov", 4}, {"matrix_multiply", 2}, {"matrix_transform_vertex", 4},
      {"frustum_build", 0}, {"frustum_test_sphere", 4}, {"draw_texture_flush", 0}, {"draw_flush", 0},
};
const std::vector<Row> kMatrixStack = {
      {"matrix_stack_push", 0}, {"matrix_stack_pop", 0}, {"matrix_stack_set", 1}, {"matrix_stack_clear", 0},
      {"matrix_stack_top", 0}, {"matrix_stack_is_empty", 0},
};
// The first five rows match kOldLights in order and argument count under new names; the three
// getters have no old counterpart.
const std::vector<Row> kNewLights = {
    {"draw_light_define_ambient", 1}, {"draw_light_define_direction", 5}, {"draw_light_define_point", 6},
    {"draw_light_enable", 2},         {"draw_set_lighting", 1},           {"draw_light_get_ambient", 0},
    {"draw_light_get", 1},            {"draw_get_lighting", 0},
};

// Lists the exceptions, so a name added to any row list is expected to be pure unless it is also
// named here.
bool Pure(const std::string& name) {
  return name != "Lumo_EnableAlphaBlend" && name != "draw_enable_alphablend" && name != "draw_texture_flush" &&
         name != "draw_flush";
}

// Checks the entries from `at` on against the rows in order and moves `at` past them.
void ExpectRows(int* at, const std::vector<Row>& rows, const char* block) {
  for (const Row& row : rows) {
    // The index moves on before the entry is checked, so it has passed this row even when an
    // assertion fails.
    const BuiltinEntry* entry = BuiltinTable_Entry((*at)++);
    // A fatal assertion returns from this helper only, not from the test that called it. The
    // remaining rows of the block are then skipped with the index short of the block's end, so
    // later blocks may report mismatches that follow from this one.
    ASSERT_NE(nullptr, entry) << block << ": " << row.name << " is not entered";
    EXPECT_EQ(std::string(row.name), entry->name) << block;
    EXPECT_EQ(row.arguments, entry->argumentCount) << row.name;
    EXPECT_EQ(Pure(row.name), entry->registrationFlag) << row.name;
  }
}

// Checks `count` entries from `at` on all begin with `prefix` and are pure, and moves `at` past them.
void ExpectFamily(int* at, int count, const std::string& prefix) {
  for (int i = 0; i < count; ++i) {
    const BuiltinEntry* entry = BuiltinTable_Entry((*at)++);
    ASSERT_NE(nullptr, entry) << prefix << " entry " << i << " is not entered";
    // substr stops at the end of a name shorter than the prefix, so such a name fails the
    // comparison instead of throwing. The family's size is checked indirectly: with one name too
    // many or too few, the next block would not start where the index stands.
    EXPECT_EQ(prefix, std::string(entry->name).substr(0, prefix.size())) << "entry " << i << ": " << entry->name;
    EXPECT_TRUE(entry->registrationFlag) << entry->name;
  }
}

// Runs the registration as if the game data had the given version and returns the index of the
// first entry it adds. Returning that index lets the tests check their own entries even when the
// table already holds others. The real version is put back before returning, since g_GameData is
// shared by the whole program.
int RegisterForVersion(int majorVersion) {
  const int saved = g_GameData.majorVersion;
  g_GameData.majorVersion = majorVersion;
  const int first = BuiltinTable_Count();
  Init3DFunctions();
  g_GameData.majorVersion = saved;
  return first;
}

TEST(ThreeDRegistration, AMajorVersionBelowTwoEntersTheOldNamesThenThoseOfBothModes) {
  // Noted before registering, because it decides two things at the end: whether the absence of
  // names can be checked, as earlier entries could hold them, and whether the table is this test's
  // to free.
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  int at = RegisterForVersion(1);
  ExpectRows(&at, kOldCalls, "old calls");
  // Looks at the entry without moving the index, so ExpectFamily below starts on this same entry.
  const BuiltinEntry* firstModel = BuiltinTable_Entry(at);
  ASSERT_NE(nullptr, firstModel);
  EXPECT_STREQ("d3d_model_create", firstModel->name);
  EXPECT_EQ(0, firstModel->argumentCount);
  ExpectFamily(&at, 26, "d3d_model_");
  // The index now stands just past the family, so at - 1 is its last entry. Pinning the first and
  // last names, along with the count of 26, fixes where the family begins and ends.
  const BuiltinEntry* lastModel = BuiltinTable_Entry(at - 1);
  EXPECT_STREQ("d3d_model_floor", lastModel->name);
  EXPECT_EQ(9, lastModel->argumentCount);
  ExpectRows(&at, kOldLights, "old lights");
  ExpectRows(&at, kAlphaBlend, "alpha blend");
  ExpectRows(&at, kBothModes, "both modes");
  if (tableWasEmpty) {
    // None of the new mode's names is entered.
    for (const Row& row : kMatrixStack) EXPECT_LT(BuiltinTable_Find(row.name), 0) << row.name;
    // BuiltinTable_Find gives a negative index for a name that is not in the table.
    for (const Row& row : kNewLights) EXPECT_LT(BuiltinTable_Find(row.name), 0) << row.name;
    BuiltinTable_Free();
  }
}

TEST(ThreeDRegistration, FromMajorVersionTwoTheNamesOfBothModesComeBeforeTheNewOnes) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  const int first = RegisterForVersion(2);
  int at = first;
  ExpectRows(&at, kBothModes, "both modes");
  ExpectRows(&at, kMatrixStack, "matrix stack");
  // Checks just the prefix, the count and the flag here; the names and argument counts are covered
  // by EachGpuStateNameTakesItsArgumentCount.
  ExpectFamily(&at, 42, "gpu_");
  ExpectRows(&at, kNewLights, "new lights");
  if (tableWasEmpty) {
    // Done only with a table that began empty, as the test for version 1 may have entered these
    // names before.
    for (const Row& row : kOldCalls) EXPECT_LT(BuiltinTable_Find(row.name), 0) << row.name;
    BuiltinTable_Free();
  }
}

// The model names, the vertex forms with their colour spellings among them, each with its count.
TEST(ThreeDRegistration, EachModelNameTakesItsArgumentCount) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("d3d_model_create", Register3DModelFunctions);
  // Each row is a name, its argument count and its pure flag. A vertex form takes one argument
  // more than the matching d3d_vertex form, so d3d_model_vertex_normal_texture_color has 11
  // against 10. The shapes do not follow that rule: d3d_model_block takes 9, just as
  // d3d_draw_block does. The 26 rows are the family counted in the version 1 test.
  ExpectEntered({
      {"d3d_model_create", 0, true}, {"d3d_model_destroy", 1, true}, {"d3d_model_clear", 1, true},
      {"d3d_model_load", 2, true}, {"d3d_model_save", 2, true}, {"d3d_model_draw", 5, true},
      {"d3d_model_primitive_begin", 2, true}, {"d3d_model_primitive_end", 1, true},
      {"d3d_model_vertex", 4, true}, {"d3d_model_vertex_color", 6, true}, {"d3d_model_vertex_colour", 6, true},
      {"d3d_model_vertex_texture", 6, true}, {"d3d_model_vertex_texture_color", 8, true},
      {"d3d_model_vertex_texture_colour", 8, true}, {"d3d_model_vertex_normal", 7, true},
      {"d3d_model_vertex_normal_color", 9, true}, {"d3d_model_vertex_normal_colour", 9, true},
      {"d3d_model_vertex_normal_texture", 9, true}, {"d3d_model_vertex_normal_texture_color", 11, true},
      {"d3d_model_vertex_normal_texture_colour", 11, true}, {"d3d_model_block", 9, true},
      {"d3d_model_cylinder", 11, true}, {"d3d_model_cone", 11, true}, {"d3d_model_ellipsoid", 10, true},
      {"d3d_model_wall", 9, true}, {"d3d_model_floor", 9, true},
  });
  // A table that already had entries is left as it is for the tests that follow.
  if (tableWasEmpty) BuiltinTable_Free();
}

// The GPU state names: a setter takes the count of its separate figures (those that also take one
// array check the count themselves), a getter none but a stage for the two per-stage ones.
TEST(ThreeDRegistration, EachGpuStateNameTakesItsArgumentCount) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("gpu_set_blendenable", Register3DGPUFunctions);
  // There are 17 setters, 21 getters and 4 names for the state as a whole, which makes the 42 that
  // the version 2 test counts. The getters outnumber the setters because the four parts of the
  // blend mode, source and destination for colour and for alpha, can each be read alone but are
  // set together.
  ExpectEntered({
      {"gpu_set_blendenable", 1, true}, {"gpu_set_ztestenable", 1, true}, {"gpu_set_zfunc", 1, true},
      {"gpu_set_zwriteenable", 1, true}, {"gpu_set_fog", 4, true}, {"gpu_set_cullmode", 1, true},
      {"gpu_set_blendmode", 1, true}, {"gpu_set_blendmode_ext", 2, true}, {"gpu_set_blendmode_ext_sepalpha", 4, true},
      {"gpu_set_colorwriteenable", 4, true}, {"gpu_set_alphatestenable", 1, true}, {"gpu_set_alphatestref", 1, true},
      {"gpu_set_alphatestfunc", 1, true}, {"gpu_set_texfilter", 1, true}, {"gpu_set_texfilter_ext", 2, true},
      {"gpu_set_texrepeat", 1, true}, {"gpu_set_texrepeat_ext", 2, true},
      {"gpu_get_blendenable", 0, true}, {"gpu_get_ztestenable", 0, true}, {"gpu_get_zfunc", 0, true},
      {"gpu_get_zwriteenable", 0, true}, {"gpu_get_fog", 0, true}, {"gpu_get_cullmode", 0, true},
      {"gpu_get_blendmode", 0, true}, {"gpu_get_blendmode_ext", 0, true}, {"gpu_get_blendmode_ext_sepalpha", 0, true},
      {"gpu_get_blendmode_src", 0, true}, {"gpu_get_blendmode_dest", 0, true},
      {"gpu_get_blendmode_srcalpha", 0, true}, {"gpu_get_blendmode_destalpha", 0, true},
      {"gpu_get_colorwriteenable", 0, true}, {"gpu_get_alphatestenable", 0, true}, {"gpu_get_alphatestref", 0, true},
      {"gpu_get_alphatestfunc", 0, true}, {"gpu_get_texfilter", 0, true}, {"gpu_get_texfilter_ext", 1, true},
      {"gpu_get_texrepeat", 0, true}, {"gpu_get_texrepeat_ext", 1, true},
      {"gpu_push_state", 0, true}, {"gpu_pop_state", 0, true}, {"gpu_get_state", 0, true}, {"gpu_set_state", 1, true},
  });
  if (tableWasEmpty) BuiltinTable_Free();
}

}  // namespace
