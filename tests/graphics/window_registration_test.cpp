// Each window, display and screen builtin is entered with the number of arguments its call takes and whether it
// is pure.
#include <gtest/gtest.h>

#include "graphics/builtins_graphics.h"
#include "support/builtin_harness.h"
#include "support/registration_rows.h"

namespace {

TEST(WindowRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  // Must be read before EnsureRegistered, which may fill the table: a count taken later could not
  // tell entries made here from earlier ones. If the table already held entries it is left
  // standing at the end, since freeing it would drop those too.
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  // One name of the family goes with the function that registers it; other window tests pass
  // window_get_x or window_set_cursor with the same function.
  EnsureRegistered("window_set_visible", RegisterWindowBuiltins);
  // A row reads name, argument count, pure. The getters are expected to be not pure as well,
  // because their answers follow window and mouse state that can change between two calls with the
  // same arguments. The color and colour spellings are separate entries, so each has its own row.
  // The view forms take the view's number first, hence 3 arguments for window_view_mouse_set
  // against 2 for window_views_mouse_set.
  ExpectEntered({
      {"window_set_visible", 1, false}, {"window_get_visible", 0, false}, {"window_set_fullscreen", 1, false},
      {"window_get_fullscreen", 0, false}, {"window_set_showborder", 1, false},
      {"window_get_showborder", 0, false}, {"window_set_showicons", 1, false},
      {"window_get_showicons", 0, false}, {"window_set_stayontop", 1, false},
      {"window_get_stayontop", 0, false}, {"window_set_sizeable", 1, false}, {"window_get_sizeable", 0, false},
      {"window_set_caption", 1, false}, {"window_get_caption", 0, false}, {"window_set_cursor", 1, false},
      {"window_get_cursor", 0, false}, {"window_set_color", 1, false}, {"window_set_colour", 1, false},
      {"window_get_color", 0, false}, {"window_get_colour", 0, false}, {"window_set_min_width", 1, false},
      {"window_set_max_width", 1, false}, {"window_set_min_height", 1, false},
      {"window_set_max_height", 1, false}, {"window_set_position", 2, false}, {"window_set_size", 2, false},
      {"window_set_rectangle", 4, false}, {"window_center", 0, false}, {"window_default", 0, false},
      {"window_get_x", 0, false}, {"window_get_y", 0, false}, {"window_get_width", 0, false},
      {"window_get_height", 0, false}, {"window_get_visible_rects", 4, false},
      {"window_mouse_get_x", 0, false}, {"window_mouse_get_y", 0, false}, {"window_mouse_set", 2, false},
      {"window_view_mouse_get_x", 1, false}, {"window_view_mouse_get_y", 1, false},
      {"window_view_mouse_set", 3, false}, {"window_views_mouse_get_x", 0, false},
      {"window_views_mouse_get_y", 0, false}, {"window_views_mouse_set", 2, false},
  });
  // Only this family was entered into an empty table: the next test finds the table empty again.
  if (tableWasEmpty) BuiltinTable_Free();
}

}  // namespace
