// Each draw colour, alpha and state builtin is entered with the number of arguments its call takes and whether it
// is pure.
#include <gtest/gtest.h>

#include "graphics/builtins_graphics.h"
#include "support/builtin_harness.h"
#include "support/registration_rows.h"

namespace {

TEST(DrawColourRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  // The whole group: the colour family alone would answer other tests' probe name for the group.
  EnsureRegistered("draw_set_color", InitGraphicsFunctions);
  ExpectEntered({
      {"draw_set_color", 1, false}, {"draw_set_colour", 1, false}, {"draw_set_alpha", 1, false},
      {"draw_get_color", 0, false}, {"draw_get_colour", 0, false}, {"draw_get_alpha", 0, false},
      {"make_color", 3, false}, {"make_colour", 3, false}, {"make_color_rgb", 3, false},
      {"make_colour_rgb", 3, false}, {"make_color_hsv", 3, false}, {"make_colour_hsv", 3, false},
      {"color_get_red", 1, false}, {"colour_get_red", 1, false}, {"color_get_green", 1, false},
      {"colour_get_green", 1, false}, {"color_get_blue", 1, false}, {"colour_get_blue", 1, false},
      {"color_get_hue", 1, false}, {"colour_get_hue", 1, false}, {"color_get_saturation", 1, false},
      {"colour_get_saturation", 1, false}, {"color_get_value", 1, false}, {"colour_get_value", 1, false},
      {"merge_color", 3, false}, {"merge_colour", 3, false}, {"draw_set_blend_mode", 1, true},
      {"draw_set_blend_mode_ext", 2, true}, {"draw_set_color_write_enable", 4, true},
      {"draw_set_colour_write_enable", 4, true}, {"draw_set_alpha_test", 1, false},
      {"draw_set_alpha_test_ref_value", 1, false}, {"draw_get_alpha_test", 0, false},
      {"draw_get_alpha_test_ref_value", 0, false}, {"draw_clear", 1, false}, {"draw_clear_alpha", 2, false},
  });
  // Only this family was entered into an empty table: the next test finds the table empty again.
  if (tableWasEmpty) BuiltinTable_Free();
}

}  // namespace
