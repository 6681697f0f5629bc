// Each surface builtin is entered with the number of arguments its call takes; all are pure.
#include <gtest/gtest.h>

#include "graphics/builtins_graphics.h"
#include "support/builtin_harness.h"
#include "support/registration_rows.h"

namespace {

TEST(SurfaceRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  // The whole group: the surface family alone would answer other tests' probe name for the group.
  EnsureRegistered("surface_create", InitGraphicsFunctions);
  ExpectEntered({
      {"surface_create", 2, true}, {"surface_create_special", 3, true}, {"surface_create_ext", 3, true},
      {"surface_resize", 3, true}, {"surface_free", 1, true}, {"surface_exists", 1, true},
      {"surface_get_width", 1, true}, {"surface_get_height", 1, true}, {"surface_get_texture", 1, true},
      {"surface_set_target", 1, true}, {"surface_set_target_ext", 2, true},
      {"surface_reset_target", 0, true}, {"draw_surface", 3, true}, {"draw_surface_ext", 8, true},
      {"draw_surface_stretched", 5, true}, {"draw_surface_stretched_ext", 7, true},
      {"draw_surface_part", 7, true}, {"draw_surface_part_ext", 11, true},
      {"draw_surface_general", 15, true}, {"draw_surface_tiled", 3, true},
      {"draw_surface_tiled_ext", 7, true}, {"surface_save", 2, true}, {"surface_save_part", 6, true},
      {"surface_getpixel", 3, true}, {"surface_getpixel_ext", 3, true}, {"surface_copy", 4, true},
      {"surface_copy_part", 8, true},
  });
  // Only this family was entered into an empty table: the next test finds the table empty again.
  if (tableWasEmpty) BuiltinTable_Free();
}

}  // namespace
