// The texture, display, screen, sprite drawing, background drawing and text builtins: each is entered
// with the number of arguments its call takes and whether it is pure. A family entered into an empty
// table is taken out again, so the next test finds the table as it was. Each enters the whole group:
// a family entered alone would answer another test's probe name for the group.
#include <gtest/gtest.h>

#include "graphics/builtins_graphics.h"
#include "support/builtin_harness.h"
#include "support/registration_rows.h"

namespace {

// The row format is the same in the whole file: script name, argument count, purity flag. A
// changed signature needs its row changed here as well.
TEST(TextureRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  // Read before the group is entered: afterwards the count would no longer be zero, and the test
  // could not tell its own entries from ones that were already there.
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("texture_exists", InitGraphicsFunctions);
  // Every row of this family carries true, setters included. texture_global_scale changes
  // g_TextureScale and is still entered as pure, so the flag does not mean that a call has no
  // effect.
  ExpectEntered({
      {"sprite_get_texture", 2, true}, {"background_get_texture", 1, true}, {"font_get_texture", 1, true},
      {"sprite_get_uvs", 2, true}, {"background_get_uvs", 2, true}, {"font_get_uvs", 2, true},
      {"texture_get_uvs", 1, true}, {"texture_exists", 1, true}, {"texture_get_width", 1, true},
      {"texture_get_height", 1, true}, {"texture_preload", 1, true}, {"texture_set_priority", 2, true},
      {"texture_global_scale", 1, true}, {"texture_set_interpolation", 1, true},
      {"texture_set_interpolation_ext", 2, true}, {"texture_set_blending", 1, true}, {"texture_set_repeat", 1, true},
      {"texture_set_repeat_ext", 2, true}, {"shader_enable_corner_id", 1, true},
  });
  // A table that already held entries is left alone, since freeing it would also drop what was
  // entered before this test began.
  if (tableWasEmpty) BuiltinTable_Free();
}

TEST(DisplayRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("display_get_width", InitGraphicsFunctions);
  // The flag is not uniform here: the getters carry false, while display_set_size, display_reset
  // and the mode setters between them carry true. Copying a neighbour's flag to a new row can
  // therefore be wrong. The 4 of display_set_all is the 2 of display_set_size plus one each for
  // colour depth and frequency.
  ExpectEntered({
      {"display_get_width", 0, false}, {"display_get_height", 0, false}, {"display_get_colordepth", 0, false},
      {"display_get_frequency", 0, false}, {"display_get_orientation", 0, false}, {"display_set_size", 2, true},
      {"display_set_colordepth", 1, true}, {"display_set_frequency", 1, true}, {"display_set_all", 4, true},
      {"display_test_all", 4, true}, {"display_reset", 2, true}, {"display_mouse_get_x", 0, false},
      {"display_mouse_get_y", 0, false}, {"display_mouse_set", 2, false}, {"draw_enable_drawevent", 1, false},
      {"display_get_windows_vertex_buffer_method", 0, false}, {"display_get_windows_alternate_sync", 0, false},
      {"display_set_windows_vertex_buffer_method", 1, false}, {"display_set_windows_alternate_sync", 1, false},
      {"display_set_ui_visibility", 1, false},
  });
  if (tableWasEmpty) BuiltinTable_Free();
}

TEST(ScreenRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("screen_save", InitGraphicsFunctions);
  // screen_save_part takes the file name of screen_save plus a rectangle of four numbers, so 1 + 4
  // = 5.
  ExpectEntered({
      {"screen_save", 1, false}, {"screen_save_part", 5, false}, {"draw_getpixel", 2, false},
      {"draw_getpixel_ext", 2, false},
  });
  if (tableWasEmpty) BuiltinTable_Free();
}

TEST(SpriteDrawRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("draw_sprite", InitGraphicsFunctions);
  // The counts build on each other: draw_sprite_part has 8, its _ext form adds two scales, a
  // colour and an alpha for 12, and draw_sprite_general adds a rotation and three more corner
  // colours for 16. draw_sprite_pos has 11: sprite, frame, four corner points and an alpha.
  ExpectEntered({
      {"draw_self", 0, false}, {"draw_sprite", 4, false}, {"draw_sprite_ext", 9, true},
      {"draw_sprite_pos", 11, false}, {"draw_sprite_stretched", 6, false}, {"draw_sprite_stretched_ext", 8, true},
      {"draw_sprite_part", 8, false}, {"draw_sprite_part_ext", 12, true}, {"draw_sprite_general", 16, true},
      {"draw_sprite_tiled", 4, false}, {"draw_sprite_tiled_ext", 8, true},
  });
  if (tableWasEmpty) BuiltinTable_Free();
}

TEST(BackgroundDrawRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("draw_background", InitGraphicsFunctions);
  // Each row takes one argument fewer than the sprite builtin of the same form, because a
  // background has no frame number: draw_background_general has 15 against 16. The purity flags of
  // the two families agree form by form.
  ExpectEntered({
      {"draw_background", 3, false}, {"draw_background_ext", 8, true}, {"draw_background_stretched", 5, false},
      {"draw_background_stretched_ext", 7, true}, {"draw_background_part", 7, false},
      {"draw_background_part_ext", 11, true}, {"draw_background_general", 15, true},
      {"draw_background_tiled", 3, false}, {"draw_background_tiled_ext", 7, true},
  });
  if (tableWasEmpty) BuiltinTable_Free();
}

TEST(TextRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("draw_text", InitGraphicsFunctions);
  // Counts add up from draw_text's 3: _ext adds 2, _transformed adds 3, and a colour form adds 5
  // (four corner colours and an alpha). With all three that is 3 + 2 + 3 + 5 = 13. Both spellings
  // of a colour form need equal rows.
  ExpectEntered({
      {"draw_set_font", 1, false}, {"draw_set_halign", 1, false}, {"draw_set_valign", 1, false},
      {"string_width", 1, false}, {"string_height", 1, false}, {"string_width_ext", 3, false},
      {"string_height_ext", 3, false}, {"draw_text", 3, false}, {"draw_text_ext", 5, false},
      {"draw_text_transformed", 6, true}, {"draw_text_ext_transformed", 8, true}, {"draw_text_color", 8, true},
      {"draw_text_colour", 8, true}, {"draw_text_transformed_color", 11, true},
      {"draw_text_transformed_colour", 11, true}, {"draw_text_ext_color", 10, true},
      {"draw_text_ext_colour", 10, true}, {"draw_text_ext_transformed_color", 13, true},
      {"draw_text_ext_transformed_colour", 13, true},
  });
  if (tableWasEmpty) BuiltinTable_Free();
}

}  // namespace
