// Each camera and view builtin is entered as pure; the camera names take any number of arguments
// (their bodies check the count and say what was wrong), the view names the count of their call.
#include <gtest/gtest.h>

#include "graphics/builtins_graphics.h"
#include "support/builtin_harness.h"
#include "support/registration_rows.h"

namespace {

TEST(CameraRegistration, EachIsEnteredAsPureWithItsArgumentCount) {
  // Read before anything is registered, because registration fills the table and the count could
  // then no longer tell whether entries were there before this test.
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("camera_create", InitCameraFunctions);
  // Each row is a name, the argument count it is entered with and whether it is pure. A count of
  // -1 stands for any number; the view getters have 1 and the view setters 2, so a setter entered
  // with a getter's count fails its row. A name without a row here is not checked by this test.
  ExpectEntered({
      {"camera_create", -1, true}, {"camera_create_view", -1, true}, {"camera_destroy", -1, true},
      {"camera_apply", -1, true}, {"camera_get_active", -1, true}, {"camera_get_default", -1, true},
      {"camera_set_default", -1, true}, {"camera_set_view_mat", -1, true}, {"camera_set_proj_mat", -1, true},
      {"camera_get_view_mat", -1, true}, {"camera_get_proj_mat", -1, true}, {"camera_set_update_script", -1, true},
      {"camera_set_begin_script", -1, true}, {"camera_set_end_script", -1, true},
      {"camera_set_view_target", -1, true}, {"camera_get_update_script", -1, true},
      {"camera_get_begin_script", -1, true}, {"camera_get_end_script", -1, true},
      {"camera_get_view_target", -1, true}, {"camera_set_view_pos", -1, true}, {"camera_set_view_size", -1, true},
      {"camera_set_view_speed", -1, true}, {"camera_set_view_border", -1, true}, {"camera_set_view_angle", -1, true},
      {"camera_get_view_x", -1, true}, {"camera_get_view_y", -1, true}, {"camera_get_view_width", -1, true},
      {"camera_get_view_height", -1, true}, {"camera_get_view_speed_x", -1, true},
      {"camera_get_view_speed_y", -1, true}, {"camera_get_view_border_x", -1, true},
      {"camera_get_view_border_y", -1, true}, {"camera_get_view_angle", -1, true}, {"view_get_visible", 1, true},
      {"view_get_xport", 1, true}, {"view_get_yport", 1, true}, {"view_get_wport", 1, true},
      {"view_get_hport", 1, true}, {"view_get_surface_id", 1, true}, {"view_get_camera", 1, true},
      {"view_set_visible", 2, true}, {"view_set_xport", 2, true}, {"view_set_yport", 2, true},
      {"view_set_wport", 2, true}, {"view_set_hport", 2, true}, {"view_set_surface_id", 2, true},
      {"view_set_camera", 2, true},
  });
  // The table outlives the test, so it is freed only when this test found it empty; entries that
  // were there before are left in place.
  if (tableWasEmpty) BuiltinTable_Free();
}

}  // namespace
