// Which 3D builtin names game data of each major version gets: version 1 the old d3d_* interface,
// version 2 the script matrix stack, the GPU state and the draw_light_* names; both the matrix,
// frustum, flush and vertex names. Each version's container goes through the header pass, which
// registers the builtins.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "code/builtin_table.h"
#include "gamedata/game_data.h"
#include "main/builtin_registry.h"
#include "main/game_data_load.h"
#include "object/lm_object_base.h"
#include "support/test_host.h"
#include "tools/container/container_writer.h"

namespace {

// The names registered after the header pass of a container of this major version.
std::vector<bool> Registered(int majorVersion, const std::vector<const char*>& names) {
  TestGame game;
  game.desc.header.majorVersion = majorVersion;
  game.AddRoom("rOnly");
  std::vector<uint8_t> bytes = container::WriteContainer(game.desc).bytes;
  BuiltinTable_Free();
  EXPECT_TRUE(GameData_ReadHeaderPass(bytes.data(), static_cast<uint32_t>(bytes.size())));
  EXPECT_EQ(g_GameData.majorVersion, majorVersion);
  std::vector<bool> out;
  for (const char* n : names) out.push_back(BuiltinTable_Find(n) >= 0);
  return out;
}

TEST(Builtins3DRegistration, EachVersionGetsItsOwnNames) {
  struct Row {
    const char* name;
    bool version1, version2;
  };
  const Row rows[] = {
      {"d3d_start", true, false},
      {"d3d_vertex_normal_texture_colour", true, false},
      {"d3d_draw_ellipsoid", true, false},
      {"d3d_transform_vertex", true, false},
      {"d3d_model_create", true, false},
      {"d3d_model_vertex_normal_texture_color", true, false},
      {"d3d_model_floor", true, false},
      {"d3d_light_define_point", true, false},
      {"d3d_set_lighting", true, false},
      {"Lumo_EnableAlphaBlend", true, false},
      {"draw_enable_alphablend", true, false},
      {"matrix_get", true, true},
      {"matrix_build_projection_perspective_fov", true, true},
      {"frustum_test_sphere", true, true},
      {"draw_texture_flush", true, true},
      {"draw_flush", true, true},
      {"vertex_format_add_texcoord", true, true},
      {"vertex_create_buffer_from_buffer_ext", true, true},
      {"matrix_stack_push", false, true},
      {"matrix_stack_is_empty", false, true},
      {"gpu_set_blendmode_ext_sepalpha", false, true},
      {"gpu_get_texrepeat_ext", false, true},
      {"gpu_set_state", false, true},
      {"draw_light_define_direction", false, true},
      {"draw_light_get", false, true},
      {"draw_get_lighting", false, true},
  };
  std::vector<const char*> names;
  for (const Row& r : rows) names.push_back(r.name);
  // The header pass sets the game data's state; it is put back afterwards.
  const GameDataState saved = g_GameData;
  const bool savedObjectRuntime = g_ObjectRuntimeOn;
  const bool hadTable = BuiltinTable_Count() > 0;
  const std::vector<bool> one = Registered(1, names);
  const std::vector<bool> two = Registered(2, names);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(one[i], rows[i].version1) << names[i] << " in version 1";
    EXPECT_EQ(two[i], rows[i].version2) << names[i] << " in version 2";
  }
  BuiltinTable_Free();
  g_GameData = saved;
  g_ObjectRuntimeOn = savedObjectRuntime;
  if (hadTable) InitQSLFunctions();
}

}  // namespace
